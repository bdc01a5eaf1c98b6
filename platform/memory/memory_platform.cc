// The platform's services served from memory: see memory_platform.h.
#include "platform/memory/memory_platform.h"

#include <cstring>

std::jmp_buf memoryRunEnd;
MemoryRunSetup memoryRunSetup;
MemoryRunResult memoryRunResult;

namespace {

// The one file and where it is read; a handle is this file or nothing.
constexpr FileHandle kMemoryFileHandle = 3;
// What a file operation on anything else gives, as the system's EBADF.
constexpr int kBadHandleError = 9;
std::size_t filePosition;
bool fileOpen;

}  // namespace

void StartPlatform(int, char**) {
  memoryRunResult.outputLength = 0;
  memoryRunResult.errorReport[0] = '\0';
  memoryRunResult.exitCode = -1;
  memoryRunResult.openCalls = 0;
  memoryRunResult.readCalls = 0;
  filePosition = 0;
  fileOpen = false;
}

void WriteText(std::string_view text) {
  std::size_t capacity = memoryRunSetup.outputCapacity < kMemoryOutputMaxSize
                             ? memoryRunSetup.outputCapacity
                             : kMemoryOutputMaxSize;
  std::size_t room = capacity - memoryRunResult.outputLength;
  std::size_t part = text.size() < room ? text.size() : room;
  std::memcpy(memoryRunResult.output + memoryRunResult.outputLength, text.data(), part);
  memoryRunResult.outputLength += part;
  // Like a disk that fills up: what fits is written, then the write fails.
  if (part < text.size()) ReportRunTimeError(kMemoryOutputFullError, kConsoleWritePlace);
}

void WriteLineEnd() { WriteText(kLineEnd); }

std::size_t ReadLine(char* text, std::size_t maxLength) {
  char line[kTypedLineMaxLength];
  std::size_t kept = 0;
  for (char c : memoryRunSetup.typedInput) {
    if (c == '\n') break;
    if (static_cast<unsigned char>(c) < 0x20 || kept == kTypedLineMaxLength) continue;
    line[kept++] = c;
  }
  // No device echoes the input: it is written once the line is read.
  WriteText({line, kept});
  WriteLineEnd();
  const std::size_t length = kept < maxLength ? kept : maxLength;
  std::memcpy(text, line, length);
  return length;
}

int ArgumentCount() { return memoryRunSetup.argument == nullptr ? 0 : 1; }

const char* FirstArgument() { return memoryRunSetup.argument; }

bool OpenFile(const char* name, FileHandle* file) {
  ++memoryRunResult.openCalls;
  if (fileOpen || std::strcmp(name, memoryRunSetup.fileName) != 0) return false;
  fileOpen = true;
  filePosition = 0;
  *file = kMemoryFileHandle;
  return true;
}

int ReadFile(FileHandle file, void* bytes, std::size_t count, std::size_t* bytesRead) {
  *bytesRead = 0;
  if (file != kMemoryFileHandle || !fileOpen) return kBadHandleError;
  if (memoryRunResult.readCalls < kMemoryReadsKept) {
    memoryRunResult.readCounts[memoryRunResult.readCalls] = count;
  }
  if (++memoryRunResult.readCalls == memoryRunSetup.refusedReadCall) {
    return memoryRunSetup.readError;
  }
  std::size_t left =
      filePosition < memoryRunSetup.fileSize ? memoryRunSetup.fileSize - filePosition : 0;
  std::size_t part = count < left ? count : left;
  if (part > 0) std::memcpy(bytes, memoryRunSetup.fileBytes + filePosition, part);
  filePosition += part;
  *bytesRead = part;
  return 0;
}

int SeekFile(FileHandle file, std::uint32_t offset) {
  if (file != kMemoryFileHandle || !fileOpen) return kBadHandleError;
  if (memoryRunSetup.seekError != 0) return memoryRunSetup.seekError;
  filePosition = offset;
  return 0;
}

int CloseFile(FileHandle file) {
  if (file != kMemoryFileHandle || !fileOpen) return kBadHandleError;
  fileOpen = false;
  return memoryRunSetup.closeError;
}

void EndRun(int exitCode) {
  memoryRunResult.exitCode = exitCode & 0xFF;
  std::longjmp(memoryRunEnd, 1);
}

void ReportRunTimeError(int errorNumber, RunTimePlace place) {
  FormatRunTimeError(errorNumber, place, memoryRunResult.errorReport);
  memoryRunResult.exitCode = errorNumber & 0xFF;
  std::longjmp(memoryRunEnd, 1);
}
