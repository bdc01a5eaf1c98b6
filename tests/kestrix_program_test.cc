// kestrix run as a user runs it: on WADs and folder trees the tests make, on
// Debian's Freedom WADs, with every error it reports, compared byte for byte
// where the output is small and parsed back where it is large.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "kestrix/formats/base64.h"
#include "tests/support/address_sanitizer.h"
#include "tests/support/process_runner.h"
#include "tests/support/zip_writer.h"
#include "tools/wad_builder.h"

namespace {

// The build hands in the program's path as a macro, so the tests run the kestrix just built, not
// one found on PATH.
const std::string kKestrix = KESTRIX_PROGRAM_PATH;

// The line that ends a usage error's message. Errors met while reading files do not carry it, so a
// test that finds it knows that kestrix stopped at its arguments.
const std::string kTryHelp = "Try 'kestrix --help' for more information.\n";

// Joins the lists in the order given and drops nothing, duplicates included. The order matters:
// the tests rely on the lumps after a marker in the directory to decide whether it is a level and
// of which format.
std::vector<std::string> Concat(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> names;
  for (const auto& part : parts) names.insert(names.end(), part.begin(), part.end());
  return names;
}

// A WAD of levels in each of the four forms, with markers of any name, and
// entries that are no levels.
std::string FormsWad() {
  // E1M10 has the plain lumps (doom), and the GL_ entries after it add no level. BEHAVIOR after
  // MAP100 makes it hexen, LEAFS and LIGHTS after TEST make it doom64, and TEXTMAP up to ENDMAP
  // makes CORAX02 udmf. The last MAP01 has no map lumps behind it and must not be counted, so 4
  // levels are expected, not 5.
  return WadBytes("PWAD", Concat({{"PLAYPAL"},
                                  LevelLumps("E1M10"),
                                  {"GL_E1M10", "GL_VERT", "GL_SEGS", "GL_SSECT", "GL_NODES"},
                                  LevelLumps("MAP100"),
                                  {"BEHAVIOR"},
                                  LevelLumps("TEST"),
                                  {"LEAFS", "LIGHTS"},
                                  {"CORAX02", "TEXTMAP", "ZNODES", "ENDMAP"},
                                  {"MAP01"}}));
}

// The text starts with the path as kestrix prints it, so a test that walks a folder can put the
// folder in front: "wads/" + kFormsText is the listing of wads/forms.wad.
const std::string kFormsText =
    "forms.wad: PWAD\n"
    "    E1M10 MAP100 TEST CORAX02\n"
    "    4 levels\n";

// One WAD is one line. The tests compare it byte for byte, so the order of the keys and the blanks
// after colons and commas are part of what is fixed here, not just the JSON value.
const std::string kFormsJson =
    "{\"path\": \"forms.wad\", \"type\": \"PWAD\", \"levels\": ["
    "{\"name\": \"E1M10\", \"format\": \"doom\"}, {\"name\": \"MAP100\", \"format\": \"hexen\"}, "
    "{\"name\": \"TEST\", \"format\": \"doom64\"}, {\"name\": \"CORAX02\", \"format\": \"udmf\"}"
    "]}\n";

// GoogleTest builds a new fixture object for each test, so each test has a dir_ of its own and
// files of one test are never seen by another. A test writes its files with Write, starts kestrix
// with Run and checks the whole result with Expect.
class KestrixTest : public testing::Test {
 protected:
  // Takes the arguments without the program's name. Tests that need a shell, another user or a
  // tracer around kestrix call RunProcess themselves.
  ProcessResult Run(std::vector<std::string> arguments, ProcessOptions options = {}) {
    arguments.insert(arguments.begin(), kKestrix);
    // kestrix starts inside the test's folder, so relative names such as "forms.wad" appear in its
    // output as written and the expected text does not depend on the temporary folder's path. A
    // working directory set by the caller is kept.
    if (options.workingDirectory.empty()) options.workingDirectory = dir_.path;
    return RunProcess(ProgramCommand(arguments), options);
  }

  // Makes the missing parent folders first, so "tree/a/deep/c.wad" needs no preparation.
  // ASSERT_TRUE leaves just this function when it fails: the test is then marked as failed but
  // runs on.
  void Write(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(dir_.Path(name)).parent_path());
    ASSERT_TRUE(WriteFileBytes(dir_.Path(name), bytes)) << name;
  }

  // Checks with EXPECT rather than ASSERT, so that one failure shows the output, the errors and
  // the exit code together. Both streams must match in full: an unexpected warning on standard
  // error fails a test as much as a wrong listing.
  static void Expect(const ProcessResult& result, const std::string& output,
                     const std::string& error, int exitCode) {
    EXPECT_EQ(result.output, output);
    EXPECT_EQ(result.error, error);
    EXPECT_EQ(result.exitCode, exitCode);
    EXPECT_FALSE(result.timedOut);
  }

  // Declared in the fixture, so it exists before the test body runs and outlasts every process the
  // body starts and waits for.
  TempDir dir_;
};

TEST_F(KestrixTest, ShowsHelpAndVersionOnStandardOutput) {
  ProcessResult help = Run({"--help"});
  // rfind with position 0 can match at the start alone, so this asks whether the help begins with
  // the usage lines without searching the rest. The text after them is free to change.
  EXPECT_EQ(help.output.rfind(
                "Usage: kestrix [--json] [--titles] [--stats] [--hash] [--draw DIR] [--jobs N]\n"
                "               [--] PATH...\n",
                0),
            0u);
  EXPECT_EQ(help.error, "");
  EXPECT_EQ(help.exitCode, 0);
  Expect(Run({"--version"}), std::string("kestrix ") + KESTRIX_VERSION + "\n", "", 0);
  // x.wad does not exist, yet there is no error and the exit code is 0: a help option wins over
  // the paths wherever it stands on the command line.
  Expect(Run({"x.wad", "--help"}), help.output, "", 0);
  Expect(Run({"-h"}), help.output, "", 0);
  // The number may be joined to the short option, as in -j2, and the -h after it is still seen.
  Expect(Run({"-j2", "x.wad", "-h"}), help.output, "", 0);
}

TEST_F(KestrixTest, ReportsAUsageErrorNamingHelp) {
  // Each reason is the part of the message between "kestrix: " and the line end. The short forms
  // -j none and -j0 are reported under the long name --jobs, so their reasons equal those of the
  // long forms.
  struct {
    std::vector<std::string> arguments;
    std::string reason;
  } cases[] = {
      {{}, "no PATH given"},
      {{"--json"}, "no PATH given"},
      {{"--frobnicate", "x.wad"}, "unknown option '--frobnicate'"},
      {{"-x", "x.wad"}, "unknown option '-x'"},
      {{"--jobs", "none", "x.wad"}, "--jobs takes a whole number of at least 1, not 'none'"},
      {{"--jobs=0", "x.wad"}, "--jobs takes a whole number of at least 1, not '0'"},
      {{"x.wad", "--jobs"}, "--jobs needs a number"},
      {{"-j", "none", "x.wad"}, "--jobs takes a whole number of at least 1, not 'none'"},
      {{"-j0", "x.wad"}, "--jobs takes a whole number of at least 1, not '0'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    // For {"-j0", "x.wad"} this gives "kestrix: --jobs takes a whole number of at least 1, not
    // '0'" and then the line that names --help. The exit code is 1 for a usage error, while a path
    // that cannot be read gives 2.
    std::string message = "kestrix: ";
    message.append(c.reason).append("\n").append(kTryHelp);
    Expect(Run(c.arguments), "", message, 1);
  }
}

TEST_F(KestrixTest, ListsLevelsOfEachFormWithAnyMarker) {
  Write("forms.wad", FormsWad());
  Expect(Run({"forms.wad"}), kFormsText, "", 0);
  Expect(Run({"--json", "forms.wad"}), kFormsJson, "", 0);
  // "--" ends the options and otherwise changes nothing. Other tests use this to pass "--" as the
  // text form beside "--json" in a loop.
  Expect(Run({"--", "forms.wad"}), kFormsText, "", 0);
}

TEST_F(KestrixTest, ListsWadsWithoutLevelsAndWithManyOfThem) {
  // MAP01 is a level's usual name, but THINGS alone after it does not make it a level. A name by
  // itself is not enough.
  Write("none.wad", WadBytes("IWAD", {"PLAYPAL", "MAP01", "THINGS"}));
  Write("many.wad", LevelsWad(0));
  std::vector<std::string> names;
  // 25 levels fill two rows of 12 names and leave one for a third, so the expected text covers
  // full rows, the break between them and a short last row.
  for (int level = 0; level < 25; ++level) {
    const auto lumps = LevelLumps(MapMarker(level));
    names.insert(names.end(), lumps.begin(), lumps.end());
  }
  Write("many.wad", WadBytes("IWAD", names));
  Expect(Run({"none.wad", "many.wad"}),
         "none.wad: IWAD\n"
         "    no levels\n"
         "many.wad: IWAD\n"
         "    MAP01 MAP02 MAP03 MAP04 MAP05 MAP06 MAP07 MAP08 MAP09 MAP10 MAP11 MAP12\n"
         "    MAP13 MAP14 MAP15 MAP16 MAP17 MAP18 MAP19 MAP20 MAP21 MAP22 MAP23 MAP24\n"
         "    MAP25\n"
         "    25 levels\n",
         "", 0);
  Expect(Run({"--json", "none.wad"}),
         "{\"path\": \"none.wad\", \"type\": \"IWAD\", \"levels\": []}\n", "", 0);
}

// Debian's Freedoom and FreeDM, as installed.
const std::string kDebianWads = "/usr/share/games/doom";

TEST_F(KestrixTest, ListsDebiansFreedoomAndFreedm) {
  // The list stands in byte order, "freedm" before "freedoom" because 'm' comes before 'o'. The
  // checks below pair entry i with the i-th WAD of the walk, so a change of the order here breaks
  // them.
  const std::vector<std::string> wads = {
      kDebianWads + "/freedm.wad", kDebianWads + "/freedoom1.wad", kDebianWads + "/freedoom2.wad"};
  for (const std::string& wad : wads) {
    if (!std::filesystem::exists(wad)) {
      GTEST_SKIP() << wad << " is missing: apt-get install freedoom freedm";
    }
  }
  std::vector<std::string> maps;
  // Numbers below 10 get a zero in front, which gives MAP01 to MAP32.
  for (int i = 1; i <= 32; ++i) maps.push_back((i < 10 ? "MAP0" : "MAP") + std::to_string(i));
  std::vector<std::string> episodes;
  // Four episodes of nine maps, E1M1 to E4M9: 36 names in the order of the WAD's directory.
  for (int e = 1; e <= 4; ++e) {
    for (int m = 1; m <= 9; ++m)
      episodes.push_back("E" + std::to_string(e) + "M" + std::to_string(m));
  }
  // The folder is named, not the WADs, so this also tests the walk and the order it gives.
  ProcessResult json = Run({"--json", kDebianWads});
  ASSERT_EQ(json.exitCode, 0) << json.error;
  std::istringstream lines(json.output);
  std::string line;
  std::vector<nlohmann::json> objects;
  while (std::getline(lines, line)) objects.push_back(nlohmann::json::parse(line));
  // The folder's WADs in byte order; whatever else it holds is passed over.
  std::vector<nlohmann::json> wadObjects;
  // Another package may have put more WADs in this folder. Objects of other paths are dropped
  // here, and those kept stay in the order of the output.
  for (const auto& object : objects) {
    for (const std::string& wad : wads) {
      if (object["path"] == wad) wadObjects.push_back(object);
    }
  }
  // The three WADs must each appear once. The message shows 500 bytes at most, as the full output
  // may be long.
  ASSERT_EQ(wadObjects.size(), 3u) << json.output.substr(0, 500);
  // In the order of wads: freedm and freedoom2 hold MAP01 to MAP32, freedoom1 the episodes.
  const std::vector<std::vector<std::string>> expected = {maps, episodes, maps};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(wads[i]);
    EXPECT_EQ(wadObjects[i]["path"], wads[i]);
    EXPECT_EQ(wadObjects[i]["type"], "IWAD");
    std::vector<std::string> names;
    for (const auto& level : wadObjects[i]["levels"]) {
      names.push_back(level["name"]);
      EXPECT_EQ(level["format"], "doom");
    }
    EXPECT_EQ(names, expected[i]);
  }
  Expect(Run({kDebianWads + "/freedoom2.wad"}),
         kDebianWads +
             "/freedoom2.wad: IWAD\n"
             "    MAP01 MAP02 MAP03 MAP04 MAP05 MAP06 MAP07 MAP08 MAP09 MAP10 MAP11 MAP12\n"
             "    MAP13 MAP14 MAP15 MAP16 MAP17 MAP18 MAP19 MAP20 MAP21 MAP22 MAP23 MAP24\n"
             "    MAP25 MAP26 MAP27 MAP28 MAP29 MAP30 MAP31 MAP32\n"
             "    32 levels\n",
         "", 0);
}

