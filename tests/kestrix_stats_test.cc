// kestrix --stats and --hash run as a user runs them: Debian's Freedoom and
// FreeDM WADs map by map against the independent model, each kind of
// evidence of the game and of the port on a WAD or zip the test builds, the
// digests against md5sum and sha256sum, the warnings and nulls of damaged
// maps and of the bounds, the output for people, the same bytes at any
// --jobs.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/map_lump_bytes.h"
#include "tests/support/process_runner.h"
#include "tests/support/zip_writer.h"
#include "tools/wad_builder.h"

namespace {

// Builds small WADs and zips in a temporary folder, runs the kestrix program on them as a separate
// process, and compares its exit code, output and warnings with expected values. A TestMap holds
// raw record bytes, LevelOf turns it into named lumps, Join strings levels and extra lumps
// together, and the fixture's Write stores the result. Run starts the program in that folder,
// while Objects and Object add --json and parse the answer. Tests on Debian's WADs skip when those
// are not installed. The expected counts depend on the exact bytes, flags and lump order built
// here, so changing a helper's defaults shifts results in several tests.
const std::string kKestrix = KESTRIX_PROGRAM_PATH;
const std::string kDebianWads = "/usr/share/games/doom";

// ---- Maps the tests build.

// A map's records, a Doom-format room of four walls by default.
struct TestMap {
  // Empty by default, so a test names at least the things it wants counted.
  std::string things;
  // The third argument is the flags, the fourth the special type and the last two the sides, -1
  // being no second side. Tests that need evidence in a linedef replace this whole string, which
  // leaves the map with a single line instead of four.
  std::string linedefs = DoomLinedef(0, 1, 1, 0, 0, 0, -1) + DoomLinedef(1, 2, 1, 0, 0, 1, -1) +
                         DoomLinedef(2, 3, 1, 0, 0, 2, -1) + DoomLinedef(3, 0, 1, 0, 0, 3, -1);
  // One sidedef for each of the four linedefs, all of them facing sector 0.
  std::string sidedefs =
      DoomSidedef(0, 0, 0) + DoomSidedef(0, 0, 0) + DoomSidedef(0, 0, 0) + DoomSidedef(0, 0, 0);
  // The corners give the bounds -64, -32, 128, 96, in the order least x, least y, greatest x,
  // greatest y, which the counting test expects in full.
  std::string vertexes =
      DoomVertex(-64, -32) + DoomVertex(-64, 96) + DoomVertex(128, 96) + DoomVertex(128, -32);
  // The fourth argument is the sector's type, where tests put the secret type 9 or a generalized
  // value. One sector is 26 bytes, a size the interleaved WAD relies on.
  std::string sectors = DoomSector(0, 128, 160, 0, 0);
  // Setting this does not convert any record. The caller must also supply things and linedefs in
  // Hexen's layout, since the defaults above are Doom's.
  bool hexen = false;  // BEHAVIOR among the lumps: the records are Hexen's.
};

// A level's lumps: its marker, then its map lumps in the usual order.
std::vector<NamedLump> LevelOf(const std::string& marker, const TestMap& map) {
  // Eleven entries, in a fixed order that other tests count on: the damaged map is found at entry
  // 11 + 8 = 19 from zero, and the shared-lump test copies a level's last 11 * 16 bytes of
  // directory. Adding or moving a lump here breaks both.
  std::vector<NamedLump> lumps = {{marker, ""},
                                  {"THINGS", map.things},
                                  {"LINEDEFS", map.linedefs},
                                  {"SIDEDEFS", map.sidedefs},
                                  {"VERTEXES", map.vertexes},
                                  {"SEGS", ""},
                                  {"SSECTORS", ""},
                                  {"NODES", ""},
                                  {"SECTORS", map.sectors},
                                  {"REJECT", ""},
                                  {"BLOCKMAP", ""}};
  // Makes a twelfth entry, at the end, so the places of the other eleven stay as they are.
  if (map.hexen) lumps.push_back({"BEHAVIOR", ""});
  return lumps;
}

// A UDMF level of one thing in the namespace.
std::vector<NamedLump> UdmfLevelOf(const std::string& marker, const std::string& space) {
  // The vertexes have fractions on purpose of the bounds check: x runs from 0.5 to 10.25 and y
  // from -1.5 to 3. The namespace goes in with its letter case kept, and the port test expects to
  // read it back unchanged.
  return {{marker, ""},
          {"TEXTMAP", "namespace = \"" + space +
                          "\";\nthing { x = 0; y = 0; type = 1; skill2 = true; single = true; }\n"
                          "vertex { x = 0.5; y = -1.5; }\nvertex { x = 10.25; y = 3; }\n"},
          {"ENDMAP", ""}};
}

// Keeps the order of the parts, so a level's lumps stay next to each other behind their marker,
// and extra lumps such as COMPLVL come after them.
std::vector<NamedLump> Join(std::vector<std::vector<NamedLump>> parts) {
  std::vector<NamedLump> lumps;
  for (const auto& part : parts) lumps.insert(lumps.end(), part.begin(), part.end());
  return lumps;
}

// A thing at every skill, in single player and coop.
std::string Thing(int type, int flags = 0x0007) { return DoomThing(0, 0, 0, type, flags); }

// A Hexen-format thing at every skill, for every class, in single player and coop.
std::string HexenThingOf(int type) { return HexenThing(0, 0, 0, 0, 0, type, 0x07E7); }

// ---- Running kestrix.

class KestrixStatsTest : public testing::Test {
 protected:
  // Arguments are taken by value because the program's path is put in front of them. Running
  // inside the temporary folder lets tests pass bare names, which is why the expected text begins
  // with "two.wad" and not a full path.
  ProcessResult Run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), kKestrix);
    ProcessOptions options;
    options.workingDirectory = dir_.path;
    return RunProcess(ProgramCommand(arguments), options);
  }

  // Names may hold a folder, as "beside/scythe.wad" does, so the parent is created first. A failed
  // ASSERT here returns from this helper alone: the test is marked failed but goes on.
  void Write(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(dir_.Path(name)).parent_path());
    ASSERT_TRUE(WriteFileBytes(dir_.Path(name), bytes)) << name;
  }

  // The objects of a --json run that exited 0 with nothing on standard error.
  std::vector<nlohmann::json> Objects(std::vector<std::string> arguments) {
    // Put first, before Run puts the program's path in front of it in turn.
    arguments.insert(arguments.begin(), "--json");
    const ProcessResult run = Run(arguments);
    EXPECT_EQ(run.exitCode, 0) << run.error;
    // Warnings of a --json run are expected inside the object, under "warnings", so even a WAD
    // with warnings must leave standard error empty here.
    EXPECT_EQ(run.error, "");
    std::vector<nlohmann::json> objects;
    std::istringstream lines(run.output);
    // Each line of output is parsed as one whole JSON object; parse throws on a line that is not
    // JSON, which fails the test.
    for (std::string line; std::getline(lines, line);)
      objects.push_back(nlohmann::json::parse(line));
    return objects;
  }

  // The one object of a --json run.
  nlohmann::json Object(std::vector<std::string> arguments) {
    // One WAD gives one object, and so does a zip holding one WAD, whose object then describes the
    // member.
    std::vector<nlohmann::json> objects = Objects(std::move(arguments));
    EXPECT_EQ(objects.size(), 1u);
    // The size check above does not stop the test, so an empty result becomes a JSON null here
    // instead of a call to front() on an empty vector.
    return objects.empty() ? nlohmann::json() : objects.front();
  }

  // GoogleTest makes a new fixture object for each test, so files written by one test are not
  // there for the next. Within a test they pile up, and names must differ.
  TempDir dir_;
};

