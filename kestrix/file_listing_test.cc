#include "kestrix/file_listing.h"

#include <gtest/gtest.h>

#include <string>

#include "kestrix/text_listing.h"
#include "tests/support/collected_output.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/zip_writer.h"
#include "tools/wad_builder.h"

namespace {

using Node = MemoryFileSystem::Node;

// What listing the item writes, standard output and error marked.
std::string Listed(MemoryFileSystem& files, WalkItem item) {
  CollectedOutput collected;
  TextListingWriter writer(collected.output);
  DirectoryReader reader;
  ListItem(item, files, reader, writer);
  collected.output.Publish();
  return collected.log;
}

WalkItem Named(std::string path) { return {WalkItem::Kind::kNamedFile, std::move(path), {}}; }
WalkItem Found(std::string path) { return {WalkItem::Kind::kFoundFile, std::move(path), {}}; }

TEST(FileListingTest, KnowsAWadByItsHeaderWhateverItsName) {
  MemoryFileSystem files;
  files.AddFile("LEVELS.TXT", WadBytes("PWAD", LevelLumps("MAP01")));
  EXPECT_EQ(Listed(files, Found("LEVELS.TXT")), "[out]LEVELS.TXT: PWAD\n    MAP01\n    1 level\n");
}

TEST(FileListingTest, KnowsAZipByItsContentsAndAWadBeforeIt) {
  MemoryFileSystem files;
  files.AddFile("levels.txt",
                WriteZip({{.name = "a.wad", .data = WadBytes("IWAD", LevelLumps("E1M1"))}}).bytes);
  // A WAD whose last lump holds a zip's end record is a WAD all the same.
  const std::string zipEnd = WriteZip({}).bytes;
  files.AddFile("ends.wad", WadBytes("PWAD", {"MAP01", "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES",
                                              "SECTORS"}) +
                                zipEnd);
  EXPECT_EQ(Listed(files, Found("levels.txt")),
            "[out]levels.txt:a.wad: IWAD\n    E1M1\n    1 level\n");
  EXPECT_EQ(Listed(files, Found("ends.wad")), "[out]ends.wad: PWAD\n    MAP01\n    1 level\n");
}

TEST(FileListingTest, ReportsWhatIsNoWadWhenNamedAndPassesItOverInAWalk) {
  MemoryFileSystem files;
  files.AddFile("notes.txt", "These are no levels.");
  files.AddFile("empty.wad", "");
  files.AddFile("iwad", "IWA");
  for (const char* path : {"notes.txt", "empty.wad", "iwad"}) {
    EXPECT_EQ(Listed(files, Named(path)),
              std::string("[err]kestrix: ") + path + ": not a WAD or zip file\n");
    EXPECT_EQ(Listed(files, Found(path)), "");
  }
}

TEST(FileListingTest, SaysThat7zArchivesAreNotSupported) {
  MemoryFileSystem files;
  files.AddFile("maps.pk7", std::string("7z\xbc\xaf\x27\x1c\x00\x04", 8));
  EXPECT_EQ(Listed(files, Named("maps.pk7")),
            "[err]kestrix: maps.pk7: 7z archives are not supported\n");
  EXPECT_EQ(Listed(files, Found("maps.pk7")),
            "[err]kestrix: maps.pk7: 7z archives are not supported\n");
}

TEST(FileListingTest, ReportsAFileThatCannotBeOpenedAndTheErrorsOfTheWalk) {
  MemoryFileSystem files;
  files.AddNode("locked.wad", {Node::Kind::kFile, {}, {}, {}, "Permission denied", {}});
  EXPECT_EQ(Listed(files, Found("locked.wad")), "[err]kestrix: locked.wad: Permission denied\n");
  EXPECT_EQ(
      Listed(files, {WalkItem::Kind::kError, "a/b", Error{"folder loop: the same folder as a"}}),
      "[err]kestrix: a/b: folder loop: the same folder as a\n");
}

}  // namespace
