// The names of a level's picture files in the output folder: a short ASCII
// name from the WAD's and the level's names, and a hash of where the level
// is (its path, its member and the members enclosing it, its place in the
// directory), so that names are
// the same in every run and at any number of jobs, differ even ignoring
// case, are safe in a URL and as a file name on every system, and never
// name anything outside the folder, whatever a path or member is called.
#ifndef KESTRIX_KESTRIX_PICTURES_PICTURE_NAMES_H_
#define KESTRIX_KESTRIX_PICTURES_PICTURE_NAMES_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The longest parts a name takes of the WAD's name and the level's.
inline constexpr std::size_t kNameWadPart = 32;
inline constexpr std::size_t kNameLevelPart = 16;

// The file names of a level's pictures, without a folder.
struct PictureNames {
  std::string picture;    // NAME.svg
  std::string thumbnail;  // NAME.png
};

// The names of the pictures of the level named levelName whose marker is
// entry levelIndex of the directory of the WAD at path (member: the WAD's
// path in its archive, empty for a WAD on its own; within: the members
// enclosing member's archive, from the outside in). NAME is the WAD's name
// (the last part of member, or else of path, without its extension) and
// the level's, each as SafeNamePart makes it, and 16 hexadecimal digits of
// PlaceHash, joined by '-': "freedoom2-map01-0123456789abcdef".
PictureNames LevelPictureNames(std::string_view path, std::string_view member,
                               std::string_view levelName, std::uint64_t levelIndex,
                               std::span<const std::string_view> within = {});

// Bytes as a part of a file name, at most limit long: ASCII letters in lower
// case and digits as they are, '-' and '_' kept, every other byte '_', runs
// of '_' as one, no '_' or '-' at either end; fallback when nothing is left.
std::string SafeNamePart(std::string_view bytes, std::size_t limit, std::string_view fallback);

// FNV-1a (64 bits) of the path, the member, each after its length, the
// members within (when there are any: their count, then each after its
// length) and the level's index, each number as 8 bytes, least significant
// first. A hash for names, not for security.
std::uint64_t PlaceHash(std::string_view path, std::string_view member, std::uint64_t levelIndex,
                        std::span<const std::string_view> within = {});

#endif  // KESTRIX_KESTRIX_PICTURES_PICTURE_NAMES_H_
