// The bytes that the heap holds allocated, for the tests that show memory
// to stay flat.
#ifndef KESTRIX_TESTS_SUPPORT_HEAP_IN_USE_H_
#define KESTRIX_TESTS_SUPPORT_HEAP_IN_USE_H_

#include <cstddef>
#include <optional>

// The bytes allocated with malloc (and so with new) and not yet freed, as
// the C library counts them; none where it does not (AddressSanitizer keeps
// its own heap, other C libraries than glibc).
std::optional<std::size_t> HeapBytesInUse();

#endif  // KESTRIX_TESTS_SUPPORT_HEAP_IN_USE_H_
