// The pictures and the page as a person sees them. draw_pictures runs as a
// process on a WAD of the tests' map (tests/support/picture_test_maps.h), in
// the Doom format, and in the Hexen format and UDMF, which must be drawn
// the same:
// each SVG is parsed as XML (Python's xml.etree) and rendered by a real
// renderer (rsvg-convert), each PNG checked by pngcheck and decoded by the
// tests' own decoder, and
// their pixels are checked where the map's features stand, by the palette
// and the frame of docs/pictures.md (read from it here); the page is opened
// in headless Chromium (tests/support/page_check.py); the files are written
// under a full disk (fiu-run); a second run writes the same bytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <csignal>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/picture_test_maps.h"
#include "tests/support/png_reading.h"
#include "tests/support/process_runner.h"
#include "tests/support/zip_writer.h"
#include "tools/file_bytes.h"
#include "tools/wad_builder.h"

namespace {

// The palette of docs/pictures.md: each row of its tables whose colour is
// written `#rrggbb`, by the row's first cell.
std::map<std::string, PngPixel> DocsPalette() {
  std::ifstream docs(std::string(KESTRIX_SOURCE_DIR) + "/docs/pictures.md");
  std::map<std::string, PngPixel> palette;
  std::string line;
  while (std::getline(docs, line)) {
    const std::size_t colour = line.find("| `#");
    if (line.rfind("| ", 0) != 0 || colour == std::string::npos) continue;
    const std::string name = line.substr(2, line.find(" |") - 2);
    const unsigned long rgb = std::stoul(line.substr(colour + 4, 6), nullptr, 16);
    palette[name] = PngPixel{static_cast<std::uint8_t>(rgb >> 16),
                             static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)};
  }
  return palette;
}

double Distance(const PngPixel& a, const PngPixel& b) {
  const double r = a.red - b.red;
  const double g = a.green - b.green;
  const double bl = a.blue - b.blue;
  return std::sqrt(r * r + g * g + bl * bl);
}

