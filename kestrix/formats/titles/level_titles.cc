#include "kestrix/formats/titles/level_titles.h"

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <variant>

#include "kestrix/formats/titles/ascii_case.h"
#include "kestrix/formats/titles/dehacked_parser.h"
#include "kestrix/formats/titles/emapinfo_parser.h"
#include "kestrix/formats/titles/language_parser.h"
#include "kestrix/formats/titles/mapinfo_parser.h"
#include "kestrix/formats/titles/title_limits.h"
#include "kestrix/formats/titles/umapinfo_parser.h"

namespace {

// The memory that an entry of a lump takes, beside its strings' bytes: as it
// is parsed, and in the tables after.
constexpr std::size_t kEntryBytes = 384;

// The kinds with definitions, in the order of precedence and of
// LevelTitles' definitions.
constexpr std::array kDefinitionKinds = {TitleLumpKind::kUmapinfo, TitleLumpKind::kZmapinfo,
                                         TitleLumpKind::kMapinfo, TitleLumpKind::kEmapinfo};

// Every level that a DEHACKED patch can title.
std::vector<std::string> DehackedLevels() {
  std::vector<std::string> levels;
  for (int map = 1; map <= 32; ++map) {
    levels.push_back((map < 10 ? "MAP0" : "MAP") + std::to_string(map));
  }
  for (char episode = '1'; episode <= '4'; ++episode) {
    for (char mission = '1'; mission <= '9'; ++mission) {
      levels.push_back({'E', episode, 'M', mission});
    }
  }
  return levels;
}

}  // namespace

// Reads the lumps into the parts of a LevelTitles.
class TitleReader {
 public:
  TitleReader(LevelTitles& titles, const FetchIncludedLump& fetch, std::size_t memoryLimit)
      : titles_(titles), fetch_(fetch), memoryLimit_(memoryLimit) {}

  void Read(std::span<const TitleLump> lumps) {
    for (const TitleLump& lump : lumps) {
      if (lump.kind == TitleLumpKind::kZmapinfo || lump.kind == TitleLumpKind::kMapinfo) {
        titles_.readNames_.insert(UpperAscii(lump.name));
      }
    }
    for (const TitleLump& lump : lumps) ReadLump(lump);
  }

  void Warn(std::string warning) {
    std::vector<std::string>& warnings = titles_.warnings_;
    if (warnings.size() < kMaxWarnings) {
      warnings.push_back(std::move(warning));
    } else if (warnings.size() == kMaxWarnings) {
      warnings.push_back("further warnings left out");
    }
  }

 private:
  // The entries that the memory left holds; 0 once it is spent, with a
  // warning for the lump named name.
  std::size_t EntriesLeft(const std::string& name) {
    if (memoryLimit_ == SIZE_MAX) return SIZE_MAX;
    const std::size_t left =
        titles_.heldBytes_ < memoryLimit_ ? (memoryLimit_ - titles_.heldBytes_) / kEntryBytes : 0;
    if (left == 0 && !spent_) {
      spent_ = true;
      Warn(name + ": not read: the titles' memory limit of " + std::to_string(memoryLimit_) +
           " bytes is reached");
    }
    return left;
  }

  void Hold(std::size_t bytes) { titles_.heldBytes_ += kEntryBytes + bytes; }

  void ReadLump(const TitleLump& lump) {
    const std::size_t entries = EntriesLeft(lump.name);
    if (entries == 0) return;
    switch (lump.kind) {
      case TitleLumpKind::kUmapinfo:
        Define(lump.kind, lump.name, ParseUmapinfo(lump.bytes, entries));
        break;
      case TitleLumpKind::kZmapinfo:
      case TitleLumpKind::kMapinfo:
        ReadMapinfo(lump.kind, lump.name, lump.bytes, 0);
        break;
      case TitleLumpKind::kEmapinfo:
        Define(lump.kind, lump.name, ParseEmapinfo(lump.bytes, entries));
        break;
      case TitleLumpKind::kDehacked: {
        DehackedStrings patch = ParseDehacked(lump.bytes, entries);
        for (NamedString& string : patch.strings) {
          Hold(string.name.size() + string.text.size());
          titles_.strings_.AddDehacked(string.name, std::move(string.text));
        }
        WarnOfFault(lump.name, patch.fault);
        break;
      }
      case TitleLumpKind::kLanguage: {
        LanguageStrings language = ParseLanguage(lump.bytes, entries);
        if (language.csvForm) Warn(lump.name + ": the CSV form of LANGUAGE is not read");
        for (LanguageString& string : language.strings) {
          Hold(string.name.size() + string.text.size());
          titles_.strings_.AddLanguage(string.name, std::move(string.text), string.english);
        }
        WarnOfFault(lump.name, language.fault);
        break;
      }
    }
  }

  void ReadMapinfo(TitleLumpKind kind, const std::string& name, std::string_view bytes, int depth) {
    const std::size_t entries = EntriesLeft(name);
    if (entries == 0) return;
    MapinfoLump lump = ParseMapinfo(bytes, entries);
    for (MapinfoItem& item : lump.items) {
      if (MapDefinition* definition = std::get_if<MapDefinition>(&item)) {
        Define(kind, std::move(*definition));
      } else {
        Include(kind, name, std::get<IncludeDirective>(item), depth);
      }
    }
    WarnOfFault(name, lump.fault);
  }

