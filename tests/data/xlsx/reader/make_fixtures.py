#!/usr/bin/env python3
"""Writes the XLSX reader's fixtures with independent programs and, beside
each, the values the writing program was told to write (a .expected text
file of "key<TAB>value" lines that the test compares with what it loads).

Needs Debian's python3-xlsxwriter, python3-openpyxl and, for the LibreOffice
copy, libreoffice-calc-nogui. Run it from this folder:

    /usr/bin/python3 make_fixtures.py
"""

import os
import shutil
import subprocess
import tempfile

import openpyxl
import xlsxwriter
from openpyxl.styles import Alignment, Font, NamedStyle, PatternFill, Protection
from openpyxl.styles.colors import Color
from openpyxl.workbook.protection import WorkbookProtection
from openpyxl.worksheet.protection import SheetProtection

HERE = os.path.dirname(os.path.abspath(__file__))


def write_expected(name, lines):
    with open(os.path.join(HERE, name + ".expected"), "w", encoding="utf-8") as f:
        for key, value in lines:
            f.write(f"{key}\t{value}\n")


def xlsxwriter_fixture():
    """Values of every type, formulas with cached values, an array formula,
    rich text, styles, merges, names of both scopes, print area and titles,
    frozen panes, outlines, hidden rows and columns, hyperlinks of three
    kinds and a legacy sheet password."""
    name = "xlsxwriter_values"
    wb = xlsxwriter.Workbook(os.path.join(HERE, name + ".xlsx"))
    ws = wb.add_worksheet("Data")
    other = wb.add_worksheet("Other Sheet")
    bold_red = wb.add_format({"bold": True, "font_color": "#FF0000", "bg_color": "#FFFF00",
                              "border": 1, "align": "center", "text_wrap": True})
    date_fmt = wb.add_format({"num_format": "yyyy-mm-dd"})
    pct = wb.add_format({"num_format": "0.00%", "italic": True})
    exp = []
    ws.write_number("A1", 42.5)
    exp.append(("Data!A1", "n:42.5"))
    ws.write_string("A2", "Привет, мир")
    exp.append(("Data!A2", "s:Привет, мир"))
    ws.write_boolean("A3", True)
    exp.append(("Data!A3", "b:1"))
    ws.write_number("A4", 45000, date_fmt)
    exp.append(("Data!A4", "n:45000"))
    exp.append(("Data!A4.format", "yyyy-mm-dd"))
    ws.write_number("A5", 0.125, pct)
    exp.append(("Data!A5", "n:0.125"))
    exp.append(("Data!A5.italic", "1"))
    ws.write_formula("B1", "=A1*2", None, 85)
    exp.append(("Data!B1", "n:85"))
    exp.append(("Data!B1.formula", "=A1*2"))
    ws.write_formula("B2", '=UPPER("abc")', None, "ABC")
    exp.append(("Data!B2", "s:ABC"))
    exp.append(("Data!B2.formula", '=UPPER("abc")'))
    ws.write_formula("B3", "=1/0", None, "#DIV/0!")
    exp.append(("Data!B3", "e:#DIV/0!"))
    ws.write_array_formula("C1:C2", "{=A1:A2}", None, 42.5)
    exp.append(("Data!C1", "n:42.5"))
    exp.append(("Data!C1.array", "C1:C2"))
    ws.write_rich_string("D1", "plain ", wb.add_format({"bold": True}), "bold", " tail")
    exp.append(("Data!D1", "r:plain bold tail"))
    exp.append(("Data!D1.runs", "2"))
    ws.write("E1", "styled", bold_red)
    exp.append(("Data!E1", "s:styled"))
    exp.append(("Data!E1.bold", "1"))
    exp.append(("Data!E1.fontcolor", "FF0000"))
    exp.append(("Data!E1.fill", "FFFF00"))
    exp.append(("Data!E1.wrap", "1"))
    exp.append(("Data!E1.alignhorz", "center"))
    ws.merge_range("F1:G2", "merged")
    exp.append(("Data.merge", "F1:G2"))
    wb.define_name("GlobalName", "=Data!$A$1:$A$3")
    exp.append(("name:GlobalName", "Data!$A$1:$A$3"))
    wb.define_name("'Other Sheet'!LocalName", "='Other Sheet'!$B$2")
    exp.append(("name:LocalName@Other Sheet", "'Other Sheet'!$B$2"))
    ws.print_area("A1:G20")
    exp.append(("Data.printarea", "A1:G20"))
    ws.repeat_rows(0, 1)
    exp.append(("Data.rowstorepeat", "1:2"))
    ws.repeat_columns("A:B")
    exp.append(("Data.columnstorepeat", "A:B"))
    ws.freeze_panes(2, 1, 20, 5)
    exp.append(("Data.frozen", "row=1 column=0"))
    exp.append(("Data.firstscrollable", "row=20 column=5"))
    for row in range(10, 14):
        ws.set_row(row, None, None, {"level": 1})
    ws.set_row(14, None, None, {"level": 2, "hidden": True})
    exp.append(("Data.outline.row15", "2"))
    exp.append(("Data.hidden.row15", "1"))
    ws.set_column("H:H", 20, None, {"hidden": True})
    exp.append(("Data.hidden.colH", "1"))
    ws.set_column("I:J", 30)
    exp.append(("Data.width.colI", "30"))
    ws.write_url("A7", "https://example.com/page", string="Example")
    exp.append(("link:Data!A7", "https://example.com/page"))
    ws.write_url("A8", "internal:'Other Sheet'!B2", string="Inside")
    exp.append(("link:Data!A8", "='Other Sheet'!B2"))
    ws.write_url("A9", "mailto:someone@example.com", string="Mail")
    exp.append(("link:Data!A9", "mailto:someone@example.com"))
    other.write("B2", 7)
    exp.append(("Other Sheet!B2", "n:7"))
    other.protect("secret")
    exp.append(("Other Sheet.protected", "1"))
    exp.append(("Other Sheet.password", "legacy secret"))
    other.set_landscape()
    other.set_margins(left=1.0, right=0.5, top=0.75, bottom=0.25)
    other.set_header("&LLeft&CCenter&RRight")
    exp.append(("Other Sheet.orientation", "landscape"))
    exp.append(("Other Sheet.margins", "1 0.75 0.5 0.25"))
    exp.append(("Other Sheet.header", "Left|Center|Right"))
    other.activate()
    exp.append(("activesheet", "Other Sheet"))
    wb.close()
    write_expected(name, exp)


