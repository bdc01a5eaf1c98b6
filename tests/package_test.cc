// The packages: the Debian package that CPack makes of the build, and the
// zip of the Windows programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/expected_output.h"
#include "tests/support/packaging_support.h"
#include "tests/support/process_runner.h"
#include "tests/support/tested_programs.h"
#include "tools/file_bytes.h"

namespace {

const std::string kDpkgDeb = KESTRIX_DPKG_DEB;
const std::string kDpkgShlibdeps = KESTRIX_DPKG_SHLIBDEPS;
const std::string kFileTool = KESTRIX_FILE;
const std::string kGzip = KESTRIX_GZIP;
const std::string kReadelf = KESTRIX_READELF;
const std::string kLintian = KESTRIX_LINTIAN;
const std::string kHardeningCheck = KESTRIX_HARDENING_CHECK;
const std::string kZip = KESTRIX_ZIP;
// Whether this build is hardened (KESTRIX_HARDENING), as release builds are.
constexpr bool kHardened = KESTRIX_HARDENED;
constexpr const char* kNotHardened =
    "this build is not hardened (KESTRIX_HARDENING is off, as in Debug, sanitizer and fuzzing "
    "builds); the package of a release build (make build) is";

// The package is made once, into a directory of its own, as `make package` makes it.
class DebianPackageTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (UnderEmulator()) return;
    if (kDpkgDeb.empty() || kDpkgShlibdeps.empty() || kFileTool.empty() || kGzip.empty()) return;
    outputDir = new TempDir;
    ProcessOptions options;
    options.timeoutSeconds = 120;
    cpackRun = new ProcessResult(RunProcess(
        {kCpack, "-G", "DEB", "--config", kBuildDir + "/CPackConfig.cmake", "-B", outputDir->path},
        options));
    for (const auto& entry : std::filesystem::directory_iterator(outputDir->path)) {
      if (entry.path().extension() == ".deb") packages.push_back(entry.path().filename().string());
    }
  }
  static void TearDownTestSuite() {
    delete cpackRun;
    delete outputDir;
  }
  void SetUp() override {
    if (UnderEmulator()) {
      GTEST_SKIP() << "a build for another architecture makes no Debian package: dpkg-shlibdeps "
                      "needs that architecture's C library package, which the cross compiler "
                      "does not install";
    }
    if (outputDir == nullptr) {
      GTEST_SKIP() << "dpkg-deb, dpkg-shlibdeps, file or gzip not installed "
                      "(apt-get install dpkg-dev file)";
    }
    ASSERT_EQ(cpackRun->exitCode, 0) << cpackRun->output << cpackRun->error;
    ASSERT_EQ(packages.size(), 1u) << cpackRun->output;
  }
  static std::string Package() { return outputDir->Path(packages[0]); }
  // The package unpacked into a directory of the test's own.
  static ProcessResult Unpack(const TempDir& root) {
    return RunProcess({kDpkgDeb, "-x", Package(), root.path});
  }
  // One field of the package's control file.
  static std::string Field(const std::string& name) {
    ProcessResult result = RunProcess({kDpkgDeb, "-f", Package(), name});
    EXPECT_EQ(result.exitCode, 0) << result.error;
    std::string value = result.output;
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }
  static TempDir* outputDir;
  static ProcessResult* cpackRun;
  static std::vector<std::string> packages;
};

TempDir* DebianPackageTest::outputDir;
ProcessResult* DebianPackageTest::cpackRun;
std::vector<std::string> DebianPackageTest::packages;

