// The output of one job, one file or one path's error: text for standard
// output, lines for standard error, the level names of the output for
// people and text for the page of --draw, kept in the order written, as
// records in a ring buffer of fixed size. The job's thread writes records
// and publishes them, each time a quarter of the ring has been written, so
// that the output thread takes them (in place, and hands them on) while
// the job goes on; the job's thread waits only when the ring is full.
#ifndef KESTRIX_KESTRIX_OUTPUTS_JOB_OUTPUT_H_
#define KESTRIX_KESTRIX_OUTPUTS_JOB_OUTPUT_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

// The bytes of each level name in a record of level names.
inline constexpr std::size_t kNameWordSize = 8;

// Which stream a record of a job's output is for.
enum class OutputStream : std::uint8_t {
  kStandardOutput,
  kStandardError,
  kPage,  // The page of the pictures (DIR/index.html).
  kSkip,  // The rest of the ring, up to its end, holds nothing.
  // Level names for standard output, kNameWordSize bytes each, that the
  // thread writing the output shows as text (LevelNameLines).
  kLevelNames,
};

class JobOutput;

// Where a job's records go. Each call is made by the job's thread.
class OutputChannel {
 public:
  // Publishes the records written (output.PublishWritten(), under the
  // channel's lock); does not wait.
  virtual void Publish(JobOutput& output) = 0;
  // Waits until the ring has room for size bytes from where the job writes
  // (output.HasRoomFor(size), under the lock).
  virtual void WaitForRoom(JobOutput& output, std::size_t size) = 0;
  // Publishes as Publish, at the end of a part of the job that is worth
  // writing out at once (a member of an archive), however little it is.
  virtual void PublishPart(JobOutput& output) { Publish(output); }

 protected:
  ~OutputChannel() = default;
};

class JobOutput {
 public:
  // The bytes of a record's header: its stream and its length. A skip
  // record is its stream's byte alone.
  static constexpr std::size_t kRecordHeaderSize = 5;
  // The most that Room may be asked for.
  static constexpr std::size_t kMaxRoom = 1024;

  // A ring of capacity bytes (at least 4 * kMaxRoom), its records going to
  // channel; published at each line end when publishEachLine.
  JobOutput(std::size_t capacity, OutputChannel& channel, bool publishEachLine);
  JobOutput(const JobOutput&) = delete;
  JobOutput& operator=(const JobOutput&) = delete;

  // Appends text to standard output.
  void Write(std::string_view text) {
    if (text.size() <= static_cast<std::size_t>(roomEnd_ - next_)) [[likely]] {
      std::memcpy(next_, text.data(), text.size());
      next_ += text.size();
      return;
    }
    WriteThrough(OutputStream::kStandardOutput, text);
  }

  // Room for size bytes (at most kMaxRoom) of standard output, which Commit
  // then takes up to its end. The room lasts to RoomEnd(), at least size
  // bytes on, until the next call of this output but Commit.
  char* Room(std::size_t size) {
    if (size > static_cast<std::size_t>(roomEnd_ - next_)) [[unlikely]] {
      OpenRecord(OutputStream::kStandardOutput, size);
    }
    return next_;
  }
  char* RoomEnd() const { return roomEnd_; }
  void Commit(char* end) { next_ = end; }

  // Room for size bytes (at most kMaxRoom) of level names, which
  // CommitNames then takes up to its end; as Room, the room lasts to
  // NamesRoomEnd().
  char* NamesRoom(std::size_t size) {
    if (openStream_ != OutputStream::kLevelNames ||
        size > static_cast<std::size_t>(freeEnd_ - next_)) [[unlikely]] {
      OpenRecord(OutputStream::kLevelNames, size);
    }
    return next_;
  }
  char* NamesRoomEnd() const { return freeEnd_; }
  void CommitNames(char* end) { next_ = roomEnd_ = end; }