// True when all three are there; one that is absent skips the whole comparison.
bool HaveDebianWads() {
  for (const char* wad : {"/freedm.wad", "/freedoom1.wad", "/freedoom2.wad"}) {
    if (!std::filesystem::exists(kDebianWads + wad)) return false;
  }
  return true;
}

// ---- Debian's WADs against the model.

// "e,m,h" of {"easy": e, "medium": m, "hard": h}, or "none".
std::string Triple(const nlohmann::json& counts) {
  // Null means that the category is not tallied for the game, which differs from a count of 0,0,0.
  // Keeping the two apart lets the comparison with the model notice a mix-up.
  if (counts.is_null()) return "none";
  return std::to_string(counts["easy"].get<int>()) + "," +
         std::to_string(counts["medium"].get<int>()) + "," +
         std::to_string(counts["hard"].get<int>());
}

// A level's line as tests/support/map_stats_model.py writes it.
std::string ModelLine(const nlohmann::json& level) {
  // The result is compared with the model's output byte for byte, so the order of fields, the
  // separators and the word "none" must stay in step with the model script.
  const nlohmann::json& stats = level["stats"];
  std::string bounds = "none";
  // Bounds may be null and are then written as "none". Otherwise the four numbers are joined by
  // commas, with no comma before the first because the string is still empty at that point.
  if (!stats["bounds"].is_null()) {
    bounds.clear();
    for (const auto& value : stats["bounds"]) {
      bounds += (bounds.empty() ? "" : ",") + std::to_string(value.get<long>());
    }
  }
  return level["name"].get<std::string>() +
         " things=" + std::to_string(stats["things"].get<int>()) +
         " linedefs=" + std::to_string(stats["linedefs"].get<int>()) +
         " sidedefs=" + std::to_string(stats["sidedefs"].get<int>()) +
         " vertexes=" + std::to_string(stats["vertexes"].get<int>()) +
         " sectors=" + std::to_string(stats["sectors"].get<int>()) + " bounds=" + bounds +
         " secrets=" +
         (stats["secrets"].is_null() ? "none" : std::to_string(stats["secrets"].get<int>())) +
         " monsters=" + Triple(stats["monsters"]) + " items=" + Triple(stats["items"]) +
         " coopmonsters=" + Triple(stats["coop"]["monsters"]) +
         " coopitems=" + Triple(stats["coop"]["items"]) +
         " players=" + std::to_string(stats["starts"]["players"].get<int>()) +
         " deathmatch=" + std::to_string(stats["starts"]["deathmatch"].get<int>()) + "\n";
}

// The model's word for the counting rules of a port level.
std::string RulesOf(const std::string& needs) {
  // These two keep their own names; any other answer, such as "mbf21" or "zdoom", is counted by
  // the "mbf" rules.
  if (needs == "vanilla" || needs == "boom") return needs;
  return "mbf";
}

TEST_F(KestrixStatsTest, DebiansWadsAgreeWithTheModelMapByMap) {
  if (!HaveDebianWads())
    GTEST_SKIP() << "Debian's WADs are missing: apt-get install freedoom freedm";
  if (std::string(KESTRIX_PYTHON3).empty()) GTEST_SKIP() << "python3 is not installed";
  const struct {
    std::string wad;
    std::string game;
    std::string port;
  } cases[] = {{"freedoom1.wad", "doom", "boom"},
               {"freedoom2.wad", "doom2", "boom"},
               {"freedm.wad", "doom2", "vanilla"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wad);
    const std::string path = kDebianWads + "/" + c.wad;
    const nlohmann::json wad = Object({"--stats", path});
    // Stops here if the run gave no object, because looking up a key in a const JSON null, as the
    // lines below do, is not allowed.
    ASSERT_TRUE(wad.is_object());
    // The message is evaluated only when the check fails, that is when the key exists, so reading
    // "warnings" from the const object does not hit an absent key.
    EXPECT_FALSE(wad.contains("warnings")) << wad["warnings"];
    // These runs have no --hash, so the game comes from the lumps. The test by checksum below adds
    // --hash and expects another source for the same freedoom2.wad.
    EXPECT_EQ(wad["game"], (nlohmann::json{{"name", c.game}, {"from", "lumps"}}));
    const std::string needs = wad["port"]["needs"];
    EXPECT_EQ(needs, c.port);
    // A WAD that needs nothing beyond vanilla has no evidence to name, so "from" is null there.
    EXPECT_EQ(wad["port"]["from"], c.port == "vanilla" ? nlohmann::json() : "linedef types");
    std::string lines;
    // Levels are taken in the order kestrix gives them, so the comparison checks the order and
    // number of levels as well as the figures.
    for (const auto& level : wad["levels"]) lines += ModelLine(level);
    lines += "port " + needs + "\n";
    // The model is told which counting rules to use, because the same thing flags count
    // differently under vanilla, Boom and MBF.
    const ProcessResult model =
        RunProcess({KESTRIX_PYTHON3, KESTRIX_MAP_STATS_MODEL, path, RulesOf(needs)}, {});
    ASSERT_EQ(model.exitCode, 0) << model.error;
    EXPECT_EQ(lines, model.output);
    // Makes sure that the equality above was not reached on two short or empty lists.
    EXPECT_GE(wad["levels"].size(), 32u);
  }
  // As the README and the manual page show it.
  const ProcessResult text = Run({"--stats", kDebianWads + "/freedoom2.wad"});
  // Compares the heading and the first two levels, cutting the text where the line of MAP03
  // begins.
  EXPECT_EQ(text.output.substr(0, text.output.find("    MAP03")),
            kDebianWads +
                "/freedoom2.wad: IWAD\n"
                "    MAP01    things 162  monsters 8/15/24  items 24/24/28  secrets 3\n"
                "    MAP02    things 196  monsters 43/56/59  items 49/49/49  secrets 1\n");
  EXPECT_NE(text.output.find("\n    32 levels; doom2 (lumps); boom (linedef types)\n"),
            std::string::npos);
  EXPECT_EQ(text.error, "");
}

