#!/usr/bin/env python3
# Makes libreoffice-functions.xls: formulas of built-in functions the engine
# has no handler for, written by LibreOffice (python3-openpyxl writes the
# workbook, LibreOffice converts it and stores its results):
#   python3 make_functions_fixture.py && soffice --headless --convert-to xls functions.xlsx
#   mv functions.xls libreoffice-functions.xls
import openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = 'Functions'
ws['D1'] = 'Amount'; ws['D2'] = 5; ws['D3'] = 7
ws['A1'] = '=SLN(30000,7500,10)'
ws['A2'] = '=DSUM(D1:D3,1,D1:D2)'
ws['A3'] = '=TYPE(1)'
ws['A4'] = '=FISHER(0.5)'
ws['A5'] = '=CONFIDENCE(0.05,1,100)'
wb.save('functions.xlsx')
