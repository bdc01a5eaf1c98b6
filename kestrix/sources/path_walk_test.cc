#include "kestrix/sources/path_walk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/memory_file_system.h"

namespace {

using Node = MemoryFileSystem::Node;

// Each item as "file PATH", "named PATH" or "error PATH: reason".
std::vector<std::string> Walk(MemoryFileSystem& files, std::vector<std::string> paths,
                              WalkLimits limits = {}) {
  PathWalk walk(files, std::move(paths), limits);
  std::vector<std::string> items;
  WalkItem item;
  while (walk.Next(item)) {
    switch (item.kind) {
      case WalkItem::Kind::kNamedFile:
        items.push_back("named " + item.path);
        break;
      case WalkItem::Kind::kFoundFile:
        items.push_back("file " + item.path);
        break;
      case WalkItem::Kind::kError:
        items.push_back("error " + item.path + ": " + item.error.reason);
        break;
    }
  }
  return items;
}

// The names of each folder in byte order: a folder's files come at its
// name's place among its neighbours'.
TEST(PathWalkTest, WalksFoldersWithTheNamesOfEachInByteOrder) {
  MemoryFileSystem files;
  for (const char* path : {"wads/b.wad", "wads/a/z.wad", "wads/a/y.wad", "wads/B.wad",
                           "wads/\xc3\xa9.wad", "wads/c", "wads/a.wad", "wads/a-b.wad"}) {
    files.AddFile(path, "");
  }
  files.AddFolder("wads/empty");
  EXPECT_EQ(Walk(files, {"wads"}),
            (std::vector<std::string>{"file wads/B.wad", "file wads/a/y.wad", "file wads/a/z.wad",
                                      "file wads/a-b.wad", "file wads/a.wad", "file wads/b.wad",
                                      "file wads/c", "file wads/\xc3\xa9.wad"}));
}

TEST(PathWalkTest, KeepsThePathsAsNamedAndTheirOrder) {
  MemoryFileSystem files;
  files.AddFile("d/x.wad", "");
  files.AddFile("z.wad", "");
  EXPECT_EQ(
      Walk(files, {"z.wad", "d/", "d//", "d"}),
      (std::vector<std::string>{"named z.wad", "file d/x.wad", "file d//x.wad", "file d/x.wad"}));
}

// Whether an item is left, after each item: after a named path's last item
// once no path is left after it; in a folder, only once its walk has given
// false, for the folder might hold more.
TEST(PathWalkTest, SaysWhenNoItemIsLeft) {
  MemoryFileSystem files;
  files.AddFile("a.wad", "");
  files.AddFile("d/x.wad", "");
  const struct {
    std::vector<std::string> paths;
    std::vector<bool> ended;  // After each Next that gives an item.
  } kCases[] = {{{"a.wad"}, {true}},
                {{"gone.wad", "a.wad"}, {false, true}},
                {{"a.wad", "d"}, {false, false}},
                {{}, {}}};
  for (const auto& [paths, ended] : kCases) {
    SCOPED_TRACE(paths.size());
    PathWalk walk(files, paths);
    std::vector<bool> given;
    WalkItem item;
    while (walk.Next(item)) given.push_back(walk.Ended());
    EXPECT_EQ(given, ended);
    EXPECT_TRUE(walk.Ended());
  }
}

TEST(PathWalkTest, FollowsLinksToFilesButNotToFolders) {
  MemoryFileSystem files;
  files.AddFile("real/e1.wad", "");
  files.AddNode("top/file.wad", {Node::Kind::kLinkToFile, {}, {}, "real/e1.wad", {}, {}});
  files.AddNode("top/folder", {Node::Kind::kLinkToFolder, {}, {}, "real", {}, {}});
  files.AddNode("top/self", {Node::Kind::kLinkToFolder, {}, {}, "top", {}, {}});
  files.AddNode("top/fifo", {Node::Kind::kOther, {}, "FIFO", {}, {}, {}});
  EXPECT_EQ(Walk(files, {"top"}), std::vector<std::string>{"file top/file.wad"});
  // Named, a link to a folder is walked.
  EXPECT_EQ(Walk(files, {"top/folder"}), std::vector<std::string>{"file top/folder/e1.wad"});
}

TEST(PathWalkTest, SaysWhatANamedPathIsWhenItIsNeitherFileNorFolder) {
  MemoryFileSystem files;
  files.AddNode("pipe", {Node::Kind::kOther, {}, "FIFO", {}, {}, {}});
  files.AddNode("tty", {Node::Kind::kOther, {}, "character device", {}, {}, {}});
  EXPECT_EQ(Walk(files, {"pipe", "missing", "tty", ""}),
            (std::vector<std::string>{"error pipe: not a regular file or folder (FIFO)",
                                      "error missing: No such file or directory",
                                      "error tty: not a regular file or folder (character device)",
                                      "error : No such file or directory"}));
}

TEST(PathWalkTest, TakesAFolderThatIsOneAboveItAsALoopAndGoesOn) {
  MemoryFileSystem files;
  files.AddFile("a/1.wad", "");
  files.AddFile("a/c/2.wad", "");
  files.AddNode("a/b", {Node::Kind::kFolder, {}, {}, "a", {}, {}});
  files.AddNode("a/c/d", {Node::Kind::kFolder, {}, {}, "a/c", {}, {}});
  EXPECT_EQ(Walk(files, {"a"}),
            (std::vector<std::string>{
                "file a/1.wad", "error a/b: folder loop: the same folder as a", "file a/c/2.wad",
                "error a/c/d: folder loop: the same folder as a/c"}));
}

TEST(PathWalkTest, ReportsAFolderThatCannotBeReadAndGoesOn) {
  MemoryFileSystem files;
  files.AddFile("top/a.wad", "");
  files.AddNode("top/b", {Node::Kind::kFolder, {}, {}, {}, "Permission denied", {}});
  files.AddFile("top/b/hidden.wad", "");
  files.AddNode("top/c", {Node::Kind::kFolder, {}, {}, {}, {}, "Input/output error"});
  files.AddFile("top/c/1.wad", "");
  files.AddFile("top/c/2.wad", "");
  files.AddFile("top/d.wad", "");
  EXPECT_EQ(Walk(files, {"top", "top/b"}),
            (std::vector<std::string>{"file top/a.wad", "error top/b: Permission denied",
                                      "error top/c: Input/output error", "file top/d.wad",
                                      "error top/b: Permission denied"}));
}

constexpr WalkLimits kOneNameABatch = {.names = 1, .leastBatch = 1};

TEST(PathWalkTest, ReadsAFolderAgainForEachBatchOfNamesInOrder) {
  MemoryFileSystem files;
  std::vector<std::string> expected;
  for (int i = 0; i < 30; ++i) {
    const std::string name = "big/" + std::to_string(1000 + (i * 7) % 30) + ".wad";
    files.AddFile(name, "");
  }
  for (int i = 0; i < 30; ++i) expected.push_back("file big/" + std::to_string(1000 + i) + ".wad");
  EXPECT_EQ(Walk(files, {"big"}, kOneNameABatch), expected);
  EXPECT_EQ(files.ReadsOf("big"), 30);
  // With the usual budget, once.
  EXPECT_EQ(Walk(files, {"big"}), expected);
  EXPECT_EQ(files.ReadsOf("big"), 31);
}

// A folder of many names, half of them links to files, named and five
// folders down: the work of the walk, counted as the system calls it would
// make (entries listed, entries looked at), is the same at any depth:
// each name is listed once and each link looked at once.
TEST(PathWalkTest, WalksAWideFolderInWorkLinearInItsEntriesAtAnyDepth) {
  constexpr int kNames = 50000;
  MemoryFileSystem files;
  files.AddFile("real.wad", "");
  for (const std::string folder : {"wide", "a/b/c/d/e/wide"}) {
    for (int i = 0; i < kNames; ++i) {
      const std::string path = folder + "/level-pack-" + std::to_string(100000 + i);
      if (i % 2 == 0) {
        files.AddFile(path + ".wad", "");
      } else {
        files.AddNode(path + ".lnk", {Node::Kind::kLinkToFile, {}, {}, "real.wad", {}, {}});
      }
    }
  }
  struct Work {
    std::uint64_t listed, resolved;
    std::size_t items;
  };
  auto walk = [&files](const std::string& path) {
    const std::uint64_t listed = files.EntriesListed(), resolved = files.KindsResolved();
    const std::size_t items = Walk(files, {path}).size();
    return Work{files.EntriesListed() - listed, files.KindsResolved() - resolved, items};
  };
  const Work named = walk("wide");
  const Work deep = walk("a");
  EXPECT_EQ(named.items, static_cast<std::size_t>(kNames));
  EXPECT_EQ(deep.items, static_cast<std::size_t>(kNames));
  EXPECT_EQ(named.listed, static_cast<std::uint64_t>(kNames));
  EXPECT_EQ(named.resolved, static_cast<std::uint64_t>(kNames / 2));
  // Five folders more, of one entry each.
  EXPECT_LE(deep.listed, named.listed + named.listed / 1000);
  EXPECT_LE(deep.resolved, named.resolved + named.resolved / 1000);
}

// Past the budget of names a folder is read once for each batch the budget
// holds, and each link is still looked at once.
TEST(PathWalkTest, ReadsAFolderPastTheBudgetOnceForEachBatchAndEachLinkOnce) {
  constexpr int kNames = 10000;
  MemoryFileSystem files;
  files.AddFile("real.wad", "");
  std::vector<std::string> expected;
  for (int i = 0; i < kNames; ++i) {
    const std::string path = "wide/" + std::to_string(100000 + (i * 7919) % kNames);
    files.AddNode(path, {Node::Kind::kLinkToFile, {}, {}, "real.wad", {}, {}});
    expected.push_back("file wide/" + std::to_string(100000 + i));
  }
  const std::size_t cost = kNames * (sizeof(FolderEntry) + 6);
  const WalkLimits limits = {.names = cost / 8, .leastBatch = cost / 8};
  EXPECT_EQ(Walk(files, {"wide"}, limits), expected);
  EXPECT_GE(files.ReadsOf("wide"), 8);
  EXPECT_LE(files.ReadsOf("wide"), 9);
  EXPECT_EQ(files.KindsResolved(), static_cast<std::uint64_t>(kNames));
}

// A chain of folders, each read a name at a time: no more than the budget
// of them is held open, those closed are opened again for their next
// batch, and the walk is the same.
TEST(PathWalkTest, KeepsOpenNoMoreFoldersThanItsBudget) {
  MemoryFileSystem files;
  std::string folder = "top";
  for (int depth = 0; depth < 40; ++depth) {
    files.AddFile(folder + "/a.wad", "");
    files.AddFile(folder + "/z.wad", "");
    folder += "/m";
  }
  const std::vector<std::string> whole = Walk(files, {"top"});
  ASSERT_EQ(whole.size(), 80u);
  // Each folder is closed once its names are all held, before the next opens.
  EXPECT_EQ(files.MostFoldersOpen(), 1);
  WalkLimits limits = kOneNameABatch;
  limits.openFolders = 4;
  EXPECT_EQ(Walk(files, {"top"}, limits), whole);
  EXPECT_LE(files.MostFoldersOpen(), 5);
  // Each folder read for its three names: opened, then read again twice.
  EXPECT_EQ(files.ReadsOf("top/m/m/m"), 1 + 3);
}

// A folder that is another one when it is opened again for its next batch
// (moved, replaced) ends its walk with an error.
TEST(PathWalkTest, ReportsAFolderReplacedBetweenItsBatches) {
  MemoryFileSystem files;
  for (const char* name : {"a.wad", "b/x.wad", "c.wad"}) {
    files.AddFile(std::string("top/dir/") + name, "");
    files.AddFile(std::string("other/") + name, "");
  }
  // Closed while its folder b is walked, a name at a time.
  WalkLimits limits = kOneNameABatch;
  limits.openFolders = 0;
  PathWalk walk(files, {"top"}, limits);
  WalkItem item;
  ASSERT_TRUE(walk.Next(item));
  EXPECT_EQ(item.path, "top/dir/a.wad");
  ASSERT_TRUE(walk.Next(item));
  EXPECT_EQ(item.path, "top/dir/b/x.wad");
  files.AddNode("top/dir", {Node::Kind::kFolder, {}, {}, "other", {}, {}});
  ASSERT_TRUE(walk.Next(item));
  EXPECT_EQ(item.kind, WalkItem::Kind::kError);
  EXPECT_EQ(item.path, "top/dir");
  EXPECT_EQ(item.error.reason, "folder replaced by another while it was walked");
  EXPECT_FALSE(walk.Next(item));
}

// A folder of the kernel's own file systems is passed over, named or found.
TEST(PathWalkTest, PassesOverFoldersOfTheKernel) {
  MemoryFileSystem files;
  files.AddFile("root/a.wad", "");
  files.AddFile("root/sys/kernel/notes", "");
  files.AddFile("root/z.wad", "");
  files.MarkOfTheKernel("root/sys");
  files.MarkOfTheKernel("root/sys/kernel");
  EXPECT_EQ(Walk(files, {"root", "root/sys/kernel", "root/sys/kernel/notes"}),
            (std::vector<std::string>{"file root/a.wad", "file root/z.wad",
                                      "named root/sys/kernel/notes"}));
}

TEST(PathWalkTest, JoinsNamesToFoldersAsFindDoes) {
  EXPECT_EQ(PathInFolder("a", "b"), "a/b");
  EXPECT_EQ(PathInFolder("a/", "b"), "a/b");
  EXPECT_EQ(PathInFolder("/", "b"), "/b");
  EXPECT_EQ(PathInFolder("a//", "b"), "a//b");
}

}  // namespace
