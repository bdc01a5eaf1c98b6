#include "kestrix/pictures/picture_names.h"

namespace {

constexpr std::uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;

void HashByte(std::uint64_t& hash, unsigned char byte) {
  hash ^= byte;
  hash *= kFnvPrime;
}

void HashNumber(std::uint64_t& hash, std::uint64_t number) {
  for (int shift = 0; shift < 64; shift += 8) {
    HashByte(hash, static_cast<unsigned char>(number >> shift));
  }
}

void HashText(std::uint64_t& hash, std::string_view text) {
  HashNumber(hash, text.size());
  for (const char c : text) HashByte(hash, static_cast<unsigned char>(c));
}

// The last part of a path, after its last slash or backslash, without its
// extension (from its last dot, unless that begins it).
std::string_view StemOf(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  const std::size_t dot = path.rfind('.');
  if (dot != std::string_view::npos && dot > 0) path = path.substr(0, dot);
  return path;
}

bool IsAsciiAlphanumeric(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

std::string SafeNamePart(std::string_view bytes, std::size_t limit, std::string_view fallback) {
  std::string part;
  for (const char byte : bytes) {
    const unsigned char c = static_cast<unsigned char>(byte);
    char shown = '_';
    if (IsAsciiAlphanumeric(c)) {
      shown = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    } else if (c == '-') {
      shown = '-';
    }
    if (shown == '_' && !part.empty() && part.back() == '_') continue;
    part += shown;
  }
  auto isEnd = [](char c) { return c == '_' || c == '-'; };
  std::size_t first = 0;
  while (first < part.size() && isEnd(part[first])) ++first;
  part.erase(0, first);
  if (part.size() > limit) part.resize(limit);
  while (!part.empty() && isEnd(part.back())) part.pop_back();
  return part.empty() ? std::string(fallback) : part;
}

std::uint64_t PlaceHash(std::string_view path, std::string_view member, std::uint64_t levelIndex,
                        std::span<const std::string_view> within) {
  std::uint64_t hash = kFnvOffset;
  HashText(hash, path);
  HashText(hash, member);
  if (!within.empty()) {
    HashNumber(hash, within.size());
    for (const std::string_view enclosing : within) HashText(hash, enclosing);
  }
  HashNumber(hash, levelIndex);
  return hash;
}

PictureNames LevelPictureNames(std::string_view path, std::string_view member,
                               std::string_view levelName, std::uint64_t levelIndex,
                               std::span<const std::string_view> within) {
  constexpr char kDigits[] = "0123456789abcdef";
  const std::uint64_t hash = PlaceHash(path, member, levelIndex, within);
  std::string hex(16, '0');
  for (int at = 0; at < 16; ++at)
    hex[static_cast<std::size_t>(at)] = kDigits[(hash >> (60 - 4 * at)) & 0xF];
  const std::string name =
      SafeNamePart(StemOf(member.empty() ? path : member), kNameWadPart, "wad") + "-" +
      SafeNamePart(levelName, kNameLevelPart, "level") + "-" + hex;
  return {name + ".svg", name + ".png"};
}