TEST_F(KestrixTest, TitlesFreedoomAndFreedmFromTheirOwnLumps) {
  for (const char* wad : {"/freedm.wad", "/freedoom1.wad", "/freedoom2.wad"}) {
    if (!std::filesystem::exists(kDebianWads + wad)) {
      GTEST_SKIP() << kDebianWads + wad << " is missing: apt-get install freedoom freedm";
    }
  }
  // Three named files give three lines, in the order of the arguments, so that objects[0] is
  // freedm, objects[1] freedoom1 and objects[2] freedoom2.
  ProcessResult json = Run({"--json", "--titles", kDebianWads + "/freedm.wad",
                            kDebianWads + "/freedoom1.wad", kDebianWads + "/freedoom2.wad"});
  ASSERT_EQ(json.exitCode, 0) << json.error;
  EXPECT_EQ(json.error, "");
  std::istringstream lines(json.output);
  std::string line;
  std::vector<nlohmann::json> objects;
  while (std::getline(lines, line)) objects.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(objects.size(), 3u);
  // Each names every level in its DEHACKED lump's BEX strings, but freedm's
  // MAP30, which its ZMAPINFO looks up in them.
  const std::vector<std::pair<std::string, std::string>> firstAndLast[] = {
      {{"MAP01", "DM01: Tech Test"}, {"MAP32", "DM32: Chocolate"}},
      {{"E1M1", "C1M1: Outer Prison"}, {"E4M9", "C4M9: Operations"}},
      {{"MAP01", "MAP01: Hydroelectric Plant"}, {"MAP32", "MAP32: Not Sure"}}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(objects[i]["path"]);
    // The "warnings" key is present only when a title lump gave cause for a warning, so its
    // absence means that the lumps were read without one.
    EXPECT_FALSE(objects[i].contains("warnings"));
    const nlohmann::json& levels = objects[i]["levels"];
    // 32 is the smallest of the three, as freedoom1 has 36. The check also guards front() and
    // back() below, which need a level to be there.
    ASSERT_GE(levels.size(), 32u);
    for (const auto& level : levels) {
      EXPECT_TRUE(level["title"].is_string()) << level;
      // True for one level alone, MAP30 of the first WAD. Its title is found by a lookup, but the
      // source given is the lump that asked for the lookup, ZMAPINFO, not the one that holds the
      // string.
      const bool lookedUp = i == 0 && level["name"] == "MAP30";
      EXPECT_EQ(level["title_from"], lookedUp ? "ZMAPINFO" : "DEHACKED") << level;
    }
    EXPECT_EQ(levels.front()["name"], firstAndLast[i][0].first);
    EXPECT_EQ(levels.front()["title"], firstAndLast[i][0].second);
    EXPECT_EQ(levels.back()["name"], firstAndLast[i][1].first);
    EXPECT_EQ(levels.back()["title"], firstAndLast[i][1].second);
  }
  // As the manual page shows them.
  EXPECT_NE(json.output.find("{\"name\": \"MAP30\", \"format\": \"doom\", \"title\": \"DM30: Last "
                             "Man Standing\", \"title_from\": \"ZMAPINFO\"}"),
            std::string::npos);
  ProcessResult text = Run({"--titles", kDebianWads + "/freedoom2.wad"});
  // Cuts the output at the first "MAP03", which is the name at the start of that level's row. What
  // is left is the header, two full rows and the indent of the third.
  EXPECT_EQ(text.output.substr(0, text.output.find("MAP03")),
            kDebianWads +
                "/freedoom2.wad: IWAD\n"
                "    MAP01    MAP01: Hydroelectric Plant\n"
                "    MAP02    MAP02: Filtration Tunnels\n"
                "    ");
  // The line break in front ties the row to the start of a line, and the count after it shows that
  // MAP32 is the last level.
  EXPECT_NE(text.output.find("\n    MAP32    MAP32: Not Sure\n    32 levels\n"), std::string::npos);
  EXPECT_EQ(text.exitCode, 0);
}

// A level's map lumps, empty, for a WAD whose other lumps hold data.
std::vector<NamedLump> MapData(std::string_view marker) { return EmptyLumps(LevelLumps(marker)); }

// Concat for lumps with data. It keeps the order of the parts, so a test can place title lumps
// before, between or after the levels.
std::vector<NamedLump> Lumps(std::vector<std::vector<NamedLump>> parts) {
  std::vector<NamedLump> lumps;
  for (const auto& part : parts) lumps.insert(lumps.end(), part.begin(), part.end());
  return lumps;
}

// The object of the WAD at path as --titles --json gives it; empty when the
// run fails.
class KestrixTitlesTest : public KestrixTest {
 protected:
  // Made for a path that gives exactly one line: parse throws when a second JSON value follows, as
  // it would for an archive of several WADs. On a failed run the empty object makes the caller's
  // own checks fail instead of throwing on output that is no JSON.
  nlohmann::json TitledObject(const std::string& path) {
    ProcessResult json = Run({"--titles", "--json", path});
    EXPECT_EQ(json.exitCode, 0) << json.error;
    if (json.exitCode != 0) return nlohmann::json::object();
    return nlohmann::json::parse(json.output);
  }
};

// The kinds from highest to lowest are UMAPINFO, ZMAPINFO, MAPINFO, EMAPINFO and DEHACKED. MAP02,
// for example, is named by HUSTR_2, by MAPINFO and by ZMAPINFO, and ZMAPINFO wins. The lumps also
// name levels in different ways: "map 3" means MAP03, "map01" means MAP01, HUSTR_5 means MAP05.
// TEST is named by none.
TEST_F(KestrixTest, TitlesEachLevelFromTheFirstKindOfLumpThatNamesIt) {
  // The title lumps around the levels, the highest kind last: the order of
  // the directory does not matter, and a lower kind loses a level a higher
  // one names.
  Write("kinds.wad",
        WadWithData("PWAD", Lumps({{{"DEHACKED",
                                     "Patch File for DeHackEd v3.0\n\n[STRINGS]\n"
                                     "HUSTR_5 = level 5: Patch Five\r\n"
                                     "HUSTR_E1M1 = Patch Episode\n"
                                     "HUSTR_2 = lower kind\n"}},
                                   MapData("MAP01"),
                                   MapData("MAP02"),
                                   MapData("MAP03"),
                                   {{"EMAPINFO",
                                     "[MAP04]\nlevelname = Emap Four\n"
                                     "[MAP03]\nlevelname = lower kind\n"}},
                                   MapData("MAP04"),
                                   MapData("MAP05"),
                                   MapData("E1M1"),
                                   MapData("TEST"),
                                   {{"MAPINFO",
                                     "; Hexen's form\nmap 3 \"HEXEN THREE\"\n"
                                     "map MAP02 \"lower kind\"\n"},
                                    {"ZMAPINFO",
                                     "map MAP02 \"Zed Two\" { next = \"MAP03\" }\n"
                                     "defaultmap { sky1 = \"SKY1\" }\n"
                                     "map MAP01 \"lower kind\"\n"},
                                    {"UMAPINFO", "MAP map01 { levelname = \"Umap One\" }\n"}}})));
  // Names are padded so that the titles start in one column: "MAP01" takes four blanks after it,
  // "E1M1" five. TEST has no title and its row ends after the name, with no blanks behind it.
  Expect(Run({"--titles", "kinds.wad"}),
         "kinds.wad: PWAD\n"
         "    MAP01    Umap One\n"
         "    MAP02    Zed Two\n"
         "    MAP03    HEXEN THREE\n"
         "    MAP04    Emap Four\n"
         "    MAP05    level 5: Patch Five\n"
         "    E1M1     Patch Episode\n"
         "    TEST\n"
         "    7 levels\n",
         "", 0);
  // The start shared by the seven level objects, kept apart so that the expected line below stays
  // readable.
  const std::string level = "{\"name\": \"";
  // A level that nothing names still carries both keys, each with null, so a reader of the JSON
  // finds the same keys in each level when --titles is given.
  Expect(Run({"--titles", "--json", "kinds.wad"}),
         "{\"path\": \"kinds.wad\", \"type\": \"PWAD\", \"levels\": [" + level +
             "MAP01\", \"format\": \"doom\", \"title\": \"Umap One\", \"title_from\": "
             "\"UMAPINFO\"}, " +
             level +
             "MAP02\", \"format\": \"doom\", \"title\": \"Zed Two\", \"title_from\": "
             "\"ZMAPINFO\"}, " +
             level +
             "MAP03\", \"format\": \"doom\", \"title\": \"HEXEN THREE\", \"title_from\": "
             "\"MAPINFO\"}, " +
             level +
             "MAP04\", \"format\": \"doom\", \"title\": \"Emap Four\", \"title_from\": "
             "\"EMAPINFO\"}, " +
             level +
             "MAP05\", \"format\": \"doom\", \"title\": \"level 5: Patch Five\", \"title_from\": "
             "\"DEHACKED\"}, " +
             level +
             "E1M1\", \"format\": \"doom\", \"title\": \"Patch Episode\", \"title_from\": "
             "\"DEHACKED\"}, " +
             level + "TEST\", \"format\": \"doom\", \"title\": null, \"title_from\": null}]}\n",
         "", 0);
  // Without --titles, nothing changes.
  Expect(Run({"kinds.wad"}),
         "kinds.wad: PWAD\n"
         "    MAP01 MAP02 MAP03 MAP04 MAP05 E1M1 TEST\n"
         "    7 levels\n",
         "", 0);
}

TEST_F(KestrixTitlesTest, LooksTitlesUpInLanguageAndFollowsIncludesOfTheWadsLumps) {
  // MAP01 looks up MYMAP1: the [fr] text is passed over, and the two strings "Looked " and "Up" of
  // the default section are joined. MAP02 comes from the lump MOREMAPS, found for the include of
  // "moremaps.txt" without its extension, and "$mymap2" finds MYMAP2 whatever the case. MAP03 asks
  // for NOSUCH, which no section holds.
  Write("lookups.wad", WadWithData("PWAD", Lumps({{{"ZMAPINFO",
                                                    "include \"moremaps.txt\"\n"
                                                    "map MAP01 lookup \"MYMAP1\"\n"
                                                    "map MAP03 lookup \"NOSUCH\"\n"},
                                                   {"MOREMAPS", "map MAP02 \"$mymap2\"\n"},
                                                   {"LANGUAGE",
                                                    "[fr]\nMYMAP1 = \"Pas celui-ci\";\n"
                                                    "[enu default]\nMYMAP1 = \"Looked \" \"Up\";\n"
                                                    "MYMAP2 = \"Included\";\n"}},
                                                  MapData("MAP01"),
                                                  MapData("MAP02"),
                                                  MapData("MAP03")})));
  Expect(Run({"--titles", "lookups.wad"}),
         "lookups.wad: PWAD\n"
         "    MAP01    Looked Up\n"
         "    MAP02    Included\n"
         "    MAP03\n"
         "    3 levels\n",
         "", 0);
  const nlohmann::json levels = TitledObject("lookups.wad")["levels"];
  ASSERT_EQ(levels.size(), 3u);
  // The entry stands in MOREMAPS, but the source is the kind of lump that included it.
  EXPECT_EQ(levels[1]["title_from"], "ZMAPINFO");
  // A lookup that nothing resolves: no title, and the kind that named it.
  EXPECT_TRUE(levels[2]["title"].is_null());
  // This differs from a level that no lump names, whose "title_from" is null as well.
  EXPECT_EQ(levels[2]["title_from"], "ZMAPINFO");
}

