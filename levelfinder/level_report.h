// The report of the levels found: a heading before the first, then the names
// nine to a line, each line indented; or a line saying there are none.
#ifndef KESTRIX_LEVELFINDER_LEVEL_REPORT_H_
#define KESTRIX_LEVELFINDER_LEVEL_REPORT_H_

#include <cstdint>
#include <string_view>

// The names on one full line of the report.
inline constexpr int kLevelsPerLine = 9;

// The state of the run's one report.
struct LevelReport {
  char identification[4];  // "IWAD" or "PWAD", shown in the heading.
  std::int64_t found;      // Names written; wide enough for any directory.
  int column;              // Names on the current line.
};

// Starts the report of a WAD of the given identification; writes nothing.
void StartReport(LevelReport& report, const char (&identification)[4]);

// Writes one level name, with the heading before the first name and a new
// line before every tenth.
void ReportLevel(LevelReport& report, std::string_view levelName);

// Ends the last line of names, or says that no level was found.
void FinishReport(const LevelReport& report);

#endif  // KESTRIX_LEVELFINDER_LEVEL_REPORT_H_
