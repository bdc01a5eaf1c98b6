#include "levelfinder/level_report.h"

#include <cstring>
#include <string_view>

#include "platform/platform.h"

namespace {

// The names on one full line of the report.
constexpr int kLevelsPerLine = 9;

constexpr std::string_view kIndent = "    ";

// A line's indent, names and line end fit into the output room, each name
// copied as all eight bytes of its record, whatever its length.
static_assert(kIndent.size() + kLevelsPerLine * (kLumpNameSize + 1) + kLineEnd.size() <=
              kOutputRoomSize);

// The state of the run's one report.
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

LevelReport levelReport;

// Ends the current line, or writes the heading before the first name, and
// puts the next line's indent into the output room.
void BeginLine() {
  if (!levelReport.listing) [[unlikely]] {
    WriteText("The following level(s) were found in this ");
    WriteText({levelReport.identification, sizeof levelReport.identification});
    WriteText(" wad:");
    WriteLineEnd();
    levelReport.listing = true;
  } else {
    std::memcpy(levelReport.next, kLineEnd.data(), kLineEnd.size());
    WriteRoom(levelReport.next + kLineEnd.size());
  }
  levelReport.next = OutputRoom();
  std::memcpy(levelReport.next, kIndent.data(), kIndent.size());
  levelReport.next += kIndent.size();
  levelReport.column = 0;
}

}  // namespace

void StartReport(const char (&identification)[4]) {
  std::memcpy(levelReport.identification, identification, sizeof levelReport.identification);
  levelReport.listing = false;
  levelReport.column = kLevelsPerLine;
  levelReport.next = OutputRoom();
}

void ReportLevel(const LevelName& levelName) {
  if (levelReport.column >= kLevelsPerLine) [[unlikely]]
    BeginLine();
  std::memcpy(levelReport.next, levelName.text, kLumpNameSize);
  levelReport.next[levelName.length] = ' ';
  levelReport.next += levelName.length + 1;
  ++levelReport.column;
}

void WriteHeldNames() {
  WriteRoom(levelReport.next);
  levelReport.next = OutputRoom();
}

void FinishReport() {
  WriteHeldNames();
  if (!levelReport.listing) WriteText("This wad contains no level data.");
  WriteLineEnd();
}
