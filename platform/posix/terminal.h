// What the parts of the terminal layer share: standard output's buffer.
#ifndef KESTRIX_PLATFORM_POSIX_TERMINAL_H_
#define KESTRIX_PLATFORM_POSIX_TERMINAL_H_

// Takes note of what standard output is and sets up the break-off signals.
void StartTerminal();

// Writes out what standard output holds back. Gives 0 or the error number of
// a write the system refused; the text not written is then dropped.
int FlushOutput();

#endif  // KESTRIX_PLATFORM_POSIX_TERMINAL_H_
