// WADs of up to 4 GiB: a directory anywhere in the 32-bit offset's range is
// reached, on 32-bit systems too. The files are sparse, so they take almost
// no room on disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "tests/support/expected_output.h"
#include "tests/support/process_runner.h"
#include "tools/wad_builder.h"

namespace {

// Writes a WAD whose directory of three levels lies at directoryOffset, with
// nothing but a hole between the header and it. Gives 0 or the errno.
int WriteSparseWad(const std::string& path, std::uint32_t directoryOffset) {
  const std::string header = WadHeaderBytes("IWAD", 3, directoryOffset);
  const std::string directory =
      DirectoryEntryBytes("MAP01") + DirectoryEntryBytes("MAP02") + DirectoryEntryBytes("MAP03");
  int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (file < 0) return errno;
  int error = 0;
  if (pwrite(file, header.data(), header.size(), 0) != static_cast<ssize_t>(header.size()) ||
      pwrite(file, directory.data(), directory.size(), static_cast<off_t>(directoryOffset)) !=
          static_cast<ssize_t>(directory.size())) {
    error = errno;
  }
  close(file);
  return error;
}

TEST(LargeFileTest, ListsADirectoryAnywhereBelow4GiB) {
  const struct {
    const char* what;
    std::uint32_t directoryOffset;
  } cases[] = {
      {"just past 2 GiB", 0x80000010u},
      {"ending at 4 GiB", 0xffffffd0u},
      {"reaching past 4 GiB", 0xfffffff0u},
  };
  TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string wad = dir.Path("FAR.WAD");
    const int error = WriteSparseWad(wad, c.directoryOffset);
    if (error == EFBIG || error == ENOSPC) {
      GTEST_SKIP() << "the file system of " << dir.path
                   << " holds no sparse file of 4 GiB: " << std::strerror(error);
    }
    ASSERT_EQ(error, 0) << std::strerror(error);
    ProcessResult result = RunProcess(ProgramCommand({KX2W_PATH, wad}));
    EXPECT_EQ(result.output, kIwadHeading + "    MAP01 MAP02 MAP03 \r\n");
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.exitCode, 0);
  }
}

}  // namespace