def openpyxl_fixture():
    """Theme colours with tint, cell formats that inherit from a named
    style, the 1904 date system, the strong (hashed) protection of the
    workbook and a sheet, and a hidden sheet."""
    name = "openpyxl_styles"
    wb = openpyxl.Workbook()
    wb.epoch = openpyxl.utils.datetime.CALENDAR_MAC_1904
    ws = wb.active
    ws.title = "Styles"
    exp = [("date1904", "1")]
    ws["A1"] = "theme"
    ws["A1"].font = Font(color=Color(theme=4, tint=0.5))
    exp.append(("Styles!A1.fonttheme", "4 0.5"))
    named = NamedStyle(name="Centered")
    named.alignment = Alignment(horizontal="center")
    named.font = Font(bold=True)
    wb.add_named_style(named)
    ws["A2"] = "inherits"
    ws["A2"].style = "Centered"
    exp.append(("Styles!A2.alignhorz", "center"))
    ws["A3"] = "unlocked"
    ws["A3"].protection = Protection(locked=False)
    exp.append(("Styles!A3.locked", "0"))
    ws["A4"] = "fill"
    ws["A4"].fill = PatternFill("solid", fgColor="FF00B050")
    exp.append(("Styles!A4.fill", "00B050"))
    ws.protection = SheetProtection(sheet=True, algorithmName="SHA-512",
                                    hashValue="ZmFrZWhhc2g=", saltValue="c2FsdA==", spinCount=100000)
    exp.append(("Styles.protected", "1"))
    exp.append(("Styles.spincount", "100000"))
    wb.security = WorkbookProtection(lockStructure=True, workbookAlgorithmName="SHA-512",
                                     workbookHashValue="aGFzaA==", workbookSaltValue="c2FsdA==",
                                     workbookSpinCount=100000)
    exp.append(("workbook.protected", "1"))
    hidden = wb.create_sheet("Hidden")
    hidden.sheet_state = "hidden"
    hidden["A1"] = 1
    exp.append(("Hidden.visible", "0"))
    wb.save(os.path.join(HERE, name + ".xlsx"))
    write_expected(name, exp)


def save_with_libreoffice(source, target, extension="xlsx", filter_name="Calc MS Excel 2007 XML"):
    """Opens a fixture in LibreOffice (which recalculates it) and saves it
    again as XLSX (or the format given); False when LibreOffice is not
    installed."""
    soffice = shutil.which("soffice")
    if not soffice:
        print("LibreOffice not found: %s is not made" % target)
        return False
    with tempfile.TemporaryDirectory() as tmp:
        profile = "file://" + os.path.join(tmp, "profile")
        subprocess.run([soffice, "-env:UserInstallation=" + profile, "--headless", "--convert-to",
                        extension + ":" + filter_name, "--outdir", tmp,
                        os.path.join(HERE, source)], check=True, capture_output=True)
        converted = os.path.splitext(source)[0] + "." + extension
        shutil.copy(os.path.join(tmp, converted), os.path.join(HERE, target))
    return True


