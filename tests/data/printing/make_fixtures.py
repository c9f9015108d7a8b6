# Fixture workbooks for the printing tests: written by openpyxl, printed to
# PDF by LibreOffice for the page counts the tests expect.
import openpyxl
from openpyxl.worksheet.pagebreak import Break, RowBreak
from openpyxl.worksheet.page import PageMargins

def base(rows, cols=3):
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Data"
    for r in range(1, rows + 1):
        for c in range(1, cols + 1):
            ws.cell(row=r, column=c, value=f"r{r}c{c}")
    ws.page_margins = PageMargins(left=0.75, right=0.75, top=1.0, bottom=1.0, header=0.5, footer=0.5)
    ws.page_setup.paperSize = ws.PAPERSIZE_A4
    return wb, ws

wb, ws = base(100)
wb.save("rows100.xlsx")

wb, ws = base(100)
ws.row_breaks.append(Break(id=30))
ws.row_breaks.append(Break(id=60))
wb.save("rowbreaks.xlsx")

wb, ws = base(300)
ws.sheet_properties.pageSetUpPr.fitToPage = True
ws.page_setup.fitToWidth = 1
ws.page_setup.fitToHeight = 1
wb.save("fittopage.xlsx")

wb, ws = base(120)
ws.print_area = "A10:C110"
ws.print_title_rows = "1:2"
wb.save("titles.xlsx")

wb, ws = base(60, 30)
ws.page_setup.orientation = "landscape"
wb.save("landscape.xlsx")
