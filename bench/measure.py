"""Times kx2w and kestrix beside cat, deutex, the Python script, a shell loop
of kx2w and unzip in alternating rounds, and checks the output of every timed
run.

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
kx2w), the Python script's with its listing; kestrix's with what the tests'
models of the level rule and of the zip format say it writes
(kestrix_model_listing, built from tests/support). Besides the big WADs: a
folder of 2,000 small WADs (200 to 499 entries each, one in ten a level),
listed by one `kestrix --json DIR` (and again with `--titles`), a shell loop
of kx2w and the Python script; the first 200 of the same WADs in a folder of their own, for
kestrix's peak memory; and a
PK3 of 500 deflated map WADs (maps/MAP001.wad..., 64 KiB of lumps and the
directory after them, each), listed by kestrix (on the jobs it takes by
default, on one and on eight), unpacked by `unzip -p` and listed by a Python
script that inflates each member with zipfile;
and a folder of 2,000 WADs of Freedoom's maps (each one to three levels of
Debian's freedoom1.wad or freedoom2.wad, their map lumps as they are), whose
statistics `kestrix --json --stats DIR` gives beside `cat` of the same
files, and the first 200 of them in a folder of their own, where it runs
beside the Python script with Debian's omgifol that counts the same
(bench/map_stats_omg.py, which takes about 40 ms a map); the script's
counts are checked against kestrix's, level by level. Pictures: freedoom2.wad's
32 levels drawn by `kestrix --draw DIR` (each an SVG and a PNG thumbnail, and
the page) beside omgifol's example drawmaps.py (Debian's python3-omg, with
PIL), which draws each map's lines into a PNG 512 pixels wide, in paired
rounds; and a folder of 2,000 WADs of Freedoom's maps drawn whole by
`kestrix --json --draw DIR FOLDER` beside `kestrix --json --stats FOLDER`.
Every drawing run's output is checked against the first run's (drawmaps.py's
against the levels kestrix lists), and the files that the last run of each
left are counted against the levels.
On the WADs of ten million entries kx2w also runs
once under callgrind, which counts the instructions of the whole run, the same
on any machine; that run's output goes to a file and is checked too. Writes
WORK_DIR/measurements.json, with LOAD_AVERAGE (taken before the WADs were
made); exits 1 when a run's output or exit status is wrong.
"""
import json
import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import time
import tty
import zipfile

build, work = sys.argv[1], sys.argv[2]
bench = os.path.dirname(os.path.abspath(__file__))
KX2W = os.path.join(build, "kx2w")
MKBIGWAD = os.path.join(build, "mkbigwad")
MODEL_LISTING = os.path.join(build, "tests", "support", "model_listing")
KESTRIX = os.path.join(build, "kestrix", "kestrix")
KESTRIX_MODEL_LISTING = os.path.join(build, "tests", "support", "kestrix_model_listing")
SHELL = "/bin/sh"
UNZIP = shutil.which("unzip")
CAT = shutil.which("cat")
PYTHON = "/usr/bin/python3"
DEUTEX = "/usr/games/deutex"
VALGRIND = "/usr/bin/valgrind"
IWAD_DIR = os.path.join(work, "iwad")
FREEDOOM_DIR = "/usr/share/games/doom"
DRAWMAPS = "/usr/share/doc/python3-omg/examples/drawmaps.py"
WARMUP_ROUNDS = 1

# name, mkbigwad's kind (or the benchmark's own: a folder of small WADs, a
# PK3), entries (of the folder and the PK3: files), rounds, rounds of the slow
# tools (the Python script, deutex, the shell loop), what is timed.
CASES = [
    ("maps-1000", "maps", 1000, 40, 10, "tools"),
    ("maps-100000", "maps", 100000, 40, 10, "tools"),
    ("maps-1000000", "maps", 1000000, 30, 5, "tools"),
    ("maps-10000000", "maps", 10000000, 30, 3, "tools"),
    ("levels-10000000", "all-levels", 10000000, 21, 0, "floor"),
    ("levels-1000000", "all-levels", 1000000, 5, 0, "terminal"),
    ("wads-2000", "small-wads", 2000, 20, 5, "many"),
    ("pk3-500", "pk3", 500, 20, 0, "archive"),
    ("freedoom-2000", "freedoom-wads", 2000, 20, 0, "stats"),
    ("freedoom-200", "freedoom-wads", 200, 5, 3, "stats-python"),
    ("freedoom2-draw", "freedoom2", 32, 10, 10, "draw"),
    ("freedoom-draw-2000", "freedoom-wads", 2000, 10, 0, "draw-folder"),
]
# The smaller folder of the small WADs, for kestrix's peak memory.
FEWER_WADS = 200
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


