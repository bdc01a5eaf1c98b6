// mkbigwad: writes a large synthetic PWAD for the benchmark, streaming its
// directory so that ten million entries take well under a second.
//
//   mkbigwad OUTPUT ENTRIES --maps|--all-levels
//
// --maps: one entry in ten is a level marker, each followed by nine map
// lumps, as in a real WAD. --all-levels: every entry is a level marker. The
// markers run MAP01, MAP02, ... MAP99 and then start again at MAP01. The
// directory stands right after the header, so the file holds nothing else.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "tools/wad_builder.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: mkbigwad OUTPUT ENTRIES --maps|--all-levels\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Usage();
  char* end = nullptr;
  errno = 0;
  long long entries = std::strtoll(argv[2], &end, 10);
  if (errno != 0 || *end != '\0' || entries < 0 || entries > INT32_MAX) return Usage();
  std::string_view kind = argv[3];
  if (kind != "--maps" && kind != "--all-levels") return Usage();
  if (!WriteSyntheticWad(argv[1], "PWAD", static_cast<std::int32_t>(entries), kind == "--maps")) {
    std::fprintf(stderr, "mkbigwad: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
