#include "kestrix/outputs/job_output.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The channel of one thread: when the job must wait for room it takes the
// oldest records, one at a time, only until there is room, so that the ring
// stays as full as it can, as behind a slow reader.
class TakingWhenFull final : public OutputChannel {
 public:
  void Publish(JobOutput& output) override {
    output.PublishWritten();
    (void)output.HasRoomFor(0);
  }
  void WaitForRoom(JobOutput& output, std::size_t size) override {
    output.PublishWritten();
    while (!output.HasRoomFor(size)) {
      ASSERT_LT(output.TakenEnd(), output.PublishedEnd()) << "no room once all was taken";
      TakeOldest(output);
    }
  }
  // Takes the oldest record published, or the skipped end of a lap.
  void TakeOldest(JobOutput& output) {
    const std::uint64_t from = output.TakenEnd();
    std::uint64_t to = from;
    output.ForEachRecord(
        from, output.PublishedEnd(), [&](OutputStream stream, std::string_view bytes) {
          if (to != from) return;
          if (stream == OutputStream::kLevelNames) {
            names += bytes;
            wholeWords = wholeWords && bytes.size() % kNameWordSize == 0;
          } else {
            (stream == OutputStream::kStandardOutput ? out
             : stream == OutputStream::kPage         ? page
                                                     : err) += bytes;
          }
          // Where this record ends: past the skipped end of a lap
          // when it begins the next one.
          const std::uint64_t lap = from - from % capacity;
          const std::uint64_t end = from + JobOutput::kRecordHeaderSize + bytes.size();
          to = end <= lap + capacity ? end
                                     : lap + capacity + JobOutput::kRecordHeaderSize + bytes.size();
        });
    output.MarkTaken(to != from ? to : output.PublishedEnd());
  }
  void TakeAll(JobOutput& output) {
    while (output.TakenEnd() < output.PublishedEnd()) TakeOldest(output);
  }
  std::size_t capacity = 0;
  std::string out;
  std::string err;
  std::string page;
  std::string names;       // The records of level names, one after another.
  bool wholeWords = true;  // Each of them held whole words.
};

// A ring of four rooms' worth behind a channel that takes only what the job
// needs room for.
struct RingKeptFull {
  RingKeptFull() { channel.capacity = kCapacity; }
  static constexpr std::size_t kCapacity = 4 * JobOutput::kMaxRoom;
  TakingWhenFull channel;
  JobOutput output{kCapacity, channel, false};
};

// Texts of every length from a byte to a room's worth, through each way of
// writing (standard output, standard error and the page, which stays open
// while standard output is written after it), lap after lap of the ring: each lap ends short of
// room for the next record at a different place, with the ring full of what is not yet taken. All
// comes out as it went in.
TEST(JobOutputTest, KeepsEveryByteWhenTheRingIsFullAtTheEndOfALap) {
  RingKeptFull ring;
  TakingWhenFull& channel = ring.channel;
  JobOutput& output = ring.output;
  std::string out;
  std::string err;
  std::string page;
  for (int piece = 0; piece < 20'000; ++piece) {
    const std::size_t size = 1 + static_cast<std::size_t>(piece * 7919) % JobOutput::kMaxRoom;
    const std::string text(size, static_cast<char>('a' + piece % 26));
    switch (piece % 3) {
      case 0:
        output.Write(text);
        out += text;
        break;
      case 1: {
        char* room = output.Room(size);
        text.copy(room, size);
        output.Commit(room + size);
        out += text;
        break;
      }
      default:
        if (piece % 100 == 2) {
          output.WriteErrorLine(text);
          err += text;
        } else if (piece % 10 == 5) {
          output.WritePage(text);
          page += text;
        } else {
          output.Write(text);
          out += text;
        }
    }
  }
  output.CloseRecords();
  output.PublishWritten();
  channel.TakeAll(output);
  EXPECT_TRUE(channel.out == out) << channel.out.size() << " bytes of " << out.size();
  EXPECT_TRUE(channel.err == err);
  EXPECT_TRUE(channel.page == page) << channel.page.size() << " bytes of " << page.size();
}

// Level names among text, lap after lap of a ring kept full: through the
// room of names, as the writer for people hands them on, and through the
// copy of a part's records, names of every count. Each names record holds
// whole words, and no text goes into one: what is written after names is
// standard output of its own.
TEST(JobOutputTest, KeepsLevelNamesWholeBesideTextAtTheEndOfALap) {
  RingKeptFull ring;
  std::string names;
  std::string out;
  for (int piece = 0; piece < 20'000; ++piece) {
    const std::size_t words = 1 + static_cast<std::size_t>(piece * 7919) % 100;
    std::string bytes;
    for (std::size_t i = 0; i < words; ++i) {
      bytes +=
          "MAP" + std::string(1, static_cast<char>('A' + (piece + i) % 26)) + std::string(4, '\0');
    }
    switch (piece % 3) {
      case 0: {
        char* room = ring.output.NamesRoom(0);
        for (std::size_t i = 0; i < words; ++i) {
          if (static_cast<std::size_t>(ring.output.NamesRoomEnd() - room) < kNameWordSize) {
            ring.output.CommitNames(room);
            room = ring.output.NamesRoom(kNameWordSize);
          }
          bytes.copy(room, kNameWordSize, i * kNameWordSize);
          room += kNameWordSize;
        }
        ring.output.CommitNames(room);
        break;
      }
      case 1:
        ring.output.WriteLevelNames(bytes);
        break;
      default:
        bytes.clear();
        break;
    }
    names += bytes;
    const std::string text(1 + piece % 9, static_cast<char>('a' + piece % 26));
    if (piece % 2 == 0) {
      ring.output.Write(text);
    } else {
      char* room = ring.output.Room(text.size());
      text.copy(room, text.size());
      ring.output.Commit(room + text.size());
    }
    out += text;
  }
  ring.output.CloseRecords();
  ring.output.PublishWritten();
  ring.channel.TakeAll(ring.output);
  EXPECT_TRUE(ring.channel.out == out) << ring.channel.out.size() << " bytes of " << out.size();
  EXPECT_TRUE(ring.channel.names == names)
      << ring.channel.names.size() << " bytes of " << names.size();
  EXPECT_TRUE(ring.channel.wholeWords);
  EXPECT_EQ(ring.channel.err, "");
}

}  // namespace