// ---- The game, each kind of evidence.

TEST_F(KestrixStatsTest, DecidesTheGameOnEachKindOfEvidence) {
  // Both levels hold a player start and a 3004, so on their own they differ by marker: E1M1 points
  // to doom and MAP01 to doom2. The WADs below add one stronger piece of evidence to them, often
  // pointing the other way, to show which one wins.
  const std::vector<NamedLump> e1m1 = LevelOf("E1M1", {.things = Thing(1) + Thing(3004)});
  const std::vector<NamedLump> map01 = LevelOf("MAP01", {.things = Thing(1) + Thing(3004)});
  // The marker MAP01 alone would give doom2, so the answer heretic shows that GAMEINFO ranks above
  // level names. Its comment line must be skipped to reach the IWAD setting.
  Write("gameinfo.wad",
        WadWithData("PWAD",
                    Join({map01, {{"GAMEINFO", "// for Heretic\nIWAD = \"heretic.wad\"\n"}}})));
  Write("beside/scythe.wad", WadWithData("PWAD", e1m1));
  // The name matches the WAD's apart from letter case and extension, so the file is found only if
  // the comparison ignores case. Its field says Hexen while the E1M1 marker suggests doom.
  Write("beside/SCYTHE.TXT", "Title                   : Scythe\nGame                    : Hexen\n");
  // Inside a zip the text file has a name of its own, readme.txt, unrelated to maps.wad, and still
  // counts for the WAD beside it.
  Write("textfile.zip",
        WriteZip({{.name = "readme.txt", .data = "Game : Strife\n", .method = 8},
                  {.name = "maps.wad", .data = WadWithData("PWAD", e1m1), .method = 8}})
            .bytes);
  // The extra lump must outweigh the marker: E1M1 with D_RUNNIN is doom2, and in the next WAD
  // MAP01 with WIMAP0 is doom.
  Write("iwad.wad", WadWithData("IWAD", Join({e1m1, {{"D_RUNNIN", ""}}})));
  Write("pwad.wad", WadWithData("PWAD", Join({map01, {{"WIMAP0", ""}}})));
  TestMap hexen{.things = HexenThing(0, 0, 0, 0, 0, 10030, 0x07E7), .hexen = true};
  // Replaces Doom's default lines. Four Doom linedefs are 4 * 14 = 56 bytes, which is not a whole
  // number of Hexen's 16-byte records.
  hexen.linedefs = HexenLinedef(0, 1, 1, 0, 0, -1);
  Write("hexen.wad", WadWithData("PWAD", LevelOf("MAP01", hexen)));
  Write("udmf.wad", WadWithData("PWAD", UdmfLevelOf("MAP01", "strife")));
  // A Wolfenstein SS and a baron: of Doom II's table alone together.
  Write("things.wad",
        WadWithData("PWAD", LevelOf("TEST", {.things = Thing(1) + Thing(84) + Thing(3003)})));
  Write("e1m1.wad", WadWithData("PWAD", e1m1));
  Write("map01.wad", WadWithData("PWAD", map01));
  // The marker TEST follows neither naming pattern and a player start exists in each of the games,
  // so nothing decides and the game is null.
  Write("none.wad", WadWithData("PWAD", LevelOf("TEST", {.things = Thing(1)})));
  const struct {
    std::string path;
    nlohmann::json game;
  } cases[] = {
      {"gameinfo.wad", {{"name", "heretic"}, {"from", "GAMEINFO"}}},
      {"beside/scythe.wad", {{"name", "hexen"}, {"from", "text file"}}},
      {"textfile.zip", {{"name", "strife"}, {"from", "text file"}}},
      {"iwad.wad", {{"name", "doom2"}, {"from", "lumps"}}},
      {"pwad.wad", {{"name", "doom"}, {"from", "lumps"}}},
      {"hexen.wad", {{"name", "hexen"}, {"from", "map format"}}},
      {"udmf.wad", {{"name", "strife"}, {"from", "map format"}}},
      {"things.wad", {{"name", "doom2"}, {"from", "thing types"}}},
      {"e1m1.wad", {{"name", "doom"}, {"from", "level names"}}},
      {"map01.wad", {{"name", "doom2"}, {"from", "level names"}}},
      {"none.wad", nullptr},
  };
  for (const auto& c : cases) {
    // Each WAD is run alone, so the answer for one cannot lean on what was found in another.
    const nlohmann::json wad = Object({"--stats", c.path});
    EXPECT_EQ(wad["game"], c.game) << c.path;
  }
  // The text files as found.
  EXPECT_EQ(Object({"--stats", "beside/scythe.wad"})["text_file"],
            (nlohmann::json{{"name", "SCYTHE.TXT"},
                            {"fields", {{"Title", "Scythe"}, {"Game", "Hexen"}}}}));
  // Only fields present in the text appear: there is a Game but no Title here, and no null stands
  // in for it.
  EXPECT_EQ(Object({"--stats", "textfile.zip"})["text_file"],
            (nlohmann::json{{"name", "readme.txt"}, {"fields", {{"Game", "Strife"}}}}));
  // No text file lies next to this WAD under its name; the one in the folder "beside" is not
  // picked up.
  EXPECT_EQ(Object({"--stats", "e1m1.wad"})["text_file"], nullptr);
}

TEST_F(KestrixStatsTest, DecidesTheGameOfAPublishedIwadByItsChecksum) {
  const std::string path = kDebianWads + "/freedoom2.wad";
  if (!std::filesystem::exists(path))
    GTEST_SKIP() << path << " is missing: apt-get install freedoom";
  // The digest is worked out because of --hash, and it then outranks the lumps as evidence of the
  // game.
  const nlohmann::json wad = Object({"--stats", "--hash", path});
  EXPECT_EQ(wad["game"], (nlohmann::json{{"name", "doom2"}, {"from", "checksum"}}));
  // The release of Debian 12's package; another version is no release of the table.
  const ProcessResult md5 = RunProcess(InShell("md5sum \"$1\"", {path}), {});
  // rfind with position 0 can match only at the start, so this asks whether the output begins with
  // the digest, which md5sum prints before the file name.
  if (md5.output.rfind("7b247eeb6a15ce9deeb652b82eb73f7b", 0) != 0) {
    GTEST_SKIP() << "another version of freedoom2.wad: " << md5.output;
  }
  EXPECT_EQ(wad["iwad"], "freedoom2.wad 0.12.1 (Debian 0.12.1-2)");
}