TEST_F(DebianPackageTest, HoldsTheProgramsManualPagesAndDocs) {
  EXPECT_EQ(packages[0], "kestrix_" + kVersion + "_" + Field("Architecture") + ".deb");
  ProcessResult listing = RunProcess({kDpkgDeb, "-c", Package()});
  ASSERT_EQ(listing.exitCode, 0) << listing.error;
  // Lines such as "-rwxr-xr-x root/root 18760 2026-12-22 04:07 ./usr/bin/kx2w".
  std::vector<std::string> files;
  std::istringstream lines(listing.output);
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line[0] == 'd') continue;
    files.push_back(line.substr(line.rfind(' ') + 1) + " " + line.substr(0, 10));
  }
  std::vector<std::string> expected{"./usr/share/doc/kestrix/README.md.gz -rw-r--r--",
                                    "./usr/share/doc/kestrix/changelog.gz -rw-r--r--",
                                    "./usr/share/doc/kestrix/copyright -rw-r--r--"};
  for (const InstalledProgram& program : kInstalledPrograms) {
    expected.push_back("./usr/bin/" + std::string(program.name) + " -rwxr-xr-x");
    expected.push_back("./usr/share/man/man1/" + std::string(ManPageName(program)) +
                       ".gz -rw-r--r--");
  }
  std::sort(expected.begin(), expected.end());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, expected);
}

// The text of the DEP-5 paragraph that begins with firstLine, on the lines
// after it: each line without its leading space, " ." as an empty line.
std::string Dep5Text(const std::string& copyright, const std::string& firstLine) {
  std::string text;
  const std::string heading = "\n\n" + firstLine + "\n";
  std::size_t start = copyright.find(heading);
  if (start == std::string::npos) return text;
  std::istringstream lines(copyright.substr(start + heading.size()));
  for (std::string line; std::getline(lines, line) && line.starts_with(" ");) {
    text += (line == " ." ? "" : line.substr(1)) + "\n";
  }
  return text;
}

