#include "kestrix/formats/titles/umapinfo_parser.h"

#include <string>
#include <utility>

#include "kestrix/formats/titles/ascii_case.h"
#include "kestrix/formats/titles/script_reader.h"
#include "kestrix/formats/titles/title_limits.h"

namespace {

class UmapinfoReader : ScriptReader {
 public:
  UmapinfoReader(std::string_view text, std::size_t maxMaps)
      : ScriptReader(text, false), maxMaps_(maxMaps) {}

  MapDefinitions Read() {
    while (ReadEntry()) {
    }
    lump_.fault = std::move(fault_);
    return std::move(lump_);
  }

 private:
  // Reads one MAP entry; false at the end or at a fault.
  bool ReadEntry() {
    const ScriptToken token = tokens_.Next();
    if (token.Is(TokenKind::kEnd)) return false;
    if (!token.Is(TokenKind::kWord) || !EqualsIgnoringCase(token.text, "map")) {
      return Fail(token, "MAP expected, found '" + std::string(token.text) + "'");
    }
    const ScriptToken name = tokens_.Next();
    if (!name.IsText()) return Fail(name, token.line, "MAP with no level name");
    const ScriptToken open = tokens_.Next();
    if (!open.IsPunctuation('{')) {
      return Fail(open, "'{' expected after MAP " + std::string(name.text));
    }
    if (lump_.maps.size() == maxMaps_)
      return Fail(name, token.line, TooManyEntriesReason(maxMaps_));
    lump_.maps.push_back({UpperAscii(name.text), std::nullopt, std::nullopt, token.line});
    while (true) {
      const ScriptToken key = tokens_.Next();
      if (key.Is(TokenKind::kEnd)) return Fail(key, open.line, "block not closed");
      if (key.IsPunctuation('}')) return true;
      if (!key.Is(TokenKind::kWord)) {
        return Fail(key, "key expected, found '" + std::string(key.text) + "'");
      }
      if (!ReadValues(key)) return false;
    }
  }

  // Reads `= value, value, ...` after the key.
  bool ReadValues(const ScriptToken& key) {
    const ScriptToken equals = tokens_.Next();
    if (!equals.IsPunctuation('=')) {
      return Fail(equals, "'=' expected after " + std::string(key.text));
    }
    bool first = true;
    do {
      const ScriptToken value = tokens_.Next();
      if (!value.IsText()) return Fail(value, "value expected after " + std::string(key.text));
      if (first && EqualsIgnoringCase(key.text, "levelname")) lump_.maps.back().title = value.text;
      first = false;
    } while (tokens_.Peek().IsPunctuation(',') && tokens_.Next().IsPunctuation(','));
    return true;
  }

  MapDefinitions lump_;
  const std::size_t maxMaps_;
};

}  // namespace

MapDefinitions ParseUmapinfo(std::string_view text, std::size_t maxMaps) {
  return UmapinfoReader(text, maxMaps).Read();
}