// ---- The port, each kind of evidence.

TEST_F(KestrixStatsTest, DecidesThePortOnEachKindOfEvidence) {
  TestMap hexenWithDoomThings{.things = HexenThing(0, 0, 0, 0, 0, 3004, 0x07E7), .hexen = true};
  // A thing type of Doom's in a Hexen-format map is the point of this case: the earlier map with
  // type 10030 was taken for the game Hexen, while this one is expected to need zdoom.
  hexenWithDoomThings.linedefs = HexenLinedef(0, 1, 1, 0, 0, -1);
  TestMap generalized{.things = Thing(1)};
  // One linedef carries the evidence, so the report names linedef 0, counting records from zero.
  generalized.linedefs = DoomLinedef(0, 1, 1, 0x3082, 0, 0, -1);
  TestMap mbf21Flags{.things = Thing(1)};
  // The flags are 0x1000 + 0x0001. The expected evidence shows 0x1000 alone, so bits that vanilla
  // knows are left out of the report.
  mbf21Flags.linedefs = DoomLinedef(0, 1, 0x1001, 0, 0, 0, -1);
  TestMap sectorType{.things = Thing(1)};
  // Unlike flags, a type is reported whole, as 0x0489.
  sectorType.sectors = DoomSector(0, 128, 160, 0x0489, 0);
  const struct {
    std::string name;
    std::vector<NamedLump> lumps;
    // Compared as a whole object, so an extra key fails too: "inferred" must be absent where
    // nothing is declared.
    nlohmann::json port;
  } cases[] = {
      {"namespace.wad",
       UdmfLevelOf("MAP01", "ZDoom"),
       {{"needs", "zdoom"},
        {"from", "UDMF namespace"},
        {"evidence", {"MAP01: namespace \"ZDoom\""}}}},
      {"format.wad",
       LevelOf("MAP01", hexenWithDoomThings),
       {{"needs", "zdoom"}, {"from", "map format"}, {"evidence", {"MAP01: Hexen format"}}}},
      {"types.wad",
       LevelOf("MAP01", generalized),
       {{"needs", "boom"},
        {"from", "linedef types"},
        {"evidence", {"MAP01: linedef 0: generalized type 0x3082"}}}},
      {"flags.wad",
       LevelOf("MAP01", mbf21Flags),
       {{"needs", "mbf21"},
        {"from", "linedef flags"},
        {"evidence", {"MAP01: linedef 0: flags 0x1000"}}}},
      {"sectors.wad",
       LevelOf("MAP01", sectorType),
       {{"needs", "boom"},
        {"from", "sector types"},
        {"evidence", {"MAP01: sector 0: generalized type 0x0489"}}}},
      {"dog.wad",
       LevelOf("MAP01", {.things = Thing(1) + Thing(888)}),
       {{"needs", "mbf"},
        {"from", "thing types"},
        {"evidence", {"MAP01: thing 1: type 888 (helper dog)"}}}},
      {"notcoop.wad",
       LevelOf("MAP01", {.things = Thing(1) + Thing(3004, 0x0047)}),
       {{"needs", "boom"},
        {"from", "thing flags"},
        {"evidence", {"MAP01: thing 1: flags 0x0040 (not in coop)"}}}},
      {"dehacked.wad",
       Join({LevelOf("MAP01", {.things = Thing(1)}),
             {{"DEHACKED", "Patch File for DeHackEd v3.0\n\nThing 12 (Imp)\nMBF21 Bits = 0\n"}}}),
       {{"needs", "mbf21"},
        {"from", "DEHACKED"},
        {"evidence", {"DEHACKED: line 4: Thing 12: MBF21 Bits"}}}},
      {"declared.wad",
       Join({LevelOf("MAP01", generalized), {{"COMPLVL", "mbf21"}}}),
       {{"needs", "mbf21"},
        {"from", "COMPLVL"},
        {"inferred", "boom"},
        {"evidence", {"MAP01: linedef 0: generalized type 0x3082"}}}},
      {"vanilla.wad",
       LevelOf("MAP01", {.things = Thing(1)}),
       {{"needs", "vanilla"}, {"from", nullptr}, {"evidence", nlohmann::json::array()}}},
  };
  for (const auto& c : cases) {
    Write(c.name, WadWithData("PWAD", c.lumps));
    EXPECT_EQ(Object({"--stats", c.name})["port"], c.port) << c.name;
  }
}

// ---- The counting rules, on maps that show them.

