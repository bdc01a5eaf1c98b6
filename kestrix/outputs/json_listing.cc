/*
 * Streams each WAD's JSON object in pieces to a JobOutput. BeginWad opens the object and its array
 * of levels, AddLevels adds to that array over as many batches as come, and EndWad closes it, adds
 * the closing keys and ends the line. Between these calls firstLevel_ remembers whether the next
 * level needs a comma before it. WriteError and WriteArchiveWithoutWads write a whole line each,
 * so they must not come between BeginWad and EndWad. Levels with names and formats alone are
 * copied straight into the output's room, and those with further facts go through
 * WriteLevelObject.
 */
#include "kestrix/outputs/json_listing.h"

#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "kestrix/formats/base64.h"
#include "kestrix/formats/short_name.h"
#include "kestrix/formats/utf8.h"

namespace {

// True when the bytes stand in a JSON string as they are: printable ASCII
// but the quote and the backslash. Other strings go through the library.
bool IsPlainJson(std::string_view bytes) {
  // An empty string counts as plain and comes out as two quotes. A byte from 0x7F up is never
  // plain, so even valid UTF-8 beyond ASCII goes through the library.
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7E || byte == '"' || byte == '\\') return false;
  }
  return true;
}

// Writes bytes as a JSON string: as they are when plain, else as the JSON
// library writes them, with U+FFFD for each sequence that is not UTF-8.
void WriteJsonString(JobOutput& output, std::string_view bytes) {
  if (IsPlainJson(bytes)) {
    output.Write("\"");
    output.Write(bytes);
    output.Write("\"");
    return;
  }
  output.Write(nlohmann::json(std::string(bytes))
                   .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Writes "key": value, and "key_bytes": base64 beside it when value is not
// UTF-8.
void WriteStringKey(JobOutput& output, std::string_view key, std::string_view value) {
  // The key is written unescaped, so it must be plain text. No comma goes before it: the caller
  // writes that.
  output.Write("\"");
  output.Write(key);
  output.Write("\": ");
  WriteJsonString(output, value);
  if (!IsValidUtf8(value)) {
    output.Write(", \"");
    output.Write(key);
    output.Write("_bytes\": \"");
    output.Write(Base64(value));
    output.Write("\"");
  }
}

constexpr std::string_view kLevelSeparator = ", ";
constexpr std::string_view kLevelStart = "{\"name\": \"";

// What follows a level's name: its closing quote, its format and the end of
// its object, one for each format, in a buffer of a fixed size.
struct LevelEnd {
  // The longest end, that of doom64, takes 14 + 6 + 2 = 22 bytes. The fast path copies all 24
  // whatever the size, and the bytes past size are zeros that later output covers.
  char text[24];
  std::size_t size;
};

// Runs when compiling for the table below, so a format name of more than 8 bytes, which would
// overrun text, fails to compile.
constexpr LevelEnd LevelEndOf(std::string_view format) {
  LevelEnd end{};
  const std::string_view parts[] = {"\", \"format\": \"", format, "\"}"};
  for (std::string_view part : parts) {
    for (char c : part) end.text[end.size++] = c;
  }
  return end;
}

// In the order of LevelFormat.
constexpr LevelEnd kLevelEnds[] = {LevelEndOf("doom"), LevelEndOf("hexen"), LevelEndOf("doom64"),
                                   LevelEndOf("udmf")};

// {"easy": E, "medium": M, "hard": H}, or null.
std::string SkillObject(const std::optional<SkillCounts>& counts) {
  if (!counts) return "null";
  return "{\"easy\": " + std::to_string(counts->easy) +
         ", \"medium\": " + std::to_string(counts->medium) +
         ", \"hard\": " + std::to_string(counts->hard) + "}";
}

// A level's "stats" object.
std::string StatsObject(const MapStats& stats) {
  // Numbers, null and fixed keys are all that go in here, so nothing needs escaping.
  std::string text = "{\"things\": " + std::to_string(stats.things) +
                     ", \"linedefs\": " + std::to_string(stats.linedefs) +
                     ", \"sidedefs\": " + std::to_string(stats.sidedefs) +
                     ", \"vertexes\": " + std::to_string(stats.vertexes) +
                     ", \"sectors\": " + std::to_string(stats.sectors) + ", \"bounds\": ";
  if (stats.bounds) {
    text += "[" + std::to_string(stats.bounds->minX) + ", " + std::to_string(stats.bounds->minY) +
            ", " + std::to_string(stats.bounds->maxX) + ", " + std::to_string(stats.bounds->maxY) +
            "]";
  } else {
    text += "null";
  }
  text += ", \"secrets\": " + (stats.secrets ? std::to_string(*stats.secrets) : "null");
  text += ", \"monsters\": " + SkillObject(stats.monsters);
  text += ", \"items\": " + SkillObject(stats.items);
  text += ", \"coop\": {\"monsters\": " + SkillObject(stats.coopMonsters) +
          ", \"items\": " + SkillObject(stats.coopItems) + "}";
  text += ", \"starts\": {\"players\": " + std::to_string(stats.playerStarts) +
          ", \"deathmatch\": " + std::to_string(stats.deathmatchStarts) + "}}";
  return text;
}

}  // namespace

// Leaves the object open: the caller adds its own keys, each after a comma, and the closing brace.
void JsonListingWriter::WritePathKeys(const ListedPath& where) {
  output_.Write("{");
  WriteStringKey(output_, "path", where.path);
  if (!where.within.empty()) {
    output_.Write(", \"within\": [");
    for (std::size_t i = 0; i < where.within.size(); ++i) {
      if (i != 0) output_.Write(", ");
      WriteJsonString(output_, where.within[i]);
    }
    output_.Write("]");
  }
  if (where.member) {
    output_.Write(", ");
    WriteStringKey(output_, "member", *where.member);
  }
}

void JsonListingWriter::BeginWad(const WadStart& wad) {
  WritePathKeys(wad.where);
  output_.Write(", \"type\": \"");
  output_.Write(WadTypeName(wad.type));
  output_.Write("\", \"levels\": [");
  // One writer serves WAD after WAD; without this reset the next array would begin with a comma.
  firstLevel_ = true;
}

void JsonListingWriter::AddLevels(const LevelBatch& batch) {
  // Each list of facts is either empty, which leaves its keys out for the whole batch, or has an
  // entry for each level at the same index.
  if (batch.names.empty() && batch.titles.empty() && batch.stats.empty() &&
      batch.pictures.empty()) {
    WriteNamesAndFormats(batch.levels);
    return;
  }
  for (std::size_t i = 0; i < batch.levels.size(); ++i) WriteLevelObject(batch, i);
}

void JsonListingWriter::WriteNamesAndFormats(std::span<const FoundLevel> levels) {
  // Straight into the output room, in pieces of sizes known when compiling,
  // each moved by a few wide stores; each piece's room past its end is
  // written over by the next. The output position stays in a local, which
  // the stores through the room cannot change.
  constexpr std::size_t kLevelRoom =
      kLevelSeparator.size() + kLevelStart.size() + kLumpNameSize + sizeof(LevelEnd::text);
  bool first = firstLevel_;
  // Asking for no bytes gives the current position without opening a record. The room there may be
  // empty, and then the check in the loop asks for more.
  char* out = output_.Room(0);
  char* roomEnd = output_.RoomEnd();
  for (const FoundLevel& level : levels) {
    const std::string_view name(level.nameBytes, level.nameLength);
    // WriteLevelObject writes through output_ and firstLevel_, so both must first be brought up to
    // date from the locals. Afterwards the old pointers are stale and are fetched again.
    if (!IsPlainJsonWord(ShortNameWord(name))) [[unlikely]] {
      output_.Commit(out);
      firstLevel_ = first;
      WriteLevelObject({.levels = {&level, 1}}, 0);
      first = false;
      out = output_.Room(0);
      roomEnd = output_.RoomEnd();
      continue;
    }
    // Room may move to another place in the ring, so what is written so far is committed first.
    // The check counts whole pieces, 2 + 10 + kLumpNameSize + 24 bytes, because the copies below
    // store that much even for a short name.
    if (static_cast<std::size_t>(roomEnd - out) < kLevelRoom) [[unlikely]] {
      output_.Commit(out);
      out = output_.Room(kLevelRoom);
      roomEnd = output_.RoomEnd();
    }
    // The format is the index, so a new LevelFormat needs its entry in kLevelEnds at the same
    // place.
    const LevelEnd& end = kLevelEnds[static_cast<std::size_t>(level.format)];
    // The separator is always stored, but for the first level out stays put and the next piece
    // covers it. MAP01 in hexen format thus moves out by 10 + 5 + 21 = 36 bytes when first, and by
    // 38 later.
    std::memcpy(out, kLevelSeparator.data(), kLevelSeparator.size());
    out += first ? 0 : kLevelSeparator.size();
    std::memcpy(out, kLevelStart.data(), kLevelStart.size());
    out += kLevelStart.size();
    // Reads all kLumpNameSize bytes of nameBytes, whatever the name's length; the end piece then
    // overwrites those after the name.
    std::memcpy(out, level.nameBytes, kLumpNameSize);
    out += name.size();
    std::memcpy(out, end.text, sizeof end.text);
    out += end.size;
    first = false;
  }
  // Only now does the output learn of the levels since the last commit, and the next batch of
  // whether a comma is due.
  output_.Commit(out);
  firstLevel_ = first;
}

void JsonListingWriter::WriteLevelObject(const LevelBatch& batch, std::size_t index) {
  const Level level = batch.LevelAt(index);
  output_.Write(firstLevel_ ? "{" : ", {");
  firstLevel_ = false;
  WriteStringKey(output_, "name", level.name);
  // The name's closing quote has been written; the end's closing brace
  // waits for the facts' keys.
  const LevelEnd& end = kLevelEnds[static_cast<std::size_t>(level.format)];
  // Drops the first quote and the last brace: of hexen's 21 bytes, the 19 of , "format": "hexen"
  // remain.
  output_.Write(std::string_view(end.text + 1, end.size - 2));
  if (!batch.titles.empty()) {
    const LevelTitle& title = batch.titles[index];
    // The text and its source are tested apart, so either can be null without the other.
    if (title.text) {
      output_.Write(", ");
      WriteStringKey(output_, "title", *title.text);
    } else {
      output_.Write(", \"title\": null");
    }
    if (title.source) {
      output_.Write(", \"title_from\": \"");
      output_.Write(TitleLumpKindName(*title.source));
      output_.Write("\"");
    } else {
      output_.Write(", \"title_from\": null");
    }
  }
  if (!batch.stats.empty()) {
    output_.Write(", \"stats\": ");
    output_.Write(batch.stats[index] ? StatsObject(*batch.stats[index]) : "null");
  }
  if (!batch.pictures.empty()) {
    const LevelPicture& picture = batch.pictures[index];
    output_.Write(", ");
    if (picture.error.empty()) {
      WriteStringKey(output_, "picture", picture.picture);
      output_.Write(", ");
      WriteStringKey(output_, "thumbnail", picture.thumbnail);
    } else {
      WriteStringKey(output_, "picture_error", picture.error);
    }
  }
  output_.Write("}");
}

void JsonListingWriter::EndWad(const WadEnd& end) {
  output_.Write("]");
  if (end.play != nullptr) WritePlayKeys(*end.play);
  // A null pointer leaves the keys out altogether, while a hash without digests, or without a
  // known release, writes them as null.
  if (end.hash != nullptr) {
    const std::optional<WadDigests>& digests = end.hash->digests;
    output_.Write(digests ? ", \"md5\": \"" + digests->md5 + "\", \"sha256\": \"" +
                                digests->sha256 + "\""
                          : std::string(", \"md5\": null, \"sha256\": null"));
    output_.Write(", \"iwad\": ");
    if (end.hash->release != nullptr) {
      WriteJsonString(output_, end.hash->release->name);
    } else {
      output_.Write("null");
    }
  }
  if (!end.warnings.empty()) {
    output_.Write(", \"warnings\": [");
    for (std::size_t i = 0; i < end.warnings.size(); ++i) {
      if (i > 0) output_.Write(", ");
      WriteJsonString(output_, end.warnings[i]);
    }
    output_.Write("]");
  }
  if (end.error != nullptr) {
    output_.Write(", ");
    WriteStringKey(output_, "error", end.error->reason);
  }
  output_.Write("}\n");
  // Called after the line end is written, so that an output publishing each line sends the object
  // whole.
  output_.EndLine();
}

void JsonListingWriter::WritePlayKeys(const WadPlayFacts& play) {
  output_.Write(", \"game\": ");
  if (play.game) {
    output_.Write("{\"name\": \"");
    output_.Write(GameName(play.game->game));
    output_.Write("\", \"from\": \"");
    output_.Write(GameEvidenceKindName(play.game->from));
    output_.Write("\"}");
  } else {
    output_.Write("null");
  }
  output_.Write(", \"port\": {\"needs\": ");
  WriteJsonString(output_, PortLevelName(play.port.needs));
  output_.Write(", \"from\": ");
  if (play.port.from.empty()) {
    output_.Write("null");
  } else {
    WriteJsonString(output_, play.port.from);
  }
  // Unlike "from", which is null when empty, this key is left out when there is no value.
  if (play.port.inferred) {
    output_.Write(", \"inferred\": ");
    WriteJsonString(output_, PortLevelName(*play.port.inferred));
  }
  output_.Write(", \"evidence\": [");
  for (std::size_t i = 0; i < play.port.evidence.size(); ++i) {
    if (i > 0) output_.Write(", ");
    WriteJsonString(output_, play.port.evidence[i]);
  }
  output_.Write("]}, \"text_file\": ");
  if (play.textFile) {
    output_.Write("{");
    WriteStringKey(output_, "name", play.textFile->name);
    output_.Write(", \"fields\": {");
    // Fields keep their order, and a key that occurs twice is written twice.
    for (std::size_t i = 0; i < play.textFile->fields.size(); ++i) {
      const TextFileField& field = play.textFile->fields[i];
      if (i > 0) output_.Write(", ");
      WriteJsonString(output_, field.key);
      output_.Write(": ");
      WriteJsonString(output_, field.value);
    }
    output_.Write("}}");
  } else {
    output_.Write("null");
  }
}

void JsonListingWriter::WriteError(const ListedPath& where, const Error& error) {
  WritePathKeys(where);
  output_.Write(", ");
  WriteStringKey(output_, "error", error.reason);
  output_.Write("}\n");
  output_.EndLine();
}

void JsonListingWriter::WriteArchiveWithoutWads(const ArchiveWithoutWads& archive) {
  // Without a member the object has no "member" key. The format below is written unescaped, so it
  // must be plain text.
  WritePathKeys({archive.path, std::nullopt});
  output_.Write(", \"type\": \"");
  output_.Write(archive.format);
  output_.Write("\", \"levels\": []}\n");
  output_.EndLine();
}
