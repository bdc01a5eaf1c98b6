/*
 * Passes the output of jobs that run at once to one target in the order of their sequence numbers.
 * The slots form a ring in which job n uses slot n % slots_.size(). Jobs publish into their slots
 * under mutex_; WriteAll takes what the head has published, writes it with the lock released, and
 * moves head_ on once that job is finished and taken. Each StartJob needs its FinishJob, and
 * EndJobs must give the count, or WriteAll has no normal end.
 */
#include "kestrix/outputs/ordered_output.h"

OrderedOutput::OrderedOutput(OutputTarget& target, std::size_t jobSlots, std::size_t jobCapacity)
    : target_(target), block_(target), wakeAt_(target.IsTerminal() ? 1 : jobCapacity / 2) {
  for (std::size_t i = 0; i < jobSlots; ++i) {
    slots_.push_back(std::make_unique<Slot>(*this, jobCapacity, target.IsTerminal()));
  }
}

void OrderedOutput::WakeOutput() {
  // Clearing the flag here means one Wake for each wait, however many jobs publish before the
  // output thread runs again.
  if (outputWaits_) {
    outputWaits_ = false;
    target_.Wake();
  }
}

void OrderedOutput::WakeOutputWhenWorthIt() {
  // Once the last job is known, each one that ends may be the last.
  if (unwritten_ >= wakeAt_ || jobsWaiting_ > 0 || jobCount_) WakeOutput();
}

void OrderedOutput::Slot::PublishLocked(JobOutput& job) {
  const std::uint64_t before = job.PublishedEnd();
  job.PublishWritten();
  owner.unwritten_ += job.PublishedEnd() - before;
}

void OrderedOutput::Slot::Publish(JobOutput& job) {
  std::lock_guard lock(owner.mutex_);
  PublishLocked(job);
  (void)job.HasRoomFor(0);
  owner.WakeOutputWhenWorthIt();
}

void OrderedOutput::Slot::WaitForRoom(JobOutput& job, std::size_t size) {
  std::unique_lock lock(owner.mutex_);
  // What is published goes first.
  PublishLocked(job);
  // After WriteAll has ended nobody takes records, so the job marks its own as taken; otherwise it
  // would wait for room forever.
  auto hasRoom = [&] {
    if (owner.ended_) job.MarkTaken(job.PublishedEnd());
    return job.HasRoomFor(size);
  };
  if (hasRoom()) return;
  ++owner.jobsWaiting_;
  owner.WakeOutput();
  jobsWait.wait(lock, hasRoom);
  --owner.jobsWaiting_;
}

void OrderedOutput::Slot::PublishPart(JobOutput& job) {
  std::lock_guard lock(owner.mutex_);
  PublishLocked(job);
  (void)job.HasRoomFor(0);
  if (sequence == owner.head_) {
    owner.partPublished_ = true;
    owner.WakeOutput();
  } else {
    owner.WakeOutputWhenWorthIt();
  }
}

JobOutput& OrderedOutput::StartJob(std::uint64_t sequence) {
  Slot& slot = *slots_[sequence % slots_.size()];
  std::unique_lock lock(mutex_);
  // With 4 slots and head_ at 2, job 5 may start but job 6 must wait until head_ is 3, as it
  // shares slot 2 with job 2.
  auto slotFree = [&] { return ended_ || (sequence < head_ + slots_.size() && !slot.inUse); };
  if (!slotFree()) {
    ++jobsWaiting_;
    WakeOutput();
    slot.jobsWait.wait(lock, slotFree);
    --jobsWaiting_;
  }
  if (ended_) {
    // Nothing is written any more: the job writes into its slot's buffer,
    // taken as soon as it is published.
    slot.output.MarkTaken(slot.output.PublishedEnd());
    return slot.output;
  }
  slot.inUse = true;
  slot.finished = false;
  slot.sequence = sequence;
  slot.output.StartAgain();
  return slot.output;
}

void OrderedOutput::FinishJob(std::uint64_t sequence) {
  Slot& slot = *slots_[sequence % slots_.size()];
  slot.output.CloseRecords();
  std::lock_guard lock(mutex_);
  // The last bytes are published under the same lock that sets finished, so the output thread
  // cannot see a finished job whose end is still unpublished.
  slot.PublishLocked(slot.output);
  slot.finished = true;
  WakeOutputWhenWorthIt();
}

