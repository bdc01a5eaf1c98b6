/*
 * Walks a directory tree recursively, leaving out directories themselves, so empty ones go unseen.
 */
#include "tests/packaging_support.h"

#include <algorithm>
#include <filesystem>

std::vector<std::string> RegularFilesUnder(const std::string& directory) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
    if (entry.is_regular_file()) {
      files.push_back(std::filesystem::relative(entry.path(), directory).string());
    }
  }
  // The iteration order is unspecified; sorting lets callers compare whole lists.
  std::sort(files.begin(), files.end());
  return files;
}
