#include "kestrix/listing/archive_root.h"

#include <memory>

#include "kestrix/formats/titles/ascii_case.h"
#include "kestrix/formats/zip/read_at.h"

namespace {

// True for a .txt file at the archive's root: no folder in its name (nor a
// backslash, which some DOS archivers wrote).
bool IsRootTextFile(std::string_view name) {
  return name.find_first_of("/\\") == std::string_view::npos && name.size() > 4 &&
         EqualsIgnoringCase(name.substr(name.size() - 4), ".txt");
}

}  // namespace

void ReadArchiveTextFileNames(Archive& archive, ArchiveRoot& root) {
  if (!archive.Rewind()) return;
  ArchiveMember member;
  for (;;) {
    Result<bool> next = archive.NextMember(member);
    if (!next || !*next) return;
    if (!IsRootTextFile(member.name)) continue;
    if (root.textFiles.size() == kMaxArchiveTextFiles) {
      root.moreTextFiles = true;
      return;
    }
    root.textFiles.push_back(member.name);
  }
}

std::optional<std::string> ReadArchiveMemberStart(Archive& archive, std::string_view name,
                                                  std::size_t maxBytes) {
  if (!archive.Rewind()) return std::nullopt;
  ArchiveMember member;
  for (;;) {
    Result<bool> next = archive.NextMember(member);
    if (!next || !*next) return std::nullopt;
    if (member.name != name) continue;
    Result<std::unique_ptr<ByteSource>> source = archive.OpenMember();
    if (!source) return std::nullopt;
    std::string bytes(
        static_cast<std::size_t>(std::min<std::uint64_t>((*source)->Size(), maxBytes)), '\0');
    Result<std::size_t> read =
        ReadAt(**source, 0, reinterpret_cast<unsigned char*>(bytes.data()), bytes.size());
    if (!read) return std::nullopt;
    bytes.resize(*read);
    return bytes;
  }
}
