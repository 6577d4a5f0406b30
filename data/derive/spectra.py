#!/usr/bin/env python3
"""Writes data/sys_data/spectra.txt, the spectral classes of the noise identifiers.

Every class is a smooth broadband hump over the 24 one-third-octave bands (50 Hz to
10 kHz): it rises by `rise` dB per octave up to its peak band and falls by `fall` dB per
octave above it. Propeller classes add a tone `tone_db` above the hump in the band of the
blade-passage frequency; jet approach classes add a fan tone. The whole spectrum is then
shifted so that its A-weighted sum equals the identifier's LAMAX at 1000 ft at its
reference thrust (npd.py): SEL0 - 10 log10(pi 1000 / (2 v)).
Run it after changing a class: python3 data/derive/spectra.py
"""
import math, os, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from npd import NOISE, KT  # noqa: E402

BANDS = [50, 63, 80, 100, 125, 160, 200, 250, 315, 400, 500, 630, 800, 1000, 1250, 1600,
         2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000]
A_WEIGHT = [-30.2, -26.2, -22.5, -19.1, -16.1, -13.4, -10.9, -8.6, -6.6, -4.8, -3.2, -1.9,
            -0.8, 0.0, 0.6, 1.0, 1.2, 1.3, 1.2, 1.0, 0.5, -0.1, -1.1, -2.5]

# class: (noise id, mode, installation letter, peak Hz, rise, fall, tone Hz or None, tone dB)
CLASSES = {
    101: ('NJLG1', 'D', 'W', 250, 3.0, 4.5, None, 0.0),
    201: ('NJLG1', 'A', 'W', 630, 3.0, 3.5, 2000, 5.0),
    102: ('NJSM1', 'D', 'T', 400, 3.0, 4.5, None, 0.0),
    202: ('NJSM1', 'A', 'T', 800, 3.0, 3.5, 3150, 5.0),
    110: ('NTP1', 'D', 'P', 160, 4.0, 5.0, 100, 8.0),
    210: ('NTP1', 'A', 'P', 250, 3.0, 4.5, 100, 6.0),
    115: ('NPS1', 'D', 'P', 125, 4.0, 5.5, 80, 8.0),
    215: ('NPS1', 'A', 'P', 125, 4.0, 5.0, 63, 6.0),
}


def hump(peak, rise, fall, tone, tone_db):
    levels = []
    for f in BANDS:
        octaves = math.log2(f / peak)
        level = rise * octaves if octaves < 0 else -fall * octaves
        if tone is not None and f == tone:
            level += tone_db
        levels.append(level)
    return levels


def lamax_1000ft(noise_id, mode):
    _, _, sel0, _, speed = NOISE[noise_id][mode]
    return sel0 - 10 * math.log10(math.pi * 1000.0 / (2 * speed * KT))


def a_weighted_sum(levels):
    return 10 * math.log10(sum(10 ** ((l + a) / 10) for l, a in zip(levels, A_WEIGHT)))


def main():
    out = ['# Spectral classes made by data/derive/spectra.py; do not edit by hand.',
           '# class, engine installation (W wing, T fuselage, P propeller: neither), then the',
           '# unweighted levels in dB at 1000 ft of the bands 50 Hz to 10 kHz.']
    for number, (nid, mode, letter, peak, rise, fall, tone, tone_db) in sorted(CLASSES.items()):
        levels = hump(peak, rise, fall, tone, tone_db)
        shift = lamax_1000ft(nid, mode) - a_weighted_sum(levels)
        out.append('\t'.join([str(number), letter] + [f'{l + shift:.1f}' for l in levels]))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'sys_data', 'spectra.txt')
    with open(path, 'w') as f:
        f.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main()
