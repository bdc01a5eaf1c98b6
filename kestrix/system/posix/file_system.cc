// The system's files and folders on POSIX: paths of any length, a folder's
// entries looked at only where its listing does not tell their kinds.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>
#include <utility>

#include "kestrix/system/posix/descriptor.h"
#include "kestrix/system/system.h"

namespace {

// The error of the call that just failed on descriptor, which is closed.
Error ClosedOnError(int descriptor) {
  const int errorNumber = errno;
  close(descriptor);
  return ErrorOf(errorNumber);
}

// An open regular file, read with pread so that a seek costs no system call,
// and so that its duplicates read it on other threads.
class FileSource final : public ByteSource {
 public:
  FileSource(std::shared_ptr<const OwnedDescriptor> open, std::uint64_t size)
      : open_(std::move(open)), descriptor_(open_->Get()), size_(size) {}
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  std::unique_ptr<ByteSource> Duplicate() const override {
    return std::make_unique<FileSource>(open_, size_);
  }

  Result<std::size_t> Read(unsigned char* bytes, std::size_t size) override {
    std::size_t done = 0;
    while (done < size) {
      const ssize_t got =
          pread(descriptor_, bytes + done, size - done, static_cast<off_t>(position_ + done));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return ErrorOf(errno);
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
    }
    position_ += done;
    return done;
  }

  Status Seek(std::uint64_t offset) override {
    position_ = offset;
    return {};
  }

  std::uint64_t Size() const override { return size_; }

 private:
  const std::shared_ptr<const OwnedDescriptor> open_;
  const int descriptor_;
  std::uint64_t size_;
  std::uint64_t position_ = 0;
};

// The kind of an entry by its status, a link's by what it leads to (the
// status of its target, when follow).
EntryKind KindOfStatus(int directory, const char* name, bool follow) {
  struct stat status;
  if (fstatat(directory, name, &status, follow ? 0 : AT_SYMLINK_NOFOLLOW) != 0) {
    return EntryKind::kPassedOver;
  }
  if (S_ISREG(status.st_mode)) return EntryKind::kFile;
  if (S_ISDIR(status.st_mode)) return follow ? EntryKind::kPassedOver : EntryKind::kFolder;
  if (S_ISLNK(status.st_mode) && !follow) return EntryKind::kLink;
  return EntryKind::kPassedOver;
}

// The kind of an entry as its folder's listing gives it (d_type).
EntryKind KindOfType(unsigned char type) {
  switch (type) {
    case DT_REG:
      return EntryKind::kFile;
    case DT_DIR:
      return EntryKind::kFolder;
    case DT_LNK:
      return EntryKind::kLink;
    case DT_UNKNOWN:
      return EntryKind::kUnknown;
    default:
      return EntryKind::kPassedOver;
  }
}

// True for the file systems of the kernel's own, by their type: proc,
// sysfs, debugfs, tracefs, securityfs, selinuxfs, pstore, efivarfs, the
// cgroup file systems, binfmt_misc and the BPF file system; on Linux alone.
// A folder whose file system cannot be told (fstatfs fails) is taken as any.
bool OfTheKernel(int descriptor) {
#ifdef __linux__
  struct statfs status;
  if (fstatfs(descriptor, &status) != 0) return false;
  switch (static_cast<unsigned long>(status.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case SELINUX_MAGIC:
    case PSTOREFS_MAGIC:
    case EFIVARFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case BINFMTFS_MAGIC:
    case BPF_FS_MAGIC:
      return true;
    default:
      return false;
  }
#else
  (void)descriptor;
  return false;
#endif
}

class PosixFolder final : public Folder {
 public:
  PosixFolder(DIR* directory, FolderIdentity identity, bool ofTheKernel)
      : directory_(directory), identity_(identity), ofTheKernel_(ofTheKernel) {}
  ~PosixFolder() override { closedir(directory_); }
  PosixFolder(const PosixFolder&) = delete;
  PosixFolder& operator=(const PosixFolder&) = delete;

  FolderIdentity Identity() const override { return identity_; }

  bool OfTheKernel() const override { return ofTheKernel_; }

  Result<bool> Next(FolderEntry& entry) override {
    for (;;) {
      errno = 0;
      const dirent* next = readdir(directory_);
      if (next == nullptr) {
        if (errno != 0) return ErrorOf(errno);
        return false;
      }
      if (std::strcmp(next->d_name, ".") == 0 || std::strcmp(next->d_name, "..") == 0) continue;
      entry.name = next->d_name;
      entry.kind = KindOfType(next->d_type);
      return true;
    }
  }

  void ResolveKind(FolderEntry& entry) override {
    const int directory = dirfd(directory_);
    if (entry.kind == EntryKind::kUnknown) {
      entry.kind = KindOfStatus(directory, entry.name.c_str(), false);
    }
    // A link: a file when it leads to a regular file.
    if (entry.kind == EntryKind::kLink) {
      entry.kind = KindOfStatus(directory, entry.name.c_str(), true);
    }
  }

  Status Rewind() override {
    rewinddir(directory_);
    return {};
  }

 private:
  DIR* directory_;
  FolderIdentity identity_;
  bool ofTheKernel_;
};

// Calls call(folder, rest) with the folder that path's last stretch is
// relative to and that stretch, of fewer bytes than PATH_MAX: the working
// folder and path itself, or for a longer path a folder opened a stretch at
// a time, each stretch relative to the folder the one before opened (closed
// after the call). Gives the call's result, or -1 with errno set.
template <typename Call>
int AtShortPath(const std::string& path, Call call) {
  if (path.size() < PATH_MAX) return call(AT_FDCWD, path.c_str());
#ifdef O_PATH
  constexpr int kSearchOnly = O_PATH;
#else
  constexpr int kSearchOnly = O_RDONLY;
#endif
  int folder = AT_FDCWD;
  std::size_t start = 0;
  while (path.size() - start >= PATH_MAX) {
    // The longest stretch that ends at a separator and fits.
    const std::size_t end = path.rfind('/', start + PATH_MAX - 2);
    if (end == std::string::npos || end < start) {
      if (folder != AT_FDCWD) close(folder);
      errno = ENAMETOOLONG;
      return -1;
    }
    const std::string stretch = path.substr(start, end + 1 - start);
    const int next = openat(folder, stretch.c_str(), kSearchOnly | O_DIRECTORY | O_CLOEXEC);
    const int errorNumber = errno;
    if (folder != AT_FDCWD) close(folder);
    if (next < 0) {
      errno = errorNumber;
      return -1;
    }
    folder = next;
    start = end + 1;
  }
  const int result = call(folder, path.c_str() + start);
  const int errorNumber = errno;
  if (folder != AT_FDCWD) close(folder);
  errno = errorNumber;
  return result;
}

// open(2) of a path of any length.
int OpenPath(const std::string& path, int flags) {
  return AtShortPath(path,
                     [flags](int folder, const char* rest) { return openat(folder, rest, flags); });
}

std::string OtherKindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "FIFO";
  if (S_ISSOCK(mode)) return "socket";
  if (S_ISCHR(mode)) return "character device";
  if (S_ISBLK(mode)) return "block device";
  return "unknown kind";
}

class PosixFileSystem final : public FileSystem {
 public:
  Result<PathStatus> StatusOf(const std::string& path) override {
    struct stat status;
    if (AtShortPath(path, [&status](int folder, const char* rest) {
          return fstatat(folder, rest, &status, 0);
        }) != 0) {
      return ErrorOf(errno);
    }
    if (S_ISREG(status.st_mode)) return PathStatus{PathKind::kFile, {}};
    if (S_ISDIR(status.st_mode)) return PathStatus{PathKind::kFolder, {}};
    return PathStatus{PathKind::kOther, OtherKindOf(status.st_mode)};
  }

