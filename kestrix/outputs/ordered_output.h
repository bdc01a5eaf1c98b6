// The jobs' outputs, written in the order of the jobs whatever order they are
// made in: each job writes into a buffer of its own; the first job not yet
// written (the head) has its records written as it publishes them; a job
// behind it holds its records until its buffer is full, then waits its turn.
// One thread, the output thread, writes; the jobs' threads never do. They
// wake it once half a job's buffer waits to be written (on a terminal, a
// line), when one of them must wait, or once the last job is known, so that
// it takes many small jobs at a time, and a long one while it goes on. A
// part of the head job (a member of an archive) goes out as soon as it ends,
// and a signal that ends the run writes out what the head and the finished
// jobs after it have published.
#ifndef KESTRIX_KESTRIX_OUTPUTS_ORDERED_OUTPUT_H_
#define KESTRIX_KESTRIX_OUTPUTS_ORDERED_OUTPUT_H_

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kestrix/outputs/job_output.h"
#include "kestrix/outputs/level_name_lines.h"
#include "kestrix/outputs/output_block.h"
#include "kestrix/outputs/page_file.h"
#include "kestrix/system/output_target.h"

// How the output of a run ended.
struct OutputEnd {
  enum class Kind {
    kComplete,    // Every job's output was written.
    kSignalled,   // A signal that ends the run arrived: signal.
    kReaderGone,  // The reader of standard output went away.
    kFailed,      // A write failed: reason says why.
  };
  Kind kind = Kind::kComplete;
  int signal = 0;
  std::string reason;
};

// How the output ended, once block is no longer writing or has flushed all
// it was given: complete, or as its state says.
OutputEnd EndOfOutput(const OutputBlock& block, const OutputTarget& target);

// Writes the records of job in [from, to) into block, each to its stream,
// the level names in their lines as names makes them, the page's into page
// (null: dropped); for the output thread.
void WriteJobRecords(OutputBlock& block, LevelNameLines& names, PageFile* page,
                     const JobOutput& job, std::uint64_t from, std::uint64_t to);

class OrderedOutput {
 public:
  // Output for jobs of at most jobSlots at a time (those started and not yet
  // written), each buffered in jobCapacity bytes.
  OrderedOutput(OutputTarget& target, std::size_t jobSlots, std::size_t jobCapacity);

  // Writes the jobs' page records into page (null: drops them), which
  // outlives the output; before any job starts.
  void WritePageInto(PageFile* page) { page_ = page; }

  // For a job's thread: the output of job sequence (0, 1, ...), once the job
  // jobSlots before it has been written.
  JobOutput& StartJob(std::uint64_t sequence);
  // Ends job sequence's output.
  void FinishJob(std::uint64_t sequence);
  // Says that there are count jobs in all.
  void EndJobs(std::uint64_t count);

  // For the output thread: writes the jobs' outputs in order, until all are
  // written or the run must end; then the jobs that go on write into
  // nothing, and wait for nothing.
  OutputEnd WriteAll();

 private:
  // One job's buffer and its place in the order.
  struct Slot final : OutputChannel {
    Slot(OrderedOutput& owner, std::size_t capacity, bool publishEachLine)
        : owner(owner), output(capacity, *this, publishEachLine) {}
    void Publish(JobOutput& job) override;
    void WaitForRoom(JobOutput& job, std::size_t size) override;
    void PublishPart(JobOutput& job) override;
    // Publishes what job has written, under the lock.
    void PublishLocked(JobOutput& job);

    OrderedOutput& owner;
    JobOutput output;
    // For the jobs' threads that wait for room in output, or for the slot.
    std::condition_variable jobsWait;
    std::uint64_t sequence = 0;
    bool inUse = false;
    bool finished = false;
  };

  // Wakes the output thread if it waits; under the lock.
  void WakeOutput();
  // Wakes it when enough waits to be written, a job waits, or the jobs are
  // all known; under the lock.
  void WakeOutputWhenWorthIt();
  // Writes out what the head has published, and the jobs after it that are
  // finished, for a signal that ends the run; under the lock, as the output
  // thread.
  void TakeHeldForSignal(OutputBlock& block, std::unique_lock<std::mutex>& lock);

  OutputTarget& target_;
  // The block WriteAll writes through, made with the slots, before any job's
  // thread starts and takes memory.
  OutputBlock block_;
  LevelNameLines names_;  // For WriteAll, on the output thread.
  PageFile* page_ = nullptr;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Slot>> slots_;
  std::uint64_t head_ = 0;  // The first job not yet written.
  std::optional<std::uint64_t> jobCount_;
  bool outputWaits_ = false;     // The output thread waits, or is about to.
  std::uint64_t unwritten_ = 0;  // Bytes published and not yet taken, of all jobs.
  int jobsWaiting_ = 0;          // Jobs' threads waiting for a slot or for room.
  const std::uint64_t wakeAt_;   // The unwritten bytes worth waking the output thread for.
  bool ended_ = false;           // WriteAll has ended.
  // The head has published a part since the output thread last waited: its
  // block goes out before it waits again.
  bool partPublished_ = false;
};

#endif  // KESTRIX_KESTRIX_OUTPUTS_ORDERED_OUTPUT_H_
