#!/usr/bin/env python3
"""Checks that the procedure steps of data/sys_data give plausible profiles.

Reads procedur.tsv, profile.tsv, aircraft.tsv, flaps.tsv, thr_jet.tsv and thr_prop.tsv
and runs the airborne and ground steps used there (takeoff, climb, accelerate, descend,
land, decelerate) on a standard day at sea level with 8 knots of headwind, printing
every point with its climb rate. The equations are the engine's published ones; this
is a developer aid for choosing coefficients, not part of the build.
"""
import csv, math, os, sys

HERE = os.path.dirname(os.path.abspath(__file__))
SYS = os.path.join(HERE, '..', 'sys_data')
K = 1.6878098571011957  # feet per second per knot
FPM_PER_KT = K * 60.0
G = 32.17


def table(name):
    rows = []
    with open(os.path.join(SYS, name + '.tsv')) as f:
        lines = [l.rstrip('\n') for l in f if l.strip() and not l.startswith('#')]
    names = [h.split(':')[0] for h in lines[0].split('\t')]
    for l in lines[1:]:
        rows.append(dict(zip(names, l.split('\t'))))
    return rows


class Atm:
    def __init__(self, h, T0=59.0, P=29.92, E=0.0):
        d = (P / 29.92) ** (1 / 5.256)
        f = d - (E + h) / 145448.68
        self.hp = (1 - f) * 145448.68
        self.TF = T0 - 0.003566 * h
        self.TC = (self.TF - 32) * 5 / 9
        self.theta = (self.TF + 459.67) / 518.67
        self.delta = f ** 5.256
        self.sigma = self.delta / self.theta


def fn(c, v, a):
    if c['kind'] == 'J':
        E, F, Ga, Gb, H = c['coef']
        r = E + F * v + Ga * a.hp + Gb * a.hp ** 2 + H * a.TC
        fh = (E + 30 * H) / 0.742 * (1 - 0.003 * a.TF) + F * v
        return max(1.0, min(r, fh))
    eff, power = c['coef']
    return max(1.0, 325.87 * eff * power / (v / math.sqrt(a.sigma)) / a.delta)


