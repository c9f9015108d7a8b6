#!/usr/bin/env python3
"""Computes the expected results of the order statistics, paired-data,
math and financial cases with LibreOffice.

Builds a flat OpenDocument sheet holding the fixture cells and one formula
per case, lets LibreOffice (headless) calculate it and export the raw values
as CSV, and stores formula and result pairs in statistics_expected.csv, with
the result expected here and why the two differ where they do. Run it again
after changing the cases:

    python3 make_statistics_expected.py

The fixture (rows 1 to 6):
    A: 3, 1, 4, 1, 5, 9          B: 2, 7, 1, 8, 2, 8
    C: 1, 2, 3, 4, 5, 6          D: 2.5, blank, 6.1, the text t, 9.8, 12.2
    E: 5, 5, 5 (rows 1 to 3)     A7: the text x
"""
import os

import libreoffice_sheet
from make_aggregates_expected import ERROR_NAMES, to_open_formula

HERE = os.path.dirname(os.path.abspath(__file__))

CASES = """
MEDIAN(A1:A6)
MEDIAN(3,1,2)
MEDIAN(4,1,3,2)
MEDIAN(A7)
MODE.SNGL(A1:A6)
MODE.SNGL(1,2,2,3,3)
MODE.SNGL(1,2,3)
MODE.SNGL(A1:A6,"x")
LARGE(A1:A6,1)
LARGE(A1:A6,2.9)
LARGE(A1:A6,7)
SMALL(A1:A6,1)
SMALL(B1:B6,3)
PERCENTILE.INC(A1:A6,0.35)
PERCENTILE.INC({1,2,3,4},0.5)
PERCENTILE.INC({5},0.3)
PERCENTILE.INC(A1:A6,1.1)
PERCENTILE.EXC({1,2,3,4},0.2)
PERCENTILE.EXC({1,2,3,4},0.1)
PERCENTILE.EXC(A1:A6,0.6)
PERCENTILE.EXC(A1:A6,0)
QUARTILE.INC({1,2,3,4},1)
QUARTILE.INC(A1:A6,4.9)
QUARTILE.INC(A1:A6,3)
QUARTILE.EXC(A1:A6,1)
QUARTILE.EXC(A1:A6,3)
QUARTILE.EXC(A1:A6,4)
QUARTILE.EXC(A1:A6,0.5)
RANK.EQ(4,A1:A6)
RANK.EQ(1,A1:A6,1)
RANK.AVG(1,A1:A6)
RANK.AVG(8,B1:B6)
RANK.EQ(6,A1:A6)
PERCENTILE(A1:A6,0.2)
QUARTILE(B1:B6,2)
RANK(9,A1:A6)
CORREL(C1:C6,B1:B6)
PEARSON(A1:A6,B1:B6)
RSQ(B1:B6,C1:C6)
COVARIANCE.P(A1:A6,B1:B6)
COVARIANCE.S(A1:A6,B1:B6)
COVAR(A1:A6,C1:C6)
SLOPE(D1:D6,C1:C6)
INTERCEPT(D1:D6,C1:C6)
FORECAST(7,D1:D6,C1:C6)
STEYX(D1:D6,C1:C6)
CORREL(D1:D6,C1:C6)
SLOPE({1,2,3},{1,2,3})
INTERCEPT({1,2,3},{1,2,3})
FORECAST(4,{2,4,6},{1,2,3})
COVARIANCE.P({1,2},{1,2})
COVARIANCE.S({1,2},{1,2})
COVARIANCE.S({1},{1})
PEARSON(A1:A3,B1:B4)
PEARSON(A1,B1)
STEYX(C1:C2,B1:B2)
SLOPE(E1:E3,E1:E3)
RSQ(C1:C3,C1:C3)
STEYX(C1:C3,C1:C3)
PMT(0.004166666666666667,360,200000)
PMT(0.004166666666666667,360,200000,0,1)
PMT(0,12,1200)
PMT(0.05,0,100)
FV(0,10,-100)
FV(0.06,10,-200,-500,1)
FV(0.06,10,-200,-500,3)
FV(-1,0,-100)
FV(-1,-2,-100)
FV(-2,2.5,-100)
IPMT(0.1,1,3,1000)
IPMT(0.1,1,3,1000,0,1)
IPMT(0.08,5,10,5000,200)
IPMT(0.08,5,10,5000,200,1)
PPMT(0.1,1,3,1000)
PPMT(0.08,5,10,5000,200,1)
PPMT(0.1,1,3,1000,0,1)
NPER(0,0,100)
NPER(0,-10,100)
NPER(0.01,-100,1000)
NPER(0.05,-50,1000)
NPER(0.01,-100,1000,0,1)
NPV(0.1,100,100)
NPV(0.08,A1:A6)
NPV(-1,100)
NPV(0.05,-1000,D1:D6,300)
PV(0,10,-100)
PV(0.1,2,-100,0,1)
PV(0.1,2,-100,0,2)
PV(0.07,20,-500,1000)
PV(-1,2,-100)
SIN(1)
COS(2)
TAN(0.5)
SINH(1.5)
COSH(-2)
TANH(0.3)
SEC(0)
SECH(1)
CSC(0)
CSCH(2)
COT(0.7)
COT(0)
COTH(1.2)
ASIN(0.5)
ACOS(1.1)
ACOS(-0.25)
ATAN(3)
ACOSH(-2)
ACOSH(1)
ACOSH(3.5)
ATANH(1)
ATANH(0.5)
ACOTH(1)
ACOTH(3)
ACOT(0)
ACOT(2)
ATAN2(1,1)
ATAN2(0,0)
ATAN2(-1,0)
ASINH(-3)
PI()
DEGREES(1)
RADIANS(180)
EXP(2)
LN(10)
LN(0)
LOG10(1000)
LOG(8,2)
LOG(100)
LOG(10,1)
LOG(0,10)
POWER(0,0)
POWER(0,-1)
POWER(-8,0.333)
POWER(-2,3)
POWER(2,-1)
SQRT(2)
SQRT(-1)
SQRTPI(2)
FACT(5.9)
FACT(-1)
FACT(170)
FACTDOUBLE(7)
FACTDOUBLE(-1)
FACTDOUBLE(10)
COMBIN(5,2)
COMBIN(2,5)
COMBIN(60,30)
COMBINA(4,3)
COMBINA(0,0)
COMBINA(0,2)
COMBINA(10,20)
BASE(255,16)
BASE(7,2,8)
BASE(10,37)
BASE(0,2)
DECIMAL("ff",16)
DECIMAL("19",8)
DECIMAL("zz",36)
SUMPRODUCT({1,2},{3,4})
SUMPRODUCT(A1:A6,B1:B6)
SUMPRODUCT(A1:A6,C1:C6,B1:B6)
SUMPRODUCT(A1:A2,B1:B3)
SUMX2MY2({2,3},{1,2})
SUMXMY2({1,2},{1,3})
SUMX2PY2({1,2},{1,2,3})
SUMX2PY2(A1:A6,B1:B6)
SUMXMY2(D1:D6,C1:C6)
SUMX2MY2(A1:A6,B1:B6)
""".split()