TEST_F(KestrixTest, WarnsOfADamagedTitleLumpAndKeepsTheExitCode) {
  // The stray '}' on the second line ends the reading of this lump. MAP01, named before it, keeps
  // its title, and MAP02, named after it, has none.
  Write("damaged.wad",
        WadWithData("PWAD", Lumps({MapData("MAP01"),
                                   MapData("MAP02"),
                                   {{"MAPINFO", "map MAP01 \"Kept\"\n}\nmap MAP02 \"Lost\"\n"}}})));
  Expect(Run({"--titles", "damaged.wad"}),
         "damaged.wad: PWAD\n"
         "    MAP01    Kept\n"
         "    MAP02\n"
         "    2 levels\n",
         "kestrix: damaged.wad: warning: MAPINFO: line 2: '}' with no block open\n", 0);
  // In the JSON form the warning moves into the WAD's object, without the "kestrix: damaged.wad:
  // warning: " in front, and standard error stays empty. A warning leaves the exit code at 0 in
  // both forms.
  Expect(Run({"--titles", "--json", "damaged.wad"}),
         "{\"path\": \"damaged.wad\", \"type\": \"PWAD\", \"levels\": [{\"name\": \"MAP01\", "
         "\"format\": \"doom\", \"title\": \"Kept\", \"title_from\": \"MAPINFO\"}, {\"name\": "
         "\"MAP02\", \"format\": \"doom\", \"title\": null, \"title_from\": null}], \"warnings\": "
         "[\"MAPINFO: line 2: '}' with no block open\"]}\n",
         "", 0);
}

TEST_F(KestrixTest, ReadsNoLumpDataWithoutTitles) {
  // Title lumps that point past the end of the file, and one that says it
  // is 2 GiB long.
  std::vector<std::string> names = LevelLumps("MAP01");
  // The directory is put together by hand, as these entries must point at data that is not there.
  // The level's lumps are empty and can give any offset, here the end of the 12-byte header.
  std::string directory;
  for (const std::string& name : names) directory += DirectoryEntryBytes(name, 12, 0);
  // The file is 12 + 13 * 16 = 220 bytes long, so offset 1000000 lies far past its end.
  directory += DirectoryEntryBytes("DEHACKED", 1000000, 10);
  // The offset is inside the file but the size is 2147483647. The expected warning names the limit
  // of 4194304 bytes (4 MiB), not the end of the file, so the size is what refuses this lump.
  directory += DirectoryEntryBytes("MAPINFO", 12, 0x7FFFFFFF);
  Write("outside.wad",
        WadHeaderBytes("PWAD", static_cast<std::int32_t>(names.size() + 2), 12) + directory);
  // No warning and exit code 0: without --titles the two damaged lumps are just names in the
  // directory, and their offsets and sizes do not matter.
  Expect(Run({"outside.wad"}), "outside.wad: PWAD\n    MAP01\n    1 level\n", "", 0);
  Expect(Run({"--json", "outside.wad"}),
         "{\"path\": \"outside.wad\", \"type\": \"PWAD\", \"levels\": [{\"name\": \"MAP01\", "
         "\"format\": \"doom\"}]}\n",
         "", 0);
  // Both lumps are refused for themselves, and the level is still listed, without a title. The run
  // still succeeds.
  Expect(Run({"--titles", "outside.wad"}), "outside.wad: PWAD\n    MAP01\n    1 level\n",
         "kestrix: outside.wad: warning: DEHACKED: runs past the end of the file; not read\n"
         "kestrix: outside.wad: warning: MAPINFO: 2147483647 bytes, more than the 4194304 read "
         "of a title lump; not read\n",
         0);
}

TEST_F(KestrixTitlesTest, WritesTitlesOfAnyBytes) {
  // The first title mixes a byte that is not UTF-8 (E9), a control character and quotes escaped
  // inside the lump. The second is sound UTF-8. The LANGUAGE lump breaks off after two odd bytes
  // to bring them into a warning.
  Write("bytes.wad",
        WadWithData("PWAD", Lumps({MapData("MAP01"),
                                   MapData("MAP02"),
                                   {{"UMAPINFO",
                                     "map MAP01 { levelname = \"Caf\xE9 \x01\\\"q\\\"\" }\n"
                                     "map MAP02 { levelname = \"Caf\xC3\xA9\" }\n"},
                                    {"LANGUAGE", "[enu]\n\xE9\x02"}}})));
  // A warning quotes the lump's bytes.
  Expect(Run({"--titles", "bytes.wad"}),
         "bytes.wad: PWAD\n"
         "    MAP01    Caf\xE9 \\x01\"q\"\n"
         "    MAP02    Caf\xC3\xA9\n"
         "    2 levels\n",
         "kestrix: bytes.wad: warning: LANGUAGE: line 2: '=' expected after \xE9\\x02\n", 0);
  // JSON text must be UTF-8, so the byte E9 becomes U+FFFD (EF BF BD). The control character is
  // kept, as JSON can escape it, and the parser has turned the escape back into the character.
  nlohmann::json object = TitledObject("bytes.wad");
  EXPECT_EQ(object["warnings"],
            nlohmann::json::array({"LANGUAGE: line 2: '=' expected after \xEF\xBF\xBD\x02"}));
  const nlohmann::json levels = object["levels"];
  ASSERT_EQ(levels.size(), 2u);
  EXPECT_EQ(levels[0]["title"], "Caf\xEF\xBF\xBD \x01\"q\"");
  // The replacement loses the original byte, so the exact bytes are given beside it in Base64.
  EXPECT_EQ(levels[0]["title_bytes"], Base64("Caf\xE9 \x01\"q\""));
  EXPECT_EQ(levels[1]["title"], "Caf\xC3\xA9");
  // A title that is sound UTF-8 loses nothing and gets no second key.
  EXPECT_FALSE(levels[1].contains("title_bytes"));
}

TEST_F(KestrixTest, WalksAFolderTreeAsNamedInByteOrderPassingOverWhatIsNoWad) {
  Write("tree/b.wad", WadBytes("PWAD", LevelLumps("MAP02")));
  Write("tree/a/deep/c.wad", WadBytes("IWAD", LevelLumps("E1M1")));
  // The names test byte order: "A.WAD" comes before "a" because 'A' is 0x41 and 'a' is 0x61, and
  // the folder "a" is walked in full before "b.wad".
  Write("tree/A.WAD", WadBytes("PWAD", {}));
  Write("tree/readme.txt", "Not a WAD.");
  Write("tree/empty", "");
  Write("other.wad", WadBytes("PWAD", LevelLumps("MAP09")));
  // A link's target is taken from the link's own folder, so this is other.wad beside tree. A link
  // to a file is followed and listed under the link's name.
  ASSERT_EQ(symlink("../other.wad", dir_.Path("tree/link.wad").c_str()), 0);
  // This link leads to the folder that holds tree. If the walk entered it, it would come back to
  // tree and also list other.wad; the listing below shows neither.
  ASSERT_EQ(symlink("..", dir_.Path("tree/up").c_str()), 0);
  ASSERT_EQ(symlink("missing", dir_.Path("tree/broken.wad").c_str()), 0);
  // Opening a FIFO for reading can block until a writer comes, and here none does. The walk must
  // pass it over, though its name ends in .wad, or the run would hang.
  ASSERT_EQ(mkfifo(dir_.Path("tree/fifo.wad").c_str(), 0600), 0);
  const std::string listing =
      "tree/A.WAD: PWAD\n    no levels\n"
      "tree/a/deep/c.wad: IWAD\n    E1M1\n    1 level\n"
      "tree/b.wad: PWAD\n    MAP02\n    1 level\n"
      "tree/link.wad: PWAD\n    MAP09\n    1 level\n";
  Expect(Run({"tree"}), listing, "", 0);
  std::string slashed = listing;
  // The search goes on 6 bytes further, past the new "tree//". That text contains "tree/" itself,
  // so searching from the same place again would never end.
  for (std::size_t at = 0; (at = slashed.find("tree/", at)) != std::string::npos; at += 6) {
    slashed.replace(at, 5, "tree//");
  }
  // The path is used as given: two slashes stay two, and no third is added.
  Expect(Run({"tree//"}), slashed, "", 0);
  ProcessResult json = Run({"--json", "tree/"});
  EXPECT_EQ(json.exitCode, 0);
  // A single slash at the end is not doubled. The first line is enough to show it.
  EXPECT_EQ(json.output.substr(0, json.output.find('\n') + 1),
            "{\"path\": \"tree/A.WAD\", \"type\": \"PWAD\", \"levels\": []}\n");
}

TEST_F(KestrixTest, GivesTheSameBytesWithOneJobAndWithMany) {
  // Many WADs, some with far more output than a job holds back, so that the
  // jobs ahead of the one written wait their turn.
  for (int i = 0; i < 300; ++i) {
    // The WADs numbered 7, 57, 107, 157, 207 and 257 get 30000 levels each, the rest 0 to 6. Most
    // jobs are thus done long before the large listing ahead of them is written.
    const int levels = i % 50 == 7 ? 30000 : i % 7;
    std::vector<std::string> names;
    for (int level = 0; level < levels; ++level) {
      const auto lumps = LevelLumps(MapMarker(level + i));
      names.insert(names.end(), lumps.begin(), lumps.end());
    }
    // Spreads the WADs over 13 folders by turns, so files written one after another here are far
    // apart in the walk, which takes the folder "10" before "2".
    const std::string folder = "many/" + std::to_string(i % 13) + "/";
    Write(folder + std::to_string(i) + ".wad", WadBytes(i % 2 ? "IWAD" : "PWAD", names));
    if (i % 10 == 3) Write(folder + std::to_string(i) + ".txt", "no WAD");
  }
  for (const char* form : {"--json", "--"}) {
    SCOPED_TRACE(form);
    // The run on one job is the reference. The runs on more jobs must give its bytes, so its order
    // has to come from the walk and not from which thread ends first.
    ProcessResult one = Run({"--jobs", "1", form, "many"});
    ASSERT_EQ(one.exitCode, 0) << one.error;
    // Makes sure that the six large WADs were listed. Comparing two nearly empty outputs would
    // prove little.
    ASSERT_GT(one.output.size(), 1000000u);
    // 1000 is more than the number of WADs, so some jobs may find nothing to do.
    for (const char* jobs : {"2", "8", "32", "1000"}) {
      ProcessResult more = Run({"--jobs", jobs, form, "many"});
      EXPECT_EQ(more.exitCode, 0) << jobs;
      // EXPECT_TRUE with == instead of EXPECT_EQ: a failure then prints the size, not two listings
      // of over a megabyte each.
      EXPECT_TRUE(more.output == one.output) << jobs << " jobs: " << more.output.size() << " bytes";
    }
  }
}

