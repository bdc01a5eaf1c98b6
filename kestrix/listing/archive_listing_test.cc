#include "kestrix/listing/archive_listing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/memory_source.h"
#include "tests/support/recording_writer.h"
#include "tools/wad_builder.h"

namespace {

// An archive in memory: members with their bytes, or the error opening one
// gives, and a directory that may break after some members; it counts its
// walks from the start.
class FakeArchive final : public Archive {
 public:
  struct Member {
    std::string name;
    std::string bytes;
    std::string openError;
  };
  explicit FakeArchive(std::vector<Member> members, std::string brokenAfter = "")
      : members_(std::move(members)), brokenAfter_(std::move(brokenAfter)) {}

  Result<bool> NextMember(ArchiveMember& member) override {
    if (next_ > 0 && members_[next_ - 1].name == brokenAfter_) {
      return Error{"central directory cut short"};
    }
    if (next_ == members_.size()) return false;
    member.name = members_[next_++].name;
    return true;
  }

  Result<std::unique_ptr<ByteSource>> OpenMember() override {
    const Member& member = members_[next_ - 1];
    if (!member.openError.empty()) return Error{member.openError};
    return std::unique_ptr<ByteSource>(std::make_unique<MemorySource>(member.bytes));
  }

  Status Rewind() override {
    ++rewinds;
    if (!rewindError.empty()) return Error{rewindError};
    next_ = 0;
    return {};
  }

  int rewinds = 0;
  std::string rewindError;  // When not empty, rewinding fails so.

