#include "kestrix/outputs/part_outputs.h"

#include <string_view>

PartOutputs::PartOutputs(std::size_t partSlots, std::size_t partCapacity) {
  for (std::size_t i = 0; i < partSlots; ++i) {
    slots_.push_back(std::make_unique<Slot>(*this, partCapacity));
  }
}

void PartOutputs::Slot::Publish(JobOutput& job) {
  std::lock_guard lock(owner.mutex_);
  job.PublishWritten();
  (void)job.HasRoomFor(0);
  owner.changed_.notify_all();
}

void PartOutputs::Slot::WaitForRoom(JobOutput& job, std::size_t size) {
  if (taker != nullptr) {
    // The job's thread takes the parts before, then what this one holds.
    for (std::uint64_t before = owner.Taken(); before < index; ++before) {
      owner.TakePart(before, *taker);
    }
    std::unique_lock lock(owner.mutex_);
    job.PublishWritten();
    const std::uint64_t from = job.TakenEnd();
    const std::uint64_t to = job.PublishedEnd();
    lock.unlock();
    CopyRecords(*this, from, to, *taker);
    lock.lock();
    job.MarkTaken(to);
    (void)job.HasRoomFor(size);
    return;
  }
  std::unique_lock lock(owner.mutex_);
  job.PublishWritten();
  owner.changed_.notify_all();
  owner.changed_.wait(lock, [&] { return job.HasRoomFor(size); });
}

void PartOutputs::CopyRecords(const Slot& slot, std::uint64_t from, std::uint64_t to,
                              JobOutput& output) {
  slot.output.ForEachRecord(from, to, [&](OutputStream stream, std::string_view bytes) {
    switch (stream) {
      case OutputStream::kStandardOutput:
        output.Write(bytes);
        break;
      case OutputStream::kLevelNames:
        output.WriteLevelNames(bytes);
        break;
      case OutputStream::kPage:
        output.WritePage(bytes);
        break;
      default:
        output.WriteErrorLine(bytes);
        break;
    }
  });
}

std::uint64_t PartOutputs::Taken() {
  std::lock_guard lock(mutex_);
  return taken_;
}

JobOutput& PartOutputs::StartPart(std::uint64_t index, JobOutput* taker) {
  Slot& slot = *slots_[index % slots_.size()];
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return index < taken_ + slots_.size() && !slot.inUse; });
  slot.inUse = true;
  slot.finished = false;
  slot.index = index;
  slot.taker = taker;
  slot.output.StartAgain();
  return slot.output;
}

void PartOutputs::FinishPart(std::uint64_t index) {
  Slot& slot = *slots_[index % slots_.size()];
  slot.output.CloseRecords();
  std::lock_guard lock(mutex_);
  slot.output.PublishWritten();
  slot.finished = true;
  changed_.notify_all();
}

void PartOutputs::TakePart(std::uint64_t index, JobOutput& output) {
  Slot& slot = *slots_[index % slots_.size()];
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] {
      return slot.inUse && slot.index == index &&
             (slot.output.TakenEnd() < slot.output.PublishedEnd() || slot.finished);
    });
    const std::uint64_t from = slot.output.TakenEnd();
    const std::uint64_t to = slot.output.PublishedEnd();
    const bool finished = slot.finished;
    // The records stay in place, untouched by the part, until taken.
    lock.unlock();
    CopyRecords(slot, from, to, output);
    lock.lock();
    slot.output.MarkTaken(to);
    if (finished && to == slot.output.PublishedEnd()) {
      slot.inUse = false;
      taken_ = index + 1;
      changed_.notify_all();
      return;
    }
    changed_.notify_all();
  }
}

void PartOutputs::PassPart(std::uint64_t index) {
  std::lock_guard lock(mutex_);
  taken_ = index + 1;
  changed_.notify_all();
}