def computed_values(copy, sheet_name, cells):
    """The values LibreOffice computed for the cells of its copy, as
    expected-value lines, and the copy's sheet."""
    sheet = openpyxl.load_workbook(os.path.join(HERE, copy), data_only=True)[sheet_name]
    lines = []
    for cell in cells:
        value = sheet[cell].value
        if isinstance(value, bool):
            text = "b:%d" % value
        elif isinstance(value, (int, float)):
            text = "n:%r" % float(value)
            if float(value).is_integer():
                text = "n:%d" % int(value)
        elif isinstance(value, str) and value.startswith("#"):
            text = "e:" + value
        else:
            text = "s:" + str(value)
        lines.append((sheet_name + "!" + cell + ".value", text))
    return lines, sheet


def libreoffice_copy():
    """The first fixture opened and saved again by LibreOffice."""
    if not save_with_libreoffice("xlsxwriter_values.xlsx", "libreoffice_values.xlsx"):
        return
    # LibreOffice keeps the values, formulas, merges and names it was given.
    keep = ("Data!A1", "Data!A2", "Data!A3", "Data!A4", "Data!B1", "Data!B2", "Data!D1", "Data!E1",
            "Data!E1.bold", "Data.merge", "Other Sheet!B2", "Data!B1.formula", "Data.printarea")
    lines = []
    with open(os.path.join(HERE, "xlsxwriter_values.expected"), encoding="utf-8") as f:
        for line in f:
            key, value = line.rstrip("\n").split("\t", 1)
            if key in keep:
                lines.append((key, value))
    write_expected("libreoffice_values", lines)
    # The same workbook as a template (XLTX: another content type).
    if save_with_libreoffice("xlsxwriter_values.xlsx", "libreoffice_template.xltx", "xltx",
                             "Calc MS Excel 2007 XML Template"):
        write_expected("libreoffice_template", lines)


def formulas_fixture():
    """Formulas without cached values (openpyxl writes none): plain and
    absolute references, other sheets, defined names of both scopes, an
    array formula, functions written with the _xlfn. prefix, text, logical
    and error results. The LibreOffice copy (recalculated on save) holds
    the values LibreOffice computed; they are the expected values of both
    files, so that what we calculate is checked against another program."""
    from openpyxl.workbook.defined_name import DefinedName
    name = "openpyxl_formulas"
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Calc"
    other = wb.create_sheet("Other Data")
    for row, (a, b) in enumerate([(1, 10), (2, 20), (3, 30), (4, 40)], start=1):
        ws.cell(row=row, column=1, value=a)
        ws.cell(row=row, column=2, value=b)
        # Relative and absolute references, copied down as a user would.
        ws.cell(row=row, column=3, value=f"=A{row}*B{row}+$A$1")
    other["A1"] = 2.5
    other["A2"] = "text"
    formulas = {
        "D1": "=SUM(C1:C4)",
        "D2": "='Other Data'!A1*4",
        "D3": "=Total/2",
        "D4": "=LocalRate*10",
        "D5": '=UPPER(\'Other Data\'!A2)&"-"&LEN("abc")',
        "D6": "=IF(A1>0,TRUE,FALSE)",
        "D7": "=1/0",
        "D8": "=_xlfn.IFNA(NA(),\"none\")",
        "D9": "=_xlfn.STDEV.S(A1:A4)",
        "D10": "=ROUND(AVERAGE(B1:B4)/3,4)",
        "D11": "=SUMPRODUCT(A1:A4,B1:B4)",
        "D12": "=_xlfn.DAYS(45000,44000)",
    }
    for cell, text in formulas.items():
        ws[cell] = text
    # openpyxl 3.0 writes an array formula from the cell's attributes.
    ws["E1"] = "=A1:A4*2"
    ws.formula_attributes["E1"] = {"t": "array", "ref": "E1:E4"}
    wb.defined_names.append(DefinedName("Total", attr_text="Calc!$D$1"))
    rate = DefinedName("LocalRate", attr_text="'Other Data'!$A$1", localSheetId=0)
    wb.defined_names.append(rate)
    wb.save(os.path.join(HERE, name + ".xlsx"))

    if not save_with_libreoffice(name + ".xlsx", "libreoffice_formulas.xlsx"):
        return
    cells = [f"C{row}" for row in range(1, 5)] + list(formulas) + [f"E{row}" for row in range(1, 5)]
    lines = computed_values("libreoffice_formulas.xlsx", "Calc", cells)[0]
    lines.append(("Calc!D3.formula", "=Total/2"))
    lines.append(("Calc!E1.arrayarea", "E1:E4"))
    lines.append(("name:Total", "Calc!$D$1"))
    lines.append(("name:LocalRate@Calc", "'Other Data'!$A$1"))
    write_expected(name, lines)
    write_expected("libreoffice_formulas", lines)


