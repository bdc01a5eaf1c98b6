// The limits and codes of the console that every back end keeps the same: the
// terminal's and the console window's.
#ifndef KESTRIX_PLATFORM_CONSOLE_LIMITS_H_
#define KESTRIX_PLATFORM_CONSOLE_LIMITS_H_

#include <cstddef>

// The longest typed line the console keeps; further characters are not taken.
inline constexpr std::size_t kTypedLineMaxLength = 126;

// The exit code of a run that the user broke off (Ctrl+C and the like).
inline constexpr int kBreakOffExitCode = 255;

#endif  // KESTRIX_PLATFORM_CONSOLE_LIMITS_H_
