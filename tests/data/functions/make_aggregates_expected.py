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
import csv
import os
import re
import subprocess
import tempfile
from xml.sax.saxutils import escape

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
    out = []
    for part in re.split(r'("[^"]*")', text):
        if part.startswith('"'):
            out.append(part)
            continue
        part = re.sub(r"\b([A-Z]+[0-9]+):([A-Z]+[0-9]+)\b", r"[.\1:.\2]", part)
        part = re.sub(r"(?<![.:A-Z])\b([A-Z]+[0-9]+)\b(?!\()", r"[.\1]", part)
        part = re.sub(r"\b([A-Z]+\.[A-Z.]+)\(",
                      lambda m: OPEN_FORMULA_NAMES.get(m.group(1), "COM.MICROSOFT." + m.group(1)) + "(", part)
        part = part.replace("{1,TRUE,", "{1;TRUE();")
        out.append(part.replace(",", ";"))
    return "of:=" + "".join(out)


def cell_xml(kind, value):
    if kind == "float":
        return f'<table:table-cell office:value-type="float" office:value="{value}"/>'
    if kind == "boolean":
        v = "true" if value else "false"
        return f'<table:table-cell office:value-type="boolean" office:boolean-value="{v}"/>'
    if kind == "string":
        return f'<table:table-cell office:value-type="string"><text:p>{escape(value)}</text:p></table:table-cell>'
    if kind == "formula":
        return f'<table:table-cell table:formula="{escape(to_open_formula(value), {chr(34): "&quot;"})}"/>'
    return "<table:table-cell/>"


def build_document():
    rows = max(len(CASES), 10)
    lines = []
    for r in range(1, rows + 1):
        cells = []
        for col in "ABCDE":
            cell = FIXTURE.get(f"{col}{r}")
            cells.append(cell_xml(*cell) if cell else "<table:table-cell/>")
        # Column F: the case's formula text; column G: the formula.
        if r <= len(CASES):
            cells.append(cell_xml("string", CASES[r - 1]))
            cells.append(cell_xml("formula", CASES[r - 1]))
        visibility = ' table:visibility="collapse"' if r in HIDDEN_ROWS else ""
        lines.append(f"<table:table-row{visibility}>{''.join(cells)}</table:table-row>")
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet><table:table table:name="Sheet1">
{chr(10).join(lines)}
</table:table></office:spreadsheet></office:body></office:document>
"""


def main():
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "aggregates.fods")
        with open(source, "w", encoding="utf-8") as f:
            f.write(build_document())
        # Raw values (not as shown), comma separated, UTF-8.
        subprocess.run(["soffice", "--headless", "-env:UserInstallation=file://" + tmp + "/profile",
                        "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false",
                        "--outdir", tmp, source], check=True, capture_output=True)
        with open(os.path.join(tmp, "aggregates.csv"), encoding="utf-8") as f:
            rows = list(csv.reader(f))
    with open(os.path.join(HERE, "aggregates_expected.csv"), "w", encoding="utf-8", newline="") as f:
        writer = csv.writer(f, lineterminator="\n")
        writer.writerow(["formula", "libreoffice", "expected", "difference"])
        for r, case in enumerate(CASES):
            theirs = ERROR_NAMES.get(rows[r][6], rows[r][6])
            ours, why = DIFFERENCES.get(case, (theirs, ""))
            writer.writerow([case, theirs, ours, why])


if __name__ == "__main__":
    main()