TEST_F(KestrixStatsTest, CountsByTheRulesOfTheGameAndThePort) {
  // Skills: easy only, medium only, hard only; multiplayer only; not in
  // coop (a Boom flag); Commander Keen a kill, a lost soul none; a health
  // bonus an item, a medikit none; starts of two players and three
  // deathmatch starts; a secret sector, and one with Boom's generalized
  // secret bit.
  const std::string things = Thing(1) + Thing(2) + Thing(2) + Thing(11) + Thing(11) + Thing(11) +
                             Thing(3004, 0x0001) + Thing(3004, 0x0002) + Thing(3004, 0x0004) +
                             Thing(3004, 0x0017) + Thing(3004, 0x0047) + Thing(72) + Thing(3006) +
                             Thing(2014) + Thing(2012);
  // Fifteen things. Under vanilla rules, each skill has three single-player kills: the 3004 set
  // for that skill alone, the one with 0x0047 and the Keen. Coop adds the multiplayer-only one
  // with 0x0017, which makes four. The two starts of type 2 count as one player, so the players
  // are 2, not 3.
  TestMap map{.things = things};
  // 0x0089 is 0x0080 + 9. Vanilla compares the whole value with 9 and finds one secret sector;
  // Boom reads the 0x0080 bit and finds two.
  map.sectors = DoomSector(0, 128, 160, 9, 0) + DoomSector(0, 128, 160, 0x0089, 0);
  // MBF's reserved bit: the not-in-coop bit beside it is an editor's.
  TestMap mbf = map;
  // 0x0147 is 0x0007 for the skills, 0x0040 for not in coop and 0x0100, the reserved bit. With the
  // reserved bit set, the 0x0040 is ignored and the thing counts in coop as well.
  mbf.things += Thing(3004, 0x0147);
  // Declared vanilla, the Boom bits count for nothing; the same maps show
  // Boom (sector types) when nothing is declared.
  Write("vanilla.wad",
        WadWithData("PWAD", Join({LevelOf("MAP01", map), {{"COMPLVL", "vanilla"}}})));
  Write("boom.wad", WadWithData("PWAD", LevelOf("MAP01", map)));
  Write("mbf.wad", WadWithData("PWAD", Join({LevelOf("MAP01", mbf), {{"COMPLVL", "mbf"}}})));
  // The whole object is compared, so a figure added to or dropped from the statistics fails here
  // even if the others are right.
  EXPECT_EQ(Object({"--stats", "vanilla.wad"})["levels"][0]["stats"],
            nlohmann::json::parse(
                R"({"things": 15, "linedefs": 4, "sidedefs": 4, "vertexes": 4, "sectors": 2,
                    "bounds": [-64, -32, 128, 96], "secrets": 1,
                    "monsters": {"easy": 3, "medium": 3, "hard": 3},
                    "items": {"easy": 1, "medium": 1, "hard": 1},
                    "coop": {"monsters": {"easy": 4, "medium": 4, "hard": 4},
                             "items": {"easy": 1, "medium": 1, "hard": 1}},
                    "starts": {"players": 2, "deathmatch": 3}})"));
  const nlohmann::json boom = Object({"--stats", "boom.wad"});
  EXPECT_EQ(boom["port"]["needs"], "boom");
  const nlohmann::json& boomStats = boom["levels"][0]["stats"];
  EXPECT_EQ(boomStats["secrets"], 2);
  EXPECT_EQ(boomStats["monsters"], (nlohmann::json{{"easy", 3}, {"medium", 3}, {"hard", 3}}));
  // One less than under vanilla: the thing with 0x0047 now stays out of coop, leaving the one of
  // that skill, the Keen and the multiplayer-only one.
  EXPECT_EQ(boomStats["coop"]["monsters"],
            (nlohmann::json{{"easy", 3}, {"medium", 3}, {"hard", 3}}));
  const nlohmann::json mbfStats = Object({"--stats", "mbf.wad"})["levels"][0]["stats"];
  EXPECT_EQ(mbfStats["monsters"], (nlohmann::json{{"easy", 4}, {"medium", 4}, {"hard", 4}}));
  // Three as under Boom plus the added thing. The one with 0x0047 has no reserved bit, so it stays
  // out of coop here too.
  EXPECT_EQ(mbfStats["coop"]["monsters"],
            (nlohmann::json{{"easy", 4}, {"medium", 4}, {"hard", 4}}));
  // Hexen's own format and game: a class flag and the single-player or
  // coop bit each needed; no items or secrets tallied; players 5 to 8.
  TestMap hexen{.things = HexenThingOf(10030) + HexenThing(0, 0, 0, 0, 0, 10030, 0x0707) +
                          HexenThing(0, 0, 0, 0, 0, 10030, 0x02E7) + HexenThingOf(9100) +
                          HexenThingOf(1),
                .hexen = true};
  // Of the things above, 0x07E7 is the skills 0x0007, the classes 0x00E0 and the game modes
  // 0x0700. 0x0707 has no class bit and counts nowhere, and 0x02E7 has the coop bit but not the
  // single-player one. So one kill is expected in single player and two in coop.
  hexen.linedefs = HexenLinedef(0, 1, 1, 0, 0, -1);
  Write("hexen.wad", WadWithData("PWAD", LevelOf("MAP01", hexen)));
  const nlohmann::json hexenWad = Object({"--stats", "hexen.wad"});
  EXPECT_EQ(hexenWad["game"]["name"], "hexen");
  const nlohmann::json& hexenStats = hexenWad["levels"][0]["stats"];
  EXPECT_EQ(hexenStats["monsters"], (nlohmann::json{{"easy", 1}, {"medium", 1}, {"hard", 1}}));
  EXPECT_EQ(hexenStats["coop"]["monsters"],
            (nlohmann::json{{"easy", 2}, {"medium", 2}, {"hard", 2}}));
  // Null and not zeros: the category does not apply, which is not the same as a map with none of
  // them.
  EXPECT_EQ(hexenStats["items"], nullptr);
  EXPECT_EQ(hexenStats["secrets"], nullptr);
  // Type 1 and type 9100 are two different players' starts.
  EXPECT_EQ(hexenStats["starts"]["players"], 2);
  // UDMF's decimals: the minimum rounded down, the maximum up.
  Write("udmf.wad", WadWithData("PWAD", UdmfLevelOf("MAP01", "zdoom")));
  // 0.5 goes down to 0, -1.5 down to -2, 10.25 up to 11, and 3 stays. Rounding outward keeps each
  // vertex within the bounds, which cutting off the decimals would not: -1.5 would become -1.
  EXPECT_EQ(Object({"--stats", "udmf.wad"})["levels"][0]["stats"]["bounds"],
            (nlohmann::json{0, -2, 11, 3}));
}

// A DEHACKED patch in the WAD, or at a zip's root, changes what counts.
TEST_F(KestrixStatsTest, CountsThingsAsAPatchChangesThem) {
  // Thing 2 is the zombieman (3004); with its counting bit taken away, it
  // is no kill; Thing 1 given the health bonus's type and the kill bit,
  // counts first: the bonus becomes a kill.
  const std::string patch =
      "Patch File for DeHackEd v3.0\n\nThing 2 (Trooper)\nBits = SOLID+SHOOTABLE\n\n"
      "Thing 1 (Player)\nID # = 2014\nBits = COUNTKILL\n";
  // Unpatched, the 3004 is the one kill and the 2014 the one item.
  const std::vector<NamedLump> level =
      LevelOf("MAP01", {.things = Thing(1) + Thing(3004) + Thing(2014)});
  Write("plain.wad", WadWithData("PWAD", level));
  Write("patched.wad", WadWithData("PWAD", Join({level, {{"DEHACKED", patch}}})));
  // Here the patch is a file at the zip's root and the WAD is the plain one, so the changed counts
  // can come only from the patch being applied across members.
  Write("patched.pk3", WriteZip({{.name = "mod.deh", .data = patch, .method = 8},
                                 {.name = "plain.wad", .data = WadWithData("PWAD", level)}})
                           .bytes);
  const nlohmann::json one = {{"easy", 1}, {"medium", 1}, {"hard", 1}};
  const nlohmann::json none = {{"easy", 0}, {"medium", 0}, {"hard", 0}};
  const nlohmann::json plain = Object({"--stats", "plain.wad"})["levels"][0]["stats"];
  EXPECT_EQ(plain["monsters"], one);
  EXPECT_EQ(plain["items"], one);
  for (const char* patched : {"patched.wad", "patched.pk3"}) {
    const nlohmann::json stats = Object({"--stats", patched})["levels"][0]["stats"];
    // The number is the same as without the patch, but it is another thing: the 3004 no longer
    // counts and the 2014 does. The items falling to zero tell the two apart.
    EXPECT_EQ(stats["monsters"], one) << patched;
    EXPECT_EQ(stats["items"], none) << patched;
  }
}

