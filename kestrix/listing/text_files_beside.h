// The idgames text files that lie beside WADs on disk: a WAD's is the file
// of its name with .txt for its extension, in any case, in its folder
// (ChooseTextFileBeside). A folder's .txt names are listed once and kept for
// the WADs in it, the last few folders' at a time, so that a folder of many
// WADs is listed once, not once a WAD. Shared by the jobs of a run.
#ifndef KESTRIX_KESTRIX_LISTING_TEXT_FILES_BESIDE_H_
#define KESTRIX_KESTRIX_LISTING_TEXT_FILES_BESIDE_H_

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kestrix/system/file_system.h"

// The folders whose .txt names are kept at once, and the most names kept of
// one folder: a folder with more has no text file chosen in it.
inline constexpr std::size_t kKeptTextFolders = 16;
inline constexpr std::size_t kMaxFolderTextFiles = 4096;

class TextFilesBeside {
 public:
  // Looks in fileSystem, which outlives this.
  explicit TextFilesBeside(FileSystem& fileSystem) : fileSystem_(fileSystem) {}

  // The path and the name of the text file beside the WAD at wadPath; none
  // when there is none, or its folder cannot be listed.
  struct Found {
    std::string path;
    std::string name;
  };
  std::optional<Found> TextFileOf(const std::string& wadPath);

  // Opens a file it found.
  Result<std::unique_ptr<ByteSource>> Open(const std::string& path) {
    return fileSystem_.OpenFile(path);
  }

 private:
  // A folder's .txt names; none when it could not be listed or holds too
  // many.
  struct ListedFolder {
    std::string path;
    std::shared_ptr<const std::vector<std::string>> names;  // Null: none.
  };

  // Lists the folder's .txt names.
  ListedFolder List(const std::string& folder);

  FileSystem& fileSystem_;
  std::mutex lock_;                   // Over folders_.
  std::deque<ListedFolder> folders_;  // The last listed last.
};

#endif  // KESTRIX_KESTRIX_LISTING_TEXT_FILES_BESIDE_H_
