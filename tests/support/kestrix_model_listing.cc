// kestrix_model_listing [--json] FILE...: writes what the tests' models say
// kestrix writes on standard output for the files named, in that order (the
// benchmark names a folder's files in the walk's order): each WAD's levels
// from the independent model of the level rule (level_model), each zip
// archive's members from the model of the zip format (zip_model), for the
// benchmark to check kestrix's output against. It takes sound files whose
// paths and names are printable ASCII without quotes or backslashes, as the
// benchmark writes them, and refuses others, with exit status 2.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/level_model.h"
#include "tests/support/zip_model.h"
#include "tools/file_bytes.h"

namespace {

// What the files hold, listed, or why the model cannot say.
struct Listing {
  std::string output;
  std::string refusal;
};

bool IsPlain(std::string_view text) {
  for (char c : text) {
    if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') return false;
  }
  return true;
}

std::uint32_t Little32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Whether the file is a WAD, as its header says.
bool IsWad(std::string_view bytes) {
  return bytes.substr(0, 4) == "IWAD" || bytes.substr(0, 4) == "PWAD";
}

// The WAD's type and the names of its directory's entries as stored, or
// nothing for a WAD that is not sound.
std::optional<std::pair<std::string, std::vector<std::string>>> WadDirectory(
    std::string_view bytes) {
  if (bytes.size() < 12 || !IsWad(bytes)) return std::nullopt;
  const std::string type(bytes.substr(0, 4));
  const std::uint64_t count = Little32(bytes, 4);
  const std::uint64_t offset = Little32(bytes, 8);
  if (count > 0x7FFFFFFF || offset + 16 * count > bytes.size()) return std::nullopt;
  std::vector<std::string> names;
  names.reserve(count);
  for (std::uint64_t entry = 0; entry < count; ++entry) {
    names.emplace_back(bytes.substr(offset + 16 * entry + 8, 8));
  }
  return std::pair{type, names};
}

// Lists one WAD, or one map member (its one level named mapName), at path
// and member, in the form asked for.
void ListWad(Listing& listing, bool json, const std::string& path,
             const std::optional<std::string>& member, std::string_view bytes,
             const std::optional<std::string>& mapName) {
  const std::string shown = member ? path + ":" + *member : path;
  const auto directory = WadDirectory(bytes);
  if (!directory) {
    listing.refusal = shown + ": not a sound WAD";
    return;
  }
  std::vector<ModelLevel> levels = ModelLevels(directory->second, false);
  if (mapName) {
    if (!levels.empty()) levels = {{*mapName, levels[0].format}};
  }
  for (const ModelLevel& level : levels) {
    if (!IsPlain(level.name)) listing.refusal = shown + ": a name that is not plain";
  }
  if (json) {
    std::string line = "{\"path\": \"" + path + "\"";
    if (member) line += ", \"member\": \"" + *member + "\"";
    line += ", \"type\": \"" + directory->first + "\", \"levels\": [";
    for (std::size_t i = 0; i < levels.size(); ++i) {
      line += std::string(i == 0 ? "" : ", ") + "{\"name\": \"" + levels[i].name +
              "\", \"format\": \"" + levels[i].format + "\"}";
    }
    listing.output += line + "]}\n";
    return;
  }
  listing.output += shown + ": " + directory->first + "\n";
  std::size_t column = 0;
  for (const ModelLevel& level : levels) {
    if (column == 0) {
      listing.output += "    ";
      column = 4;
    } else if (column + 1 + level.name.size() > 80) {
      listing.output += "\n    ";
      column = 4;
    } else {
      listing.output += " ";
      column += 1;
    }
    listing.output += level.name;
    column += level.name.size();
  }
  if (column != 0) listing.output += "\n";
  listing.output += levels.empty()       ? "    no levels\n"
                    : levels.size() == 1 ? "    1 level\n"
                                         : "    " + std::to_string(levels.size()) + " levels\n";
}

std::string UpperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Lists the file at path: a WAD, or the WAD members of a zip archive.
void ListFile(Listing& listing, bool json, const std::string& path) {
  if (!IsPlain(path)) {
    listing.refusal = path + ": a path that is not plain";
    return;
  }
  const std::string bytes = ReadFileBytes(path);
  if (IsWad(bytes)) return ListWad(listing, json, path, std::nullopt, bytes, std::nullopt);
  // Members of up to 1 GiB, each inflated whole.
  const ModelZip zip = ModelReadZip(bytes, std::size_t{1} << 30);
  if (zip.kind != ModelArchiveKind::kZip || !zip.directorySound) {
    listing.refusal = path + ": neither a sound WAD nor a sound zip archive";
    return;
  }
  bool heldWads = false;
  for (const ModelMember& member : zip.members) {
    const std::string upper = UpperCase(member.name);
    if (upper.size() < 4 || upper.substr(upper.size() - 4) != ".WAD") continue;
    heldWads = true;
    if (member.outcome != ModelMemberOutcome::kComplete || !IsPlain(member.name)) {
      listing.refusal = path + ":" + member.name + ": a member that is not sound and plain";
      return;
    }
    std::optional<std::string> mapName;
    if (upper.starts_with("MAPS/") && upper.find('/', 5) == std::string::npos) {
      mapName = upper.substr(5, upper.rfind('.') - 5);
    }
    ListWad(listing, json, path, member.name, member.data, mapName);
  }
  if (!heldWads) {
    listing.output += json ? "{\"path\": \"" + path + "\", \"type\": \"zip\", \"levels\": []}\n"
                           : path + ": zip, no WADs\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files(argv + 1, argv + argc);
  const bool json = !files.empty() && files[0] == "--json";
  if (json) files.erase(files.begin());
  if (files.empty()) {
    std::fprintf(stderr, "usage: kestrix_model_listing [--json] FILE...\n");
    return 1;
  }
  Listing listing;
  for (const std::string& file : files) {
    ListFile(listing, json, file);
    if (!listing.refusal.empty()) {
      std::fprintf(stderr, "kestrix_model_listing: %s\n", listing.refusal.c_str());
      return 2;
    }
  }
  return std::fwrite(listing.output.data(), 1, listing.output.size(), stdout) ==
                     listing.output.size() &&
                 std::fflush(stdout) == 0
             ? 0
             : 1;
}