// ---- Digests.

TEST_F(KestrixStatsTest, HashesAFileAndAZipMemberAsMd5sumAndSha256sumDo) {
  // The long run of one letter shrinks a great deal under deflate, so the member's packed bytes
  // differ from its contents. The digests must be of the contents.
  const std::string wad = WadWithData(
      "PWAD", Join({LevelOf("MAP01", {.things = Thing(1)}), {{"DATA", std::string(300000, 'x')}}}));
  Write("a.wad", wad);
  Write("a.zip", WriteZip({{.name = "inner/a.wad", .data = wad, .method = 8}}).bytes);
  // The path goes to the shell as $1 and not into the command text, so characters in it need no
  // quoting. Both tools print the digest, then a space, so the text before the first space is
  // taken.
  const auto digest = [&](const std::string& tool, const std::string& path) {
    const ProcessResult run = RunProcess(InShell(tool + " \"$1\"", {dir_.Path(path)}), {});
    EXPECT_EQ(run.exitCode, 0) << run.error;
    return run.output.substr(0, run.output.find(' '));
  };
  const std::string md5 = digest("md5sum", "a.wad");
  const std::string sha256 = digest("sha256sum", "a.wad");
  // Without this, a tool that printed nothing would give an empty expected value.
  ASSERT_EQ(md5.size(), 32u);
  const nlohmann::json file = Object({"--hash", "a.wad"});
  EXPECT_EQ(file["md5"], md5);
  EXPECT_EQ(file["sha256"], sha256);
  // The digest belongs to no published IWAD, so the key is there and is null.
  EXPECT_EQ(file["iwad"], nullptr);
  // Without --stats the object has no "game" key at all, which is not the same as a null one.
  EXPECT_FALSE(file.contains("game"));
  if (std::string(KESTRIX_UNZIP).empty())
    GTEST_SKIP() << "unzip is not installed: apt-get install unzip";
  ProcessOptions inDir;
  inDir.workingDirectory = dir_.path;
  // Unpacks the member with unzip and feeds it to both tools, to show that the zip built here
  // really holds the WAD's bytes. The tools read standard input and so print "-" as the name.
  const ProcessResult member = RunProcess(
      InShell("\"$1\" -p a.zip inner/a.wad | md5sum; \"$1\" -p a.zip inner/a.wad | sha256sum",
              {KESTRIX_UNZIP}),
      inDir);
  ASSERT_EQ(member.exitCode, 0) << member.error;
  EXPECT_EQ(member.output, md5 + "  -\n" + sha256 + "  -\n");
  // The digests in the object are those of the WAD inside, not of a.zip itself.
  const nlohmann::json inZip = Object({"--hash", "--stats", "a.zip"});
  EXPECT_EQ(inZip["md5"], md5);
  EXPECT_EQ(inZip["sha256"], sha256);
}

// ---- Warnings and nulls.

TEST_F(KestrixStatsTest, WarnsOfDamagedMapsAndGivesNullWhereALevelCannotBeCounted) {
  TestMap partRecord{.things = Thing(1) + Thing(3004)};
  // Makes LINEDEFS 4 * 14 + 1 = 57 bytes long. The four whole records still count and the odd byte
  // gives a warning.
  partRecord.linedefs += "x";
  std::string wad = WadWithData(
      "PWAD", Join({LevelOf("MAP01", partRecord), LevelOf("MAP02", {.things = Thing(1)})}));
  // MAP02's SECTORS, the 20th entry, pointed past the file's end.
  const std::size_t directory = wad.size() - 22 * 16;
  const std::string past = LittleEndian32({static_cast<std::int32_t>(wad.size() + 100)});
  // An entry begins with its 4-byte offset, followed by the size and the name. Entry 19 from zero
  // is MAP02's SECTORS: 11 entries of MAP01, then the marker and seven lumps. Overwriting in place
  // keeps the file's size, so the offset stays 100 bytes past the end.
  wad.replace(directory + 19 * 16, 4, past);
  Write("damaged.wad", wad);
  const ProcessResult json = Run({"--json", "--stats", "damaged.wad"});
  // Damage to a map is a warning, not a failure, so the exit code stays 0.
  EXPECT_EQ(json.exitCode, 0);
  const nlohmann::json object = nlohmann::json::parse(json.output);
  EXPECT_EQ(object["levels"][0]["stats"]["linedefs"], 4);
  EXPECT_EQ(object["levels"][0]["stats"]["monsters"]["hard"], 1);
  // One unreadable map lump leaves the whole level without statistics, while MAP01 before it keeps
  // its own.
  EXPECT_EQ(object["levels"][1]["stats"], nullptr);
  EXPECT_EQ(object["warnings"],
            (nlohmann::json{"MAP01: LINEDEFS: 1 byte past the last whole record",
                            "MAP02: SECTORS: lump lies past the end of the file"}));
  const ProcessResult text = Run({"--stats", "damaged.wad"});
  // A level without statistics shows its name alone, yet it still counts in "2 levels".
  EXPECT_EQ(text.output,
            "damaged.wad: PWAD\n"
            "    MAP01    things 2  monsters 1/1/1  items 0/0/0  secrets 0\n"
            "    MAP02\n"
            "    2 levels; doom2 (level names); vanilla\n");
  // In the output for people the warnings go to standard error with the program's and the file's
  // name in front, leaving standard output free of them.
  EXPECT_EQ(text.error,
            "kestrix: damaged.wad: warning: MAP01: LINEDEFS: 1 byte past the last whole record\n"
            "kestrix: damaged.wad: warning: MAP02: SECTORS: lump lies past the end of the file\n");
  EXPECT_EQ(text.exitCode, 0);
}

