// The manual pages: they render without a warning, carry the build's
// version, and their EXAMPLES show what the programs really write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/packaging_support.h"
#include "tests/support/process_runner.h"
#include "tests/support/tested_programs.h"
#include "tools/file_bytes.h"

namespace {

const std::string kGroff = KESTRIX_GROFF;
const std::string kMandoc = KESTRIX_MANDOC;

// A checker of man(7) pages that must report nothing.
struct ManChecker {
  const std::string& tool;
  std::vector<std::string> options;
};

void ExpectCheckerSilent(const ManChecker& checker) {
  if (checker.tool.empty())
    GTEST_SKIP() << "checker not installed (apt-get install groff-base mandoc)";
  for (const InstalledProgram& program : kInstalledPrograms) {
    std::vector<std::string> command = {checker.tool};
    command.insert(command.end(), checker.options.begin(), checker.options.end());
    command.emplace_back(program.manPage);
    ProcessResult result = RunProcess(command);
    EXPECT_EQ(result.output, "") << program.manPage;
    EXPECT_EQ(result.error, "") << program.manPage;
    EXPECT_EQ(result.exitCode, 0) << program.manPage;
  }
}

TEST(ManPageTest, GroffWarnsOfNothing) { ExpectCheckerSilent({kGroff, {"-ww", "-z", "-man"}}); }

TEST(ManPageTest, MandocLintReportsNothing) { ExpectCheckerSilent({kMandoc, {"-T", "lint"}}); }

TEST(ManPageTest, TitleLineCarriesTheVersion) {
  for (const InstalledProgram& program : kInstalledPrograms) {
    std::string text = ReadFileBytes(std::string(program.manPage));
    std::string title = text.substr(text.find("\n.TH ") + 1);
    title = title.substr(0, title.find('\n'));
    EXPECT_NE(title.find(" \"Kestrix " + kVersion + "\" "), std::string::npos) << title;
  }
}

// The text of an example line as the page shows it, for the few escapes
// that the examples use. Anything else is a failure, so none goes unseen.
std::string ShownText(const std::string& line) {
  static const std::pair<const char*, const char*> kEscapes[] = {
      {"\\&", ""}, {"\\-", "-"}, {"\\(aq", "'"}, {"\\e", "\\"}};
  std::string shown;
  for (std::size_t i = 0; i < line.size();) {
    bool replaced = false;
    for (const auto& [escape, text] : kEscapes) {
      if (line.compare(i, std::string(escape).size(), escape) == 0) {
        shown += text;
        i += std::string(escape).size();
        replaced = true;
        break;
      }
    }
    if (replaced) continue;
    if (line[i] == '\\') ADD_FAILURE() << "unknown escape in example line: " << line;
    shown += line[i++];
  }
  return shown;
}

// The lines of the EXAMPLES section that stand between .EX and .EE.
std::vector<std::string> ExampleLines(const std::string& page) {
  std::size_t start = page.find("\n.SH EXAMPLES\n");
  std::size_t end = page.find("\n.SH ", start + 1);
  std::vector<std::string> lines;
  bool inExample = false;
  std::size_t position = start + 1;
  while (start != std::string::npos && position < end) {
    std::size_t lineEnd = page.find('\n', position);
    std::string line = page.substr(position, lineEnd - position);
    position = lineEnd + 1;
    if (line == ".EX") {
      inExample = true;
    } else if (line == ".EE") {
      inExample = false;
    } else if (inExample) {
      lines.push_back(ShownText(line));
    }
  }
  return lines;
}

TEST(ManPageTest, ExamplesShowWhatTheProgramsWrite) {
  for (const InstalledProgram& program : kInstalledPrograms) {
    SCOPED_TRACE(program.manPage);
    std::vector<std::string> lines = ExampleLines(ReadFileBytes(std::string(program.manPage)));
    ASSERT_FALSE(lines.empty());
    ExpectExamplesShowWhatTheProgramsWrite(lines);
  }
}

}  // namespace
