#!/usr/bin/python3
# Builds sample.xlsx, the workbook of the program's smoke run, with openpyxl
# (Debian's python3-openpyxl): a small budget with styles, dates and formulas.
import datetime
from openpyxl import Workbook
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side

wb = Workbook()
ws = wb.active
ws.title = "Бюджет"
thin = Side(style="thin", color="808080")
header_fill = PatternFill("solid", fgColor="2B579A")
ws.append(["Статья", "Январь", "Февраль", "Март", "Итого"])
rows = [
    ("Аренда", 45000, 45000, 47000),
    ("Зарплата", 180000, 182500, 185000),
    ("Связь", 3200, 3150, 3400),
    ("Канцелярия", 1250.5, 980, 1430.75),
    ("Транспорт", 7800, 8100, 7650),
]
for r in rows:
    ws.append(list(r))
for i in range(2, 2 + len(rows)):
    ws.cell(i, 5).value = f"=SUM(B{i}:D{i})"
total = 2 + len(rows)
ws.cell(total, 1).value = "Всего"
for col in "BCDE":
    ws[f"{col}{total}"] = f"=SUM({col}2:{col}{total - 1})"
for cell in ws[1]:
    cell.font = Font(bold=True, color="FFFFFF")
    cell.fill = header_fill
    cell.alignment = Alignment(horizontal="center")
for row in ws.iter_rows(min_row=1, max_row=total, max_col=5):
    for cell in row:
        cell.border = Border(left=thin, right=thin, top=thin, bottom=thin)
        if cell.column > 1 and cell.row > 1:
            cell.number_format = "#,##0.00"
for cell in ws[total]:
    cell.font = Font(bold=True)
    cell.fill = PatternFill("solid", fgColor="DDEBF7")
ws["A10"] = "Составлено"
ws["B10"] = datetime.date(2026, 12, 17)
ws["B10"].number_format = "dd.mm.yyyy"
ws["A11"] = "Доля аренды"
ws["B11"] = f"=E2/E{total}"
ws["B11"].number_format = "0.0%"
ws.column_dimensions["A"].width = 16
for col in "BCDE":
    ws.column_dimensions[col].width = 13
notes = wb.create_sheet("Заметки")
notes["A1"] = "Второй лист"
wb.save("sample.xlsx")