// Past the job's memory budget, the levels after it have no statistics.
TEST_F(KestrixStatsTest, GivesNullForTheLevelsPastTheJobsBudget) {
  std::vector<std::string> names;
  // Enough levels to spend the job's memory budget partway through, as the checks below require.
  for (int i = 0; i < 40000; ++i) {
    const std::vector<std::string> lumps = LevelLumps(MapMarker(i));
    names.insert(names.end(), lumps.begin(), lumps.end());
  }
  Write("many.wad", WadBytes("PWAD", names));
  const nlohmann::json wad = Object({"--stats", "many.wad"});
  const nlohmann::json& levels = wad["levels"];
  ASSERT_EQ(levels.size(), 40000u);
  // Finds the first level with null statistics, which is also the number of levels counted before
  // it.
  std::size_t counted = 0;
  while (counted < levels.size() && !levels[counted]["stats"].is_null()) ++counted;
  // The bounds are wide so that the test does not depend on exactly how many levels fit in the
  // budget, only on some fitting and some not.
  EXPECT_GT(counted, 1000u);
  EXPECT_LT(counted, levels.size());
  // Names must be right for all the levels, and once one has no statistics none after it may have
  // them. ASSERT stops at the first difference instead of reporting thousands.
  for (std::size_t i = 0; i < levels.size(); ++i) {
    ASSERT_EQ(levels[i]["name"], MapMarker(static_cast<int>(i))) << i;
    if (i >= counted) {
      ASSERT_EQ(levels[i]["stats"], nullptr) << i;
    }
  }
  // The levels past those the budget holds are given by a second walk.
  ASSERT_EQ(wad["warnings"].size(), 2u);
  // The level at the index counted is named, so it is left out of the number after it. With 1,500
  // counted, index 1500 is named and 40,000 - 1,500 - 1 = 38,499 levels follow.
  EXPECT_EQ(wad["warnings"][0], levels[counted]["name"].get<std::string>() + " and the " +
                                    std::to_string(levels.size() - counted - 1) +
                                    " levels after it: no statistics: the job's memory budget of "
                                    "32 MiB is spent");
  EXPECT_TRUE(wad["warnings"][1].get<std::string>().starts_with(
      "more levels than the job's memory budget holds until the directory's end"))
      << wad["warnings"][1];
}

// Levels whose lumps are shared are counted until twice the WAD's size of
// map lumps has been read; in a zip, levels whose lumps lie behind those
// read before are read back a few times only.
TEST_F(KestrixStatsTest, BoundsTheReadingOfSharedAndInterleavedLumps) {
  // Ten levels, each with the same 100,000 things.
  std::string things;
  // Each record is 10 bytes, so THINGS is 100,000 bytes and makes up nearly the whole WAD.
  for (int i = 0; i < 10000; ++i) things += Thing(3004);
  std::string shared = WadWithData("PWAD", LevelOf("MAP01", {.things = things}));
  // The nine other levels point at MAP01's lumps: the directory made again.
  {
    // MAP01's 11 directory entries, taken from the end of the WAD before anything is appended.
    // Their offsets are kept in the copies, which is what makes the levels share lumps.
    std::string directory = shared.substr(shared.size() - 11 * 16);
    for (int i = 2; i <= 10; ++i) {
      std::string copy = directory;
      const std::string marker = Name8(MapMarker(i - 1));
      // Bytes 8 to 15 of the first entry are the marker's name. The new name must be exactly 8
      // bytes, or the entries after it would shift.
      copy.replace(8, 8, marker);
      shared += copy;
    }
    const std::int32_t count = 110;
    // The number of entries is at byte 4 of the header: 10 levels of 11 entries make 110. The
    // directory's own offset need not change, since the copies follow the first entries directly.
    shared.replace(4, 4, LittleEndian32({count}));
  }
  Write("shared.wad", shared);
  const nlohmann::json wad = Object({"--stats", "shared.wad"});
  ASSERT_EQ(wad["levels"].size(), 10u);
  // A level reads about 100,200 bytes and the WAD is about 102,000, so the limit is about 204,000.
  // Two levels come to 200,400 and fit; a third would make 300,600, so it and the seven after it
  // have none.
  EXPECT_EQ(wad["levels"][0]["stats"]["things"], 10000);
  EXPECT_EQ(wad["levels"][1]["stats"]["things"], 10000);
  EXPECT_EQ(wad["levels"][2]["stats"], nullptr);
  // Braces around one string make an array of one, so this also checks that the eight levels share
  // a single warning.
  EXPECT_EQ(wad["warnings"],
            (nlohmann::json{"8 levels have no statistics: their map lumps, shared with other "
                            "levels', would bring the bytes read to more than 2 times the WAD's "
                            "size"}));

  // Eight levels whose SECTORS all lie after the others' THINGS: each
  // level after the first starts behind the place reached.
  std::vector<NamedLump> data;
  // All the THINGS come first, at 12, 22, 32 and so on, and then all the SECTORS from 12 + 8 * 10
  // = 92.
  for (int i = 0; i < 8; ++i) data.push_back({"T" + std::to_string(i), Thing(1)});
  for (int i = 0; i < 8; ++i)
    data.push_back({"S" + std::to_string(i), DoomSector(0, 128, 160, 0, 0)});
  std::string interleaved = WadWithData("PWAD", data);
  // The directory, made again: each level's map lumps at those places.
  const std::size_t dataEnd = interleaved.size() - data.size() * 16;
  std::string directory;
  // Lump data starts right after the 12-byte header, and each lump follows the one before without
  // a gap.
  std::uint32_t offset = 12;
  std::vector<std::uint32_t> offsets;
  for (const NamedLump& lump : data) {
    offsets.push_back(offset);
    offset += static_cast<std::uint32_t>(lump.data.size());
  }
  // Six entries a level, 48 in all. Level 0 reads at 12 and then at 92 up to 118; level 1 begins
  // at 22, which is behind 118, and the same happens for each later level.
  for (int i = 0; i < 8; ++i) {
    directory += DirectoryEntryBytes(MapMarker(i));
    directory += DirectoryEntryBytes("THINGS", offsets[i], 10);
    directory += DirectoryEntryBytes("LINEDEFS");
    directory += DirectoryEntryBytes("SIDEDEFS");
    directory += DirectoryEntryBytes("VERTEXES");
    directory += DirectoryEntryBytes("SECTORS", offsets[8 + i], 26);
  }
  // The data keeps its place between header and directory, so the offsets worked out above still
  // hold.
  interleaved = WadHeaderBytes("PWAD", 48, static_cast<std::uint32_t>(dataEnd)) +
                interleaved.substr(12, dataEnd - 12) + directory;
  Write("interleaved.wad", interleaved);
  Write("interleaved.zip",
        WriteZip({{.name = "interleaved.wad", .data = interleaved, .method = 8}}).bytes);
  // A plain file can be read at any place, so going back costs nothing and all the levels are
  // counted.
  const nlohmann::json interleavedWad = Object({"--stats", "interleaved.wad"});
  for (const auto& level : interleavedWad["levels"]) {
    EXPECT_EQ(level["stats"]["things"], 1) << level;
  }
  const nlohmann::json member = Object({"--stats", "interleaved.zip"});
  ASSERT_EQ(member["levels"].size(), 8u);
  for (std::size_t i = 0; i < 8; ++i) {
    // Level 0 needs no going back and levels 1 to 4 use up the four times allowed, so indexes 5, 6
    // and 7 are null, the three in the warning.
    EXPECT_EQ(member["levels"][i]["stats"].is_null(), i >= 5) << i;
  }
  EXPECT_EQ(member["warnings"],
            (nlohmann::json{"3 levels have no statistics: their map lumps lie behind those read "
                            "before, and a WAD in an archive is read back at most 4 times"}));
}

