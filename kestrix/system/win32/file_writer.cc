// The output folder and the files written into it on Windows, by
// wide-character paths: each file is made under a temporary name that no
// other file has (CREATE_NEW), written, closed and moved over its own name
// (MoveFileExW, replacing a file of that name).
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

#include "kestrix/system/system.h"
#include "kestrix/system/win32/windows_text.h"

namespace {

// Tells this process's temporary names apart.
std::atomic<std::uint64_t> temporaryNumber{0};

// How many temporary names a file tries before it gives up: others are
// taken only by files left behind by a run of the same process number.
constexpr int kTemporaryNameTries = 64;

// A handle for writing a new file beside name in folder, and the temporary
// file's path.
Result<std::pair<HANDLE, std::string>> MakeTemporaryFile(const std::string& folder,
                                                         std::string_view name, DWORD flags) {
  for (int tries = 0;; ++tries) {
    std::string temporary =
        PathInFolder(folder, "." + std::string(name) + "." + std::to_string(GetCurrentProcessId()) +
                                 "-" + std::to_string(temporaryNumber++) + ".tmp");
    const HANDLE handle = CreateFileW(WindowsWide(temporary).c_str(), GENERIC_WRITE, 0, nullptr,
                                      CREATE_NEW, flags, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      return std::pair<HANDLE, std::string>(handle, std::move(temporary));
    }
    const DWORD error = GetLastError();
    if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) ||
        tries + 1 >= kTemporaryNameTries) {
      return SystemError(error);
    }
  }
}

class WindowsFileWriter final : public FileWriter {
 public:
  WindowsFileWriter(HANDLE handle, std::string temporary, std::string path)
      : handle_(handle), temporary_(std::move(temporary)), path_(std::move(path)) {}
  ~WindowsFileWriter() override { Discard(); }
  WindowsFileWriter(const WindowsFileWriter&) = delete;
  WindowsFileWriter& operator=(const WindowsFileWriter&) = delete;

  Status Write(std::string_view bytes) override {
    if (handle_ == INVALID_HANDLE_VALUE) return Error{"the file is no longer open"};
    while (!bytes.empty()) {
      const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
      DWORD wrote = 0;
      if (!WriteFile(handle_, bytes.data(), asked, &wrote, nullptr)) return LastError();
      if (wrote == 0) return SystemError(ERROR_DISK_FULL);
      bytes.remove_prefix(wrote);
    }
    return {};
  }

  Status Commit() override {
    if (handle_ == INVALID_HANDLE_VALUE) return Error{"the file is no longer open"};
    if (!CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE))) return Discarded();
    if (!MoveFileExW(WindowsWide(temporary_).c_str(), WindowsWide(path_).c_str(),
                     MOVEFILE_REPLACE_EXISTING)) {
      return Discarded();
    }
    placed_ = true;
    return {};
  }

 private:
  // Removes the temporary file, and gives the error that made it go.
  Error Discarded() {
    const DWORD error = GetLastError();
    Discard();
    return SystemError(error);
  }

  void Discard() {
    if (placed_) return;
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
    DeleteFileW(WindowsWide(temporary_).c_str());
    placed_ = true;
  }

  HANDLE handle_;
  std::string temporary_;
  std::string path_;
  bool placed_ = false;  // Moved into place, or removed.
};

class WindowsOutputFolder final : public OutputFolder {
 public:
  explicit WindowsOutputFolder(std::string path) : path_(std::move(path)) {}

  Result<std::unique_ptr<FileWriter>> StartFile(std::string_view name) override {
    if (!IsPlainFileName(name)) return Error{"not a file name of its own"};
    Result<std::pair<HANDLE, std::string>> made =
        MakeTemporaryFile(path_, name, FILE_ATTRIBUTE_NORMAL);
    if (!made) return made.error();
    return std::unique_ptr<FileWriter>(new WindowsFileWriter(
        made->first, std::move(made->second), PathInFolder(path_, std::string(name))));
  }

 private:
  std::string path_;
};

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Where the folders that can be made begin in path: past a drive ("C:"), or
// past the server and share of a network path ("\\server\share").
std::size_t FirstMadeFolder(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') return 2;
  if (path.size() < 2 || !IsSeparator(path[0]) || !IsSeparator(path[1])) return 0;
  std::size_t at = 2;
  for (int part = 0; part < 2 && at < path.size(); ++part) {
    while (at < path.size() && !IsSeparator(path[at])) ++at;
    if (part == 0) ++at;
  }
  return at;
}

// Makes the folder at path and those above it that are missing; a folder
// already there is no error, and the others are told by what follows.
void MakeFolders(const std::string& path) {
  for (std::size_t at = FirstMadeFolder(path) + 1; at < path.size(); ++at) {
    if (IsSeparator(path[at]) && !IsSeparator(path[at - 1])) {
      CreateDirectoryW(WindowsWide(path.substr(0, at)).c_str(), nullptr);
    }
  }
  CreateDirectoryW(WindowsWide(path).c_str(), nullptr);
}

}  // namespace

Result<std::unique_ptr<OutputFolder>> OpenOutputFolder(const std::string& path) {
  if (path.empty()) return Error{"no folder named"};
  MakeFolders(path);
  const DWORD attributes = GetFileAttributesW(WindowsWide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // CreateDirectoryW's own error says more than that the folder is missing.
    if (!CreateDirectoryW(WindowsWide(path).c_str(), nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
      return LastError();
    }
    return SystemError(ERROR_PATH_NOT_FOUND);
  }
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return SystemError(ERROR_DIRECTORY);
  // Files can be made in it: a trial file is made, and goes when closed.
  Result<std::pair<HANDLE, std::string>> trial = MakeTemporaryFile(
      path, "kestrix-check", FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE);
  if (!trial) return trial.error();
  CloseHandle(trial->first);
  return std::unique_ptr<OutputFolder>(new WindowsOutputFolder(path));
}