TEST_F(KestrixTest, ReportsEachPathThatCannotBeReadAndListsTheRest) {
  Write("good.wad", WadBytes("IWAD", LevelLumps("MAP01")));
  Write("notes.txt", "Just text.");
  Write("empty.wad", "");
  // The length is given because the literal holds a zero byte, at which a string made from the
  // pointer alone would end.
  std::string sevenZip("7z\xbc\xaf\x27\x1c\x00\x04", 8);
  sevenZip.resize(40, '\0');
  Write("maps.pk7", sevenZip);
  ASSERT_EQ(mkfifo(dir_.Path("pipe.wad").c_str(), 0600), 0);
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = dir_.Path("sock.wad");
  // sun_path is an array of fixed size, and a temporary folder can have a long path. The check
  // must come before the copy, and being strict it leaves room for the ending zero.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  // copy writes no zero at the end. The one needed comes from address{}, which cleared the whole
  // array.
  socketPath.copy(address.sun_path, socketPath.size());
  // bind is what creates sock.wad in the folder. Nobody has to listen on it for kestrix to find a
  // socket there.
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // good.wad comes last, so that its listing shows that none of the seven errors before it ended
  // the run.
  const std::vector<std::string> paths = {"missing.wad", "notes.txt", "empty.wad", "maps.pk7",
                                          "pipe.wad",    "sock.wad",  "/dev/null", "good.wad"};
  std::vector<std::string> arguments = paths;
  ProcessResult text = Run(arguments);
  // Closing the descriptor leaves the socket's name in the folder, so the JSON run below still
  // finds a socket there.
  close(sock);
  Expect(text, "good.wad: IWAD\n    MAP01\n    1 level\n",
         "kestrix: missing.wad: No such file or directory\n"
         "kestrix: notes.txt: not a WAD or zip file\n"
         "kestrix: empty.wad: not a WAD or zip file\n"
         "kestrix: maps.pk7: 7z archives are not supported\n"
         "kestrix: pipe.wad: not a regular file or folder (FIFO)\n"
         "kestrix: sock.wad: not a regular file or folder (socket)\n"
         "kestrix: /dev/null: not a regular file or folder (character device)\n",
         2);
  arguments.insert(arguments.begin(), "--json");
  // In the JSON form an error is an object on standard output, in the place where the path's
  // listing would be, and standard error is empty. The exit code is 2 as in the text form.
  Expect(Run(arguments),
         "{\"path\": \"missing.wad\", \"error\": \"No such file or directory\"}\n"
         "{\"path\": \"notes.txt\", \"error\": \"not a WAD or zip file\"}\n"
         "{\"path\": \"empty.wad\", \"error\": \"not a WAD or zip file\"}\n"
         "{\"path\": \"maps.pk7\", \"error\": \"7z archives are not supported\"}\n"
         "{\"path\": \"pipe.wad\", \"error\": \"not a regular file or folder (FIFO)\"}\n"
         "{\"path\": \"sock.wad\", \"error\": \"not a regular file or folder (socket)\"}\n"
         "{\"path\": \"/dev/null\", \"error\": \"not a regular file or folder (character "
         "device)\"}\n"
         "{\"path\": \"good.wad\", \"type\": \"IWAD\", \"levels\": [{\"name\": \"MAP01\", "
         "\"format\": \"doom\"}]}\n",
         "", 2);
}

TEST_F(KestrixTest, GivesTheLevelsBeforeTheDamageOfADirectoryAndTheError) {
  const std::string two = WadBytes("PWAD", Concat({LevelLumps("MAP01"), LevelLumps("MAP02")}));
  // The WAD is 12 + 22 * 16 = 364 bytes long. Without the last 20 there are 332 bytes of directory
  // left, which is 20 whole entries and 12 bytes of the next. MAP01 takes the first 11, and MAP02
  // is left with 9 of its 11 and is not listed.
  Write("cut.wad", two.substr(0, two.size() - 20));
  // Three entries are declared at offset 5000, but the file ends after its header. The type is
  // known by then, so the WAD is listed with no levels beside the error.
  Write("past.wad", WadHeaderBytes("PWAD", 3, 5000));
  // The count is a signed number in the header. Taken as unsigned, -1 would be about four billion
  // entries.
  Write("negative.wad", WadHeaderBytes("IWAD", -1, 12));
  Write("short.wad", "PWAD\x02");
  // A WAD whose header is whole appears on both streams: with the levels found before the damage
  // on standard output, and with its error on standard error. short.wad has no whole header and
  // appears on standard error alone.
  Expect(Run({"cut.wad", "past.wad", "negative.wad", "short.wad"}),
         "cut.wad: PWAD\n    MAP01\n    1 level\n"
         "past.wad: PWAD\n    no levels\n"
         "negative.wad: IWAD\n    no levels\n",
         "kestrix: cut.wad: directory cut short: 20 of 22 entries\n"
         "kestrix: past.wad: the directory starts past the end of the file\n"
         "kestrix: negative.wad: the header gives a negative number of entries (-1)\n"
         "kestrix: short.wad: header cut short: 5 of 12 bytes\n",
         2);
  // The error follows the levels within the same object, so a reader of the JSON gets the partial
  // list and the reason together.
  Expect(Run({"--json", "cut.wad"}),
         "{\"path\": \"cut.wad\", \"type\": \"PWAD\", \"levels\": [{\"name\": \"MAP01\", "
         "\"format\": \"doom\"}], \"error\": \"directory cut short: 20 of 22 entries\"}\n",
         "", 2);
  // A WAD cut inside its header is its error alone, named or walked.
  Write("tree/short.wad", "IWAD\x01\x02");
  Expect(Run({"--json", "short.wad", "tree"}),
         "{\"path\": \"short.wad\", \"error\": \"header cut short: 5 of 12 bytes\"}\n"
         "{\"path\": \"tree/short.wad\", \"error\": \"header cut short: 6 of 12 bytes\"}\n",
         "", 2);
}

TEST_F(KestrixTest, WritesPathsAndNamesOfAnyBytes) {
  // The name holds a line break, a control character, a byte that is never valid in UTF-8 (FF) and
  // the two bytes of a valid character (C3 A9).
  const std::string oddName = "odd\n\x01\xff\xc3\xa9.wad";
  // Six bytes, within the eight that a lump's name can have. The quote and the backslash are there
  // for the escaping in JSON.
  const std::string levelName("M\"\\\x7f\xe9\x02", 6);
  Write(oddName, WadBytes("PWAD", LevelLumps(levelName)));
  // The text form writes control characters and 7F as \x and two digits, which keeps a line break
  // in a name from splitting the line. Bytes from 80 up go out unchanged, and the backslash of the
  // name is not doubled.
  Expect(Run({oddName}),
         "odd\\x0a\\x01\xff\xc3\xa9.wad: PWAD\n    M\"\\\\x7f\xe9\\x02\n    1 level\n", "", 0);
  ProcessResult json = Run({"--json", oddName});
  ASSERT_EQ(json.exitCode, 0);
  const auto object = nlohmann::json::parse(json.output);
  EXPECT_EQ(object["path"], "odd\n\x01\xef\xbf\xbd\xc3\xa9.wad");
  // Both names hold bytes that are not UTF-8, so each has its exact bytes in Base64 beside the
  // readable form.
  EXPECT_EQ(object["path_bytes"], Base64(oddName));
  EXPECT_EQ(object["levels"][0]["name"], "M\"\\\x7f\xef\xbf\xbd\x02");
  EXPECT_EQ(object["levels"][0]["name_bytes"], Base64(levelName));
  // The text as the library escapes it, beside what needed no escaping.
  EXPECT_NE(json.output.find("\"path\": \"odd\\n\\u0001\xef\xbf\xbd\xc3\xa9.wad\""),
            std::string::npos)
      << json.output;
}

TEST_F(KestrixTest, ReportsAFolderThatCannotBeReadAndWalksOn) {
  Write("top/a.wad", WadBytes("PWAD", LevelLumps("MAP01")));
  Write("top/locked/hidden.wad", WadBytes("PWAD", LevelLumps("MAP02")));
  Write("top/z.wad", WadBytes("PWAD", {}));
  // Another user has to pass through this folder and through top to reach the files, so both are
  // opened to everyone. The one folder left closed is then top/locked.
  ASSERT_EQ(chmod(dir_.path.c_str(), 0755), 0);
  std::filesystem::permissions(dir_.Path("top"), std::filesystem::perms(0755));
  ASSERT_EQ(chmod(dir_.Path("top/locked").c_str(), 0), 0);
  // Root reads any folder: kestrix runs as nobody instead.
  ProcessOptions options;
  std::string skipReason;
  // The call may also fill in options, so the same object must go to RunProcess below. An empty
  // result means that no such run is possible, and skipReason says why.
  const std::string program = ProgramForUnprivilegedRun(kKestrix, dir_, options, skipReason);
  if (program.empty()) GTEST_SKIP() << skipReason;
  options.workingDirectory = dir_.path;
  // Started directly, as Run would put kKestrix in the command instead of the program returned
  // above.
  ProcessResult result = RunProcess(ProgramCommand({program, "top"}), options);
  // The folder is opened again before any check can end the test, so that its content can be
  // removed with the rest of dir_.
  chmod(dir_.Path("top/locked").c_str(), 0755);
  if (result.exitCode == 126) GTEST_SKIP() << "cannot run kestrix as an unprivileged user here";
  // hidden.wad is not listed, the error names the folder, and the walk goes on to z.wad after it.
  Expect(result, "top/a.wad: PWAD\n    MAP01\n    1 level\ntop/z.wad: PWAD\n    no levels\n",
         "kestrix: top/locked: Permission denied\n", 2);
}

TEST_F(KestrixTest, ReportsAFolderLoopOfABindMount) {
  Write("loop/a.wad", WadBytes("PWAD", LevelLumps("MAP01")));
  std::filesystem::create_directories(dir_.Path("loop/inner/again"));
  Write("loop/inner/b.wad", WadBytes("PWAD", {}));
  // In a mount namespace of its own, loop/inner/again is loop itself. A
  // chroot, or a container that refuses user namespaces, has none.
  if (!std::filesystem::exists("/usr/bin/unshare")) {
    GTEST_SKIP() << "no mount namespace to bind a folder in: needs unshare (util-linux)";
  }
  // unshare can be installed and still be refused, so this tries the same options with a command
  // that does nothing else.
  ProcessResult probe = RunProcess({"/usr/bin/unshare", "-rm", "true"});
  if (probe.exitCode != 0) {
    GTEST_SKIP() << "no mount namespace to bind a folder in: `unshare -rm true` fails here (a "
                    "chroot, or a system or container that refuses user namespaces): "
                 << probe.error.substr(0, probe.error.find('\n'));
  }
  ProcessOptions options;
  options.workingDirectory = dir_.path;
  // The shell runs inside the new namespace, makes the mount there and then becomes kestrix
  // through exec. The last "sh" is the script's $0, and the words added below become "$@". Exit
  // code 99 marks a refused mount, apart from the 0, 1 and 2 that kestrix gives in these tests.
  std::vector<std::string> command = {
      "/usr/bin/unshare",
      "-rm",
      "/bin/sh",
      "-c",
      "mount --bind loop loop/inner/again 2>/dev/null || exit 99; exec \"$@\"",
      "sh"};
  for (const std::string& word : ProgramCommand({kKestrix, "loop"})) command.push_back(word);
  ProcessResult inNamespace = RunProcess(command, options);
  if (inNamespace.exitCode == 99) {
    GTEST_SKIP() << "no bind mount in a namespace of its own: mount --bind is refused there";
  }
  // The loop is reported under the path where the walk met it, with the path where the folder was
  // first seen. loop/a.wad is listed once, and the rest of loop/inner is still listed.
  Expect(inNamespace,
         "loop/a.wad: PWAD\n    MAP01\n    1 level\nloop/inner/b.wad: PWAD\n    no levels\n",
         "kestrix: loop/inner/again: folder loop: the same folder as loop\n", 2);
}

