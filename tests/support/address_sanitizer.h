// KESTRIX_ADDRESS_SANITIZER is defined where the build is compiled with
// AddressSanitizer (by clang or gcc), for the tests that measure memory and
// cannot do so under its shadow memory and heap.
#ifndef KESTRIX_TESTS_SUPPORT_ADDRESS_SANITIZER_H_
#define KESTRIX_TESTS_SUPPORT_ADDRESS_SANITIZER_H_

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KESTRIX_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KESTRIX_ADDRESS_SANITIZER 1
#endif

#endif  // KESTRIX_TESTS_SUPPORT_ADDRESS_SANITIZER_H_
