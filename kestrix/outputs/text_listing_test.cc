#include "kestrix/outputs/text_listing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kestrix/outputs/level_name_lines.h"
#include "kestrix/outputs/shown_text.h"
#include "tests/support/collected_output.h"
#include "tests/support/listed_facts.h"
#include "tests/support/listed_levels.h"

namespace {

std::string Listed(const std::vector<std::string>& names, const Error* error = nullptr,
                   ListedPath where = {"doom2.wad", std::nullopt}) {
  CollectedOutput collected;
  TextListingWriter writer(collected.output);
  writer.BeginWad({where, WadType::kIwad});
  writer.AddLevels(ListedLevels(names).Batch());
  writer.EndWad({.error = error});
  return collected.Out() + collected.err;
}

std::vector<std::string> Maps(int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) {
    names.push_back((i < 10 ? "MAP0" : "MAP") + std::to_string(i));
  }
  return names;
}

// A line a level with its figures (after its title), the digests on a line
// of their own, the game and the port after the number of levels.
TEST(TextListingTest, WritesEachLevelsFiguresAndTheWadsFactsOnItsClosingLines) {
  CollectedOutput collected;
  TextListingWriter writer(collected.output);
  writer.BeginWad({{"a.wad", std::nullopt}, WadType::kPwad});
  const std::vector<std::optional<MapStats>> stats = {SomeStats(), std::nullopt, HexenStats()};
  const ListedLevels levels(
      {"MAP01", "MAP02", "LONGNAME"}, LevelFormat::kDoom,
      {LevelTitle{"Entryway", TitleLumpKind::kMapinfo}, LevelTitle{}, LevelTitle{}});
  LevelBatch batch = levels.Batch();
  batch.stats = stats;
  writer.AddLevels(batch);
  const SomeEnd end;
  writer.EndWad({.play = &end.play, .hash = &end.hash});
  EXPECT_EQ(collected.Out(),
            "a.wad: PWAD\n"
            "    MAP01    Entryway  things 162  monsters 20/31/45  items 10/10/12  secrets 3\n"
            "    MAP02\n"
            "    LONGNAME things 2  monsters 1/1/1\n"
            "    md5 7b247eeb6a15ce9deeb652b82eb73f7b  sha256 "
            "c72de2af7e2d0c17f6213e751a167e2f1913278aaf37ae6957854fe3cd6588ca\n"
            "    3 levels; doom2 (level names); mbf (COMPLVL), inferred boom (linedef types)\n");
  CollectedOutput nothing;
  TextListingWriter nothingWriter(nothing.output);
  nothingWriter.BeginWad({{"b.wad", std::nullopt}, WadType::kIwad});
  const WadPlayFacts unknown;
  const WadHashFacts unread;
  nothingWriter.EndWad({.play = &unknown, .hash = &unread});
  EXPECT_EQ(nothing.Out(),
            "b.wad: IWAD\n"
            "    md5 unknown  sha256 unknown\n"
            "    no levels; game unknown; vanilla\n");
}

TEST(TextListingTest, WrapsNamesTo80ColumnsUnderTheHeadingAndCountsThem) {
  EXPECT_EQ(Listed(Maps(13)),
            "doom2.wad: IWAD\n"
            "    MAP01 MAP02 MAP03 MAP04 MAP05 MAP06 MAP07 MAP08 MAP09 MAP10 MAP11 MAP12\n"
            "    MAP13\n"
            "    13 levels\n");
  EXPECT_EQ(Listed({"E1M1"}), "doom2.wad: IWAD\n    E1M1\n    1 level\n");
  EXPECT_EQ(Listed({}), "doom2.wad: IWAD\n    no levels\n");
}

TEST(TextListingTest, FillsALineToExactly80Columns) {
  const std::vector<std::string> eights(8, "LEVELONE");
  std::vector<std::string> names = eights;
  names.push_back("LAST");  // 4 + 8 * 9 - 1 + 1 + 4 = 80 columns.
  EXPECT_EQ(Listed(names),
            "doom2.wad: IWAD\n"
            "    LEVELONE LEVELONE LEVELONE LEVELONE LEVELONE LEVELONE LEVELONE LEVELONE LAST\n"
            "    9 levels\n");
  names.back() = "LAST5";  // 81 columns: it goes to the next line.
  EXPECT_EQ(Listed(names),
            "doom2.wad: IWAD\n"
            "    LEVELONE LEVELONE LEVELONE LEVELONE LEVELONE LEVELONE LEVELONE LEVELONE\n"
            "    LAST5\n"
            "    9 levels\n");
}

