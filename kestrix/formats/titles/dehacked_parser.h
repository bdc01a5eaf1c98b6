// The parser of DEHACKED lumps and .deh/.bex files: the strings of their BEX
// [STRINGS] sections, and which of them title which level.
#ifndef KESTRIX_KESTRIX_FORMATS_TITLES_DEHACKED_PARSER_H_
#define KESTRIX_KESTRIX_FORMATS_TITLES_DEHACKED_PARSER_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrix/formats/titles/map_definition.h"

// A string that a patch sets: its name in upper case, and its text.
struct NamedString {
  std::string name;
  std::string text;

  bool operator==(const NamedString&) const = default;
};

// The strings of a patch in the order it sets them, and its fault, if any.
struct DehackedStrings {
  std::vector<NamedString> strings;
  std::optional<LumpFault> fault;
};

// Reads the `NAME = text` lines of the patch's [STRINGS] sections. A line
// whose first character is # is a comment; blank lines are passed over; a
// line with no '=' starts another section ([PARS], Thing 1, ...), and a
// `Text N M` section's N + M characters are passed over. A text ending with
// a backslash goes on with the next line, its leading white space taken off;
// escapes are decoded. A text longer than kMaxStringBytes is a fault.
// At most maxStrings strings are read: past them, a fault.
DehackedStrings ParseDehacked(std::string_view text, std::size_t maxStrings = SIZE_MAX);

// The string that titles the level in a patch: HUSTR_1 to HUSTR_32 for MAP01
// to MAP32, HUSTR_E1M1 to HUSTR_E4M9 for E1M1 to E4M9; none for any other
// level. The level is in upper case.
std::optional<std::string> DehackedTitleStringOf(std::string_view level);

#endif  // KESTRIX_KESTRIX_FORMATS_TITLES_DEHACKED_PARSER_H_
