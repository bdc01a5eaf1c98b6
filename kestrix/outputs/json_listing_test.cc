/*
 * Checks the exact text that JsonListingWriter makes: one line with one JSON object for each WAD,
 * error or archive without WADs. BeginWad opens a WAD's object, AddLevels extends its array of
 * levels as often as it is called, and EndWad closes it. Most expected strings are compared byte
 * for byte, so the order of keys, the spacing and the keys left out are all under test; where
 * escaping or size matters, the output is also parsed. The last test instead holds the word-wide
 * checks of name bytes against plain rules for single bytes.
 */
#include "kestrix/outputs/json_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "kestrix/formats/short_name.h"
#include "tests/support/collected_output.h"
#include "tests/support/listed_facts.h"
#include "tests/support/listed_levels.h"

namespace {

// A level's "stats" after its title keys, or its format; the WAD's facts
// after its levels, before its warnings and error.
TEST(JsonListingTest, WritesTheStatisticsAndTheWadsFactsInTheirPlaces) {
  CollectedOutput collected;
  JsonListingWriter writer(collected.output);
  writer.BeginWad({{"a.wad", std::nullopt}, WadType::kPwad});
  // Stats are matched to levels by position. The empty entry in the middle gives MAP02 a null
  // "stats", while a batch whose stats are not set, as in the next test, writes no such key.
  const std::vector<std::optional<MapStats>> stats = {SomeStats(), std::nullopt, HexenStats()};
  const ListedLevels levels({"MAP01", "MAP02", "MAP03"});
  LevelBatch batch = levels.Batch();
  batch.stats = stats;
  writer.AddLevels(batch);
  const SomeEnd end;
  const std::string warning = "MAP02: SECTORS: lump lies past the end of the file";
  const Error cut{"directory cut short: 3 of 9 entries"};
  writer.EndWad({.warnings = {&warning, 1}, .error = &cut, .play = &end.play, .hash = &end.hash});
  // Inside "stats", a figure without a value is written as null and its key stays: MAP03 has null
  // bounds and secrets, and null items both at the top and under coop.
  EXPECT_EQ(
      collected.Out(),
      "{\"path\": \"a.wad\", \"type\": \"PWAD\", \"levels\": ["
      "{\"name\": \"MAP01\", \"format\": \"doom\", \"stats\": {\"things\": 162, "
      "\"linedefs\": 1069, \"sidedefs\": 1301, \"vertexes\": 1015, \"sectors\": 142, "
      "\"bounds\": [-768, -4864, 3264, 128], \"secrets\": 3, "
      "\"monsters\": {\"easy\": 20, \"medium\": 31, \"hard\": 45}, "
      "\"items\": {\"easy\": 10, \"medium\": 10, \"hard\": 12}, "
      "\"coop\": {\"monsters\": {\"easy\": 21, \"medium\": 32, \"hard\": 46}, "
      "\"items\": {\"easy\": 11, \"medium\": 11, \"hard\": 13}}, "
      "\"starts\": {\"players\": 4, \"deathmatch\": 8}}}, "
      "{\"name\": \"MAP02\", \"format\": \"doom\", \"stats\": null}, "
      "{\"name\": \"MAP03\", \"format\": \"doom\", \"stats\": {\"things\": 2, "
      "\"linedefs\": 0, \"sidedefs\": 0, \"vertexes\": 0, \"sectors\": 0, \"bounds\": null, "
      "\"secrets\": null, \"monsters\": {\"easy\": 1, \"medium\": 1, \"hard\": 1}, "
      "\"items\": null, \"coop\": {\"monsters\": {\"easy\": 1, \"medium\": 2, \"hard\": 2}, "
      "\"items\": null}, \"starts\": {\"players\": 5, \"deathmatch\": 0}}}], "
      "\"game\": {\"name\": \"doom2\", \"from\": \"level names\"}, "
      "\"port\": {\"needs\": \"mbf\", \"from\": \"COMPLVL\", \"inferred\": \"boom\", "
      "\"evidence\": [\"MAP01: linedef 7: generalized type 0x3082\"]}, "
      "\"text_file\": {\"name\": \"scythe\xef\xbf\xbd.txt\", \"name_bytes\": \"c2N5dGhl/y50eHQ=\", "
      "\"fields\": {\"Title\": \"Scythe\", \"Game\": \"Doom II\\nor Doom\"}}, "
      "\"md5\": \"7b247eeb6a15ce9deeb652b82eb73f7b\", "
      "\"sha256\": \"c72de2af7e2d0c17f6213e751a167e2f1913278aaf37ae6957854fe3cd6588ca\", "
      "\"iwad\": null, "
      "\"warnings\": [\"MAP02: SECTORS: lump lies past the end of the file\"], "
      "\"error\": \"directory cut short: 3 of 9 entries\"}\n");
  // With titles, after them; a WAD nothing tells of, digests not all read.
  CollectedOutput titled;
  JsonListingWriter titledWriter(titled.output);
  titledWriter.BeginWad({{"b.wad", std::nullopt}, WadType::kPwad});
  const ListedLevels one({"E1M1"}, LevelFormat::kUdmf,
                         {LevelTitle{"Hangar", TitleLumpKind::kMapinfo}});
  LevelBatch oneBatch = one.Batch();
  const std::vector<std::optional<MapStats>> none = {std::nullopt};
  oneBatch.stats = none;
  titledWriter.AddLevels(oneBatch);
  // Default facts still write their keys: game and text_file are null, and port says "vanilla"
  // with a null source and no evidence. The "inferred" key, which the first WAD had, is left out
  // instead of being null.
  const WadPlayFacts nothing;
  const WadHashFacts unread;
  titledWriter.EndWad({.play = &nothing, .hash = &unread});
  EXPECT_EQ(titled.Out(),
            "{\"path\": \"b.wad\", \"type\": \"PWAD\", \"levels\": [{\"name\": \"E1M1\", "
            "\"format\": \"udmf\", \"title\": \"Hangar\", \"title_from\": \"MAPINFO\", "
            "\"stats\": null}], \"game\": null, \"port\": {\"needs\": \"vanilla\", \"from\": null, "
            "\"evidence\": []}, \"text_file\": null, \"md5\": null, \"sha256\": null, "
            "\"iwad\": null}\n");
}

// Four batches in four formats must join into one array, with commas between levels of different
// calls too. The second WAD uses the same writer and has no levels, so its empty array shows that
// nothing of the first WAD's list is carried over.
TEST(JsonListingTest, WritesOneObjectAWadWithItsKeysInOrder) {
  CollectedOutput collected;
  JsonListingWriter writer(collected.output);
  writer.BeginWad({{"doom2.wad", std::nullopt}, WadType::kIwad});
  writer.AddLevels(ListedLevels({"MAP01"}, LevelFormat::kDoom).Batch());
  writer.AddLevels(ListedLevels({"MAP02"}, LevelFormat::kHexen).Batch());
  writer.AddLevels(ListedLevels({"MAP03"}, LevelFormat::kDoom64).Batch());
  writer.AddLevels(ListedLevels({"MAP04"}, LevelFormat::kUdmf).Batch());
  writer.EndWad({});
  writer.BeginWad({{"none.wad", std::nullopt}, WadType::kPwad});
  writer.EndWad({});
  EXPECT_EQ(collected.Out(),
            "{\"path\": \"doom2.wad\", \"type\": \"IWAD\", \"levels\": ["
            "{\"name\": \"MAP01\", \"format\": \"doom\"}, "
            "{\"name\": \"MAP02\", \"format\": \"hexen\"}, "
            "{\"name\": \"MAP03\", \"format\": \"doom64\"}, "
            "{\"name\": \"MAP04\", \"format\": \"udmf\"}]}\n"
            "{\"path\": \"none.wad\", \"type\": \"PWAD\", \"levels\": []}\n");
  EXPECT_EQ(collected.err, "");
}

TEST(JsonListingTest, WritesMembersErrorsAndArchivesWithoutWads) {
  CollectedOutput collected;
  JsonListingWriter writer(collected.output);
  const Error cut{"directory cut short: 3 of 9 entries"};
  // The second part of the name is the member within the archive. Without one, as for gone.wad
  // below, the key is left out.
  writer.BeginWad({{"pwads/av.zip", "AV.WAD"}, WadType::kPwad});
  writer.AddLevels(ListedLevels({"MAP01"}).Batch());
  writer.EndWad({.error = &cut});
  // WriteError is called outside BeginWad and EndWad and makes a whole line by itself, without
  // type or levels, so a reader of the listing cannot count on those keys.
  writer.WriteError({"pwads/av.zip", "SECRET.WAD"}, Error{"member is encrypted"});
  writer.WriteError({"gone.wad", std::nullopt}, Error{"No such file or directory"});
  writer.WriteArchiveWithoutWads({"texts.pk3", "zip"});
  EXPECT_EQ(collected.Out(),
            "{\"path\": \"pwads/av.zip\", \"member\": \"AV.WAD\", \"type\": \"PWAD\", \"levels\": "
            "[{\"name\": \"MAP01\", \"format\": \"doom\"}], \"error\": \"directory cut short: 3 of "
            "9 entries\"}\n"
            "{\"path\": \"pwads/av.zip\", \"member\": \"SECRET.WAD\", \"error\": \"member is "
            "encrypted\"}\n"
            "{\"path\": \"gone.wad\", \"error\": \"No such file or directory\"}\n"
            "{\"path\": \"texts.pk3\", \"type\": \"zip\", \"levels\": []}\n");
  EXPECT_EQ(collected.err, "");
}

TEST(JsonListingTest, EscapesThroughTheLibraryAndGivesTheBytesOfWhatIsNotUtf8) {
  CollectedOutput collected;
  JsonListingWriter writer(collected.output);
  const std::string member("m\xffm\x01", 4);
  writer.BeginWad({{"d\xc3\xa9j\xc3\xa0/\"q\\.wad", member}, WadType::kPwad});
  // Control bytes are valid UTF-8, so the second name gets no name_bytes, and its 0x7F goes out
  // unescaped. The last name ends in C3, a lead byte with nothing after it: the letter before it
  // is kept and only that C3 is replaced.
  writer.AddLevels(
      ListedLevels({"A\"B\\C", std::string("\x01\x1f\x7f", 3), "MAP\xe9", "\xc3\xa9\xc3"}).Batch());
  writer.EndWad({});
  EXPECT_EQ(
      collected.Out(),
      "{\"path\": \"d\xc3\xa9j\xc3\xa0/\\\"q\\\\.wad\", "
      "\"member\": \"m\xef\xbf\xbdm\\u0001\", \"member_bytes\": \"bf9tAQ==\", "
      "\"type\": \"PWAD\", \"levels\": ["
      "{\"name\": \"A\\\"B\\\\C\", \"format\": \"doom\"}, "
      "{\"name\": \"\\u0001\\u001f\x7f\", \"format\": \"doom\"}, "
      "{\"name\": \"MAP\xef\xbf\xbd\", \"name_bytes\": \"TUFQ6Q==\", \"format\": \"doom\"}, "
      "{\"name\": \"\xc3\xa9\xef\xbf\xbd\", \"name_bytes\": \"w6nD\", \"format\": \"doom\"}]}\n");
  // Valid JSON, whose strings read back as the UTF-8 they were, or with
  // U+FFFD in place of what was not.
  const auto object = nlohmann::json::parse(collected.out);
  EXPECT_EQ(object["path"], "d\xc3\xa9j\xc3\xa0/\"q\\.wad");
  EXPECT_EQ(object["levels"][2]["name"], "MAP\xef\xbf\xbd");
}

TEST(JsonListingTest, WritesTitlesWhenTheBatchHasThemAndTheWarningsAtTheEnd) {
  CollectedOutput collected;
  JsonListingWriter writer(collected.output);
  writer.BeginWad({{"mod.pk3", "maps/the-longest-name.wad"}, WadType::kPwad});
  // Title keys depend on the batch, not on the WAD. In a batch with titles, a level without one
  // writes both keys as null; the last batch below has no titles, so its level has neither key.
  writer.AddLevels(
      ListedLevels({"MAP01", "E1M1"}, LevelFormat::kHexen,
                   {{"Entryway", TitleLumpKind::kUmapinfo}, {std::nullopt, std::nullopt}})
          .Batch());
  // A map member's level, named after it: of any length.
  writer.AddLevels(ListedLevels({"THE-LONGEST-NAME"}, LevelFormat::kUdmf,
                                {{"Caf\xe9", TitleLumpKind::kDehacked}})
                       .Batch());
  writer.AddLevels(ListedLevels({"THE-LONGEST-NAME"}).Batch());
  const std::string warnings[] = {"MAPINFO: line 2: '}' with no block open", "a \"quote\""};
  writer.EndWad({.warnings = warnings});
  EXPECT_EQ(collected.Out(),
            "{\"path\": \"mod.pk3\", \"member\": \"maps/the-longest-name.wad\", \"type\": "
            "\"PWAD\", \"levels\": [{\"name\": \"MAP01\", \"format\": \"hexen\", \"title\": "
            "\"Entryway\", \"title_from\": \"UMAPINFO\"}, {\"name\": \"E1M1\", \"format\": "
            "\"hexen\", \"title\": null, \"title_from\": null}, {\"name\": "
            "\"THE-LONGEST-NAME\", \"format\": \"udmf\", \"title\": \"Caf\xef\xbf\xbd\", "
            "\"title_bytes\": \"Q2Fm6Q==\", \"title_from\": \"DEHACKED\"}, {\"name\": "
            "\"THE-LONGEST-NAME\", \"format\": \"doom\"}], \"warnings\": [\"MAPINFO: line 2: "
            "'}' with no block open\", \"a \\\"quote\\\"\"]}\n");
  EXPECT_EQ(collected.err, "");
}

// A level takes about 36 bytes of JSON here, so 20000 make some 720000, far more than the 8 KiB
// given to the collector. The pieces must still join into one object that parses, with no level
// lost or doubled.
TEST(JsonListingTest, StreamsAWadOfManyLevelsThroughASmallBuffer) {
  CollectedOutput collected(8 * 1024);
  JsonListingWriter writer(collected.output);
  writer.BeginWad({{"big.wad", std::nullopt}, WadType::kIwad});
  for (int i = 0; i < 20000; ++i) {
    writer.AddLevels(ListedLevels({"E1M" + std::to_string(i % 10)}).Batch());
  }
  writer.EndWad({});
  const auto object = nlohmann::json::parse(collected.Out());
  ASSERT_EQ(object["levels"].size(), 20000u);
  EXPECT_EQ(object["levels"][12345]["name"], "E1M5");
}

TEST(JsonListingTest, WritesLevelsInBatchesAsOneAtATime) {
  // Names of every length, with bytes after their NULs, and now and then
  // one that goes through the library.
  std::vector<FoundLevel> levels;
  for (std::size_t i = 0; i < 1000; ++i) {
    FoundLevel level;
    std::memcpy(level.nameBytes, "MAPNAMES", kLumpNameSize);
    level.nameLength = static_cast<std::uint8_t>(i % (kLumpNameSize + 1));
    // Lengths run from 0 to 8. Length 3 leaves MAP, a NUL and then AMES, and those last four bytes
    // must not reach the output.
    if (level.nameLength < kLumpNameSize) level.nameBytes[level.nameLength] = '\0';
    // At i = 5 this is the first byte of a five-byte name, which must be escaped. At i = 153 the
    // length is 0, so the quote lies past the end and must not appear.
    if (i % 37 == 5) level.nameBytes[0] = '"';
    // Half the length stays inside the array even for length 8, where it is index 4. A lone E9
    // within a name is not valid UTF-8.
    if (i % 53 == 7) level.nameBytes[level.nameLength / 2] = '\xe9';
    level.format = static_cast<LevelFormat>(i % 4);
    levels.push_back(level);
  }
  CollectedOutput one;
  JsonListingWriter oneWriter(one.output);
  oneWriter.BeginWad({{"one.wad", std::nullopt}, WadType::kPwad});
  for (const FoundLevel& level : levels) oneWriter.AddLevels({.levels = {&level, 1}});
  oneWriter.EndWad({});
  one.output.Publish();

  // Batches of several sizes, the walk's among them.
  CollectedOutput batched;
  JsonListingWriter batchWriter(batched.output);
  batchWriter.BeginWad({{"one.wad", std::nullopt}, WadType::kPwad});
  std::span<const FoundLevel> rest(levels);
  // The sizes go 1, 4, 13, 40, 121, 164, 93 and so on, within 1 to 200, so each pass moves
  // forward. The last batch is cut to what is left.
  for (std::size_t size = 1; !rest.empty(); size = size * 3 % 200 + 1) {
    const std::size_t taken = std::min(size, rest.size());
    batchWriter.AddLevels({.levels = rest.first(taken)});
    rest = rest.subspan(taken);
  }
  batchWriter.EndWad({});
  batched.output.Publish();

  EXPECT_EQ(batched.log, one.log);
  const auto object = nlohmann::json::parse(one.out);
  ASSERT_EQ(object["levels"].size(), 1000u);
  EXPECT_EQ(object["levels"][0]["name"], "");
  EXPECT_EQ(object["levels"][5]["name"], "\"APNA");
  EXPECT_EQ(object["levels"][8]["format"], "doom");
}

TEST(ShortNameWordTest, TellsTheBytesThatEachOutputFormTakesAsTheyAre) {
  struct Case {
    bool (*test)(std::uint64_t word);
    bool (*takesAsIs)(unsigned byte);
  };
  // The forms differ in the quote and the backslash, which only JSON refuses, and in the bytes
  // from 0x80 up, which only the shown form takes. Both refuse control bytes and 0x7F.
  const Case cases[] = {
      {IsPlainJsonWord,
       [](unsigned byte) { return byte >= 0x20 && byte <= 0x7E && byte != '"' && byte != '\\'; }},
      {IsShownAsIsWord, [](unsigned byte) { return byte >= 0x20 && byte != 0x7F; }},
  };
  for (std::size_t form = 0; form < std::size(cases); ++form) {
    const Case& c = cases[form];
    // Each byte at each place, among neighbours at the edges of the bytes
    // taken as they are, which a carry between bytes would turn.
    for (const char neighbour : {' ', '!', '#', '[', ']', '~', '\x80', 'A'}) {
      for (std::size_t at = 0; at < kLumpNameSize; ++at) {
        for (unsigned byte = 0; byte < 256; ++byte) {
          char name[kLumpNameSize];
          std::memset(name, neighbour, sizeof name);
          name[at] = static_cast<char>(byte);
          // The word holds seven neighbours and the byte tried, so both must be acceptable. Beside
          // 0x80 no byte gives a plain JSON word, while the shown form then depends on the byte
          // alone.
          EXPECT_EQ(c.test(ShortNameWord(std::string_view(name, sizeof name))),
                    c.takesAsIs(byte) && c.takesAsIs(static_cast<unsigned char>(neighbour)))
              << "form " << form << ", byte " << byte << " at " << at << " beside "
              << static_cast<int>(static_cast<unsigned char>(neighbour));
        }
      }
    }
    // The bytes past a name's end count for nothing.
    for (std::size_t length = 0; length <= kLumpNameSize; ++length) {
      // Both forms refuse 0x7F and take ~, so a check that looked at even one byte past length
      // would fail on this fill.
      char name[kLumpNameSize];
      std::memset(name, '\x7f', sizeof name);
      std::memset(name, '~', length);
      EXPECT_TRUE(c.test(ShortNameWord(std::string_view(name, length)))) << form << " " << length;
      // Now the last byte inside the name is a refused one, and the check must see it. Length 0
      // has no such byte, so the empty name is still accepted.
      if (length > 0) name[length - 1] = '\x7f';
      EXPECT_EQ(c.test(ShortNameWord(std::string_view(name, length))), length == 0)
          << form << " " << length;
    }
  }
}

}  // namespace
