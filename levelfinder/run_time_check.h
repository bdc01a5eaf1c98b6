// The run-time check that follows every file operation after the open. The
// places it names are listed in platform/platform.h.
#ifndef KESTRIX_LEVELFINDER_RUN_TIME_CHECK_H_
#define KESTRIX_LEVELFINDER_RUN_TIME_CHECK_H_

#include "platform/platform.h"

// Ends the run through the run-time error report when an operation failed.
inline void RunTimeCheck(int errorNumber, RunTimePlace place) {
  if (errorNumber != 0) ReportRunTimeError(errorNumber, place);
}

#endif  // KESTRIX_LEVELFINDER_RUN_TIME_CHECK_H_
