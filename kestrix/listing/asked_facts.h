// What a run asks the listing to find out beside each WAD's type and each
// level's name and format, filled from the command line: which facts are
// gathered is the listing's business, and the writers write what the
// records hold.
#ifndef KESTRIX_KESTRIX_LISTING_ASKED_FACTS_H_
#define KESTRIX_KESTRIX_LISTING_ASKED_FACTS_H_

#include "kestrix/system/output_folder.h"

struct AskedFacts {
  // Each level's title, from the title lumps (--titles): the levels of a
  // WAD are then held until its directory has been read.
  bool titles = false;
  // What each level's map holds, and the game and the port the WAD needs
  // (--stats): the levels of a WAD are then held until it has been read.
  bool stats = false;
  // The digests of each WAD's bytes and the IWAD release they are (--hash).
  bool hash = false;
  // The folder each level's picture and thumbnail are drawn into (--draw),
  // which outlives the listing; null: none drawn. The levels of a WAD are
  // then held until it has been read, as for the statistics, whose reading
  // of the maps the pictures share.
  OutputFolder* pictures = nullptr;

  // True when each map is read, for its statistics or its pictures: the
  // WAD's game and port are then decided, whether they are written or not,
  // from all that --stats reads for them.
  bool ReadsMaps() const { return stats || pictures != nullptr; }
};

#endif  // KESTRIX_KESTRIX_LISTING_ASKED_FACTS_H_
