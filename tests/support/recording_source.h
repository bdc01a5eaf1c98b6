// A ByteSource over bytes held in memory that notes the stretches of it that
// are read, and fails every read that reaches past a given offset: for the
// tests of what reads what, and how often.
#ifndef KESTRIX_TESTS_SUPPORT_RECORDING_SOURCE_H_
#define KESTRIX_TESTS_SUPPORT_RECORDING_SOURCE_H_

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/memory_source.h"

class RecordingSource final : public ByteSource {
 public:
  // The bytes; a read that reaches past failAt fails, as a refused read.
  explicit RecordingSource(std::string bytes, std::uint64_t failAt = ~std::uint64_t{0})
      : bytes_(std::move(bytes)), failAt_(failAt) {}

  Result<std::size_t> Read(unsigned char* bytes, std::size_t size) override {
    if (position_ + size > failAt_) return Error{"Input/output error"};
    Result<std::size_t> read = bytes_.Read(bytes, size);
    if (read && *read > 0) {
      reads.push_back({position_, position_ + *read});
      position_ += *read;
    }
    return read;
  }
  Status Seek(std::uint64_t offset) override {
    position_ = offset;
    return bytes_.Seek(offset);
  }
  std::uint64_t Size() const override { return bytes_.Size(); }

  // The bytes read in all.
  std::uint64_t BytesRead() const {
    std::uint64_t total = 0;
    for (const auto& [start, end] : reads) total += end - start;
    return total;
  }

  // The stretches read, each from its start to its end.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> reads;

 private:
  MemorySource bytes_;
  std::uint64_t failAt_;
  std::uint64_t position_ = 0;
};

#endif  // KESTRIX_TESTS_SUPPORT_RECORDING_SOURCE_H_
