"""Shared driving of LibreOffice for the scripts that compute expected
results: the cells of a flat OpenDocument sheet (fixture cells and one
formula per case), headless calculation with the values exported as CSV,
and the conversion of the cases' Excel formula text to OpenFormula.
"""
import csv
import os
import re
import subprocess
import tempfile
from xml.sax.saxutils import escape

# Comma separated, double quotes, UTF-8, raw values (not as shown).
CSV_FILTER = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false"

# Makes LibreOffice match as spreadsheets in files expect: wildcards on,
# case-insensitive, criteria covering the whole cell.
SPREADSHEET_SEARCH_SETTINGS = """<table:calculation-settings table:case-sensitive="false" table:use-wildcards="true"
 table:use-regular-expressions="false" table:search-criteria-must-apply-to-whole-cell="true"/>
"""


def to_open_formula(text, rename, rewrite):
    """Excel formula text to OpenFormula: cells and areas as [.A1] and
    [.A1:.B2]; function names through rename(name); every piece outside
    text literals through rewrite(piece) (the argument separators)."""
    out = []
    for part in re.split(r'("(?:[^"]|"")*")', text):
        if part.startswith('"'):
            out.append(part)
            continue
        part = re.sub(r"\b([A-Z]+[0-9]+):([A-Z]+[0-9]+)\b", r"[.\1:.\2]", part)
        part = re.sub(r"(?<![.:A-Z])\b([A-Z]+[0-9]+)\b(?!\()", r"[.\1]", part)
        part = re.sub(r"\b([A-Z][A-Z0-9.]*)\(", lambda m: rename(m.group(1)) + "(", part)
        out.append(rewrite(part))
    return "of:=" + "".join(out)


def cell_xml(kind, value, to_formula):
    """One cell: ("float", 1), ("boolean", True), ("string", "x"),
    ("formula", "SUM(A1:A3)") with to_formula making its OpenFormula."""
    if kind == "float":
        return f'<table:table-cell office:value-type="float" office:value="{value}"/>'
    if kind == "boolean":
        v = "true" if value else "false"
        return f'<table:table-cell office:value-type="boolean" office:boolean-value="{v}"/>'
    if kind == "string":
        return f'<table:table-cell office:value-type="string"><text:p>{escape(value)}</text:p></table:table-cell>'
    if kind == "formula":
        return f'<table:table-cell table:formula="{escape(to_formula(value), {chr(34): "&quot;"})}"/>'
    return "<table:table-cell/>"


def build_document(fixture, columns, cases, to_formula, min_rows, case_cells=None, hidden_rows=(),
                   settings=""):
    """A sheet whose rows hold the fixture's cells in the given columns and
    then, from row 1 on, the cells case_cells(case) makes of each case (by
    default its formula)."""
    if case_cells is None:
        case_cells = lambda case: [("formula", case)]
    lines = []
    for r in range(1, max(len(cases), min_rows) + 1):
        cells = []
        for col in columns:
            cell = fixture.get(f"{col}{r}")
            cells.append(cell_xml(*cell, to_formula) if cell else "<table:table-cell/>")
        if r <= len(cases):
            cells.extend(cell_xml(kind, value, to_formula) for kind, value in case_cells(cases[r - 1]))
        visibility = ' table:visibility="collapse"' if r in hidden_rows else ""
        lines.append(f"<table:table-row{visibility}>{''.join(cells)}</table:table-row>")
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet>
{settings}<table:table table:name="Sheet1">
{chr(10).join(lines)}
</table:table></office:spreadsheet></office:body></office:document>
"""


def calculate(document):
    """The rows of cell values LibreOffice (headless) computes for the
    document."""
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "cases.fods")
        with open(source, "w", encoding="utf-8") as f:
            f.write(document)
        subprocess.run(["soffice", "--headless", "-env:UserInstallation=file://" + tmp + "/profile",
                        "--convert-to", CSV_FILTER, "--outdir", tmp, source], check=True, capture_output=True)
        with open(os.path.join(tmp, "cases.csv"), encoding="utf-8") as f:
            return list(csv.reader(f))


def write_expected(path, rows):
    """The expected-results file: a header, then formula, LibreOffice's
    result, the result expected here and why the two differ."""
    with open(path, "w", encoding="utf-8", newline="") as f:
        writer = csv.writer(f, lineterminator="\n")
        writer.writerow(["formula", "libreoffice", "expected", "difference"])
        writer.writerows(rows)
