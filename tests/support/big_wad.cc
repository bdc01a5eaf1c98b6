#include "tests/support/big_wad.h"

#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "tools/wad_builder.h"

std::string BigWadPath() {
  const std::string path = BIG_WAD_PATH;
  const std::uintmax_t size = 12 + 16 * static_cast<std::uintmax_t>(kBigWadEntries);
  std::error_code error;
  if (std::filesystem::file_size(path, error) == size) return path;
  // Tests that run side by side may both write it; each writes its own copy.
  const std::string partial = path + ".partial." + std::to_string(getpid());
  if (!WriteSyntheticWad(partial, "IWAD", kBigWadEntries, true)) {
    throw std::runtime_error("cannot write " + partial);
  }
  std::filesystem::rename(partial, path);
  return path;
}
