// An independent model of kestrix's level rule, written straight from the
// rule's words over a whole directory held in memory, to check the streamed
// walk against on any directory.
#ifndef KESTRIX_TESTS_SUPPORT_LEVEL_MODEL_H_
#define KESTRIX_TESTS_SUPPORT_LEVEL_MODEL_H_

#include <cstddef>
#include <string>
#include <vector>

// A level as the model finds it: its name, its format ("doom", "hexen",
// "doom64" or "udmf"), and the indexes of its marker entry and of the entry
// after its map data.
struct ModelLevel {
  std::string name;
  std::string format;
  std::size_t marker = 0;
  std::size_t end = 0;
  bool operator==(const ModelLevel&) const = default;
};

// The levels of a directory whose entries' names are entryNames (each the
// eight bytes stored, or fewer, NULs after them implied), in directory order.
// With cutShort, the directory goes on past these entries but cannot be read:
// a level whose map data reaches the end of them is not listed.
std::vector<ModelLevel> ModelLevels(const std::vector<std::string>& entryNames, bool cutShort);

#endif  // KESTRIX_TESTS_SUPPORT_LEVEL_MODEL_H_
