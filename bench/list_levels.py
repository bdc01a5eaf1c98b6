# What a user might write instead of kx2w: the MAP levels of WADs, one a line;
# each path a WAD, or a folder whose WADs are listed in name order.
import os, re, struct, sys


def list_levels(path):
    with open(path, "rb") as wad:
        identification, count, offset = struct.unpack("<4siI", wad.read(12))
        wad.seek(offset)
        directory = wad.read(16 * max(count, 0))
    for _, _, name in struct.iter_unpack("<II8s", directory):
        name = name.split(b"\0", 1)[0]
        if re.fullmatch(rb"[Mm][Aa][Pp][0-9][0-9]", name) and name[3:] != b"00":
            print(name.decode("latin-1"))


for path in sys.argv[1:]:
    if os.path.isdir(path):
        for name in sorted(os.listdir(path)):
            list_levels(os.path.join(path, name))
    else:
        list_levels(path)
