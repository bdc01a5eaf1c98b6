#include "tests/support/heap_in_use.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTRIX_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KESTRIX_ADDRESS_SANITIZER 1
#endif

std::optional<std::size_t> HeapBytesInUse() {
#if defined(__GLIBC__) && !defined(KESTRIX_ADDRESS_SANITIZER)
  return mallinfo2().uordblks;
#else
  return {};
#endif
}
