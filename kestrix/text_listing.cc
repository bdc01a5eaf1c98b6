#include "kestrix/text_listing.h"

#include <algorithm>
#include <cstring>

#include "kestrix/short_name.h"

namespace {

// The separators before a name, each in a buffer of kSeparatorRoom bytes.
constexpr std::size_t kSeparatorRoom = 8;
constexpr char kSeparators[] = "    \0\0\0\0\n    \0\0\0 \0\0\0\0\0\0\0";
constexpr std::string_view kIndent(kSeparators, 4);
constexpr std::string_view kLineEndAndIndent(kSeparators + kSeparatorRoom, 5);
constexpr std::string_view kSpace(kSeparators + 2 * kSeparatorRoom, 1);

bool IsShownAsIs(unsigned char byte) { return byte >= 0x20 && byte != 0x7F; }

// Writes byte as \xHH at out; gives the end.
char* WriteEscaped(char* out, unsigned char byte) {
  static constexpr char kDigits[] = "0123456789abcdef";
  *out++ = '\\';
  *out++ = 'x';
  *out++ = kDigits[byte >> 4];
  *out++ = kDigits[byte & 15];
  return out;
}

std::string ErrorLine(const ListedPath& where, const Error& error) {
  return "kestrix: " + ShownPath(where) + ": " + ShownText(error.reason) + "\n";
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

std::string ShownPath(const ListedPath& where) {
  std::string shown = ShownText(where.path);
  if (where.member) shown += ":" + ShownText(*where.member);
  return shown;
}

void TextListingWriter::BeginWad(const ListedPath& wad, WadType type) {
  wad_ = wad;
  levels_ = 0;
  column_ = 0;
  output_.Write(ShownPath(wad));
  output_.Write(": ");
  output_.Write(WadTypeName(type));
  output_.Write("\n");
  output_.EndLine();
}

std::string_view TextListingWriter::SeparatorBefore(std::size_t width) {
  if (column_ == 0) {
    column_ = kIndent.size() + width;
    return kIndent;
  }
  if (column_ + 1 + width > kTextListingWidth) {
    column_ = kIndent.size() + width;
    return kLineEndAndIndent;
  }
  column_ += 1 + width;
  return kSpace;
}

void TextListingWriter::AddLevel(const Level& level) {
  const std::string_view name = level.name;
  std::string_view separator;
  if (name.size() <= kLumpNameSize && IsShownAsIsWord(ShortNameWord(name))) [[likely]] {
    // Straight into the output, in pieces of sizes known when compiling,
    // each moved by a wide store; each piece's room past its end is written
    // over by the next.
    separator = SeparatorBefore(name.size());
    char* out = output_.Room(kSeparatorRoom + kLumpNameSize);
    std::memcpy(out, separator.data(), kSeparatorRoom);
    out += separator.size();
    std::memcpy(out, name.data(), kLumpNameSize);
    output_.Commit(out + name.size());
  } else {
    const std::string shown = ShownText(name);
    separator = SeparatorBefore(shown.size());
    output_.Write(separator);
    output_.Write(shown);
  }
  if (separator.size() == kLineEndAndIndent.size()) output_.EndLine();
  ++levels_;
}

void TextListingWriter::AddTitledLevel(const Level& level, const LevelTitle& title) {
  std::string line = std::string(kIndent) + ShownText(level.name);
  if (title.text) {
    line.resize(std::max(line.size(), kIndent.size() + kLumpNameSize), ' ');
    line += " " + ShownText(*title.text);
  }
  line += "\n";
  output_.Write(line);
  output_.EndLine();
  ++levels_;
}

void TextListingWriter::AddWarnings(std::span<const std::string> warnings) {
  for (const std::string& warning : warnings) {
    output_.WriteErrorLine("kestrix: " + ShownPath(wad_) + ": warning: " + ShownText(warning) +
                           "\n");
  }
}

void TextListingWriter::EndWad(const Error* error) {
  std::string count = std::string(column_ != 0 ? "\n" : "") + std::string(kIndent);
  if (levels_ == 0) {
    count += "no levels\n";
  } else {
    count += std::to_string(levels_) + (levels_ == 1 ? " level\n" : " levels\n");
  }
  output_.Write(count);
  output_.EndLine();
  if (error != nullptr) output_.WriteErrorLine(ErrorLine(wad_, *error));
}

void TextListingWriter::WriteErrorOnly(const ListedPath& where, const Error& error) {
  output_.WriteErrorLine(ErrorLine(where, error));
}

void TextListingWriter::WriteArchiveWithoutWads(std::string_view path) {
  output_.Write(ShownText(path));
  output_.Write(": zip, no WADs\n");
  output_.EndLine();
}
