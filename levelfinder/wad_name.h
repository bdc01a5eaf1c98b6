// The WAD file name of a run.
#ifndef KESTRIX_LEVELFINDER_WAD_NAME_H_
#define KESTRIX_LEVELFINDER_WAD_NAME_H_

#include <cstddef>
#include <string_view>

// The longest name kept; the rest of a longer argument or typed line is dropped.
inline constexpr std::size_t kWadNameMaxLength = 64;

// The name as the user gave it: no case change, no trimming, no extension.
struct WadName {
  char text[kWadNameMaxLength + 1];  // NUL-terminated for the file open.
  std::size_t length;
};

// The name as text, for comparisons and messages.
inline std::string_view TextOf(const WadName& name) { return {name.text, name.length}; }

#endif  // KESTRIX_LEVELFINDER_WAD_NAME_H_
