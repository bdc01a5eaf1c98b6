#include "tests/support/heap_in_use.h"

#include "tests/support/address_sanitizer.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

std::optional<std::size_t> HeapBytesInUse() {
#if defined(__GLIBC__) && !defined(KESTRIX_ADDRESS_SANITIZER)
  return mallinfo2().uordblks;
#else
  return {};
#endif
}
