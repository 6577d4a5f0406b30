#!/usr/bin/env python3
"""Writes data/sys_data/helidata.dat, the noise engine's helicopter data file: one record
of 45 lines per helicopter of npd_helo.tsv (the engine reads up to 22).

A record's identifier is its helicopter identifier (the first 13 characters of line 1);
line 25 holds the reference speeds of helo_nois_grp.tsv in the engine's mode order
(departure, approach, level flight) in 8-character fields at columns 14, 46 and 86;
lines 38 to 45 hold, for the distances 200 to 10000 ft, three groups (departure, approach,
level flight) at columns 7, 47 and 87 of five 8-character levels, one per angle
157.5, 135, 90, 45 and 22.5 degrees. The other lines are notes the engine passes over.

Levels: the helicopter's centre SEL of the mode (npd_helo.tsv) plus an angle pattern that
is loudest straight below and quieter towards the horizon, more so ahead of the helicopter
(22.5 degrees) than behind it (157.5 degrees): -2.0, -0.5, 0, -1.0 and -3.0 dB.
Run it after changing a value: python3 data/derive/helidata.py
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SYS = os.path.join(HERE, '..', 'sys_data')

MODES = ['D', 'A', 'L']          # the engine's modes 0, 1, 2
ANGLES = [157.5, 135, 90, 45, 22.5]
ANGLE_DB = [-2.0, -0.5, 0.0, -1.0, -3.0]
DISTANCES = [200, 400, 630, 1000, 2000, 4000, 6300, 10000]


def rows(name):
    with open(os.path.join(SYS, name)) as f:
        lines = [l.rstrip('\n').split('\t') for l in f if not l.startswith('#')]
    return lines[1:]


def placed(label, fields):
    line = label
    for column, text in fields:
        line = line.ljust(column) + text
    return line


def record(helo, speeds, sel):
    lines = [f'{helo:<13}Fictitious helicopter data record']
    lines += ['  (not read)'] * 23
    lines.append(placed('REF SPEED KT', [(14, f'{speeds[0]:8.1f}'), (46, f'{speeds[1]:8.1f}'),
                                         (86, f'{speeds[2]:8.1f}')]))
    lines += ['  (not read)'] * 11
    lines.append('FT     ' + '  '.join(
        f'{m}: ' + ' '.join(f'{a:g}' for a in ANGLES) for m in ('DEP', 'APP', 'LEVEL')))
    for r, d in enumerate(DISTANCES):
        fields = []
        for m, mode in enumerate(MODES):
            for a, db in enumerate(ANGLE_DB):
                fields.append((7 + 40 * m + 8 * a, f'{sel[mode][r] + db:8.1f}'))
        lines.append(placed(f'{d:>6}', fields))
    assert len(lines) == 45
    return lines


def main():
    speeds = {r[0]: (float(r[5]), float(r[4]), float(r[6])) for r in rows('helo_nois_grp.tsv')}
    sel = {}
    for r in rows('npd_helo.tsv'):
        helo, family, mode, side = r[:4]
        if family == 'S' and side == 'C' and mode in MODES:
            sel.setdefault(helo, {})[mode] = [float(v) for v in r[4:4 + len(DISTANCES)]]
    out = []
    for helo in sel:
        out += record(helo, speeds[helo], sel[helo])
    with open(os.path.join(SYS, 'helidata.dat'), 'w') as f:
        f.write('\n'.join(out) + '\n')


main()
