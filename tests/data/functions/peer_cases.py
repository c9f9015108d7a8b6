"""Shared driving of the two peer programs for the compatibility cases:
every case is calculated by LibreOffice (headless, from a flat OpenDocument
sheet) and by Gnumeric (ssconvert --recalc, from an Office Open XML file)
over the same fixture cells. Beside each case two helper cells record the
kind of its result (error, text, logical, number, blank) and, for numbers,
the value in scientific notation, so that texts, Booleans and dates are told
apart without guessing from the CSV text.

Each family script gives the fixture, its cases and, where the two peers
disagree, the expectation picked with the reason; it writes
NAME_expected.csv (formula, LibreOffice's result, the expected result, why
the two differ) and NAME_peers.csv (both peers, the result saved in the
files the cases come from where known, the pick and the reason).
"""
import csv
import os
import re
from xml.sax.saxutils import escape

import gnumeric_sheet
import libreoffice_sheet

HERE = os.path.dirname(os.path.abspath(__file__))
CASE_COLUMN = "Z"
KIND_COLUMN = "AA"
NUMBER_COLUMN = "AB"
ERRORS = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"}
# LibreOffice's own error codes as the others name them.
# Its invalid-argument error (Err:502) stands where the others give #VALUE!,
# #REF! or #NUM! alike, so it stays as it is.
LIBREOFFICE_ERRORS = {"Err:504": "#VALUE!", "Err:511": "#VALUE!", "Err:522": "#VALUE!"}

# Kind of the result in the case cell C: E error, B blank, T text, L logical, N number.
KIND_FORMULA = ('IF(ISERROR({c}),"E",IF(ISBLANK({c}),"B",IF(ISTEXT({c}),"T",'
                'IF(ISLOGICAL({c}),"L","N"))))')
NUMBER_FORMULA = 'IF(ISNUMBER({c}),TEXT({c},"0.00000000000000E+00"),"")'


def lo_formula(text):
    def rename(name):
        if name in ("CEILING", "FLOOR"):
            return "COM.MICROSOFT." + name
        return "COM.MICROSOFT." + name if "." in name else name

    def rewrite(part):
        part = re.sub(r"\b(TRUE|FALSE)\b(?!\()", r"\1()", part)
        return part.replace(";", "|").replace(",", ";")
    return libreoffice_sheet.to_open_formula(text, rename, rewrite)


def split(ref):
    return gnumeric_sheet.split_cell(ref)


def case_cells(fixture, cases):
    """All cells: the fixture, then case i at row i+1 of column Z (an array
    case over n rows takes n rows), with its two helper cells."""
    cells = dict(fixture)
    places = []
    row = 1
    for case in cases:
        formula = case[0]
        rows = 1
        if formula.startswith("{="):
            inner = formula[2:-1]
            rows = case[2] if len(case) > 2 else 1
            cells[f"{CASE_COLUMN}{row}"] = ("array", (inner, rows, 1))
        else:
            cells[f"{CASE_COLUMN}{row}"] = ("formula", formula)
        for r in range(row, row + rows):
            c = f"{CASE_COLUMN}{r}"
            cells[f"{KIND_COLUMN}{r}"] = ("formula", KIND_FORMULA.format(c=c))
            cells[f"{NUMBER_COLUMN}{r}"] = ("formula", NUMBER_FORMULA.format(c=c))
        places.append((row, rows))
        row += rows
    return cells, places