// What of the palette the pixel shows: "background" when it stands out from
// the background by little, else the colour that it is a blend of with the
// background (antialiased edges are), the nearest such.
std::string KindOf(const PngPixel& pixel, const std::map<std::string, PngPixel>& palette) {
  const PngPixel& background = palette.at("background");
  if (Distance(pixel, background) < 24) return "background";
  std::string best = "none";
  double bestResidual = 1e9;
  for (const auto& [name, colour] : palette) {
    if (name == "background") continue;
    const double d[3] = {static_cast<double>(colour.red - background.red),
                         static_cast<double>(colour.green - background.green),
                         static_cast<double>(colour.blue - background.blue)};
    const double p[3] = {static_cast<double>(pixel.red - background.red),
                         static_cast<double>(pixel.green - background.green),
                         static_cast<double>(pixel.blue - background.blue)};
    const double along =
        (p[0] * d[0] + p[1] * d[1] + p[2] * d[2]) / (d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (along < 0.25) continue;
    const double t = std::min(along, 1.0);
    const double residual = std::sqrt(std::pow(p[0] - t * d[0], 2) + std::pow(p[1] - t * d[1], 2) +
                                      std::pow(p[2] - t * d[2], 2));
    if (residual < bestResidual) {
      bestResidual = residual;
      best = name;
    }
  }
  return bestResidual < 40 ? best : "none";
}

// The frame of the test map (2048 by 1024 map units) in a picture whose
// longer side is size, by the rule of docs/pictures.md.
struct TestFrame {
  explicit TestFrame(int size)
      : margin(size / 32.0),
        scale((size - 2 * margin) / 2048),
        width(size),
        height(static_cast<int>(std::ceil(1024 * scale + 2 * margin))),
        top((height - 1024 * scale) / 2) {}
  double X(double x) const { return margin + x * scale; }
  double Y(double y) const { return top + (1024 - y) * scale; }
  double margin;
  double scale;
  int width;
  int height;
  double top;
};

// What the picture shows near the map's place (x, y): the kind of the pixel
// within radius pixels that stands out most from the background.
std::string KindNear(const DecodedPng& png, const TestFrame& frame, double x, double y,
                     const std::map<std::string, PngPixel>& palette, int radius = 3) {
  const int cx = static_cast<int>(frame.X(x));
  const int cy = static_cast<int>(frame.Y(y));
  PngPixel strongest = palette.at("background");
  for (int py = cy - radius; py <= cy + radius; ++py) {
    for (int px = cx - radius; px <= cx + radius; ++px) {
      if (px < 0 || py < 0 || px >= png.width || py >= png.height) continue;
      const PngPixel pixel = png.At(px, py);
      if (Distance(pixel, palette.at("background")) >
          Distance(strongest, palette.at("background"))) {
        strongest = pixel;
      }
    }
  }
  return KindOf(strongest, palette);
}

// A place of the test map and what must be seen there.
struct Sight {
  const char* what;
  double x;
  double y;
  const char* kind;
};

// The middle of a box's north side.
constexpr double NorthMiddleX(const TestBox& box) { return (box.x0 + box.x1) / 2.0; }

std::vector<Sight> Sights() {
  using namespace picture_test_map;
  return {
      {"the room's north wall", 1024, kRoom.y1, "wall"},
      {"the room's south wall", 1024, kRoom.y0, "wall"},
      {"the room's west wall", kRoom.x0, 512, "wall"},
      {"the pillar's north side, in the north-west", NorthMiddleX(kPillar), kPillar.y1, "wall"},
      {"the pillar's south side", NorthMiddleX(kPillar), kPillar.y0, "wall"},
      {"nothing where the pillar would be, were south up", NorthMiddleX(kPillar),
       kRoom.y1 - kPillar.y1, "background"},
      {"the hidden pillar's north side", NorthMiddleX(kHiddenPillar), kHiddenPillar.y1,
       "background"},
      {"the hidden pillar's west side", kHiddenPillar.x0, 864, "background"},
      {"the raised floor's edge", NorthMiddleX(kRaisedFloor), kRaisedFloor.y1, "floor step"},
      {"the low ceiling's edge", NorthMiddleX(kLowCeiling), kLowCeiling.y1, "ceiling step"},
      {"the edge with the same heights", NorthMiddleX(kSameHeights), kSameHeights.y1, "flat"},
      {"the blue door", NorthMiddleX(kBlueDoor), kBlueDoor.y1, "blue lock"},
      {"the red door (Boom's generalized)", NorthMiddleX(kRedDoor), kRedDoor.y1, "red lock"},
      {"the teleporter", NorthMiddleX(kTeleporter), kTeleporter.y1, "teleporter"},
      {"inside the secret sector", 1536, 736, "secret sector"},
      {"the player start", kStartX, kStartY, "player start"},
      {"the empty floor", 1600, 480, "background"},
  };
}

// The colour inside the secret sector: its shade over the background.
PngPixel SecretShade(const std::map<std::string, PngPixel>& palette) {
  const PngPixel& b = palette.at("background");
  const PngPixel& s = palette.at("secret sector");
  auto half = [](int under, int over) {
    return static_cast<std::uint8_t>(std::floor(under + (over - under) * 0.5 + 0.5));
  };
  return {half(b.red, s.red), half(b.green, s.green), half(b.blue, s.blue), 255};
}

// A run of draw_pictures: its folder and what it said of each level.
struct Drawn {
  ProcessResult run;
  // Per level: its picture's and thumbnail's file names.
  std::map<std::string, std::pair<std::string, std::string>> files;
};

// The programs that draw: the test program, and kestrix --draw.
enum class Drawer { kDrawPictures, kKestrix };

std::string DrawerName(const testing::TestParamInfo<Drawer>& info) {
  return info.param == Drawer::kKestrix ? "kestrix" : "draw_pictures";
}

// The level names and pictures of kestrix --json's output, by level name.
std::map<std::string, std::pair<std::string, std::string>> KestrixFiles(const std::string& json) {
  std::map<std::string, std::pair<std::string, std::string>> files;
  std::istringstream lines(json);
  std::string line;
  while (std::getline(lines, line)) {
    const nlohmann::json wad = nlohmann::json::parse(line, nullptr, false);
    if (!wad.is_object() || !wad.contains("levels")) continue;
    for (const nlohmann::json& level : wad["levels"]) {
      if (level.contains("picture")) {
        files[level["name"]] = {level["picture"], level["thumbnail"]};
      }
    }
  }
  return files;
}

Drawn Draw(const TempDir& dir, const std::string& out, const std::vector<std::string>& wads,
           const std::vector<std::string>& wrapper = {}, Drawer drawer = Drawer::kDrawPictures,
           const std::vector<std::string>& arguments = {}) {
  std::vector<std::string> command = wrapper;
  const std::vector<std::string> program = [&] {
    std::vector<std::string> words{DRAW_PICTURES_PATH, out};
    if (drawer == Drawer::kKestrix) words = {KESTRIX_PROGRAM_PATH, "--json", "--draw", out};
    words.insert(words.end(), arguments.begin(), arguments.end());
    words.insert(words.end(), wads.begin(), wads.end());
    return ProgramCommand(words);
  }();
  command.insert(command.end(), program.begin(), program.end());
  ProcessOptions options;
  options.workingDirectory = dir.path;
  Drawn drawn{RunProcess(command, options), {}};
  std::istringstream lines(drawn.run.output);
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    std::string field;
    while (std::getline(split, field, '\t')) fields.push_back(field);
    if (fields.size() == 4) drawn.files[fields[0]] = {fields[1], fields[2]};
  }
  if (drawer == Drawer::kKestrix) drawn.files = KestrixFiles(drawn.run.output);
  return drawn;
}

