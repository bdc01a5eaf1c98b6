#include "levelfinder/list_levels.h"

#include <cstring>
#include <string_view>

#include "levelfinder/level_name.h"
#include "levelfinder/level_report.h"
#include "levelfinder/run_time_check.h"
#include "platform/platform.h"

namespace {

WadFile wadFile;
WadHeader wadHeader;
DirectoryEntry directoryEntry;
LevelName levelName;
LevelReport levelReport;

constexpr std::string_view kWadExtension = ".WAD";

// Writes "File <name><complaint>" as one line and ends the run with exit code 2.
[[noreturn]] void RefuseWad(const WadName& wadName, std::string_view complaint) {
  WriteText("File ");
  WriteText(TextOf(wadName));
  WriteText(complaint);
  WriteLineEnd();
  EndRun(2);
}

bool IsWadIdentification(const char (&identification)[4]) {
  return std::memcmp(identification, "IWAD", 4) == 0 || std::memcmp(identification, "PWAD", 4) == 0;
}

}  // namespace

void OpenWad(WadFile& file, const WadName& wadName) {
  FileHandle handle;
  if (!OpenFile(wadName.text, &handle)) {
    char withExtension[kWadNameMaxLength + kWadExtension.size() + 1];
    std::memcpy(withExtension, wadName.text, wadName.length);
    std::memcpy(withExtension + wadName.length, kWadExtension.data(), kWadExtension.size());
    withExtension[wadName.length + kWadExtension.size()] = '\0';
    if (!OpenFile(withExtension, &handle)) RefuseWad(wadName, " cannot be opened.");
  }
  AttachWadFile(file, handle);
}

WadHeader ReadWadHeader(WadFile& file, const WadName& wadName) {
  WadHeader header = DecodeWadHeader(ReadWadBytes(file, kWadHeaderSize, kReadHeaderPlace));
  if (!IsWadIdentification(header.identification)) RefuseWad(wadName, " is not in wad format.");
  return header;
}

DirectoryEntry ReadDirectoryEntry(WadFile& file) {
  return DecodeDirectoryEntry(ReadWadBytes(file, kDirectoryEntrySize, kReadEntryPlace));
}

WadFile& ListLevels(const WadName& wadName, const Variant& variant) {
  OpenWad(wadFile, wadName);
  wadHeader = ReadWadHeader(wadFile, wadName);
  SeekWadFile(wadFile, wadHeader.directoryOffset, kSeekDirectoryPlace);
  StartReport(levelReport, wadHeader.identification);
  for (std::int32_t entry = 0; entry < wadHeader.lumpCount; ++entry) {
    directoryEntry = ReadDirectoryEntry(wadFile);
    levelName = LevelNameOf(directoryEntry);
    if (IsLevelName(TextOf(levelName), variant.levelPattern)) {
      ReportLevel(levelReport, TextOf(levelName));
    }
  }
  FinishReport(levelReport);
  return wadFile;
}
