#include "levelfinder/wad_file.h"

#include <cstring>

#include "levelfinder/run_time_check.h"

namespace {

// Hands out the next count bytes (at most kReadAheadSize), reading ahead
// first when the buffer holds fewer, and moves on past them.
const unsigned char* ReadWadBytes(WadFile& file, std::size_t count, RunTimePlace place) {
  if (file.end - file.next < count) {
    // Keep the bytes already read, then fill the rest of the buffer.
    std::size_t kept = file.end - file.next;
    std::memmove(file.buffer, file.buffer + file.next, kept);
    std::size_t bytesRead = 0;
    RunTimeCheck(ReadFile(file.handle, file.buffer + kept, kReadAheadSize - kept, &bytesRead),
                 place);
    file.next = 0;
    file.end = kept + bytesRead;
    if (file.end < count) ReportRunTimeError(kShortReadError, place);
  }
  const unsigned char* bytes = file.buffer + file.next;
  file.next += count;
  return bytes;
}

}  // namespace

void AttachWadFile(WadFile& file, FileHandle handle) {
  file.handle = handle;
  file.next = 0;
  file.end = 0;
}

const unsigned char* ReadWadBytesWithoutReadAhead(WadFile& file, std::size_t count,
                                                  RunTimePlace place) {
  std::size_t bytesRead = 0;
  RunTimeCheck(ReadFile(file.handle, file.buffer, count, &bytesRead), place);
  if (bytesRead < count) ReportRunTimeError(kShortReadError, place);
  file.next = count;
  file.end = count;
  return file.buffer;
}

const unsigned char* ReadWadRecords(WadFile& file, std::size_t recordSize, std::size_t maxRecords,
                                    std::size_t* records, RunTimePlace place) {
  const unsigned char* bytes = ReadWadBytes(file, recordSize, place);
  std::size_t held = 1 + (file.end - file.next) / recordSize;
  *records = held < maxRecords ? held : maxRecords;
  file.next += (*records - 1) * recordSize;
  return bytes;
}

void SeekWadFile(WadFile& file, std::uint32_t offset, RunTimePlace place) {
  RunTimeCheck(SeekFile(file.handle, offset), place);
  file.next = 0;
  file.end = 0;
}
