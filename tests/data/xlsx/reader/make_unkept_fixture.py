#!/usr/bin/env python3
"""Writes openpyxl_unkept.xlsx: a workbook holding what Gridmere does not
keep (a conditional format, a comment, data validation, a filter and a chart
sheet between two worksheets, the second of them active).

Needs Debian's python3-openpyxl. Run it from this folder:

    /usr/bin/python3 make_unkept_fixture.py
"""

import os

import openpyxl
from openpyxl.chart import BarChart, Reference
from openpyxl.comments import Comment
from openpyxl.formatting.rule import CellIsRule
from openpyxl.styles import PatternFill
from openpyxl.worksheet.datavalidation import DataValidation

HERE = os.path.dirname(os.path.abspath(__file__))

wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Sheet1"
for row in range(1, 5):
    ws.cell(row=row, column=1, value=row * 10)
ws.conditional_formatting.add(
    "A1:A4", CellIsRule(operator="greaterThan", formula=["15"], fill=PatternFill("solid", fgColor="FFFF00")))
ws["B1"] = "note"
ws["B1"].comment = Comment("kept elsewhere", "tester")
dv = DataValidation(type="whole", operator="between", formula1="0", formula2="100")
ws.add_data_validation(dv)
dv.add("A1:A4")
ws.auto_filter.ref = "A1:A4"

chart = wb.create_chartsheet("Chart1")
bars = BarChart()
bars.add_data(Reference(ws, min_col=1, min_row=1, max_row=4))
chart.add_chart(bars)

second = wb.create_sheet("Sheet2")
second["A1"] = "after the chart"
wb.active = 2
wb.save(os.path.join(HERE, "openpyxl_unkept.xlsx"))
