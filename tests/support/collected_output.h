// A job's output collected into strings as it is published, the level
// names in their lines, for the unit tests of kestrix's output forms and
// listing.
#ifndef KESTRIX_TESTS_SUPPORT_COLLECTED_OUTPUT_H_
#define KESTRIX_TESTS_SUPPORT_COLLECTED_OUTPUT_H_

#include <string>

#include "kestrix/outputs/job_output.h"
#include "kestrix/outputs/level_name_lines.h"

class CollectedOutput final : public OutputChannel {
 public:
  // A job output of capacity bytes whose records end up in out and err, and
  // in both in log, marked: each record of standard error, and standard
  // output where it follows one.
  explicit CollectedOutput(std::size_t capacity = 4 * 1024) : output(capacity, *this, false) {}

  void Publish(JobOutput& job) override {
    job.PublishWritten();
    job.ForEachRecord(job.TakenEnd(), job.PublishedEnd(),
                      [&](OutputStream stream, std::string_view bytes) {
                        switch (stream) {
                          case OutputStream::kStandardOutput:
                            names_.EndList();
                            Add(false, bytes);
                            break;
                          case OutputStream::kLevelNames:
                            while (!bytes.empty()) Add(false, names_.Next(bytes));
                            break;
                          default:
                            Add(true, bytes);
                            break;
                        }
                      });
    job.MarkTaken(job.PublishedEnd());
    (void)job.HasRoomFor(0);
  }

  void WaitForRoom(JobOutput& job, std::size_t size) override {
    Publish(job);
    (void)job.HasRoomFor(size);
  }

  // Publishes all written, and gives standard output.
  const std::string& Out() {
    output.Publish();
    return out;
  }

  JobOutput output;
  std::string out;
  std::string err;
  std::string log;

 private:
  // Adds text of standard error, or of standard output.
  void Add(bool error, std::string_view text) {
    (error ? err : out) += text;
    if (log.empty() || error || lastError_) log += error ? "[err]" : "[out]";
    lastError_ = error;
    log += text;
  }

  LevelNameLines names_;
  bool lastError_ = false;
};

#endif  // KESTRIX_TESTS_SUPPORT_COLLECTED_OUTPUT_H_