// The test map as MAP01 of TEST.WAD in dir.
void WriteTestWad(const TempDir& dir) {
  ASSERT_TRUE(WriteFileBytes(dir.Path("TEST.WAD"),
                             WadWithData("PWAD", DoomMapLumps("MAP01", PictureTestMap()))));
}

bool Has(const char* tool) { return std::string(tool) != ""; }

// The pictures of the test map, drawn by draw_pictures and by kestrix --draw.
class PictureTest : public testing::TestWithParam<Drawer> {
 protected:
  void SetUp() override {
    palette_ = DocsPalette();
    ASSERT_EQ(palette_.size(), 14u) << "docs/pictures.md's tables of colours";
    WriteTestWad(dir_);
    drawn_ = Draw(dir_, "out", {"TEST.WAD"}, {}, GetParam());
    ASSERT_EQ(drawn_.run.exitCode, 0) << drawn_.run.error;
    ASSERT_EQ(drawn_.files.count("MAP01"), 1u) << drawn_.run.output;
  }

  void ExpectSights(const DecodedPng& png, int size, const std::string& what) {
    const TestFrame frame(size);
    ASSERT_EQ(png.width, frame.width) << what;
    ASSERT_EQ(png.height, frame.height) << what;
    for (const Sight& sight : Sights()) {
      EXPECT_EQ(KindNear(png, frame, sight.x, sight.y, palette_), sight.kind)
          << what << ": " << sight.what;
    }
    const PngPixel inside = png.At(static_cast<int>(frame.X(1536)), static_cast<int>(frame.Y(736)));
    EXPECT_LE(Distance(inside, SecretShade(palette_)), 4) << what << ": the secret sector's shade";
  }

  std::string Picture() const { return dir_.Path("out/" + drawn_.files.at("MAP01").first); }
  std::string Thumbnail() const { return dir_.Path("out/" + drawn_.files.at("MAP01").second); }

  TempDir dir_;
  std::map<std::string, PngPixel> palette_;
  Drawn drawn_;
};

TEST_P(PictureTest, TheThumbnailShowsEachFeatureWhereItStands) {
  const DecodedPng png = DecodePng(ReadFileBytes(Thumbnail()));
  ASSERT_EQ(png.error, "");
  ExpectSights(png, 512, "the thumbnail");
}

TEST_P(PictureTest, PngcheckFindsTheThumbnailSound) {
  if (!Has(KESTRIX_PNGCHECK)) GTEST_SKIP() << "pngcheck is not installed";
  const ProcessResult checked = RunProcess({KESTRIX_PNGCHECK, Thumbnail()});
  EXPECT_EQ(checked.exitCode, 0) << checked.output << checked.error;
  EXPECT_NE(checked.output.find("(512x272, 24-bit RGB, non-interlaced"), std::string::npos)
      << checked.output;
}

TEST_P(PictureTest, TheSvgIsXmlOfTheDocsFrame) {
  if (!Has(KESTRIX_PYTHON3)) GTEST_SKIP() << "python3 is not installed";
  const ProcessResult parsed =
      RunProcess({KESTRIX_PYTHON3, "-c",
                  "import sys, xml.etree.ElementTree as tree\n"
                  "svg = tree.parse(sys.argv[1]).getroot()\n"
                  "print(svg.tag, svg.get('width'), svg.get('height'), svg.get('viewBox'))\n"
                  "print(svg.find('{http://www.w3.org/2000/svg}title').text)\n"
                  "print(len(svg.findall('{http://www.w3.org/2000/svg}path')))",
                  Picture()});
  ASSERT_EQ(parsed.exitCode, 0) << parsed.error;
  // Seven kinds of lines, the secret sector, the start.
  EXPECT_EQ(parsed.output,
            "{http://www.w3.org/2000/svg}svg 1024 544 0 0 1024 544\nMAP01 (TEST.WAD)\n9\n");
}

TEST_P(PictureTest, TheSvgRenderedShowsEachFeatureWhereItStands) {
  if (!Has(KESTRIX_RSVG_CONVERT)) {
    GTEST_SKIP() << "rsvg-convert is not installed (Debian's librsvg2-bin)";
  }
  const ProcessResult rendered =
      RunProcess({KESTRIX_RSVG_CONVERT, "-o", dir_.Path("rendered.png"), Picture()});
  ASSERT_EQ(rendered.exitCode, 0) << rendered.error;
  const DecodedPng png = DecodePng(ReadFileBytes(dir_.Path("rendered.png")));
  ASSERT_EQ(png.error, "");
  ExpectSights(png, 1024, "the SVG as rsvg-convert renders it");
}