  void Include(TitleLumpKind kind, const std::string& name, const IncludeDirective& include,
               int depth) {
    const std::string where =
        name + ": line " + std::to_string(include.line) + ": include \"" + include.name + "\"";
    if (depth + 1 > kMaxIncludeDepth) {
      return Warn(where + " left out: includes nested more than " +
                  std::to_string(kMaxIncludeDepth) + " deep");
    }
    if (!titles_.readNames_.insert(UpperAscii(include.name)).second) {
      return Warn(where + " left out: already read");
    }
    if (titles_.includesFetched_ == kMaxIncludes) {
      return Warn(where + " left out: more than " + std::to_string(kMaxIncludes) + " includes");
    }
    ++titles_.includesFetched_;
    const std::optional<std::string> bytes = fetch_ ? fetch_(include.name) : std::nullopt;
    if (!bytes) return Warn(where + " not found");
    if (bytes->size() > kMaxIncludedBytes - titles_.includedBytes_) {
      return Warn(where + " left out: includes of more than " +
                  std::to_string(kMaxIncludedBytes / (1024 * 1024)) + " MiB in all");
    }
    titles_.includedBytes_ += bytes->size();
    ReadMapinfo(kind, include.name, *bytes, depth + 1);
  }

  void Define(TitleLumpKind kind, const std::string& name, MapDefinitions lump) {
    for (MapDefinition& definition : lump.maps) Define(kind, std::move(definition));
    WarnOfFault(name, lump.fault);
  }

  void Define(TitleLumpKind kind, MapDefinition definition) {
    auto& definitions = titles_.definitions_[static_cast<std::size_t>(kind)];
    if (!definition.title && !definition.lookup) {
      definitions.erase(definition.level);
    } else {
      Hold(definition.level.size() + definition.title.value_or("").size() +
           definition.lookup.value_or("").size());
      std::string level = definition.level;
      definitions.insert_or_assign(std::move(level), std::move(definition));
    }
  }

  void WarnOfFault(const std::string& name, const std::optional<LumpFault>& fault) {
    if (fault) Warn(name + ": line " + std::to_string(fault->line) + ": " + fault->reason);
  }

  LevelTitles& titles_;
  const FetchIncludedLump& fetch_;
  const std::size_t memoryLimit_;
  bool spent_ = false;  // The memory is spent, and said to be.
};

std::pair<const std::string*, std::optional<TitleLumpKind>> LevelTitles::FindTitle(
    const std::string& level) const {
  for (std::size_t i = 0; i < kDefinitionKinds.size(); ++i) {
    const auto found = definitions_[i].find(level);
    if (found == definitions_[i].end()) continue;
    const MapDefinition& definition = found->second;
    const std::string* text =
        definition.title ? &*definition.title : strings_.Find(*definition.lookup);
    return {text, kDefinitionKinds[i]};
  }
  if (const std::optional<std::string> name = DehackedTitleStringOf(level)) {
    if (const std::string* text = strings_.FindDehacked(*name)) {
      return {text, TitleLumpKind::kDehacked};
    }
  }
  return {nullptr, std::nullopt};
}

LevelTitle LevelTitles::TitleOf(std::string_view level) const {
  const auto [text, source] = FindTitle(UpperAscii(level));
  if (text == nullptr || text->size() > kMaxTitleBytes) return {std::nullopt, source};
  return {*text, source};
}

std::vector<std::string> LevelTitles::NamedLevels() const {
  std::vector<std::string> levels;
  for (const auto& definitions : definitions_) {
    for (const auto& [level, definition] : definitions) levels.push_back(level);
  }
  for (std::string& level : DehackedLevels()) {
    const std::optional<std::string> name = DehackedTitleStringOf(level);
    if (strings_.FindDehacked(*name) != nullptr) levels.push_back(std::move(level));
  }
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  return levels;
}

LevelTitles ResolveLevelTitles(std::span<const TitleLump> lumps, const FetchIncludedLump& fetch,
                               const LevelTitles* base, std::size_t memoryLimit) {
  LevelTitles titles = base != nullptr ? *base : LevelTitles{};
  TitleReader reader(titles, fetch, memoryLimit);
  reader.Read(lumps);
  std::vector<std::string> longTitles;
  const auto checkLength = [&](const std::string& level) {
    const std::string* text = titles.FindTitle(level).first;
    if (text != nullptr && text->size() > kMaxTitleBytes) longTitles.push_back(level);
  };
  for (const auto& definitions : titles.definitions_) {
    for (const auto& [level, definition] : definitions) checkLength(level);
  }
  for (const std::string& level : DehackedLevels()) checkLength(level);
  std::sort(longTitles.begin(), longTitles.end());
  longTitles.erase(std::unique(longTitles.begin(), longTitles.end()), longTitles.end());
  for (const std::string& level : longTitles) {
    // Those of base were warned of with its warnings.
    if (std::binary_search(titles.longTitles_.begin(), titles.longTitles_.end(), level)) continue;
    reader.Warn(level + ": title longer than " + std::to_string(kMaxTitleBytes) +
                " bytes, left out");
  }
  titles.longTitles_ = std::move(longTitles);
  return titles;
}