TEST_F(DebianPackageTest, DocsAreTheChangelogReadmeAndDep5Copyright) {
  TempDir root;
  ASSERT_EQ(Unpack(root).exitCode, 0);
  const std::string docs = root.Path("usr/share/doc/kestrix/");
  const std::string changelog = ReadFileBytes(kSourceDir + "/packaging/changelog");
  EXPECT_TRUE(changelog.starts_with("kestrix (" + kVersion + ") ")) << changelog;
  EXPECT_EQ(RunProcess({kGzip, "-dc", docs + "changelog.gz"}).output, changelog);
  EXPECT_EQ(RunProcess({kGzip, "-dc", docs + "README.md.gz"}).output,
            ReadFileBytes(kSourceDir + "/README.md"));
  // The one copyright file: machine-readable, with the licence's whole text.
  const std::string copyright = ReadFileBytes(docs + "copyright");
  EXPECT_TRUE(copyright.starts_with(
      "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
      << copyright;
  EXPECT_NE(copyright.find("\nFiles: *\nCopyright: 2026 The Kestrix developers\nLicense: Expat\n"),
            std::string::npos)
      << copyright;
  const std::string license = ReadFileBytes(kSourceDir + "/LICENSE");
  const std::string terms = license.substr(license.find("Permission is hereby granted"));
  EXPECT_EQ(Dep5Text(copyright, "License: Expat"), terms) << copyright;
}

TEST_F(DebianPackageTest, ProgramsAreStrippedWithoutCommentSection) {
  if (kReadelf.empty()) GTEST_SKIP() << "readelf not installed (apt-get install binutils)";
  TempDir root;
  ASSERT_EQ(Unpack(root).exitCode, 0);
  for (const InstalledProgram& program : kInstalledPrograms) {
    const std::string path = root.Path("usr/bin/") + std::string(program.name);
    std::string type = RunProcess({kFileTool, "-b", path}).output;
    EXPECT_NE(type.find(", stripped"), std::string::npos) << program.name << ": " << type;
    ProcessResult sections = RunProcess({kReadelf, "-W", "-S", path});
    ASSERT_EQ(sections.exitCode, 0) << sections.error;
    EXPECT_NE(sections.output.find(" .text "), std::string::npos) << sections.output;
    EXPECT_EQ(sections.output.find(" .comment "), std::string::npos) << program.name;
    EXPECT_EQ(sections.output.find(" .symtab "), std::string::npos) << program.name;
  }
}

// Debian's own checks of a package, with every tag shown, pedantic and
// informational ones included; an override would have to be in the package.
TEST_F(DebianPackageTest, LintianReportsNoTag) {
  if (kLintian.empty()) GTEST_SKIP() << "lintian not installed (apt-get install lintian)";
  if (!kHardened) GTEST_SKIP() << kNotHardened;
  ProcessOptions options;
  options.timeoutSeconds = 300;
  ProcessResult lintian = RunProcess(
      {kLintian, "--pedantic", "-I", "--fail-on", "error,warning,info", Package()}, options);
  EXPECT_EQ(lintian.exitCode, 0) << lintian.output << lintian.error;
  EXPECT_EQ(lintian.output, "");
}

// The programs carry Debian's hardening: PIE, stack protector, fortified
// calls, read-only relocations bound at start. (Debian 12's hardening-check
// finds no control-flow protection even where it is compiled in.)
TEST_F(DebianPackageTest, ProgramsPassHardeningCheck) {
  if (kHardeningCheck.empty()) {
    GTEST_SKIP() << "hardening-check not installed (apt-get install devscripts)";
  }
  if (!kHardened) GTEST_SKIP() << kNotHardened;
  TempDir root;
  ASSERT_EQ(Unpack(root).exitCode, 0);
  for (const InstalledProgram& program : kInstalledPrograms) {
    ProcessResult check = RunProcess(
        {kHardeningCheck, "--nocfprotection", root.Path("usr/bin/") + std::string(program.name)});
    EXPECT_EQ(check.exitCode, 0) << check.output << check.error;
    for (const char* feature : {"Position Independent Executable: yes", "Stack protected: yes",
                                "Fortify Source functions: yes", "Read-only relocations: yes",
                                "Immediate binding: yes"}) {
      EXPECT_NE(check.output.find(feature), std::string::npos)
          << program.name << ": " << check.output;
    }
  }
}

TEST_F(DebianPackageTest, ControlFieldsNameThePackageAndItsDependencies) {
  EXPECT_EQ(Field("Package"), "kestrix");
  EXPECT_EQ(Field("Version"), kVersion);
  EXPECT_EQ(Field("Section"), "utils");
  EXPECT_NE(Field("Maintainer").find('<'), std::string::npos);
  // Computed by dpkg-shlibdeps from the programs: the C library at least.
  EXPECT_TRUE(Field("Depends").starts_with("libc6 (>= ")) << Field("Depends");
  std::string description = Field("Description");
  EXPECT_TRUE(description.starts_with("level finders for DooM")) << description;
  EXPECT_NE(description.find("\n kx2w lists the MAP levels"), std::string::npos) << description;
}

TEST_F(DebianPackageTest, UnpackedProgramsAndPagesWork) {
  TempDir root;
  ProcessResult unpack = Unpack(root);
  ASSERT_EQ(unpack.exitCode, 0) << unpack.error;
  ProcessOptions inExamples;
  inExamples.workingDirectory = kExamplesDir;
  for (const TestedLevelFinder& program : kTestedLevelFinders) {
    const std::string path = root.Path("usr/bin/") + std::string(program.name);
    EXPECT_EQ(RunProcess(ProgramCommand({path, std::string(program.demo)}), inExamples).output,
              program.demoListing);
  }
  for (const InstalledProgram& program : kInstalledPrograms) {
    const std::string page(ManPageName(program));
    ProcessResult unzipped =
        RunProcess({kGzip, "-dc", root.Path("usr/share/man/man1/") + page + ".gz"});
    EXPECT_EQ(unzipped.output, ReadFileBytes(std::string(program.manPage))) << page;
  }
}

// The Windows programs of the installed ones, in their order.
std::vector<std::string> WindowsPrograms() {
  std::vector<std::string> names;
  for (const InstalledProgram& program : kInstalledPrograms)
    names.emplace_back(program.windowsName);
  return names;
}

// Runs the zip step on the Windows programs in windowsDir, writing zipFile;
// with SOURCE_DATE_EPOCH set to epoch unless it is empty.
ProcessResult MakeWindowsZip(const std::string& windowsDir, const std::string& zipFile,
                             const std::string& epoch = "") {
  std::vector<std::string> command = {kCmake, "-E", "env", "--unset=SOURCE_DATE_EPOCH"};
  if (!epoch.empty()) command.push_back("SOURCE_DATE_EPOCH=" + epoch);
  std::string programs;
  for (const std::string& name : WindowsPrograms())
    programs += (programs.empty() ? "" : ",") + name;
  command.insert(command.end(),
                 {kCmake, "-D", "SOURCE_DIR=" + kSourceDir, "-D", "WINDOWS_DIR=" + windowsDir, "-D",
                  "PROGRAMS=" + programs, "-D", "ZIP_FILE=" + zipFile, "-D", "ZIP=" + kZip, "-P",
                  kSourceDir + "/packaging/windows_zip.cmake"});
  return RunProcess(command);
}

// Stand-ins for the Windows programs in directory: files of the source,
// each another than the one before it. With all but the last, that one is
// missing.
void WriteStandIns(const TempDir& directory, bool allButTheLast = false) {
  const std::vector<std::string> names = WindowsPrograms();
  for (std::size_t at = 0; at + (allButTheLast ? 1 : 0) < names.size(); ++at) {
    ASSERT_TRUE(std::filesystem::copy_file(kSourceDir + (at % 2 == 0 ? "/LICENSE" : "/README.md"),
                                           directory.Path(names[at])));
  }
}

// The text with each LF made CR LF.
std::string WithCrLf(const std::string& text) {
  std::string converted;
  for (char c : text) converted += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return converted;
}

// Checks the zip at zip, made of the programs in windowsDir, unpacked with
// CMake's own tar as a user's unzip would: the programs in their order, then
// the two texts.
void ExpectWindowsZip(const std::string& zip, const std::string& windowsDir) {
  ProcessResult listing = RunProcess({kCmake, "-E", "tar", "tf", zip});
  std::string members;
  for (const std::string& name : WindowsPrograms()) members += name + "\n";
  EXPECT_EQ(listing.output, members + "README.TXT\nLICENSE\n");
  TempDir unpacked;
  ProcessOptions inUnpacked;
  inUnpacked.workingDirectory = unpacked.path;
  ASSERT_EQ(RunProcess({kCmake, "-E", "tar", "xf", zip}, inUnpacked).exitCode, 0);
  for (const std::string& program : WindowsPrograms()) {
    EXPECT_EQ(ReadFileBytes(unpacked.Path(program)), ReadFileBytes(windowsDir + "/" + program))
        << program;
  }
  // Both texts with CR LF line ends, for Notepad.
  const std::string license = WithCrLf(ReadFileBytes(kSourceDir + "/LICENSE"));
  EXPECT_EQ(ReadFileBytes(unpacked.Path("LICENSE")), license);
  EXPECT_TRUE(license.starts_with("MIT License\r\n"));
  const std::string readme = WithCrLf(ReadFileBytes(kSourceDir + "/docs/README-windows.txt"));
  EXPECT_EQ(ReadFileBytes(unpacked.Path("README.TXT")), readme);
  EXPECT_TRUE(readme.starts_with("Kestrix level finders for Windows\r\n"));
}

class WindowsZipTest : public testing::Test {
 protected:
  void SetUp() override {
    if (kZip.empty()) GTEST_SKIP() << "zip not installed (apt-get install zip)";
  }
};

// The zip of each Windows build that `make windows` has made.
struct WindowsBuild {
  const char* name;         // In the zip's name: x64 or x86.
  const char* makeCommand;  // What builds it.
  std::string directory;
  // What `file` says of its programs, before and after their subsystem.
  const char* fileTypeStart;
  const char* fileTypeEnd;
};

void PrintTo(const WindowsBuild& build, std::ostream* out) { *out << build.name; }

class BuiltWindowsZipTest : public WindowsZipTest,
                            public testing::WithParamInterface<WindowsBuild> {};

TEST_P(BuiltWindowsZipTest, HoldsTheBuiltProgramsStrippedReadmeAndLicense) {
  const WindowsBuild& build = GetParam();
  for (const std::string& program : WindowsPrograms()) {
    if (!std::filesystem::exists(build.directory + "/" + program)) {
      GTEST_SKIP() << "no " << program << " in " << build.directory << " (" << build.makeCommand
                   << " builds it)";
    }
  }
  // Made as make package makes it: by the build's windows_zip target.
  const std::string zip = kBuildDir + "/kestrix-" + kVersion + "-windows-" + build.name + ".zip";
  std::filesystem::remove(zip);
  ProcessResult made = RunProcess({kCmake, "--build", kBuildDir, "--target", "windows_zip"});
  ASSERT_EQ(made.exitCode, 0) << made.output << made.error;
  ExpectWindowsZip(zip, build.directory);
  if (kFileTool.empty()) return;
  for (const InstalledProgram& program : kInstalledPrograms) {
    const std::string path = build.directory + "/" + std::string(program.windowsName);
    std::string type = RunProcess({kFileTool, "-b", path}).output;
    const std::string fileType =
        build.fileTypeStart + std::string(program.windowsSubsystem) + build.fileTypeEnd;
    EXPECT_TRUE(type.starts_with(fileType)) << path << ": " << type;
    EXPECT_NE(type.find("stripped"), std::string::npos) << path << ": " << type;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Windows, BuiltWindowsZipTest,
    testing::Values(WindowsBuild{"x64", "make windows", kWindowsX64Dir, "PE32+ executable (",
                                 ") x86-64"},
                    WindowsBuild{"x86", "make windows ARCH=i686", kWindowsX86Dir,
                                 "PE32 executable (", ") Intel 80386"}),
    [](const testing::TestParamInfo<WindowsBuild>& info) { return info.param.name; });

TEST_F(WindowsZipTest, HoldsWhateverProgramsItIsGiven) {
  TempDir windows;
  WriteStandIns(windows);
  TempDir out;
  const std::string zipName = "kestrix-" + kVersion + "-windows-x64.zip";
  ProcessResult made = MakeWindowsZip(windows.path, out.Path(zipName));
  ASSERT_EQ(made.exitCode, 0) << made.output << made.error;
  EXPECT_EQ(RegularFilesUnder(out.path), std::vector<std::string>{zipName});
  ExpectWindowsZip(out.Path(zipName), windows.path);
}

// Made at two times, from programs of different times, the zip is the same
// bytes, its members dated SOURCE_DATE_EPOCH.
TEST_F(WindowsZipTest, SameFilesGiveTheSameBytes) {
  TempDir windows;
  WriteStandIns(windows);
  const std::string first = WindowsPrograms()[0];
  const std::string epoch = "1797931431";  // 2026-12-22 09:23:51 UTC
  ASSERT_EQ(MakeWindowsZip(windows.path, windows.Path("first.zip"), epoch).exitCode, 0);
  std::filesystem::last_write_time(
      windows.Path(first),
      std::filesystem::last_write_time(windows.Path(first)) - std::chrono::hours(30));
  ASSERT_EQ(MakeWindowsZip(windows.path, windows.Path("second.zip"), epoch).exitCode, 0);
  const std::string zip = ReadFileBytes(windows.Path("first.zip"));
  EXPECT_FALSE(zip.empty());
  EXPECT_EQ(ReadFileBytes(windows.Path("second.zip")), zip);
  // Each member's local header: its DOS time and date (two-second steps, no
  // time zone, zip rounding up) at offset 10: 09:23:52 and 2026-12-22.
  std::size_t members = 0;
  for (std::size_t at = 0; (at = zip.find("PK\x03\x04", at)) != std::string::npos; at += 4) {
    ++members;
    EXPECT_EQ(zip.substr(at + 10, 4), "\xFA\x4A\x96\x5D") << "member " << members;
  }
  EXPECT_EQ(members, WindowsPrograms().size() + 2);
}

TEST_F(WindowsZipTest, WithoutTheProgramsSaysSoAndWritesNothing) {
  TempDir windows;
  WriteStandIns(windows, true);
  const std::string missing = WindowsPrograms().back();
  const std::vector<std::string> present = RegularFilesUnder(windows.path);
  ProcessResult made = MakeWindowsZip(windows.path, windows.Path("kestrix.zip"));
  EXPECT_EQ(made.exitCode, 0);
  EXPECT_NE(made.output.find("Windows zip skipped: " + windows.Path(missing) + " is not built"),
            std::string::npos)
      << made.output;
  EXPECT_EQ(RegularFilesUnder(windows.path), present);
}

}  // namespace
