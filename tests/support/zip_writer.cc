#include "tests/support/zip_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace {

constexpr std::uint32_t kSaturated = 0xffffffff;

void Append16(std::string& out, std::uint16_t value) {
  out += static_cast<char>(value & 0xff);
  out += static_cast<char>(value >> 8);
}

void Append32(std::string& out, std::uint32_t value) {
  Append16(out, static_cast<std::uint16_t>(value & 0xffff));
  Append16(out, static_cast<std::uint16_t>(value >> 16));
}

void Append64(std::string& out, std::uint64_t value) {
  Append32(out, static_cast<std::uint32_t>(value & 0xffffffff));
  Append32(out, static_cast<std::uint32_t>(value >> 32));
}

std::uint32_t Narrow(std::uint64_t value, bool zip64) {
  return zip64 ? kSaturated : static_cast<std::uint32_t>(value);
}

// The Zip64 end record and its locator.
constexpr std::uint64_t kZip64EndRecordsSize = 56 + 20;

// What the end records say.
struct EndRecords {
  std::uint64_t entryCount;
  std::uint64_t directorySize;
  std::uint64_t directoryOffset;
  std::uint64_t zip64RecordOffset;  // Where the Zip64 end record is recorded to start.
  bool zip64;                       // The Zip64 records, and the end record saturated.
  std::uint16_t commentSize;
};

void AppendEndRecords(std::string& out, const EndRecords& end) {
  if (end.zip64) {
    Append32(out, 0x06064b50);
    Append64(out, 44);
    Append16(out, 0x031e);
    Append16(out, 45);
    Append32(out, 0);
    Append32(out, 0);
    Append64(out, end.entryCount);
    Append64(out, end.entryCount);
    Append64(out, end.directorySize);
    Append64(out, end.directoryOffset);
    Append32(out, 0x07064b50);
    Append32(out, 0);
    Append64(out, end.zip64RecordOffset);
    Append32(out, 1);
  }
  // Without Zip64, the count's low 16 bits, as some writers record more.
  const auto count = static_cast<std::uint16_t>(end.zip64 ? 0xffff : end.entryCount & 0xffff);
  Append32(out, 0x06054b50);
  Append16(out, 0);
  Append16(out, 0);
  Append16(out, count);
  Append16(out, count);
  Append32(out, Narrow(end.directorySize, end.zip64));
  Append32(out, Narrow(end.directoryOffset, end.zip64));
  Append16(out, end.commentSize);
}

std::string Deflate(std::string_view data, int flush) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  std::string out(deflateBound(&stream, data.size()) + 16, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, flush);
  if (result != (flush == Z_FINISH ? Z_STREAM_END : Z_OK) || stream.avail_in != 0) {
    throw std::runtime_error("deflate failed");
  }
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

}  // namespace

std::string DeflateRaw(std::string_view data) { return Deflate(data, Z_FINISH); }

std::string DeflatedRepeats(std::string_view head, std::string_view block, std::uint64_t count) {
  // Each flushed block stands alone: it neither ends the stream nor refers
  // to the bytes before it.
  std::string out = Deflate(head, Z_FULL_FLUSH);
  const std::string deflated = Deflate(block, Z_FULL_FLUSH);
  out.reserve(out.size() + deflated.size() * count + 16);
  for (std::uint64_t i = 0; i < count; ++i) out += deflated;
  return out + DeflateRaw("");
}

std::uint32_t Crc32OfRepeats(std::string_view head, std::string_view block, std::uint64_t count) {
  const std::uint32_t blockCrc = Crc32Of(block);
  auto crc = static_cast<uLong>(Crc32Of(head));
  for (std::uint64_t i = 0; i < count; ++i) {
    crc = crc32_combine(crc, blockCrc, static_cast<z_off_t>(block.size()));
  }
  return static_cast<std::uint32_t>(crc);
}

std::string DeflatedZeros(std::uint64_t count) {
  constexpr std::size_t kBlock = 1 << 20;
  return DeflatedRepeats(std::string(static_cast<std::size_t>(count % kBlock), '\0'),
                         std::string(kBlock, '\0'), count / kBlock);
}

