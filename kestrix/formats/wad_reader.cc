#include "kestrix/formats/wad_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kBlockSize = kDirectoryBlockEntries * kDirectoryEntrySize;

// The bytes of a page, at least: a read of the directory lands where its
// offset in the file stands in a page (ReadPlace).
constexpr std::size_t kPageSize = 4096;

// Where in block (kPageSize bytes longer than a block) the directory's bytes
// from offset on are read: at the same place in a page as in the file, so
// that the system's copy into it runs at full speed whatever the directory's
// offset (docs/performance.md, "The job's thread lightened").
unsigned char* ReadPlace(unsigned char* block, std::uint64_t offset) {
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  return block + ((static_cast<std::uintptr_t>(offset) - start) & (kPageSize - 1));
}

Error CutShort(std::uint64_t whole, std::int32_t count) {
  return Error{"directory cut short: " + std::to_string(whole) + " of " + std::to_string(count) +
               " entries"};
}

}  // namespace

Result<std::size_t> ReadStart(ByteSource& source, unsigned char* bytes, std::size_t size) {
  if (Status sought = source.Seek(0); !sought) return sought.error();
  return source.Read(bytes, size);
}

std::string_view WadTypeName(WadType type) { return type == WadType::kIwad ? "IWAD" : "PWAD"; }

std::optional<WadType> WadTypeOf(const unsigned char* identification) {
  if (std::memcmp(identification, "IWAD", 4) == 0) return WadType::kIwad;
  if (std::memcmp(identification, "PWAD", 4) == 0) return WadType::kPwad;
  return std::nullopt;
}

DirectoryReader::DirectoryReader() : block_(new unsigned char[kBlockSize + kPageSize]) {}

Status DirectoryReader::ReadLevels(ByteSource& wad, LevelSink& sink) {
  Result<std::size_t> headerRead = ReadStart(wad, block_.get(), kWadHeaderSize);
  if (!headerRead) return headerRead.error();
  if (*headerRead < kWadHeaderSize) {
    return Error{"header cut short: " + std::to_string(*headerRead) + " of 12 bytes"};
  }
  const WadHeader header = DecodeWadHeader(block_.get());
  if (header.lumpCount < 0) {
    return Error{"the header gives a negative number of entries (" +
                 std::to_string(header.lumpCount) + ")"};
  }
  if (header.lumpCount > 0 && header.directoryOffset >= wad.Size()) {
    return Error{"the directory starts past the end of the file"};
  }
  LevelScanner scanner(sink);
  do {
    if (Status walked = WalkDirectory(wad, header, scanner); !walked) return walked;
  } while (scanner.FinishDirectory());
  return {};
}

Status DirectoryReader::ReadLevels(ByteSource& wad, LevelSink& sink, DirectoryObserver& observer) {
  observer_ = &observer;
  observed_ = 0;
  Status read = ReadLevels(wad, sink);
  observer_ = nullptr;
  return read;
}

Status DirectoryReader::WalkDirectory(ByteSource& wad, const WadHeader& header,
                                      LevelScanner& scanner) {
  const auto count = static_cast<std::uint64_t>(header.lumpCount);
  std::uint64_t next = scanner.NextIndex();
  if (Status sought = wad.Seek(header.directoryOffset + next * kDirectoryEntrySize); !sought) {
    return sought.error();
  }
  while (next < count) {
    const auto wanted = static_cast<std::size_t>(
        std::min<std::uint64_t>(count - next, kDirectoryBlockEntries) * kDirectoryEntrySize);
    unsigned char* const into =
        ReadPlace(block_.get(), header.directoryOffset + next * kDirectoryEntrySize);
    Result<std::size_t> read = wad.Read(into, wanted);
    if (!read) return read.error();
    const std::size_t entries = *read / kDirectoryEntrySize;
    scanner.Scan(into, entries);
    if (observer_ != nullptr && next + entries > observed_) {
      // A walk again from TEXTMAP gives entries already taken; they are not.
      const std::uint64_t from = std::max(observed_, next);
      const auto seen = static_cast<std::size_t>(from - next);
      observer_->TakeEntries(into + seen * kDirectoryEntrySize, entries - seen, from);
      observed_ = next + entries;
    }
    next += entries;
    if (*read < wanted) return CutShort(next, header.lumpCount);
  }
  return {};
}
