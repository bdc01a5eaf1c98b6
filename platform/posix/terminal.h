// What the parts of the terminal layer share: standard output's buffer and
// the note of a break-off signal.
#ifndef KESTRIX_PLATFORM_POSIX_TERMINAL_H_
#define KESTRIX_PLATFORM_POSIX_TERMINAL_H_

// Takes note of what standard output is and sets up the break-off signals.
void StartTerminal();

// Ends the run as broken off when a break-off signal has arrived: the texts
// held back go out, then the exit code is 255 (SIGTERM ends the process by
// itself). Called after each system call that may wait.
void EndRunIfBrokenOff();

// Writes out what standard output holds back. Gives 0 or the error number of
// a write the system refused; the text not written is then dropped. A
// break-off signal during the write ends the run there.
int FlushOutput();

#endif  // KESTRIX_PLATFORM_POSIX_TERMINAL_H_
