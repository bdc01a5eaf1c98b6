#include "kestrix/formats/titles/emapinfo_parser.h"

#include <optional>
#include <string>
#include <vector>

#include "kestrix/formats/titles/ascii_case.h"
#include "kestrix/formats/titles/text_lines.h"
#include "kestrix/formats/titles/title_limits.h"

namespace {

enum class LineTokenKind { kHeader, kEquals, kText };

struct LineToken {
  LineTokenKind kind;
  std::string_view text;
};

// The tokens of one line up to its comment; a fault's reason when a header
// or a string is not closed.
std::optional<std::string> TokensOf(std::string_view line, std::vector<LineToken>& tokens) {
  tokens.clear();
  std::size_t i = 0;
  while (true) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size() || line[i] == '#' || line[i] == ';' || line.substr(i, 2) == "//") {
      return std::nullopt;
    }
    const char c = line[i];
    if (c == '[' || c == '"') {
      const std::size_t close = line.find(c == '[' ? ']' : '"', i + 1);
      if (close == std::string_view::npos) {
        return c == '[' ? "section header not closed" : "string not closed";
      }
      tokens.push_back({c == '[' ? LineTokenKind::kHeader : LineTokenKind::kText,
                        line.substr(i + 1, close - i - 1)});
      i = close + 1;
    } else if (c == '=') {
      tokens.push_back({LineTokenKind::kEquals, line.substr(i, 1)});
      ++i;
    } else {
      const std::size_t start = i;
      while (i < line.size() && !IsBlank(line[i]) && line[i] != ';' && line[i] != '=' &&
             line[i] != '"') {
        ++i;
      }
      tokens.push_back({LineTokenKind::kText, line.substr(start, i - start)});
    }
  }
}

}  // namespace

MapDefinitions ParseEmapinfo(std::string_view text, std::size_t maxMaps) {
  MapDefinitions lump;
  TextLines lines(text);
  std::vector<LineToken> tokens;
  while (std::optional<TextLine> line = lines.Next()) {
    if (line->text.size() > kMaxStringBytes) {
      lump.fault =
          LumpFault{line->number, "line longer than " + std::to_string(kMaxStringBytes) + " bytes"};
      break;
    }
    if (std::optional<std::string> fault = TokensOf(line->text, tokens)) {
      lump.fault = LumpFault{line->number, *fault};
      break;
    }
    if (tokens.empty()) continue;
    if (tokens[0].kind == LineTokenKind::kHeader) {
      if (lump.maps.size() == maxMaps) {
        lump.fault = LumpFault{line->number, TooManyEntriesReason(maxMaps)};
        break;
      }
      lump.maps.push_back(
          {UpperAscii(Trimmed(tokens[0].text)), std::nullopt, std::nullopt, line->number});
      continue;
    }
    // A key before the first section belongs to no level.
    if (lump.maps.empty() || tokens[0].kind != LineTokenKind::kText ||
        !EqualsIgnoringCase(tokens[0].text, "levelname")) {
      continue;
    }
    std::size_t first = 1;
    if (first < tokens.size() && tokens[first].kind == LineTokenKind::kEquals) ++first;
    std::string value;
    for (std::size_t i = first; i < tokens.size(); ++i) {
      if (!value.empty()) value += ' ';
      value += tokens[i].text;
    }
    if (!value.empty()) lump.maps.back().title = std::move(value);
  }
  return lump;
}
