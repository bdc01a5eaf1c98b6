// The files and folders a run reads: the system's (SystemFileSystem in
// kestrix/system/system.h) or, for the unit tests, ones held in memory. Paths are
// bytes: on POSIX as the system takes them; on Windows UTF-8, turned into
// wide characters where the system is called.
#ifndef KESTRIX_KESTRIX_SYSTEM_FILE_SYSTEM_H_
#define KESTRIX_KESTRIX_SYSTEM_FILE_SYSTEM_H_

#include <cstdint>
#include <memory>
#include <string>

#include "kestrix/formats/byte_source.h"
#include "kestrix/formats/result.h"

// What a path names, links followed.
enum class PathKind {
  kFile,    // A regular file.
  kFolder,  // A folder.
  kOther,   // A FIFO, a device, a socket: never opened.
};

struct PathStatus {
  PathKind kind;
  std::string otherKind;  // For kOther, what it is: "FIFO", "socket"...
};

// What an entry of a folder is, for a walk: a link to a regular file is a
// file, a link to a folder is passed over, as is anything but files and
// folders. A folder's listing tells the kinds it can without a system call
// for each entry; the others it gives as a link or of no kind, which
// Folder::ResolveKind then tells.
enum class EntryKind {
  kFile,
  kFolder,
  kPassedOver,
  kLink,     // A link: a file or passed over, by what it leads to.
  kUnknown,  // The listing gives no kind (some file systems do not).
};

struct FolderEntry {
  std::string name;
  EntryKind kind;
};

// Tells folders apart: the same folder reached by two paths (a bind mount)
// has the same identity.
struct FolderIdentity {
  std::uint64_t device = 0;
  std::uint64_t node = 0;
  bool operator==(const FolderIdentity&) const = default;
};

// A folder open for reading its entries: it holds a descriptor of the
// system (a handle on Windows) until it is destroyed.
class Folder {
 public:
  virtual ~Folder() = default;
  virtual FolderIdentity Identity() const = 0;
  // True for a folder of one of the kernel's own file systems (/proc, /sys
  // and the like, by the file system's type), whose files hold no WADs and
  // often fewer bytes than their sizes say.
  virtual bool OfTheKernel() const = 0;
  // Gives the next entry, in the system's order, but "." and "..", of the
  // kind its listing tells: false at the end.
  virtual Result<bool> Next(FolderEntry& entry) = 0;
  // Makes a kLink or kUnknown entry that Next gave a file, a folder or
  // passed over, by its status (one or two system calls); an entry that
  // cannot be looked at is passed over.
  virtual void ResolveKind(FolderEntry& entry) = 0;
  // Goes back to the first entry.
  virtual Status Rewind() = 0;
};

// Paths of any length: where the system takes no path so long at once
// (PATH_MAX on POSIX, MAX_PATH on Windows), each call takes it a stretch at
// a time, or in the system's form for long paths.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // What path names, links followed.
  virtual Result<PathStatus> StatusOf(const std::string& path) = 0;
  // Opens a regular file for reading; an Error when it cannot be opened or
  // is no regular file. Opening never waits, whatever the path names.
  virtual Result<std::unique_ptr<ByteSource>> OpenFile(const std::string& path) = 0;
  // Opens a folder; with followLink false, a link there is an Error.
  virtual Result<std::unique_ptr<Folder>> OpenFolder(const std::string& path, bool followLink) = 0;
};

// The path of the entry name in the folder at folder: a separator between,
// unless folder ends with one.
std::string PathInFolder(const std::string& folder, const std::string& name);

// A path as the folder its last name is in and that name: "a/b" and
// "c.wad" for "a/b/c.wad", "/" and "c.wad" for "/c.wad", "" and "c.wad"
// for "c.wad" (the current folder). On Windows a backslash separates too,
// and a drive's colon ends the folder ("C:" and "c.wad" for "C:c.wad").
struct FolderAndName {
  std::string folder;
  std::string name;
};
FolderAndName SplitPath(const std::string& path);

#endif  // KESTRIX_KESTRIX_SYSTEM_FILE_SYSTEM_H_
