"""Times kx2w beside cat, deutex and the Python script in alternating rounds,
and checks the output of every timed run.

  measure.py BUILD_DIR WORK_DIR LOAD_AVERAGE [CASE...]

Each case is one WAD of WORK_DIR, made anew by mkbigwad (ten million entries
take well under a second; the big WADs stay there, the largest 160 MB). Its
tools run one after another, round after round, the order turning by one each
round, so that a burst of load on the shared machine falls on all of them
alike; the ratios are taken from such rounds. Each run is a process started
directly (no shell), its standard output a file opened before the clock
starts, or /dev/null; the time is the wall time from the start of the process
to its end, as hyperfine -N measures it. kx2w's output of every run is
compared byte for byte with what the model of the tests says it writes
(model_listing, built from tests/support/report_model.cc, independently of
kx2w), the Python script's with its listing. On the WADs of ten million entries kx2w also runs
once under callgrind, which counts the instructions of the whole run, the same
on any machine; that run's output goes to a file and is checked too. Writes
WORK_DIR/measurements.json, with LOAD_AVERAGE (taken before the WADs were
made); exits 1 when a run's output or exit status is wrong.
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import time
import tty

build, work = sys.argv[1], sys.argv[2]
bench = os.path.dirname(os.path.abspath(__file__))
KX2W = os.path.join(build, "kx2w")
MKBIGWAD = os.path.join(build, "mkbigwad")
MODEL_LISTING = os.path.join(build, "tests", "support", "model_listing")
CAT = shutil.which("cat")
PYTHON = "/usr/bin/python3"
DEUTEX = "/usr/games/deutex"
VALGRIND = "/usr/bin/valgrind"
IWAD_DIR = os.path.join(work, "iwad")
WARMUP_ROUNDS = 1

# name, mkbigwad's kind, entries, rounds, rounds of the slow tools (the
# Python script, deutex), what is timed.
CASES = [
    ("maps-1000", "maps", 1000, 40, 10, "tools"),
    ("maps-100000", "maps", 100000, 40, 10, "tools"),
    ("maps-1000000", "maps", 1000000, 30, 5, "tools"),
    ("maps-10000000", "maps", 10000000, 30, 3, "tools"),
    ("levels-10000000", "all-levels", 10000000, 21, 0, "floor"),
    ("levels-1000000", "all-levels", 1000000, 5, 0, "terminal"),
]
# The cases whose instructions callgrind counts.
COUNTED = ("maps-10000000", "levels-10000000")
load = sys.argv[3]
chosen = sys.argv[4:]
cases = [case for case in CASES if not chosen or case[0] in chosen]


def python_listing(report):
    """The Python script's listing, one name a line, of the levels of kx2w's report."""
    names = b"".join(report.split(b"\r\n")[1:]).split()
    return b"".join(name + b"\n" for name in names)


def open_output(path):
    """The descriptor a run writes its standard output to; a file starts empty."""
    if path is None:
        return os.open(os.devnull, os.O_WRONLY)
    if os.path.exists(path):
        os.remove(path)
    return os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)


def run(argv, output, error=None):
    """Runs argv once with standard output to the file output (None: /dev/null)
    and standard error to the descriptor error (None: /dev/null). Gives seconds
    and exit status."""
    out = open_output(output)
    null = os.open(os.devnull, os.O_RDWR)
    actions = [(os.POSIX_SPAWN_DUP2, null, 0), (os.POSIX_SPAWN_DUP2, out, 1),
               (os.POSIX_SPAWN_DUP2, null if error is None else error, 2)]
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
    _, status = os.waitpid(pid, 0)
    seconds = time.perf_counter() - start
    os.close(out)
    os.close(null)
    return seconds, status


def run_on_terminal(argv):
    """Runs argv once with standard output a pseudo-terminal in raw mode (so
    that its bytes arrive unchanged), drained here as they come. Gives seconds,
    exit status and the bytes read."""
    master, slave = os.openpty()
    tty.setraw(slave)
    null = os.open(os.devnull, os.O_RDWR)
    actions = [(os.POSIX_SPAWN_DUP2, null, 0), (os.POSIX_SPAWN_DUP2, slave, 1),
               (os.POSIX_SPAWN_DUP2, null, 2)]
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
    os.close(slave)
    chunks = []
    while True:
        try:
            chunk = os.read(master, 1 << 16)
        except OSError:  # EIO: the program has gone and closed its side.
            break
        if not chunk:
            break
        chunks.append(chunk)
    _, status = os.waitpid(pid, 0)
    seconds = time.perf_counter() - start
    os.close(master)
    os.close(null)
    return seconds, status, b"".join(chunks)


def deutex_failure(wad):
    """Why deutex cannot list the WAD, or None when it can."""
    try:
        result = subprocess.run([DEUTEX, "-doom2", IWAD_DIR, "-wadir", wad],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
    except subprocess.TimeoutExpired:
        return "does not finish in 300 s"
    if result.returncode < 0:
        return "crashes (%s)" % signal.Signals(-result.returncode).name
    if result.returncode != 0:
        return "fails (exit code %d)" % result.returncode
    return None


def time_peak(argv, runs):
    """The median over runs of /usr/bin/time's maximum resident set size, KiB.
    (Not taken from the timed runs: a process started by posix_spawn counts
    this Python's pages in its maximum until its exec.)"""
    peaks = []
    for _ in range(runs):
        with open(os.path.join(work, "time.txt"), "w+") as report:
            subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + argv,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            peaks.append(int(report.read().split()[-1]))
    return sorted(peaks)[(len(peaks) - 1) // 2]


def instructions(wad, output):
    """kx2w's instructions over the whole run on wad, counted by callgrind, its
    standard output the file output. Gives the count and the exit status."""
    counts = os.path.join(work, "callgrind.out")
    with open(os.path.join(work, "callgrind.log"), "w") as log:
        _, status = run([VALGRIND, "--tool=callgrind", "--callgrind-out-file=" + counts, KX2W, wad],
                        output, log.fileno())
    with open(counts) as out:
        summary = [line for line in out if line.startswith("summary:")]
    os.remove(counts)
    return int(summary[0].split()[1]), status


def exact_peak(wad):
    """kx2w's exact peak in KiB (peak_rss.py), median of 7."""
    peaks = sorted(int(subprocess.run([PYTHON, os.path.join(bench, "peak_rss.py"), KX2W, wad],
                                      capture_output=True, text=True, check=True).stdout)
                   for _ in range(7))
    return peaks[3]


# Every WAD first, as before any timing: the system writes the big ones back
# to disk in the seconds after.
for name, kind, entries, *_ in cases:
    subprocess.run([MKBIGWAD, os.path.join(work, name + ".wad"), str(entries), "--" + kind],
                   check=True)

problems = []
results = {}
for name, kind, entries, rounds, slow_rounds, timed in cases:
    wad = os.path.join(work, name + ".wad")
    print("== %s: %s entries (%s), %d rounds" % (name, format(entries, ","), kind, rounds),
          flush=True)
    report = subprocess.run([MODEL_LISTING, wad], stdout=subprocess.PIPE, check=True).stdout
    kx2w_out = os.path.join(work, name + ".kx2w.txt")
    # What is checked after a run, by the file its output went to.
    expected = {kx2w_out: report}
    # tool -> (argv, output file or None, runs); the pseudo-terminal's output
    # is checked as it is read.
    tools = {"cat": ([CAT, wad], None, rounds), "kx2w": ([KX2W, wad], kx2w_out, rounds)}
    failures = {}
    if timed == "tools":
        python_out = os.path.join(work, name + ".python.txt")
        expected[python_out] = python_listing(report)
        tools["python"] = ([PYTHON, os.path.join(bench, "list_levels.py"), wad], python_out,
                           slow_rounds)
        why = deutex_failure(wad)
        if why is None:
            tools["deutex"] = ([DEUTEX, "-doom2", IWAD_DIR, "-wadir", wad], None, slow_rounds)
        else:
            failures["deutex"] = why
            print("deutex " + why, flush=True)
    elif timed == "floor":
        # The floor of the worst case: reading the WAD plus writing kx2w's
        # report into a file beside kx2w's own output.
        report_file = os.path.join(work, name + ".report.txt")
        with open(report_file, "wb") as copy:
            copy.write(report)
        copy_out = os.path.join(work, name + ".copy.txt")
        expected[copy_out] = report
        tools["cat-report"] = ([CAT, report_file], copy_out, rounds)
    elif timed == "terminal":
        del tools["cat"]
        tools["kx2w-terminal"] = ([KX2W, wad], "terminal", rounds)

    names = list(tools)
    times = {tool: [] for tool in names}
    for round_number in range(-WARMUP_ROUNDS, max(runs for _, _, runs in tools.values())):
        turn = round_number % len(names)
        for tool in names[turn:] + names[:turn]:
            argv, output, runs = tools[tool]
            # The slow tools run no warm-up rounds.
            if round_number >= runs or (round_number < 0 and runs < rounds):
                continue
            if output == "terminal":
                seconds, status, text = run_on_terminal(argv)
                wrong = text != report
            else:
                seconds, status = run(argv, output)
                wrong = False
                if output in expected:
                    with open(output, "rb") as written:
                        wrong = written.read() != expected[output]
            if status != 0 or wrong:
                problems.append("%s, %s, round %d: %s" % (
                    name, tool, round_number,
                    "exit status %d" % status if status != 0 else "output differs from the layout"))
            if round_number >= 0:
                times[tool].append(seconds)
    counted = None
    if name in COUNTED:
        counted, status = instructions(wad, kx2w_out)
        with open(kx2w_out, "rb") as written:
            wrong = written.read() != report
        if status != 0 or wrong:
            problems.append("%s, kx2w under callgrind: %s" % (
                name, "exit status %d" % status if status != 0 else "output differs from the layout"))
    for output in expected:
        os.remove(output)
    peaks = {tool: time_peak(argv, 3 if runs == rounds else 1)
             for tool, (argv, output, runs) in tools.items() if output != "terminal"}
    results[name] = {"kind": kind, "entries": entries, "timed": timed, "times": times,
                     "peaks": peaks, "failures": failures, "exact_peak": exact_peak(wad),
                     "instructions": counted}

with open(os.path.join(work, "measurements.json"), "w") as out:
    json.dump({"load": load, "cases": results, "problems": problems}, out, indent=1)
for problem in problems:
    print("check failed: " + problem, file=sys.stderr)
sys.exit(1 if problems else 0)
