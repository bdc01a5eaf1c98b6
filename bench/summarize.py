"""Turns the benchmark's measurements into its table, plot and verdict.

  summarize.py WORK_DIR OUT_DIR MACHINE

Reads WORK_DIR/measurements.json (measure.py); prints the tables of times
and instructions and the targets and writes them to WORK_DIR/results.md. Only when every timed run's
output was right and every target holds does it also write OUT_DIR/results.md
and OUT_DIR/time-vs-entries.png (gnuplot). Exits 1 otherwise.
"""
import json
import os
import shutil
import statistics
import subprocess
import sys

work, out, machine = sys.argv[1], sys.argv[2], sys.argv[3]
with open(os.path.join(work, "measurements.json")) as measurements:
    measured = json.load(measurements)
cases = measured["cases"]
LABELS = {
    "cat": "`cat WAD > /dev/null`",
    "cat-report": "`cat REPORT > FILE`",
    "floor": "floor: the two `cat` above",
    "kx2w": "kx2w, output to a file",
    "kx2w-terminal": "kx2w onto a pseudo-terminal",
    "deutex": "`deutex -wadir`",
    "python": "Python script (struct)",
}
# What each tool of a case is compared with, by the kind of case.
BASE = {"tools": "cat", "floor": "floor", "terminal": "kx2w"}
BASE_NAMES = {"cat": "cat", "floor": "the floor", "kx2w": "into a file"}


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
    if cases[case]["kind"] == "maps":
        return "%s entries, one in ten a level" % entries
    return "%s entries, every entry a level" % entries


rows = ["| WAD directory | tool | runs | median time | ratio | spread of the ratio | peak memory |",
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


exact = {case: result["exact_peak"] for case, result in cases.items()}
kx2w_memory = [result["peaks"]["kx2w"] for result in cases.values()] + list(exact.values())
small, full, large = exact["maps-1000"], exact["maps-100000"], exact["maps-10000000"]


def quartile_text(case, tool, over):
    return "spread %.2f–%.2f×" % spread(case, tool, over)


targets = [
    ("10,000,000 entries, one in ten a level: kx2w at most 1.5× cat (%s)"
     % quartile_text("maps-10000000", "kx2w", "cat"),
     ratio("maps-10000000", "kx2w", "cat"), "×", ratio("maps-10000000", "kx2w", "cat") <= 1.5),
    instruction_target("maps-10000000"),
    ("10,000,000 entries, every entry a level: kx2w at most 1.6× the floor (%s)"
     % quartile_text("levels-10000000", "kx2w", "floor"),
     ratio("levels-10000000", "kx2w", "floor"), "×",
     ratio("levels-10000000", "kx2w", "floor") <= 1.6),
    instruction_target("levels-10000000"),
    ("1,000,000 entries: kx2w at least 50× faster than the Python script",
     ratio("maps-1000000", "python", "kx2w"), "×", ratio("maps-1000000", "python", "kx2w") >= 50),
    ("kx2w peak memory at most 4 MiB (largest of all runs, either measure)",
     max(kx2w_memory) / 1024, " MiB", max(kx2w_memory) <= 4096),
    ("kx2w peak memory flat: the same within 10%% at 100,000 and 10,000,000 entries (exact: %d "
     "and %d KiB; %d KiB at 1,000 entries, whose directory fills part of the read-ahead)"
     % (full, large, small), 100 * (large - full) / full, " %", abs(large - full) <= 0.10 * full),
]
target_rows = ["| target | measured | holds |", "|---|--:|---|"]
for what, value, unit, holds in targets:
    target_rows.append("| %s | %.2f%s | %s |" % (what, value, unit, "yes" if holds else "**NO**"))

text = "\n".join(
    ["Measured on: %s; load average at the start %s." % (machine, measured["load"]), "",
     "Each row group is one WAD; its tools ran one after another, round after round, in",
     "an order that turns by one each round, after one warm-up round (none for the Python",
     "script and deutex, which run fewer rounds). Time is wall time from the start of the",
     "process to its end, standard output a file opened before the clock starts, or",
     "/dev/null. The ratio is that of the medians (kx2w's pseudo-terminal run to its run",
     "into a file); its spread is the lower and upper quartile of the ratios of the same",
     "rounds. Every timed run's output was compared byte for byte with the report layout.",
     "Peak memory is the median maximum resident set size of `/usr/bin/time`; the memory",
     "targets also take kx2w's exact peak (VmHWM as it exits, `bench/peak_rss.py`, median",
     "of 7). Instructions are those of kx2w's whole run under `valgrind --tool=callgrind`,",
     "its output into a file, which does not depend on the machine or its load.", ""]
    + rows + [""] + instruction_rows + ["", "Targets:", ""] + target_rows) + "\n"
print(text)
with open(os.path.join(work, "results.md"), "w") as results:
    results.write("# Benchmark results\n\n" + text)
for problem in measured["problems"]:
    print("check failed: " + problem, file=sys.stderr)
passed = not measured["problems"] and all(holds for *_, holds in targets)
if not passed:
    print("bench: a check or a target failed; bench/results.md and the plot are left as they were",
          file=sys.stderr)
    sys.exit(1)

# One line per tool over the one-in-ten cases; a tool that fails has no point.
map_cases = [case for case, result in cases.items() if result["timed"] == "tools"]
tools = ["cat", "kx2w", "deutex", "python"]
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
    title = {"cat": "cat (floor)", "kx2w": "kx2w", "deutex": "deutex -wadir",
             "python": "Python script"}[tool]
    for case in map_cases:
        if tool in cases[case]["failures"]:
            title += " (%s from %s entries)" % (cases[case]["failures"][tool].split(" (")[0],
                                                format(cases[case]["entries"], ","))
            break
    titles.append(title)
plot_file = os.path.join(work, "time-vs-entries.png")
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
array titles[4] = [%s]
plot for [i=0:3] "%s" index i using 1:2 with linespoints lw 2 pt 7 title titles[i+1]
""" % (plot_file, ", ".join('"%s"' % t for t in titles), data)
subprocess.run(["gnuplot"], input=plot, text=True, check=True)
shutil.copy(os.path.join(work, "results.md"), os.path.join(out, "results.md"))
shutil.copy(plot_file, os.path.join(out, "time-vs-entries.png"))
