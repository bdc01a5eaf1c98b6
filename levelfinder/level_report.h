// The report of the levels found: a heading before the first, then the names
// nine to a line, each line indented; or a line saying there are none.
#ifndef KESTRIX_LEVELFINDER_LEVEL_REPORT_H_
#define KESTRIX_LEVELFINDER_LEVEL_REPORT_H_

#include "levelfinder/wad_format.h"

// Starts the run's report of a WAD of the given identification; writes nothing.
void StartReport(const char (&identification)[4]);

// Reports one level name, with the heading before the first name and a new
// line before every tenth. The name goes straight into the console's output
// room, and is written with the rest of its line or by WriteHeldNames.
void ReportLevel(const LevelName& levelName);

// Writes the names of the current line not yet written. The walk calls it
// before every read of the directory, so that whatever ends the run there
// finds every name reported so far written.
void WriteHeldNames();

// Ends the last line of names, or says that no level was found.
void FinishReport();

#endif  // KESTRIX_LEVELFINDER_LEVEL_REPORT_H_
