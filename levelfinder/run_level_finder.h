// The main flow of both level finders.
#ifndef KESTRIX_LEVELFINDER_RUN_LEVEL_FINDER_H_
#define KESTRIX_LEVELFINDER_RUN_LEVEL_FINDER_H_

#include "levelfinder/variant.h"

// Takes the WAD name from the first argument or the prompt and lists its
// levels, or shows the help screen. Gives the exit code where the run ends
// here; elsewhere the run ends inside.
int RunLevelFinder(const Variant& variant);

#endif  // KESTRIX_LEVELFINDER_RUN_LEVEL_FINDER_H_
