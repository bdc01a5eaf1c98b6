// Bytes as the output for people shows them, for the writer of that form and
// the thread that turns its names records into lines.
#ifndef KESTRIX_KESTRIX_OUTPUTS_SHOWN_TEXT_H_
#define KESTRIX_KESTRIX_OUTPUTS_SHOWN_TEXT_H_

#include <string>
#include <string_view>

// The bytes as the output for people shows them: \xHH for those below 0x20
// and 0x7F.
std::string ShownText(std::string_view bytes);

#endif  // KESTRIX_KESTRIX_OUTPUTS_SHOWN_TEXT_H_
