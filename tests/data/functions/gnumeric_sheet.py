"""Driving of Gnumeric for the scripts that compute expected results: the
cells of a small Office Open XML workbook (fixture cells and one formula per
case, no cached values), recalculated by ssconvert --recalc and exported as
raw CSV values."""
import csv
import os
import re
import subprocess
import tempfile
import zipfile
from xml.sax.saxutils import escape

# The functions an Office Open XML file names with the _xlfn. prefix.
FUTURE_FUNCTIONS = {
    "ACOT", "ACOTH", "AGGREGATE", "BINOM.DIST", "CEILING.MATH", "CEILING.PRECISE", "CHISQ.DIST",
    "COVARIANCE.P", "COVARIANCE.S", "DAYS", "FLOOR.MATH", "FLOOR.PRECISE", "IFNA", "ISOWEEKNUM",
    "NORM.DIST", "NORM.S.DIST", "NORM.INV", "NORM.S.INV", "XOR", "STDEV.S", "STDEV.P", "VAR.S", "VAR.P",
    "EXPON.DIST", "POISSON.DIST", "T.DIST", "LOGNORM.DIST", "GAMMA.DIST", "WEIBULL.DIST", "CONCAT",
    "TEXTJOIN", "IFS", "SWITCH", "MAXIFS", "MINIFS", "NUMBERVALUE", "ISO.CEILING",
}


def to_ooxml_formula(text):
    out = []
    for part in re.split(r'("(?:[^"]|"")*")', text):
        if not part.startswith('"'):
            part = re.sub(r"\b([A-Z][A-Z0-9.]*)\(",
                          lambda m: ("_xlfn." if m.group(1) in FUTURE_FUNCTIONS else "") + m.group(1) + "(", part)
        out.append(part)
    return "".join(out)


def column_name(index):
    name = ""
    index += 1
    while index:
        index, rest = divmod(index - 1, 26)
        name = chr(65 + rest) + name
    return name


def split_cell(ref):
    m = re.fullmatch(r"([A-Z]+)([0-9]+)", ref)
    col = 0
    for c in m.group(1):
        col = col * 26 + ord(c) - 64
    return int(m.group(2)) - 1, col - 1


def cell_xml(ref, kind, value):
    if kind == "float":
        return f'<c r="{ref}"><v>{value}</v></c>'
    if kind == "boolean":
        return f'<c r="{ref}" t="b"><v>{1 if value else 0}</v></c>'
    if kind == "string":
        return f'<c r="{ref}" t="inlineStr"><is><t xml:space="preserve">{escape(value)}</t></is></c>'
    if kind == "formula":
        return f'<c r="{ref}"><f>{escape(to_ooxml_formula(value))}</f></c>'
    if kind == "array":
        formula, rows, cols = value
        row, col = split_cell(ref)
        last = column_name(col + cols - 1) + str(row + rows)
        return f'<c r="{ref}"><f t="array" ref="{ref}:{last}">{escape(to_ooxml_formula(formula))}</f></c>'
    raise ValueError(kind)


def calculate(cells):
    """The rows of values Gnumeric computes for cells {"A1": (kind, value)}."""
    by_row = {}
    for ref, (kind, value) in cells.items():
        row, col = split_cell(ref)
        by_row.setdefault(row, []).append((col, cell_xml(ref, kind, value)))
    rows = "".join(f'<row r="{r + 1}">' + "".join(x for _, x in sorted(by_row[r])) + "</row>" for r in sorted(by_row))
    sheet = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
             '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
             f'<sheetData>{rows}</sheetData></worksheet>')
    parts = {
        "[Content_Types].xml": '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>',
        "_rels/.rels": '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>',
        "xl/workbook.xml": '<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>',
        "xl/_rels/workbook.xml.rels": '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>',
        "xl/worksheets/sheet1.xml": sheet,
    }
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "cases.xlsx")
        with zipfile.ZipFile(source, "w") as z:
            for name, text in parts.items():
                z.writestr(name, text)
        target = os.path.join(tmp, "cases.csv")
        subprocess.run(["ssconvert", "--recalc", "-O", "format=raw", "-T", "Gnumeric_stf:stf_assistant",
                        source, target], check=True, capture_output=True)
        with open(target, encoding="utf-8") as f:
            return list(csv.reader(f))
