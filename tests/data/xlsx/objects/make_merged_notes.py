#!/usr/bin/python3
# Makes merged-notes-openpyxl.xlsx: A5:C7 merged, with a comment on its
# first cell A5 and on the covered cells C5 and B7 (listed in that order),
# a text in A5, a number in E1 and a comment on E3 outside the area.
# openpyxl refuses a comment on a covered cell, so the comments are given
# first and the area is declared after them. Needs python3-openpyxl from
# Debian.
import openpyxl
from openpyxl.comments import Comment
from openpyxl.worksheet.merge import MergedCellRange

book = openpyxl.Workbook()
sheet = book.active
sheet.title = 'Notes'
sheet['A5'] = 'first'
sheet['E1'] = 42
sheet['A5'].comment = Comment('on the first cell', 'Ann')
sheet['B7'].comment = Comment('on a covered cell', 'Bob')
sheet['C5'].comment = Comment('on another covered cell', 'Cy')
sheet['E3'].comment = Comment('outside', 'Ann')
sheet.merged_cells.add(MergedCellRange(sheet, 'A5:C7'))
book.save('merged-notes-openpyxl.xlsx')
