// One job's listing: what it is asked to find out, the thread's directory
// reader, and the writer that takes its records. Keeps, apart from the
// writers, what the run needs to know of the records handed on: whether an
// error was among them (the exit code), and the WAD begun, so that a job
// broken off ends it.
#ifndef KESTRIX_KESTRIX_LISTING_LISTING_H_
#define KESTRIX_KESTRIX_LISTING_LISTING_H_

#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "kestrix/formats/maps/map_reader.h"
#include "kestrix/formats/wad_facts/wad_hasher.h"
#include "kestrix/formats/wad_reader.h"
#include "kestrix/listing/asked_facts.h"
#include "kestrix/listing/job_budget.h"
#include "kestrix/listing/listing_writer.h"
#include "kestrix/listing/text_files_beside.h"

class ArchiveMembers;
class Listing;

// Lists the members of an archive that one job opened on several jobs, in
// their order, the owner's among them (the command's jobs); without one an
// archive is listed by the job alone.
class MemberSharing {
 public:
  virtual void ListMembers(ArchiveMembers& members, Listing& owner) = 0;

 protected:
  ~MemberSharing() = default;
};

class Listing {
 public:
  // Lists into writer with reader, which outlive this; partEnded, when
  // given, lets what has been handed on go out (the writer's job output
  // published) at the end of each member of an archive.
  Listing(ListingWriter& writer, const AskedFacts& asked, DirectoryReader& reader,
          std::function<void()> partEnded = {})
      : writer_(writer), asked_(asked), reader_(reader), partEnded_(std::move(partEnded)) {}

  // What the listing is asked to find out, and what it reads WADs with.
  const AskedFacts& Asked() const { return asked_; }
  DirectoryReader& Reader() { return reader_; }
  // The memory the job may still hold for what it gathers.
  JobBudget& Budget() { return budget_; }
  // What the maps of --stats are read with, made when first asked for.
  MapReader& Maps();
  // What the WADs of --hash are hashed with, made when first asked for; an
  // Error when libgcrypt cannot hash.
  Result<WadHasher*> Hasher();
  // Where the text files beside WADs on disk are found (outliving this);
  // null: nowhere.
  TextFilesBeside* TextFiles() const { return textFiles_; }
  void FindTextFilesIn(TextFilesBeside* textFiles) { textFiles_ = textFiles; }
  // The jobs that an archive's members may be shared with; null: none.
  MemberSharing* Sharing() const { return sharing_; }
  void ShareMembersWith(MemberSharing* sharing) { sharing_ = sharing; }

  // The records, handed to the writer.
  void BeginWad(const WadStart& wad) {
    inWad_ = true;
    writer_.BeginWad(wad);
  }
  void AddLevels(const LevelBatch& batch) {
    for (const LevelPicture& picture : batch.pictures) {
      if (!picture.error.empty()) sawError_ = true;
    }
    writer_.AddLevels(batch);
  }
  void EndWad(const WadEnd& end) {
    if (end.error != nullptr) sawError_ = true;
    inWad_ = false;
    writer_.EndWad(end);
  }
  void WriteError(const ListedPath& where, const Error& error) {
    sawError_ = true;
    writer_.WriteError(where, error);
  }
  void WriteArchiveWithoutWads(const ArchiveWithoutWads& archive) {
    writer_.WriteArchiveWithoutWads(archive);
  }

  // Says that a part of the listing has ended (a member of an archive):
  // what was handed on before may go out now.
  void EndPart() {
    if (partEnded_) partEnded_();
  }

  // Ends what is being listed with error: the WAD begun, or else where.
  void Abandon(const ListedPath& where, const Error& error);

  // True once an error has been handed on: the run's exit code says so.
  bool SawError() const { return sawError_; }

 private:
  ListingWriter& writer_;
  const AskedFacts asked_;
  DirectoryReader& reader_;
  const std::function<void()> partEnded_;
  MemberSharing* sharing_ = nullptr;
  TextFilesBeside* textFiles_ = nullptr;
  JobBudget budget_;
  std::unique_ptr<MapReader> maps_;
  std::optional<Result<WadHasher>> hasher_;
  bool inWad_ = false;
  bool sawError_ = false;
};

#endif  // KESTRIX_KESTRIX_LISTING_LISTING_H_