def run(argv, output, error=None, cwd=None):
    """Runs argv once with standard output to the file output (None: /dev/null)
    and standard error to the descriptor error (None: /dev/null), in the
    folder cwd (None: this one). Gives seconds and exit status."""
    if cwd is not None:
        here = os.getcwd()
        os.chdir(cwd)
        try:
            return run(argv, output, error)
        finally:
            os.chdir(here)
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


def time_peak(argv, runs, cwd=None):
    """The median over runs of /usr/bin/time's maximum resident set size, KiB,
    run in the folder cwd (None: this one).
    (Not taken from the timed runs: a process started by posix_spawn counts
    this Python's pages in its maximum until its exec.)"""
    peaks = []
    for _ in range(runs):
        with open(os.path.join(work, "time.txt"), "w+") as report:
            subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report.name] + argv,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=cwd)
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


def exact_peak(argv):
    """The exact peak of the command in KiB (peak_rss.py), median of 7."""
    peaks = sorted(int(subprocess.run([PYTHON, os.path.join(bench, "peak_rss.py")] + argv,
                                      capture_output=True, text=True, check=True).stdout)
                   for _ in range(7))
    return peaks[3]


def write_small_wads(folder, files):
    """The folder of files small WADs, w0001.wad..., of 200 to 499 entries."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for number in range(1, files + 1):
        wad = os.path.join(folder, "w%04d.wad" % number)
        subprocess.run([MKBIGWAD, wad, str(200 + number * 7 % 300), "--maps"], check=True)


def map_wad(number):
    """A map WAD as a PK3 holds one: the level's marker MAPnnn, its map lumps
    with 64 KiB of data of few distinct bytes (deflated about 2.5 to 1), then
    the directory."""
    rng = random.Random(number)
    lumps = [("MAP%03d" % number, b"")]
    for lump in ("THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES",
                 "SECTORS", "REJECT", "BLOCKMAP"):
        lumps.append((lump, bytes(rng.choices(b"\0\0\0\1\2\4\x08\x10\xff", k=6554))))
    data = b""
    directory = b""
    for lump, content in lumps:
        directory += struct.pack("<II8s", 12 + len(data), len(content), lump.encode())
        data += content
    return struct.pack("<4sII", b"PWAD", len(lumps), 12 + len(data)) + data + directory


def write_pk3(path, members):
    """The PK3 of members deflated map WADs, maps/MAP001.wad..."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as pk3:
        for number in range(1, members + 1):
            pk3.writestr("maps/MAP%03d.wad" % number, map_wad(number))


def freedoom_levels(path):
    """The levels of a Freedoom IWAD: each marker's name and its ten map lumps'
    names and bytes."""
    with open(path, "rb") as iwad:
        data = iwad.read()
    count, offset = struct.unpack_from("<iI", data, 4)
    entries = [struct.unpack_from("<II8s", data, offset + 16 * i) for i in range(count)]
    names = [entry[2].split(b"\0", 1)[0] for entry in entries]
    return [(name, [(names[j], data[entries[j][0]:entries[j][0] + entries[j][1]])
                    for j in range(i + 1, i + 11)])
            for i, name in enumerate(names) if i + 1 < count and names[i + 1] == b"THINGS"]


def write_freedoom_wads(folder, files):
    """The folder of files WADs, f0001.wad..., each one to three levels of
    Debian's freedoom1.wad (odd numbers) or freedoom2.wad (even), chosen
    by the WAD's number, with their map lumps as they are."""
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    sources = [freedoom_levels(os.path.join(FREEDOOM_DIR, name))
               for name in ("freedoom2.wad", "freedoom1.wad")]
    for number in range(1, files + 1):
        lumps = []
        for name, level in random.Random(number).sample(sources[number % 2], 1 + number % 3):
            lumps.append((name, b""))
            lumps.extend(level)
        data = b""
        directory = b""
        for name, content in lumps:
            directory += struct.pack("<II8s", 12 + len(data), len(content), name)
            data += content
        with open(os.path.join(folder, "f%04d.wad" % number), "wb") as wad:
            wad.write(struct.pack("<4sII", b"PWAD", len(lumps), 12 + len(data)) + data + directory)


