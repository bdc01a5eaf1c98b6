"""Turns the benchmark's measurements into its table, plot and verdict.

  summarize.py WORK_DIR MACHINE [OUT_DIR]

Reads WORK_DIR/measurements.json (measure.py); prints the tables of times
and instructions and the targets and writes them to WORK_DIR/results.md.
Only when every timed run's output was right and every target holds does it
draw WORK_DIR/time-vs-entries.png (gnuplot) and, when OUT_DIR is given, copy
both into OUT_DIR. Exits 1 otherwise.
"""
import json
import os
import shutil
import statistics
import subprocess
import sys

work, machine = sys.argv[1], sys.argv[2]
out = sys.argv[3] if len(sys.argv) > 3 else None
plot_file = os.path.join(work, "time-vs-entries.png")
# The plot in WORK_DIR is always of the run whose table stands beside it.
if os.path.exists(plot_file):
    os.remove(plot_file)
with open(os.path.join(work, "measurements.json")) as measurements:
    measured = json.load(measurements)
cases = measured["cases"]
# kestrix's jobs (one a processor) and each one's budget (kJobBudgetBytes).
JOBS = measured.get("processors", 1)
JOB_BUDGET_MIB = 32
# The gain of eight jobs over one on the PK3 that its target asks for.
JOBS_8_GAIN = 0.6 * min(8, measured.get("processors", 1))
LABELS = {
    "cat": "`cat WAD > /dev/null`",
    "cat-report": "`cat REPORT > FILE`",
    "floor": "floor: the two `cat` above",
    "kx2w": "kx2w, output to a file",
    "kx2w-terminal": "kx2w onto a pseudo-terminal",
    "deutex": "`deutex -wadir`",
    "python": "Python script (struct)",
    "kestrix": "kestrix, output to a file",
    "kestrix-json": "`kestrix --json`, output to a file",
    "kestrix-json-titles": "`kestrix --json --titles`, output to a file",
    "kx2w-loop": "shell loop of kx2w, output to a file",
    "unzip": "`unzip -p PK3 > /dev/null`",
    "cat-files": "`cat` of the files `> /dev/null`",
    "kestrix-json-stats": "`kestrix --json --stats`, output to a file",
    "python-omg": "Python script (omgifol)",
    "kestrix-json-jobs-1": "`kestrix --json --jobs 1`, output to a file",
    "kestrix-json-jobs-8": "`kestrix --json --jobs 8`, output to a file",
    "python-zipfile": "Python script (zipfile)",
    "kestrix-draw": "`kestrix --draw DIR`, output to a file",
    "python-omg-drawmaps": "omgifol's drawmaps.py, 512 pixels wide",
    "kestrix-json-draw": "`kestrix --json --draw DIR`, output to a file",
}
# What each tool of a case is compared with, by the kind of case.
BASE = {"tools": "cat", "floor": "floor", "terminal": "kx2w", "many": "kestrix-json",
        "archive": "unzip", "stats": "cat-files", "stats-python": "kestrix-json-stats",
        "draw": "kestrix-draw", "draw-folder": "kestrix-json-stats"}
BASE_NAMES = {"cat": "cat", "floor": "the floor", "kx2w": "into a file",
              "kestrix-json": "kestrix", "unzip": "unzip", "cat-files": "cat",
              "kestrix-json-stats": "kestrix", "kestrix-draw": "kestrix"}


def times(case, tool):
    """Seconds of each round; the floor's are the sums of its two runs."""
    if tool == "floor":
        return [a + b for a, b in zip(cases[case]["times"]["cat"], cases[case]["times"]["cat-report"])]
    return cases[case]["times"][tool]


def median(case, tool):
    """The median time; the floor's is the sum of the two medians."""
    if tool == "floor":
        return median(case, "cat") + median(case, "cat-report")
    return statistics.median(times(case, tool))


def ratio(case, tool, over):
    """The ratio of the medians."""
    return median(case, tool) / median(case, over)


