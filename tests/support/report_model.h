// An independent model of what a level finder shows for a WAD file, written
// straight from the file format and the report layout, to check the programs
// against on any bytes.
#ifndef KESTRIX_TESTS_SUPPORT_REPORT_MODEL_H_
#define KESTRIX_TESTS_SUPPORT_REPORT_MODEL_H_

#include <string>
#include <string_view>
#include <vector>

#include "levelfinder/variant.h"

// How a run should end.
struct ModelOutcome {
  std::string output;       // Standard output, byte for byte.
  std::string errorReport;  // The run-time error report's line, without line end; or empty.
  int exitCode = 0;
  // For each offset of output, 0 and its end included: true where one of the
  // texts that make it up ends (a piece of the heading, the indent, a name,
  // its space, a line end), the offsets at which a run broken off may cut it.
  std::vector<bool> textEnds;
};

// The outcome of listing the levels of the pattern in a file that opened as
// wadName and holds wadBytes.
ModelOutcome ModelListing(std::string_view wadName, std::string_view wadBytes,
                          LevelPattern levelPattern);

#endif  // KESTRIX_TESTS_SUPPORT_REPORT_MODEL_H_