TEST_P(PictureTest, ASecondRunWritesTheSameBytes) {
  const Drawn again = Draw(dir_, "again", {"TEST.WAD"}, {}, GetParam());
  ASSERT_EQ(again.run.exitCode, 0) << again.run.error;
  EXPECT_EQ(again.run.output, drawn_.run.output);
  for (const std::string& name : {drawn_.files.at("MAP01").first, drawn_.files.at("MAP01").second,
                                  std::string("index.html")}) {
    EXPECT_EQ(ReadFileBytes(dir_.Path("again/" + name)), ReadFileBytes(dir_.Path("out/" + name)))
        << name;
  }
}

TEST_P(PictureTest, TheFolderHoldsThePicturesThePageAndNothingElse) {
  // ls sorts the names: index.html, then NAME.png and NAME.svg.
  const ProcessResult listed = RunProcess({"/bin/ls", "-A", dir_.Path("out")});
  EXPECT_EQ(listed.output, "index.html\n" + drawn_.files.at("MAP01").second + "\n" +
                               drawn_.files.at("MAP01").first + "\n");
}

INSTANTIATE_TEST_SUITE_P(Drawers, PictureTest,
                         testing::Values(Drawer::kDrawPictures, Drawer::kKestrix), DrawerName);

// The svg with its title, which names the level, left out.
std::string WithoutTitle(std::string svg) {
  const std::size_t title = svg.find("<title>");
  return title == std::string::npos ? svg : svg.erase(title, svg.find("</title>") - title);
}

TEST(PictureFormatsTest, TheHexenAndUdmfMapsAreDrawnAsTheDoomOne) {
  TempDir dir;
  std::vector<NamedLump> lumps = DoomMapLumps("MAP01", PictureTestMap(TestSpecials::kDoom));
  for (const std::vector<NamedLump>& more :
       {HexenMapLumps("MAP02", PictureTestMap(TestSpecials::kHexen)),
        UdmfMapLumps("MAP03", PictureTestMap(TestSpecials::kUdmf), "zdoom")}) {
    lumps.insert(lumps.end(), more.begin(), more.end());
  }
  ASSERT_TRUE(WriteFileBytes(dir.Path("FORMATS.WAD"), WadWithData("PWAD", lumps)));
  const Drawn drawn = Draw(dir, "out", {"FORMATS.WAD"});
  ASSERT_EQ(drawn.run.exitCode, 0) << drawn.run.error << drawn.run.output;
  ASSERT_EQ(drawn.files.size(), 3u) << drawn.run.output;
  const auto& [doomSvg, doomPng] = drawn.files.at("MAP01");
  for (const char* level : {"MAP02", "MAP03"}) {
    const auto& [svg, png] = drawn.files.at(level);
    EXPECT_EQ(ReadFileBytes(dir.Path("out/" + png)), ReadFileBytes(dir.Path("out/" + doomPng)))
        << level;
    EXPECT_EQ(WithoutTitle(ReadFileBytes(dir.Path("out/" + svg))),
              WithoutTitle(ReadFileBytes(dir.Path("out/" + doomSvg))))
        << level;
  }
}

TEST(PictureFolderTest, AFolderThatCannotBeMadeIsAnErrorBeforeAnything) {
  TempDir dir;
  WriteTestWad(dir);
  ASSERT_TRUE(WriteFileBytes(dir.Path("file"), "not a folder"));
  const Drawn drawn = Draw(dir, "file/pictures", {"TEST.WAD"});
  EXPECT_EQ(drawn.run.exitCode, 2);
  EXPECT_EQ(drawn.run.output, "");
  EXPECT_EQ(drawn.run.error, "draw_pictures: file/pictures: Not a directory\n");
}

TEST(PictureFolderTest, AFullDiskIsAnErrorOfEachLevelAndLeavesNoFile) {
  if (access("/usr/bin/fiu-run", X_OK) != 0) {
    GTEST_SKIP() << "fiu-run is not installed (Debian's fiu-utils)";
  }
  if (UnderEmulator()) GTEST_SKIP() << "fiu-run's preloaded libraries are this machine's";
  TempDir dir;
  WriteTestWad(dir);
  ASSERT_EQ(mkdir(dir.Path("out").c_str(), 0777), 0);
  // Every write() of the program's refused with ENOSPC; its standard output
  // and error go through the C library's own calls. (LeakSanitizer's check
  // at the end, in a build with it, waits for ever when writes fail.)
  const Drawn drawn =
      Draw(dir, "out", {"TEST.WAD"},
           {"/usr/bin/env", "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0",
            "/usr/bin/fiu-run", "-x", "-c", "enable name=posix/io/rw/write,failinfo=28"});
  EXPECT_EQ(drawn.run.exitCode, 2) << drawn.run.error;
  EXPECT_NE(drawn.run.output.find("MAP01\terror: "), std::string::npos) << drawn.run.output;
  EXPECT_NE(drawn.run.output.find(".svg: No space left on device\n"), std::string::npos)
      << drawn.run.output;
  EXPECT_EQ(drawn.run.error, "draw_pictures: index.html: No space left on device\n");
  const ProcessResult listed = RunProcess({"/bin/ls", "-A", dir.Path("out")});
  EXPECT_EQ(listed.output, "");
}

