"""What each map of the WADs in a folder holds, counted with Debian's
omgifol (python3-omg), as a user of Python would: each WAD opened with
omg.WAD, each map read with omg.MapEditor, the counts of `kestrix --stats`
taken from its records. The bench's WADs hold Doom-format maps alone.

  map_stats_omg.py DIR

Writes a line a level, in the order of the files (byte order of their
names) and of their maps:

  PATH NAME things=N linedefs=N sidedefs=N vertexes=N sectors=N
    bounds=X,Y,X,Y secrets=N monsters=E,M,H items=E,M,H coopmonsters=E,M,H
    coopitems=E,M,H players=N deathmatch=N

(on one line), under the rules of the port the WAD's maps show (Boom's
generalized and numbered linedef types, generalized sector types, Boom's
thing flags: boom; MBF's types, dog and friendly flag: mbf), counted by
Doom v1.9's table with MBF's dog: its kills, and its items (bonuses, spheres,
power-ups but the radiation suit, the computer map).
"""
import os
import sys

import omg

KILLS = {3004, 9, 64, 66, 67, 65, 3001, 3002, 58, 3005, 3003, 69, 7, 68, 16, 71, 84, 72, 888}
ITEMS = {2014, 2015, 2013, 2022, 2023, 2024, 2026, 2045, 83}


def port_of(editors):
    """vanilla, boom or mbf: the rules the maps' features call for."""
    rules = 0
    for editor in editors:
        for line in editor.linedefs:
            if 0x2F80 <= line.action <= 0x7FFF or line.action in (78, 85) or 142 <= line.action <= 269:
                rules = max(rules, 1)
            if line.action in (271, 272) or line.flags & 0x3000:
                rules = max(rules, 2)
        for sector in editor.sectors:
            if sector.type >= 32:
                rules = max(rules, 1)
        for thing in editor.things:
            if thing.type == 888:
                rules = max(rules, 2)
            if thing.flags & 0x00E0 and not thing.flags & 0x0100:
                rules = max(rules, 2 if thing.flags & 0x0080 else 1)
    return ("vanilla", "boom", "mbf")[rules]


def level_line(path, name, editor, rules):
    kills = {mode: [0, 0, 0] for mode in ("single", "coop")}
    items = {mode: [0, 0, 0] for mode in ("single", "coop")}
    players = set()
    deathmatch = 0
    for thing in editor.things:
        if 1 <= thing.type <= 4:
            players.add(thing.type)
        elif thing.type == 11:
            deathmatch += 1
        flags = thing.flags
        if rules == "mbf" and flags & 0x0100:
            flags &= 0x1F
        counted = kills if thing.type in KILLS else items if thing.type in ITEMS else None
        if counted is None or (counted is kills and rules == "mbf" and flags & 0x0080):
            continue
        for skill, bit in enumerate((1, 2, 4)):
            if not flags & bit:
                continue
            if not flags & 0x10:
                counted["single"][skill] += 1
            if not (rules != "vanilla" and flags & 0x40):
                counted["coop"][skill] += 1
    secrets = sum(1 for sector in editor.sectors
                  if sector.type == 9 or (rules != "vanilla" and sector.type & 0x80))
    xs = [vertex.x for vertex in editor.vertexes]
    ys = [vertex.y for vertex in editor.vertexes]
    bounds = "%d,%d,%d,%d" % (min(xs), min(ys), max(xs), max(ys)) if xs else "none"
    triple = lambda counts: ",".join(str(count) for count in counts)
    return ("%s %s things=%d linedefs=%d sidedefs=%d vertexes=%d sectors=%d bounds=%s secrets=%d "
            "monsters=%s items=%s coopmonsters=%s coopitems=%s players=%d deathmatch=%d" % (
                path, name, len(editor.things), len(editor.linedefs), len(editor.sidedefs),
                len(editor.vertexes), len(editor.sectors), bounds, secrets,
                triple(kills["single"]), triple(items["single"]), triple(kills["coop"]),
                triple(items["coop"]), len(players), deathmatch))


def main():
    folder = sys.argv[1]
    lines = []
    for file_name in sorted(os.listdir(folder)):
        path = os.path.join(folder, file_name)
        wad = omg.WAD(path)
        editors = [(name, omg.MapEditor(group)) for name, group in wad.maps.items()]
        rules = port_of(editor for _, editor in editors)
        lines.extend(level_line(path, name, editor, rules) for name, editor in editors)
    sys.stdout.write("".join(line + "\n" for line in lines))


main()