TEST(TextListingTest, ShowsControlBytesEscapedAndOtherBytesAsTheyAre) {
  EXPECT_EQ(Listed({std::string("A\nB\x7f", 4), "\xc3\xa9t\xff"}, nullptr,
                   {"dir/\x1b[31m.wad", std::nullopt}),
            "dir/\\x1b[31m.wad: IWAD\n"
            "    A\\x0aB\\x7f \xc3\xa9t\xff\n"
            "    2 levels\n");
  EXPECT_EQ(ShownText(std::string("\0\t\\", 3)), "\\x00\\x09\\");
}

TEST(TextListingTest, PutsTheErrorOnStandardErrorAfterTheLevelsBeforeIt) {
  const Error cut{"directory cut short: 12 of 40 entries"};
  CollectedOutput collected;
  TextListingWriter writer(collected.output);
  writer.BeginWad({{"pk3/maps.pk3", "maps/e1m1.wad"}, WadType::kPwad});
  writer.AddLevels(ListedLevels({"E1M1"}, LevelFormat::kUdmf).Batch());
  writer.EndWad({.error = &cut});
  writer.WriteError({"gone.wad", std::nullopt}, Error{"No such file or directory"});
  writer.WriteArchiveWithoutWads({"texts.zip", "zip"});
  collected.output.Publish();
  EXPECT_EQ(collected.log,
            "[out]pk3/maps.pk3:maps/e1m1.wad: PWAD\n    E1M1\n    1 level\n"
            "[err]kestrix: pk3/maps.pk3:maps/e1m1.wad: directory cut short: 12 of 40 entries\n"
            "[err]kestrix: gone.wad: No such file or directory\n"
            "[out]texts.zip: zip, no WADs\n");
}

TEST(TextListingTest, GivesEachTitledLevelALineAndTheWarningsBeforeTheCount) {
  CollectedOutput collected;
  TextListingWriter writer(collected.output);
  writer.BeginWad({{"mod.pk3", "maps/map01.wad"}, WadType::kPwad});
  writer.AddLevels(ListedLevels({"MAP01", "E1M1", "LONGNAME"}, LevelFormat::kDoom,
                                {{"Entryway", TitleLumpKind::kUmapinfo},
                                 {std::nullopt, std::nullopt},
                                 {"Bad\x1b[31m", TitleLumpKind::kMapinfo}})
                       .Batch());
  // A map member's level, named after it: of any length.
  writer.AddLevels(
      ListedLevels({"THE-LONGEST-NAME"}, LevelFormat::kUdmf, {{"Far", TitleLumpKind::kZmapinfo}})
          .Batch());
  const std::string warnings[] = {"MAPINFO: line 2: '}' with no block open", "tab\there"};
  writer.EndWad({.warnings = warnings});
  collected.output.Publish();
  EXPECT_EQ(collected.log,
            "[out]mod.pk3:maps/map01.wad: PWAD\n"
            "    MAP01    Entryway\n"
            "    E1M1\n"
            "    LONGNAME Bad\\x1b[31m\n"
            "    THE-LONGEST-NAME Far\n"
            "[err]kestrix: mod.pk3:maps/map01.wad: warning: MAPINFO: line 2: '}' with no block "
            "open\n"
            "[err]kestrix: mod.pk3:maps/map01.wad: warning: tab\\x09here\n"
            "[out]    4 levels\n");
}

// A job's output that keeps what each publishing gives, the level names in
// their lines, as a terminal's is published at each line end when
// publishEachLine.
class PublishingLog final : public OutputChannel {
 public:
  explicit PublishingLog(bool publishEachLine) : output(4 * 1024, *this, publishEachLine) {}
  void Publish(JobOutput& job) override {
    job.PublishWritten();
    std::string published;
    job.ForEachRecord(job.TakenEnd(), job.PublishedEnd(),
                      [&](OutputStream stream, std::string_view bytes) {
                        if (stream == OutputStream::kLevelNames) {
                          while (!bytes.empty()) published += names.Next(bytes);
                          return;
                        }
                        if (stream == OutputStream::kStandardOutput) names.EndList();
                        published += bytes;
                      });
    if (!published.empty()) publishings.push_back(published);
    job.MarkTaken(job.PublishedEnd());
    (void)job.HasRoomFor(0);
  }
  void WaitForRoom(JobOutput& job, std::size_t size) override {
    Publish(job);
    (void)job.HasRoomFor(size);
  }
  JobOutput output;
  std::vector<std::string> publishings;
  LevelNameLines names;
};