def spread(case, tool, over):
    """The lower and upper quartile of the ratios of the same rounds."""
    ratios = [a / b for a, b in zip(times(case, tool), times(case, over))]
    if len(ratios) < 4:
        return None
    quartiles = statistics.quantiles(ratios, n=4)
    return quartiles[0], quartiles[2]


def ms(seconds):
    return "%.1f ms" % (seconds * 1000) if seconds < 10 else "%.2f s" % seconds


def where(case):
    entries = format(cases[case]["entries"], ",")
    if cases[case]["kind"] == "small-wads":
        return "%s WADs of 200 to 499 entries in a folder" % entries
    if cases[case]["kind"] == "pk3":
        return "a PK3 of %s deflated map WADs" % entries
    if cases[case]["kind"] == "freedoom2":
        return "freedoom2.wad's %s levels drawn" % entries
    if cases[case]["kind"] == "freedoom-wads":
        return "%s WADs of Freedoom's maps in a folder" % entries
    if cases[case]["kind"] == "maps":
        return "%s entries, one in ten a level" % entries
    return "%s entries, every entry a level" % entries


rows = ["| what is listed | tool | runs | median time | ratio | spread of the ratio | peak memory |",
        "|---|---|--:|--:|--:|--:|--:|"]
for case, result in cases.items():
    base = BASE[result["timed"]]
    tools = list(result["times"])
    if result["timed"] == "floor":
        tools = ["cat", "cat-report", "floor", "kx2w"]
    for tool in tools + list(result["failures"]):
        if tool in result["failures"]:
            rows.append("| %s | %s | – | **%s** | – | – | – |" % (
                where(case), LABELS[tool], result["failures"][tool]))
            continue
        quartiles = spread(case, tool, base) if tool != base else None
        peak = result["peaks"].get(tool)
        rows.append("| %s | %s | %d | %s | %.2f× %s | %s | %s |" % (
            where(case), LABELS[tool], len(times(case, tool)), ms(median(case, tool)),
            ratio(case, tool, base), BASE_NAMES[base],
            "%.2f–%.2f×" % quartiles if quartiles else "–",
            "%.2f MiB" % (peak / 1024) if peak else "–"))

# kx2w's instructions over the whole run, counted by callgrind, and the most each may take.
INSTRUCTION_LIMITS = {"maps-10000000": 85e6, "levels-10000000": 270e6}
instruction_rows = ["| WAD directory | kx2w's instructions (callgrind, whole run) | per entry |",
                    "|---|--:|--:|"]
for case, result in cases.items():
    if result.get("instructions"):
        instruction_rows.append("| %s | %s | %.2f |" % (
            where(case), format(result["instructions"], ","),
            result["instructions"] / result["entries"]))


def instruction_target(case):
    """The target row of kx2w's instructions on the case: at most its limit."""
    counted = cases[case].get("instructions") or float("inf")
    limit = INSTRUCTION_LIMITS[case]
    return ("%s: kx2w at most %d million instructions (callgrind, %.2f an entry)"
            % (where(case), limit / 1e6, counted / cases[case]["entries"]),
            counted / 1e6, " million", counted <= limit)


# kx2w's exact peaks, of the cases that run it, and kestrix's.
exact = {case: result["exact_peak"] for case, result in cases.items() if "kx2w" in result["times"]}
kx2w_memory = [result["peaks"]["kx2w"] for result in cases.values() if "kx2w" in result["peaks"]]
kx2w_memory += list(exact.values())
small, full, large = (exact.get(case, float("nan"))
                      for case in ("maps-1000", "maps-100000", "maps-10000000"))
# kestrix's peaks without pictures, and with them (their own target).
kestrix_memory = [peak for result in cases.values() for tool, peak in result["peaks"].items()
                  if tool.startswith("kestrix") and "draw" not in tool]
drawing_memory = [peak for result in cases.values() for tool, peak in result["peaks"].items()
                  if tool.startswith("kestrix") and "draw" in tool]
