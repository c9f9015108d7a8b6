#!/usr/bin/env python3
"""Writes names_locale.xlsx with openpyxl (Debian's python3-openpyxl): a
sheet "Data" with 2, 3 and 4 in A1:A3 and defined names holding constants,
references, an array constant and functions, each used by a formula in
column B. openpyxl computes nothing, so the file keeps no values: whoever
opens it calculates. Run it from this folder:

    /usr/bin/python3 make_names_fixture.py
"""

import os

import openpyxl
from openpyxl.workbook.defined_name import DefinedName

HERE = os.path.dirname(os.path.abspath(__file__))

NAMES = [
    ("Rate", "0.25"),
    ("Big", "1500.75"),
    ("Cells", "Data!$A$1:$A$3"),
    ("List", "{1.5,2.5;3.5,4.5}"),
    ("Rounded", "ROUND(2.345,2)"),
    ("Total", "SUM(Data!$A$1:$A$3)*0.5"),
    ("Label", '"a,b"'),
]

FORMULAS = [
    "=A1*Rate",
    "=Big+A1",
    "=SUM(Cells)",
    "=SUM(List)",
    "=Rounded",
    "=Total",
    "=Label",
    "=INDEX(List,2,1)",
]


def main():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Data"
    for row, value in enumerate([2, 3, 4], start=1):
        ws.cell(row=row, column=1, value=value)
    for row, formula in enumerate(FORMULAS, start=1):
        ws.cell(row=row, column=2, value=formula)
    for name, text in NAMES:
        defined = DefinedName(name, attr_text=text)
        # openpyxl 3.0 keeps a list; 3.1 a mapping.
        if hasattr(wb.defined_names, "append"):
            wb.defined_names.append(defined)
        else:
            wb.defined_names[name] = defined
    wb.save(os.path.join(HERE, "names_locale.xlsx"))


if __name__ == "__main__":
    main()
