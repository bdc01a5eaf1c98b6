// The command line and the ends of a run of a Windows program.
#include <windows.h>

#include <cstring>

#include "platform/platform.h"
#include "platform/run_time_error.h"
#include "platform/win32/command_line.h"
#include "platform/win32/console_window.h"

namespace {

CommandArguments commandArguments;

// The first argument, terminated; a command line holds at most 32767 characters.
char firstArgument[32768];

}  // namespace

void StartPlatform(int, char**) {
  // The C run-time's argv follows quoting rules of its own; the level finders
  // split the raw command line.
  commandArguments = SplitCommandLine(GetCommandLineA());
  if (commandArguments.count > 0) {
    std::size_t length = commandArguments.firstLength < sizeof firstArgument - 1
                             ? commandArguments.firstLength
                             : sizeof firstArgument - 1;
    std::memcpy(firstArgument, commandArguments.first, length);
    firstArgument[length] = '\0';
  }
  PrepareConsoleWindow();
}

int ArgumentCount() { return commandArguments.count; }

const char* FirstArgument() { return firstArgument; }

void EndRun(int exitCode) {
  KeepInactiveWindow();
  ExitProcess(static_cast<UINT>(exitCode & 0xFF));
}

void ReportRunTimeError(int errorNumber, RunTimePlace place) {
  char report[kRunTimeErrorTextSize];
  FormatRunTimeError(errorNumber, place, report);
  // No caption: the system's default one.
  MessageBoxA(nullptr, report, nullptr, MB_SYSTEMMODAL | MB_ICONSTOP | MB_OK);
  ExitProcess(static_cast<UINT>(errorNumber & 0xFF));
}
