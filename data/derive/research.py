#!/usr/bin/env python3
"""Writes the research data of the noise engine: data/sys_data/150coef.txt and
20Kcoef.txt (ground-effect coefficients, turned into 150coef.bin and 20Kcoef.bin by
`mkdata ground`) and data/sys_data/mc_npd.tsv (the multi-configuration NPD curves).

Ground effect. One set of coefficients per surface, scaled by receiver height and
weighting, the same for every class and angle row (the angle enters through x = angle/10):
  soft:  V = c0 + c1 d + c2 d^2 + x^2 (c6 + c7 d + c8 d^2),  d = min(dmax, D m) * 0.033
         base (4 ft, A-weighted): c0 -1.0, c1 -0.08, c2 0.0004, c6 0.1, c7 0.012,
         c8 -0.00006, dmax 3000 m: about -3.2 dB at 1000 m and -5.0 dB at 3000 m near
         grazing, shrinking with the angle; scaled by 0.8 at 14 ft and 0.6 at 24 ft, and by
         0.7 for C-weighting (less low-frequency dip).
  hard:  V = (c0 + c1 / (1 + e^(c2 + c3 log10 angle))) (c4 + c5 D m)
         c0 0, c1 3.0, c2 -2, c3 3, c4 0.9, c5 0.0001: +2.6 dB at 1 degree and 1000 m
         (reflection), +0.8 dB at 10 degrees; c1 scaled by 0.9 at 14 ft and 0.8 at 24 ft.
Class groups: 0 the departure classes 101-131, 1 the classes 201-234 (kept, not used),
2 the approach classes of the data set and their neighbours (201-205, 210, 215).

Multi-configuration NPD curves for NJSM1 approaches: thrusts 25 and 40 %, flap settings
F15 and F30, speeds 140 and 160 kt, from the NJSM1 approach curves of npd_curv.tsv (whose
reference speed is 150 kt). F30 adds 1.0 dB (airframe noise of the deeper setting).
Exposure levels (SEL, EPNL) are given at the configuration speed: - 10 log10(v / 150);
maximum levels (LAMAX, PNLTM) rise with speed: + 20 log10(v / 150).
Run it after changing a value: python3 data/derive/research.py
"""
import math, os

HERE = os.path.dirname(os.path.abspath(__file__))
SYS = os.path.join(HERE, '..', 'sys_data')

CLASSES = {0: '101-131', 1: '201-234', 2: '201-205 210 215'}
HEIGHT_SCALE = {'soft': [1.0, 0.8, 0.6], 'hard': [1.0, 0.9, 0.8]}
WEIGHT_SCALE = {'soft': [1.0, 0.7], 'hard': [1.0, 1.0]}
SOFT = [-1.0, -0.08, 0.0004, 0, 0, 0, 0.1, 0.012, -0.00006, 1]
SOFT_DMAX = 3000
HARD = [0, 3.0, -2, 3, 0.9, 0.0001]


def num(v):
    return f'{v:.8g}'


def ground(kind):
    out = [f'# {"Soft" if kind == "soft" else "Hard"}-ground coefficients made by '
           'data/derive/research.py; do not edit by hand.', f'kind {kind}']
    if kind == 'soft':
        out.append('rows 12')
    out += [f'classes {g} {ids}' for g, ids in CLASSES.items()]
    out.append('# H G W ' + ('dmax c0 .. c9' if kind == 'soft' else 'c0 .. c5'))
    for h in range(3):
        for g in range(3):
            for w in range(2):
                s = HEIGHT_SCALE[kind][h] * WEIGHT_SCALE[kind][w]
                if kind == 'soft':
                    values = [SOFT_DMAX] + [c * s if k < 9 else c for k, c in enumerate(SOFT)]
                else:
                    values = [c * s if k == 1 else c for k, c in enumerate(HARD)]
                out.append(f'record {h} {g} {w} ' + ' '.join(num(v) for v in values))
    name = '150coef.txt' if kind == 'soft' else '20Kcoef.txt'
    with open(os.path.join(SYS, name), 'w') as f:
        f.write('\n'.join(out) + '\n')


def npd_rows():
    rows = {}
    with open(os.path.join(SYS, 'npd_curv.tsv')) as f:
        for line in f:
            p = line.rstrip('\n').split('\t')
            if p[0] == 'NJSM1' and p[2] == 'A':
                rows[(p[1], float(p[3]))] = [float(v) for v in p[4:14]]
    return rows


def multiconfig():
    rows = npd_rows()
    thrusts, flaps, speeds = [25.0, 40.0], [('F15', 0.0), ('F30', 1.0)], [140.0, 160.0]
    out = ['# Multi-configuration NPD curves made by data/derive/research.py; do not edit by hand.',
           '# Records in loading order: families SEL, LAMAX, EPNL, PNLTM; thrust, flap, speed.',
           'NOISE_ID:C:10\tKIND:C:1\tOP_MODE:C:1\tTHRUST:N:8:1\tFLAP_ID:C:6\tSPEED:N:5:1\t' +
           '\t'.join(f'L{d}:N:5:1' for d in (200, 400, 630, 1000, 2000, 4000, 6300, 10000, 16000, 25000))]
    for kind in ('S', 'M', 'E', 'P'):
        exposure = kind in ('S', 'E')
        for t in thrusts:
            for flap, flap_db in flaps:
                for v in speeds:
                    speed_db = -10 * math.log10(v / 150) if exposure else 20 * math.log10(v / 150)
                    levels = [f'{l + flap_db + speed_db:.1f}' for l in rows[(kind, t)]]
                    out.append('\t'.join(['NJSM1', kind, 'A', f'{t:.1f}', flap, f'{v:.1f}'] + levels))
    with open(os.path.join(SYS, 'mc_npd.tsv'), 'w') as f:
        f.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    ground('soft')
    ground('hard')
    multiconfig()