def run(acft, op, prof, stage, hw=8.0):
    ac = next(r for r in table('aircraft') if r['ACFT'] == acft)
    N = int(ac['ENGINES'])
    kind = ac['COEF_TYPE']
    W = float(next(r for r in table('profile') if (r['ACFT'], r['OP'], r['PROFILE'], r['STAGE']) == (acft, op, prof, stage))['WEIGHT'])
    flaps = {r['FLAP']: r for r in table('flaps') if r['ACFT'] == acft}
    thr = {}
    for r in table('thr_jet'):
        if r['ACFT'] == acft:
            thr[r['T']] = {'kind': 'J', 'coef': [float(r[k]) for k in ('COEFF_E', 'COEFF_F', 'COEFF_GA', 'COEFF_GB', 'COEFF_H')]}
    for r in table('thr_prop'):
        if r['ACFT'] == acft:
            thr[r['T']] = {'kind': 'P', 'coef': [float(r['EFF']), float(r['POWER'])]}
    steps = sorted((r for r in table('procedur') if (r['ACFT'], r['OP'], r['PROFILE'], r['STAGE']) == (acft, op, prof, stage)),
                   key=lambda r: int(r['STEP']))
    pts = []  # (name, dist, alt, tas, thrust)
    print(f'{acft} {op} {prof} {stage}: weight {W:.0f} lb, {N} engines')
    for i, s in enumerate(steps):
        t = s['STEP_TYPE']
        A, B, C = (float(s[k] or 0) for k in ('PARAM1', 'PARM2', 'PARAM3'))
        fl = flaps.get(s['FLAP'])
        R = float(fl['COEFF_R']) if fl else 0.0
        CD = float(fl['COEFF_CD']) if fl else 0.0
        Bf = float(fl['COEFF_B']) if fl else 0.0
        c = thr.get(s['THR_TYPE'])
        nxt = steps[i + 1] if i + 1 < len(steps) else None
        a0 = Atm(0)
        if t == 'T':
            vto = CD * math.sqrt(W)
            F2 = fn(c, vto, a0)
            S = Bf * a0.theta * (W / a0.delta) ** 2 / (N * F2)
            S *= ((vto - hw) / (vto - 8)) ** 2
            pts += [('T1', 0, 0, 0, F2), ('T2', S, 0, vto / math.sqrt(a0.sigma), F2)]
        elif t == 'C':
            _, d1, h1, v1, _ = pts[-1]
            h2 = A
            am, a1, a2 = Atm((h1 + h2) / 2), Atm(h1), Atm(h2)
            V = v1 * math.sqrt(a1.sigma)
            k = 1.01 if V <= 200 else 0.95
            F = fn(c, V, am)
            sg = k * (N * F / (W / am.delta) - R)
            d2 = d1 + (h2 - h1) / math.tan(math.asin(sg) * (V - 8) / (V - hw))
            pts.append(('C2', d2, h2, V / math.sqrt(a2.sigma), fn(c, V, a2)))
        elif t == 'A':
            _, d1, h1, va, _ = pts[-1]
            a1 = Atm(h1)
            V1 = va * math.sqrt(a1.sigma)
            V2 = max(B, V1 + 0.1)
            F1 = fn(c, V1, a1)
            h2 = h1 + 250
            for _ in range(100):
                am, a2 = Atm((h1 + h2) / 2), Atm(h2)
                F2 = fn(c, V2, a2)
                vb = V2 / math.sqrt(a2.sigma)
                vm = (va + vb) / 2
                sn = A / (vm * FPM_PER_KT)
                Gx = (F1 + F2) / 2 * N / (W / am.delta) - R
                e = Gx - sn
                if e < 0.02:
                    e, sn = 0.02, Gx - 0.02
                    print(f'   step {i+1}: climb rate reset to {sn*vm*FPM_PER_KT:.0f} fpm')
                d = 0.04206197 * (vb ** 2 - va ** 2) / e
                hn = h1 + d * sn / 0.95
                if abs(hn - h2) <= 0.1:
                    break
                h2 = hn
            dg = d * (vm - hw) / (vm - 8)
            pts.append(('A2', d1 + dg, h2, vb, F2))
        elif t == 'D':
            if nxt['STEP_TYPE'] == 'L':
                nfl = flaps[nxt['FLAP']]
                hn, vn = 0.0, float(nfl['COEFF_CD']) * math.sqrt(W)
            else:
                hn, vn = float(nxt['PARAM1']), float(nxt['PARM2'])
            tg = math.tan(math.radians(C))
            sgm = tg / math.sqrt(1 + tg * tg)
            d1 = pts[-1][1] if pts else 0.0
            h1 = pts[-1][2] if pts else A
            a1, a2 = Atm(h1), Atm(hn)
            Gd = (R - sgm / 1.03) / N
            Hd = (hw - 8) * sgm * 1.03 / N
            if not pts:
                pts.append(('D1', d1, h1, B / math.sqrt(a1.sigma), (W / a1.delta) * (Gd + Hd / B)))
            pts.append(('D2', d1 + (h1 - hn) / tg, hn, vn / math.sqrt(a2.sigma), (W / a2.delta) * (Gd + Hd / vn)))
        elif t == 'L':
            _, d1, h1, v1, f1 = pts[-1]
            if nxt and nxt['STEP_TYPE'] == 'B':
                pts.append(('L2', d1 + A, 0, float(nxt['PARM2']) / math.sqrt(a0.sigma), float(nxt['PARAM3']) * float(ac['THRUST']) * 0.01))
        elif t == 'B':
            d1 = pts[-1][1]
            if nxt and nxt['STEP_TYPE'] == 'B':
                pts.append(('B2', d1 + A, 0, float(nxt['PARM2']), float(nxt['PARAM3']) * float(ac['THRUST']) * 0.01))
            else:
                pts.append(('B2', d1 + A, 0, pts[-1][3], pts[-1][4]))
    prev = None
    for n, d, h, v, f in pts:
        rate = ''
        if prev and d > prev[1] and h != prev[2]:
            vm = (v + prev[3]) / 2
            rate = f'{(h - prev[2]) / (d - prev[1]) * (vm - hw) * FPM_PER_KT:8.0f} fpm'
        print(f'  {n:3s} {d:9.0f} ft {h:7.0f} ft {v:6.1f} kt TAS {f:8.0f} lb {rate}')
        prev = (n, d, h, v, f)


if __name__ == '__main__':
    keys = set((r['ACFT'], r['OP'], r['PROFILE'], r['STAGE']) for r in table('procedur'))
    for k in sorted(keys):
        run(*k)
