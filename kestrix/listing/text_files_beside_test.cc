#include "kestrix/listing/text_files_beside.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/memory_file_system.h"

namespace {

std::string NameOf(const std::optional<TextFilesBeside::Found>& found) {
  return found ? found->name : "none";
}

TEST(TextFilesBesideTest, FindsTheTextFileOfTheWadsNameInAnyCase) {
  MemoryFileSystem files;
  files.AddFile("mods/scythe.wad", "");
  files.AddFile("mods/Scythe.txt", "Title : Scythe\n");
  files.AddFile("mods/SCYTHE.TXT", "Title : SCYTHE\n");
  files.AddFile("mods/av.wad", "");
  files.AddFile("mods/av.wad.txt", "");
  files.AddFile("mods/readme.txt", "");
  files.AddFolder("mods/other.txt");
  files.AddFile("mods/other.wad", "");
  TextFilesBeside beside(files);
  const struct {
    std::string wad;
    std::string found;
  } cases[] = {
      // Of two in other cases, the least in byte order.
      {"mods/scythe.wad", "SCYTHE.TXT"},
      // A text file named for the whole file name, or for no WAD, is none's.
      {"mods/av.wad", "none"},
      // A folder so named is no text file.
      {"mods/other.wad", "none"},
      {"elsewhere/scythe.wad", "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(NameOf(beside.TextFileOf(c.wad)), c.found) << c.wad;
  const std::optional<TextFilesBeside::Found> found = beside.TextFileOf("mods/scythe.wad");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->path, "mods/SCYTHE.TXT");
  Result<std::unique_ptr<ByteSource>> opened = beside.Open(found->path);
  ASSERT_TRUE(opened.ok());
  EXPECT_EQ((*opened)->Size(), 15u);
}

// A folder of many WADs is listed once, not once a WAD.
TEST(TextFilesBesideTest, ListsAFolderOnceForAllItsWads) {
  MemoryFileSystem files;
  for (int i = 0; i < 100; ++i) {
    files.AddFile("many/w" + std::to_string(i) + ".wad", "");
    if (i % 2 == 0) files.AddFile("many/w" + std::to_string(i) + ".txt", "");
  }
  TextFilesBeside beside(files);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(NameOf(beside.TextFileOf("many/w" + std::to_string(i) + ".wad")),
              i % 2 == 0 ? "w" + std::to_string(i) + ".txt" : "none");
  }
  EXPECT_EQ(files.ReadsOf("many"), 1);
}

// A folder of more text files than are kept has none chosen in it.
TEST(TextFilesBesideTest, ChoosesNoneInAFolderOfTooManyTextFiles) {
  MemoryFileSystem files;
  files.AddFile("big/a.wad", "");
  for (std::size_t i = 0; i <= kMaxFolderTextFiles; ++i) {
    files.AddFile("big/" + std::to_string(i) + ".txt", "");
  }
  files.AddFile("big/a.txt", "");
  TextFilesBeside beside(files);
  EXPECT_EQ(NameOf(beside.TextFileOf("big/a.wad")), "none");
}

}  // namespace
