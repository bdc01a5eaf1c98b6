#include "kestrix/outputs/shown_text.h"

namespace {

bool IsShownAsIs(unsigned char byte) { return byte >= 0x20 && byte != 0x7F; }

// Writes byte as \xHH at out.
void WriteEscaped(char* out, unsigned char byte) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out[0] = '\\';
  out[1] = 'x';
  out[2] = kDigits[byte >> 4];
  out[3] = kDigits[byte & 15];
}

}  // namespace

std::string ShownText(std::string_view bytes) {
  std::string shown;
  shown.reserve(bytes.size());
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (IsShownAsIs(byte)) {
      shown += c;
    } else {
      char escaped[4];
      WriteEscaped(escaped, byte);
      shown.append(escaped, sizeof escaped);
    }
  }
  return shown;
}
