#!/usr/bin/env python3
"""Computes the expected results of distribution formulas with mpmath.

Writes distributions_expected.csv: one row per formula, its value computed
at 40 digits and given to 17 significant digits. The arguments follow the
functions' own reading: degrees of freedom and counts are truncated, the
cumulative flag is any non-zero number. Run it again after changing the
cases:

    python3 make_distributions_expected.py

Requires mpmath (Debian: python3-mpmath); the tests only read the CSV.
"""
import csv
import os

import mpmath as mp

mp.mp.dps = 40
HERE = os.path.dirname(os.path.abspath(__file__))
F = mp.mpf


def ibeta(a, b, x):
    return mp.betainc(a, b, 0, x, regularized=True)


def gamma_p(a, x):
    return mp.gammainc(a, 0, x, regularized=True)


def gamma_q(a, x):
    return mp.gammainc(a, x, mp.inf, regularized=True)


def student(k, t):
    k, t = F(k), F(t)
    tail = ibeta(k / 2, F(1) / 2, k / (k + t * t)) / 2
    return 1 - tail if t > 0 else tail


def student_density(k, t):
    k, t = F(k), F(t)
    return mp.gamma((k + 1) / 2) / (mp.sqrt(k * mp.pi) * mp.gamma(k / 2)) * (1 + t * t / k) ** (-(k + 1) / 2)


def bisect(function, target, lo, hi):
    target, lo, hi = F(target), F(lo), F(hi)
    for _ in range(400):
        mid = (lo + hi) / 2
        if function(mid) < target:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


def binom_term(n, p, i):
    return mp.binomial(n, i) * F(p) ** i * (1 - F(p)) ** (n - i)


def hyp_term(s, n, K, N):
    return mp.binomial(K, s) * mp.binomial(N - K, n - s) / mp.binomial(N, n)


