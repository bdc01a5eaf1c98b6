// kestrix's work and memory as a process, on archives that ask much of
// --titles: includes that send it back through a deflated member, an
// archive's root files for a hundred WADs, the levels of a WAD of millions
// held for their titles, 24 MB of map definitions, and memory that runs out
// while a member is listed. Each bound is the run's processor time or peak
// memory (getrusage of the child) against a plainer run's, with a margin.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kestrix/listing/job_budget.h"
#include "tests/support/address_sanitizer.h"
#include "tests/support/process_runner.h"
#include "tests/support/zip_writer.h"
#include "tools/wad_builder.h"

namespace {

const std::string kKestrix = KESTRIX_PROGRAM_PATH;

// What a run left and the most memory it held.
struct MeasuredRun {
  std::string output;  // Its last 4 KiB, read back from a file.
  std::string error;
  int exitCode = -1;
  long peakKilobytes = 0;  // Its largest resident set.
  double seconds = 0;      // Of processor time, user and system.
};

// Runs kestrix with arguments in dir, its output into files there. The
// child's peak counts the pages of this process that it starts with, before
// it runs kestrix: no big output is held here while it runs.
MeasuredRun RunMeasured(const TempDir& dir, const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {kKestrix};
  command.insert(command.end(), arguments.begin(), arguments.end());
  const int out = open(dir.Path("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const int err = open(dir.Path("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const pid_t child = StartProcess(ProgramCommand(command), dir.path, -1, out, 0, err);
  close(out);
  close(err);
  MeasuredRun run;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return run;
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.peakKilobytes = usage.ru_maxrss;
  run.seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  auto read = [&](const char* name, std::streamoff most) {
    std::ifstream file(dir.Path(name), std::ios::binary | std::ios::ate);
    const std::streamoff size = file.tellg();
    file.seekg(std::max<std::streamoff>(0, size - most));
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
  };
  run.output = read("out", 4096);
  run.error = read("err", 1 << 20);
  return run;
}

// The most a run with titles may hold over a plain one: the job's budget,
// and a tenth more for what the budget's estimates leave out.
constexpr long kMarginKilobytes = static_cast<long>(kJobBudgetBytes / 1024 * 11 / 10);

class KestrixBoundsTest : public testing::Test {
 protected:
  TempDir dir_;
};

// Why a peak of memory measures something else than kestrix's own, if it
// does: empty where it is kestrix's.
std::string WhyNoPeakIsKestrixs() {
#ifdef KESTRIX_ADDRESS_SANITIZER
  return "AddressSanitizer's shadow memory and quarantine are counted in the resident set, "
         "which is then no measure of kestrix's own";
#endif
  if (UnderEmulator()) return "the emulator's own memory is counted in the resident set";
  return "";
}

// A PWAD of lumps and then one level, MAP01.
std::string WadWithALevelAfter(std::vector<NamedLump> lumps) {
  for (const std::string& name : LevelLumps("MAP01")) lumps.push_back({name, ""});
  return WadWithData("PWAD", lumps);
}

// Map definitions of any length, as many as fit in a title file.
std::string Definitions(const std::string& prefix) {
  std::string text;
  for (int i = 0; text.size() < 3'900'000; ++i) {
    text += "map " + prefix + std::to_string(i) + " \"Title " + std::to_string(i) + "\"\n";
  }
  return text;
}

// A deflated WAD of 32 MiB whose MAPINFO includes 256 names it does not
// hold: the includes are looked for in one pass over the WAD, not one each,
// so that listing it with titles costs a few times a plain listing, which
// inflates it once.
TEST_F(KestrixBoundsTest, LooksForAWadsIncludesInOnePass) {
  std::string mapinfo;
  for (int i = 0; i < 256; ++i) mapinfo += "include \"absent" + std::to_string(i) + "\"\n";
  ASSERT_TRUE(WriteFileBytes(
      dir_.Path("includes.zip"),
      WriteZip({{.name = "big.wad",
                 .data = WadWithALevelAfter(
                     {{"MAPINFO", mapinfo}, {"FILLER", std::string(32 << 20, '\0')}}),
                 .method = 8}})
          .bytes));
  const MeasuredRun plain = RunMeasured(dir_, {"includes.zip"});
  ASSERT_EQ(plain.exitCode, 0) << plain.error;
  const MeasuredRun titled = RunMeasured(dir_, {"--titles", "includes.zip"});
  EXPECT_EQ(titled.exitCode, 0);
  EXPECT_NE(titled.error.find("include \"absent0\" not found"), std::string::npos) << titled.error;
  EXPECT_LE(titled.seconds, 8 * plain.seconds + 0.05) << "plain: " << plain.seconds << " s";
}

// An archive's root title file of 3.9 MB is read and parsed once for all its
// WADs: with a hundred WADs, the listing costs what it does with one.
TEST_F(KestrixBoundsTest, ParsesAnArchivesRootFilesOnceForAllItsWads) {
  const auto pk3 = [](int wads) {
    std::vector<ZipWriterMember> members = {
        {.name = "zmapinfo.txt", .data = "map MAP01 \"Found\"\n" + Definitions("X"), .method = 8}};
    for (int i = 0; i < wads; ++i) {
      members.push_back({.name = "wads/w" + std::to_string(i) + ".wad",
                         .data = WadBytes("PWAD", LevelLumps("MAP01")),
                         .method = 8});
    }
    return WriteZip(members).bytes;
  };
  ASSERT_TRUE(WriteFileBytes(dir_.Path("one.pk3"), pk3(1)));
  ASSERT_TRUE(WriteFileBytes(dir_.Path("hundred.pk3"), pk3(100)));
  const MeasuredRun one = RunMeasured(dir_, {"--titles", "one.pk3"});
  ASSERT_EQ(one.exitCode, 0) << one.error;
  const MeasuredRun hundred = RunMeasured(dir_, {"--titles", "hundred.pk3"});
  EXPECT_EQ(hundred.exitCode, 0) << hundred.error;
  EXPECT_NE(hundred.output.find("hundred.pk3:wads/w99.wad: PWAD\n    MAP01    Found\n"),
            std::string::npos)
      << hundred.output;
  EXPECT_LE(hundred.seconds, 3 * one.seconds + 0.05) << "one WAD: " << one.seconds << " s";
}

// A WAD of 8,388,480 UDMF levels, deflated to a few MB: with titles the
// levels past half the job's budget are not held, but read again once the
// held ones are given, so that every level is listed, with a warning.
TEST_F(KestrixBoundsTest, HoldsTheLevelsOfAHugeWadWithinTheBudget) {
  if (const std::string why = WhyNoPeakIsKestrixs(); !why.empty()) GTEST_SKIP() << why;
  constexpr std::uint64_t kLevelsABlock = 21845;  // 1,048,560 bytes of directory.
  constexpr std::uint64_t kBlocks = 384;
  constexpr std::uint64_t kLevels = kLevelsABlock * kBlocks;
  std::string block;
  for (std::uint64_t i = 0; i < kLevelsABlock; ++i) {
    block += DirectoryEntryBytes("MAP01") + DirectoryEntryBytes("TEXTMAP") +
             DirectoryEntryBytes("ENDMAP");
  }
  const std::string head = WadHeaderBytes("PWAD", static_cast<std::int32_t>(3 * kLevels), 12);
  const std::uint64_t size = head.size() + block.size() * kBlocks;
  ASSERT_TRUE(WriteFileBytes(dir_.Path("levels.zip"),
                             WriteZip({{.name = "levels.wad",
                                        .method = 8,
                                        .compressed = DeflatedRepeats(head, block, kBlocks),
                                        .crc = Crc32OfRepeats(head, block, kBlocks),
                                        .recordedSize = size}})
                                 .bytes));
  const MeasuredRun plain = RunMeasured(dir_, {"levels.zip"});
  ASSERT_EQ(plain.exitCode, 0) << plain.error;
  const std::string count = "    " + std::to_string(kLevels) + " levels\n";
  ASSERT_TRUE(plain.output.ends_with(count));
  const MeasuredRun titled = RunMeasured(dir_, {"--titles", "levels.zip"});
  EXPECT_EQ(titled.exitCode, 0);
  EXPECT_TRUE(titled.output.ends_with(count)) << titled.output;
  EXPECT_NE(titled.error.find("warning: more levels than the job's memory budget holds"),
            std::string::npos)
      << titled.error;
  EXPECT_LE(titled.peakKilobytes, plain.peakKilobytes + kMarginKilobytes)
      << "plain: " << plain.peakKilobytes << " kB";
}

// A PK3 of 24 MB of map definitions: MAPINFO and ZMAPINFO at its root,
// each with two includes. The titles read what the budget holds, and warn
// of the rest.
TEST_F(KestrixBoundsTest, ReadsMapDefinitionsWithinTheBudget) {
  if (const std::string why = WhyNoPeakIsKestrixs(); !why.empty()) GTEST_SKIP() << why;
  std::vector<ZipWriterMember> members = {
      {.name = "mapinfo.txt",
       .data = "include \"inc1.txt\"\ninclude \"inc2.txt\"\n" + Definitions("A"),
       .method = 8},
      {.name = "zmapinfo.txt",
       .data = "include \"inc3.txt\"\ninclude \"inc4.txt\"\n" + Definitions("B"),
       .method = 8}};
  for (int i = 1; i <= 4; ++i) {
    members.push_back({.name = "inc" + std::to_string(i) + ".txt",
                       .data = Definitions("C" + std::to_string(i)),
                       .method = 8});
  }
  members.push_back({.name = "maps/map01.wad", .data = WadBytes("PWAD", LevelLumps("MAP01"))});
  ASSERT_TRUE(WriteFileBytes(dir_.Path("defs.pk3"), WriteZip(members).bytes));
  const MeasuredRun plain = RunMeasured(dir_, {"defs.pk3"});
  ASSERT_EQ(plain.exitCode, 0) << plain.error;
  const MeasuredRun titled = RunMeasured(dir_, {"--titles", "defs.pk3"});
  EXPECT_EQ(titled.exitCode, 0);
  EXPECT_EQ(titled.output.substr(0, titled.output.find('\n')), "defs.pk3:maps/map01.wad: PWAD");
  EXPECT_NE(titled.error.find("as many as the memory left holds"), std::string::npos)
      << titled.error;
  EXPECT_LE(titled.peakKilobytes, plain.peakKilobytes + kMarginKilobytes)
      << "plain: " << plain.peakKilobytes << " kB";
}

// Under a low limit of address space, memory that runs out while a member's
// titles are read is that member's error, and the members after it are
// listed.
TEST_F(KestrixBoundsTest, ListsTheMembersAfterOneThatRunsOutOfMemory) {
#ifdef KESTRIX_ADDRESS_SANITIZER
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space for its shadow "
                  "memory, so no program built with it starts under ulimit -v";
#endif
  if (UnderEmulator())
    GTEST_SKIP() << "the emulator reserves far more address space than these limits";
  ASSERT_TRUE(WriteFileBytes(
      dir_.Path("low.pk3"),
      WriteZip({{.name = "first.wad",
                 .data = WadWithALevelAfter({{"MAPINFO", Definitions("A")}}),
                 .method = 8},
                {.name = "second.wad", .data = WadBytes("PWAD", LevelLumps("MAP02"))}})
          .bytes));
  const std::vector<std::string> command = ProgramCommand({kKestrix, "--titles", "low.pk3"});
  ProcessOptions options;
  options.workingDirectory = dir_.path;
  // The limits in steps of 256 KiB, so that the narrow band where the first
  // member's titles find no memory is met wherever the run's memory lies.
  int memberErrors = 0;
  for (int kibibytes = 16 * 1024; kibibytes <= 64 * 1024; kibibytes += 256) {
    SCOPED_TRACE(std::to_string(kibibytes) + " KiB");
    const ProcessResult run = RunProcess(
        InShell("ulimit -v " + std::to_string(kibibytes) + "; exec \"$@\"", command), options);
    EXPECT_EQ(run.signal, 0) << run.error;
    // Too low for the run, or for opening the archive at all.
    if (run.error.find("cannot run") != std::string::npos ||
        run.error == "kestrix: low.pk3: cannot be listed: std::bad_alloc\n") {
      continue;
    }
    // The second member is listed, or is an error of its own, or its job
    // had no memory to write it, which the run says at its end.
    const bool secondListed = run.output.find("low.pk3:second.wad: PWAD\n") != std::string::npos;
    EXPECT_TRUE(secondListed ||
                run.error.find("kestrix: low.pk3:second.wad: ") != std::string::npos ||
                run.error.find("no memory to write its listing") != std::string::npos)
        << run.output << run.error;
    if (run.error == "kestrix: low.pk3:first.wad: cannot be listed: std::bad_alloc\n" &&
        secondListed) {
      EXPECT_EQ(run.exitCode, 2);
      ++memberErrors;
    }
  }
  EXPECT_GT(memberErrors, 0);
}

}  // namespace