 private:
  std::vector<Member> members_;
  std::string brokenAfter_;
  std::size_t next_ = 0;
};

// The records of the listing of archive, as text.
std::string Listed(FakeArchive& archive, AskedFacts asked = {}) {
  RecordingWriter writer;
  DirectoryReader reader;
  Listing listing(writer, asked, reader);
  ListArchive(archive, *ArchiveFormatNamedBy("mod.pk3"), "mod.pk3", true, listing);
  return writer.Text();
}

std::string Listed(FakeArchive&& archive, AskedFacts asked = {}) { return Listed(archive, asked); }

constexpr AskedFacts kTitles{.titles = true};

std::vector<std::string> UdmfLevel(const std::string& marker) {
  return {marker, "TEXTMAP", "ZNODES", "ENDMAP"};
}

TEST(ArchiveListingTest, ListsEachWadMemberWhateverTheCaseOfItsName) {
  EXPECT_EQ(Listed(FakeArchive({{"readme.txt", "text", ""},
                                {"AV.WAD", WadBytes("PWAD", LevelLumps("MAP01")), ""},
                                {"sub/lower.wad", WadBytes("IWAD", {}), ""},
                                {"maps/deeper/x.Wad", WadBytes("PWAD", LevelLumps("E1M1")), ""}})),
            "mod.pk3:AV.WAD: PWAD MAP01/doom\n"
            "mod.pk3:sub/lower.wad: IWAD\n"
            "mod.pk3:maps/deeper/x.Wad: PWAD E1M1/doom\n");
}

TEST(ArchiveListingTest, TakesATopLevelMapsMemberAsOneLevelNamedAfterIt) {
  std::vector<std::string> two = UdmfLevel("MAP01");
  const auto binary = LevelLumps("MAP02");
  two.insert(two.end(), binary.begin(), binary.end());
  const std::vector<FakeArchive::Member> members = {
      {"maps/e1m1.wad", WadBytes("PWAD", UdmfLevel("MAP01")), ""},
      {"MAPS/Dm-Arena.wad", WadBytes("PWAD", two), ""},
      {"maps/The-Longest-Name.wad", WadBytes("PWAD", LevelLumps("MAP01")), ""},
      {"Maps/empty.wad", WadBytes("PWAD", {"PLAYPAL"}), ""}};
  // Named after the member, of any length, with titles too.
  EXPECT_EQ(Listed(FakeArchive(members)),
            "mod.pk3:maps/e1m1.wad: PWAD E1M1/udmf\n"
            "mod.pk3:MAPS/Dm-Arena.wad: PWAD DM-ARENA/udmf\n"
            "mod.pk3:maps/The-Longest-Name.wad: PWAD THE-LONGEST-NAME/doom\n"
            "mod.pk3:Maps/empty.wad: PWAD\n");
  EXPECT_EQ(Listed(FakeArchive(members), kTitles),
            "mod.pk3:maps/e1m1.wad: PWAD E1M1/udmf null null\n"
            "mod.pk3:MAPS/Dm-Arena.wad: PWAD DM-ARENA/udmf null null\n"
            "mod.pk3:maps/The-Longest-Name.wad: PWAD THE-LONGEST-NAME/doom null null\n"
            "mod.pk3:Maps/empty.wad: PWAD\n");
}

TEST(ArchiveListingTest, ReportsAMemberThatCannotBeReadAndListsTheRest) {
  EXPECT_EQ(Listed(FakeArchive({{"locked.wad", "", "member is encrypted"},
                                {"fake.wad", "PK\x03\x04 not a WAD", ""},
                                {"short.wad", "PW", ""},
                                {"good.wad", WadBytes("IWAD", {}), ""}})),
            "mod.pk3:locked.wad: error: member is encrypted\n"
            "mod.pk3:fake.wad: error: not a WAD file\n"
            "mod.pk3:short.wad: error: not a WAD file\n"
            "mod.pk3:good.wad: IWAD\n");
}

TEST(ArchiveListingTest, SaysWhenAnArchiveHoldsNoWadOrItsDirectoryBreaks) {
  EXPECT_EQ(Listed(FakeArchive({{"readme.txt", "", ""}, {"wad", "", ""}})),
            "mod.pk3: zip, no WADs\n");
  EXPECT_EQ(Listed(FakeArchive({})), "mod.pk3: zip, no WADs\n");
  EXPECT_EQ(Listed(FakeArchive({{"a.wad", WadBytes("IWAD", {}), ""}, {"b.wad", "", ""}}, "a.wad")),
            "mod.pk3:a.wad: IWAD\n"
            "mod.pk3: error: central directory cut short\n");
}

// A level's map lumps, empty, for a WAD whose other lumps hold data.
std::vector<NamedLump> LevelWithData(std::string_view marker, std::vector<NamedLump> more = {}) {
  std::vector<NamedLump> lumps = EmptyLumps(LevelLumps(marker));
  lumps.insert(lumps.end(), more.begin(), more.end());
  return lumps;
}

TEST(ArchiveListingTest, TitlesAWadsLevelsFromTheRootFilesAndItsOwnLumps) {
  const std::string wad = WadWithData(
      "PWAD",
      LevelWithData(
          "MAP01",
          LevelWithData("MAP02",
                        LevelWithData("MAP03", {
                                                   {"ZMAPINFO", "map MAP02 \"Own\"\n"},
                                                   {"DEHACKED", "[STRINGS]\nFROMWAD = Resolved\n"},
                                               }))));
  // The root files may follow the WAD; those in folders are reached by
  // includes only, looked up while the WAD is listed, and the WADs after it
  // are listed all the same.
  EXPECT_EQ(
      Listed(
          FakeArchive(
              {{"AV.WAD", wad, ""},
               {"ZMAPINFO.txt",
                "include \"mapinfo/more\"\nmap MAP01 lookup \"FROMWAD\"\nmap MAP02 \"Root\"\n", ""},
               {"MAPINFO/More.txt", "map MAP03 \"Included\"\n", ""},
               {"sub/mapinfo.txt", "map MAP03 \"Not a root file\"\n", ""},
               {"after.wad", WadBytes("PWAD", LevelLumps("MAP03")), ""}}),
          kTitles),
      "mod.pk3:AV.WAD: PWAD MAP01/doom \"Resolved\" ZMAPINFO MAP02/doom \"Own\" ZMAPINFO "
      "MAP03/doom \"Included\" ZMAPINFO\n"
      "mod.pk3:after.wad: PWAD MAP03/doom \"Included\" ZMAPINFO\n");
}

TEST(ArchiveListingTest, TitlesAMapMembersLevelFromTheRootFilesAlone) {
  const std::string map =
      WadWithData("PWAD", LevelWithData("MAP01", {{"UMAPINFO",
                                                   "map MAP07 { levelname = \"In the "
                                                   "map's WAD\" }"}}));
  EXPECT_EQ(Listed(FakeArchive({{"maps/map07.wad", map, ""},
                                {"maps/map08.wad", map, ""},
                                {"mod.deh", "[STRINGS]\nHUSTR_7 = Seven\n", ""},
                                {"language.enu", "[enu]\nBROKEN", ""},
                                {"UMAPINFO", "", "member is encrypted"}}),
                   kTitles),
            "mod.pk3:maps/map07.wad: PWAD MAP07/doom \"Seven\" DEHACKED; warning: UMAPINFO: "
            "member is encrypted; not read; warning: language.enu: line 2: '=' expected after "
            "BROKEN\n"
            "mod.pk3:maps/map08.wad: PWAD MAP08/doom null null; warning: UMAPINFO: member is "
            "encrypted; not read; warning: language.enu: line 2: '=' expected after BROKEN\n");
}

TEST(ArchiveListingTest, ReadsTheRootFilesOnlyWithTitles) {
  const std::vector<FakeArchive::Member> members = {
      {"a.wad", WadWithData("PWAD", LevelWithData("MAP01", {{"MAPINFO", "map MAP01 \"A\""}})), ""},
      {"mapinfo", "map MAP01 \"B\"", ""}};
  FakeArchive plain(members);
  EXPECT_EQ(Listed(plain), "mod.pk3:a.wad: PWAD MAP01/doom\n");
  EXPECT_EQ(plain.rewinds, 0);
  // The WAD's own lumps after the root files: its MAPINFO stands.
  FakeArchive titled(members);
  EXPECT_EQ(Listed(titled, kTitles), "mod.pk3:a.wad: PWAD MAP01/doom \"A\" MAPINFO\n");
  EXPECT_GT(titled.rewinds, 0);
}

TEST(ArchiveListingTest, ReportsAnArchiveThatCannotBeWalkedAgain) {
  FakeArchive archive({{"a.wad", WadBytes("IWAD", {}), ""}});
  archive.rewindError = "Input/output error";
  EXPECT_EQ(Listed(archive), "mod.pk3:a.wad: IWAD\n");
  FakeArchive titled({{"a.wad", WadBytes("IWAD", {}), ""}});
  titled.rewindError = "Input/output error";
  EXPECT_EQ(Listed(titled, kTitles), "mod.pk3: error: Input/output error\n");
}

}  // namespace
