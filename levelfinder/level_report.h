// The report of the levels found: a heading before the first, then the names
// nine to a line, each line indented; or a line saying there are none. It
// puts its text straight into the console's output room.
#ifndef KESTRIX_LEVELFINDER_LEVEL_REPORT_H_
#define KESTRIX_LEVELFINDER_LEVEL_REPORT_H_

#include "levelfinder/wad_format.h"

// The state of a report, kept between the names reported.
struct LevelReport {
  char identification[4];  // "IWAD" or "PWAD", shown in the heading.
  bool listing;            // True from the first name on, once the heading is written.
  // Names on the current line; a full line before the first name, so that
  // the first begins a line as every tenth does.
  int column;
  // Where the next name goes in the console's output room, after the names
  // of the current line not yet written.
  char* next;
};

// Starts the report of a WAD of the given identification; writes nothing.
void StartReport(LevelReport& report, const char (&identification)[4]);

// Reports one level name, with the heading before the first name and a new
// line before every tenth. The name goes straight into the console's output
// room, and is written with the rest of its line or by WriteHeldNames.
void ReportLevel(LevelReport& report, const LevelName& levelName);

// Writes the names of the current line not yet written. The walk calls it
// before every read of the directory, so that whatever ends the run there
// finds every name reported so far written.
void WriteHeldNames(LevelReport& report);

// Ends the last line of names, or says that no level was found.
void FinishReport(LevelReport& report);

#endif  // KESTRIX_LEVELFINDER_LEVEL_REPORT_H_
