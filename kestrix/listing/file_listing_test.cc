#include "kestrix/listing/file_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/memory_file_system.h"
#include "tests/support/memory_source.h"
#include "tests/support/recording_source.h"
#include "tests/support/recording_writer.h"
#include "tests/support/zip_writer.h"
#include "tools/wad_builder.h"

namespace {

using Node = MemoryFileSystem::Node;

// The records of the listing of the item, as text.
std::string Listed(MemoryFileSystem& files, WalkItem item) {
  RecordingWriter writer;
  DirectoryReader reader;
  Listing listing(writer, {}, reader);
  ListItem(item, files, listing);
  return writer.Text();
}

WalkItem Named(std::string path) { return {WalkItem::Kind::kNamedFile, std::move(path), {}}; }
WalkItem Found(std::string path) { return {WalkItem::Kind::kFoundFile, std::move(path), {}}; }

TEST(FileListingTest, KnowsAWadByItsHeaderWhateverItsName) {
  MemoryFileSystem files;
  files.AddFile("LEVELS.TXT", WadBytes("PWAD", LevelLumps("MAP01")));
  EXPECT_EQ(Listed(files, Found("LEVELS.TXT")), "LEVELS.TXT: PWAD MAP01/doom\n");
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
  EXPECT_EQ(Listed(files, Found("levels.txt")), "levels.txt:a.wad: IWAD E1M1/doom\n");
  EXPECT_EQ(Listed(files, Found("ends.wad")), "ends.wad: PWAD MAP01/doom\n");
}

TEST(FileListingTest, ReportsWhatIsNoWadWhenNamedAndPassesItOverInAWalk) {
  MemoryFileSystem files;
  files.AddFile("notes.txt", "These are no levels.");
  files.AddFile("empty.wad", "");
  files.AddFile("iwad", "IWA");
  files.AddFile("broken.PK3", "IWA");
  for (const char* path : {"notes.txt", "empty.wad", "iwad", "broken.PK3"}) {
    const std::string error = std::string(path) + ": error: not a WAD or zip file\n";
    EXPECT_EQ(Listed(files, Named(path)), error);
    // Found in a walk, an error only when its name says it is meant to be
    // a WAD or an archive.
    const bool meant = std::string_view(path).find('.') != std::string_view::npos &&
                       std::string_view(path) != "notes.txt";
    EXPECT_EQ(Listed(files, Found(path)), meant ? error : "") << path;
  }
}

TEST(FileListingTest, SaysThat7zArchivesAreNotSupported) {
  MemoryFileSystem files;
  files.AddFile("maps.pk7", std::string("7z\xbc\xaf\x27\x1c\x00\x04", 8));
  EXPECT_EQ(Listed(files, Named("maps.pk7")), "maps.pk7: error: 7z archives are not supported\n");
  EXPECT_EQ(Listed(files, Found("maps.pk7")), "maps.pk7: error: 7z archives are not supported\n");
}

TEST(FileListingTest, ReportsAFileThatCannotBeOpenedAndTheErrorsOfTheWalk) {
  MemoryFileSystem files;
  files.AddNode("locked.wad", {Node::Kind::kFile, {}, {}, {}, "Permission denied", {}});
  EXPECT_EQ(Listed(files, Found("locked.wad")), "locked.wad: error: Permission denied\n");
  EXPECT_EQ(
      Listed(files, {WalkItem::Kind::kError, "a/b", Error{"folder loop: the same folder as a"}}),
      "a/b: error: folder loop: the same folder as a\n");
}

TEST(FileListingTest, ReadsLumpDataOnlyWithTitles) {
  std::vector<NamedLump> lumps = EmptyLumps(LevelLumps("MAP01"));
  lumps.push_back({"MAPINFO", "map MAP01 \"Titled\"\n"});
  const std::string bytes = WadWithData("PWAD", lumps);
  // The lump's data stands right after the header, the directory after it.
  const std::uint64_t directory = bytes.size() - 16 * lumps.size();
  for (bool titles : {false, true}) {
    SCOPED_TRACE(titles);
    RecordingSource wad(bytes);
    RecordingWriter writer;
    DirectoryReader reader;
    Listing listing(writer, {.titles = titles}, reader);
    ListFile(wad, "titled.wad", true, listing);
    EXPECT_EQ(writer.Text(), titles ? "titled.wad: PWAD MAP01/doom \"Titled\" MAPINFO\n"
                                    : "titled.wad: PWAD MAP01/doom\n");
    bool readLumpData = false;
    for (const auto& [start, end] : wad.reads) {
      if (start < directory && end > 12) readLumpData = true;
    }
    EXPECT_EQ(readLumpData, titles);
  }
}

}  // namespace

namespace {

// An archive is opened once, with titles too: its title files, the includes
// looked up while its WADs are listed and the listing are walks of the
// archive opened, not archives opened again (each open reading its end
// records).
TEST(FileListingTest, OpensAnArchiveOnceWithTitlesToo) {
  const WrittenZip zip =
      WriteZip({{.name = "a.wad", .data = WadBytes("PWAD", LevelLumps("MAP01"))},
                {.name = "zmapinfo.txt", .data = "include \"more\"\n"},
                {.name = "more.txt", .data = "map MAP01 \"Included\"\nmap MAP02 \"Also\"\n"},
                {.name = "b.wad", .data = WadBytes("PWAD", LevelLumps("MAP02")), .method = 8}});
  std::vector<int> endRecordReads;
  for (bool titles : {false, true}) {
    SCOPED_TRACE(titles);
    RecordingSource file(zip.bytes);
    RecordingWriter writer;
    DirectoryReader reader;
    Listing listing(writer, {.titles = titles}, reader);
    ListFile(file, "mod.pk3", true, listing);
    EXPECT_EQ(writer.Text(), titles ? "mod.pk3:a.wad: PWAD MAP01/doom \"Included\" ZMAPINFO\n"
                                      "mod.pk3:b.wad: PWAD MAP02/doom \"Also\" ZMAPINFO\n"
                                    : "mod.pk3:a.wad: PWAD MAP01/doom\n"
                                      "mod.pk3:b.wad: PWAD MAP02/doom\n");
    int reads = 0;
    for (const auto& [start, end] : file.reads) {
      if (start <= zip.endRecord && end > zip.endRecord) ++reads;
    }
    endRecordReads.push_back(reads);
  }
  EXPECT_GT(endRecordReads[0], 0);
  EXPECT_EQ(endRecordReads[1], endRecordReads[0]);
}

}  // namespace