def fods(cells):
    by_row = {}
    for ref, cell in cells.items():
        r, c = split(ref)
        by_row.setdefault(r, {})[c] = cell
    lines = []
    for r in range(max(by_row) + 1):
        row = by_row.get(r, {})
        out = []
        for c in range(max(row) + 1 if row else 0):
            cell = row.get(c)
            if cell is None:
                out.append("<table:table-cell/>")
            elif cell[0] == "array":
                formula, rows, cols = cell[1]
                f = escape(lo_formula(formula), {'"': "&quot;"})
                out.append(f'<table:table-cell table:formula="{f}" table:number-matrix-columns-spanned="{cols}" '
                           f'table:number-matrix-rows-spanned="{rows}"/>')
            elif cell[0] == "string":
                # Spaces kept as they stand: a paragraph collapses runs of them.
                text = re.sub(r" +", lambda m: f'<text:s text:c="{len(m.group(0))}"/>', escape(cell[1]))
                out.append(f'<table:table-cell office:value-type="string"><text:p>{text}</text:p></table:table-cell>')
            else:
                out.append(libreoffice_sheet.cell_xml(cell[0], cell[1], lo_formula))
        lines.append(f"<table:table-row>{''.join(out)}</table:table-row>")
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet>
{libreoffice_sheet.SPREADSHEET_SEARCH_SETTINGS}<table:table table:name="Sheet1">
{chr(10).join(lines)}
</table:table></office:spreadsheet></office:body></office:document>
"""


def cell_at(rows, ref):
    r, c = split(ref)
    if r < len(rows) and c < len(rows[r]):
        return rows[r][c]
    return ""


def number_text(text):
    value = float(text)
    if value != value or value in (float("inf"), float("-inf")):
        return text
    if value == int(value) and abs(value) < 1e15:
        return str(int(value))
    return repr(float("%.15g" % value))


def notation(rows, row, errors):
    raw = cell_at(rows, f"{CASE_COLUMN}{row}")
    kind = cell_at(rows, f"{KIND_COLUMN}{row}")
    number = cell_at(rows, f"{NUMBER_COLUMN}{row}")
    if kind == "E" or raw in ERRORS or raw in errors or raw.startswith("Err:"):
        return errors.get(raw, raw)
    if kind == "T":
        return '"' + raw + '"'
    if kind == "L" or (raw in ("TRUE", "FALSE") and kind != "T"):
        return raw
    if kind == "B":
        return "(blank)"
    if kind == "N" and number:
        return number_text(number)
    if raw in ERRORS:
        return raw
    return "?" + raw + "/" + kind


def results(rows, places, errors):
    out = []
    for row, count in places:
        if count == 1:
            out.append(notation(rows, row, errors))
        else:
            out.append("{" + ";".join(notation(rows, r, errors) for r in range(row, row + count)) + "}")
    return out


def peers(fixture, cases):
    cells, places = case_cells(fixture, cases)
    lo_rows = libreoffice_sheet.calculate(fods(cells))
    # Gnumeric exports the used area only: a cell in A1 anchors it there.
    gn_rows = gnumeric_sheet.calculate({"A1": ("float", 0), **cells})
    return results(lo_rows, places, LIBREOFFICE_ERRORS), results(gn_rows, places, {})


def same(a, b):
    try:
        x, y = float(a), float(b)
        return abs(x - y) <= 1e-9 * max(1.0, abs(y))
    except ValueError:
        return a == b


def run(name, fixture, cases, picks):
    """cases: (formula, the result saved in the files or "", [rows of an
    array case]); picks: formula -> (expected, reason) where the peers
    disagree or where the expectation departs from LibreOffice's. Array
    cases ("{=...}") are recorded in NAME_peers.csv only: the tests keep them
    in a table of their own, as the typed cases of NAME_expected.csv cannot
    hold them."""
    lo, gn = peers(fixture, cases)
    expected_rows, peer_rows, missing = [], [], []
    for case, a, b in zip(cases, lo, gn):
        formula, saved = case[0], case[1]
        if formula in picks:
            pick, why = picks[formula]
        elif same(a, b):
            pick, why = a, ""
        else:
            pick, why = "?", ""
            missing.append(formula)
        difference = why if not same(pick, a) else ""
        if not same(pick, a) and not difference:
            difference = "LibreOffice differs"
        if not formula.startswith("{="):
            expected_rows.append([formula, a, pick, difference])
        peer_rows.append([formula, a, b, saved, pick, why])
    libreoffice_sheet.write_expected(os.path.join(HERE, f"{name}_expected.csv"), expected_rows)
    with open(os.path.join(HERE, f"{name}_peers.csv"), "w", encoding="utf-8", newline="") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["formula", "libreoffice", "gnumeric", "saved", "expected", "why"])
        w.writerows(peer_rows)
    for case, a, b, in zip(cases, lo, gn):
        flag = "" if same(a, b) else "   <-- peers differ"
        print(f"{case[0]:60} LO {a:22} GN {b:22} saved {case[1]}{flag}")
    if missing:
        print("NO PICK for:", *missing, sep="\n  ")
