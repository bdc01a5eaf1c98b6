#!/usr/bin/env python3
"""Breaks off a run of a console program with a key typed at its console.

    console_break.py KEY FULL_OUTPUT COMMAND...

Runs COMMAND on a pseudo-terminal of its own (under Wine, its console), its
standard output a pipe; once the first output has come, types KEY (a byte,
such as 0x03 for Ctrl+C) at the console, then reads the output to its end.
Prints the exit code and whether the output is a prefix of whole lines of
FULL_OUTPUT (the file of what the whole run writes). Exits 0 when it is, 1
when it is not or the run has not ended after DEADLINE_SECONDS (it is
killed), and 77 when the run ended in full before the key took effect,
which shows nothing.
"""
import os
import pty
import select
import signal
import sys
import time

# How long a run may take, key and all, before it counts as hung.
DEADLINE_SECONDS = 120


def main():
    key = bytes([int(sys.argv[1], 0)])
    with open(sys.argv[2], "rb") as full_file:
        full = full_file.read()
    command = sys.argv[3:]
    reader, writer = os.pipe()
    pid, console = pty.fork()
    if pid == 0:
        os.dup2(writer, 1)
        os.close(writer)
        os.close(reader)
        os.execvp(command[0], command)
    os.close(writer)
    # The console is read too, and thrown away, so that what Wine writes
    # there never fills it and stops the run; a run that has not ended by
    # the deadline is killed and fails.
    deadline = time.monotonic() + DEADLINE_SECONDS
    output = bytearray()
    typed = False
    watched = [reader, console]
    while reader in watched:
        left = deadline - time.monotonic()
        if left <= 0:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
            print(f"no end after {DEADLINE_SECONDS} s; killed, {len(output)} bytes written")
            return 1
        ready, _, _ = select.select(watched, [], [], left)
        if console in ready:
            try:
                if not os.read(console, 65536):
                    watched.remove(console)
            except OSError:
                watched.remove(console)
        if reader in ready:
            chunk = os.read(reader, 65536)
            if not chunk:
                watched.remove(reader)
            output += chunk
            if not typed:
                os.write(console, key)
                typed = True
    _, status = os.waitpid(pid, 0)
    code = os.waitstatus_to_exitcode(status)
    print(f"exit code {code}, {len(output)} of {len(full)} bytes written")
    if output == full:
        print("the run ended in full before the key took effect")
        return 77
    whole_lines = full.startswith(output) and (not output or output.endswith(b"\n"))
    print("a prefix of whole lines" if whole_lines else "not a prefix of whole lines")
    return 0 if whole_lines else 1


if __name__ == "__main__":
    sys.exit(main())
