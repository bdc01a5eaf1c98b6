// What the POSIX files of the system layer share: the Error of an errno, and
// an open descriptor closed when its holder goes.
#ifndef KESTRIX_KESTRIX_SYSTEM_POSIX_DESCRIPTOR_H_
#define KESTRIX_KESTRIX_SYSTEM_POSIX_DESCRIPTOR_H_

#include <unistd.h>

#include <system_error>

#include "kestrix/formats/result.h"

// The Error of the system's error number errorNumber: its message.
inline Error ErrorOf(int errorNumber) {
  return Error{std::generic_category().message(errorNumber)};
}

// An open descriptor, closed when this goes; shared by what reads or writes
// through it.
class OwnedDescriptor {
 public:
  explicit OwnedDescriptor(int descriptor) : descriptor_(descriptor) {}
  ~OwnedDescriptor() { close(descriptor_); }
  OwnedDescriptor(const OwnedDescriptor&) = delete;
  OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
  int Get() const { return descriptor_; }

 private:
  int descriptor_;
};

#endif  // KESTRIX_KESTRIX_SYSTEM_POSIX_DESCRIPTOR_H_