def stats_lines(listing):
    """kestrix's --json --stats listing as bench/map_stats_omg.py writes the
    same counts: a line a level."""
    triple = lambda counts: "%d,%d,%d" % (counts["easy"], counts["medium"], counts["hard"])
    lines = b""
    for line in listing.splitlines():
        wad = json.loads(line)
        for level in wad["levels"]:
            stats = level["stats"]
            lines += ("%s %s things=%d linedefs=%d sidedefs=%d vertexes=%d sectors=%d bounds=%s "
                      "secrets=%d monsters=%s items=%s coopmonsters=%s coopitems=%s players=%d "
                      "deathmatch=%d\n" % (
                          wad["path"], level["name"], stats["things"], stats["linedefs"],
                          stats["sidedefs"], stats["vertexes"], stats["sectors"],
                          ",".join(str(v) for v in stats["bounds"]), stats["secrets"],
                          triple(stats["monsters"]), triple(stats["items"]),
                          triple(stats["coop"]["monsters"]), triple(stats["coop"]["items"]),
                          stats["starts"]["players"], stats["starts"]["deathmatch"])).encode()
    return lines


def case_path(name, kind):
    """The case's file or folder."""
    if kind == "freedoom2":
        return os.path.join(FREEDOOM_DIR, "freedoom2.wad")
    if kind in ("small-wads", "freedoom-wads"):
        return os.path.join(work, name)
    return os.path.join(work, name + (".pk3" if kind == "pk3" else ".wad"))


def walked_files(folder):
    """The files of a folder as kestrix's walk gives them: in byte order."""
    return [os.path.join(folder, name) for name in sorted(os.listdir(folder))]


def model(argv):
    """What a model program writes, checked to have run."""
    return subprocess.run(argv, stdout=subprocess.PIPE, check=True).stdout


def with_no_titles(listing):
    """kestrix's --json listing as --titles gives it of WADs without title
    lumps: each level's title and its source null."""
    objects = [json.loads(line) for line in listing.splitlines()]
    for wad in objects:
        for level in wad.get("levels", []):
            level["title"] = None
            level["title_from"] = None
    return b"".join(json.dumps(wad).encode() + b"\n" for wad in objects)


# Every file first, as before any timing: the system writes the big ones back
# to disk in the seconds after.
for name, kind, entries, *_ in cases:
    if kind == "small-wads":
        write_small_wads(case_path(name, kind), entries)
        write_small_wads(case_path(name, kind) + "-fewer", FEWER_WADS)
    elif kind == "pk3":
        write_pk3(case_path(name, kind), entries)
    elif kind == "freedoom-wads":
        write_freedoom_wads(case_path(name, kind), entries)
    elif kind == "freedoom2":
        pass
    else:
        subprocess.run([MKBIGWAD, case_path(name, kind), str(entries), "--" + kind], check=True)

