// The level names of the output for people in their lines: each name after
// the indent or a space, the lines wrapped to kTextListingWidth columns, the
// bytes below 0x20 and 0x7F shown as \xHH. A job's thread hands the names
// of the levels it finds to its output as words (a names record), a few
// instructions a name, and the thread that writes the output turns the
// records into the lines, off the thread the run waits for
// (docs/performance.md).
#ifndef KESTRIX_KESTRIX_OUTPUTS_LEVEL_NAME_LINES_H_
#define KESTRIX_KESTRIX_OUTPUTS_LEVEL_NAME_LINES_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "kestrix/formats/level_rule.h"
#include "kestrix/formats/short_name.h"
#include "kestrix/outputs/job_output.h"

// The columns a line of level names fills at most, its indent included.
inline constexpr std::size_t kTextListingWidth = 80;

static_assert(kNameWordSize == kLumpNameSize);

namespace level_name_lines {

// The separators before a name, each in a buffer of kSeparatorRoom bytes.
inline constexpr std::size_t kSeparatorRoom = 8;
inline constexpr char kSeparators[] = "    \0\0\0\0\n    \0\0\0 \0\0\0\0\0\0\0";
inline constexpr std::string_view kIndent(kSeparators, 4);
inline constexpr std::string_view kLineEndAndIndent(kSeparators + kSeparatorRoom, 5);
inline constexpr std::string_view kSpace(kSeparators + 2 * kSeparatorRoom, 1);

}  // namespace level_name_lines

// What goes before a name of width columns when the line of names begun
// fills column columns (0: none begun): the indent, a space, or a line end
// and the indent, each at the start of kSeparatorRoom bytes that may be
// copied whole. Moves column past the name.
inline std::string_view SeparatorBefore(std::size_t& column, std::size_t width) {
  using namespace level_name_lines;
  if (column == 0) {
    column = kIndent.size() + width;
    return kIndent;
  }
  if (column + 1 + width > kTextListingWidth) {
    column = kIndent.size() + width;
    return kLineEndAndIndent;
  }
  column += 1 + width;
  return kSpace;
}

// The word of a level's name in a names record: the name's bytes, NULs past
// its end.
inline std::uint64_t NameWordOf(const FoundLevel& level) {
  std::uint64_t word;
  std::memcpy(&word, level.nameBytes, sizeof word);
  return word & short_name::kKeptBits[level.nameLength];
}

// Turns the names records of a job's output into the lines they stand for,
// carrying the line begun from one record to the next; for the thread that
// writes the output.
class LevelNameLines {
 public:
  // Says that standard output other than level names came: the names after
  // it begin a list of their own.
  void EndList() { column_ = 0; }

  // The text of the first of words (a names record's, whole words), which
  // it removes from words; valid until the next call.
  std::string_view Next(std::string_view& words);

 private:
  // The most text one name makes, its separator included, with the room
  // past its end that the copies write over.
  static constexpr std::size_t kMostOfAName = 64;

  std::size_t column_ = 0;  // The columns of the line of names begun; 0: none.
  char text_[4096];
};

#endif  // KESTRIX_KESTRIX_OUTPUTS_LEVEL_NAME_LINES_H_