drawing_memory += [result["exact_peak"] for result in cases.values()
                   if result["timed"] in ("draw", "draw-folder")]
for result in cases.values():
    kestrix_memory += list(result.get("kestrix_peaks", {}).values())
    if result["timed"] in ("many", "archive", "stats", "stats-python"):
        kestrix_memory.append(result["exact_peak"])


def quartile_text(case, tool, over):
    quartiles = spread(case, tool, over)
    return "spread %.2f–%.2f×" % quartiles if quartiles else "too few rounds for a spread"


def if_measured(name, make):
    """The target row that make gives, or, when a case it needs was not run
    (a bench of some rows only), a row that says so and does not hold."""
    try:
        return make()
    except KeyError as missing:
        return "%s: not measured (no %s)" % (name, missing), float("nan"), "", False
    except ValueError:
        return "%s: not measured (none of its cases ran)" % name, float("nan"), "", False


targets = [
    if_measured("kx2w against cat", lambda: (
        "10,000,000 entries, one in ten a level: kx2w at most 1.5× cat (%s)"
        % quartile_text("maps-10000000", "kx2w", "cat"),
        ratio("maps-10000000", "kx2w", "cat"), "×", ratio("maps-10000000", "kx2w", "cat") <= 1.5)),
    if_measured("kx2w's instructions", lambda: instruction_target("maps-10000000")),
    if_measured("kx2w against the floor", lambda: (
        "10,000,000 entries, every entry a level: kx2w at most 1.6× the floor (%s)"
        % quartile_text("levels-10000000", "kx2w", "floor"),
        ratio("levels-10000000", "kx2w", "floor"), "×",
        ratio("levels-10000000", "kx2w", "floor") <= 1.6)),
    if_measured("kx2w's instructions", lambda: instruction_target("levels-10000000")),
    if_measured("kx2w against the Python script", lambda: (
        "1,000,000 entries: kx2w at least 50× faster than the Python script",
        ratio("maps-1000000", "python", "kx2w"), "×",
        ratio("maps-1000000", "python", "kx2w") >= 50)),
    if_measured("kx2w peak memory", lambda: (
        "kx2w peak memory at most 4 MiB (largest of all runs, either measure)",
        max(kx2w_memory) / 1024, " MiB", max(kx2w_memory) <= 4096)),
    if_measured("kx2w peak memory flat", lambda: (
        "kx2w peak memory flat: the same within 10%% at 100,000 and 10,000,000 entries (exact: %d "
        "and %d KiB; %d KiB at 1,000 entries, whose directory fills part of the read-ahead)"
        % (full, large, small), 100 * (large - full) / full, " %",
        abs(large - full) <= 0.10 * full)),
]


def kestrix_target(name, what, value, unit, holds, case=None):
    """A target of kestrix, its text and value given as functions of the
    measurements: not measured, and so not holding, when a case it needs was
    not run; not holding when a run of its case wrote the wrong output."""
    try:
        measured = value()
        if case is not None and cases[case]["wrong"]:
            return ("%s; wrong output of %s" % (what(), ", ".join(cases[case]["wrong"])), measured,
                    unit, False)
        return what(), measured, unit, holds(measured)
    except KeyError as missing:
        return "%s: not measured (no %s)" % (name, missing), float("nan"), unit, False


def flat(small, large):
    """The change from small to large, in per cent."""
    return 100 * (large - small) / small


def ratio_target(what, case, tool, over, limit, faster):
    """A target of the ratio of tool's time to over's on case: over at least
    limit times faster when faster, else tool at most limit times over."""
    value = lambda: ratio(case, tool, over)
    return kestrix_target(
        what, lambda: "%s (%s)" % (what, quartile_text(case, tool, over)), value, "×",
        (lambda measured: measured >= limit) if faster else (lambda measured: measured <= limit),
        case)


