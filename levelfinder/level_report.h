// The report of the levels found: a heading before the first, then the names
// nine to a line, each line indented; or a line saying there are none.
#ifndef KESTRIX_LEVELFINDER_LEVEL_REPORT_H_
#define KESTRIX_LEVELFINDER_LEVEL_REPORT_H_

#include <cstddef>
#include <cstdint>

#include "levelfinder/wad_format.h"

// The names on one full line of the report.
inline constexpr int kLevelsPerLine = 9;

// The state of the run's one report.
struct LevelReport {
  char identification[4];  // "IWAD" or "PWAD", shown in the heading.
  std::int64_t found;      // Names reported; wide enough for any directory.
  int column;              // Names on the current line.
  std::size_t held;        // Bytes of the current line's names not yet written.
};

// Starts the report of a WAD of the given identification; writes nothing.
void StartReport(LevelReport& report, const char (&identification)[4]);

// Reports one level name, with the heading before the first name and a new
// line before every tenth. The names of the current line are held back until
// WriteHeldNames or the line's end writes them as one text.
void ReportLevel(LevelReport& report, const LevelName& levelName);

// Writes the names held back. The walk calls it before every read of the
// directory, so that whatever ends the run there finds every name reported
// so far written.
void WriteHeldNames(LevelReport& report);

// Ends the last line of names, or says that no level was found.
void FinishReport(LevelReport& report);

#endif  // KESTRIX_LEVELFINDER_LEVEL_REPORT_H_