void OrderedOutput::EndJobs(std::uint64_t count) {
  std::lock_guard lock(mutex_);
  jobCount_ = count;
  WakeOutput();
}

OutputEnd EndOfOutput(const OutputBlock& block, const OutputTarget& target) {
  switch (block.state()) {
    case OutputBlock::State::kWriting:
      return {};
    case OutputBlock::State::kReaderGone:
      return {OutputEnd::Kind::kReaderGone, 0, {}};
    case OutputBlock::State::kFailed:
      return {OutputEnd::Kind::kFailed, 0, block.Failure()};
    default:
      return {OutputEnd::Kind::kSignalled, target.EndingSignal(), {}};
  }
}

void WriteJobRecords(OutputBlock& block, LevelNameLines& names, PageFile* page,
                     const JobOutput& job, std::uint64_t from, std::uint64_t to) {
  job.ForEachRecord(from, to, [&](OutputStream stream, std::string_view bytes) {
    switch (stream) {
      case OutputStream::kStandardOutput:
        names.EndList();
        block.Put(bytes);
        break;
      case OutputStream::kLevelNames:
        while (!bytes.empty()) block.Put(names.Next(bytes));
        break;
      case OutputStream::kPage:
        if (page != nullptr) page->Put(bytes);
        break;
      default:
        block.PutError(bytes);
        break;
    }
  });
}

void OrderedOutput::TakeHeldForSignal(OutputBlock& block, std::unique_lock<std::mutex>& lock) {
  // The bound of one round of the ring keeps newly started jobs from prolonging the ending without
  // limit.
  for (std::size_t taken = 0; taken < slots_.size(); ++taken) {
    Slot& slot = *slots_[head_ % slots_.size()];
    if (!slot.inUse || slot.sequence != head_) return;
    const std::uint64_t from = slot.output.TakenEnd();
    const std::uint64_t to = slot.output.PublishedEnd();
    lock.unlock();
    WriteJobRecords(block, names_, page_, slot.output, from, to);
    lock.lock();
    slot.output.MarkTaken(to);
    unwritten_ -= to - from;
    if (!slot.finished) return;
    slot.inUse = false;
    ++head_;
  }
}

OutputEnd OrderedOutput::WriteAll() {
  OutputBlock& block = block_;
  std::unique_lock lock(mutex_);
  while (block.Open()) {
    if (block.state() == OutputBlock::State::kWriting && target_.EndingSignal() != 0) {
      TakeHeldForSignal(block, lock);
      lock.unlock();
      block.BeginEnding();
      lock.lock();
      continue;
    }
    Slot& slot = *slots_[head_ % slots_.size()];
    if (slot.inUse && slot.sequence == head_) {
      // The range is fixed before the lock is released. If 100 is taken and 300 published, 200
      // bytes are written; what the job publishes meanwhile lies past 300 and is left for the next
      // pass.
      const std::uint64_t from = slot.output.TakenEnd();
      const std::uint64_t to = slot.output.PublishedEnd();
      if (from < to) {
        // The records stay in place, untouched by the job, until taken.
        lock.unlock();
        WriteJobRecords(block, names_, page_, slot.output, from, to);
        lock.lock();
        slot.output.MarkTaken(to);
        unwritten_ -= to - from;
        slot.jobsWait.notify_all();
        continue;
      }
      if (slot.finished) {
        slot.inUse = false;
        ++head_;
        // The only job this lets in is the one slots_.size() after the job just written, and it
        // waits on this same slot.
        slot.jobsWait.notify_all();
        continue;
      }
    } else if (jobCount_ && head_ == *jobCount_) {
      lock.unlock();
      block.Flush();
      break;
    }
    if (partPublished_) {
      // A part of the head ended: what is held goes out before the wait.
      partPublished_ = false;
      lock.unlock();
      block.Flush();
      lock.lock();
      continue;
    }
    // Set before the lock is released, so a job that publishes between the unlock and Wait sees
    // the flag and calls Wake.
    outputWaits_ = true;
    lock.unlock();
    target_.Wait();
    lock.lock();
    outputWaits_ = false;
  }
  // The break after the last flush leaves the loop unlocked, while the loop's own condition leaves
  // it locked.
  if (!lock.owns_lock()) lock.lock();
  ended_ = true;
  for (const std::unique_ptr<Slot>& slot : slots_) slot->jobsWait.notify_all();
  lock.unlock();
  return EndOfOutput(block, target_);
}