TEST_F(KestrixTest, WritesAHugeListingAsValidJsonLines) {
  // Two million entries hold 200,000 levels, as the checks below expect. The object of this WAD is
  // one very long line.
  ASSERT_TRUE(WriteSyntheticWad(dir_.Path("huge.wad"), "IWAD", 2'000'000, true));
  Write("small.wad", WadBytes("PWAD", LevelLumps("E1M1")));
  ProcessResult json = Run({"--json", "huge.wad", "small.wad"});
  ASSERT_EQ(json.exitCode, 0) << json.error;
  // The first line break must be the end of the huge object. One written too early, inside the
  // object, would make the parse below fail.
  const std::size_t lineEnd = json.output.find('\n');
  ASSERT_NE(lineEnd, std::string::npos);
  const auto huge = nlohmann::json::parse(json.output.substr(0, lineEnd));
  ASSERT_EQ(huge["levels"].size(), 200'000u);
  EXPECT_EQ(huge["levels"][0]["name"], "MAP01");
  // The first and the last name, with the count, show that the middle was not cut and that the
  // order was kept.
  EXPECT_EQ(huge["levels"][199'999]["name"], MapMarker(199'999));
  // All that follows the first line must be one object, as parse throws on anything after it.
  const auto small = nlohmann::json::parse(json.output.substr(lineEnd + 1));
  EXPECT_EQ(small["path"], "small.wad");
}

// ---- Threads that cannot start.

// A run whose threads cannot all start, or none, under a limit of address
// space, lists as a plain run does: those that start take the jobs, or the
// output thread lists them itself. The limit is set by the shell before it
// starts kestrix; raising the stack's limit makes every thread's stack that
// large, so that none fits.
TEST_F(KestrixTest, ListsWithTheThreadsThatCanStart) {
#ifdef KESTRIX_ADDRESS_SANITIZER
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space for its shadow "
                  "memory, so no program built with it starts under ulimit -v";
#endif
  if (UnderEmulator()) {
    GTEST_SKIP() << "the emulator reserves far more address space than these limits";
  }
  auto levels = [](int count) {
    std::vector<std::string> names;
    for (int level = 0; level < count; ++level) {
      const std::vector<std::string> lumps = LevelLumps(MapMarker(level));
      names.insert(names.end(), lumps.begin(), lumps.end());
    }
    return WadBytes("PWAD", names);
  };
  // Counting from 1000 gives each name four digits, so byte order is also number order. The WADs
  // hold 0 to 39 levels by turns.
  for (int i = 0; i < 300; ++i) Write("wads/" + std::to_string(1000 + i) + ".wad", levels(i % 40));
  // More output than a job's buffer holds, and an error.
  Write("wads/big.wad", levels(60000));
  // The first 1000 bytes hold the header and 61 whole entries of the 330 declared. This gives the
  // run an error, so standard error and exit code 2 can be compared too.
  Write("wads/cut.wad", levels(30).substr(0, 1000));
  for (const char* form : {"", "--json"}) {
    std::vector<std::string> arguments = {kKestrix, "--jobs", "32", "wads"};
    // The form goes right after the program's name. With "" nothing is added, because an empty
    // argument would count as a path.
    if (*form != '\0') arguments.insert(arguments.begin() + 1, form);
    ProcessOptions options;
    options.workingDirectory = dir_.path;
    // The same command without limits is what the limited runs must match. It must end with 2 and
    // not 0, because of cut.wad.
    const ProcessResult plain = RunProcess(ProgramCommand(arguments), options);
    ASSERT_EQ(plain.exitCode, 2) << plain.error;
    ASSERT_GT(plain.output.size(), 400000u);
    // ulimit counts in KiB. The first limit is 64 MiB of address space, too little for 32 threads
    // with the usual stacks of 8 MiB. The second is 128 MiB with a stack limit of 256 MiB, so one
    // stack alone would be larger than the whole address space.
    for (const char* limits : {"ulimit -v 65536", "ulimit -v 131072; ulimit -s 262144"}) {
      SCOPED_TRACE(std::string(limits) + " " + form);
      // exec replaces the shell with kestrix, which keeps the limits, and the exit code and signal
      // seen here are those of kestrix itself.
      const ProcessResult limited = RunProcess(
          InShell(std::string(limits) + "; exec \"$@\"", ProgramCommand(arguments)), options);
      EXPECT_EQ(limited.output, plain.output);
      EXPECT_EQ(limited.error, plain.error);
      EXPECT_EQ(limited.exitCode, 2);
      EXPECT_EQ(limited.signal, 0);
    }
  }
}

// Under limits of address space from too little to enough, a run never
// ends by a signal (an exception out of main): it lists as a plain run, or
// ends with the error, or lists a file as an error of its own.
TEST_F(KestrixTest, EndsWithAnErrorWhereMemoryRunsOut) {
#ifdef KESTRIX_ADDRESS_SANITIZER
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space for its shadow "
                  "memory, so no program built with it starts under ulimit -v";
#endif
  if (UnderEmulator()) {
    GTEST_SKIP() << "the emulator reserves far more address space than these limits";
  }
  Write("wads/forms.wad", FormsWad());
  const std::vector<std::string> command = ProgramCommand({kKestrix, "--jobs", "32", "wads"});
  ProcessOptions options;
  options.workingDirectory = dir_.path;
  int listed = 0, refused = 0;
  // 21 runs, from 8 to 48 MiB in steps of 2. Where the change from failure to success lies depends
  // on the system, so no single size is expected to give a given result.
  for (int mebibytes = 8; mebibytes <= 48; mebibytes += 2) {
    SCOPED_TRACE(std::to_string(mebibytes) + " MiB");
    const ProcessResult run = RunProcess(
        InShell("ulimit -v " + std::to_string(mebibytes * 1024) + "; exec \"$@\"", command),
        options);
    // The one result never allowed is an end by a signal, which is how an exception that nobody
    // catches would show, through abort.
    EXPECT_EQ(run.signal, 0) << run.error;
    // Success must mean the complete listing. A run that lost something for want of memory has to
    // end with 2.
    if (run.exitCode == 0) {
      EXPECT_EQ(run.output, "wads/" + kFormsText);
      EXPECT_EQ(run.error, "");
      ++listed;
    } else {
      EXPECT_EQ(run.exitCode, 2);
      EXPECT_EQ(run.error.rfind("kestrix: ", 0), 0u) << run.error;
      // Adds 1 when the message is found and 0 otherwise. A run that failed in another way, such
      // as an error for one file, is allowed but not counted.
      refused += run.error.find("cannot run: ") != std::string::npos;
    }
  }
  // Both kinds must have occurred, or the sizes tried did not span the range from too little to
  // enough and the loop showed little.
  EXPECT_GT(listed, 0);
  EXPECT_GT(refused, 0);
}

// ---- Zip archives and PK3s, made by the tests.

// A WAD of one level in the binary form, its marker named marker.
std::string OneLevelWad(const std::string& marker) { return WadBytes("PWAD", LevelLumps(marker)); }

// A zip of WADs beside other files, with every kind of member that cannot be
// read: each is reported for itself and the rest are listed.
WrittenZip ModZip() {
  const std::string forms = FormsWad();
  // 188 bytes: the header's 12 and 11 entries of 16. This is the size that longer.wad declares and
  // that its error message names.
  std::string padded = OneLevelWad("MAP02");
  // The start of a bzip2 stream and no more. That is enough, as the member is refused for its
  // method before its data matters.
  std::string bzip2("BZh91AY&SY", 10);
  // A member's .compressed bytes stand in for the data's own compressed form, so a member can hold
  // what no packer would write. Members whose names do not end in .wad are passed over without a
  // word, while text.wad and empty.wad are errors because their names promise a WAD.
  std::vector<ZipWriterMember> members = {
      {.name = "README.TXT", .data = "Not a WAD.", .method = 8},
      {.name = "forms.wad", .data = forms, .method = 8},
      {.name = "sub/", .data = ""},
      {.name = "sub/Stored.Wad", .data = OneLevelWad("MAP01")},
      {.name = "text.wad", .data = "Not a WAD either.", .method = 8},
      {.name = "locked.wad", .data = OneLevelWad("MAP03"), .flags = 1},
      {.name = "bzip2.wad", .data = OneLevelWad("MAP04"), .method = 12, .compressed = bzip2},
      {.name = "broken.wad",
       .data = OneLevelWad("MAP05"),
       .method = 8,
       .compressed = std::string("\xff\xff\xff\xff", 4)},
      // Its directory ends where its declared size does, and more follows.
      {.name = "longer.wad",
       .data = padded + std::string(100000, 'x'),
       .method = 8,
       .recordedSize = padded.size()},
      {.name = "empty.wad", .data = ""},
      {.name = "zip64.wad", .data = OneLevelWad("E2M2"), .method = 8, .zip64 = true},
  };
  return WriteZip(members);
}

TEST_F(KestrixTest, ListsTheWadsOfAZipAndReportsEachMemberThatCannotBeRead) {
  // Known by its contents, whatever its name.
  Write("mod.dat", ModZip().bytes);
  // The WADs come in the order of the archive's members, each as "archive:member". sub/Stored.Wad
  // shows that the case of the extension does not matter.
  const std::string text = R"(mod.dat:forms.wad: PWAD
    E1M10 MAP100 TEST CORAX02
    4 levels
mod.dat:sub/Stored.Wad: PWAD
    MAP01
    1 level
mod.dat:longer.wad: PWAD
    no levels
mod.dat:zip64.wad: PWAD
    E2M2
    1 level
)";
  // longer.wad is in both texts: its WAD could be opened, so it has a listing, and the data past
  // its declared 188 bytes is the error.
  const std::string errors =
      "kestrix: mod.dat:text.wad: not a WAD file\n"
      "kestrix: mod.dat:locked.wad: member is encrypted\n"
      "kestrix: mod.dat:bzip2.wad: compression method 12 (bzip2) is not supported\n"
      "kestrix: mod.dat:broken.wad: damaged deflate data: invalid block type\n"
      "kestrix: mod.dat:longer.wad: member inflates to more than the 188 bytes it declares\n"
      "kestrix: mod.dat:empty.wad: not a WAD file\n";
  Expect(Run({"mod.dat"}), text, errors, 2);
  const std::string json =
      R"({"path": "mod.dat", "member": "forms.wad", "type": "PWAD", "levels": [)"
      R"({"name": "E1M10", "format": "doom"}, {"name": "MAP100", "format": "hexen"}, )"
      R"({"name": "TEST", "format": "doom64"}, {"name": "CORAX02", "format": "udmf"}]})"
      "\n"
      R"({"path": "mod.dat", "member": "sub/Stored.Wad", "type": "PWAD", "levels": [)"
      R"({"name": "MAP01", "format": "doom"}]})"
      "\n"
      R"({"path": "mod.dat", "member": "text.wad", "error": "not a WAD file"})"
      "\n"
      R"({"path": "mod.dat", "member": "locked.wad", "error": "member is encrypted"})"
      "\n"
      R"({"path": "mod.dat", "member": "bzip2.wad", "error": )"
      R"("compression method 12 (bzip2) is not supported"})"
      "\n"
      R"({"path": "mod.dat", "member": "broken.wad", "error": )"
      R"("damaged deflate data: invalid block type"})"
      "\n"
      R"({"path": "mod.dat", "member": "longer.wad", "type": "PWAD", "levels": [], )"
      R"("error": "member inflates to more than the 188 bytes it declares"})"
      "\n"
      R"({"path": "mod.dat", "member": "empty.wad", "error": "not a WAD file"})"
      "\n"
      R"({"path": "mod.dat", "member": "zip64.wad", "type": "PWAD", "levels": [)"
      R"({"name": "E2M2", "format": "doom"}]})"
      "\n";
  // The same members again, but with errors and listings in one sequence, so this also checks the
  // order between the two.
  Expect(Run({"--json", "mod.dat"}), json, "", 2);
}

