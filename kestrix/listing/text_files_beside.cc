#include "kestrix/listing/text_files_beside.h"

#include <algorithm>
#include <string_view>

#include "kestrix/formats/titles/ascii_case.h"
#include "kestrix/formats/wad_facts/text_file_choice.h"

namespace {

bool IsTextFileName(std::string_view name) {
  return name.size() > 4 && EqualsIgnoringCase(name.substr(name.size() - 4), ".txt");
}

}  // namespace

TextFilesBeside::ListedFolder TextFilesBeside::List(const std::string& folder) {
  ListedFolder listed{folder, nullptr};
  Result<std::unique_ptr<Folder>> opened =
      fileSystem_.OpenFolder(folder.empty() ? "." : folder, true);
  if (!opened) return listed;
  std::vector<std::string> names;
  FolderEntry entry;
  for (;;) {
    Result<bool> next = (*opened)->Next(entry);
    if (!next) return listed;
    if (!*next) break;
    if (entry.kind == EntryKind::kFolder || entry.kind == EntryKind::kPassedOver) continue;
    if (!IsTextFileName(entry.name)) continue;
    if (names.size() == kMaxFolderTextFiles) return listed;
    names.push_back(std::move(entry.name));
  }
  listed.names = std::make_shared<const std::vector<std::string>>(std::move(names));
  return listed;
}

std::optional<TextFilesBeside::Found> TextFilesBeside::TextFileOf(const std::string& wadPath) {
  const FolderAndName split = SplitPath(wadPath);
  std::shared_ptr<const std::vector<std::string>> names;
  bool known = false;
  {
    std::lock_guard hold(lock_);
    for (const ListedFolder& folder : folders_) {
      if (folder.path == split.folder) {
        names = folder.names;
        known = true;
      }
    }
  }
  if (!known) {
    ListedFolder listed = List(split.folder);
    names = listed.names;
    std::lock_guard hold(lock_);
    folders_.push_back(std::move(listed));
    if (folders_.size() > kKeptTextFolders) folders_.pop_front();
  }
  if (!names) return std::nullopt;
  std::vector<std::string_view> views(names->begin(), names->end());
  const std::optional<std::size_t> chosen = ChooseTextFileBeside(views, split.name);
  if (!chosen) return std::nullopt;
  const std::string& name = (*names)[*chosen];
  return Found{split.folder.empty() ? name : PathInFolder(split.folder, name), name};
}
