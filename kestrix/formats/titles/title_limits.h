// The limits that keep the reading of title lumps bounded whatever bytes
// they hold (docs/level-titles.md).
#ifndef KESTRIX_KESTRIX_FORMATS_TITLES_TITLE_LIMITS_H_
#define KESTRIX_KESTRIX_FORMATS_TITLES_TITLE_LIMITS_H_

#include <cstddef>
#include <string>

// The longest quoted string, word or DEHACKED value a lump may hold; a longer
// one ends the reading of the lump.
inline constexpr std::size_t kMaxStringBytes = 64 * 1024;

// The longest title given; a longer one is left out, with a warning.
inline constexpr std::size_t kMaxTitleBytes = 1024;

// The deepest nesting of blocks in braces; a deeper one ends the reading of
// the lump.
inline constexpr int kMaxBlockDepth = 64;

// How deep includes may nest, how many a set of lumps may follow, and how
// many bytes they may bring in all; an include past a limit is left out.
inline constexpr int kMaxIncludeDepth = 16;
inline constexpr int kMaxIncludes = 256;
inline constexpr std::size_t kMaxIncludedBytes = 16 * 1024 * 1024;

// The fault of a lump whose entries (definitions, includes or strings) pass
// the most its reader was given, which bounds the memory that reading it
// takes; the entries before it are kept.
inline std::string TooManyEntriesReason(std::size_t most) {
  return "more than " + std::to_string(most) + " entries, as many as the memory left holds";
}

// The most warnings kept for a set of lumps; one more line says that others
// were left out.
inline constexpr std::size_t kMaxWarnings = 64;

#endif  // KESTRIX_KESTRIX_FORMATS_TITLES_TITLE_LIMITS_H_
