// A WAD's bytes hashed as they are read for the rest of its listing, so that
// --hash costs no second reading: one pass from the start, with the bytes
// that reads skip over read and hashed in between.
#ifndef KESTRIX_KESTRIX_FORMATS_WAD_FACTS_HASHING_SOURCE_H_
#define KESTRIX_KESTRIX_FORMATS_WAD_FACTS_HASHING_SOURCE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "kestrix/formats/byte_source.h"
#include "kestrix/formats/result.h"
#include "kestrix/formats/wad_facts/wad_hasher.h"

// Reads from source and feeds hasher every byte of it once, in order from
// the start: a read past the bytes hashed so far first reads and hashes
// those before it; a read of bytes already hashed hashes nothing. Reads that
// go forward thus read each byte once (a zip member is inflated once).
class HashingSource final : public ByteSource {
 public:
  // Hashes source with hasher, which outlive this and are used by nothing
  // else until Finish.
  HashingSource(ByteSource& source, WadHasher& hasher);

  Result<std::size_t> Read(unsigned char* bytes, std::size_t size) override;
  Status Seek(std::uint64_t offset) override;
  std::uint64_t Size() const override { return source_.Size(); }

  // Reads and hashes the bytes not hashed yet, to the source's end, and
  // gives the digests of them all; the source's Error when a read failed,
  // now or before. The hasher is ready for the next file either way.
  Result<WadDigests> Finish();

 private:
  // Reads and hashes the bytes from hashed_ to until, or to the source's
  // end; a failed read is kept in failed_.
  Status HashUpTo(std::uint64_t until);

  ByteSource& source_;
  WadHasher& hasher_;
  std::unique_ptr<unsigned char[]> block_;
  std::uint64_t position_ = 0;  // Where the next Read reads.
  std::uint64_t hashed_ = 0;    // The bytes fed to the hasher: those before this.
  bool ended_ = false;          // The source ended at hashed_.
  std::optional<Error> failed_;
};

#endif  // KESTRIX_KESTRIX_FORMATS_WAD_FACTS_HASHING_SOURCE_H_
