#!/usr/bin/env python3
# Makes openpyxl-empty-workbook-protection.xlsx with python3-openpyxl: a
# workbook nobody protected, whose workbook.xml still holds an empty
# <workbookProtection/>, as openpyxl and LibreOffice write it.
import openpyxl
from openpyxl.workbook.protection import WorkbookProtection

wb = openpyxl.Workbook()
wb.active['A1'] = 42
wb.security = WorkbookProtection()
wb.save('openpyxl-empty-workbook-protection.xlsx')
