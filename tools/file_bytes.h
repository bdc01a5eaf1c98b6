// Reading and writing a whole file, for the tools and the tests.
#ifndef KESTRIX_TOOLS_FILE_BYTES_H_
#define KESTRIX_TOOLS_FILE_BYTES_H_

#include <string>
#include <string_view>

// Writes bytes to the file at path; false when it cannot be written.
bool WriteFileBytes(const std::string& path, std::string_view bytes);

// The whole content of the file at path; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

#endif  // KESTRIX_TOOLS_FILE_BYTES_H_
