// The system's files and folders on Windows, by wide-character names: each
// UTF-8 (WTF-8) path is turned into UTF-16 at the call, in the \\?\ form of
// a full path where it is longer than MAX_PATH takes, and a folder's names
// come back as WTF-8 (kestrix/system/win32/wide_text.h).
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "kestrix/system/system.h"
#include "kestrix/system/win32/windows_text.h"

namespace {

// The path as a system call takes it: as it is, or, when MAX_PATH would not
// hold it (with room for a search's "\*"), as a full path of the form that
// starts "\\?\", which takes 32,767 characters and no "." or ".." in it.
std::wstring SystemPath(const std::string& path) {
  std::wstring wide = WindowsWide(path);
  if (wide.size() + 2 < MAX_PATH || wide.rfind(L"\\\\?\\", 0) == 0) return wide;
  const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return wide;
  std::wstring full(size, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  if (length == 0 || length >= size) return wide;
  full.resize(length);
  if (full.rfind(L"\\\\", 0) == 0) {
    // \\server\share, or a device's \\.\ form, which stays.
    if (full.rfind(L"\\\\.\\", 0) == 0) return full;
    return L"\\\\?\\UNC\\" + full.substr(2);
  }
  return L"\\\\?\\" + full;
}

// Opens what path names, links followed unless openLink, with access (0 to
// ask only of its kind). A folder opens too; a named pipe or a device opens
// without waiting.
HANDLE OpenPath(const std::string& path, DWORD access, bool openLink) {
  return CreateFileW(SystemPath(path).c_str(), access,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | (openLink ? FILE_FLAG_OPEN_REPARSE_POINT : 0),
                     nullptr);
}

// Closes a handle at the end of a scope.
class HandleCloser {
 public:
  explicit HandleCloser(HANDLE handle) : handle_(handle) {}
  ~HandleCloser() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  HandleCloser(const HandleCloser&) = delete;
  HandleCloser& operator=(const HandleCloser&) = delete;
  HANDLE Get() const { return handle_; }
  // Gives the handle up, to be closed by another owner.
  HANDLE Release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }

 private:
  HANDLE handle_;
};

// What an open handle is: a PathStatus, and the information of a file or
// folder on a disk.
Result<PathStatus> StatusOfHandle(HANDLE handle, BY_HANDLE_FILE_INFORMATION& information) {
  switch (GetFileType(handle)) {
    case FILE_TYPE_DISK:
      if (!GetFileInformationByHandle(handle, &information)) return LastError();
      if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        return PathStatus{PathKind::kFolder, {}};
      }
      return PathStatus{PathKind::kFile, {}};
    case FILE_TYPE_PIPE:
      return PathStatus{PathKind::kOther, "pipe"};
    case FILE_TYPE_CHAR:
      return PathStatus{PathKind::kOther, "character device"};
    default:
      return PathStatus{PathKind::kOther, "unknown kind"};
  }
}

// An open regular file, read at an offset so that a seek costs no system call.
class FileSource final : public ByteSource {
 public:
  FileSource(std::shared_ptr<void> open, std::uint64_t size)
      : open_(std::move(open)), handle_(open_.get()), size_(size) {}
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  // Reads at explicit offsets, so that duplicates read it on other threads.
  std::unique_ptr<ByteSource> Duplicate() const override {
    return std::make_unique<FileSource>(open_, size_);
  }

