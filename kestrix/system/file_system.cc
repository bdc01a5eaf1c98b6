#include "kestrix/system/file_system.h"

std::string PathInFolder(const std::string& folder, const std::string& name) {
  const bool endsWithSeparator = !folder.empty() && (folder.back() == '/'
#ifdef _WIN32
                                                     || folder.back() == '\\'
#endif
                                                    );
  return endsWithSeparator ? folder + name : folder + "/" + name;
}

FolderAndName SplitPath(const std::string& path) {
#ifdef _WIN32
  const std::size_t last = path.find_last_of("/\\:");
  // A drive's colon, or the separator of a drive's root, stays with it.
  const bool ofDrive =
      last != std::string::npos && (path[last] == ':' || (last == 2 && path[1] == ':'));
#else
  const std::size_t last = path.rfind('/');
  const bool ofDrive = false;
#endif
  if (last == std::string::npos) return {"", path};
  // The root's separator stays: it is all the folder's path.
  const bool keepSeparator = last == 0 || ofDrive;
  return {path.substr(0, keepSeparator ? last + 1 : last), path.substr(last + 1)};
}
