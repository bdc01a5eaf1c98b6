#include "kestrix/outputs/part_outputs.h"

#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// A job's output whose records are taken as soon as they are published,
// each stream's bytes kept in order.
class CollectingChannel final : public OutputChannel {
 public:
  void Publish(JobOutput& job) override { Collect(job, 0); }
  void WaitForRoom(JobOutput& job, std::size_t size) override { Collect(job, size); }

  std::string output, error;

 private:
  void Collect(JobOutput& job, std::size_t size) {
    job.PublishWritten();
    job.ForEachRecord(job.TakenEnd(), job.PublishedEnd(),
                      [&](OutputStream stream, std::string_view bytes) {
                        (stream == OutputStream::kStandardOutput ? output : error) += bytes;
                      });
    job.MarkTaken(job.PublishedEnd());
    (void)job.HasRoomFor(size);
  }
};

// What part number writes: lines naming it, far more than its buffer holds
// when long, and an error line.
std::string PartText(int number, bool long_) {
  std::string text;
  for (int line = 0; line < (long_ ? 2000 : 3); ++line) {
    text += "part " + std::to_string(number) + " line " + std::to_string(line) + "\n";
  }
  return text;
}

// Parts listed on threads of their own, each ending only after the one after
// it in its window of four, the first of each window long enough to fill its
// buffer many times: the job's output holds them in their order, whatever
// order they end in.
TEST(PartOutputsTest, TakesThePartsInTheirOrderWhateverOrderTheyEndIn) {
  constexpr int kParts = 12;
  PartOutputs parts(4, 4 * JobOutput::kMaxRoom);
  CollectingChannel channel;
  JobOutput job(8 * JobOutput::kMaxRoom, channel, false);
  job.StartAgain();
  std::vector<std::unique_ptr<std::latch>> done;
  for (int i = 0; i <= kParts; ++i) done.push_back(std::make_unique<std::latch>(1));
  // The last part of each window of four ends first.
  std::vector<std::thread> threads;
  for (int number = 0; number < kParts; ++number) {
    threads.emplace_back([&, number] {
      JobOutput& output = parts.StartPart(static_cast<std::uint64_t>(number));
      if (number % 4 != 3) done[number + 1]->wait();
      const std::string text = PartText(number, number % 4 == 0);
      for (std::size_t at = 0; at < text.size(); at += 37) output.Write(text.substr(at, 37));
      output.WriteErrorLine("error of part " + std::to_string(number) + "\n");
      parts.FinishPart(static_cast<std::uint64_t>(number));
      done[number]->count_down();
    });
  }
  std::string expected, expectedError;
  for (int number = 0; number < kParts; ++number) {
    parts.TakePart(static_cast<std::uint64_t>(number), job);
    expected += PartText(number, number % 4 == 0);
    expectedError += "error of part " + std::to_string(number) + "\n";
  }
  for (std::thread& thread : threads) thread.join();
  job.CloseRecords();
  job.Publish();
  EXPECT_EQ(channel.output, expected);
  EXPECT_EQ(channel.error, expectedError);
}

}  // namespace
