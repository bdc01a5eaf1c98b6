#include "kestrix/outputs/level_name_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The word of a name of at most eight bytes, as a names record holds it.
std::string Word(const std::string& name) {
  std::string word = name;
  word.resize(kNameWordSize, '\0');
  return word;
}

// The text of a names record.
std::string Lines(LevelNameLines& lines, std::string_view words) {
  std::string text;
  while (!words.empty()) text += lines.Next(words);
  return text;
}

// Names wrapped at exactly 80 columns, escaped, and empty, in records split
// anywhere between words: the line begun goes on from one record to the
// next, until other output ends the list.
TEST(LevelNameLinesTest, CarriesTheLineBegunFromRecordToRecordUntilTheListEnds) {
  std::string words;
  for (int i = 0; i < 8; ++i) words += Word("LEVELONE");
  words +=
      Word("LAST") + Word("LAST5") + Word(std::string("A\nB\x7f", 4)) + Word("") + Word("E1M1");
  const std::string text =
      "    LEVELONE LEVELONE LEVELONE LEVELONE LEVELONE LEVELONE LEVELONE LEVELONE LAST\n"
      "    LAST5 A\\x0aB\\x7f  E1M1";
  for (std::size_t split = 0; split <= words.size(); split += kNameWordSize) {
    SCOPED_TRACE(split);
    LevelNameLines lines;
    const std::string_view all(words);
    std::string given = Lines(lines, all.substr(0, split));
    given += Lines(lines, all.substr(split));
    EXPECT_EQ(given, text);
    lines.EndList();
    EXPECT_EQ(Lines(lines, Word("MAP01")), "    MAP01");
  }
}

// More names than one call's text holds, each call a part of them, and bytes
// short of a word, which are no name and end the record.
TEST(LevelNameLinesTest, GivesALongRecordInPartsAndEndsAtBytesShortOfAWord) {
  std::string words;
  std::string text;
  std::size_t column = 0;
  for (int i = 0; i < 5000; ++i) {
    const std::string name = "MAP" + std::to_string(i % 100);
    words += Word(name);
    if (column != 0 && column + 1 + name.size() <= 80) {
      text += " " + name;
      column += 1 + name.size();
    } else {
      text += (column == 0 ? "    " : "\n    ") + name;
      column = 4 + name.size();
    }
  }
  LevelNameLines lines;
  std::string_view rest(words);
  std::string given;
  int calls = 0;
  while (!rest.empty()) {
    given += lines.Next(rest);
    ++calls;
  }
  EXPECT_EQ(given, text);
  EXPECT_GT(calls, 1);
  std::string_view cut = "MAP01";
  EXPECT_EQ(lines.Next(cut), "");
  EXPECT_TRUE(cut.empty());
}

}  // namespace
