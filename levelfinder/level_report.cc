#include "levelfinder/level_report.h"

#include <cstring>

#include "platform/platform.h"

namespace {

constexpr std::string_view kIndent = "    ";

}  // namespace

void StartReport(LevelReport& report, const char (&identification)[4]) {
  std::memcpy(report.identification, identification, sizeof report.identification);
  report.found = 0;
  report.column = 0;
}

void ReportLevel(LevelReport& report, std::string_view levelName) {
  if (report.found < 1) {
    WriteText("The following level(s) were found in this ");
    WriteText({report.identification, sizeof report.identification});
    WriteText(" wad:");
    WriteLineEnd();
    WriteText(kIndent);
  }
  if (report.column >= kLevelsPerLine) {
    WriteLineEnd();
    WriteText(kIndent);
    report.column = 0;
  }
  WriteText(levelName);
  WriteText(" ");
  ++report.found;
  ++report.column;
}

void FinishReport(const LevelReport& report) {
  if (report.column != 0) WriteLineEnd();
  if (report.found == 0) {
    WriteText("This wad contains no level data.");
    WriteLineEnd();
  }
}
