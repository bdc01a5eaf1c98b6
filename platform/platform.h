// The few services the level finders need from the system they run on: a
// console for text, the command line, read access to one file, and ending the
// run. Each platform implements these in a folder of its own; the level finder
// sees nothing else of the system.
#ifndef KESTRIX_PLATFORM_PLATFORM_H_
#define KESTRIX_PLATFORM_PLATFORM_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

// Where a failing operation stands in the program, shown by the run-time
// error report as two hexadecimal numbers. The values are fixed so that a
// report means the same in every build.
struct RunTimePlace {
  std::uint16_t unit;
  std::uint16_t operation;
};

// The error number of a read that returned fewer bytes than asked for.
inline constexpr int kShortReadError = 100;

// Every place that a run-time error report can name, each after the
// operation that fails there. Unit 0001 is the main flow, 0002 the reader of
// the WAD file, 0003 the console.
//
// Closing the WAD file after the listing.
inline constexpr RunTimePlace kCloseWadPlace{0x0001, 0x0001};
// Reading the 12-byte header.
inline constexpr RunTimePlace kReadHeaderPlace{0x0002, 0x0001};
// Setting the position to the directory.
inline constexpr RunTimePlace kSeekDirectoryPlace{0x0002, 0x0002};
// Reading 16-byte directory entries.
inline constexpr RunTimePlace kReadEntryPlace{0x0002, 0x0003};
// A console write that the system refused (a full disk, a closed pipe).
inline constexpr RunTimePlace kConsoleWritePlace{0x0003, 0x0001};
// A read of the typed line that the system refused (standard input closed,
// say); the end of the input is no failure.
inline constexpr RunTimePlace kConsoleReadPlace{0x0003, 0x0002};

// Binds the console and the command line of the process; called once, first.
void StartPlatform(int argc, char** argv);

// Writes text to the console, without a line end.
void WriteText(std::string_view text);

// The console's line end: carriage return, line feed.
inline constexpr std::string_view kLineEnd = "\r\n";

// Writes the console's line end.
void WriteLineEnd();

// The bytes the output room holds: more than a line of text.
inline constexpr std::size_t kOutputRoomSize = 128;

// Room for kOutputRoomSize bytes at the end of the console's output, where a
// caller forms text in place rather than hand WriteText a copy of it
// (docs/performance.md). Nothing put there is written before WriteRoom; the
// room is valid until the next console operation.
char* OutputRoom();

// Writes the text put at the start of the room, up to end, as WriteText
// would; a line end in it ends a line as WriteLineEnd does.
void WriteRoom(const char* end);

// Reads one typed line, keeps at most its first maxLength characters in text
// and skips the rest of the line through its line end. Gives the number of
// characters kept. Control characters are never stored.
std::size_t ReadLine(char* text, std::size_t maxLength);

// The number of command-line arguments after the program's name.
int ArgumentCount();

// The first command-line argument; only valid when ArgumentCount() > 0.
const char* FirstArgument();

// An open file of the system.
using FileHandle = std::intptr_t;

// Opens an existing file for reading. False when it cannot be opened or is a
// directory.
bool OpenFile(const char* name, FileHandle* file);

// Reads up to count bytes at the current position, fewer only at the end of
// the file. Gives 0 or the system's error number; *bytesRead says how many
// bytes came.
int ReadFile(FileHandle file, void* bytes, std::size_t count, std::size_t* bytesRead);

// Sets the position to offset bytes from the start. Gives 0 or the system's
// error number.
int SeekFile(FileHandle file, std::uint32_t offset);

// Closes the file. Gives 0 or the system's error number.
int CloseFile(FileHandle file);

// Ends the run with an exit code, after the console has shown all its text.
[[noreturn]] void EndRun(int exitCode);

// The run-time error report: shows the error number and the place of the
// failing operation and ends the run with the error number as exit code.
[[noreturn]] void ReportRunTimeError(int errorNumber, RunTimePlace place);

#endif  // KESTRIX_PLATFORM_PLATFORM_H_