// The page of the test map and of a WAD whose name and level would be markup.
class PageTest : public testing::TestWithParam<Drawer> {
 protected:
  void SetUp() override {
    if (!Has(KESTRIX_PYTHON3)) GTEST_SKIP() << "python3 is not installed";
    if (!Has(KESTRIX_CHROMIUM)) GTEST_SKIP() << "chromium is not installed (Debian's chromium)";
    palette_ = DocsPalette();
    WriteTestWad(dir_);
    std::vector<NamedLump> hostile = DoomMapLumps("<SCRIPT>", PictureTestMap());
    const std::vector<NamedLump> second = DoomMapLumps("MAP02", PictureTestMap());
    hostile.insert(hostile.end(), second.begin(), second.end());
    ASSERT_TRUE(WriteFileBytes(dir_.Path(kHostileWad), WadWithData("PWAD", hostile)));
    const Drawn drawn = Draw(dir_, "out", {"TEST.WAD", kHostileWad}, {}, GetParam());
    ASSERT_EQ(drawn.run.exitCode, 0) << drawn.run.error;
  }

  nlohmann::json Check(const std::string& typed, const std::string& screenshot) {
    std::vector<std::string> command{
        KESTRIX_PYTHON3, std::string(KESTRIX_SOURCE_DIR) + "/tests/support/page_check.py",
        KESTRIX_CHROMIUM, dir_.Path("out/index.html"), screenshot};
    if (!typed.empty()) command.push_back(typed);
    ProcessOptions options;
    options.timeoutSeconds = 180;
    const ProcessResult checked = RunProcess(command, options);
    EXPECT_EQ(checked.exitCode, 0) << checked.output << checked.error;
    return nlohmann::json::parse(checked.output, nullptr, false);
  }

  static constexpr const char* kHostileWad = "<script>alert(1)<!--.wad";
  TempDir dir_;
  std::map<std::string, PngPixel> palette_;
};

TEST_P(PageTest, OpensFromDiskWithEveryImageAndNoError) {
  const nlohmann::json seen = Check("", dir_.Path("page.png"));
  ASSERT_TRUE(seen.is_object()) << seen.dump();
  EXPECT_EQ(seen.value("failure", ""), "");
  EXPECT_EQ(seen["images"], 3);
  EXPECT_EQ(seen["loaded"], 3);
  EXPECT_EQ(seen["atEnd"], true);
  EXPECT_EQ(seen["errors"], nlohmann::json::array()) << seen["errors"].dump();
  // The page's own script alone; the names that would be markup are text.
  EXPECT_EQ(seen["scripts"], 1);
  EXPECT_EQ(seen["captions"], (nlohmann::json{"MAP01", "<SCRIPT>", "MAP02"}));
  // The screenshot shows the pictures: the thumbnails' walls and shade.
  const DecodedPng shot = DecodePng(ReadFileBytes(dir_.Path("page.png")));
  ASSERT_EQ(shot.error, "");
  std::map<std::string, int> seenKinds;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) ++seenKinds[KindOf(shot.At(x, y), palette_)];
  }
  EXPECT_GT(seenKinds["wall"], 2000);
  EXPECT_GT(seenKinds["secret sector"], 1000);
  EXPECT_GT(seenKinds["blue lock"], 50);
  EXPECT_GT(seenKinds["background"], shot.width * shot.height / 2);
}

TEST_P(PageTest, TheFilterShowsTheLevelsThatHoldWhatIsTyped) {
  const struct {
    std::string typed;
    int shown;
  } cases[] = {{"<script>", 2}, {"map02", 1}, {"map0", 2}, {"test.wad", 1}, {"nothing", 0}};
  for (const auto& c : cases) {
    const nlohmann::json seen = Check(c.typed, dir_.Path("filtered.png"));
    ASSERT_TRUE(seen.is_object()) << seen.dump();
    EXPECT_EQ(seen["shown"], c.shown) << c.typed;
    EXPECT_EQ(seen["count"], std::to_string(c.shown) + " levels shown") << c.typed;
    EXPECT_EQ(seen["errors"], nlohmann::json::array()) << seen["errors"].dump();
  }
}