  // Appends level names, whole kNameWordSize-byte words, as NamesRoom does.
  void WriteLevelNames(std::string_view words) { WriteThrough(OutputStream::kLevelNames, words); }

  // Appends a line, with its line end, to standard error.
  void WriteErrorLine(std::string_view line) { WriteThrough(OutputStream::kStandardError, line); }

  // Appends text to the page.
  void WritePage(std::string_view text) { WriteThrough(OutputStream::kPage, text); }

  // Says that a line of standard output has ended.
  void EndLine() {
    if (publishEachLine_) Publish();
  }
  // True when EndLine publishes.
  bool PublishesEachLine() const { return publishEachLine_; }

  // Publishes every record written so far.
  void Publish();
  // Publishes every record written so far, as the end of a part of the job
  // that should go out without waiting for more.
  void PublishPart() {
    CloseRecord();
    channel_.PublishPart(*this);
  }

  // Ends the record open, for publishing them all by the channel.
  void CloseRecords() { CloseRecord(); }

  // For the channel, under its lock.
  // Makes the records written so far published.
  void PublishWritten() { published_ = Position(); }
  // True when size bytes fit from where the job writes; takes note of the
  // room, up to where the job publishes next.
  bool HasRoomFor(std::size_t size);
  // The records published and not yet taken are those in [TakenEnd(),
  // PublishedEnd()), as ring positions.
  std::uint64_t TakenEnd() const { return taken_; }
  std::uint64_t PublishedEnd() const { return published_; }
  // Says that the records up to to have been taken.
  void MarkTaken(std::uint64_t to) { taken_ = to; }
  // Starts the next job's output at the ring's start, where a short one
  // stays; only when all published has been taken.
  void StartAgain();

  // For the output thread, without the lock: calls take(stream, bytes) for
  // each record published in [from, to).
  template <typename Take>
  void ForEachRecord(std::uint64_t from, std::uint64_t to, Take take) const {
    while (from < to) {
      const std::size_t index = static_cast<std::size_t>(from % capacity_);
      const char* header = buffer_.get() + index;
      const auto stream = static_cast<OutputStream>(*header);
      if (stream == OutputStream::kSkip) {
        from += capacity_ - index;
        continue;
      }
      std::uint32_t length;
      std::memcpy(&length, header + 1, sizeof length);
      take(stream, std::string_view(header + kRecordHeaderSize, length));
      from += kRecordHeaderSize + length;
    }
  }

 private:
  // The ring position where the next byte goes.
  std::uint64_t Position() const {
    return lapStart_ + static_cast<std::uint64_t>(next_ - buffer_.get());
  }
  // Appends to the stream's record, opening records as the ring fills.
  void WriteThrough(OutputStream stream, std::string_view text);
  // Opens a record of the stream with room for at least size bytes after
  // its header, waiting for the room.
  void OpenRecord(OutputStream stream, std::size_t size);
  // Writes the open record's length into its header; drops it when empty.
  void CloseRecord();

  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  std::size_t publishInterval_;
  OutputChannel& channel_;
  bool publishEachLine_;
  // Where the job writes: next_, in the lap that began at ring position
  // lapStart_ (a multiple of capacity_). The bytes up to freeEnd_ are known
  // to be free; Write and Room take them up to roomEnd_, which is freeEnd_
  // while a record of standard output is open and next_ otherwise.
  std::uint64_t lapStart_ = 0;
  char* next_;
  char* freeEnd_;
  char* roomEnd_;
  std::uint64_t nextPublishing_ = 0;  // The ring position to publish at.
  // The open record's header, and its stream (kSkip: none open).
  char* recordStart_ = nullptr;
  OutputStream openStream_ = OutputStream::kSkip;
  std::uint64_t published_ = 0;  // Ring positions, only ever growing.
  std::uint64_t taken_ = 0;
};

#endif  // KESTRIX_KESTRIX_OUTPUTS_JOB_OUTPUT_H_
