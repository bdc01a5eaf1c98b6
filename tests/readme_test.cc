// The README's example sessions (its ```console blocks) show what the
// programs really write, byte for byte but for the line ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/packaging_support.h"
#include "tools/file_bytes.h"

namespace {

// The lines of each ```console block of the text, block by block.
std::vector<std::vector<std::string>> ConsoleBlocks(const std::string& text) {
  std::vector<std::vector<std::string>> blocks;
  bool inBlock = false;
  for (std::size_t position = 0; position < text.size();) {
    std::size_t lineEnd = text.find('\n', position);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    const std::string line = text.substr(position, lineEnd - position);
    position = lineEnd + 1;
    if (!inBlock && line == "```console") {
      blocks.emplace_back();
      inBlock = true;
    } else if (inBlock && line == "```") {
      inBlock = false;
    } else if (inBlock) {
      blocks.back().push_back(line);
    }
  }
  return blocks;
}

TEST(ReadmeTest, ExamplesShowWhatTheProgramsWrite) {
  const std::vector<std::vector<std::string>> blocks =
      ConsoleBlocks(ReadFileBytes(kSourceDir + "/README.md"));
  ASSERT_GE(blocks.size(), 4u);
  for (const auto& block : blocks) {
    SCOPED_TRACE(block.empty() ? "" : block[0]);
    ExpectExamplesShowWhatTheProgramsWrite(block);
  }
}

}  // namespace
