// The fuzz target of kestrix's listing of a WAD with the facts that read its
// lumps: the input is the WAD file, listed in JSON with titles, with
// statistics and digests, and without either. It fails on a crash, a
// sanitizer's report, a leak or a hang; on a listing with titles or
// statistics that is not one line of JSON, whose levels (names and formats)
// or error differ from those of the listing without, whose levels lack a
// "title" (a string or null) or a "title_from" (a kind or null), or a
// "stats" (an object of the counts, or null), or whose WAD lacks its "game",
// "port" and digests in their forms; and on a second listing that differs
// from the first.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "kestrix/listing/file_listing.h"
#include "kestrix/outputs/json_listing.h"
#include "tests/support/collected_output.h"
#include "tests/support/memory_source.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

// The JSON listing of the WAD in bytes, with the facts asked.
std::string ListingOf(std::string_view bytes, AskedFacts asked) {
  MemorySource wad{std::string(bytes)};
  CollectedOutput collected(64 * 1024);
  JsonListingWriter writer(collected.output);
  DirectoryReader reader;
  Listing listing(writer, asked, reader);
  ListFile(wad, "fuzz.wad", true, listing);
  return collected.Out();
}

nlohmann::json ParsedLine(const std::string& listing) {
  if (listing.empty() || listing.back() != '\n' || listing.find('\n') != listing.size() - 1) {
    Fail("not one line", listing);
  }
  nlohmann::json object = nlohmann::json::parse(listing, nullptr, false);
  if (object.is_discarded() || !object.is_object()) Fail("not a JSON object", listing);
  return object;
}

bool IsKindOrNull(const nlohmann::json& value) {
  if (value.is_null()) return true;
  if (!value.is_string()) return false;
  for (const char* kind : {"UMAPINFO", "ZMAPINFO", "MAPINFO", "EMAPINFO", "DEHACKED"}) {
    if (value == kind) return true;
  }
  return false;
}

bool IsOneOf(const nlohmann::json& value, std::initializer_list<const char*> words) {
  if (!value.is_string()) return false;
  for (const char* word : words) {
    if (value == word) return true;
  }
  return false;
}

bool IsCount(const nlohmann::json& value) { return value.is_number_unsigned(); }

// True for {"easy": N, "medium": N, "hard": N}, or null where allowed.
bool IsSkillCounts(const nlohmann::json& value) {
  if (value.is_null()) return true;
  return value.is_object() && value.size() == 3 && IsCount(value["easy"]) &&
         IsCount(value["medium"]) && IsCount(value["hard"]);
}

// True for a level's "stats": null, or the object of its counts.
bool IsStats(const nlohmann::json& stats) {
  if (stats.is_null()) return true;
  if (!stats.is_object()) return false;
  for (const char* key : {"things", "linedefs", "sidedefs", "vertexes", "sectors"}) {
    if (!IsCount(stats[key])) return false;
  }
  const nlohmann::json& bounds = stats["bounds"];
  if (!bounds.is_null() && !(bounds.is_array() && bounds.size() == 4)) return false;
  if (!stats["secrets"].is_null() && !IsCount(stats["secrets"])) return false;
  return IsSkillCounts(stats["monsters"]) && IsSkillCounts(stats["items"]) &&
         IsSkillCounts(stats["coop"]["monsters"]) && IsSkillCounts(stats["coop"]["items"]) &&
         IsCount(stats["starts"]["players"]) && IsCount(stats["starts"]["deathmatch"]);
}

// Checks the WAD's facts of --stats and --hash.
void CheckWadFacts(const nlohmann::json& wad, const std::string& listing) {
  const nlohmann::json& game = wad["game"];
  if (!game.is_null() &&
      !(IsOneOf(game["name"], {"doom", "doom2", "heretic", "hexen", "strife", "chex"}) &&
        IsOneOf(game["from"], {"checksum", "GAMEINFO", "text file", "lumps", "map format",
                               "thing types", "level names"}))) {
    Fail("the game", listing);
  }
  const nlohmann::json& port = wad["port"];
  if (!port.is_object() || !port["needs"].is_string() ||
      !(port["from"].is_null() || port["from"].is_string()) || !port["evidence"].is_array() ||
      port["evidence"].size() > 8) {
    Fail("the port", listing);
  }
  if (!wad["text_file"].is_null()) Fail("a text file of none", listing);
  if (!(wad["md5"].is_string() && wad["md5"].get<std::string>().size() == 32 &&
        wad["sha256"].is_string() && wad["sha256"].get<std::string>().size() == 64)) {
    Fail("the digests", listing);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string titled = ListingOf(bytes, {.titles = true});
  if (ListingOf(bytes, {.titles = true}) != titled) Fail("a second listing differs", titled);
  const std::string counted = ListingOf(bytes, {.stats = true, .hash = true});
  if (ListingOf(bytes, {.stats = true, .hash = true}) != counted) {
    Fail("a second listing differs", counted);
  }
  const std::string plain = ListingOf(bytes, {});
  // A file that is no WAD gives the same error either way.
  if (plain.find("\"levels\"") == std::string::npos) {
    if (titled != plain) Fail("the error differs", titled);
    if (counted != plain) Fail("the error differs", counted);
    return 0;
  }
  nlohmann::json withTitles = ParsedLine(titled);
  nlohmann::json without = ParsedLine(plain);
  if (withTitles.value("error", "") != without.value("error", ""))
    Fail("the error differs", titled);
  if (withTitles.contains("warnings") && !withTitles["warnings"].is_array()) {
    Fail("warnings not an array", titled);
  }
  nlohmann::json& levels = withTitles["levels"];
  if (levels.size() != without["levels"].size()) Fail("other levels", titled);
  for (std::size_t i = 0; i < levels.size(); ++i) {
    nlohmann::json& level = levels[i];
    if (!(level["title"].is_null() || level["title"].is_string()) ||
        !IsKindOrNull(level["title_from"])) {
      Fail("a level's title", level.dump());
    }
    level.erase("title");
    level.erase("title_bytes");
    level.erase("title_from");
    if (level != without["levels"][i]) Fail("another level", level.dump());
  }
  nlohmann::json withStats = ParsedLine(counted);
  if (withStats.value("error", "") != without.value("error", "")) {
    Fail("the error differs", counted);
  }
  CheckWadFacts(withStats, counted);
  nlohmann::json& statsLevels = withStats["levels"];
  if (statsLevels.size() != without["levels"].size()) Fail("other levels", counted);
  for (std::size_t i = 0; i < statsLevels.size(); ++i) {
    nlohmann::json& level = statsLevels[i];
    if (!IsStats(level["stats"])) Fail("a level's stats", level.dump());
    level.erase("stats");
    if (level != without["levels"][i]) Fail("another level", level.dump());
  }
  return 0;
}
