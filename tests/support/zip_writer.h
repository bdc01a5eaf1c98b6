// Writes zip archives in memory for the tests, straight from the format:
// stored and deflated members, Zip64 fields and end records, data
// descriptors, a prefix before the archive and a comment after it, with the
// offsets of every record so that a test can damage one.
#ifndef KESTRIX_TESTS_SUPPORT_ZIP_WRITER_H_
#define KESTRIX_TESTS_SUPPORT_ZIP_WRITER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrix/formats/byte_source.h"

// One member to write.
struct ZipWriterMember {
  std::string name{};
  std::string data{};  // The member's bytes.
  // 0: stored; 8: deflated with zlib; any other: the compressed bytes as given.
  std::uint16_t method = 0;
  std::optional<std::string> compressed{};  // Written as the data, whatever the method.
  std::uint16_t flags = 0;                  // Added to those the writer sets itself.
  // Sizes and offset saturated in both headers and given in Zip64 fields.
  bool zip64 = false;
  // No sizes or CRC in the local header (flag bit 3); a descriptor after the data.
  bool dataDescriptor = false;
  // Data of this many zero bytes, stored, left out of WrittenZip::bytes for a
  // ZeroStretchSource to stand in; data and compressed are then unused.
  std::uint64_t storedZeros = 0;
  std::optional<std::uint32_t> crc{};           // Recorded instead of the data's.
  std::optional<std::uint64_t> recordedSize{};  // Uncompressed size recorded instead of the data's.
};

// How the archive around the members is written.
struct ZipWriterOptions {
  std::string prefix{};   // Bytes before the archive, as a self-extractor's program.
  std::string comment{};  // The archive's comment, after the end record.
  bool zip64End = false;  // Zip64 end records, the end record's values saturated.
  // The recorded offsets count from the file's start, the prefix included.
  bool offsetsFromFileStart = false;
};

// An archive and where its records are in the file.
struct WrittenZip {
  std::string bytes;
  std::vector<std::uint64_t> localHeaders;    // Of each member, in order.
  std::vector<std::uint64_t> dataStarts;      // Where each member's data starts.
  std::vector<std::uint64_t> centralHeaders;  // Of each member, in order.
  std::uint64_t directoryStart = 0;
  std::uint64_t directoryEnd = 0;
  std::uint64_t zip64EndRecord = 0;  // With zip64End.
  std::uint64_t endRecord = 0;
  // The stretch of zeros of a storedZeros member, counted in the offsets
  // above but left out of bytes.
  std::uint64_t zerosAt = 0;
  std::uint64_t zerosSize = 0;
};

WrittenZip WriteZip(const std::vector<ZipWriterMember>& members,
                    const ZipWriterOptions& options = {});

// data compressed as raw deflate (no zlib header) at zlib's default level.
std::string DeflateRaw(std::string_view data);

// Raw deflate data that inflates to head and then block count times, made
// without compressing them all: block flushed once and written again and
// again. Its CRC-32 likewise.
std::string DeflatedRepeats(std::string_view head, std::string_view block, std::uint64_t count);
std::uint32_t Crc32OfRepeats(std::string_view head, std::string_view block, std::uint64_t count);

// Raw deflate data that inflates to count zero bytes, made so.
std::string DeflatedZeros(std::uint64_t count);

// The CRC-32 of data, and of count zero bytes.
std::uint32_t Crc32Of(std::string_view data);
std::uint32_t Crc32OfZeros(std::uint64_t count);

// Overwrites the little-endian number at offset of bytes.
void PutLittle16(std::string& bytes, std::uint64_t offset, std::uint16_t value);
void PutLittle32(std::string& bytes, std::uint64_t offset, std::uint32_t value);
void PutLittle64(std::string& bytes, std::uint64_t offset, std::uint64_t value);

// Makes the central record of member entry share the data of member target:
// its method, CRC-32, sizes and local header offset become target's, as in
// a zip bomb whose entries all inflate one deflate stream. Neither may be a
// Zip64 member.
void ShareMemberData(WrittenZip& zip, std::size_t entry, std::size_t target);

// Records offset as the local header offset of member entry (not Zip64).
void PointLocalHeaderAt(WrittenZip& zip, std::size_t entry, std::uint64_t offset);

// The file of a WrittenZip with a storedZeros member: its bytes with the
// zeros standing in their stretch, never held.
class ZeroStretchSource : public ByteSource {
 public:
  explicit ZeroStretchSource(const WrittenZip& zip);
  Result<std::size_t> Read(unsigned char* bytes, std::size_t size) override;
  Status Seek(std::uint64_t offset) override;
  std::uint64_t Size() const override;

 private:
  std::string bytes_;
  std::uint64_t zerosAt_;
  std::uint64_t zerosSize_;
  std::uint64_t position_ = 0;
};

// Where the members of a ManyMembersSource record their data.
enum class ManyMembersData {
  kShared,    // One local header of a stored member of no bytes, for all.
  kInOrder,   // Each a local header of its own, of 30 bytes, in the order of the directory.
  kReversed,  // The same, the last member's first.
};

// An archive of count members, made as it is read and never held: each
// member is recorded by a central header of its own, named "M" and its
// number in seven digits and ".WAD", a stored member of no bytes whose
// data lie as data says. Zip64 end records.
class ManyMembersSource : public ByteSource {
 public:
  explicit ManyMembersSource(std::uint64_t count, ManyMembersData data = ManyMembersData::kShared);
  Result<std::size_t> Read(unsigned char* bytes, std::size_t size) override;
  Status Seek(std::uint64_t offset) override;
  std::uint64_t Size() const override;

  // The name of member index.
  static std::string NameOf(std::uint64_t index);

 private:
  std::uint64_t count_;
  ManyMembersData data_;
  std::string head_;  // The local header, or as many zeros as the members' own take.
  std::string tail_;  // The end records.
  std::uint64_t position_ = 0;
};

#endif  // KESTRIX_TESTS_SUPPORT_ZIP_WRITER_H_