targets += [
    ratio_target("2,000 small WADs: one `kestrix --json DIR` at least 20× faster than a shell "
                 "loop of kx2w", "wads-2000", "kx2w-loop", "kestrix-json", 20, True),
    ratio_target("2,000 small WADs: one `kestrix --json DIR` at least 5× faster than the Python "
                 "script", "wads-2000", "python", "kestrix-json", 5, True),
    ratio_target("2,000 small WADs: `kestrix --json --titles DIR` at most 1.5× the time without "
                 "`--titles`", "wads-2000", "kestrix-json-titles", "kestrix-json", 1.5, False),
    ratio_target("10,000,000 entries, one in ten a level: kestrix at most 1.2× kx2w",
                 "maps-10000000", "kestrix", "kx2w", 1.2, False),
    ratio_target("a PK3 of 500 deflated map WADs: `kestrix --json` at most 1.2× `unzip -p`",
                 "pk3-500", "kestrix-json", "unzip", 1.2, False),
    ratio_target("2,000 WADs of Freedoom's maps: `kestrix --json --stats DIR` at most 2× `cat` "
                 "of the files", "freedoom-2000", "kestrix-json-stats", "cat-files", 2, False),
    ratio_target("200 WADs of Freedoom's maps: `kestrix --json --stats DIR` at least 20× faster "
                 "than the Python script with omgifol", "freedoom-200", "python-omg",
                 "kestrix-json-stats", 20, True),
    ratio_target("a PK3 of 500 deflated map WADs: `kestrix --json --jobs 8` at least "
                 "0.6 × min(8, processors) = %.1f× faster than `--jobs 1`" % JOBS_8_GAIN,
                 "pk3-500", "kestrix-json-jobs-1", "kestrix-json-jobs-8", JOBS_8_GAIN, True),
    ratio_target("a PK3 of 500 deflated map WADs: `kestrix --json --jobs 8` at least 3× faster "
                 "than the Python script (zipfile)", "pk3-500", "python-zipfile",
                 "kestrix-json-jobs-8", 3, True),
    kestrix_target(
        "kestrix peak memory",
        lambda: "kestrix peak memory at most 16 MiB (largest of all its runs, either measure)",
        lambda: max(kestrix_memory) / 1024, " MiB", lambda value: value <= 16),
    ratio_target("freedoom2.wad's 32 levels: `kestrix --draw DIR` (pictures, thumbnails and the "
                 "page) at least 10× faster than omgifol's drawmaps.py", "freedoom2-draw",
                 "python-omg-drawmaps", "kestrix-draw", 10, True),
    kestrix_target(
        "kestrix --draw peak memory",
        lambda: "kestrix --draw peak memory at most 16 MiB and the jobs' budgets, %d × %d MiB "
                "(largest of its runs, either measure)" % (JOBS, JOB_BUDGET_MIB),
        lambda: max(drawing_memory) / 1024, " MiB",
        lambda value: value <= 16 + JOBS * JOB_BUDGET_MIB),
    kestrix_target(
        "kestrix peak memory in entries",
        lambda: "kestrix peak memory flat in entries: the same within 10%% at 100,000 and "
                "10,000,000 entries (exact: %d and %d KiB)"
                % tuple(cases[case]["kestrix_peaks"]["kestrix"]
                        for case in ("maps-100000", "maps-10000000")),
        lambda: flat(*(cases[case]["kestrix_peaks"]["kestrix"]
                       for case in ("maps-100000", "maps-10000000"))),
        " %", lambda value: abs(value) <= 10),
    kestrix_target(
        "kestrix peak memory in files",
        lambda: "kestrix peak memory flat in files: the same within 10%% at 200 and 2,000 WADs "
                "(exact: %d and %d KiB)" % (cases["wads-2000"]["kestrix_peaks"]["fewer"],
                                            cases["wads-2000"]["exact_peak"]),
        lambda: flat(cases["wads-2000"]["kestrix_peaks"]["fewer"],
                     cases["wads-2000"]["exact_peak"]),
        " %", lambda value: abs(value) <= 10),
]
target_rows = ["| target | measured | holds |", "|---|--:|---|"]
for what, value, unit, holds in targets:
    target_rows.append("| %s | %.2f%s | %s |" % (what, value, unit, "yes" if holds else "**NO**"))