TEST_F(KestrixTest, ListsEachMapMemberOfAPk3AsOneLevel) {
  // Each WAD right under maps/ has another marker inside than its file's name, such as MAP01 in
  // Castle.wad. The listing must show CASTLE, the file's name in capitals, while the format still
  // comes from the lumps.
  const std::string hexen = WadBytes("PWAD", Concat({LevelLumps("MAP01"), {"BEHAVIOR"}}));
  const std::string udmf = WadBytes("PWAD", {"MAP01", "TEXTMAP", "ENDMAP"});
  // The folder and the extension are matched in any case, as MAPS/e2m3.WAD shows. nomap.wad has no
  // map in it and gives no level, whatever its name. The .txt and .png members are passed over.
  const WrittenZip pk3 = WriteZip({
      {.name = "maps/Castle.wad", .data = hexen, .method = 8},
      {.name = "MAPS/e2m3.WAD", .data = OneLevelWad("E1M1")},
      {.name = "maps/udmf01.wad", .data = udmf, .method = 8},
      {.name = "maps/nomap.wad", .data = WadBytes("PWAD", {"PLAYPAL"})},
      // Below maps/ itself, or outside it: a WAD as any other.
      {.name = "maps/sub/deep.wad", .data = OneLevelWad("MAP09"), .method = 8},
      {.name = "wads/maps.wad", .data = OneLevelWad("MAP10"), .method = 8},
      {.name = "maps/MAP05.txt", .data = "not a WAD member"},
      {.name = "textures/wall.png", .data = "\x89PNG", .method = 8},
  });
  Write("mod.ipk3", pk3.bytes);
  Expect(Run({"mod.ipk3"}),
         "mod.ipk3:maps/Castle.wad: PWAD\n    CASTLE\n    1 level\n"
         "mod.ipk3:MAPS/e2m3.WAD: PWAD\n    E2M3\n    1 level\n"
         "mod.ipk3:maps/udmf01.wad: PWAD\n    UDMF01\n    1 level\n"
         "mod.ipk3:maps/nomap.wad: PWAD\n    no levels\n"
         "mod.ipk3:maps/sub/deep.wad: PWAD\n    MAP09\n    1 level\n"
         "mod.ipk3:wads/maps.wad: PWAD\n    MAP10\n    1 level\n",
         "", 0);
  Expect(Run({"--json", "mod.ipk3"}),
         R"({"path": "mod.ipk3", "member": "maps/Castle.wad", "type": "PWAD", "levels": [)"
         R"({"name": "CASTLE", "format": "hexen"}]})"
         "\n"
         R"({"path": "mod.ipk3", "member": "MAPS/e2m3.WAD", "type": "PWAD", "levels": [)"
         R"({"name": "E2M3", "format": "doom"}]})"
         "\n"
         R"({"path": "mod.ipk3", "member": "maps/udmf01.wad", "type": "PWAD", "levels": [)"
         R"({"name": "UDMF01", "format": "udmf"}]})"
         "\n"
         R"({"path": "mod.ipk3", "member": "maps/nomap.wad", "type": "PWAD", "levels": []})"
         "\n"
         R"({"path": "mod.ipk3", "member": "maps/sub/deep.wad", "type": "PWAD", "levels": [)"
         R"({"name": "MAP09", "format": "doom"}]})"
         "\n"
         R"({"path": "mod.ipk3", "member": "wads/maps.wad", "type": "PWAD", "levels": [)"
         R"({"name": "MAP10", "format": "doom"}]})"
         "\n",
         "", 0);
}

TEST_F(KestrixTest, TitlesTheLevelsOfAPk3FromItsRootFilesAndItsWadsOwnLumps) {
  // MAP11 is named by the WAD's own ZMAPINFO and by the root's, and the own one wins. MAP10 is
  // named by the own DEHACKED alone. MAP12 has no title in the WAD and gets the one from the
  // root's included file.
  const std::string ownLumps =
      WadWithData("PWAD", Lumps({MapData("MAP10"),
                                 MapData("MAP11"),
                                 MapData("MAP12"),
                                 {{"ZMAPINFO", "map MAP11 \"Own Eleven\"\n"},
                                  {"DEHACKED", "[STRINGS]\nHUSTR_10 = Own Ten\n"}}}));
  const WrittenZip pk3 = WriteZip({
      // Root files: any case, with an extension; an include among them.
      {.name = "ZMapInfo.txt",
       .data = "include \"more.txt\"\nmap CASTLE \"Root Castle\"\nmap MAP11 \"Root Eleven\"\n",
       .method = 8},
      {.name = "more.txt", .data = "map MAP12 \"Included Twelve\"\n"},
      {.name = "maps/castle.wad", .data = OneLevelWad("MAP01"), .method = 8},
      {.name = "wads/episode.wad", .data = ownLumps, .method = 8},
  });
  Write("mod.pk3", pk3.bytes);
  // The maps/ level takes the root's title; the WAD's levels the root's and
  // its own, its own winning within a kind and the kinds in their order.
  Expect(Run({"--titles", "mod.pk3"}),
         "mod.pk3:maps/castle.wad: PWAD\n"
         "    CASTLE   Root Castle\n"
         "    1 level\n"
         "mod.pk3:wads/episode.wad: PWAD\n"
         "    MAP10    Own Ten\n"
         "    MAP11    Own Eleven\n"
         "    MAP12    Included Twelve\n"
         "    3 levels\n",
         "", 0);
  ProcessResult json = Run({"--titles", "--json", "mod.pk3"});
  ASSERT_EQ(json.exitCode, 0) << json.error;
  // Skips the line of maps/castle.wad. The archive has two WADs, so what is left is one object, as
  // parse needs.
  const std::string second = json.output.substr(json.output.find('\n') + 1);
  const nlohmann::json levels = nlohmann::json::parse(second)["levels"];
  ASSERT_EQ(levels.size(), 3u);
  EXPECT_EQ(levels[0]["title_from"], "DEHACKED");
  EXPECT_EQ(levels[1]["title_from"], "ZMAPINFO");
  // MAP12 was named in more.txt, but the source is the root lump that included it.
  EXPECT_EQ(levels[2]["title_from"], "ZMAPINFO");
}

