/*
 * Scans the line once, copying nothing: the result points into the caller's text, which must
 * outlive it.
 */
#include "platform/win32/command_line.h"

namespace {

// NUL counts too, which ends the word scans; without the cast, codes above 127 could be negative
// and pass.
bool IsSeparator(char character) { return static_cast<unsigned char>(character) <= 0x20; }

const char* SkipProgramName(const char* line) {
  if (*line == '"') {
    ++line;
    while (*line != '\0' && *line != '"') ++line;
    if (*line == '"') ++line;
    return line;
  }
  while (!IsSeparator(*line)) ++line;
  return line;
}

}  // namespace

CommandArguments SplitCommandLine(const char* commandLine) {
  CommandArguments arguments{0, nullptr, 0};
  const char* at = SkipProgramName(commandLine);
  for (;;) {
    while (*at != '\0' && IsSeparator(*at)) ++at;
    if (*at == '\0') return arguments;
    const char* start = at;
    while (!IsSeparator(*at)) ++at;
    // Later arguments only raise the count.
    if (arguments.count++ == 0) {
      arguments.first = start;
      arguments.firstLength = static_cast<std::size_t>(at - start);
    }
  }
}
