// The run-time check that follows every file operation after the open, and
// the fixed places that the run-time error report names.
#ifndef KESTRIX_LEVELFINDER_RUN_TIME_CHECK_H_
#define KESTRIX_LEVELFINDER_RUN_TIME_CHECK_H_

#include "platform/platform.h"

inline constexpr RunTimePlace kCloseWadPlace{0x0001, 0x0001};
inline constexpr RunTimePlace kReadHeaderPlace{0x0002, 0x0001};
inline constexpr RunTimePlace kSeekDirectoryPlace{0x0002, 0x0002};
inline constexpr RunTimePlace kReadEntryPlace{0x0002, 0x0003};

// Ends the run through the run-time error report when an operation failed.
inline void RunTimeCheck(int errorNumber, RunTimePlace place) {
  if (errorNumber != 0) ReportRunTimeError(errorNumber, place);
}

#endif  // KESTRIX_LEVELFINDER_RUN_TIME_CHECK_H_
