// The run-time error report's line, the same in every back end.
#ifndef KESTRIX_PLATFORM_RUN_TIME_ERROR_H_
#define KESTRIX_PLATFORM_RUN_TIME_ERROR_H_

#include <cstddef>

#include "platform/platform.h"

// Room for the longest report line and its terminating NUL.
inline constexpr std::size_t kRunTimeErrorTextSize = 40;

// Writes "Runtime error N at UUUU:OOOO." (no line end, NUL-terminated) into
// the kRunTimeErrorTextSize bytes at text and gives its length: the error
// number in decimal, the place as two four-digit upper-case hexadecimal
// numbers.
std::size_t FormatRunTimeError(int errorNumber, RunTimePlace place, char* text);

#endif  // KESTRIX_PLATFORM_RUN_TIME_ERROR_H_
