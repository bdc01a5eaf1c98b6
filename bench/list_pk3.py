# What a user might write instead of kestrix for a PK3: each WAD member
# inflated with zipfile and its directory read, a line a member: its name and
# the names of the map markers (MAP and digits) it holds.
import re, struct, sys, zipfile

for path in sys.argv[1:]:
    with zipfile.ZipFile(path) as archive:
        for info in archive.infolist():
            if not info.filename.lower().endswith(".wad"):
                continue
            data = archive.read(info)
            _, count, offset = struct.unpack_from("<4siI", data)
            names = [name.split(b"\0", 1)[0]
                     for _, _, name in struct.iter_unpack("<II8s", data[offset:offset + 16 * count])]
            markers = [name.decode("latin-1") for name in names
                       if re.fullmatch(rb"MAP[0-9]+", name)]
            print(info.filename, " ".join(markers))
