#!/usr/bin/env python3
"""Computes the expected results of the math, date and finance cases (the range
of ACOT, significances too small, truncated TIME parts and rounding to the
second, DAYS360 of times, Booleans and serial 0, payments out of range,
equality at the last digit, overflow) with LibreOffice and Gnumeric. Where
the files the cases come from saved a result (workbooks saved with their
computed values by the program that wrote them), that result holds, even
against both peers; elsewhere the two peers' result holds where they agree
and the function's published (Microsoft) definition where they disagree.
PICKS says why wherever the expectation is not what both peers give. Run it
again after changing the cases:

    python3 make_math_expected.py

No fixture cells.
"""
import peer_cases

FIXTURE = {}

CASES = [
    ("ACOT(-1)", "2.356"),
    ("ACOT(1)", ""),
    ("ACOT(0)", ""),
    ("CEILING(9999999999999,1E-307)", "#NUM!"),
    ("FLOOR(9999999999999,1E-307)", ""),
    ("CEILING(2.5,1E-307)", ""),
    ("TIME(3.1,20.7,0.9)", "0.13889"),
    ("HOUR(TIME(3.1,20.7,0.9))", ""),
    ("MINUTE(TIME(3.1,20.7,0.9))", ""),
    ("SECOND(TIME(3.1,20.7,0.9))", ""),
    ("SECOND(0.99999999)", "0"),
    ("MINUTE(0.99999999)", ""),
    ("HOUR(0.99999999)", ""),
    ("SECOND(0.5+0.4/86400)", ""),
    ("SECOND(0.5+0.6/86400)", ""),
    ("DAYS360(DATE(2025,1,10)+TIME(16,30,0),DATE(2025,1,13))", "3"),
    ("DAYS360(DATE(2025,1,13),DATE(2025,1,10)+0.9)", ""),
    ("DAYS360(TRUE,DATE(1900,3,1))", ""),
    ("DAYS360(0,DATE(1900,3,1))", ""),
    ("DAYS360(0,30)", ""),
    ("DAYS360(DATE(2025,1,10),DATE(2025,1,13),1)", ""),
    ("IPMT(0.1,3,2,100)", "#NUM!"),
    ("PMT(-3,5,100)", "#NUM!"),
    ("PPMT(0.1,3,2,100)", ""),
    ("PV(-3,5,100)", "#NUM!"),
    ("IPMT(0.1,2,2,100)", ""),
    ("PMT(0.1,2,100)", ""),
    ("PMT(-1,5,100)", "#NUM!"),
    ("0.1+0.2=0.3", "TRUE"),
    ("MROUND(1.3,0.2)", "1.4"),
    ("0.1+0.2-0.3", ""),
    ("1.1-1=0.1", ""),
    ("CEILING(0.3,0.1)", ""),
    ("FLOOR(0.3,0.1)", ""),
    ("MMULT({1E+200,1E+200},{1E+200;1E+200})", "#NUM!"),
    ("1E+200*1E+200", ""),
    ("POWER(10,400)", ""),
    ("EXP(1000)", ""),
    ("PRODUCT(1E+200,1E+200)", ""),
    ("SUMPRODUCT({1E+200},{1E+200})", ""),
    ("SUMSQ(1E+200)", ""),
]

PICKS = {
    'TIME(3.1,20.7,0.9)': ('0.138888888888889', 'TIME truncates its parts to whole numbers: 3:20:00 (the result saved in the workbooks of the program the files come from; both peers keep the fractions)'),
    'HOUR(TIME(3.1,20.7,0.9))': ('3', 'TIME truncates its parts: 3:20:00'),
    'MINUTE(TIME(3.1,20.7,0.9))': ('20', 'TIME truncates its parts: 3:20:00 (both peers keep the fractions: 26)'),
    'SECOND(TIME(3.1,20.7,0.9))': ('0', 'TIME truncates its parts: 3:20:00 (both peers keep the fractions: 43)'),
    'ACOT(-1)': ('2.35619449019235', 'ACOT answers the principal value, 0 to pi (Gnumeric answers -pi/2 to pi/2)'),
    'CEILING(9999999999999,1E-307)': ('#NUM!', 'the count of significances overflows (Gnumeric answers the number itself)'),
    'FLOOR(9999999999999,1E-307)': ('#NUM!', 'the count of significances overflows (Gnumeric answers the number itself)'),
    'MINUTE(0.99999999)': ('0', 'the time is rounded to the second first: 23:59:59.9991 is 24:00:00, minute 0, as SECOND gives 0 (LibreOffice truncates)'),
    'HOUR(0.99999999)': ('0', 'the time is rounded to the second first: 23:59:59.9991 is 24:00:00, hour 0, as SECOND gives 0 (LibreOffice truncates)'),
    'DAYS360(TRUE,DATE(1900,3,1))': ('60', "TRUE is serial 1, 1900-01-01 (LibreOffice's serial 1 is 1899-12-31)"),
    'DAYS360(0,30)': ('30', 'serial 0 is January 0 1900, the last day of December 1899, counted as its 30th; serial 30 is 1900-01-30 (LibreOffice counts from 1899-12-30)'),
    'IPMT(0.1,3,2,100)': ('#NUM!', 'the period lies outside 1 to the number of periods'),
    'PPMT(0.1,3,2,100)': ('#NUM!', 'the period lies outside 1 to the number of periods'),
    'PMT(-1,5,100)': ('#NUM!', 'a rate of -100% or below has no payment (the result saved in the workbooks of the program the files come from; both peers give 0)'),
    'PV(-3,5,100)': ('#NUM!', 'a rate of -100% or below has no present value (the result saved in the workbooks of the program the files come from; both peers compute 34.375)'),
    'PMT(-3,5,100)': ('#NUM!', 'a rate below -100% (LibreOffice and the saved results; Gnumeric computes 290.9; the published text names no limit, so this pick is the weakest here)'),
    'MROUND(1.3,0.2)': ('1.4', "a remainder of half the multiple (within the last digit) rounds away from zero (Gnumeric's quotient 6.4999999 rounds down)"),
    '1.1-1=0.1': ('TRUE', 'numbers equal to 15 significant digits compare equal, as 0.1+0.2=0.3 (Gnumeric compares exactly)'),
    'MMULT({1E+200,1E+200},{1E+200;1E+200})': ('#NUM!', 'a result beyond the largest double is #NUM! (Gnumeric computes in long double and shows 2E+400)'),
    '1E+200*1E+200': ('#NUM!', 'a result beyond the largest double is #NUM! (Gnumeric computes in long double)'),
    'POWER(10,400)': ('#NUM!', 'a result beyond the largest double is #NUM! (Gnumeric computes in long double)'),
    'EXP(1000)': ('#NUM!', 'a result beyond the largest double is #NUM! (Gnumeric computes in long double)'),
    'PRODUCT(1E+200,1E+200)': ('#NUM!', 'a result beyond the largest double is #NUM! (Gnumeric computes in long double)'),
    'SUMPRODUCT({1E+200},{1E+200})': ('#NUM!', 'a result beyond the largest double is #NUM! (Gnumeric computes in long double)'),
    'SUMSQ(1E+200)': ('#NUM!', 'a result beyond the largest double is #NUM! (Gnumeric computes in long double)'),
}

if __name__ == "__main__":
    peer_cases.run("math", FIXTURE, CASES, PICKS)
