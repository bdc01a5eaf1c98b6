#include "kestrix/system/file_system.h"

#include <gtest/gtest.h>

namespace {

TEST(FileSystemTest, SplitsAPathIntoItsFolderAndName) {
  const struct {
    std::string path;
    std::string folder;
    std::string name;
  } cases[] = {
      {"a/b/c.wad", "a/b", "c.wad"},
      {"c.wad", "", "c.wad"},
      {"/c.wad", "/", "c.wad"},
      {"./c.wad", ".", "c.wad"},
      {"a/", "a", ""},
#ifdef _WIN32
      {"a\\b\\c.wad", "a\\b", "c.wad"},
      {"C:c.wad", "C:", "c.wad"},
      {"C:\\c.wad", "C:\\", "c.wad"},
#endif
  };
  for (const auto& c : cases) {
    const FolderAndName split = SplitPath(c.path);
    EXPECT_EQ(split.folder, c.folder) << c.path;
    EXPECT_EQ(split.name, c.name) << c.path;
    if (!split.folder.empty() && split.folder.back() != ':') {
      EXPECT_EQ(PathInFolder(split.folder, split.name), c.path);
    }
  }
}

}  // namespace
