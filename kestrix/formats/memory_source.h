// A ByteSource over bytes held in memory: an archive inside an archive,
// inflated whole, and the bytes of the unit tests of the readers.
#ifndef KESTRIX_KESTRIX_FORMATS_MEMORY_SOURCE_H_
#define KESTRIX_KESTRIX_FORMATS_MEMORY_SOURCE_H_

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "kestrix/formats/byte_source.h"

// Bytes held elsewhere, read from the start; valid while they are.
class MemoryView final : public ByteSource {
 public:
  explicit MemoryView(std::string_view bytes) : bytes_(bytes) {}

  Result<std::size_t> Read(unsigned char* bytes, std::size_t size) override {
    const std::uint64_t left = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(size, left));
    if (count > 0) std::memcpy(bytes, bytes_.data() + static_cast<std::size_t>(position_), count);
    position_ += count;
    return count;
  }

  Status Seek(std::uint64_t offset) override {
    position_ = offset;
    return {};
  }

  std::uint64_t Size() const override { return bytes_.size(); }

  std::unique_ptr<ByteSource> Duplicate() const override {
    return std::make_unique<MemoryView>(bytes_);
  }

 private:
  std::string_view bytes_;
  std::uint64_t position_ = 0;
};

// The bytes of a string, held, read from the start.
class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::string bytes) : bytes_(std::move(bytes)), view_(bytes_) {}
  MemorySource(const MemorySource&) = delete;
  MemorySource& operator=(const MemorySource&) = delete;

  Result<std::size_t> Read(unsigned char* bytes, std::size_t size) override {
    return view_.Read(bytes, size);
  }
  Status Seek(std::uint64_t offset) override { return view_.Seek(offset); }
  std::uint64_t Size() const override { return view_.Size(); }
  std::unique_ptr<ByteSource> Duplicate() const override { return view_.Duplicate(); }

 private:
  const std::string bytes_;
  MemoryView view_;  // Over bytes_.
};

#endif  // KESTRIX_KESTRIX_FORMATS_MEMORY_SOURCE_H_
