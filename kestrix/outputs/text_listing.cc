#include "kestrix/outputs/text_listing.h"

#include <algorithm>
#include <cstring>

#include "kestrix/formats/short_name.h"
#include "kestrix/outputs/level_name_lines.h"
#include "kestrix/outputs/shown_text.h"

namespace {

using level_name_lines::kIndent;
using level_name_lines::kLineEndAndIndent;
using level_name_lines::kSeparatorRoom;

std::string ErrorLine(const ListedPath& where, const Error& error) {
  return "kestrix: " + ShownPath(where) + ": " + ShownText(error.reason) + "\n";
}

// "E/M/H" of the counts.
std::string SkillText(const SkillCounts& counts) {
  return std::to_string(counts.easy) + "/" + std::to_string(counts.medium) + "/" +
         std::to_string(counts.hard);
}

// "boom (linedef types)", "vanilla" when nothing shows, and beside a
// declaration what the maps show: "mbf (COMPLVL), inferred boom (linedef
// types)".
std::string PortText(const PortLevel& level, const std::string& from) {
  std::string text = ShownText(PortLevelName(level));
  if (!from.empty()) text += " (" + from + ")";
  return text;
}

// "md5 7b24...  sha256 c72d...", and the release they are.
std::string DigestsLine(const WadHashFacts& hash) {
  if (!hash.digests) return "md5 unknown  sha256 unknown";
  std::string line = "md5 " + hash.digests->md5 + "  sha256 " + hash.digests->sha256;
  if (hash.release != nullptr) line += "  " + std::string(hash.release->name);
  return line;
}

}  // namespace

std::string StatsFigures(const MapStats& stats) {
  std::string figures = "things " + std::to_string(stats.things);
  if (stats.monsters) figures += "  monsters " + SkillText(*stats.monsters);
  if (stats.items) figures += "  items " + SkillText(*stats.items);
  if (stats.secrets) figures += "  secrets " + std::to_string(*stats.secrets);
  return figures;
}

std::string PlayText(const WadPlayFacts& play) {
  std::string text = play.game ? std::string(GameName(play.game->game)) + " (" +
                                     std::string(GameEvidenceKindName(play.game->from)) + ")"
                               : "game unknown";
  text += "; " + PortText(play.port.needs, play.port.from);
  if (play.port.inferred)
    text += ", inferred " + PortText(*play.port.inferred, play.port.inferredFrom);
  return text;
}

std::string ShownPath(const ListedPath& where) {
  std::string shown = ShownText(where.path);
  for (const std::string_view enclosing : where.within) shown += ":" + ShownText(enclosing);
  if (where.member) shown += ":" + ShownText(*where.member);
  return shown;
}

void TextListingWriter::BeginWad(const WadStart& wad) {
  wad_ = wad.where;
  levels_ = 0;
  column_ = 0;
  namesHandedOn_ = false;
  output_.Write(ShownPath(wad.where));
  output_.Write(": ");
  output_.Write(WadTypeName(wad.type));
  output_.Write("\n");
  output_.EndLine();
}

void TextListingWriter::AddLevels(const LevelBatch& batch) {
  if (!batch.titles.empty() || !batch.stats.empty()) {
    for (std::size_t i = 0; i < batch.levels.size(); ++i) {
      WriteLevelLine(batch.LevelAt(i), batch.titles.empty() ? nullptr : &batch.titles[i],
                     batch.stats.empty() ? nullptr : &batch.stats[i]);
    }
  } else if (!batch.names.empty()) {
    for (const std::string_view name : batch.names) WriteShownName(ShownText(name));
  } else if (output_.PublishesEachLine()) {
    WriteNames(batch.levels);
  } else {
    HandOnNames(batch.levels);
  }
  for (std::size_t i = 0; i < batch.pictures.size(); ++i) {
    if (batch.pictures[i].error.empty()) continue;
    output_.WriteErrorLine("kestrix: " + ShownPath(wad_) + ": " + ShownText(batch.LevelAt(i).name) +
                           ": picture: " + ShownText(batch.pictures[i].error) + "\n");
  }
  levels_ += batch.levels.size();
}