INSTANTIATE_TEST_SUITE_P(Drawers, PageTest,
                         testing::Values(Drawer::kDrawPictures, Drawer::kKestrix), DrawerName);

// kestrix --draw as a user runs it.
ProcessResult RunKestrix(const TempDir& dir, const std::vector<std::string>& arguments) {
  std::vector<std::string> words{KESTRIX_PROGRAM_PATH};
  words.insert(words.end(), arguments.begin(), arguments.end());
  ProcessOptions options;
  options.workingDirectory = dir.path;
  return RunProcess(ProgramCommand(words), options);
}

// Every file under the folder, by its path below it, with its bytes.
std::map<std::string, std::string> FilesUnder(const std::string& folder) {
  std::map<std::string, std::string> files;
  const ProcessResult found =
      RunProcess({"/usr/bin/find", folder, "-type", "f", "-printf", "%P\\n"});
  std::istringstream names(found.output);
  std::string name;
  while (std::getline(names, name)) files[name] = ReadFileBytes(folder + "/" + name);
  return files;
}

// A folder of WADs, a zip of WADs of hostile names, a zip inside a zip and a
// PK3 with a map member, each level the test map.
void WriteCollection(const TempDir& dir) {
  const std::string wad = WadWithData("PWAD", DoomMapLumps("MAP01", PictureTestMap()));
  ASSERT_EQ(mkdir(dir.Path("in").c_str(), 0777), 0);
  ASSERT_TRUE(WriteFileBytes(dir.Path("in/a.wad"), wad));
  ASSERT_TRUE(WriteFileBytes(dir.Path("in/hostile.zip"),
                             WriteZip({{.name = "../../escape.wad", .data = wad},
                                       {.name = "/absolute.wad", .data = wad},
                                       {.name = "back\\slash\\CON.wad", .data = wad},
                                       {.name = "Case.wad", .data = wad},
                                       {.name = "case.WAD", .data = wad}})
                                 .bytes));
  const std::string inner = WriteZip({{.name = "x.wad", .data = wad, .method = 8}}).bytes;
  ASSERT_TRUE(WriteFileBytes(
      dir.Path("in/outer.zip"),
      WriteZip({{.name = "one.zip", .data = inner}, {.name = "two.zip", .data = inner}}).bytes));
  ASSERT_TRUE(WriteFileBytes(dir.Path("in/maps.pk3"),
                             WriteZip({{.name = "maps/MAP07.wad", .data = wad}}).bytes));
}

TEST(KestrixDrawTest, EveryLevelOfAFolderZipsZipsInZipsAndPk3sIsDrawnInsideTheFolder) {
  TempDir dir;
  WriteCollection(dir);
  const ProcessResult run = RunKestrix(dir, {"--json", "--jobs", "1", "--draw", "out", "in"});
  EXPECT_EQ(run.exitCode, 0) << run.error;
  std::set<std::string> named;
  std::set<std::string> lowered;
  int levels = 0;
  std::istringstream lines(run.output);
  std::string line;
  while (std::getline(lines, line)) {
    const nlohmann::json wad = nlohmann::json::parse(line);
    for (const nlohmann::json& level : wad["levels"]) {
      ++levels;
      ASSERT_TRUE(level.contains("picture")) << line;
      for (const std::string name : {level["picture"], level["thumbnail"]}) {
        EXPECT_EQ(name.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-_."),
                  std::string::npos)
            << name;
        named.insert(name);
        std::string lower = name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        lowered.insert(lower);
      }
    }
  }
  // a.wad, five hostile members, x.wad in each inner zip, the map member.
  EXPECT_EQ(levels, 9) << run.output;
  EXPECT_EQ(named.size(), 18u);
  EXPECT_EQ(lowered.size(), 18u) << "names that differ only in case";
  // The folder holds those files and the page, and nothing was written
  // anywhere else: the test's folder has what it had, and out.
  std::map<std::string, std::string> files = FilesUnder(dir.Path("out"));
  ASSERT_EQ(files.count("index.html"), 1u);
  files.erase("index.html");
  std::set<std::string> written;
  for (const auto& [name, bytes] : files) written.insert(name);
  EXPECT_EQ(written, named);
  const ProcessResult listed = RunProcess({"/bin/ls", "-A", dir.path});
  EXPECT_EQ(listed.output, "in\nout\n");
  EXPECT_FALSE(FilesUnder(dir.Path("in")).count("escape.wad"));
}

