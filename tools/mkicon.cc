// mkicon: writes the programs' icon as a .ico file.
//
//   mkicon OUTPUT
#include <cstdio>

#include "tools/file_bytes.h"
#include "tools/icon_picture.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: mkicon OUTPUT\n");
    return 2;
  }
  if (!WriteFileBytes(argv[1], IconFileBytes())) {
    std::fprintf(stderr, "mkicon: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
