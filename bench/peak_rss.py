"""Prints the exact peak resident memory of a command in KiB.

  peak_rss.py COMMAND [ARGUMENT...]

The command runs with its output thrown away, traced, and stops as it exits
(PTRACE_O_TRACEEXIT) while its memory is still mapped; its VmHWM is read from
/proc then (at that point it equals the Rss that smaps_rollup counts from the
page tables). The maximum resident set size of /usr/bin/time comes from the
kernel's running count of resident pages, read without what each CPU has not
yet added in (up to 32 pages each on Linux 6.x); here it came out 90 to 180
KiB below the page count, in steps of 128 KiB: too coarse to tell 10 % of a
program of about 1 MiB.
"""
import ctypes
import os
import signal
import sys

PTRACE_TRACEME, PTRACE_CONT, PTRACE_SETOPTIONS = 0, 7, 0x4200
PTRACE_O_TRACEEXIT, PTRACE_EVENT_EXIT = 0x40, 6

libc = ctypes.CDLL(None, use_errno=True)
libc.ptrace.argtypes = [ctypes.c_long, ctypes.c_long, ctypes.c_void_p, ctypes.c_void_p]
libc.ptrace.restype = ctypes.c_long

child = os.fork()
if child == 0:
    null = os.open(os.devnull, os.O_RDWR)
    for stream in (0, 1, 2):
        os.dup2(null, stream)
    libc.ptrace(PTRACE_TRACEME, 0, None, None)
    os.execvp(sys.argv[1], sys.argv[1:])

os.waitpid(child, 0)  # Stopped at the exec.
libc.ptrace(PTRACE_SETOPTIONS, child, None, PTRACE_O_TRACEEXIT)
libc.ptrace(PTRACE_CONT, child, None, None)
peak = None
while True:
    _, status = os.waitpid(child, 0)
    if os.WIFEXITED(status) or os.WIFSIGNALED(status):
        break
    passed = 0
    if status >> 8 == signal.SIGTRAP | PTRACE_EVENT_EXIT << 8:
        with open("/proc/%d/status" % child) as process:
            for line in process:
                if line.startswith("VmHWM:"):
                    peak = int(line.split()[1])
    elif os.WIFSTOPPED(status):
        passed = os.WSTOPSIG(status)
    libc.ptrace(PTRACE_CONT, child, None, passed)
if peak is None:
    sys.exit("peak_rss.py: %s ended before its exit could be seen" % sys.argv[1])
print(peak)
