// What a run asks the listing to find out beside each WAD's type and each
// level's name and format, filled from the command line: which facts are
// gathered is the listing's business, and the writers write what the
// records hold.
#ifndef KESTRIX_KESTRIX_LISTING_ASKED_FACTS_H_
#define KESTRIX_KESTRIX_LISTING_ASKED_FACTS_H_

struct AskedFacts {
  // Each level's title, from the title lumps (--titles): the levels of a
  // WAD are then held until its directory has been read.
  bool titles = false;
  // What each level's map holds, and the game and the port the WAD needs
  // (--stats): the levels of a WAD are then held until it has been read.
  bool stats = false;
  // The digests of each WAD's bytes and the IWAD release they are (--hash).
  bool hash = false;
};

#endif  // KESTRIX_KESTRIX_LISTING_ASKED_FACTS_H_