CASES = [
    ("NORM.DIST(1.3,0.5,2,TRUE)", lambda: mp.ncdf((F(1.3) - F(0.5)) / 2)),
    ("NORM.DIST(1,0,1,FALSE)", lambda: mp.npdf(1)),
    ("NORM.DIST(7,2,3,FALSE)", lambda: mp.npdf((F(7) - 2) / 3) / 3),
    ("NORM.INV(0.3,3,2)", lambda: 3 + 2 * bisect(mp.ncdf, 0.3, -40, 40)),
    ("NORM.S.INV(0.001)", lambda: bisect(mp.ncdf, 0.001, -40, 40)),
    ("NORM.S.DIST(2.2,TRUE)", lambda: mp.ncdf(2.2)),
    ("GAUSS(1.5)", lambda: mp.ncdf(1.5) - F(1) / 2),
    ("EXPON.DIST(0.7,2,TRUE)", lambda: 1 - mp.exp(-2 * F(0.7))),
    ("EXPON.DIST(0.7,2,FALSE)", lambda: 2 * mp.exp(-2 * F(0.7))),
    ("WEIBULL.DIST(2,1.5,3,TRUE)", lambda: 1 - mp.exp(-(F(2) / 3) ** F(1.5))),
    ("WEIBULL.DIST(2,1.5,3,FALSE)", lambda: F(1.5) / F(3) ** F(1.5) * F(2) ** F(0.5) * mp.exp(-(F(2) / 3) ** F(1.5))),
    ("GAMMA.DIST(3,2.5,1.5,TRUE)", lambda: gamma_p(F(2.5), F(3) / F(1.5))),
    ("GAMMA.DIST(3,2.5,1.5,FALSE)", lambda: F(3) ** F(1.5) * mp.exp(-F(3) / F(1.5)) / (mp.gamma(F(2.5)) * F(1.5) ** F(2.5))),
    ("GAMMA.INV(0.4,3,2)", lambda: 2 * bisect(lambda x: gamma_p(3, x), 0.4, 0, 100)),
    ("GAMMA(4.5)", lambda: mp.gamma(4.5)),
    ("GAMMA(-2.5)", lambda: mp.gamma(-2.5)),
    ("GAMMA(171.5)", lambda: mp.gamma(171.5)),
    ("GAMMALN(30.2)", lambda: mp.loggamma(30.2)),
    ("GAMMALN.PRECISE(0.25)", lambda: mp.loggamma(0.25)),
    ("CHISQ.DIST(3.5,4.7,TRUE)", lambda: gamma_p(2, F(3.5) / 2)),
    ("CHISQ.DIST(3.5,5,FALSE)", lambda: F(3.5) ** F(1.5) * mp.exp(-F(3.5) / 2) / (2 ** F(2.5) * mp.gamma(F(2.5)))),
    ("CHISQ.DIST.RT(18.3,10)", lambda: gamma_q(5, F(18.3) / 2)),
    ("CHISQ.DIST.RT(200,3)", lambda: gamma_q(F(1.5), 100)),
    ("CHISQ.INV(0.95,7)", lambda: 2 * bisect(lambda x: gamma_p(F(3.5), x), 0.95, 0, 100)),
    ("CHISQ.INV(1E-10,3)", lambda: 2 * bisect(lambda x: gamma_p(F(1.5), x), F(10) ** -10, 0, 100)),
    ("GAMMA.INV(1E-12,0.5,2)", lambda: 2 * bisect(lambda x: gamma_p(F(0.5), x), F(10) ** -12, 0, 100)),
    ("CHISQ.INV.RT(0.05,7)", lambda: 2 * bisect(lambda x: -gamma_q(F(3.5), x), -0.05, 0, 100)),
    ("CHISQ.INV.RT(1E-20,2)", lambda: 2 * bisect(lambda x: -gamma_q(1, x), -F(10) ** -20, 0, 100)),
    ("BETA.DIST(0.3,2,5,TRUE)", lambda: ibeta(2, 5, F(0.3))),
    ("BETA.DIST(0.3,2,5,FALSE)", lambda: F(0.3) * F(0.7) ** 4 / mp.beta(2, 5)),
    ("BETA.DIST(3,2,5,TRUE,1,6)", lambda: ibeta(2, 5, F(2) / 5)),
    ("BETA.INV(0.6,2,5)", lambda: bisect(lambda x: ibeta(2, 5, x), 0.6, 0, 1)),
    ("BETA.INV(0.2,0.5,0.8,2,4)", lambda: 2 + 2 * bisect(lambda x: ibeta(F(0.5), F(0.8), x), 0.2, 0, 1)),
    ("T.DIST(1.2,5,TRUE)", lambda: student(5, 1.2)),
    ("T.DIST(-2.7,6,TRUE)", lambda: student(6, -2.7)),
    ("T.DIST(0.8,3,FALSE)", lambda: student_density(3, 0.8)),
    ("T.DIST.2T(2.1,12)", lambda: 2 * student(12, -2.1)),
    ("T.DIST.RT(1.7,9)", lambda: student(9, -1.7)),
    ("T.DIST.RT(30,4)", lambda: student(4, -30)),
    ("T.INV(0.9,8)", lambda: bisect(lambda t: student(8, t), 0.9, -100, 100)),
    ("T.INV(0.01,3)", lambda: bisect(lambda t: student(3, t), 0.01, -100, 100)),
    ("T.INV.2T(0.05,20)", lambda: bisect(lambda t: student(20, t), 0.975, -100, 100)),
    ("BINOM.DIST(3,10,0.35,FALSE)", lambda: binom_term(10, 0.35, 3)),
    ("BINOM.DIST(3,10,0.35,TRUE)", lambda: sum(binom_term(10, 0.35, i) for i in range(4))),
    ("BINOM.DIST(2000,5000,0.41,TRUE)", lambda: 1 - ibeta(2001, 3000, F(0.41))),
    ("BINOM.DIST(2000,5000,0.41,FALSE)", lambda: binom_term(5000, 0.41, 2000)),
    ("BINOM.DIST.RANGE(20,0.3,4,9)", lambda: sum(binom_term(20, 0.3, i) for i in range(4, 10))),
    ("HYPGEOM.DIST(2,6,8,30,FALSE)", lambda: hyp_term(2, 6, 8, 30)),
    ("HYPGEOM.DIST(2,6,8,30,TRUE)", lambda: sum(hyp_term(d, 6, 8, 30) for d in range(3))),
    ("HYPGEOM.DIST(1500,4000,3000,9000,TRUE)", lambda: sum(hyp_term(d, 4000, 3000, 9000) for d in range(1501))),
    ("POISSON.DIST(4,2.5,FALSE)", lambda: mp.exp(-F(2.5)) * F(2.5) ** 4 / 24),
    ("POISSON.DIST(4,2.5,TRUE)", lambda: gamma_q(5, F(2.5))),
    ("POISSON.DIST(70000,70000,TRUE)", lambda: gamma_q(70001, 70000)),
    ("POISSON.DIST(900,1000,FALSE)", lambda: mp.exp(900 * mp.log(1000) - 1000 - mp.loggamma(901))),
    ("PERMUT(10,3)", lambda: F(720)),
    ("STANDARDIZE(7,4,1.5)", lambda: F(2)),
    ("BETADIST(0.5,2,3)", lambda: ibeta(2, 3, F(0.5))),
    ("CHIDIST(5,3)", lambda: gamma_q(F(1.5), F(2.5))),
    ("CHIINV(0.1,4)", lambda: 2 * bisect(lambda x: -gamma_q(2, x), -F(0.1), 0, 100)),
    ("TDIST(1.5,7,2)", lambda: 2 * student(7, -1.5)),
    ("TINV(0.1,15)", lambda: bisect(lambda t: student(15, t), 0.95, -100, 100)),
    ("NORMSDIST(-1.2)", lambda: mp.ncdf(-1.2)),
    ("HYPGEOMDIST(1,4,8,20)", lambda: hyp_term(1, 4, 8, 20)),
]


def main():
    with open(os.path.join(HERE, "distributions_expected.csv"), "w", newline="") as f:
        writer = csv.writer(f, lineterminator="\n")
        writer.writerow(["formula", "expected"])
        for formula, value in CASES:
            writer.writerow([formula, mp.nstr(value(), 17, min_fixed=1, max_fixed=0)])


if __name__ == "__main__":
    main()
