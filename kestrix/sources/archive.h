// The seam between the listing and an archive reader: an archive's members,
// walked in the order of its directory, each opened as a ByteSource, and the
// walk taken back to its start. Each reader gives one through its row of the
// table of archive formats (archive_formats.h).
#ifndef KESTRIX_KESTRIX_SOURCES_ARCHIVE_H_
#define KESTRIX_KESTRIX_SOURCES_ARCHIVE_H_

#include <memory>
#include <string>

#include "kestrix/formats/byte_source.h"
#include "kestrix/formats/result.h"

// A member as the archive's directory describes it.
struct ArchiveMember {
  std::string name;  // Its path in the archive, bytes as stored.
  // Its bytes stand in the archive as they are (not compressed), so that
  // its source reads any of them without reading those before.
  bool stored = false;
};

// An archive open for walking its members.
class Archive {
 public:
  virtual ~Archive() = default;
  // Moves to the next member and describes it: false at the end. An Error
  // when the directory is damaged there; the walk ends.
  virtual Result<bool> NextMember(ArchiveMember& member) = 0;
  // Opens the member NextMember gave last, to read from its start; the
  // source stays valid as the walk goes on, while the archive lives, and is
  // read on any thread where the archive's file has duplicates
  // (ByteSource::Duplicate). An Error for a member that cannot be read:
  // encrypted, stored by another method.
  virtual Result<std::unique_ptr<ByteSource>> OpenMember() = 0;
  // Takes the walk back to its start, so that NextMember gives the first
  // member again: a second walk without opening the archive again.
  virtual Status Rewind() = 0;
};

#endif  // KESTRIX_KESTRIX_SOURCES_ARCHIVE_H_
