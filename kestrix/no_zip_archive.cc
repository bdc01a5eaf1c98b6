// OpenZipArchive for a build without the zip reader: no file is a zip archive.
#include "kestrix/archive.h"

Result<std::unique_ptr<Archive>> OpenZipArchive(ByteSource&) { return std::unique_ptr<Archive>(); }
