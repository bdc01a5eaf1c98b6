// What a run reads, in order: the paths named on the command line, and in
// each folder among them the files below it, walked with the names of each
// folder in byte order. Links to folders are not followed; a folder that is
// one of the folders above it (a bind mount) is an error for it, as is a
// folder that cannot be read, and the walk goes on. A folder of the
// kernel's own file systems (/proc, /sys) is passed over.
#ifndef KESTRIX_KESTRIX_SOURCES_PATH_WALK_H_
#define KESTRIX_KESTRIX_SOURCES_PATH_WALK_H_

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "kestrix/formats/result.h"
#include "kestrix/system/file_system.h"

// One thing to read, or to report.
struct WalkItem {
  enum class Kind {
    kNamedFile,  // A file named on the command line.
    kFoundFile,  // A file found in a walk: passed over when neither WAD nor archive.
    kError,      // A path that cannot be read: error says why.
  };
  Kind kind = Kind::kNamedFile;
  std::string path;
  Error error;
};

// What a walk holds at most.
struct WalkLimits {
  // The bytes of the names (with their records) that the folders open hold
  // in their batches, all together; a batch may take at least leastBatch,
  // whatever the others hold.
  std::size_t names = 8 * 1024 * 1024;
  std::size_t leastBatch = 64 * 1024;
  // The folders kept open for their next batch; past them the outermost is
  // closed, and opened again by its path for its next batch.
  std::size_t openFolders = 16;
};

class PathWalk {
 public:
  // A folder's names are read in a batch: the smallest names not yet walked
  // that the budget holds, sorted. A folder whose names all fit is read
  // once, and closed; one of more names is read again for each batch. Each
  // name is looked at (stat) once, when its batch is read.
  PathWalk(FileSystem& fileSystem, std::vector<std::string> paths, WalkLimits limits = {});

  // Gives the next item: false when all have been given.
  bool Next(WalkItem& item);

  // True when no item is left: no path named is left to look at and no
  // folder is being walked, so that Next gives false.
  bool Ended() const { return folders_.empty() && nextPath_ == paths_.size(); }

 private:
  // A folder being walked.
  struct WalkedFolder {
    // Open while names are left for a next batch, within the budget.
    std::unique_ptr<Folder> folder;
    FolderIdentity identity;
    bool named = false;              // Named on the command line: a link there is followed.
    std::size_t pathLength = 0;      // Of its path, which path_ starts with.
    std::vector<FolderEntry> batch;  // Sorted.
    std::size_t batchCost = 0;
    std::size_t nextInBatch = 0;
    bool read = false;      // A batch has been read.
    bool moreNames = true;  // Names beyond the batch are left.
  };

  // What entering a folder came to.
  enum class Entered { kWalking, kError, kPassedOver };

  // Reads the next batch of the innermost folder.
  Status ReadBatch(WalkedFolder& walked);
  // Opens the folder at path for walking, or gives an error item.
  Entered EnterFolder(std::string path, bool named, WalkItem& item);
  // Leaves the innermost folder.
  void LeaveFolder();
  // Closes the outermost folders kept open, past the budget.
  void CloseFoldersPastTheBudget();

  FileSystem& fileSystem_;
  std::vector<std::string> paths_;
  std::size_t nextPath_ = 0;
  WalkLimits limits_;
  std::vector<WalkedFolder> folders_;  // Innermost last.
  std::string path_;                   // Of the innermost folder.
  std::size_t heldCost_ = 0;           // Of the batches of all folders walked.
  std::size_t openFolders_ = 0;        // Of those, held open.
};

#endif  // KESTRIX_KESTRIX_SOURCES_PATH_WALK_H_
