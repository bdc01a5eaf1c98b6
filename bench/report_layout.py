"""What kx2w and the Python script must write for a benchmark WAD.

Built here from what mkbigwad writes (markers MAP01 to MAP99 over and over,
one entry in ten or every entry), independently of both programs: kx2w's
report is a heading, then the names nine to a line, each line indented by four
spaces, every name followed by a space, CR LF line ends; the Python script
writes one name a line. Nine names a line and 99 markers make the report
repeat every eleven lines, so even ten million names are built at once.
"""

LEVEL_NUMBERS = 99
HEADING = b"The following level(s) were found in this PWAD wad:\r\n"


def markers(kind, entries):
    """The number of level markers in a WAD of mkbigwad's kind maps or all-levels."""
    return (entries + 9) // 10 if kind == "maps" else entries


def _names(count):
    return [b"MAP%02d" % (index % LEVEL_NUMBERS + 1) for index in range(count)]


def kx2w_report(kind, entries):
    """kx2w's report of the WAD, byte for byte."""
    def lines(names):
        return b"".join(b"    " + b"".join(name + b" " for name in names[i:i + 9]) + b"\r\n"
                        for i in range(0, len(names), 9))
    count = markers(kind, entries)
    cycles, rest = divmod(count, LEVEL_NUMBERS)
    return HEADING + lines(_names(LEVEL_NUMBERS)) * cycles + lines(_names(rest))


def python_listing(kind, entries):
    """The Python script's listing of the WAD, byte for byte."""
    count = markers(kind, entries)
    cycles, rest = divmod(count, LEVEL_NUMBERS)
    return b"".join(name + b"\n" for name in _names(LEVEL_NUMBERS)) * cycles + b"".join(
        name + b"\n" for name in _names(rest))