text = "\n".join(
    ["Measured on: %s; load average at the start %s." % (machine, measured["load"]), "",
     "Each row group is one WAD, folder or PK3; its tools ran one after another, round after",
     "round, in an order that turns by one each round, after one warm-up round (none for the",
     "Python script, deutex and the shell loop, which run fewer rounds). Time is wall time",
     "from the start of the process to its end, standard output a file opened before the",
     "clock starts, or /dev/null. The ratio is that of the medians (kx2w's pseudo-terminal",
     "run to its run into a file; of the folder to kestrix, of the PK3 to unzip; of the",
     "statistics to cat and of the omgifol script to kestrix; of drawmaps.py to `kestrix",
     "--draw` and of the folder drawn to its statistics); its spread",
     "is the lower and upper quartile of the ratios of the same rounds. Every timed run's output",
     "was compared byte for byte with what the tests' models say it writes. Peak memory is",
     "the median maximum resident set size of `/usr/bin/time`; the memory targets also take",
     "kx2w's and kestrix's exact peaks (VmHWM as it exits, `bench/peak_rss.py`, median of",
     "7). Instructions are those of kx2w's whole run under `valgrind --tool=callgrind`,",
     "its output into a file, which does not depend on the machine or its load.", ""]
    + rows + [""] + instruction_rows + ["", "Targets:", ""] + target_rows) + "\n"
print(text)
with open(os.path.join(work, "results.md"), "w") as results:
    results.write("# Benchmark results\n\n" + text)
for problem in measured["problems"]:
    print("check failed: " + problem, file=sys.stderr)
passed = not measured["problems"] and all(holds for *_, holds in targets)
if not passed:
    print("bench: a check or a target failed; no plot is drawn%s" %
          ("" if out is None else ", and %s is left as it was" % out), file=sys.stderr)
    sys.exit(1)

# One line per tool over the one-in-ten cases; a tool that fails has no point.
map_cases = [case for case, result in cases.items() if result["timed"] == "tools"]
tools = ["cat", "kx2w", "kestrix", "deutex", "python"]
data = os.path.join(work, "time-vs-entries.dat")
with open(data, "w") as table:
    for tool in tools:
        table.write("# %s\n" % tool)
        for case in map_cases:
            if tool in cases[case]["times"]:
                table.write("%d %g\n" % (cases[case]["entries"], median(case, tool) * 1000))
        table.write("\n\n")
# A tool's line says where it starts to fail, if it does.
titles = []
for tool in tools:
    title = {"cat": "cat (floor)", "kx2w": "kx2w", "kestrix": "kestrix", "deutex": "deutex -wadir",
             "python": "Python script"}[tool]
    for case in map_cases:
        if tool in cases[case]["failures"]:
            title += " (%s from %s entries)" % (cases[case]["failures"][tool].split(" (")[0],
                                                format(cases[case]["entries"], ","))
            break
    titles.append(title)
plot = """
set terminal pngcairo size 900,600 font ",11"
set output "%s"
set logscale xy
set title "Time against directory size (median, one entry in ten a level)"
set xlabel "directory entries"
set ylabel "time (ms)"
set format x "10^{%%L}"
set grid
set key top left
set xrange [500:20000000]
array titles[%d] = [%s]
plot for [i=0:%d] "%s" index i using 1:2 with linespoints lw 2 pt 7 title titles[i+1]
""" % (plot_file, len(titles), ", ".join('"%s"' % t for t in titles), len(titles) - 1, data)
subprocess.run(["gnuplot"], input=plot, text=True, check=True)
if out is not None:
    shutil.copy(os.path.join(work, "results.md"), os.path.join(out, "results.md"))
    shutil.copy(plot_file, os.path.join(out, "time-vs-entries.png"))