TEST(KestrixDrawTest, OneJobAndEightWriteTheSameFilesAndASecondRunTheSameBytes) {
  TempDir dir;
  WriteCollection(dir);
  const ProcessResult one = RunKestrix(dir, {"--json", "--jobs", "1", "--draw", "one", "in"});
  const ProcessResult eight = RunKestrix(dir, {"--json", "--jobs", "8", "--draw", "eight", "in"});
  const ProcessResult again = RunKestrix(dir, {"--json", "--jobs", "8", "--draw", "eight", "in"});
  ASSERT_EQ(one.exitCode, 0) << one.error;
  EXPECT_EQ(eight.output, one.output);
  EXPECT_EQ(again.output, one.output);
  const std::map<std::string, std::string> files = FilesUnder(dir.Path("one"));
  EXPECT_EQ(files.size(), 19u);
  EXPECT_TRUE(FilesUnder(dir.Path("eight")) == files);
}

// A run broken off by a signal while the listing and the page are being
// written leaves no page and no temporary file of it, and every picture
// under its own name whole (a picture being written may leave its
// temporary file, never a part under its name).
TEST(KestrixDrawTest, ASignalLeavesNoPageAndNoPartOfAPictureUnderItsName) {
  TempDir dir;
  const std::string wad = WadWithData("PWAD", DoomMapLumps("MAP01", PictureTestMap()));
  ASSERT_EQ(mkdir(dir.Path("in").c_str(), 0777), 0);
  // More output than the pipe, the output's block and the jobs' slots hold.
  for (int i = 0; i < 1000; ++i) {
    ASSERT_TRUE(WriteFileBytes(dir.Path("in/" + std::to_string(1000 + i) + ".wad"), wad));
  }
  int pipe[2];
  ASSERT_EQ(pipe2(pipe, O_CLOEXEC), 0);
  // A small pipe, so that the listing fills it long before its end.
  fcntl(pipe[1], F_SETPIPE_SZ, 4096);
  const pid_t child =
      StartProcess(ProgramCommand({KESTRIX_PROGRAM_PATH, "--json", "--draw", "out", "in"}),
                   dir.path, -1, pipe[1]);
  close(pipe[1]);
  const bool full = WaitUntilPipeIsFull(pipe[0], child, 60);
  kill(child, SIGTERM);
  char buffer[65536];
  while (read(pipe[0], buffer, sizeof buffer) > 0) {
  }
  close(pipe[0]);
  const std::optional<int> status = WaitWithDeadline(child, 60);
  ASSERT_TRUE(full) << "kestrix ended before its output filled the pipe";
  ASSERT_TRUE(status) << "the run did not end";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << *status;
  int pictures = 0;
  for (const auto& [name, bytes] : FilesUnder(dir.Path("out"))) {
    EXPECT_NE(name, "index.html");
    EXPECT_FALSE(name.starts_with(".index.html")) << name << ": the page's temporary file";
    if (name.starts_with(".") && name.ends_with(".tmp")) continue;
    ++pictures;
    if (name.ends_with(".svg")) {
      EXPECT_TRUE(bytes.ends_with("</svg>\n")) << name << " is not whole";
    } else {
      ASSERT_TRUE(name.ends_with(".png")) << name;
      const std::string end("IEND\xae\x42\x60\x82", 8);
      EXPECT_TRUE(bytes.ends_with(end)) << name << " is not whole";
    }
  }
  EXPECT_LT(pictures, 2000) << "the run was not broken off";
}

TEST(KestrixDrawTest, ThePictureKeysFollowTheStats) {
  TempDir dir;
  WriteTestWad(dir);
  const ProcessResult run =
      RunKestrix(dir, {"--json", "--stats", "--titles", "--draw", "out", "TEST.WAD"});
  ASSERT_EQ(run.exitCode, 0) << run.error;
  const nlohmann::json wad = nlohmann::json::parse(run.output);
  std::vector<std::string> keys;
  for (const auto& [key, value] : wad["levels"][0].items()) keys.push_back(key);
  // nlohmann's object sorts its keys: the order is checked in the text.
  const std::size_t stats = run.output.find("\"stats\": ");
  const std::size_t picture = run.output.find(", \"picture\": ");
  const std::size_t thumbnail = run.output.find(", \"thumbnail\": ");
  EXPECT_LT(run.output.find("\"title_from\": "), stats);
  EXPECT_LT(stats, picture);
  EXPECT_LT(picture, thumbnail);
  EXPECT_EQ(run.output.find("\"game\": "), run.output.find("}], \"game\": ") + 4);
  EXPECT_EQ(keys.size(), 7u) << run.output;
}