void TextListingWriter::HandOnNames(std::span<const FoundLevel> levels) {
  // A word a name, each moved by one store; the output position stays in a
  // local, which the stores through the room cannot change.
  char* out = output_.NamesRoom(0);
  char* roomEnd = output_.NamesRoomEnd();
  for (const FoundLevel& level : levels) {
    if (static_cast<std::size_t>(roomEnd - out) < kNameWordSize) [[unlikely]] {
      output_.CommitNames(out);
      out = output_.NamesRoom(kNameWordSize);
      roomEnd = output_.NamesRoomEnd();
    }
    const std::uint64_t word = NameWordOf(level);
    std::memcpy(out, &word, sizeof word);
    out += sizeof word;
  }
  output_.CommitNames(out);
  namesHandedOn_ = namesHandedOn_ || !levels.empty();
}

void TextListingWriter::WriteNames(std::span<const FoundLevel> levels) {
  // The names go straight into the output room, in pieces of sizes known
  // when compiling, each moved by a wide store; each piece's room past its
  // end is written over by the next. The output position and the column
  // stay in locals, which the stores through the room cannot change.
  constexpr std::size_t kNameRoom = kSeparatorRoom + kLumpNameSize;
  const bool publishEachLine = output_.PublishesEachLine();
  std::size_t column = column_;
  char* out = output_.Room(0);
  char* roomEnd = output_.RoomEnd();
  for (const FoundLevel& level : levels) {
    const std::string_view name(level.nameBytes, level.nameLength);
    if (!IsShownAsIsWord(ShortNameWord(name))) [[unlikely]] {
      output_.Commit(out);
      column_ = column;
      WriteShownName(ShownText(name));
      column = column_;
      out = output_.Room(0);
      roomEnd = output_.RoomEnd();
      continue;
    }
    if (static_cast<std::size_t>(roomEnd - out) < kNameRoom) [[unlikely]] {
      output_.Commit(out);
      out = output_.Room(kNameRoom);
      roomEnd = output_.RoomEnd();
    }
    const std::string_view separator = SeparatorBefore(column, name.size());
    std::memcpy(out, separator.data(), kSeparatorRoom);
    out += separator.size();
    std::memcpy(out, level.nameBytes, kLumpNameSize);
    out += name.size();
    if (separator.size() == kLineEndAndIndent.size() && publishEachLine) [[unlikely]] {
      output_.Commit(out);
      output_.EndLine();
      out = output_.Room(0);
      roomEnd = output_.RoomEnd();
    }
  }
  output_.Commit(out);
  column_ = column;
}

void TextListingWriter::WriteShownName(const std::string& shown) {
  const std::string_view separator = SeparatorBefore(column_, shown.size());
  output_.Write(separator);
  output_.Write(shown);
  if (separator.size() == kLineEndAndIndent.size()) output_.EndLine();
}

void TextListingWriter::WriteLevelLine(const Level& level, const LevelTitle* title,
                                       const std::optional<MapStats>* stats) {
  std::string line = std::string(kIndent) + ShownText(level.name);
  std::string after;
  if (title != nullptr && title->text) after = ShownText(*title->text);
  if (stats != nullptr && *stats) after += (after.empty() ? "" : "  ") + StatsFigures(**stats);
  if (!after.empty()) {
    line.resize(std::max(line.size(), kIndent.size() + kLumpNameSize), ' ');
    line += " " + after;
  }
  line += "\n";
  output_.Write(line);
  output_.EndLine();
}

void TextListingWriter::EndWad(const WadEnd& end) {
  for (const std::string& warning : end.warnings) {
    output_.WriteErrorLine("kestrix: " + ShownPath(wad_) + ": warning: " + ShownText(warning) +
                           "\n");
  }
  std::string count = std::string(column_ != 0 || namesHandedOn_ ? "\n" : "");
  if (end.hash != nullptr) count += std::string(kIndent) + DigestsLine(*end.hash) + "\n";
  count += kIndent;
  if (levels_ == 0) {
    count += "no levels";
  } else {
    count += std::to_string(levels_) + (levels_ == 1 ? " level" : " levels");
  }
  if (end.play != nullptr) count += "; " + PlayText(*end.play);
  count += "\n";
  output_.Write(count);
  output_.EndLine();
  if (end.error != nullptr) output_.WriteErrorLine(ErrorLine(wad_, *end.error));
}

void TextListingWriter::WriteError(const ListedPath& where, const Error& error) {
  output_.WriteErrorLine(ErrorLine(where, error));
}

void TextListingWriter::WriteArchiveWithoutWads(const ArchiveWithoutWads& archive) {
  output_.Write(ShownText(archive.path));
  output_.Write(": ");
  output_.Write(archive.format);
  output_.Write(", no WADs\n");
  output_.EndLine();
}
