// The parser of LANGUAGE lumps: sections of `NAME = "text" "more";`
// strings, one section a language.
#ifndef KESTRIX_KESTRIX_FORMATS_TITLES_LANGUAGE_PARSER_H_
#define KESTRIX_KESTRIX_FORMATS_TITLES_LANGUAGE_PARSER_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrix/formats/titles/map_definition.h"

// A string of a LANGUAGE lump: its name in upper case, its text, and whether
// its section is for English players ([enu], [en], [default], [*], with any
// other language beside them).
struct LanguageString {
  std::string name;
  std::string text;
  bool english = false;

  bool operator==(const LanguageString&) const = default;
};

// The strings of a LANGUAGE lump in its order, and its fault, if any.
// csvForm: the lump is in the CSV form, which is not read.
struct LanguageStrings {
  std::vector<LanguageString> strings;
  std::optional<LumpFault> fault;
  bool csvForm = false;
};

// Reads the strings of a LANGUAGE lump: `[enu default]` headers, and
// `NAME = "text" "more";` definitions whose quoted parts are joined. A
// definition under `$ifgame(GAME)` is passed over, since the game is not
// known. A string before any header, or one not ended by ';', is a fault.
// At most maxStrings strings are read: past them, a fault.
LanguageStrings ParseLanguage(std::string_view text, std::size_t maxStrings = SIZE_MAX);

#endif  // KESTRIX_KESTRIX_FORMATS_TITLES_LANGUAGE_PARSER_H_
