// The outputs of the parts of one job that other jobs' threads list (the
// members of an archive that one job opened): each part written into a
// buffer of its own, and taken into the job's own output by the job's
// thread, in the parts' order, as each part publishes its records, so that
// the job's output is the same as if its thread had listed every part. A
// part's thread waits only when its buffer is full, for the job's thread to
// reach it; the job's thread waits for the part it takes to publish.
#ifndef KESTRIX_KESTRIX_OUTPUTS_PART_OUTPUTS_H_
#define KESTRIX_KESTRIX_OUTPUTS_PART_OUTPUTS_H_

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "kestrix/outputs/job_output.h"

class PartOutputs {
 public:
  // Buffers for partSlots parts at a time (those begun and not yet taken),
  // each of partCapacity bytes.
  PartOutputs(std::size_t partSlots, std::size_t partCapacity);

  // The parts that may be begun ahead of the one the job's thread takes.
  std::size_t Slots() const { return slots_.size(); }

  // For a part's thread: the output of part index (0, 1, ...), once the part
  // Slots() before it has been taken. The job's own thread gives its output
  // as taker: where the part's buffer is full, it takes the parts before
  // it and then the part itself, as it goes, rather than wait for itself.
  JobOutput& StartPart(std::uint64_t index, JobOutput* taker = nullptr);
  // Ends part index's output.
  void FinishPart(std::uint64_t index);

  // For the job's thread: writes part index's records into output as they
  // are published, until the part is finished; every part before index
  // has been taken.
  void TakePart(std::uint64_t index, JobOutput& output);
  // Says that part index, which the job's thread listed itself, is taken.
  void PassPart(std::uint64_t index);
  // The parts before it have been taken.
  std::uint64_t Taken();

 private:
  // One part's buffer and its place in the order.
  struct Slot final : OutputChannel {
    Slot(PartOutputs& owner, std::size_t capacity) : owner(owner), output(capacity, *this, false) {}
    void Publish(JobOutput& job) override;
    void WaitForRoom(JobOutput& job, std::size_t size) override;

    PartOutputs& owner;
    JobOutput output;
    std::uint64_t index = 0;
    bool inUse = false;
    bool finished = false;
    JobOutput* taker = nullptr;  // The job's output, when the job's thread lists the part.
  };

  // Copies the records of slot in [from, to) into output, without the lock.
  static void CopyRecords(const Slot& slot, std::uint64_t from, std::uint64_t to,
                          JobOutput& output);

  std::mutex mutex_;
  std::condition_variable changed_;  // A part published, finished or was taken.
  std::vector<std::unique_ptr<Slot>> slots_;
  std::uint64_t taken_ = 0;  // The parts before it have been taken.
};

#endif  // KESTRIX_KESTRIX_OUTPUTS_PART_OUTPUTS_H_
