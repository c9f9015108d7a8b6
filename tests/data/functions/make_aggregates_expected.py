#!/usr/bin/env python3
"""Computes the expected results of the aggregate cases with LibreOffice.

Writes a flat OpenDocument sheet holding the fixture cells and one formula
per case, lets LibreOffice (headless) calculate it and export the raw cell
values as CSV, and stores formula and result pairs in
aggregates_expected.csv. Run it again after changing the cases:

    python3 make_aggregates_expected.py

The fixture (column A, rows 1 to 10; row 9 hidden):
    1, blank, the text 2, blank, 3.5, the text abc, -2,
    =SUBTOTAL(9,A1:A7), 10, 4
B1:B3 holds 1, =1/0 and 2; C1:C3 three times 5; D1:D2 holds TRUE and 5;
E1:E2 holds 2 and 8. LibreOffice has no Boolean cells (TRUE is the number 1
shown as TRUE), so the Boolean cell stands apart in D1.

Each row of the output holds the formula, LibreOffice's result (its own
error codes mapped to ours), the result expected here, and why the two
differ where they do.
"""
import os

import libreoffice_sheet

HERE = os.path.dirname(os.path.abspath(__file__))

CASES = """
SUM(A1:A10)
SUM(A1:A7)
SUM(1,TRUE,"2")
SUM(1,"x")
SUM(B1:B3)
SUM(A4)
SUMSQ(A1:A7)
SUMSQ(2,TRUE,"3")
PRODUCT(A1:A7)
PRODUCT(2,"3")
PRODUCT(A4)
COUNT(A1:A10)
COUNT(1,"a",TRUE,"2")
COUNT(B1:B3)
COUNTA(A1:A10)
COUNTA(B1:B3)
COUNTA(1,"a",TRUE)
COUNTBLANK(A1:A10)
AVERAGE(A1:A7)
AVERAGE(2,"4",TRUE)
AVERAGE(A4)
AVERAGEA(A1:A7)
MAX(A1:A7)
MAX(A4)
MAX(-5,"-1")
MAXA(A1:A7)
MIN(A1:A7)
MINA(A1:A7)
MINA(A5:A6)
VAR.S(A1:A7)
VAR.S(3)
VAR.P(A1:A7)
VAR.P(3)
VARA(A1:A7)
VARPA(A1:A7)
STDEV.S(A1:A7)
STDEV.P(A1:A7)
STDEVA(A1:A7)
STDEVPA(A1:A7)
STDEV(A1:A7)
STDEVP(A1:A7)
VAR(A1:A7)
VARP(A1:A7)
AVEDEV(A1:A7)
AVEDEV(A4)
DEVSQ(A1:A7)
DEVSQ(A4)
SKEW(A1:A10)
SKEW(A1:A7)
SKEW(1,2)
SKEW(C1:C3)
SKEW.P(A1:A7)
SKEW.P(C1:C3)
GEOMEAN(E1:E2)
GEOMEAN(2,0)
GEOMEAN(A1:A7)
SUBTOTAL(9,A1:A10)
SUBTOTAL(109,A1:A10)
SUBTOTAL(1,A1:A10)
SUBTOTAL(101,A1:A10)
SUBTOTAL(2,A1:A10)
SUBTOTAL(3,A1:A10)
SUBTOTAL(103,A1:A10)
SUBTOTAL(4,A1:A10)
SUBTOTAL(104,A1:A10)
SUBTOTAL(5,A1:A10)
SUBTOTAL(6,A1:A10)
SUBTOTAL(7,A1:A10)
SUBTOTAL(8,A1:A10)
SUBTOTAL(10,A1:A10)
SUBTOTAL(11,A1:A10)
SUBTOTAL(12,A1)
SUBTOTAL(0,A1)
SUBTOTAL(9.7,A1:A2)
SUM(D1:D2)
COUNT(D1:D2)
COUNTA(D1:D2)
AVERAGEA(D1:D2)
MAXA(D1:D2)
SUM({1,TRUE,"2"})
""".split()

