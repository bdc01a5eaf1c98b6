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
          (stream == OutputStream::kStandardOutput ? out
           : stream == OutputStream::kPage         ? page
                                                   : err) += bytes;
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
};

// Texts of every length from a byte to a room's worth, through each way of
// writing (standard output, standard error and the page, which stays open
// while standard output is written after it), lap after lap of the ring: each lap ends short of
// room for the next record at a different place, with the ring full of what is not yet taken. All
// comes out as it went in.
TEST(JobOutputTest, KeepsEveryByteWhenTheRingIsFullAtTheEndOfALap) {
  TakingWhenFull channel;
  channel.capacity = 4 * JobOutput::kMaxRoom;
  JobOutput output(channel.capacity, channel, false);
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

}  // namespace
