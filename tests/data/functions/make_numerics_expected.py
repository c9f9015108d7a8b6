#!/usr/bin/env python3
"""Computes reference values of the distribution routines with mpmath.

Writes numerics_expected.csv: one row per case, the routine, up to three
arguments and the value to 17 significant digits, computed at 40 digits.
The grid reaches every branch of the routines: the table and integral of
the normal distribution on both sides, the central and both tail forms of
its inverse, the shift of the log-gamma series, the power series and both
continued fractions of the incomplete beta function with and without the
swap to the complement, the series and the continued fraction of the
incomplete gamma functions, Student's series for odd and even degrees, its
incomplete-beta forms (t < -2, large degrees of freedom), and the inverses
with shapes at most 1 and above 1. Run it again after changing the grid:

    python3 make_numerics_expected.py

Requires mpmath (Debian: python3-mpmath); the tests only read the CSV.
"""
import csv
import os

import mpmath as mp

mp.mp.dps = 40
HERE = os.path.dirname(os.path.abspath(__file__))


def normal_cdf(x):
    return mp.ncdf(x)


def bisect(function, target, lo, hi):
    """The root of the increasing function = target in [lo, hi]."""
    target = mp.mpf(target)
    lo, hi = mp.mpf(lo), mp.mpf(hi)
    for _ in range(400):
        mid = (lo + hi) / 2
        if function(mid) < target:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


def normal_inverse(p):
    if p == 0.5:
        return mp.mpf(0)
    return bisect(mp.ncdf, p, -40, 40)


def ibeta(a, b, x):
    return mp.betainc(a, b, 0, x, regularized=True)


def student(k, t):
    k = mp.mpf(k)
    t = mp.mpf(t)
    tail = ibeta(k / 2, mp.mpf(1) / 2, k / (k + t * t)) / 2
    return 1 - tail if t > 0 else tail


def beta_inverse(p, a, b):
    return bisect(lambda x: ibeta(a, b, x), p, 0, 1)


def gamma_inverse(p, a):
    p, a = mp.mpf(p), mp.mpf(a)
    lo, hi = mp.mpf(0), mp.mpf(1)
    while mp.gammainc(a, 0, hi, regularized=True) < p:
        hi *= 2
    return bisect(lambda x: mp.gammainc(a, 0, x, regularized=True), p, lo, hi)


def student_inverse(k, p):
    p = mp.mpf(p)
    lo, hi = mp.mpf(-1), mp.mpf(1)
    while student(k, lo) > p:
        lo *= 2
    while student(k, hi) < p:
        hi *= 2
    return bisect(lambda t: student(k, t), p, lo, hi)


CASES = []


def add(name, function, *arguments):
    CASES.append((name, arguments, function(*arguments)))


for x in [-8.5, -6.2, -3.2, -1, -0.3, 0, 0.25, 0.5, 1, 1.7, 2.5, 3.49, 4, 6.3, 8.7, 9, 12]:
    add("NormalCumulative", normal_cdf, x)
for x in [-3, 0, 0.7, 2.5]:
    add("NormalDensity", mp.npdf, x)
for p in [1e-300, 1e-20, 1e-10, 1e-5, 0.001, 0.05, 0.1, 0.13, 0.14, 0.3, 0.5, 0.7, 0.86, 0.87, 0.95, 0.975,
          0.999, 0.9999999999]:
    add("NormalInverse", normal_inverse, p)
for x in [1e-300, 1e-5, 0.1, 0.5, 1.5, 3, 6.9, 7, 10.5, 100, 171.5, 1e5, 1e300]:
    add("LogGamma", mp.loggamma, x)
for x in [0.5, 1.5, 5, 10.1, 171.5, -0.5, -1.5, -10.3, -171.5]:
    add("GammaFunction", mp.gamma, x)
for a, b, x in [(2, 3, 0.2), (5, 5, 0.3), (2, 3, 0.4), (0.5, 0.5, 0.99), (0.5, 5, 0.5), (100, 200, 0.3),
                (1000, 1000, 0.51), (0.1, 0.1, 0.5), (0.001, 3, 0.001), (50, 0.5, 0.99), (3, 7, 0.9),
                (30, 2, 0.05), (200, 300, 0.45), (1.5, 400, 0.002), (8, 2.5, 0.75)]:
    add("IncompleteBeta", ibeta, a, b, x)
for a, x in [(0.1, 0.05), (0.5, 0.9), (1, 3), (3, 2.5), (3, 8), (10.5, 4), (10.5, 20), (100, 90), (100, 120),
             (1e4, 9900), (1e4, 10200), (0.5, 30), (2, 1e-10)]:
    add("IncompleteGamma", lambda a, x: mp.gammainc(a, 0, x, regularized=True), a, x)
    add("IncompleteGammaComplement", lambda a, x: mp.gammainc(a, x, mp.inf, regularized=True), a, x)
for k, t in [(1, 1), (2, -3), (3, 0.5), (4, 1.5), (10, -1.9), (30, 2.5), (1, -100), (7, 50), (1e6, 1.5),
             (1e9, 0.3), (5, -2.5), (2e5, -1), (1000, 0.7), (1001, 1.9), (5000, -0.2)]:
    add("StudentCumulative", student, k, t)
for p, a, b in [(0.3, 2, 3), (0.9, 2, 3), (0.01, 5, 5), (0.5, 0.5, 0.5), (0.1, 0.3, 4), (0.99, 10, 0.8),
                (1e-10, 2, 2), (0.6, 1, 1), (0.95, 50, 30), (0.02, 0.9, 0.9), (1e-10, 0.5, 0.5), (1e-6, 0.3, 4)]:
    add("BetaInverse", beta_inverse, p, a, b)
for p, a in [(0.5, 1), (0.1, 0.5), (0.9, 3), (0.999, 10), (1e-10, 2), (0.001, 2), (0.5, 1000), (0.3, 0.2)]:
    add("GammaInverse", gamma_inverse, p, a)
for k, p in [(1, 0.75), (1, 0.1), (5, 0.6), (10, 0.975), (30, 0.001), (3, 0.3), (2, 0.9999)]:
    add("StudentInverse", student_inverse, k, p)


def main():
    with open(os.path.join(HERE, "numerics_expected.csv"), "w", newline="") as f:
        writer = csv.writer(f, lineterminator="\n")
        writer.writerow(["routine", "a1", "a2", "a3", "expected"])
        for name, arguments, value in CASES:
            arguments = [repr(float(a)) for a in arguments] + [""] * (3 - len(arguments))
            writer.writerow([name] + arguments + [mp.nstr(value, 17, min_fixed=1, max_fixed=0)])


if __name__ == "__main__":
    main()