# Where the results here deliberately differ from LibreOffice's.
TEXT_LITERALS = "a text typed in the argument list is read as a number"
DIFFERENCES = {
    'SUM(1,TRUE,"2")': ("4", TEXT_LITERALS),
    'SUMSQ(2,TRUE,"3")': ("14", TEXT_LITERALS),
    'PRODUCT(2,"3")': ("6", TEXT_LITERALS),
    'AVERAGE(2,"4",TRUE)': ("2.33333333333333", TEXT_LITERALS),
    'MAX(-5,"-1")': ("-1", TEXT_LITERALS),
    "DEVSQ(A4)": ("0", "DEVSQ of nothing is 0"),
    "SKEW(A1:A10)": ("-1.17009738224463", "SKEW leaves out cells in hidden rows"),
    "SKEW(C1:C3)": ("#DIV/0!", "equal numbers have no spread: a division by zero"),
    "SKEW.P(C1:C3)": ("#DIV/0!", "equal numbers have no spread: a division by zero"),
    "GEOMEAN(2,0)": ("#NUM!", "GEOMEAN takes positive numbers only"),
    "SUBTOTAL(12,A1)": ("#VALUE!", "an unknown function code is #VALUE!"),
    "SUBTOTAL(0,A1)": ("#VALUE!", "an unknown function code is #VALUE!"),
    "SUM(D1:D2)": ("5", "a Boolean cell is no number"),
    "COUNT(D1:D2)": ("1", "a Boolean cell is no number"),
    'SUM({1,TRUE,"2"})': ("1", "array constant elements count like cells (LibreOffice refuses the constant)"),
}

# LibreOffice's own error codes where its results differ only in the name.
ERROR_NAMES = {"Err:502": "#NUM!", "Err:504": "#VALUE!"}

# OpenFormula names of the functions whose names carry a dot.
OPEN_FORMULA_NAMES = {"SKEW.P": "SKEWP"}

FIXTURE = {
    "A1": ("float", 1), "A3": ("string", "2"),
    "A5": ("float", 3.5), "A6": ("string", "abc"), "A7": ("float", -2),
    "A8": ("formula", "SUBTOTAL(9,A1:A7)"), "A9": ("float", 10), "A10": ("float", 4),
    "B1": ("float", 1), "B2": ("formula", "1/0"), "B3": ("float", 2),
    "C1": ("float", 5), "C2": ("float", 5), "C3": ("float", 5),
    "D1": ("boolean", True), "D2": ("float", 5),
    "E1": ("float", 2), "E2": ("float", 8),
}
HIDDEN_ROWS = {9}


def to_open_formula(text):
    """Excel formula text to OpenFormula: [.A1:.A10], ; between arguments."""
    def rename(name):
        return OPEN_FORMULA_NAMES.get(name, "COM.MICROSOFT." + name) if "." in name else name
    return libreoffice_sheet.to_open_formula(
        text, rename, lambda part: part.replace("{1,TRUE,", "{1;TRUE();").replace(",", ";"))


def main():
    # Column F: the case's formula text; column G: the formula.
    document = libreoffice_sheet.build_document(
        FIXTURE, "ABCDE", CASES, to_open_formula, 10,
        case_cells=lambda case: [("string", case), ("formula", case)], hidden_rows=HIDDEN_ROWS)
    rows = libreoffice_sheet.calculate(document)
    expected = []
    for r, case in enumerate(CASES):
        theirs = ERROR_NAMES.get(rows[r][6], rows[r][6])
        ours, why = DIFFERENCES.get(case, (theirs, ""))
        expected.append([case, theirs, ours, why])
    libreoffice_sheet.write_expected(os.path.join(HERE, "aggregates_expected.csv"), expected)


if __name__ == "__main__":
    main()