def shared_fixture():
    """Shared formulas (a column and a row group, written as the master's
    text and dependents that only name its group), a defined name using a
    function written with the _xlfn. prefix, and font colours given as a
    theme colour with tints. LibreOffice opens the file, recalculates it
    and saves a copy: its values, and the RGB colours it resolved the
    tints to, are the expected values of the openpyxl file."""
    from openpyxl.workbook.defined_name import DefinedName
    name = "openpyxl_shared"
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Calc"
    for row in range(1, 7):
        ws.cell(row=row, column=1, value=row)
        ws.cell(row=row, column=2, value=row * 10)
    ws["C1"] = "=A1*B1+$A$1"
    ws.formula_attributes["C1"] = {"t": "shared", "ref": "C1:C6", "si": "0"}
    # A dependent holds no text of its own: "=" typed as a formula.
    for row in range(2, 7):
        ws.cell(row=row, column=3, value="=").data_type = "f"
        ws.formula_attributes["C%d" % row] = {"t": "shared", "si": "0"}
    ws["A8"] = "=SUM(A1:A6)"
    ws.formula_attributes["A8"] = {"t": "shared", "ref": "A8:C8", "si": "1"}
    for column in "BC":
        ws[column + "8"] = "="
        ws[column + "8"].data_type = "f"
        ws.formula_attributes[column + "8"] = {"t": "shared", "si": "1"}
    wb.defined_names.append(DefinedName("Spread", attr_text="_xlfn.STDEV.S(Calc!$A$1:$A$6)"))
    ws["D1"] = "=Spread"
    ws["D2"] = "=ROUND(Spread*100,0)"
    tints = {"F1": 0.0, "F2": 0.3999755851924192, "F3": 0.5999938962981048,
             "F4": 0.7999816888943144, "F5": -0.249977111117893, "F6": -0.499984740745262}
    for cell, tint in tints.items():
        ws[cell] = "tint"
        ws[cell].font = Font(color=Color(theme=4, tint=tint))
    wb.save(os.path.join(HERE, name + ".xlsx"))

    if not save_with_libreoffice(name + ".xlsx", "libreoffice_shared.xlsx"):
        return
    cells = ["C%d" % row for row in range(1, 7)] + ["A8", "B8", "C8", "D1", "D2"]
    lines, sheet = computed_values("libreoffice_shared.xlsx", "Calc", cells)
    for cell in tints:
        # LibreOffice writes the colour it resolved the tint to (rounded
        # its own way: within one step of each channel).
        lines.append(("Calc!" + cell + ".tintcolor", sheet[cell].font.color.rgb[-6:].upper()))
    write_expected(name, lines)
    write_expected("libreoffice_shared", lines)


def panes_fixture():
    """Frozen panes whose scrollable part was scrolled away from the frozen
    part (the pane's own topLeftCell), one scrolled pane whose first cell is
    no single cell, and a sheet without panes."""
    name = "openpyxl_panes"
    wb = openpyxl.Workbook()
    exp = []
    cases = [
        # sheet, frozen at, the pane's first cell, frozen, first scrollable cell
        ("Both", "B3", "D10", "row=1 column=0", "row=9 column=3"),
        ("Rows", "A4", "C40", "row=2 column=-1", "row=39 column=2"),
        ("Columns", "C1", "H1", "row=-1 column=1", "row=0 column=7"),
        # A range is no single cell: the scrollable part starts after the frozen one.
        ("Range", "C2", "D10:E12", "row=0 column=1", "row=1 column=2"),
        ("Text", "B2", "nowhere", "row=0 column=0", "row=1 column=1"),
    ]
    ws = wb.active
    for index, (title, frozen_at, first_cell, frozen, first) in enumerate(cases):
        if index:
            ws = wb.create_sheet(title)
        ws.title = title
        ws["A1"] = title
        ws.freeze_panes = frozen_at
        ws.sheet_view.pane.topLeftCell = first_cell
        exp.append((title + ".frozen", frozen))
        exp.append((title + ".firstscrollable", first))
    plain = wb.create_sheet("Plain")
    plain["A1"] = 1
    exp.append(("Plain.frozen", "row=-1 column=-1"))
    exp.append(("Plain.firstscrollable", "row=0 column=0"))
    wb.save(os.path.join(HERE, name + ".xlsx"))
    write_expected(name, exp)


if __name__ == "__main__":
    xlsxwriter_fixture()
    openpyxl_fixture()
    libreoffice_copy()
    formulas_fixture()
    shared_fixture()
    panes_fixture()
