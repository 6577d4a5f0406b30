#!/usr/bin/env python3
"""Writes data/sys_data/npd_curv.tsv and milnpd_curv.tsv from the reference levels below.

Every curve starts from a level at the reference distance of 1000 ft for its thrust:
  exposure levels (SEL, EPNL):  L(d) = Lref - 10 log10(d / 1000) - a (d - 1000) / 1000
  maximum levels (LAMAX, PNLTM): L(d) = Lref - 20 log10(d / 1000) - a (d - 1000) / 1000
with a the atmospheric absorption in dB per 1000 ft of ISO 9613-1 at 59 F (15 C),
70 % relative humidity and 101.325 kPa: 0.719 at 500 Hz for the A-weighted curves,
1.243 at 1 kHz for the perceived-noise curves (they weigh the higher bands more).
The reference SEL of a thrust is SEL0 + S log2(thrust / thrust0). The other three
reference levels follow from it (see README): LAMAX = SEL - 10 log10(pi 1000 / (2 v)),
v the reference speed in ft/s; EPNL = SEL + 3; PNLTM = EPNL - 10 log10(Teff / 10 s)
with Teff = pi 1000 / (2 v).
The military jet's curves (thrust in %N1) give SEL and EPNL only, for approach (A),
departure (D) and afterburner (X); its reference SEL is SEL0 + K (thrust - thrust0) / 10,
K in dB per 10 %N1, and EPNL = SEL + 3 as above. Flight fills the maximum levels of a
NOISEMAP identifier from the exposure levels.
Run it after changing a reference value: python3 data/derive/npd.py
"""
import math, os

DIST = [200, 400, 630, 1000, 2000, 4000, 6300, 10000, 16000, 25000]
ABS_A = 0.719   # dB per 1000 ft, 500 Hz
ABS_P = 1.243   # dB per 1000 ft, 1 kHz
KT = 1.6878098571011957  # ft/s per knot

# noise id: mode -> (thrusts, reference thrust, SEL at 1000 ft there, dB per doubling, speed kt)
NOISE = {
    'NJLG1': {'A': ([4000, 8000, 12000, 16000], 8000, 89.0, 3.0, 160),
              'D': ([20000, 30000, 40000, 50000], 40000, 94.0, 4.5, 160)},
    'NJSM1': {'A': ([10, 25, 40, 60], 30, 82.0, 3.0, 150),
              'D': ([50, 65, 80, 95], 80, 86.0, 5.0, 150)},
    'NTP1':  {'A': ([500, 1000, 2000], 1000, 78.0, 3.0, 120),
              'D': ([2000, 3500, 5000, 6500], 5000, 84.0, 4.0, 120)},
    'NPS1':  {'A': ([20, 40, 60], 40, 72.0, 4.0, 80),
              'D': ([60, 80, 100], 100, 80.0, 6.0, 80)},
}

# military noise id: mode -> (thrusts in %N1, reference thrust, SEL at 1000 ft there, dB per 10 %N1)
MILITARY = {
    'NMIL1': {'A': ([70, 80, 90], 80, 90.0, 4.0),
              'D': ([85, 90, 95, 100], 100, 100.0, 5.0),
              'X': ([96, 100], 100, 106.0, 5.0)},
}


def curve(lref, slope_db, absorption):
    return [lref - slope_db * math.log10(d / 1000.0) - absorption * (d - 1000.0) / 1000.0 for d in DIST]


HEADER = 'NOISE:C:12\tT:C:1\tM:C:1\tTHRUST:N:9:2\t' + '\t'.join(f'L{d}:N:5:1' for d in DIST)


def write(name, out):
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'sys_data', name)
    with open(path, 'w') as f:
        f.write('\n'.join(out) + '\n')


def row(nid, kind, mode, thrust, levels):
    return '\t'.join([nid, kind, mode, f'{thrust:.2f}'] + [f'{l:.1f}' for l in levels])


def military():
    out = ['# Military NPD curves made by data/derive/npd.py; do not edit by hand.', HEADER]
    for nid, modes in MILITARY.items():
        for kind in 'SE':
            for mode, (thrusts, t0, sel0, per_ten) in modes.items():
                for t in thrusts:
                    sel = sel0 + per_ten * (t - t0) / 10.0
                    ref = sel if kind == 'S' else sel + 3.0
                    absorption = ABS_A if kind == 'S' else ABS_P
                    out.append(row(nid, kind, mode, t, curve(ref, 10.0, absorption)))
    write('milnpd_curv.tsv', out)


def main():
    out = ['# NPD curves made by data/derive/npd.py; do not edit by hand.', HEADER]
    for nid, modes in NOISE.items():
        for kind in 'SMEP':
            for mode in 'AD':
                thrusts, t0, sel0, per_doubling, speed = modes[mode]
                teff = math.pi * 1000.0 / (2 * speed * KT)
                for t in thrusts:
                    sel = sel0 + per_doubling * math.log2(t / t0)
                    ref = {'S': sel, 'M': sel - 10 * math.log10(teff),
                           'E': sel + 3.0, 'P': sel + 3.0 - 10 * math.log10(teff / 10.0)}[kind]
                    slope = 10.0 if kind in 'SE' else 20.0
                    absorption = ABS_A if kind in 'SM' else ABS_P
                    levels = curve(ref, slope, absorption)
                    out.append(row(nid, kind, mode, t, levels))
    write('npd_curv.tsv', out)
    military()


if __name__ == '__main__':
    main()
