#!/usr/bin/env python3
"""Writes the fixtures of formulas Gridmere cannot calculate, each with the
value the writing program cached for it:

- xlsxwriter_uncomputable.xlsx (XlsxWriter, which asks for a full
  calculation on load): newer functions, a function without a handler, a
  user-defined function, an undefined name and a table's total row
  (SUBTOTAL over a table column), beside formulas that do calculate;
- libreoffice_external.xlsx (LibreOffice, converted from
  libreoffice_external.fods): references into another workbook, with the
  external link part LibreOffice writes for them.

Needs Debian's python3-xlsxwriter and libreoffice-calc-nogui. Run it from
this folder:

    /usr/bin/python3 make_uncomputable_fixtures.py
"""

import os
import shutil
import subprocess
import tempfile

import xlsxwriter

HERE = os.path.dirname(os.path.abspath(__file__))


def xlsxwriter_fixture():
    wb = xlsxwriter.Workbook(os.path.join(HERE, "xlsxwriter_uncomputable.xlsx"))
    ws = wb.add_worksheet("S")
    for row, value in enumerate([1, 2, 3]):
        ws.write_number(row, 1, value)  # B1:B3
    ws.write_formula("A1", '=_xlfn.TEXTJOIN("-",TRUE,B1:B3)', None, "1-2-3")
    ws.write_formula("A2", "=FISHER(0.5)", None, 0.549306144334055)
    ws.write_formula("A3", "=_xludf.MYFUNC(B1)", None, 42)
    ws.write_formula("A4", "=UNDEFINEDNAME*2", None, 10)
    ws.write_formula("A5", "=_xlfn.XLOOKUP(2,B1:B3,B1:B3)", None, 2)
    ws.write_formula("A6", "=SUM(B1:B3)", None, 6)
    ws.write_formula("A7", "=A3+1", None, 43)
    ws.write_formula("A8", "=_xlfn.IFS(B1>5,1,TRUE,7)", None, 7)
    # A table whose total row counts its second column.
    ws.add_table("D1:E4", {
        "name": "Sales",
        "total_row": True,
        "columns": [{"header": "Column3"},
                    {"header": "Column4", "total_function": "count", "total_value": 2}],
        "data": [["a", 5], ["b", 6]],
    })
    wb.close()


def libreoffice_fixture():
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run(["soffice", "--headless", "--norestore", f"-env:UserInstallation=file://{tmp}/profile",
                        "--convert-to", "xlsx", "--outdir", tmp,
                        os.path.join(HERE, "libreoffice_external.fods")],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        shutil.copy(os.path.join(tmp, "libreoffice_external.xlsx"), HERE)


xlsxwriter_fixture()
libreoffice_fixture()