// Files that hold a zip's end record signature near their end, as programs
// do, but lead to no central directory: passed over in a walk, and named,
// neither WAD nor zip.
TEST_F(KestrixTest, PassesOverFilesThatOnlyLookLikeZipsInAWalk) {
  std::string record("PK\x05\x06\x01\x00", 6);  // Of a second disk, as by chance.
  // 6 + 16 = 22 bytes, the length of a zip's end record without a comment, so the record is
  // complete and what it says has to be judged.
  record += std::string(16, '\x07');
  Write("tools/lookalike", std::string(3000, 'x') + record);
  std::vector<std::string> copied = {"tools/lookalike"};
  // Real programs beside the made file. One that is not installed is left out, so the test always
  // has at least the made one.
  for (const char* program : {"/usr/bin/zip", "/usr/bin/sqlite3", "/usr/bin/osslsigncode"}) {
    std::ifstream file(program, std::ios::binary);
    if (!file) continue;
    const std::string name =
        std::string("tools/") + std::filesystem::path(program).filename().string();
    Write(name,
          std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
    copied.push_back(name);
  }
  // In a walk they give no output, no error and exit code 0.
  Expect(Run({"tools"}), "", "", 0);
  for (const std::string& name : copied) {
    SCOPED_TRACE(name);
    // When a user names the same file, silence would hide a mistake, so it is an error and the
    // exit code is 2.
    Expect(Run({name}), "", "kestrix: " + name + ": not a WAD or zip file\n", 2);
  }
}

// Each kind of file found in a walk under each kind of name: a file that is
// no WAD or zip, a damaged zip and a zip without WADs are passed over unless
// their name says they are meant to be one of ours; a sound zip, a 7z and a
// WAD cut inside its header are what they are whatever their name.
TEST_F(KestrixTest, PassesOverWhatIsNoWadOrZipInAWalkUnlessItsNameSaysOtherwise) {
  const std::string zipWithWad = WriteZip({{.name = "a.wad", .data = OneLevelWad("MAP01")}}).bytes;
  // The first 40 bytes keep the start of the first member but lose the end record, so the file
  // begins like a zip and cannot be read as one.
  const std::string cutZip = zipWithWad.substr(0, 40);
  std::string lookalike(3000, 'x');
  lookalike += std::string("PK\x05\x06\x01\x00", 6) + std::string(16, '\x07');
  std::string sevenZip("7z\xbc\xaf\x27\x1c\x00\x04", 8);
  sevenZip.resize(40, '\0');
  const struct {
    std::string content;  // A word for the file's name.
    std::string bytes;
    // What a file of it gives, NAME standing for its path; for a name that
    // is not ours, and for one that is.
    std::string output, error, ourOutput, ourError;
  } contents[] = {
      {"zip", zipWithWad, "NAME:a.wad: PWAD\n    MAP01\n    1 level\n", "",
       "NAME:a.wad: PWAD\n    MAP01\n    1 level\n", ""},
      {"nowads", WriteZip({{.name = "a.txt", .data = "text"}}).bytes, "", "",
       "NAME: zip, no WADs\n", ""},
      {"cutzip", cutZip, "", "", "",
       "kestrix: NAME: zip archive cut short: no end of central directory record\n"},
      {"lookalike", lookalike, "", "", "", "kestrix: NAME: not a WAD or zip file\n"},
      {"text", "just text", "", "", "", "kestrix: NAME: not a WAD or zip file\n"},
      {"empty", "", "", "", "", "kestrix: NAME: not a WAD or zip file\n"},
      {"sevenzip", sevenZip, "", "kestrix: NAME: 7z archives are not supported\n", "",
       "kestrix: NAME: 7z archives are not supported\n"},
      {"cutwad", "PWAD\x01", "", "kestrix: NAME: header cut short: 5 of 12 bytes\n", "",
       "kestrix: NAME: header cut short: 5 of 12 bytes\n"},
  };
  // Names that are ours end in an extension of a WAD or of a zip or PK3, in any case. ".jar" is
  // not ours, though such files are zips: the contents decide there.
  const struct {
    std::string extension;
    bool ours;
  } names[] = {{"", false},     {".jar", false}, {".txt", false}, {".wad", true},
               {".IWAD", true}, {".zip", true},  {".Pk3", true},  {".ipk3", true}};
  // std::string compares its characters as unsigned bytes, so going through the map gives the
  // order of the walk. The eight contents under eight names make 64 files.
  std::map<std::string, std::pair<std::string, std::string>> expected;  // By path, in byte order.
  for (const auto& content : contents) {
    for (const auto& name : names) {
      const std::string path = "tree/" + content.content + name.extension;
      Write(path, content.bytes);
      // Puts the file's path in place of each NAME. The loop ends because no path here contains
      // NAME itself.
      auto named = [&](std::string text) {
        for (std::size_t at; (at = text.find("NAME")) != std::string::npos;) {
          text.replace(at, 4, path);
        }
        return text;
      };
      expected[path] = {named(name.ours ? content.ourOutput : content.output),
                        named(name.ours ? content.ourError : content.error)};
    }
  }
  std::string output, error;
  // Gathers the two streams apart, each in path order, as kestrix writes them.
  for (const auto& [path, given] : expected) {
    output += given.first;
    error += given.second;
  }
  Expect(Run({"tree"}), output, error, 2);
  // Named, each is what it is, and what is neither is an error whatever its
  // name.
  Expect(Run({"tree/text.jar", "tree/nowads"}), "tree/nowads: zip, no WADs\n",
         "kestrix: tree/text.jar: not a WAD or zip file\n", 2);
}

// The programs of a system, some holding a zip's signatures by chance, are
// passed over without a word.
TEST_F(KestrixTest, WalksTheSystemsProgramsWithoutAWord) {
  if (!std::filesystem::exists("/usr/bin/zip")) GTEST_SKIP() << "Info-ZIP's zip is not installed";
  // Standard output is not checked, as it depends on what the system has installed.
  const ProcessResult run = Run({"/usr/bin"});
  EXPECT_EQ(run.error, "");
  EXPECT_EQ(run.exitCode, 0);
}

// A zip or PK3 inside a zip is read too, stored or deflated, one level deep;
// one deeper, one that is no zip and one too big to inflate within the
// job's budget are errors for themselves.
TEST_F(KestrixTest, ListsTheArchivesInsideAnArchiveOneLevelDeep) {
  // maps/MAP07.wad holds the marker MAP01 and must be listed as MAP07: the rule for maps/ holds in
  // an inner archive as well.
  const std::string mymod =
      WriteZip({{.name = "maps/MAP07.wad", .data = OneLevelWad("MAP01")},
                {.name = "sub/a.wad", .data = OneLevelWad("MAP01"), .method = 8}})
          .bytes;
  const std::string deflated =
      WriteZip({{.name = "b.wad", .data = OneLevelWad("MAP02"), .method = 8}}).bytes;
  const std::string inner = WriteZip({{.name = "c.wad", .data = OneLevelWad("MAP03")}}).bytes;
  // Inside upload.zip this is the second archive, and inner.pk3 within it the third, which is the
  // one refused. d.wad after it shows that the refusal does not end the reading of deep.zip.
  const std::string deep = WriteZip({{.name = "inner.pk3", .data = inner},
                                     {.name = "d.wad", .data = OneLevelWad("MAP04")}})
                               .bytes;
  // More than the job's budget of 32 MiB once inflated, a few KiB deflated.
  const std::string big =
      WriteZip({{.name = "zeros.bin", .data = std::string(33 * 1024 * 1024, '\0')}}).bytes;
  Write("upload.zip", WriteZip({{.name = "readme.txt", .data = "text", .method = 8},
                                {.name = "mymod.pk3", .data = mymod},
                                {.name = "Deflated.ZIP", .data = deflated, .method = 8},
                                {.name = "deep.zip", .data = deep, .method = 8},
                                {.name = "fake.pk3", .data = "not a zip", .method = 8},
                                {.name = "big.ipk3", .data = big, .method = 8},
                                {.name = "after.wad", .data = OneLevelWad("MAP05")}})
                          .bytes);
  // The three errors each name the member they are about, and after.wad behind them is still
  // listed. The size in the last message is taken from big, since it includes the archive's own
  // records.
  Expect(Run({"upload.zip"}),
         "upload.zip:mymod.pk3:maps/MAP07.wad: PWAD\n    MAP07\n    1 level\n"
         "upload.zip:mymod.pk3:sub/a.wad: PWAD\n    MAP01\n    1 level\n"
         "upload.zip:Deflated.ZIP:b.wad: PWAD\n    MAP02\n    1 level\n"
         "upload.zip:deep.zip:d.wad: PWAD\n    MAP04\n    1 level\n"
         "upload.zip:after.wad: PWAD\n    MAP05\n    1 level\n",
         "kestrix: upload.zip:deep.zip:inner.pk3: an archive inside an archive inside an "
         "archive: not read\n"
         "kestrix: upload.zip:fake.pk3: not a zip archive\n"
         "kestrix: upload.zip:big.ipk3: a compressed archive of " +
             std::to_string(big.size()) +
             " bytes, more than the 33554432 left of the job's memory budget: not read\n",
         2);
  const ProcessResult json = Run({"--json", "upload.zip"});
  EXPECT_EQ(json.exitCode, 2);
  std::istringstream lines(json.output);
  std::string first, second, third, fourth;
  std::getline(lines, first);
  // "within" holds the archives between the file and the member, and "member" is the path inside
  // the innermost one.
  EXPECT_EQ(first, R"({"path": "upload.zip", "within": ["mymod.pk3"], "member": "maps/MAP07.wad", )"
                   R"("type": "PWAD", "levels": [{"name": "MAP07", "format": "doom"}]})");
  std::getline(lines, second);
  std::getline(lines, third);
  std::getline(lines, fourth);
  // The fourth line, after the two WADs of mymod.pk3 and the one of Deflated.ZIP. The error stands
  // in its place in the order, before d.wad.
  EXPECT_EQ(fourth, R"({"path": "upload.zip", "within": ["deep.zip"], "member": "inner.pk3", )"
                    R"("error": "an archive inside an archive inside an archive: not read"})");
}

// The members of one archive are listed on all the jobs: the same bytes at
// any number of them, in either form and with titles, whatever the members
// hold: WADs of much output and of none, members that cannot be read, map
// members, an archive inside, and the WADs and archives around it.
TEST_F(KestrixTest, GivesTheSameBytesForAnArchiveListedOnOneJobAndOnMany) {
  std::vector<ZipWriterMember> members = {
      {.name = "zmapinfo.txt", .data = "map MAP03 \"Three\"\nmap CASTLE \"Castle\"\n"}};
  for (int i = 0; i < 400; ++i) {
    // 20000 levels for i = 5, 102, 199, 296 and 393, otherwise 0 to 4. Of these, 199 falls on the
    // broken case below and is never listed, so four members carry most of the output.
    const int levels = i % 97 == 5 ? 20000 : i % 5;
    std::vector<std::string> names;
    for (int level = 0; level < levels; ++level) {
      const auto lumps = LevelLumps(MapMarker(level + i));
      names.insert(names.end(), lumps.begin(), lumps.end());
    }
    const std::string wad = WadBytes("PWAD", names);
    // Of each nine members one is a map member, one is broken, one is an inner archive and six are
    // plain WADs, so neighbours in the archive take very different times.
    switch (i % 9) {
      case 0:
        members.push_back({.name = "maps/castle" + std::to_string(i) + ".wad",
                           .data = OneLevelWad("MAP01"),
                           .method = 8});
        break;
      case 1:
        members.push_back({.name = "broken" + std::to_string(i) + ".wad",
                           .data = wad,
                           .method = 8,
                           .compressed = std::string("\xff\xff", 2)});
        break;
      case 2:
        // The inner archive is deflated, and so is its WAD, so the job that takes this member has
        // to inflate twice.
        members.push_back({.name = "inner" + std::to_string(i) + ".pk3",
                           .data = WriteZip({{.name = "a.wad", .data = wad, .method = 8}}).bytes,
                           .method = 8});
        break;
      default:
        members.push_back({.name = "w" + std::to_string(i) + ".wad", .data = wad, .method = 8});
    }
  }
  // The files around the archive check that its members, though shared among the jobs, all come
  // after a.wad and before c.zip.
  Write("tree/a.wad", OneLevelWad("MAP01"));
  Write("tree/b.pk3", WriteZip(members).bytes);
  Write("tree/c.zip", WriteZip({{.name = "c.wad", .data = OneLevelWad("E1M1")}}).bytes);
  for (const char* form : {"--json", "--", "--titles"}) {
    SCOPED_TRACE(form);
    std::vector<std::string> arguments = {"--jobs", "1", form, "tree"};
    const ProcessResult one = Run(arguments);
    // 2, because of the broken members.
    ASSERT_EQ(one.exitCode, 2) << one.error;
    ASSERT_GT(one.output.size(), 500000u);
    for (const char* jobs : {"2", "3", "8", "32"}) {
      // Replaces the number after "--jobs" and leaves the rest of the command as it is.
      arguments[1] = jobs;
      const ProcessResult more = Run(arguments);
      EXPECT_EQ(more.exitCode, 2) << jobs;
      EXPECT_TRUE(more.output == one.output) << jobs << " jobs: " << more.output.size() << " bytes";
      // The errors must come in the same order too, and not as the jobs happen to meet them.
      EXPECT_EQ(more.error, one.error) << jobs << " jobs";
    }
  }
}

TEST_F(KestrixTest, ListsAZipWithoutWadsAsSuch) {
  Write("docs.zip", WriteZip({{.name = "readme.txt", .data = "text", .method = 8}}).bytes);
  // An archive without any members is still a sound zip and is reported like one that has no WADs.
  Write("nothing.zip", WriteZip({}).bytes);
  Expect(Run({"docs.zip", "nothing.zip"}), "docs.zip: zip, no WADs\nnothing.zip: zip, no WADs\n",
         "", 0);
  // "type" is "zip" here, where a WAD would give IWAD or PWAD, and there is no "member". The empty
  // list keeps the shape of a WAD's object.
  Expect(Run({"--json", "docs.zip"}),
         R"({"path": "docs.zip", "type": "zip", "levels": []})"
         "\n",
         "", 0);
}

TEST_F(KestrixTest, GivesTheMembersBeforeTheDamageOfACentralDirectory) {
  const std::vector<ZipWriterMember> members = {
      {.name = "one.wad", .data = OneLevelWad("MAP01")},
      {.name = "two.wad", .data = OneLevelWad("MAP02")},
  };
  const WrittenZip sound = WriteZip(members);
  std::string damaged = sound.bytes;
  // Overwrites the first four bytes of the second header, its signature. Each member takes 30 + 7
  // + 188 = 225 bytes, so the directory starts at 450, and the second header follows the first (46
  // + 7 bytes) at 503, the offset in the message.
  PutLittle32(damaged, sound.centralHeaders[1], 0x12345678);
  Write("damaged.zip", damaged);
  // The end record gives the directory's offset (at 16) and size (at 12).
  std::string outside = sound.bytes;
  // 0x7fffff00 is 2147483392, far past the end of this small file.
  PutLittle32(outside, sound.endRecord + 16, 0x7fffff00);
  Write("outside.zip", outside);
  std::string itself = sound.bytes;
  // The directory now starts where the end record does and has size 0. That place exists, so the
  // offset alone is no error, but the 0 entries found do not agree with the 2 declared.
  PutLittle32(itself, sound.endRecord + 16, static_cast<std::uint32_t>(sound.endRecord));
  PutLittle32(itself, sound.endRecord + 12, 0);
  Write("itself.zip", itself);
  // Everything before the end record is whole, yet no member is listed: without that record the
  // directory is not found.
  Write("cut.zip", sound.bytes.substr(0, sound.endRecord));
  Expect(Run({"damaged.zip", "outside.zip", "itself.zip", "cut.zip"}),
         "damaged.zip:one.wad: PWAD\n    MAP01\n    1 level\n",
         "kestrix: damaged.zip: central directory damaged after 1 entry: no header at offset 503\n"
         "kestrix: outside.zip: central directory (offset 2147483392, size 106) runs into the end "
         "records\n"
         "kestrix: itself.zip: central directory holds 0 entries, its end record declares 2\n"
         "kestrix: cut.zip: zip archive cut short: no end of central directory record\n",
         2);
  // The archive's own error is an object without "member", after those of the members read before
  // the damage.
  Expect(Run({"--json", "damaged.zip"}),
         R"({"path": "damaged.zip", "member": "one.wad", "type": "PWAD", "levels": [)"
         R"({"name": "MAP01", "format": "doom"}]})"
         "\n"
         R"({"path": "damaged.zip", "error": )"
         R"("central directory damaged after 1 entry: no header at offset 503"})"
         "\n",
         "", 2);
}

// A zip bomb's entries that share one member's data: the first is listed,
// each later one is an error for itself, and the members after them are
// listed.
TEST_F(KestrixTest, ListsDataThatMembersShareForTheFirstAlone) {
  WrittenZip bomb = WriteZip({{.name = "one.wad", .data = OneLevelWad("MAP01"), .method = 8},
                              {.name = "two.wad", .data = ""},
                              {.name = "three.wad", .data = ""},
                              {.name = "four.wad", .data = OneLevelWad("MAP04"), .method = 8}});
  // Members are counted from 0 here and from 1 in kestrix's messages: the data of index 0 is that
  // of "member 1" below.
  ShareMemberData(bomb, 1, 0);
  ShareMemberData(bomb, 2, 0);
  Write("bomb.zip", bomb.bytes);
  // three.wad is reported against member 1 as well, not against two.wad, since two.wad's data was
  // never read.
  Expect(Run({"bomb.zip"}),
         "bomb.zip:one.wad: PWAD\n    MAP01\n    1 level\n"
         "bomb.zip:four.wad: PWAD\n    MAP04\n    1 level\n",
         "kestrix: bomb.zip:two.wad: member data overlaps that of member 1, read before it\n"
         "kestrix: bomb.zip:three.wad: member data overlaps that of member 1, read before it\n",
         2);
  Expect(Run({"--json", "bomb.zip"}),
         R"({"path": "bomb.zip", "member": "one.wad", "type": "PWAD", "levels": [)"
         R"({"name": "MAP01", "format": "doom"}]})"
         "\n"
         R"({"path": "bomb.zip", "member": "two.wad", "error": )"
         R"("member data overlaps that of member 1, read before it"})"
         "\n"
         R"({"path": "bomb.zip", "member": "three.wad", "error": )"
         R"("member data overlaps that of member 1, read before it"})"
         "\n"
         R"({"path": "bomb.zip", "member": "four.wad", "type": "PWAD", "levels": [)"
         R"({"name": "MAP04", "format": "doom"}]})"
         "\n",
         "", 2);
  // With titles, the look for an included file walks the archive again
  // while the first member is listed: the later ones are still refused.
  WrittenZip titled =
      WriteZip({{.name = "one.wad",
                 .data = WadWithData(
                     "PWAD", Lumps({{{"MAPINFO", "include \"absent.txt\"\n"}}, MapData("MAP01")})),
                 .method = 8},
                {.name = "two.wad", .data = ""}});
  // The first WAD asks for an included file that is not in the archive, so it has to be searched
  // for while two.wad still waits.
  ShareMemberData(titled, 1, 0);
  Write("titled.zip", titled.bytes);
  const ProcessResult run = Run({"--titles", "titled.zip"});
  EXPECT_EQ(run.output.substr(0, run.output.find('\n')), "titled.zip:one.wad: PWAD");
  // Looks for this one message, as standard error may hold more here, and it does not matter what.
  EXPECT_NE(run.error.find("kestrix: titled.zip:two.wad: member data overlaps that of member 1, "
                           "read before it\n"),
            std::string::npos)
      << run.error;
  EXPECT_EQ(run.exitCode, 2);
}

TEST_F(KestrixTest, WritesMemberNamesOfAnyBytesAsUtf8) {
  // The name is flagged as UTF-8 through bit 11 below, but FF cannot occur in UTF-8.
  const std::string flaggedBadly = "bad\xff.wad";
  const WrittenZip zip = WriteZip({
      // Not flagged as UTF-8 and not UTF-8: code page 437.
      {.name = "\x80\xe9.wad", .data = OneLevelWad("MAP01")},
      {.name = "caf\xc3\xa9.wad", .data = OneLevelWad("MAP02")},
      {.name = flaggedBadly, .data = OneLevelWad("MAP03"), .flags = 1 << 11},
  });
  Write("names.zip", zip.bytes);
  ProcessResult json = Run({"--json", "names.zip"});
  ASSERT_EQ(json.exitCode, 0) << json.error;
  std::istringstream lines(json.output);
  std::vector<nlohmann::json> objects;
  for (std::string line; std::getline(lines, line);) objects.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(objects.size(), 3u);
  // In code page 437, 80 is a capital C with cedilla and E9 a capital theta, written here as
  // UTF-8. The name is then sound and needs no "member_bytes".
  EXPECT_EQ(objects[0]["member"], "\xc3\x87\xce\x98.wad");
  EXPECT_FALSE(objects[0].contains("member_bytes"));
  // Not flagged, but the bytes are sound UTF-8 and are taken as such, not as code page 437.
  EXPECT_EQ(objects[1]["member"], "caf\xc3\xa9.wad");
  EXPECT_EQ(objects[2]["member"], "bad\xef\xbf\xbd.wad");
  // The flag rules out code page 437, so the bad byte is replaced and the exact name is given in
  // Base64.
  EXPECT_EQ(objects[2]["member_bytes"], Base64(flaggedBadly));
  // The text form shows the converted name too, but writes the byte FF of the third as it is.
  Expect(Run({"names.zip"}),
         "names.zip:\xc3\x87\xce\x98.wad: PWAD\n    MAP01\n    1 level\n"
         "names.zip:caf\xc3\xa9.wad: PWAD\n    MAP02\n    1 level\n"
         "names.zip:bad\xff.wad: PWAD\n    MAP03\n    1 level\n",
         "", 0);
}

TEST_F(KestrixTest, ListsZipsFoundInAWalkAndReports7zArchives) {
  // The case of "map01" also shows that the level's name is written in capitals.
  Write("tree/a.pk3", WriteZip({{.name = "maps/map01.wad", .data = OneLevelWad("MAP01")}}).bytes);
  std::string sevenZip("7z\xbc\xaf\x27\x1c\x00\x04", 8);
  sevenZip.resize(40, '\0');
  Write("tree/b.pk7", sevenZip);
  Write("tree/c.txt", "text");
  Expect(Run({"tree"}), "tree/a.pk3:maps/map01.wad: PWAD\n    MAP01\n    1 level\n",
         "kestrix: tree/b.pk7: 7z archives are not supported\n", 2);
}

TEST_F(KestrixTest, ReadsHugeMembersWithoutInflatingWhatItNeedsNot) {
  // A stored member of 5 GiB of zeros, in a sparse file, and a WAD after it
  // in Zip64 records; a member that declares a terabyte but holds a WAD.
  const std::uint64_t huge = 5ull << 30;
  // The zeros are not in zip.bytes: zerosAt tells where in it they belong and zerosSize how many
  // they are. The offsets in the records already count them. claims.wad declares 1 TiB (1 << 40),
  // so memory taken by the declared size would fail.
  const WrittenZip zip = WriteZip(
      {
          {.name = "huge.wad", .zip64 = true, .storedZeros = huge},
          {.name = "after.wad", .data = OneLevelWad("MAP07"), .method = 8, .zip64 = true},
          {.name = "claims.wad",
           .data = OneLevelWad("MAP08"),
           .method = 8,
           .zip64 = true,
           .recordedSize = 1ull << 40},
      },
      {.zip64End = true});
  {
    // Writes the part before the zeros, moves on by their size and writes the rest. The gap reads
    // as zeros but takes next to no disk space where the file system supports holes. The block
    // closes the file before kestrix reads it.
    std::ofstream file(dir_.Path("huge.zip"), std::ios::binary);
    file.write(zip.bytes.data(), static_cast<std::streamsize>(zip.zerosAt));
    file.seekp(static_cast<std::streamoff>(zip.zerosAt + zip.zerosSize));
    file.write(zip.bytes.data() + zip.zerosAt,
               static_cast<std::streamsize>(zip.bytes.size() - zip.zerosAt));
    ASSERT_TRUE(file.good()) << "cannot write a sparse file of 5 GiB in " << dir_.path;
  }
  // The zeros are no WAD, and their first bytes are enough to tell. claims.wad holds a whole WAD
  // and is listed without an error, as its declared size is never reached.
  Expect(Run({"huge.zip"}),
         "huge.zip:after.wad: PWAD\n    MAP07\n    1 level\n"
         "huge.zip:claims.wad: PWAD\n    MAP08\n    1 level\n",
         "kestrix: huge.zip:huge.wad: not a WAD file\n", 2);
}

// Info-ZIP's zip, as users make their archives, around Debian's FreeDM.
TEST_F(KestrixTest, ListsAZipMadeByInfoZip) {
  const std::string freedm = kDebianWads + "/freedm.wad";
  if (!std::filesystem::exists(freedm))
    GTEST_SKIP() << freedm << " is missing: apt-get install freedm";
  if (std::string(KESTRIX_ZIP).empty()) GTEST_SKIP() << "zip is not installed: apt-get install zip";
  // The capital name shows that the extension is matched in any case in an archive made by another
  // program.
  std::filesystem::copy_file(freedm, dir_.Path("FREEDM.WAD"));
  Write("maps/e1m1.wad", OneLevelWad("E1M1"));
  ProcessOptions inDir;
  inDir.workingDirectory = dir_.path;
  ProcessResult zip =
      RunProcess({KESTRIX_ZIP, "-q", "-9", "-r", "mod.pk3", "FREEDM.WAD", "maps"}, inDir);
  ASSERT_EQ(zip.exitCode, 0) << zip.error;
  ProcessResult json = Run({"--json", "mod.pk3"});
  ASSERT_EQ(json.exitCode, 0) << json.error;
  std::istringstream lines(json.output);
  std::vector<nlohmann::json> objects;
  for (std::string line; std::getline(lines, line);) objects.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(objects.size(), 2u) << json.output.substr(0, 500);
  EXPECT_EQ(objects[0]["member"], "FREEDM.WAD");
  EXPECT_EQ(objects[0]["type"], "IWAD");
  EXPECT_EQ(objects[0]["levels"].size(), 32u);
  EXPECT_EQ(objects[0]["levels"][31]["name"], "MAP32");
  // dump() sorts the keys and writes no blanks, so this text differs from kestrix's own line. It
  // compares the whole object, which also shows that there are no further keys.
  EXPECT_EQ(
      objects[1].dump(),
      R"({"levels":[{"format":"doom","name":"E1M1"}],"member":"maps/e1m1.wad","path":"mod.pk3","type":"PWAD"})");
}

// What kestrix does to files, seen by strace: it opens them for reading
// alone, and writes to standard output and error and to its own pipes.
TEST_F(KestrixTest, WritesNothingButStandardOutputAndError) {
  if (UnderEmulator()) GTEST_SKIP() << "strace sees the emulator's calls, not the program's";
  const std::string strace = "/usr/bin/strace";
  if (!std::filesystem::exists(strace))
    GTEST_SKIP() << "strace is not installed: apt-get install strace";
  // The members that cannot be read bring the error paths into the trace, and they are why exit
  // code 2 is expected below.
  Write("tree/mod.dat", ModZip().bytes);
  Write("tree/forms.wad", FormsWad());
  Write("tree/maps.pk3",
        WriteZip({{.name = "maps/a.wad", .data = OneLevelWad("MAP01"), .method = 8}}).bytes);
  ProcessOptions inDir;
  inDir.workingDirectory = dir_.path;
  // The trace goes into a folder of its own, away from the files that kestrix reads.
  TempDir traceDir;
  const std::string trace = traceDir.Path("trace");
  for (const char* form : {"--json", "--"}) {
    SCOPED_TRACE(form);
    // -f follows the threads as well. -y adds to each descriptor what it stands for, which the
    // pattern below needs to tell a pipe from a file. The calls that change a file's size, mode or
    // owner are traced so that they show up if they occur.
    ProcessResult run = RunProcess(
        {strace, "-f", "-qq", "-y", "-o", trace, "-e",
         "trace=%file,write,writev,pwrite64,pwritev,pwritev2,ftruncate,fchmod,fchown,sendfile,"
         "copy_file_range,splice",
         kKestrix, form, "tree"},
        inDir);
    // Some containers forbid tracing. That says nothing about kestrix, so the test is skipped.
    if (run.exitCode != 2 && run.error.find("ptrace") != std::string::npos) {
      GTEST_SKIP() << "strace cannot trace here: " << run.error;
    }
    ASSERT_EQ(run.exitCode, 2) << run.error;
    // Makes sure that kestrix did its work under strace. A run that failed early would write to no
    // file either.
    ASSERT_NE(run.output.find("forms.wad"), std::string::npos);
    std::ifstream lines(trace);
    // Writes to standard output and error and to pipes; opens for reading;
    // looking at files; the ends of calls cut in two by another thread's.
    const std::regex allowed(
        R"(^\d+ +(write|writev)\((1|2|\d+<pipe:\[\d+\]>)[<,].*)"
        R"(|^\d+ +(openat|open)\(.*O_RDONLY)"
        R"((\|O_(NOCTTY|NONBLOCK|CLOEXEC|DIRECTORY|NOFOLLOW|LARGEFILE|PATH))*)"
        R"(( <unfinished \.\.\.>|\) += .*)$)"
        R"(|^\d+ +(newfstatat|statx|stat|lstat|access|faccessat2?|readlink|readlinkat|execve)\(.*)"
        R"(|^\d+ +(getcwd|chdir|fchdir)\(.*|^\d+ +<\.\.\. \w+ resumed>.*|^\d+ +\+\+\+ exited.*)");
    int seen = 0;
    for (std::string line; std::getline(lines, line); ++seen) {
      // The pattern must match the whole line. A call that is traced but has no place in it, such
      // as ftruncate or fchmod, fails here by appearing at all.
      EXPECT_TRUE(std::regex_match(line, allowed)) << line;
    }
    // An empty or missing trace would pass the loop without a single check.
    EXPECT_GT(seen, 10);
  }
}

}  // namespace