  Result<std::unique_ptr<ByteSource>> OpenFile(const std::string& path) override {
    // Without waiting, should the path have become a FIFO since its status
    // was taken; then checked to be a regular file, which is read.
    const int descriptor = OpenPath(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descriptor < 0) return ErrorOf(errno);
    struct stat status;
    if (fstat(descriptor, &status) != 0) return ClosedOnError(descriptor);
    if (!S_ISREG(status.st_mode)) {
      close(descriptor);
      return Error{"not a regular file (" + OtherKindOf(status.st_mode) + ")"};
    }
    return std::unique_ptr<ByteSource>(
        new FileSource(std::make_shared<const OwnedDescriptor>(descriptor),
                       static_cast<std::uint64_t>(status.st_size)));
  }

  Result<std::unique_ptr<Folder>> OpenFolder(const std::string& path, bool followLink) override {
    const int descriptor = OpenPath(
        path, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
    if (descriptor < 0) return ErrorOf(errno);
    struct stat status;
    if (fstat(descriptor, &status) != 0) return ClosedOnError(descriptor);
    const bool ofTheKernel = OfTheKernel(descriptor);
    DIR* directory = fdopendir(descriptor);
    if (directory == nullptr) return ClosedOnError(descriptor);
    const FolderIdentity identity{static_cast<std::uint64_t>(status.st_dev),
                                  static_cast<std::uint64_t>(status.st_ino)};
    return std::unique_ptr<Folder>(new PosixFolder(directory, identity, ofTheKernel));
  }
};

}  // namespace

FileSystem& SystemFileSystem() {
  static PosixFileSystem fileSystem;
  return fileSystem;
}
