#include "kestrix/formats/wad_facts/hashing_source.h"

#include <algorithm>
#include <limits>

namespace {

// The bytes read at a time where reads skip over bytes not hashed yet.
constexpr std::size_t kHashBlockSize = 64 * 1024;

}  // namespace

HashingSource::HashingSource(ByteSource& source, WadHasher& hasher)
    : source_(source), hasher_(hasher), block_(new unsigned char[kHashBlockSize]) {}

Status HashingSource::HashUpTo(std::uint64_t until) {
  if (hashed_ >= until || ended_) return {};
  if (Status sought = source_.Seek(hashed_); !sought) {
    failed_ = sought.error();
    return sought;
  }
  while (hashed_ < until) {
    const auto wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(until - hashed_, kHashBlockSize));
    Result<std::size_t> read = source_.Read(block_.get(), wanted);
    if (!read) {
      failed_ = read.error();
      return read.error();
    }
    if (*read == 0) {
      ended_ = true;
      break;
    }
    hasher_.Feed(block_.get(), *read);
    hashed_ += *read;
  }
  return {};
}

Result<std::size_t> HashingSource::Read(unsigned char* bytes, std::size_t size) {
  if (Status caughtUp = HashUpTo(position_); !caughtUp) return caughtUp.error();
  if (Status sought = source_.Seek(position_); !sought) return sought.error();
  Result<std::size_t> read = source_.Read(bytes, size);
  if (!read) return read;
  const std::uint64_t end = position_ + *read;
  if (position_ <= hashed_ && end > hashed_ && !ended_) {
    const auto already = static_cast<std::size_t>(hashed_ - position_);
    hasher_.Feed(bytes + already, *read - already);
    hashed_ = end;
  }
  if (*read < size && end >= hashed_) ended_ = true;
  position_ = end;
  return read;
}

Status HashingSource::Seek(std::uint64_t offset) {
  position_ = offset;
  return {};
}

Result<WadDigests> HashingSource::Finish() {
  if (!failed_) static_cast<void>(HashUpTo(std::numeric_limits<std::uint64_t>::max()));
  WadDigests digests = hasher_.Finish();
  if (failed_) return *failed_;
  return digests;
}
