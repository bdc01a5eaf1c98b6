#include "tests/support/packaging_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/support/process_runner.h"
#include "tests/support/tested_programs.h"

std::vector<std::string> RegularFilesUnder(const std::string& directory) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    if (entry.is_regular_file()) {
      files.push_back(std::filesystem::relative(entry.path(), directory).string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

namespace {

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

void ExpectExamplesShowWhatTheProgramsWrite(const std::vector<std::string>& lines) {
  TempDir dir;
  for (const TestedLevelFinder& program : kTestedLevelFinders) {
    const std::string wad = std::string(program.demo) + ".WAD";
    std::filesystem::copy_file(kExamplesDir + "/" + wad, dir.Path(wad));
  }
  // The shell writes each command line before it runs it, and keeps the
  // status of the last command for a following "echo $?".
  std::string script = "exec 2>&1\nstatus=0\n";
  for (const InstalledProgram& program : kInstalledPrograms) {
    script += std::string(program.name) + "() {";
    for (const std::string& word : ProgramCommand({std::string(program.path)})) {
      script += " " + ShellQuoted(word);
    }
    script += " \"$@\"; }\n";
  }
  std::string shown;
  for (const std::string& line : lines) {
    shown += line + "\n";
    if (line.rfind("$ ", 0) != 0) continue;
    script += "printf '%s\\n' " + ShellQuoted(line) + "\n(exit $status)\n" + line.substr(2) +
              "\nstatus=$?\n";
  }
  ProcessOptions options;
  options.workingDirectory = dir.path;
  ProcessResult result = RunProcess({"/bin/sh", "-c", script}, options);
  std::string written;
  for (std::size_t i = 0; i < result.output.size(); ++i) {
    if (result.output.compare(i, 2, "\r\n") != 0) written += result.output[i];
  }
  EXPECT_EQ(written, shown);
  EXPECT_EQ(result.exitCode, 0);
}
