"""Checks kx2w's report of a benchmark WAD against the report layout.

  check_report.py maps|all-levels ENTRIES KX2W_OUTPUT PYTHON_OUTPUT

The expected report is built here from what mkbigwad writes (markers MAP01 to
MAP99 over and over, one entry in ten or every entry), independently of both
programs: a heading, then the names nine to a line, each line indented by four
spaces, every name followed by a space, CR LF line ends. The Python script's
listing must hold the same names, so that it did the same work.
"""
import sys

kind, entries, report_path, python_path = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
markers = entries // 10 + (1 if entries % 10 else 0) if kind == "maps" else entries
names = ["MAP%02d" % (index % 99 + 1) for index in range(markers)]

lines = ["The following level(s) were found in this PWAD wad:"]
lines += ["    " + "".join(name + " " for name in names[i : i + 9]) for i in range(0, len(names), 9)]
expected = "".join(line + "\r\n" for line in lines).encode("ascii")

with open(report_path, "rb") as report:
    actual = report.read()
problems = []
if actual != expected:
    got_lines = actual.split(b"\r\n")
    got_names = sum(len(line.split()) for line in got_lines[1:])
    problems.append(
        "kx2w's report differs from the layout: %d bytes, %d lines, %d names; expected %d bytes, "
        "%d lines, %d names" % (len(actual), actual.count(b"\r\n"), got_names, len(expected),
                                len(lines), len(names)))
    if not actual.startswith(expected[: expected.index(b"\r\n") + 2]):
        problems.append("the heading line is wrong")
with open(python_path, "rb") as listing:
    if listing.read().split() != [name.encode() for name in names]:
        problems.append("the Python script's listing does not hold the same names")
for problem in problems:
    print("check failed (%s, %d entries): %s" % (kind, entries, problem), file=sys.stderr)
sys.exit(1 if problems else 0)
