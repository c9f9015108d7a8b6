# Writes the fixtures of the rule kinds that stand for a formula: blanks,
# errors, text not contained and time periods (kinds-openpyxl.xlsx, whose
# rules carry no formula, and kinds-xlsxwriter.xlsx, whose rules carry
# XlsxWriter's), and a rule fill whose pattern has both colours, the
# background one yellow (openpyxl). Not run by CI:
#
#   /usr/bin/python3 tests/data/xlsx/conditional/make_kinds.py
#
# Needs: python3-openpyxl, python3-xlsxwriter.
import datetime
import os

import openpyxl
import xlsxwriter
from openpyxl.formatting.rule import Rule
from openpyxl.styles import PatternFill
from openpyxl.styles.differential import DifferentialStyle

here = os.path.dirname(os.path.abspath(__file__))
values = [1, None, '=1/0', 'apple pie', 'pear', datetime.date.today()]


def openpyxl_file(path):
    book = openpyxl.Workbook()
    ws = book.active
    ws.title = 'Rules'
    for row, value in enumerate(values, 1):
        if value is not None:
            ws.cell(row, 1, value)
    red = DifferentialStyle(fill=PatternFill(bgColor='FFFF0000'))
    cf = ws.conditional_formatting
    cf.add('A1:A6', Rule(type='containsBlanks', dxf=red))
    cf.add('A1:A6', Rule(type='notContainsBlanks', dxf=red))
    cf.add('A1:A6', Rule(type='containsErrors', dxf=red))
    cf.add('A1:A6', Rule(type='notContainsErrors', dxf=red))
    cf.add('A1:A6', Rule(type='notContainsText', operator='notContains', text='apple', dxf=red))
    cf.add('A1:A6', Rule(type='timePeriod', timePeriod='today', dxf=red))
    both = DifferentialStyle(fill=PatternFill(fgColor='FFFF0000', bgColor='FFFFFF00'))
    cf.add('B1:B6', Rule(type='expression', formula=['TRUE'], dxf=both))
    book.save(path)


def xlsxwriter_file(path):
    book = xlsxwriter.Workbook(path)
    ws = book.add_worksheet('Rules')
    date = book.add_format({'num_format': 'yyyy-mm-dd'})
    for row, value in enumerate(values):
        if isinstance(value, datetime.date):
            ws.write_datetime(row, 0, datetime.datetime.combine(value, datetime.time()), date)
        elif isinstance(value, str) and value.startswith('='):
            ws.write_formula(row, 0, value)
        elif value is not None:
            ws.write(row, 0, value)
    red = book.add_format({'bg_color': '#FF0000'})
    for options in ({'type': 'blanks'}, {'type': 'no_blanks'}, {'type': 'errors'}, {'type': 'no_errors'},
                    {'type': 'text', 'criteria': 'not containing', 'value': 'apple'},
                    {'type': 'time_period', 'criteria': 'today'}):
        ws.conditional_format('A1:A6', dict(options, format=red))
    book.close()


openpyxl_file(os.path.join(here, 'kinds-openpyxl.xlsx'))
xlsxwriter_file(os.path.join(here, 'kinds-xlsxwriter.xlsx'))
