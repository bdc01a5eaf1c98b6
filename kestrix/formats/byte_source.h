// Bytes read from a start, with a position that can be set: an open file, or
// a member of a zip archive inflated as it is read. The WAD reader and the
// zip reader read through it alone, so each works on either, and tests give
// them bytes in memory.
#ifndef KESTRIX_KESTRIX_FORMATS_BYTE_SOURCE_H_
#define KESTRIX_KESTRIX_FORMATS_BYTE_SOURCE_H_

#include <cstddef>
#include <cstdint>
#include <memory>

#include "kestrix/formats/result.h"

// One source of bytes, used by one thread at a time.
class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // Reads up to size bytes at the position into bytes and moves the position
  // past them. Gives the number read: fewer than size only at the end of the
  // source, 0 there. A read the system refuses, or data found damaged (a
  // member that inflates to more than it declares, say), gives the Error.
  virtual Result<std::size_t> Read(unsigned char* bytes, std::size_t size) = 0;

  // Sets the position to offset bytes from the start. A position at or past
  // the end is allowed; reads there give 0 bytes.
  virtual Status Seek(std::uint64_t offset) = 0;

  // The number of bytes in the source: a file's size, a member's declared
  // size once inflated.
  virtual std::uint64_t Size() const = 0;

  // Another source of the same bytes with a position of its own, which
  // another thread may read while this one is read, valid while this lives;
  // null for a source that cannot give one (a member inflated as it is
  // read).
  virtual std::unique_ptr<ByteSource> Duplicate() const { return nullptr; }
};

#endif  // KESTRIX_KESTRIX_FORMATS_BYTE_SOURCE_H_
