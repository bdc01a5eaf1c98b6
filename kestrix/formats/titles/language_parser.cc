#include "kestrix/formats/titles/language_parser.h"

#include <utility>

#include "kestrix/formats/titles/ascii_case.h"
#include "kestrix/formats/titles/script_reader.h"
#include "kestrix/formats/titles/title_limits.h"

namespace {

bool IsEnglishSection(std::string_view language) {
  return EqualsIgnoringCase(language, "enu") || EqualsIgnoringCase(language, "en") ||
         EqualsIgnoringCase(language, "default") || language == "*";
}

// True when the text starts as a LANGUAGE lump in the CSV form does.
bool IsCsvForm(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  return EqualsIgnoringCase(text.substr(0, 8), "default,") ||
         EqualsIgnoringCase(text.substr(0, 11), "identifier,");
}

class LanguageReader : ScriptReader {
 public:
  LanguageReader(std::string_view text, std::size_t maxStrings)
      : ScriptReader(text, false), maxStrings_(maxStrings) {}

  LanguageStrings Read() {
    while (ReadOne()) {
    }
    lump_.fault = std::move(fault_);
    return std::move(lump_);
  }

 private:
  // Reads one header or string; false at the end or at a fault.
  bool ReadOne() {
    ScriptToken token = tokens_.Next();
    if (token.Is(TokenKind::kEnd)) return false;
    if (token.IsPunctuation('[')) return ReadHeader(token.line);
    if (!token.Is(TokenKind::kWord)) {
      return Fail(token, "string name expected, found '" + std::string(token.text) + "'");
    }
    bool conditional = false;
    if (EqualsIgnoringCase(token.text, "$ifgame")) {
      if (!SkipCondition(token.line)) return false;
      conditional = true;
      token = tokens_.Next();
      if (!token.Is(TokenKind::kWord)) return Fail(token, "string name expected");
    }
    if (!inSection_) {
      return Fail(token, "string " + std::string(token.text) + " before any [language]");
    }
    std::string text;
    if (!ReadText(token, text)) return false;
    if (conditional) return true;
    if (lump_.strings.size() == maxStrings_) {
      return Fail(token, TooManyEntriesReason(maxStrings_));
    }
    lump_.strings.push_back({UpperAscii(token.text), std::move(text), english_});
    return true;
  }

  bool ReadHeader(int line) {
    english_ = false;
    while (true) {
      const ScriptToken language = tokens_.Next();
      if (language.IsPunctuation(']')) break;
      if (!language.Is(TokenKind::kWord)) return Fail(language, line, "section header not closed");
      english_ = english_ || IsEnglishSection(language.text);
    }
    inSection_ = true;
    return true;
  }

  // Passes over the `(GAME)` after $ifgame.
  bool SkipCondition(int line) {
    const ScriptToken open = tokens_.Next();
    const ScriptToken game = tokens_.Next();
    const ScriptToken close = tokens_.Next();
    if (!open.IsPunctuation('(') || !game.IsText() || !close.IsPunctuation(')')) {
      return Fail(close, line, "$ifgame(GAME) expected");
    }
    return true;
  }

  // Reads `= "text" "more";` after the name.
  bool ReadText(const ScriptToken& name, std::string& text) {
    const ScriptToken equals = tokens_.Next();
    if (!equals.IsPunctuation('=')) {
      return Fail(equals, "'=' expected after " + std::string(name.text));
    }
    bool first = true;
    while (true) {
      const ScriptToken part = tokens_.Next();
      if (part.IsPunctuation(';') && !first) return true;
      if (!part.Is(TokenKind::kString)) {
        return Fail(part, "quoted text expected for " + std::string(name.text));
      }
      text += part.text;
      if (text.size() > kMaxStringBytes) {
        return Fail(part, "string longer than " + std::to_string(kMaxStringBytes) + " bytes");
      }
      first = false;
    }
  }

  LanguageStrings lump_;
  bool inSection_ = false;
  bool english_ = false;
  const std::size_t maxStrings_;
};

}  // namespace

LanguageStrings ParseLanguage(std::string_view text, std::size_t maxStrings) {
  if (IsCsvForm(text)) {
    LanguageStrings lump;
    lump.csvForm = true;
    return lump;
  }
  return LanguageReader(text, maxStrings).Read();
}