  Result<std::size_t> Read(unsigned char* bytes, std::size_t size) override {
    std::size_t done = 0;
    while (done < size) {
      const std::uint64_t at = position_ + done;
      OVERLAPPED where{};
      where.Offset = static_cast<DWORD>(at);
      where.OffsetHigh = static_cast<DWORD>(at >> 32);
      const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
      DWORD got = 0;
      if (!ReadFile(handle_, bytes + done, asked, &got, &where)) {
        const DWORD error = GetLastError();
        if (error == ERROR_HANDLE_EOF) break;
        return SystemError(error);
      }
      if (got == 0) break;
      done += got;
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
  const std::shared_ptr<void> open_;  // The handle, closed when the last source goes.
  const HANDLE handle_;
  std::uint64_t size_;
  std::uint64_t position_ = 0;
};

// True for the reparse points that are links: symbolic links and junctions
// (mount points). Others, such as the placeholders of files kept online,
// are the files and folders they stand for.
bool IsLinkTag(DWORD reparseTag) {
  return reparseTag == IO_REPARSE_TAG_SYMLINK || reparseTag == IO_REPARSE_TAG_MOUNT_POINT;
}

bool IsDotOrDotDot(const wchar_t* name) {
  return std::wcscmp(name, L".") == 0 || std::wcscmp(name, L"..") == 0;
}

// A folder's entries through FindFirstFileW, the folder itself held open so
// that its identity stays its own while it is open.
class WindowsFolder final : public Folder {
 public:
  WindowsFolder(HANDLE folder, std::string path, FolderIdentity identity)
      : folder_(folder), path_(std::move(path)), identity_(identity) {}
  ~WindowsFolder() override {
    EndSearch();
    CloseHandle(folder_);
  }
  WindowsFolder(const WindowsFolder&) = delete;
  WindowsFolder& operator=(const WindowsFolder&) = delete;

  FolderIdentity Identity() const override { return identity_; }

  bool OfTheKernel() const override { return false; }

  Result<bool> Next(FolderEntry& entry) override {
    for (;;) {
      if (ended_) return false;
      if (search_ == INVALID_HANDLE_VALUE) {
        search_ = FindFirstFileW(SystemPath(PathInFolder(path_, "*")).c_str(), &found_);
        if (search_ == INVALID_HANDLE_VALUE) {
          const DWORD error = GetLastError();
          // A drive's root has no "." or "..": empty, it has nothing.
          if (error != ERROR_FILE_NOT_FOUND) return SystemError(error);
          ended_ = true;
          return false;
        }
      } else if (!FindNextFileW(search_, &found_)) {
        const DWORD error = GetLastError();
        if (error != ERROR_NO_MORE_FILES) return SystemError(error);
        ended_ = true;
        return false;
      }
      if (IsDotOrDotDot(found_.cFileName)) continue;
      entry.name = Utf8FromWindows(found_.cFileName);
      entry.kind = KindOf(found_);
      return true;
    }
  }

  // A link is a file when it leads to a regular file; one that cannot be
  // opened is passed over.
  void ResolveKind(FolderEntry& entry) override {
    HandleCloser target(OpenPath(PathInFolder(path_, entry.name), 0, false));
    BY_HANDLE_FILE_INFORMATION information;
    const bool file = target.Get() != INVALID_HANDLE_VALUE && [&] {
      const Result<PathStatus> status = StatusOfHandle(target.Get(), information);
      return status && status->kind == PathKind::kFile;
    }();
    entry.kind = file ? EntryKind::kFile : EntryKind::kPassedOver;
  }

  Status Rewind() override {
    EndSearch();
    ended_ = false;
    return {};
  }

 private:
  void EndSearch() {
    if (search_ != INVALID_HANDLE_VALUE) FindClose(search_);
    search_ = INVALID_HANDLE_VALUE;
  }

  // What the entry that search found is, as far as the search tells: a
  // link to a folder is passed over, a link to another is resolved.
  static EntryKind KindOf(const WIN32_FIND_DATAW& found) {
    const bool folder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // dwReserved0 holds the reparse point's tag.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 ||
        !IsLinkTag(found.dwReserved0)) {
      return folder ? EntryKind::kFolder : EntryKind::kFile;
    }
    return folder ? EntryKind::kPassedOver : EntryKind::kLink;
  }

  HANDLE folder_;
  std::string path_;
  FolderIdentity identity_;
  HANDLE search_ = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW found_;
  bool ended_ = false;
};

class WindowsFileSystem final : public FileSystem {
 public:
  Result<PathStatus> StatusOf(const std::string& path) override {
    HandleCloser handle(OpenPath(path, 0, false));
    return StatusOfOpened(handle);
  }

  Result<std::unique_ptr<ByteSource>> OpenFile(const std::string& path) override {
    HandleCloser handle(OpenPath(path, GENERIC_READ, false));
    BY_HANDLE_FILE_INFORMATION information;
    Result<PathStatus> status = StatusOfOpened(handle, &information);
    if (!status) return status.error();
    if (status->kind != PathKind::kFile) {
      return Error{"not a regular file (" +
                   (status->kind == PathKind::kFolder ? std::string("folder") : status->otherKind) +
                   ")"};
    }
    const std::uint64_t size =
        (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    return std::unique_ptr<ByteSource>(
        new FileSource(std::shared_ptr<void>(handle.Release(), CloseHandle), size));
  }

  Result<std::unique_ptr<Folder>> OpenFolder(const std::string& path, bool followLink) override {
    HandleCloser handle(OpenPath(path, 0, !followLink));
    BY_HANDLE_FILE_INFORMATION information;
    Result<PathStatus> status = StatusOfOpened(handle, &information);
    if (!status) return status.error();
    if (status->kind != PathKind::kFolder) return SystemError(ERROR_DIRECTORY);
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
        (!GetFileInformationByHandleEx(handle.Get(), FileAttributeTagInfo, &tag, sizeof tag) ||
         IsLinkTag(tag.ReparseTag))) {
      return Error{"a link, not followed"};
    }
    const FolderIdentity identity{
        information.dwVolumeSerialNumber,
        (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
    return std::unique_ptr<Folder>(new WindowsFolder(handle.Release(), path, identity));
  }

 private:
  // What the handle that OpenPath gave is, or the error of its opening.
  static Result<PathStatus> StatusOfOpened(const HandleCloser& handle,
                                           BY_HANDLE_FILE_INFORMATION* information = nullptr) {
    if (handle.Get() == INVALID_HANDLE_VALUE) return LastError();
    BY_HANDLE_FILE_INFORMATION local;
    return StatusOfHandle(handle.Get(), information != nullptr ? *information : local);
  }
};

}  // namespace

FileSystem& SystemFileSystem() {
  static WindowsFileSystem fileSystem;
  return fileSystem;
}
