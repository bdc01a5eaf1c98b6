#include "kestrix/titles/script_tokenizer.h"

#include <array>
#include <cstdint>
#include <utility>

#include "kestrix/titles/text_escapes.h"
#include "kestrix/titles/title_limits.h"

namespace {

// What each byte is to the tokenizer.
enum CharacterClass : std::uint8_t { kOther, kSpace, kPunctuation, kQuote, kSlash, kSemicolon };

constexpr std::array<CharacterClass, 256> kCharacterClasses = [] {
  std::array<CharacterClass, 256> classes{};
  for (unsigned char c : std::string_view(" \t\n\r\v\f")) classes[c] = kSpace;
  for (unsigned char c : std::string_view("{}[]()=,")) classes[c] = kPunctuation;
  classes['"'] = kQuote;
  classes['/'] = kSlash;
  classes[';'] = kSemicolon;
  return classes;
}();

CharacterClass ClassOf(char c) { return kCharacterClasses[static_cast<unsigned char>(c)]; }

std::string TooLong(std::string_view what) {
  return std::string(what) + " longer than " + std::to_string(kMaxStringBytes) + " bytes";
}

}  // namespace

ScriptTokenizer::ScriptTokenizer(std::string_view text, bool semicolonComments)
    : text_(text), semicolonComments_(semicolonComments) {
  if (text_.starts_with("\xEF\xBB\xBF")) position_ = 3;
}

ScriptToken ScriptTokenizer::Next() {
  if (peeked_) {
    const ScriptToken token = *peeked_;
    peeked_.reset();
    return token;
  }
  return Read();
}

const ScriptToken& ScriptTokenizer::Peek() {
  if (!peeked_) peeked_ = Read();
  return *peeked_;
}

ScriptToken ScriptTokenizer::Error(int line, std::string reason) {
  errorReason_ = std::move(reason);
  error_ = ScriptToken{TokenKind::kError, errorReason_, line};
  return *error_;
}

// One function reads a token whole, on local copies of the position and the
// line that the compiler keeps in registers: the parsers ask for a token
// every few bytes (docs/level-titles.md).
ScriptToken ScriptTokenizer::Read() {
  if (error_) return *error_;
  const std::string_view text = text_;
  std::size_t position = position_;
  int line = line_;
  const auto nextAfter = [&](std::size_t at) { return at + 1 < text.size() ? text[at + 1] : '\0'; };
  // White space and comments.
  while (position < text.size()) {
    const char c = text[position];
    const CharacterClass characterClass = ClassOf(c);
    if (characterClass == kSpace) {
      line += c == '\n';
      ++position;
    } else if ((characterClass == kSemicolon && semicolonComments_) ||
               (characterClass == kSlash && nextAfter(position) == '/')) {
      const std::size_t end = text.find('\n', position);
      position = end == std::string_view::npos ? text.size() : end;
    } else if (characterClass == kSlash && nextAfter(position) == '*') {
      const std::size_t end = text.find("*/", position + 2);
      if (end == std::string_view::npos) return Error(line, "comment not closed");
      for (; position < end; ++position) line += text[position] == '\n';
      position = end + 2;
    } else {
      break;
    }
  }
  position_ = position;
  line_ = line;
  if (position == text.size()) return {TokenKind::kEnd, {}, line};
  const CharacterClass characterClass = ClassOf(text[position]);
  if (characterClass == kPunctuation || characterClass == kSemicolon) {
    position_ = position + 1;
    return {TokenKind::kPunctuation, text.substr(position, 1), line};
  }
  if (characterClass == kQuote) {
    const std::size_t start = position + 1;
    bool escaped = false;
    std::size_t end = start;
    for (; end < text.size() && text[end] != '"'; ++end) {
      if (text[end] == '\\') {
        // A backslash takes the next character with it, so that \" stays inside.
        escaped = true;
        if (++end == text.size()) break;
      }
      line += text[end] == '\n';
    }
    if (end >= text.size()) return Error(line_, "string not closed");
    const std::string_view content = text.substr(start, end - start);
    if (content.size() > kMaxStringBytes) return Error(line_, TooLong("string"));
    position_ = end + 1;
    const int startLine = line_;
    line_ = line;
    if (!escaped) return {TokenKind::kString, content, startLine};
    return {TokenKind::kString, decodedStrings_.emplace_back(DecodeEscapes(content)), startLine};
  }
  // A word: punctuation ends it, and so does a ; or / that starts a comment.
  std::size_t end = position;
  while (end < text.size()) {
    const CharacterClass wordClass = ClassOf(text[end]);
    if (wordClass != kOther &&
        (wordClass != kSlash || nextAfter(end) == '/' || nextAfter(end) == '*')) {
      break;
    }
    ++end;
  }
  if (end - position > kMaxStringBytes) return Error(line, TooLong("word"));
  position_ = end;
  return {TokenKind::kWord, text.substr(position, end - position), line};
}
