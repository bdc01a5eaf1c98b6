// The tests' bytes in memory, read as the product reads an archive held in
// memory: kestrix/formats/memory_source.h.
#ifndef KESTRIX_TESTS_SUPPORT_MEMORY_SOURCE_H_
#define KESTRIX_TESTS_SUPPORT_MEMORY_SOURCE_H_

#include "kestrix/formats/memory_source.h"

#endif  // KESTRIX_TESTS_SUPPORT_MEMORY_SOURCE_H_
