#include "kestrix/formats/titles/dehacked_parser.h"

#include "kestrix/formats/titles/ascii_case.h"
#include "kestrix/formats/titles/text_escapes.h"
#include "kestrix/formats/titles/text_lines.h"
#include "kestrix/formats/titles/title_limits.h"

DehackedStrings ParseDehacked(std::string_view text, std::size_t maxStrings) {
  DehackedStrings patch;
  DehackedLines lines(text, kMaxStringBytes);
  bool inStrings = false;
  while (std::optional<DehackedLine> line = lines.Next()) {
    if (line->isHeader) {
      inStrings = EqualsIgnoringCase(line->word, "[STRINGS]");
      continue;
    }
    if (!inStrings) continue;
    const std::string_view name = line->word;
    std::string value(line->rest);
    const int number = line->number;
    while (value.ends_with('\\')) {
      value.pop_back();
      const std::optional<TextLine> next = lines.NextLine();
      if (!next) break;
      value += Trimmed(next->text);
      if (value.size() > kMaxStringBytes) break;
    }
    if (value.size() > kMaxStringBytes) {
      patch.fault =
          LumpFault{number, "string longer than " + std::to_string(kMaxStringBytes) + " bytes"};
      break;
    }
    if (name.empty() || value.empty()) continue;
    if (patch.strings.size() == maxStrings) {
      patch.fault = LumpFault{number, TooManyEntriesReason(maxStrings)};
      break;
    }
    patch.strings.push_back({UpperAscii(name), DecodeEscapes(value)});
  }
  return patch;
}

std::optional<std::string> DehackedTitleStringOf(std::string_view level) {
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  if (level.size() == 5 && level.starts_with("MAP") && isDigit(level[3]) && isDigit(level[4])) {
    const int number = (level[3] - '0') * 10 + (level[4] - '0');
    if (number >= 1 && number <= 32) return "HUSTR_" + std::to_string(number);
  }
  if (level.size() == 4 && level[0] == 'E' && level[1] >= '1' && level[1] <= '4' &&
      level[2] == 'M' && level[3] >= '1' && level[3] <= '9') {
    return "HUSTR_" + std::string(level);
  }
  return std::nullopt;
}
