// What the Windows back end's files share: the wide text of the system calls
// (kestrix/system/win32/wide_text.h on wchar_t, which is UTF-16 there) and the text
// of the system's error codes. Not portable.
#ifndef KESTRIX_KESTRIX_SYSTEM_WIN32_WINDOWS_TEXT_H_
#define KESTRIX_KESTRIX_SYSTEM_WIN32_WINDOWS_TEXT_H_

#include <string>
#include <string_view>

#include "kestrix/formats/result.h"
#include "kestrix/system/win32/wide_text.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wchar_t is UTF-16");

// A UTF-8 (WTF-8) path or text as the wide string of a system call.
inline std::wstring WindowsWide(std::string_view bytes) {
  const std::u16string wide = WideFromUtf8(bytes);
  return std::wstring(wide.begin(), wide.end());
}

// A wide string of the system as WTF-8.
inline std::string Utf8FromWindows(std::wstring_view wide) {
  return Utf8FromWide(std::u16string(wide.begin(), wide.end()));
}

// The system's message for the error code (of GetLastError), without its
// closing full stop and line end, or its number.
std::string SystemErrorText(unsigned long errorCode);

// The Error of the error code.
inline Error SystemError(unsigned long errorCode) { return Error{SystemErrorText(errorCode)}; }

// The Error of the calling thread's last error code (GetLastError).
Error LastError();

#endif  // KESTRIX_KESTRIX_SYSTEM_WIN32_WINDOWS_TEXT_H_
