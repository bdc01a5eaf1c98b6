// The help screen shown for the name "/?".
#ifndef KESTRIX_LEVELFINDER_HELP_SCREEN_H_
#define KESTRIX_LEVELFINDER_HELP_SCREEN_H_

#include "levelfinder/variant.h"

// Writes the help screen of the program and ends the run with exit code 1.
[[noreturn]] void ShowHelp(const Variant& variant);

#endif  // KESTRIX_LEVELFINDER_HELP_SCREEN_H_
