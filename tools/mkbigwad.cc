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
#include <cstring>
#include <string>
#include <string_view>

#include "tools/wad_builder.h"

namespace {

// The map lumps after each marker: nine, so that a level takes ten entries.
constexpr const char* kMapLumps[] = {"THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                     "SSECTORS", "NODES",    "SECTORS",  "REJECT"};

constexpr int kLevelNumbers = 99;

std::string MarkerName(int index) {
  char name[8];
  std::snprintf(name, sizeof name, "MAP%02d", index % kLevelNumbers + 1);
  return name;
}

// One cycle of the directory: every marker once, each with its map lumps
// when withMapLumps. The directory is this cycle repeated, then cut.
std::string DirectoryCycle(bool withMapLumps) {
  std::string bytes;
  for (int level = 0; level < kLevelNumbers; ++level) {
    bytes += DirectoryEntryBytes(MarkerName(level), 12, 0);
    if (withMapLumps) {
      for (const char* lump : kMapLumps) bytes += DirectoryEntryBytes(lump, 12, 0);
    }
  }
  return bytes;
}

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

  std::FILE* file = std::fopen(argv[1], "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "mkbigwad: cannot write %s\n", argv[1]);
    return 1;
  }
  std::string header = WadHeaderBytes("PWAD", static_cast<std::int32_t>(entries), 12);
  std::string cycle = DirectoryCycle(kind == "--maps");
  bool written = std::fwrite(header.data(), 1, header.size(), file) == header.size();
  unsigned long long left = static_cast<unsigned long long>(entries) * 16;
  while (written && left > 0) {
    std::size_t part = left < cycle.size() ? static_cast<std::size_t>(left) : cycle.size();
    written = std::fwrite(cycle.data(), 1, part, file) == part;
    left -= part;
  }
  if (std::fclose(file) != 0 || !written) {
    std::fprintf(stderr, "mkbigwad: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
