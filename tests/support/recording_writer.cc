#include "tests/support/recording_writer.h"

namespace {

std::optional<std::string> Member(const ListedPath& where) {
  if (!where.member) return std::nullopt;
  return std::string(*where.member);
}

std::string ShownPath(const RecordingWriter::Record& record) {
  std::string shown = record.path;
  for (const std::string& enclosing : record.within) shown += ":" + enclosing;
  return shown + (record.member ? ":" + *record.member : "");
}

}  // namespace

void RecordingWriter::BeginWad(const WadStart& wad) {
  Record record;
  record.path = wad.where.path;
  record.member = Member(wad.where);
  record.within.assign(wad.where.within.begin(), wad.where.within.end());
  record.type = WadTypeName(wad.type);
  records.push_back(std::move(record));
  calls.push_back("begin " + ShownPath(records.back()));
}

void RecordingWriter::AddLevels(const LevelBatch& batch) {
  for (std::size_t i = 0; i < batch.levels.size(); ++i) {
    const Level level = batch.LevelAt(i);
    std::optional<LevelTitle> title;
    if (!batch.titles.empty()) title = batch.titles[i];
    records.back().levels.push_back({std::string(level.name), level.format, title});
  }
  calls.push_back("levels " + std::to_string(batch.levels.size()));
}

void RecordingWriter::EndWad(const WadEnd& end) {
  Record& record = records.back();
  record.warnings.assign(end.warnings.begin(), end.warnings.end());
  if (end.error != nullptr) record.error = end.error->reason;
  record.ended = true;
  calls.push_back("end");
}

void RecordingWriter::WriteError(const ListedPath& where, const Error& error) {
  Record record;
  record.kind = Record::Kind::kError;
  record.path = where.path;
  record.member = Member(where);
  record.within.assign(where.within.begin(), where.within.end());
  record.error = error.reason;
  records.push_back(std::move(record));
  calls.push_back("error " + ShownPath(records.back()));
}

void RecordingWriter::WriteArchiveWithoutWads(const ArchiveWithoutWads& archive) {
  Record record;
  record.kind = Record::Kind::kArchiveWithoutWads;
  record.path = archive.path;
  record.type = archive.format;
  records.push_back(std::move(record));
  calls.push_back("no WADs " + records.back().path);
}

std::string RecordingWriter::Text() const {
  std::string text;
  for (const Record& record : records) {
    text += ShownPath(record);
    switch (record.kind) {
      case Record::Kind::kWad:
        text += ": " + record.type;
        for (const RecordedLevel& level : record.levels) {
          text += " " + level.name + "/" + std::string(LevelFormatName(level.format));
          if (!level.title) continue;
          text += level.title->text ? " \"" + *level.title->text + "\"" : " null";
          text += level.title->source ? " " + std::string(TitleLumpKindName(*level.title->source))
                                      : " null";
        }
        for (const std::string& warning : record.warnings) text += "; warning: " + warning;
        if (record.error) text += "; error: " + *record.error;
        if (!record.ended) text += " (not ended)";
        break;
      case Record::Kind::kError:
        text += ": error: " + *record.error;
        break;
      case Record::Kind::kArchiveWithoutWads:
        text += ": " + record.type + ", no WADs";
        break;
    }
    text += "\n";
  }
  return text;
}
