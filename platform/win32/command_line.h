// The arguments of a raw Windows command line, split the way the level
// finders take them.
#ifndef KESTRIX_PLATFORM_WIN32_COMMAND_LINE_H_
#define KESTRIX_PLATFORM_WIN32_COMMAND_LINE_H_

#include <cstddef>

// The number of arguments after the program's name and where the first one
// stands in the command line (not NUL-terminated there).
struct CommandArguments {
  int count;
  const char* first;
  std::size_t firstLength;
};

// Skips the program's name (up to the first character of code 32 or below,
// or, when the name begins with a quotation mark, through the closing one),
// then splits the rest at every character of code 32 or below, with no
// quoting; a NUL ends the line.
CommandArguments SplitCommandLine(const char* commandLine);

#endif  // KESTRIX_PLATFORM_WIN32_COMMAND_LINE_H_
