#include "kestrix/outputs/job_output.h"

#include <algorithm>

JobOutput::JobOutput(std::size_t capacity, OutputChannel& channel, bool publishEachLine)
    : buffer_(new char[capacity]),
      capacity_(capacity),
      publishInterval_(capacity / 4),
      channel_(channel),
      publishEachLine_(publishEachLine),
      next_(buffer_.get()),
      freeEnd_(next_),
      roomEnd_(next_) {}

bool JobOutput::HasRoomFor(std::size_t size) {
  const std::uint64_t position = Position();
  // Past a skipped end of a lap, what is not yet taken may span more than
  // the ring: then nothing is free.
  const std::uint64_t untaken = position - taken_;
  const std::uint64_t ringFree = untaken < capacity_ ? capacity_ - untaken : 0;
  const auto free = static_cast<std::size_t>(std::min<std::uint64_t>(
      static_cast<std::uint64_t>(buffer_.get() + capacity_ - next_), ringFree));
  const auto untilPublishing = static_cast<std::size_t>(
      nextPublishing_ > position ? std::min<std::uint64_t>(nextPublishing_ - position, capacity_)
                                 : 0);
  freeEnd_ = next_ + std::min(free, std::max(untilPublishing, size));
  if (openStream_ == OutputStream::kStandardOutput) roomEnd_ = freeEnd_;
  return free >= size;
}

void JobOutput::CloseRecord() {
  if (openStream_ == OutputStream::kSkip) return;
  openStream_ = OutputStream::kSkip;
  const auto length = static_cast<std::uint32_t>(next_ - recordStart_ - kRecordHeaderSize);
  if (length == 0) {
    next_ = recordStart_;
  } else {
    std::memcpy(recordStart_ + 1, &length, sizeof length);
  }
  roomEnd_ = next_;
}

void JobOutput::OpenRecord(OutputStream stream, std::size_t size) {
  CloseRecord();
  const std::size_t needed = kRecordHeaderSize + size;
  if (Position() >= nextPublishing_) {
    nextPublishing_ = Position() + publishInterval_;
    channel_.Publish(*this);
  }
  char* const ringEnd = buffer_.get() + capacity_;
  if (static_cast<std::size_t>(ringEnd - next_) < needed) {
    // The rest of the lap is skipped, and the record opens at the ring's start.
    if (next_ < ringEnd) {
      if (freeEnd_ == next_) channel_.WaitForRoom(*this, 1);
      *next_ = static_cast<char>(OutputStream::kSkip);
    }
    lapStart_ += capacity_;
    next_ = buffer_.get();
    freeEnd_ = next_;
  }
  if (static_cast<std::size_t>(freeEnd_ - next_) < needed) channel_.WaitForRoom(*this, needed);
  recordStart_ = next_;
  *next_ = static_cast<char>(stream);
  next_ += kRecordHeaderSize;
  openStream_ = stream;
  roomEnd_ = stream == OutputStream::kStandardOutput ? freeEnd_ : next_;
}

void JobOutput::WriteThrough(OutputStream stream, std::string_view text) {
  // Level names are never split, so that each record holds whole words.
  const std::size_t unit = stream == OutputStream::kLevelNames ? kNameWordSize : 1;
  while (!text.empty()) {
    if (openStream_ != stream || static_cast<std::size_t>(freeEnd_ - next_) < unit) {
      OpenRecord(stream, unit);
    }
    const std::size_t part =
        std::min(text.size(), static_cast<std::size_t>(freeEnd_ - next_) / unit * unit);
    std::memcpy(next_, text.data(), part);
    next_ += part;
    text.remove_prefix(part);
  }
  if (stream == OutputStream::kStandardError) {
    CloseRecord();
  } else if (stream == OutputStream::kPage || stream == OutputStream::kLevelNames) {
    // The record stays open for more of its stream; standard output's room,
    // which Write and Room take, begins after it.
    roomEnd_ = next_;
  }
}

void JobOutput::StartAgain() {
  if (next_ != buffer_.get()) {
    lapStart_ += capacity_;
    next_ = buffer_.get();
  }
  taken_ = published_ = Position();
  freeEnd_ = roomEnd_ = next_;
  nextPublishing_ = Position() + publishInterval_;
}

void JobOutput::Publish() {
  CloseRecord();
  channel_.Publish(*this);
}
