#include "kestrix/formats/wad_facts/hashing_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/recording_source.h"

namespace {

// Bytes that differ from place to place, so that a byte hashed twice or
// out of order changes the digests.
std::string Bytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 131 + i / 256);
  return bytes;
}

WadDigests DigestsOf(const std::string& bytes) {
  Result<WadHasher> hasher = WadHasher::Start();
  EXPECT_TRUE(hasher.ok());
  hasher->Feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  return hasher->Finish();
}

struct ReadAt {
  std::uint64_t offset;
  std::size_t size;
};

// Reads in any order give the bytes asked for, and the digests are those
// of the whole source; reads that go forward read each byte once.
TEST(HashingSourceTest, HashesEveryByteOnceWhateverTheReadsAsk) {
  const std::string bytes = Bytes(300000);
  const struct {
    std::string what;
    std::vector<ReadAt> reads;
    bool forward;
  } cases[] = {
      {"no reads", {}, true},
      {"a WAD's header, then its directory near the end", {{0, 12}, {299000, 1000}}, true},
      {"lumps one after another with gaps",
       {{0, 12}, {100, 50}, {70000, 10}, {200000, 90000}},
       true},
      {"reads past the end", {{299990, 100}, {400000, 10}}, true},
      {"a read back, then on", {{0, 12}, {250000, 16}, {40, 4000}, {260000, 30000}}, false},
      {"reads over bytes hashed and not", {{1000, 2000}, {500, 3000}, {100000, 5}}, false},
  };
  Result<WadHasher> hasher = WadHasher::Start();
  ASSERT_TRUE(hasher.ok()) << hasher.error().reason;
  for (const auto& c : cases) {
    RecordingSource source(bytes);
    HashingSource hashing(source, *hasher);
    for (const ReadAt& read : c.reads) {
      ASSERT_TRUE(hashing.Seek(read.offset).ok());
      std::string got(read.size, '\0');
      Result<std::size_t> count =
          hashing.Read(reinterpret_cast<unsigned char*>(got.data()), got.size());
      ASSERT_TRUE(count.ok()) << c.what;
      got.resize(*count);
      EXPECT_EQ(got, read.offset < bytes.size() ? bytes.substr(read.offset, read.size) : "")
          << c.what;
    }
    Result<WadDigests> digests = hashing.Finish();
    ASSERT_TRUE(digests.ok()) << c.what;
    EXPECT_EQ(*digests, DigestsOf(bytes)) << c.what;
    if (c.forward) {
      EXPECT_EQ(source.BytesRead(), bytes.size()) << c.what;
    }
  }
}

TEST(HashingSourceTest, AFailedReadGivesItsErrorAndLeavesTheHasherReady) {
  Result<WadHasher> hasher = WadHasher::Start();
  ASSERT_TRUE(hasher.ok()) << hasher.error().reason;
  const std::string bytes = Bytes(200000);
  RecordingSource failing(bytes, 150000);
  HashingSource hashing(failing, *hasher);
  unsigned char header[12];
  ASSERT_TRUE(hashing.Read(header, sizeof header).ok());
  Result<WadDigests> digests = hashing.Finish();
  ASSERT_FALSE(digests.ok());
  EXPECT_EQ(digests.error().reason, "Input/output error");
  // A read that the skipped bytes make fail gives the error too.
  RecordingSource failingAgain(bytes, 150000);
  HashingSource skipping(failingAgain, *hasher);
  ASSERT_TRUE(skipping.Seek(190000).ok());
  EXPECT_FALSE(skipping.Read(header, sizeof header).ok());
  EXPECT_FALSE(skipping.Finish().ok());
  // The hasher starts afresh for the next file.
  RecordingSource whole(bytes);
  HashingSource next(whole, *hasher);
  Result<WadDigests> nextDigests = next.Finish();
  ASSERT_TRUE(nextDigests.ok());
  EXPECT_EQ(*nextDigests, DigestsOf(bytes));
}

}  // namespace
