// The lines of a line-based text (EMAPINFO, DEHACKED), one at a time.
#ifndef KESTRIX_KESTRIX_TITLES_TEXT_LINES_H_
#define KESTRIX_KESTRIX_TITLES_TEXT_LINES_H_

#include <cstddef>
#include <optional>
#include <string_view>

// One line without its line end, and its number counted from 1.
struct TextLine {
  std::string_view text;
  int number;
};

// Reads a text line by line: LF or CR LF ends a line, and the last line
// needs no end. A UTF-8 byte order mark at the start is passed over.
class TextLines {
 public:
  explicit TextLines(std::string_view text);

  // The next line, or none at the end.
  std::optional<TextLine> Next();

  // Passes over count characters from where the next line starts, carriage
  // returns not counted; the next line is what follows them on their line.
  void Skip(std::size_t count);

 private:
  std::string_view text_;
  std::size_t position_ = 0;
  int number_ = 1;
};

#endif  // KESTRIX_KESTRIX_TITLES_TEXT_LINES_H_
