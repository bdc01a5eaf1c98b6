// kestrix's fuzz target over the zip reader and the level walk. The input is
// a file as a user names it: read by the zip reader and by the independent
// model of reading a zip (tests/support/zip_model), every member as far as
// 64 KiB; then listed as kestrix lists it (a WAD by its header, else a zip
// whose .wad members are walked), the listing held to the one that the zip
// model and the model of the level rule (tests/support/level_model) give.
// Any difference aborts the run, as a crash, a sanitizer's report, a leak or
// a hang does.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kestrix/formats/zip/zip_name.h"
#include "kestrix/listing/file_listing.h"
#include "tests/support/level_model.h"
#include "tests/support/memory_source.h"
#include "tests/support/recording_writer.h"
#include "tests/support/zip_differential.h"
#include "tests/support/zip_model.h"

namespace {

// How far the zip model reads each member: the work an input makes stays
// bounded whatever its members declare.
constexpr std::size_t kReadLimit = 64 * 1024;

// One object of a listing: a WAD with its levels, an error alone, or an
// archive without WADs.
struct Listed {
  std::optional<std::string> member{};
  std::vector<std::string> within{};  // The members enclosing member's archive.
  std::optional<std::string> type{};  // "IWAD", "PWAD", "zip"; none for an error alone.
  std::vector<ModelLevel> levels{};
  bool error = false;
  // For a member whose contents the models cannot foretell (read past the
  // limit, or found damaged where kestrix may not read): its name alone.
  bool contentsUnknown = false;
  // For such a member named as an archive: it stands for all the objects
  // listed of it, none or many.
  bool innerUnknown = false;
};

// What kestrix's listing hands on, as objects of the models' kind; titles
// are not asked for here, and there are no warnings.
std::vector<Listed> ListedObjects(const RecordingWriter& writer) {
  std::vector<Listed> listed;
  for (const RecordingWriter::Record& record : writer.records) {
    Listed object{record.member, record.within};
    switch (record.kind) {
      case RecordingWriter::Record::Kind::kWad:
        object.type = record.type;
        for (const RecordingWriter::RecordedLevel& level : record.levels) {
          object.levels.push_back({level.name, std::string(LevelFormatName(level.format))});
        }
        object.error = record.error.has_value();
        break;
      case RecordingWriter::Record::Kind::kError:
        object.error = true;
        break;
      case RecordingWriter::Record::Kind::kArchiveWithoutWads:
        object.type = record.type;
        break;
    }
    listed.push_back(std::move(object));
  }
  return listed;
}

std::uint32_t Little32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 4; i-- > 0;) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// A WAD as the model reads it: its header, and the entries of its directory
// that the bytes hold, cut short where they end before the count.
Listed ModelWad(std::string_view bytes, std::optional<std::string> member,
                std::vector<std::string> within = {}) {
  Listed wad{std::move(member), std::move(within), std::string(bytes.substr(0, 4))};
  if (bytes.size() < 12) {
    // Cut inside its header: the error alone.
    wad.type.reset();
    wad.error = true;
    return wad;
  }
  const auto count = static_cast<std::int32_t>(Little32(bytes, 4));
  const std::uint64_t offset = Little32(bytes, 8);
  if (count < 0 || (count > 0 && offset >= bytes.size())) {
    wad.error = true;
    return wad;
  }
  const std::uint64_t held = count == 0 ? 0 : (bytes.size() - offset) / 16;
  const bool cutShort = held < static_cast<std::uint64_t>(count);
  std::vector<std::string> names;
  for (std::uint64_t i = 0; i < (cutShort ? held : static_cast<std::uint64_t>(count)); ++i) {
    names.emplace_back(bytes.substr(offset + i * 16 + 8, 8));
  }
  wad.levels = ModelLevels(names, cutShort);
  // The listing's records hold names and formats, not where levels lie.
  for (ModelLevel& level : wad.levels) level.marker = level.end = 0;
  wad.error = cutShort;
  return wad;
}

bool IsWad(std::string_view bytes) {
  return bytes.size() >= 4 && (bytes.substr(0, 4) == "IWAD" || bytes.substr(0, 4) == "PWAD");
}

std::string UpperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The member's name as the output gives it, which the level of a map member
// is named after, in upper case.
std::string UpperName(const ModelMember& member) {
  return UpperCase(ZipNameAsUtf8(member.name, (member.flags & 0x800) != 0));
}

