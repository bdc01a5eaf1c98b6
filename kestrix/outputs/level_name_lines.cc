#include "kestrix/outputs/level_name_lines.h"

#include <bit>
#include <string>

#include "kestrix/outputs/shown_text.h"

namespace {

// The length of the name in a names record's word: its bytes before the
// first NUL.
std::size_t NameLengthOf(std::uint64_t word) {
  using namespace short_name;
  // The high bit of each byte that is 0, of those alone.
  const std::uint64_t nuls = ~(((word & kLows) + kLows) | word | kLows);
  const int bits =
      std::endian::native == std::endian::little ? std::countr_zero(nuls) : std::countl_zero(nuls);
  return static_cast<std::size_t>(bits) / 8;
}

}  // namespace

std::string_view LevelNameLines::Next(std::string_view& words) {
  char* out = text_;
  const char* const last = text_ + sizeof text_ - kMostOfAName;
  while (words.size() >= kNameWordSize && out <= last) {
    std::uint64_t word;
    std::memcpy(&word, words.data(), sizeof word);
    const std::string_view name(words.data(), NameLengthOf(word));
    words.remove_prefix(kNameWordSize);
    if (!IsShownAsIsWord(ShortNameWord(name))) [[unlikely]] {
      const std::string shown = ShownText(name);
      const std::string_view separator = SeparatorBefore(column_, shown.size());
      std::memcpy(out, separator.data(), separator.size());
      out += separator.size();
      std::memcpy(out, shown.data(), shown.size());
      out += shown.size();
      continue;
    }
    // Pieces of sizes known when compiling, each moved by a wide store; the
    // room past each piece's end is written over by the next.
    const std::string_view separator = SeparatorBefore(column_, name.size());
    std::memcpy(out, separator.data(), level_name_lines::kSeparatorRoom);
    out += separator.size();
    std::memcpy(out, &word, sizeof word);
    out += name.size();
  }
  // Whole words only: bytes short of one are no name.
  if (words.size() < kNameWordSize) words = {};
  return {text_, static_cast<std::size_t>(out - text_)};
}
