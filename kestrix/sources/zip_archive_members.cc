#include "kestrix/sources/zip_archive_members.h"

#include <optional>
#include <utility>

#include "kestrix/formats/zip/zip_archive.h"
#include "kestrix/formats/zip/zip_directory.h"
#include "kestrix/formats/zip/zip_format.h"
#include "kestrix/formats/zip/zip_member.h"
#include "kestrix/formats/zip/zip_name.h"

namespace {

// A member's bytes, read through a duplicate of the archive's file of its
// own, so that members are read on several threads at once.
class MemberOnDuplicate final : public ByteSource {
 public:
  MemberOnDuplicate(std::unique_ptr<ByteSource> file, std::unique_ptr<ByteSource> member)
      : file_(std::move(file)), member_(std::move(member)) {}
  Result<std::size_t> Read(unsigned char* bytes, std::size_t size) override {
    return member_->Read(bytes, size);
  }
  Status Seek(std::uint64_t offset) override { return member_->Seek(offset); }
  std::uint64_t Size() const override { return member_->Size(); }

 private:
  std::unique_ptr<ByteSource> file_;  // Before member_, which reads it, and outlives it.
  std::unique_ptr<ByteSource> member_;
};

// A zip archive's members, read from the file that holds it.
class ZipArchiveMembers final : public Archive {
 public:
  ZipArchiveMembers(ByteSource& file, const ZipLayout& layout)
      : file_(file), layout_(layout), directory_(std::in_place, file, layout) {}

  Result<bool> NextMember(ArchiveMember& member) override {
    Result<bool> next = directory_->Next(entry_);
    if (next && *next) {
      member.name = ZipNameAsUtf8(entry_.name, entry_.NameIsUtf8());
      member.stored = entry_.method == kZipMethodStored;
    }
    return next;
  }

  Result<std::unique_ptr<ByteSource>> OpenMember() override {
    std::unique_ptr<ByteSource> duplicate = file_.Duplicate();
    if (!duplicate) return OpenZipMember(file_, layout_, entry_, claims_);
    Result<std::unique_ptr<ByteSource>> member =
        OpenZipMember(*duplicate, layout_, entry_, claims_);
    if (!member) return member.error();
    return std::unique_ptr<ByteSource>(
        std::make_unique<MemberOnDuplicate>(std::move(duplicate), std::move(*member)));
  }

  // A walk again from the start; the data claimed stay claimed, so that a
  // lookup of the titles' walk between the listing's members inflates no
  // byte again.
  Status Rewind() override {
    directory_.emplace(file_, layout_);
    return {};
  }

 private:
  ByteSource& file_;
  const ZipLayout layout_;
  std::optional<ZipDirectoryReader> directory_;  // Always one: the walk, from its start.
  ZipEntry entry_;
  ZipDataClaims claims_;  // Of the members opened, by any walk.
};

}  // namespace

Result<bool> ProbeZipArchive(ByteSource& file) {
  Result<ArchiveProbe> probe = ProbeArchive(file);
  if (!probe) return probe.error();
  return probe->kind == ArchiveKind::kZip;
}

Result<std::unique_ptr<Archive>> OpenZipArchive(ByteSource& file) {
  Result<ArchiveProbe> probe = ProbeArchive(file);
  if (!probe) return probe.error();
  if (probe->kind != ArchiveKind::kZip) return Error{"not a zip archive"};
  if (!probe->zip) return probe->zip.error();
  return std::unique_ptr<Archive>(std::make_unique<ZipArchiveMembers>(file, *probe->zip));
}