bool EndsWith(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool HasWadName(const ModelMember& member) { return EndsWith(UpperName(member), ".WAD"); }

// A member named as an archive: a zip, PK3 or IPK3; or a 7z.
bool HasArchiveName(const ModelMember& member) {
  const std::string upper = UpperName(member);
  for (std::string_view end : {".ZIP", ".PK3", ".IPK3", ".7Z", ".PK7"}) {
    if (EndsWith(upper, end)) return true;
  }
  return false;
}

bool IsListedMember(const ModelMember& member) {
  return HasWadName(member) || HasArchiveName(member);
}

// The listing of a named file, or of an archive member inside the archive
// (within: the member), as the models give it.
std::vector<Listed> ModelListing(std::string_view file, std::vector<std::string> within = {}) {
  if (within.empty() && IsWad(file)) return {ModelWad(file, std::nullopt)};
  if (!within.empty() && file.size() >= 6 && file.substr(0, 6) == "7z\xbc\xaf\x27\x1c") {
    return {{within.back(), {}, std::nullopt, {}, true}};
  }
  // The listing opens the WADs and archives alone: only they claim their data.
  const ModelZip zip = ModelReadZip(file, kReadLimit, IsListedMember);
  if (zip.kind != ModelArchiveKind::kZip || !zip.endRecordsSound) {
    if (within.empty()) return {{{}, {}, {}, {}, true}};
    return {{within.back(), {}, std::nullopt, {}, true}};
  }
  std::vector<Listed> listing;
  bool heldWads = false;
  for (const ModelMember& member : zip.members) {
    if (!IsListedMember(member)) continue;
    const std::string name = ZipNameAsUtf8(member.name, (member.flags & 0x800) != 0);
    const std::string upper = UpperName(member);
    const bool archive = HasArchiveName(member);
    heldWads = true;
    switch (member.outcome) {
      case ModelMemberOutcome::kNotOpened:
      case ModelMemberOutcome::kEncrypted:
      case ModelMemberOutcome::kUnsupported:
        listing.push_back({name, within, std::nullopt, {}, true});
        continue;
      case ModelMemberOutcome::kDamaged:
      case ModelMemberOutcome::kPartial:
        listing.push_back({name, within, {}, {}, false, true, archive});
        continue;
      case ModelMemberOutcome::kComplete:
        break;
    }
    if (archive) {
      if (!within.empty()) {
        listing.push_back({name, within, std::nullopt, {}, true});
      } else {
        // A deflated archive is held in memory, within the job's budget,
        // which the 64 KiB of the models' limit never reach.
        std::vector<Listed> inner = ModelListing(member.data, {name});
        listing.insert(listing.end(), inner.begin(), inner.end());
      }
      continue;
    }
    if (!IsWad(member.data)) {
      listing.push_back({name, within, std::nullopt, {}, true});
      continue;
    }
    Listed wad = ModelWad(member.data, name, within);
    const std::string fileName = upper.substr(5);
    if (upper.rfind("MAPS/", 0) == 0 && upper.size() > 5 &&
        fileName.find('/') == std::string::npos) {
      if (!wad.levels.empty())
        wad.levels = {{fileName.substr(0, fileName.rfind('.')), wad.levels[0].format}};
    }
    listing.push_back(std::move(wad));
  }
  if (!zip.directorySound) {
    if (within.empty()) {
      listing.push_back({{}, {}, {}, {}, true});
    } else {
      listing.push_back({within.back(), {}, std::nullopt, {}, true});
    }
  } else if (!heldWads && within.empty()) {
    listing.push_back({{}, {}, "zip"});
  }
  return listing;
}

std::string Describe(const Listed& listed) {
  std::string text;
  for (const std::string& enclosing : listed.within) text += enclosing + ":";
  text += listed.member.value_or("(the file)") + ": " + listed.type.value_or("-");
  for (const ModelLevel& level : listed.levels) text += " " + level.name + "/" + level.format;
  if (listed.error) text += " error";
  return text;
}

// The first difference between kestrix's listing of file and the models';
// empty when they agree.
std::string ListingDifference(std::string_view file) {
  MemorySource source{std::string(file)};
  DirectoryReader reader;
  RecordingWriter writer;
  Listing listing(writer, {}, reader);
  ListFile(source, "input", true, listing);
  const std::vector<Listed> listed = ListedObjects(writer);
  const std::vector<Listed> expected = ModelListing(file);
  std::size_t next = 0;  // In listed.
  for (const Listed& want : expected) {
    if (want.innerUnknown) {
      // Whatever kestrix made of the archive member: the objects of its
      // members, and at most one error of its own, if any.
      bool ownError = false;
      while (next < listed.size()) {
        const Listed& got = listed[next];
        if (!got.within.empty() && got.within[0] == want.member) {
          ++next;
        } else if (got.within.empty() && got.member == want.member && !ownError) {
          ownError = true;
          ++next;
        } else {
          break;
        }
      }
      continue;
    }
    if (next == listed.size()) {
      return std::to_string(listed.size()) + " objects listed, the models more: " + Describe(want);
    }
    const Listed& got = listed[next++];
    const bool same = want.contentsUnknown
                          ? got.member == want.member && got.within == want.within
                          : got.member == want.member && got.within == want.within &&
                                got.type == want.type && got.levels == want.levels &&
                                got.error == want.error;
    if (!same) return "listed " + Describe(got) + ", the models " + Describe(want);
  }
  if (next != listed.size()) return "listed more than the models: " + Describe(listed[next]);
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  std::string difference = ZipReaderDifference(file, kReadLimit);
  if (!difference.empty()) {
    std::fprintf(stderr, "the zip reader differs from the model: %s\n", difference.c_str());
    std::abort();
  }
  difference = ListingDifference(file);
  if (!difference.empty()) {
    std::fprintf(stderr, "kestrix's listing differs from the models': %s\n", difference.c_str());
    std::abort();
  }
  return 0;
}
