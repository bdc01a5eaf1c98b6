// A writer that keeps the records the listing hands it, for the listing's
// tests and fuzz target: each as a copy, each call in a log, and all as
// lines of text to compare.
#ifndef KESTRIX_TESTS_SUPPORT_RECORDING_WRITER_H_
#define KESTRIX_TESTS_SUPPORT_RECORDING_WRITER_H_

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "kestrix/listing/listing_writer.h"

class RecordingWriter final : public ListingWriter {
 public:
  // A level as handed on, with its title when titles were in its batch.
  struct RecordedLevel {
    std::string name;
    LevelFormat format;
    std::optional<LevelTitle> title;
  };

  // A WAD from its start to its end, an error alone, or an archive without
  // WADs.
  struct Record {
    enum class Kind { kWad, kError, kArchiveWithoutWads };
    Kind kind = Kind::kWad;
    std::string path;
    std::optional<std::string> member;
    std::vector<std::string> within;  // The members enclosing member's archive.
    // A WAD's type ("IWAD", "PWAD"), or the format of an archive without WADs.
    std::string type;
    std::vector<RecordedLevel> levels;
    std::vector<std::string> warnings;
    std::optional<std::string> error;
    bool ended = false;  // A WAD's: EndWad has come.
  };

  void BeginWad(const WadStart& wad) override;
  void AddLevels(const LevelBatch& batch) override;
  void EndWad(const WadEnd& end) override;
  void WriteError(const ListedPath& where, const Error& error) override;
  void WriteArchiveWithoutWads(const ArchiveWithoutWads& archive) override;

  // Each record a line: "PATH[:WITHIN...][:MEMBER]: TYPE" and each level as "NAME/format",
  // with its title "NAME/format "TITLE" KIND" (null for none), then
  // "warning: ..." and "error: ..." for each; "PATH: error: reason" alone;
  // "PATH: FORMAT, no WADs"; a WAD not ended says "(not ended)".
  std::string Text() const;

  std::vector<Record> records;
  // Each call as it came: "begin PATH", "levels N", "end", "error PATH",
  // "no WADs PATH"; a test may log its own events among them.
  std::vector<std::string> calls;
};

#endif  // KESTRIX_TESTS_SUPPORT_RECORDING_WRITER_H_