// Levels as the walk finds them: names of every length, with bytes after
// their NULs, and now and then one with bytes that are shown escaped.
std::vector<FoundLevel> FoundLevels(std::size_t count) {
  std::vector<FoundLevel> levels;
  for (std::size_t i = 0; i < count; ++i) {
    FoundLevel level;
    std::memcpy(level.nameBytes, "MAPNAMES", kLumpNameSize);
    level.nameLength = static_cast<std::uint8_t>(i % (kLumpNameSize + 1));
    if (level.nameLength < kLumpNameSize) level.nameBytes[level.nameLength] = '\0';
    if (i % 37 == 5) level.nameBytes[0] = '\x7f';
    if (i % 53 == 7) level.nameBytes[level.nameLength / 2] = '\x01';
    level.format = static_cast<LevelFormat>(i % 4);
    levels.push_back(level);
  }
  return levels;
}

TEST(TextListingTest, WritesLevelsInBatchesAsOneAtATime) {
  const std::vector<FoundLevel> levels = FoundLevels(1000);
  for (const bool publishEachLine : {false, true}) {
    PublishingLog one(publishEachLine);
    TextListingWriter oneWriter(one.output);
    oneWriter.BeginWad({{"one.wad", std::nullopt}, WadType::kPwad});
    for (const FoundLevel& level : levels) oneWriter.AddLevels({.levels = {&level, 1}});
    oneWriter.EndWad({});
    one.output.Publish();

    // Batches of several sizes, the walk's among them.
    PublishingLog batched(publishEachLine);
    TextListingWriter batchWriter(batched.output);
    batchWriter.BeginWad({{"one.wad", std::nullopt}, WadType::kPwad});
    std::span<const FoundLevel> rest(levels);
    for (std::size_t size = 1; !rest.empty(); size = size * 3 % 200 + 1) {
      const std::size_t taken = std::min(size, rest.size());
      batchWriter.AddLevels({.levels = rest.first(taken)});
      rest = rest.subspan(taken);
    }
    batchWriter.EndWad({});
    batched.output.Publish();

    EXPECT_EQ(batched.publishings, one.publishings) << publishEachLine;
    EXPECT_NE(one.publishings.back().find("1000 levels"), std::string::npos);
  }
}

// The names written in their lines on the job's thread, as for a terminal,
// and handed on as names records, which the thread that writes the output
// turns into their lines: the same text, for names of every length and
// escaped ones, over several WADs.
TEST(TextListingTest, WritesTheSameLinesOnATerminalAsHandedOn) {
  const std::vector<FoundLevel> levels = FoundLevels(1000);
  std::string texts[2];
  for (const bool publishEachLine : {false, true}) {
    PublishingLog log(publishEachLine);
    TextListingWriter writer(log.output);
    for (const std::size_t count : {400, 1000, 0}) {
      writer.BeginWad({{"one.wad", std::nullopt}, WadType::kPwad});
      writer.AddLevels({.levels = std::span(levels).first(count)});
      writer.EndWad({});
    }
    log.output.Publish();
    for (const std::string& published : log.publishings) texts[publishEachLine] += published;
  }
  EXPECT_EQ(texts[0], texts[1]);
  EXPECT_NE(texts[1].find("\n    1000 levels\none.wad: PWAD\n    no levels\n"), std::string::npos);
}

TEST(TextListingTest, WrapsLongNamesOfArchiveMembers) {
  EXPECT_EQ(Listed({std::string(70, 'L'), "MAP01", std::string(90, 'M')}),
            "doom2.wad: IWAD\n    " + std::string(70, 'L') + " MAP01\n    " + std::string(90, 'M') +
                "\n    3 levels\n");
}

}  // namespace
