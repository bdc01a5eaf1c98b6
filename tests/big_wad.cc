#include "tests/big_wad.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tools/wad_builder.h"

std::string BigWadPath() {
  const std::string path = BIG_WAD_PATH;
  const std::uintmax_t size = 12 + 16 * static_cast<std::uintmax_t>(kBigWadEntries);
  std::error_code error;
  if (std::filesystem::file_size(path, error) == size) return path;
  const std::vector<std::string> level = LevelLumps("MAP01");
  // Tests that run side by side may both write it; each writes its own copy.
  const std::string partial = path + ".partial." + std::to_string(getpid());
  std::ofstream file(partial, std::ios::binary | std::ios::trunc);
  file << WadHeaderBytes("IWAD", kBigWadEntries, 12);
  std::string piece;
  for (std::int32_t entry = 0; entry < kBigWadEntries; ++entry) {
    std::string name = level[entry % 11];
    if (entry % 11 == 0) {
      const int number = entry / 11 % 99 + 1;
      name = "MAP" + std::to_string(number / 10) + std::to_string(number % 10);
    }
    piece += DirectoryEntryBytes(name, 12, 0);
    if (piece.size() >= 1 << 20) {
      file << piece;
      piece.clear();
    }
  }
  file << piece;
  if (!file.flush()) throw std::runtime_error("cannot write " + partial);
  file.close();
  std::filesystem::rename(partial, path);
  return path;
}