DIVISION = "the operation divides by zero"
NO_PAIRS = "too few complete pairs"
DIFFERENCES = {
    "MEDIAN(A7)": ("#NUM!", "a range without numbers has no median"),
    "MODE.SNGL(1,2,3)": ("#N/A", "no number repeats"),
    "LARGE(A1:A6,7)": ("#NUM!", "k beyond the count of numbers"),
    "PERCENTILE.EXC({1,2,3,4},0.1)": ("#NUM!", "k below 1/(n + 1)"),
    "COVARIANCE.S({1},{1})": ("#DIV/0!", NO_PAIRS),
    "PEARSON(A1:A3,B1:B4)": ("#N/A", "the shapes differ"),
    "STEYX(C1:C2,B1:B2)": ("#DIV/0!", NO_PAIRS),
    "FV(-1,0,-100)": ("#NUM!", "no periods at a rate of -100% are refused"),
    "FV(-1,-2,-100)": ("#DIV/0!", "negative periods at a rate of -100% divide by zero"),
    "NPER(0,0,100)": ("#DIV/0!", DIVISION),
    "NPV(-1,100)": ("#DIV/0!", DIVISION),
    "CSC(0)": ("#DIV/0!", DIVISION),
    "COT(0)": ("#DIV/0!", DIVISION),
    "ATAN2(0,0)": ("#DIV/0!", "the angle of the origin is refused"),
    "LOG(10,1)": ("#DIV/0!", DIVISION),
    "POWER(0,0)": ("#NUM!", "0 to the power 0 is refused"),
    "POWER(0,-1)": ("#DIV/0!", DIVISION),
    "RANK.EQ(6,A1:A6)": ("#N/A", "a number missing from the list has no rank"),
    "FACTDOUBLE(-1)": ("1", "the double factorial of -1 is the empty product"),
    "COMBINA(0,0)": ("1", "no choice out of nothing is one way"),
    "COMBINA(10,20)": ("10015005", "more may be chosen than there are items: C(29, 20)"),
    "SUMX2PY2({1,2},{1,2,3})": ("#N/A", "the counts of elements differ"),
    "SUMXMY2(D1:D6,C1:C6)": ("73.34", "pairs with a blank or a text are skipped"),
}


FIXTURE = {}
for column, values in {"A": [3, 1, 4, 1, 5, 9], "B": [2, 7, 1, 8, 2, 8], "C": [1, 2, 3, 4, 5, 6],
                       "D": [2.5, None, 6.1, "t", 9.8, 12.2], "E": [5, 5, 5]}.items():
    for row, value in enumerate(values, 1):
        if isinstance(value, str):
            FIXTURE[f"{column}{row}"] = ("string", value)
        elif value is not None:
            FIXTURE[f"{column}{row}"] = ("float", value)
FIXTURE["A7"] = ("string", "x")


def main():
    document = libreoffice_sheet.build_document(FIXTURE, "ABCDE", CASES, to_open_formula, 7)
    rows = libreoffice_sheet.calculate(document)
    expected = []
    for r, case in enumerate(CASES):
        theirs = rows[r][5] if len(rows[r]) > 5 else ""
        theirs = ERROR_NAMES.get(theirs, theirs)
        ours, why = DIFFERENCES.get(case, (theirs, ""))
        expected.append([case, theirs, ours, why])
    libreoffice_sheet.write_expected(os.path.join(HERE, "statistics_expected.csv"), expected)


if __name__ == "__main__":
    main()
