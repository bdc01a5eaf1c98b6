#!/usr/bin/env python3
"""Runs a console program on a pseudo-terminal and prints what it showed.

    console_screen.py COMMAND...

Runs COMMAND with a pseudo-terminal as its standard input, output and error
(under Wine, its console) and writes to standard output the text that came
to the terminal, without the terminal's control sequences and carriage
returns. Exits with COMMAND's exit code.
"""
import os
import pty
import re
import sys


def main():
    pid, console = pty.fork()
    if pid == 0:
        os.execvp(sys.argv[1], sys.argv[1:])
    shown = bytearray()
    while True:
        try:
            chunk = os.read(console, 65536)
        except OSError:  # The terminal is gone with the program.
            break
        if not chunk:
            break
        shown += chunk
    _, status = os.waitpid(pid, 0)
    text = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", bytes(shown)).replace(b"\r", b"")
    sys.stdout.buffer.write(text)
    return os.waitstatus_to_exitcode(status)


if __name__ == "__main__":
    sys.exit(main())