std::uint32_t Crc32Of(std::string_view data) {
  return static_cast<std::uint32_t>(
      crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

std::uint32_t Crc32OfZeros(std::uint64_t count) {
  constexpr std::size_t kBlock = 1 << 20;
  return Crc32OfRepeats(std::string(static_cast<std::size_t>(count % kBlock), '\0'),
                        std::string(kBlock, '\0'), count / kBlock);
}

void PutLittle16(std::string& bytes, std::uint64_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<char>(value & 0xff);
  bytes[offset + 1] = static_cast<char>(value >> 8);
}

void PutLittle32(std::string& bytes, std::uint64_t offset, std::uint32_t value) {
  PutLittle16(bytes, offset, static_cast<std::uint16_t>(value & 0xffff));
  PutLittle16(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

void PutLittle64(std::string& bytes, std::uint64_t offset, std::uint64_t value) {
  PutLittle32(bytes, offset, static_cast<std::uint32_t>(value & 0xffffffff));
  PutLittle32(bytes, offset + 4, static_cast<std::uint32_t>(value >> 32));
}

WrittenZip WriteZip(const std::vector<ZipWriterMember>& members, const ZipWriterOptions& options) {
  WrittenZip zip;
  std::string& out = zip.bytes;
  out = options.prefix;
  // Where the next byte stands in the file, the left-out zeros counted.
  const auto here = [&] { return out.size() + zip.zerosSize; };
  const std::uint64_t base = options.offsetsFromFileStart ? 0 : options.prefix.size();

  struct Recorded {
    std::uint16_t flags;
    std::uint32_t crc;
    std::uint64_t compressedSize, size, offset;
  };
  std::vector<Recorded> recorded;
  for (const ZipWriterMember& member : members) {
    std::string data;
    if (member.storedZeros == 0) {
      data = member.compressed    ? *member.compressed
             : member.method == 8 ? DeflateRaw(member.data)
                                  : member.data;
    }
    const std::uint64_t compressedSize = member.storedZeros != 0 ? member.storedZeros : data.size();
    const std::uint64_t size = member.recordedSize       ? *member.recordedSize
                               : member.storedZeros != 0 ? member.storedZeros
                                                         : member.data.size();
    const std::uint32_t crc = member.crc                ? *member.crc
                              : member.storedZeros != 0 ? Crc32OfZeros(member.storedZeros)
                                                        : Crc32Of(member.data);
    const std::uint16_t flags = member.flags | (member.dataDescriptor ? 1 << 3 : 0);
    const std::uint16_t version = member.zip64 ? 45 : 20;
    recorded.push_back({flags, crc, compressedSize, size, here() - base});

    zip.localHeaders.push_back(here());
    Append32(out, 0x04034b50);
    Append16(out, version);
    Append16(out, flags);
    Append16(out, member.method);
    Append16(out, 0);
    Append16(out, 0x21);  // 1 January 1980.
    const bool described = member.dataDescriptor;
    Append32(out, described ? 0 : crc);
    Append32(out, described && !member.zip64 ? 0 : Narrow(compressedSize, member.zip64));
    Append32(out, described && !member.zip64 ? 0 : Narrow(size, member.zip64));
    Append16(out, static_cast<std::uint16_t>(member.name.size()));
    Append16(out, member.zip64 ? 20 : 0);
    out += member.name;
    if (member.zip64) {
      Append16(out, 1);
      Append16(out, 16);
      Append64(out, described ? 0 : size);
      Append64(out, described ? 0 : compressedSize);
    }
    zip.dataStarts.push_back(here());
    if (member.storedZeros != 0) {
      zip.zerosAt = here();
      zip.zerosSize = member.storedZeros;
    } else {
      out += data;
    }
    if (described) {
      Append32(out, 0x08074b50);
      Append32(out, crc);
      if (member.zip64) {
        Append64(out, compressedSize);
        Append64(out, size);
      } else {
        Append32(out, static_cast<std::uint32_t>(compressedSize));
        Append32(out, static_cast<std::uint32_t>(size));
      }
    }
  }

  zip.directoryStart = here();
  for (std::size_t i = 0; i < members.size(); ++i) {
    const ZipWriterMember& member = members[i];
    const Recorded& record = recorded[i];
    zip.centralHeaders.push_back(here());
    Append32(out, 0x02014b50);
    Append16(out, 0x031e);  // Made on Unix, by version 3.0 of the format.
    Append16(out, member.zip64 ? 45 : 20);
    Append16(out, record.flags);
    Append16(out, member.method);
    Append16(out, 0);
    Append16(out, 0x21);
    Append32(out, record.crc);
    Append32(out, Narrow(record.compressedSize, member.zip64));
    Append32(out, Narrow(record.size, member.zip64));
    Append16(out, static_cast<std::uint16_t>(member.name.size()));
    Append16(out, member.zip64 ? 28 : 0);
    Append16(out, 0);  // No comment.
    Append16(out, 0);  // Disk 0.
    Append16(out, 0);
    Append32(out, 0);
    Append32(out, Narrow(record.offset, member.zip64));
    out += member.name;
    if (member.zip64) {
      Append16(out, 1);
      Append16(out, 24);
      Append64(out, record.size);
      Append64(out, record.compressedSize);
      Append64(out, record.offset);
    }
  }
  zip.directoryEnd = here();
  const std::uint64_t directorySize = zip.directoryEnd - zip.directoryStart;
  const std::uint64_t directoryOffset = zip.directoryStart - base;

  if (options.zip64End) zip.zip64EndRecord = here();
  zip.endRecord = here() + (options.zip64End ? kZip64EndRecordsSize : 0);
  AppendEndRecords(out, {members.size(), directorySize, directoryOffset, zip.zip64EndRecord - base,
                         options.zip64End, static_cast<std::uint16_t>(options.comment.size())});
  out += options.comment;
  return zip;
}

ZeroStretchSource::ZeroStretchSource(const WrittenZip& zip)
    : bytes_(zip.bytes), zerosAt_(zip.zerosAt), zerosSize_(zip.zerosSize) {}

Result<std::size_t> ZeroStretchSource::Read(unsigned char* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size && position_ < Size()) {
    std::uint64_t stretchEnd;
    if (position_ < zerosAt_) {
      stretchEnd = zerosAt_;
    } else if (position_ < zerosAt_ + zerosSize_) {
      stretchEnd = zerosAt_ + zerosSize_;
    } else {
      stretchEnd = Size();
    }
    const auto count =
        static_cast<std::size_t>(std::min<std::uint64_t>(size - done, stretchEnd - position_));
    if (position_ < zerosAt_) {
      std::memcpy(bytes + done, bytes_.data() + position_, count);
    } else if (position_ < zerosAt_ + zerosSize_) {
      std::memset(bytes + done, 0, count);
    } else {
      std::memcpy(bytes + done, bytes_.data() + (position_ - zerosSize_), count);
    }
    done += count;
    position_ += count;
  }
  return done;
}

Status ZeroStretchSource::Seek(std::uint64_t offset) {
  position_ = offset;
  return {};
}

std::uint64_t ZeroStretchSource::Size() const { return bytes_.size() + zerosSize_; }

void ShareMemberData(WrittenZip& zip, std::size_t entry, std::size_t target) {
  const std::uint64_t from = zip.centralHeaders[target];
  const std::uint64_t to = zip.centralHeaders[entry];
  // The method; the CRC-32 and both sizes; the local header offset.
  for (const auto& [at, size] : {std::pair{10, 2}, std::pair{16, 12}, std::pair{42, 4}}) {
    zip.bytes.replace(to + at, size, zip.bytes, from + at, size);
  }
}

void PointLocalHeaderAt(WrittenZip& zip, std::size_t entry, std::uint64_t offset) {
  PutLittle32(zip.bytes, zip.centralHeaders[entry] + 42, static_cast<std::uint32_t>(offset));
}

namespace {

constexpr std::size_t kManyMembersRecordSize = 46 + 12;

}  // namespace

ManyMembersSource::ManyMembersSource(std::uint64_t count, ManyMembersData data)
    : count_(count), data_(data) {
  if (data == ManyMembersData::kShared) {
    const WrittenZip one = WriteZip({{.name = "M"}});
    head_ = one.bytes.substr(0, one.centralHeaders[0]);
  } else {
    // A local header of a stored member of no bytes, named by its central
    // header alone.
    std::string header;
    Append32(header, 0x04034b50);
    Append16(header, 20);
    Append32(header, 0);           // Flags, method.
    Append32(header, 0x00210000);  // Time, date.
    Append32(header, 0);           // CRC-32.
    Append64(header, 0);           // Sizes.
    Append32(header, 0);           // Name, extra field.
    for (std::uint64_t i = 0; i < count; ++i) head_ += header;
  }
  const std::uint64_t directorySize = count * kManyMembersRecordSize;
  AppendEndRecords(tail_,
                   {count, directorySize, head_.size(), head_.size() + directorySize, true, 0});
}

std::string ManyMembersSource::NameOf(std::uint64_t index) {
  std::string digits = std::to_string(index);
  return "M" + std::string(7 - std::min<std::size_t>(digits.size(), 7), '0') + digits + ".WAD";
}

Result<std::size_t> ManyMembersSource::Read(unsigned char* bytes, std::size_t size) {
  const std::uint64_t directoryEnd = head_.size() + count_ * kManyMembersRecordSize;
  std::size_t done = 0;
  std::string record;
  while (done < size && position_ < Size()) {
    std::string_view stretch;
    std::uint64_t at;
    if (position_ < head_.size()) {
      stretch = head_;
      at = position_;
    } else if (position_ < directoryEnd) {
      const std::uint64_t index = (position_ - head_.size()) / kManyMembersRecordSize;
      record.clear();
      Append32(record, 0x02014b50);
      Append16(record, 0x031e);
      Append16(record, 20);
      Append32(record, 0);           // Flags, method.
      Append32(record, 0x00210000);  // Time, date.
      Append32(record, 0);           // CRC-32.
      Append64(record, 0);           // Sizes.
      Append16(record, 12);          // Name.
      Append32(record, 0);           // Extra field, comment.
      Append64(record, 0);           // Disk, attributes.
      const std::uint64_t place = data_ == ManyMembersData::kInOrder    ? index
                                  : data_ == ManyMembersData::kReversed ? count_ - 1 - index
                                                                        : 0;
      Append32(record, static_cast<std::uint32_t>(place * 30));  // Local header offset.
      record += NameOf(index);
      stretch = record;
      at = position_ - head_.size() - index * kManyMembersRecordSize;
    } else {
      stretch = tail_;
      at = position_ - directoryEnd;
    }
    const auto count =
        static_cast<std::size_t>(std::min<std::uint64_t>(size - done, stretch.size() - at));
    std::memcpy(bytes + done, stretch.data() + at, count);
    done += count;
    position_ += count;
  }
  return done;
}

Status ManyMembersSource::Seek(std::uint64_t offset) {
  position_ = offset;
  return {};
}

std::uint64_t ManyMembersSource::Size() const {
  return head_.size() + count_ * kManyMembersRecordSize + tail_.size();
}
