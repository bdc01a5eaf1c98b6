// The zip reader's fuzz target: the input is the file, read as an archive by
// the zip reader (every entry of the directory walked, every member opened
// and read to its end, as far as 64 KiB, then read again after a Seek back
// and a Seek forward) and by the independent model of reading one; any
// difference between the two aborts the run, as a crash, a sanitizer's
// report, a leak or a hang does.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tests/support/zip_differential.h"

namespace {

// How far each member is read: the work an input makes stays bounded
// whatever its members declare.
constexpr std::size_t kReadLimit = 64 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string difference =
      ZipReaderDifference({reinterpret_cast<const char*>(data), size}, kReadLimit);
  if (!difference.empty()) {
    std::fprintf(stderr, "the zip reader differs from the model: %s\n", difference.c_str());
    std::abort();
  }
  return 0;
}