// ---- The output for people, and the same bytes at any --jobs.

TEST_F(KestrixStatsTest, WritesEachLevelsFiguresAndTheWadsGameAndPort) {
  TestMap boom{.things = Thing(1) + Thing(3004) + Thing(2014)};
  boom.linedefs = DoomLinedef(0, 1, 1, 0x3082, 0, 0, -1);
  // MAPINFO gives a title to MAP02 alone, so MAP01's line must look the same with --titles as
  // without.
  const std::string wad = WadWithData("PWAD", Join({LevelOf("MAP01", boom),
                                                    LevelOf("MAP02", {.things = Thing(1)}),
                                                    {{"MAPINFO", "map MAP02 \"The Second\"\n"}}}));
  Write("two.wad", wad);
  const ProcessResult stats = Run({"--stats", "two.wad"});
  EXPECT_EQ(stats.output,
            "two.wad: PWAD\n"
            "    MAP01    things 3  monsters 1/1/1  items 1/1/1  secrets 0\n"
            "    MAP02    things 1  monsters 0/0/0  items 0/0/0  secrets 0\n"
            "    2 levels; doom2 (level names); boom (linedef types)\n");
  EXPECT_EQ(stats.exitCode, 0);
  const ProcessResult titled = Run({"--stats", "--titles", "--hash", "two.wad"});
  // An MD5 digest is 32 hexadecimal digits and a SHA-256 digest 64, and the tools print them
  // first.
  const std::string md5 =
      RunProcess(InShell("md5sum \"$1\"", {dir_.Path("two.wad")}), {}).output.substr(0, 32);
  const std::string sha256 =
      RunProcess(InShell("sha256sum \"$1\"", {dir_.Path("two.wad")}), {}).output.substr(0, 64);
  // The digests get a line of their own between the levels and the closing summary.
  EXPECT_EQ(titled.output,
            "two.wad: PWAD\n"
            "    MAP01    things 3  monsters 1/1/1  items 1/1/1  secrets 0\n"
            "    MAP02    The Second  things 1  monsters 0/0/0  items 0/0/0  secrets 0\n"
            "    md5 " +
                md5 + "  sha256 " + sha256 +
                "\n"
                "    2 levels; doom2 (level names); boom (linedef types)\n");
  Write("declared.wad", WadWithData("PWAD", Join({LevelOf("E1M1", boom), {{"COMPLVL", "mbf"}}})));
  // The declared port comes first with its source, then the inferred one with its own. One level
  // is written "1 level", and the shorter name E1M1 is padded so that the figures line up with
  // those of MAP01.
  EXPECT_EQ(Run({"--stats", "declared.wad"}).output,
            "declared.wad: PWAD\n"
            "    E1M1     things 3  monsters 1/1/1  items 1/1/1  secrets 0\n"
            "    1 level; doom (level names); mbf (COMPLVL), inferred boom (linedef types)\n");
  // A WAD with no level at all: the lump it has says nothing of the game, and the port falls back
  // to vanilla.
  Write("nothing.wad", WadWithData("PWAD", {{"PLAYPAL", ""}}));
  EXPECT_EQ(Run({"--stats", "nothing.wad"}).output,
            "nothing.wad: PWAD\n"
            "    no levels; game unknown; vanilla\n");
}

TEST_F(KestrixStatsTest, GivesTheSameBytesAtAnyNumberOfJobs) {
  for (int i = 0; i < 12; ++i) {
    // The remainders of i vary the WADs' contents, so output put in the wrong order would show:
    // the second thing's type is 3004, 3005 or 3006 in turn, WADs 1, 5 and 9 need Boom, and WADs
    // 0, 3, 6 and 9 have a text file.
    TestMap map{.things = Thing(1) + Thing(3004 + i % 3)};
    if (i % 4 == 1) map.linedefs = DoomLinedef(0, 1, 1, 0x3082, 0, 0, -1);
    const std::string wad =
        WadWithData("PWAD", Join({LevelOf(MapMarker(i), map), LevelOf("E1M1", map)}));
    Write("folder/w" + std::to_string(i) + ".wad", wad);
    if (i % 3 == 0) Write("folder/w" + std::to_string(i) + ".txt", "Game : Doom\n");
  }
  // Adds an archive with a patch at its root, a map member and a WAD, so that work inside one file
  // is part of the comparison too.
  Write("folder/z.pk3",
        WriteZip({{.name = "mod.deh", .data = "Thing 2\nBits = 0\n", .method = 8},
                  {.name = "maps/MAP05.wad",
                   .data = WadWithData("PWAD", LevelOf("MAP01", {.things = Thing(3004)})),
                   .method = 8},
                  {.name = "a.wad",
                   .data = WadWithData("PWAD", LevelOf("MAP01", {.things = Thing(3004)}))}})
            .bytes);
  for (const char* form : {"--json", "--titles"}) {
    const ProcessResult one = Run({form, "--stats", "--hash", "--jobs", "1", "folder"});
    const ProcessResult eight = Run({form, "--stats", "--hash", "--jobs", "8", "folder"});
    EXPECT_EQ(one.exitCode, 0) << one.error;
    // Output must follow the order of the files and not the order in which jobs finish. The same
    // holds for warnings on standard error.
    EXPECT_EQ(one.output, eight.output) << form;
    EXPECT_EQ(one.error, eight.error) << form;
    // Makes sure the two equal outputs do list levels.
    EXPECT_NE(one.output.find("MAP05"), std::string::npos);
  }
}

// A map of a PK3's maps/ folder is one level, named after the member.
TEST_F(KestrixStatsTest, CountsAMapMemberAsTheLevelItIsNamedAfter) {
  // The marker inside says E1M1 while the member is called MAP07; the member's name must win.
  Write("mod.pk3",
        WriteZip({{.name = "maps/MAP07.wad",
                   .data = WadWithData(
                       "PWAD", LevelOf("E1M1", {.things = Thing(1) + Thing(84) + Thing(3003)})),
                   .method = 8}})
            .bytes);
  const nlohmann::json wad = Object({"--stats", "mod.pk3"});
  EXPECT_EQ(wad["levels"][0]["name"], "MAP07");
  EXPECT_EQ(wad["levels"][0]["stats"]["monsters"],
            (nlohmann::json{{"easy", 2}, {"medium", 2}, {"hard", 2}}));
  // A Wolfenstein SS and a baron together point to doom2, and "from" shows that things are weighed
  // before level names even for a map member.
  EXPECT_EQ(wad["game"], (nlohmann::json{{"name", "doom2"}, {"from", "thing types"}}));
}

}  // namespace
