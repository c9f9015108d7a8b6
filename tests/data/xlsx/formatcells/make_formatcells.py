# Writes formatcells.xlsx with openpyxl: one column of cells whose number
# formats the Format Cells dialog must recognise, and a 2 x 2 block of
# borders and fills. Run with Debian's python3 (python3-openpyxl).
from openpyxl import Workbook
from openpyxl.styles import Border, Side, PatternFill, Font, Alignment

wb = Workbook()
ws = wb.active
codes = ["0.00", "#,##0", "0.00%", "0.00E+00", "@", "General", "mm-dd-yy", "d-mmm-yy", "h:mm", "# ?/?",
         "##0.0E+0", "0.000"]
for row, code in enumerate(codes, start=1):
    cell = ws.cell(row=row, column=1, value=1234.5)
    cell.number_format = code
thick = Side(style="thick", color="FF0000")
ws["C1"].border = Border(left=thick, top=thick)
ws["D1"].border = Border(top=thick, right=thick)
ws["C2"].border = Border(left=thick, bottom=thick)
ws["D2"].border = Border(right=thick, bottom=thick)
for ref in ("C1", "D1", "C2", "D2"):
    ws[ref].fill = PatternFill("solid", fgColor="FFFF00")
    ws[ref].font = Font(name="Arial", size=12, bold=True)
ws["C2"].alignment = Alignment(wrap_text=True)
wb.save("formatcells.xlsx")