TEST(KestrixDrawTest, AFolderThatCannotBeMadeIsAnErrorBeforeAnythingInEitherForm) {
  TempDir dir;
  WriteTestWad(dir);
  ASSERT_TRUE(WriteFileBytes(dir.Path("file"), "not a folder"));
  for (const std::vector<std::string>& form :
       {std::vector<std::string>{}, std::vector<std::string>{"--json"}}) {
    std::vector<std::string> arguments = form;
    arguments.insert(arguments.end(), {"--draw", "file/pictures", "TEST.WAD"});
    const ProcessResult run = RunKestrix(dir, arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.error, "kestrix: file/pictures: Not a directory\n");
  }
}

TEST(KestrixDrawTest, AFolderWithoutPermissionIsAnError) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write into any folder";
  TempDir dir;
  WriteTestWad(dir);
  ASSERT_EQ(mkdir(dir.Path("closed").c_str(), 0500), 0);
  const ProcessResult run = RunKestrix(dir, {"--draw", "closed/pictures", "TEST.WAD"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.error, "kestrix: closed/pictures: Permission denied\n");
}

TEST(KestrixDrawTest, AFullDiskIsEachLevelsPictureErrorAndTheRestIsListed) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs takes root";
  TempDir dir;
  std::vector<NamedLump> lumps;
  for (const char* level : {"MAP01", "MAP02", "MAP03", "MAP04", "MAP05", "MAP06"}) {
    const std::vector<NamedLump> map = DoomMapLumps(level, PictureTestMap());
    lumps.insert(lumps.end(), map.begin(), map.end());
  }
  ASSERT_TRUE(WriteFileBytes(dir.Path("SIX.WAD"), WadWithData("PWAD", lumps)));
  ASSERT_EQ(mkdir(dir.Path("small").c_str(), 0777), 0);
  const ProcessResult mounted =
      RunProcess({"/bin/mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", dir.Path("small")});
  if (mounted.exitCode != 0) GTEST_SKIP() << "tmpfs cannot be mounted here: " << mounted.error;
  const ProcessResult json = RunKestrix(dir, {"--json", "--draw", "small", "SIX.WAD"});
  const ProcessResult text = RunKestrix(dir, {"--draw", "small", "SIX.WAD"});
  const std::map<std::string, std::string> left = FilesUnder(dir.Path("small"));
  RunProcess({"/bin/umount", dir.Path("small")});
  EXPECT_EQ(json.exitCode, 2) << json.error;
  const nlohmann::json wad = nlohmann::json::parse(json.output);
  ASSERT_EQ(wad["levels"].size(), 6u);
  EXPECT_NE(json.output.find("\"picture_error\": \""), std::string::npos) << json.output;
  EXPECT_NE(json.output.find(": No space left on device\""), std::string::npos) << json.output;
  EXPECT_NE(json.error.find("kestrix: small/index.html: No space left on device\n"),
            std::string::npos)
      << json.error;
  EXPECT_EQ(text.exitCode, 2);
  EXPECT_NE(text.output.find("6 levels"), std::string::npos) << text.output;
  EXPECT_NE(text.error.find("kestrix: SIX.WAD: MAP0"), std::string::npos) << text.error;
  EXPECT_NE(text.error.find(": picture: "), std::string::npos) << text.error;
  // No temporary file and no page is left.
  for (const auto& [name, bytes] : left) {
    EXPECT_NE(name.back(), 'p') << name;
    EXPECT_NE(name, "index.html");
  }
}

TEST(KestrixDrawTest, FreedoomsLevelsAreEachDrawnAsXmlAndAPng) {
  const std::string freedoom = "/usr/share/games/doom/freedoom2.wad";
  if (access(freedoom.c_str(), R_OK) != 0) GTEST_SKIP() << "freedoom2.wad is not installed";
  if (!Has(KESTRIX_PYTHON3)) GTEST_SKIP() << "python3 is not installed";
  TempDir dir;
  const ProcessResult run = RunKestrix(dir, {"--json", "--draw", "out", freedoom});
  ASSERT_EQ(run.exitCode, 0) << run.error;
  const auto files = KestrixFiles(run.output);
  ASSERT_EQ(files.size(), 32u);
  std::vector<std::string> command{KESTRIX_PYTHON3, "-c",
                                   "import sys, xml.etree.ElementTree as tree\n"
                                   "for name in sys.argv[1:]: tree.parse(name)\n"};
  for (const auto& [level, names] : files) {
    command.push_back(dir.Path("out/" + names.first));
    const DecodedPng png = DecodePng(ReadFileBytes(dir.Path("out/" + names.second)));
    EXPECT_EQ(png.error, "") << level;
    EXPECT_EQ(std::max(png.width, png.height), 512) << level;
  }
  const ProcessResult parsed = RunProcess(command);
  EXPECT_EQ(parsed.exitCode, 0) << parsed.error;
}

}  // namespace
