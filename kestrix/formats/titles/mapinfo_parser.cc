#include "kestrix/formats/titles/mapinfo_parser.h"

#include <array>
#include <utility>

#include "kestrix/formats/titles/ascii_case.h"
#include "kestrix/formats/titles/script_reader.h"
#include "kestrix/formats/titles/title_limits.h"

namespace {

// The words that start a definition at the top level, and so end the
// properties of a definition without braces. `cluster` is not among them:
// without braces it is a property of the map before it.
constexpr std::array<std::string_view, 18> kTopLevelKeywords = {
    "map",        "defaultmap",     "adddefaultmap", "gamedefaults",
    "include",    "clusterdef",     "episode",       "clearepisodes",
    "skill",      "clearskills",    "gameinfo",      "intermission",
    "doomednums", "damagetype",     "spawnnums",     "conversationids",
    "automap",    "automap_overlay"};

bool IsTopLevelKeyword(const ScriptToken& token) {
  // Most words are not: a word too short or too long for any is passed at once.
  if (!token.Is(TokenKind::kWord) || token.text.size() < 3 || token.text.size() > 15) return false;
  for (std::string_view keyword : kTopLevelKeywords) {
    if (EqualsIgnoringCase(token.text, keyword)) return true;
  }
  return false;
}

// The level that a definition's NAME stands for: a number n is Hexen's
// MAPnn, written with two digits at least.
std::string LevelNameOf(const ScriptToken& name) {
  const std::string_view text = name.text;
  const bool isNumber = name.Is(TokenKind::kWord) && !text.empty() && text.size() <= 9 &&
                        text.find_first_not_of("0123456789") == std::string_view::npos;
  if (!isNumber) return UpperAscii(text);
  const std::string digits = std::to_string(std::stoi(std::string(text)));
  return "MAP" + (digits.size() < 2 ? "0" + digits : digits);
}

class MapinfoReader : ScriptReader {
 public:
  MapinfoReader(std::string_view text, std::size_t maxItems)
      : ScriptReader(text, true), maxItems_(maxItems) {}

  MapinfoLump Read() {
    while (ReadTopLevel()) {
    }
    lump_.fault = std::move(fault_);
    return std::move(lump_);
  }

 private:
  // Reads one top-level definition; false at the end or at a fault.
  bool ReadTopLevel() {
    const ScriptToken token = tokens_.Next();
    if (token.Is(TokenKind::kEnd)) return false;
    if (token.Is(TokenKind::kError)) return Fail(token, token.text);
    if (token.IsPunctuation('{')) return SkipBlock(token.line);
    if (token.IsPunctuation('}')) return Fail(token, "'}' with no block open");
    if (!token.Is(TokenKind::kWord)) return true;
    if (EqualsIgnoringCase(token.text, "map")) return ReadMap(token.line);
    if (EqualsIgnoringCase(token.text, "include")) return ReadInclude(token.line);
    return SkipProperties();
  }

  bool ReadMap(int line) {
    const ScriptToken name = tokens_.Next();
    if (!name.IsText()) return Fail(name, line, "map with no level name");
    if (lump_.items.size() == maxItems_) return Fail(name, line, TooManyEntriesReason(maxItems_));
    MapDefinition definition{LevelNameOf(name), std::nullopt, std::nullopt, line};
    const ScriptToken title = tokens_.Next();
    if (!title.IsText()) return Fail(title, line, "map " + definition.level + " with no title");
    if (title.Is(TokenKind::kWord) && EqualsIgnoringCase(title.text, "lookup")) {
      const ScriptToken key = tokens_.Next();
      if (!key.IsText()) return Fail(key, title.line, "lookup with no string name");
      definition.lookup = UpperAscii(key.text);
    } else if (title.text.starts_with('$')) {
      definition.lookup = UpperAscii(title.text.substr(1));
    } else {
      definition.title = title.text;
    }
    lump_.items.emplace_back(std::move(definition));
    return SkipProperties();
  }

  bool ReadInclude(int line) {
    const ScriptToken name = tokens_.Next();
    if (!name.IsText()) return Fail(name, line, "include with no name");
    if (lump_.items.size() == maxItems_) return Fail(name, line, TooManyEntriesReason(maxItems_));
    lump_.items.emplace_back(IncludeDirective{std::string(name.text), line});
    return true;
  }

  // Passes over the rest of a definition: its block in braces, or, without
  // one, what comes up to the next top-level keyword.
  bool SkipProperties() {
    while (true) {
      const ScriptToken& token = tokens_.Peek();
      if (token.Is(TokenKind::kEnd) || IsTopLevelKeyword(token)) return true;
      if (token.Is(TokenKind::kError)) return Fail(token, token.text);
      if (token.IsPunctuation('}')) return Fail(token, "'}' with no block open");
      const ScriptToken consumed = tokens_.Next();
      if (consumed.IsPunctuation('{')) return SkipBlock(consumed.line);
    }
  }

  // Passes over a block whose '{' on line openLine was just read.
  bool SkipBlock(int openLine) {
    int depth = 1;
    while (depth > 0) {
      const ScriptToken token = tokens_.NextBrace();
      if (token.Is(TokenKind::kError)) return Fail(token, token.text);
      if (token.Is(TokenKind::kEnd)) return Fail(token, openLine, "block not closed");
      if (token.IsPunctuation('{') && ++depth > kMaxBlockDepth) {
        return Fail(token,
                    "blocks nested deeper than " + std::to_string(kMaxBlockDepth) + " levels");
      }
      if (token.IsPunctuation('}')) --depth;
    }
    return true;
  }

  MapinfoLump lump_;
  const std::size_t maxItems_;
};

}  // namespace

MapinfoLump ParseMapinfo(std::string_view text, std::size_t maxItems) {
  return MapinfoReader(text, maxItems).Read();
}
