// The output folder and the files written into it on POSIX. The folder is
// held open and every call names a file relative to it, so that the files
// stay in it whatever happens to its path; each file is made under a
// temporary name that no other file has (O_CREAT | O_EXCL), written, closed
// and renamed over its own name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>

#include "kestrix/system/posix/descriptor.h"
#include "kestrix/system/system.h"

namespace {

// Tells this process's temporary names apart.
std::atomic<std::uint64_t> temporaryNumber{0};

// How many temporary names a file tries before it gives up: others are
// taken only by files left behind by a run of the same process number.
constexpr int kTemporaryNameTries = 64;

// A descriptor for writing a new file beside name in folder, and the
// temporary name it was made under.
Result<std::pair<int, std::string>> MakeTemporaryFile(int folder, std::string_view name) {
  for (int tries = 0;; ++tries) {
    std::string temporary = "." + std::string(name) + "." + std::to_string(getpid()) + "-" +
                            std::to_string(temporaryNumber++) + ".tmp";
    const int descriptor =
        openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (descriptor >= 0) return std::pair<int, std::string>(descriptor, std::move(temporary));
    if (errno == EINTR) continue;
    if (errno != EEXIST || tries + 1 >= kTemporaryNameTries) return ErrorOf(errno);
  }
}

class PosixFileWriter final : public FileWriter {
 public:
  PosixFileWriter(std::shared_ptr<const OwnedDescriptor> folder, int descriptor,
                  std::string temporary, std::string name)
      : folder_(std::move(folder)),
        descriptor_(descriptor),
        temporary_(std::move(temporary)),
        name_(std::move(name)) {}
  ~PosixFileWriter() override { Discard(); }
  PosixFileWriter(const PosixFileWriter&) = delete;
  PosixFileWriter& operator=(const PosixFileWriter&) = delete;

  Status Write(std::string_view bytes) override {
    if (descriptor_ < 0) return Error{"the file is no longer open"};
    while (!bytes.empty()) {
      const ssize_t wrote = write(descriptor_, bytes.data(), bytes.size());
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote < 0) return ErrorOf(errno);
      // A regular file takes at least one byte or says why not; nothing
      // taken and no reason can only be a full disk.
      if (wrote == 0) return ErrorOf(ENOSPC);
      bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return {};
  }

  Status Commit() override {
    if (descriptor_ < 0) return Error{"the file is no longer open"};
    // Linux closes the descriptor even when close is interrupted.
    if (close(std::exchange(descriptor_, -1)) != 0 && errno != EINTR) return Discarded(errno);
    if (renameat(folder_->Get(), temporary_.c_str(), folder_->Get(), name_.c_str()) != 0) {
      return Discarded(errno);
    }
    placed_ = true;
    return {};
  }

 private:
  // Removes the temporary file, and gives the error that made it go.
  Error Discarded(int errorNumber) {
    Discard();
    return ErrorOf(errorNumber);
  }

  void Discard() {
    if (placed_) return;
    if (descriptor_ >= 0) close(std::exchange(descriptor_, -1));
    unlinkat(folder_->Get(), temporary_.c_str(), 0);
    placed_ = true;
  }

  std::shared_ptr<const OwnedDescriptor> folder_;
  int descriptor_;
  std::string temporary_;
  std::string name_;
  bool placed_ = false;  // Renamed into place, or removed.
};

class PosixOutputFolder final : public OutputFolder {
 public:
  explicit PosixOutputFolder(int descriptor)
      : folder_(std::make_shared<const OwnedDescriptor>(descriptor)) {}

  Result<std::unique_ptr<FileWriter>> StartFile(std::string_view name) override {
    if (!IsPlainFileName(name)) return Error{"not a file name of its own"};
    Result<std::pair<int, std::string>> made = MakeTemporaryFile(folder_->Get(), name);
    if (!made) return made.error();
    return std::unique_ptr<FileWriter>(
        new PosixFileWriter(folder_, made->first, std::move(made->second), std::string(name)));
  }

 private:
  std::shared_ptr<const OwnedDescriptor> folder_;
};

// Makes the folder at path and those above it that are missing; a folder
// already there is no error. The errors of the folders above are those of
// the last: opening the folder tells them.
void MakeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    if (path[slash - 1] != '/') mkdir(path.substr(0, slash).c_str(), 0777);
  }
  mkdir(path.c_str(), 0777);
}

}  // namespace

Result<std::unique_ptr<OutputFolder>> OpenOutputFolder(const std::string& path) {
  if (path.empty()) return Error{"no folder named"};
  MakeFolders(path);
  const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
  if (folder < 0) {
    // A folder that mkdir could not make gives ENOENT here; mkdir's own
    // error says more.
    const int openError = errno;
    if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return ErrorOf(errno);
    return ErrorOf(openError);
  }
  auto opened = std::make_unique<PosixOutputFolder>(folder);
  // Files can be made in it: a trial file is made and removed.
  Result<std::pair<int, std::string>> trial = MakeTemporaryFile(folder, "kestrix-check");
  if (!trial) return trial.error();
  close(trial->first);
  unlinkat(folder, trial->second.c_str(), 0);
  return std::unique_ptr<OutputFolder>(std::move(opened));
}