problems = []
results = {}
for name, kind, entries, rounds, slow_rounds, timed in cases:
    wad = case_path(name, kind)
    print("== %s: %s %s (%s), %d rounds" % (
        name, format(entries, ","), "files" if timed in ("many", "archive", "stats", "stats-python", "draw-folder")
        else "levels" if timed == "draw" else "entries", kind,
        rounds), flush=True)
    kx2w_out = os.path.join(work, name + ".kx2w.txt")
    kestrix_out = os.path.join(work, name + ".kestrix.txt")
    # What is checked after a run, by the file its output went to, and
    # tool -> (argv, output file or None, runs); the pseudo-terminal's output
    # is checked as it is read.
    expected = {}
    tools = {}
    failures = {}
    # tool -> the folder it runs in, where that is not this one.
    folders = {}
    # The command whose exact peak is taken, and kestrix's beside kx2w's.
    peak_argv = [KX2W, wad]
    kestrix_peaks = {}
    if timed in ("tools", "floor", "terminal"):
        report = model([MODEL_LISTING, wad])
        expected[kx2w_out] = report
        tools = {"cat": ([CAT, wad], None, rounds), "kx2w": ([KX2W, wad], kx2w_out, rounds)}
    if timed == "many":
        files = walked_files(wad)
        reports = [model([MODEL_LISTING, file]) for file in files]
        expected[kx2w_out] = b"".join(reports)
        expected[kestrix_out] = model([KESTRIX_MODEL_LISTING, "--json"] + files)
        python_out = os.path.join(work, name + ".python.txt")
        expected[python_out] = b"".join(python_listing(report) for report in reports)
        titles_out = os.path.join(work, name + ".kestrix-titles.txt")
        expected[titles_out] = with_no_titles(expected[kestrix_out])
        tools = {
            "kestrix-json": ([KESTRIX, "--json", wad], kestrix_out, rounds),
            "kestrix-json-titles": ([KESTRIX, "--json", "--titles", wad], titles_out, rounds),
            "kx2w-loop": ([SHELL, "-c", 'for wad in "$1"/*.wad; do "$0" "$wad"; done', KX2W, wad],
                          kx2w_out, slow_rounds),
            "python": ([PYTHON, os.path.join(bench, "list_levels.py"), wad], python_out,
                       slow_rounds),
        }
        peak_argv = [KESTRIX, "--json", wad]
        kestrix_peaks["fewer"] = exact_peak([KESTRIX, "--json", wad + "-fewer"])
    elif timed == "archive":
        expected[kestrix_out] = model([KESTRIX_MODEL_LISTING, "--json", wad])
        # The same listing on one job and on eight, and the Python script's
        # lines: each member and its levels.
        one_out = os.path.join(work, name + ".kestrix-jobs-1.txt")
        eight_out = os.path.join(work, name + ".kestrix-jobs-8.txt")
        python_out = os.path.join(work, name + ".python.txt")
        expected[one_out] = expected[eight_out] = expected[kestrix_out]
        expected[python_out] = b"".join(
            ("%s %s\n" % (wad_object["member"],
                           " ".join(level["name"] for level in wad_object["levels"]))).encode()
            for wad_object in map(json.loads, expected[kestrix_out].splitlines()))
        tools = {"unzip": ([UNZIP, "-p", wad], None, rounds),
                 "kestrix-json": ([KESTRIX, "--json", wad], kestrix_out, rounds),
                 "kestrix-json-jobs-1": ([KESTRIX, "--jobs", "1", "--json", wad], one_out, rounds),
                 "kestrix-json-jobs-8": ([KESTRIX, "--jobs", "8", "--json", wad], eight_out,
                                         rounds),
                 "python-zipfile": ([PYTHON, os.path.join(bench, "list_pk3.py"), wad], python_out,
                                    rounds)}
        peak_argv = [KESTRIX, "--json", wad]
    elif timed in ("stats", "stats-python"):
        # The statistics of the first run, checked against the omgifol
        # script's on the smaller folder; every timed run's against them.
        first = subprocess.run([KESTRIX, "--json", "--stats", wad], stdout=subprocess.PIPE,
                               check=True).stdout
        expected[kestrix_out] = first
        tools = {"kestrix-json-stats": ([KESTRIX, "--json", "--stats", wad], kestrix_out, rounds)}
        if timed == "stats":
            tools["cat-files"] = ([CAT] + walked_files(wad), None, rounds)
        else:
            omg_out = os.path.join(work, name + ".omg.txt")
            expected[omg_out] = stats_lines(first)
            tools["python-omg"] = ([PYTHON, os.path.join(bench, "map_stats_omg.py"), wad],
                                   omg_out, slow_rounds)
        peak_argv = [KESTRIX, "--json", "--stats", wad]
    elif timed in ("draw", "draw-folder"):
        # The pictures of the first run, into the folder that every timed
        # run draws again; every run's listing checked against its.
        pictures = os.path.join(work, name + "-pictures")
        shutil.rmtree(pictures, ignore_errors=True)
        draw = [KESTRIX, "--draw", pictures, wad] if timed == "draw" else \
            [KESTRIX, "--json", "--draw", pictures, wad]
        expected[kestrix_out] = subprocess.run(draw, stdout=subprocess.PIPE, check=True).stdout
        levels = [level["name"] for line in subprocess.run(
                      [KESTRIX, "--json", wad], stdout=subprocess.PIPE, check=True).stdout.splitlines()
                  for level in json.loads(line)["levels"]]
        tools = {"kestrix-" + ("draw" if timed == "draw" else "json-draw"): (draw, kestrix_out, rounds)}
        if timed == "draw":
            # drawmaps.py writes NAME_map.png into the folder it runs in.
            omg_out = os.path.join(work, name + ".omg.txt")
            folders["python-omg-drawmaps"] = os.path.join(work, name + "-omg")
            shutil.rmtree(folders["python-omg-drawmaps"], ignore_errors=True)
            os.makedirs(folders["python-omg-drawmaps"])
            expected[omg_out] = ("Loading %s...\n" % wad).encode() + b"".join(
                ("Drawing %s\n" % level).encode() for level in levels)
            tools["python-omg-drawmaps"] = ([PYTHON, DRAWMAPS, wad, "MAP*", "512", "PNG"],
                                            omg_out, slow_rounds)
        else:
            stats_out = os.path.join(work, name + ".kestrix-stats.txt")
            expected[stats_out] = subprocess.run([KESTRIX, "--json", "--stats", wad],
                                                 stdout=subprocess.PIPE, check=True).stdout
            tools["kestrix-json-stats"] = ([KESTRIX, "--json", "--stats", wad], stats_out, rounds)
        peak_argv = draw
    elif timed == "tools":
        expected[kestrix_out] = model([KESTRIX_MODEL_LISTING, wad])
        tools["kestrix"] = ([KESTRIX, wad], kestrix_out, rounds)
        kestrix_peaks["kestrix"] = exact_peak([KESTRIX, wad])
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
    # The tools of a run whose output or exit status was wrong.
    wrong_tools = set()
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
                seconds, status = run(argv, output, cwd=folders.get(tool))
                wrong = False
                if output in expected:
                    with open(output, "rb") as written:
                        wrong = written.read() != expected[output]
            if status != 0 or wrong:
                wrong_tools.add(tool)
                problems.append("%s, %s, round %d: %s" % (
                    name, tool, round_number,
                    "exit status %d" % os.waitstatus_to_exitcode(status) if status != 0
                    else "output differs from the model"))
            if round_number >= 0:
                times[tool].append(seconds)
    counted = None
    if name in COUNTED:
        counted, status = instructions(wad, kx2w_out)
        with open(kx2w_out, "rb") as written:
            wrong = written.read() != report
        if status != 0 or wrong:
            problems.append("%s, kx2w under callgrind: %s" % (
                name, "exit status %d" % os.waitstatus_to_exitcode(status) if status != 0
                    else "output differs from the model"))
    if timed in ("draw", "draw-folder"):
        # What the last runs left: a picture and a thumbnail a level and the
        # page in kestrix's folder; a PNG a level in drawmaps.py's.
        drawn = {"kestrix's folder": (len(os.listdir(pictures)), 2 * len(levels) + 1)}
        if timed == "draw":
            drawn["drawmaps.py's folder"] = (
                len([f for f in os.listdir(folders["python-omg-drawmaps"]) if f.endswith(".png")]),
                len(levels))
        for where, (files, levels_files) in drawn.items():
            if files != levels_files:
                problems.append("%s: %d files in %s, not %d" % (name, files, where, levels_files))
    for output in expected:
        os.remove(output)
    peaks = {tool: time_peak(argv, 3 if runs == rounds else 1, folders.get(tool))
             for tool, (argv, output, runs) in tools.items() if output != "terminal"}
    results[name] = {"kind": kind, "entries": entries, "timed": timed, "times": times,
                     "peaks": peaks, "failures": failures, "exact_peak": exact_peak(peak_argv),
                     "kestrix_peaks": kestrix_peaks, "instructions": counted,
                     "wrong": sorted(wrong_tools)}

with open(os.path.join(work, "measurements.json"), "w") as out:
    json.dump({"load": load, "processors": len(os.sched_getaffinity(0)), "cases": results,
               "problems": problems}, out, indent=1)
for problem in problems:
    print("check failed: " + problem, file=sys.stderr)
sys.exit(1 if problems else 0)
