#include "levelfinder/level_report.h"

#include <cstring>
#include <string_view>

#include "platform/platform.h"

namespace {

constexpr std::string_view kIndent = "    ";

// The current line's names not yet written, each followed by its space. Every
// name is copied as all eight bytes of its record, whatever its length, so
// there is room for a whole record after the last name of a full line.
char heldNames[kLevelsPerLine * (kLumpNameSize + 1) + kLumpNameSize];

// Writes the heading line and the first line's indent.
void WriteHeading(const char (&identification)[4]) {
  // Written from a copy, so that the report's address never reaches the
  // console and the walk's copy of the report can stay in registers.
  char shown[sizeof identification];
  std::memcpy(shown, identification, sizeof shown);
  WriteText("The following level(s) were found in this ");
  WriteText({shown, sizeof shown});
  WriteText(" wad:");
  WriteLineEnd();
  WriteText(kIndent);
}

}  // namespace

void StartReport(LevelReport& report, const char (&identification)[4]) {
  std::memcpy(report.identification, identification, sizeof report.identification);
  report.found = 0;
  report.column = 0;
  report.held = 0;
}

void ReportLevel(LevelReport& report, const LevelName& levelName) {
  if (report.found < 1) [[unlikely]]
    WriteHeading(report.identification);
  if (report.column >= kLevelsPerLine) {
    WriteHeldNames(report);
    WriteLineEnd();
    WriteText(kIndent);
    report.column = 0;
  }
  // One eight-byte copy and the space after it, instead of a text for each.
  std::memcpy(heldNames + report.held, levelName.text, kLumpNameSize);
  heldNames[report.held + levelName.length] = ' ';
  report.held += levelName.length + 1u;
  ++report.found;
  ++report.column;
}

void WriteHeldNames(LevelReport& report) {
  if (report.held == 0) return;
  WriteText({heldNames, report.held});
  report.held = 0;
}

void FinishReport(LevelReport& report) {
  WriteHeldNames(report);
  if (report.column != 0) WriteLineEnd();
  if (report.found == 0) {
    WriteText("This wad contains no level data.");
    WriteLineEnd();
  }
}
