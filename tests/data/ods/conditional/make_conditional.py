#!/usr/bin/python3
"""Makes conditional.ods: an XLSX with one rule of each kind, written by
openpyxl, packaged as ODS by LibreOffice (soffice --headless --convert-to
ods). The tests read the ODS only; they need neither program.

Sheet "Sales", values 1..10 in A1:A10 and B1:B10, texts in C1:C10:
  A1:A10  cell is > 5 (red fill), between 2 and 4 (green), = 7 (blue)
  B2:B10  formula =A2>5 (red: anchored at B2, so relative to the range)
  D1:D10  two-colour scale min..max, red to green
  E1:E10  three-colour scale min, percentile 50, max
  F1:F10  data bar min..max
  G1:G10  icon set 3Arrows, percent 0/33/67
  H1:H10  top 3, bottom 20 percent, above average, duplicates
  C1:C10  contains "ap", begins with "b" (no rule kind of ours: skipped)
"""
import os
import subprocess
import tempfile

from openpyxl import Workbook
from openpyxl.formatting.rule import (CellIsRule, ColorScaleRule, DataBarRule, FormulaRule,
                                      IconSetRule, Rule)
from openpyxl.styles import PatternFill
from openpyxl.styles.differential import DifferentialStyle

HERE = os.path.dirname(os.path.abspath(__file__))


def fill(color):
    return PatternFill(start_color=color, end_color=color, fill_type='solid')


def main():
    book = Workbook()
    sheet = book.active
    sheet.title = 'Sales'
    words = ['apple', 'banana', 'cherry', 'grape', 'apricot', 'berry', 'lime', 'apple', 'kiwi', 'plum']
    for row in range(1, 11):
        for column in 'ABDEFGH':
            sheet[f'{column}{row}'] = row
        sheet[f'C{row}'] = words[row - 1]
    sheet['H10'] = 9
    cf = sheet.conditional_formatting
    cf.add('A1:A10', CellIsRule(operator='greaterThan', formula=['5'], fill=fill('FF0000')))
    cf.add('A1:A10', CellIsRule(operator='between', formula=['2', '4'], fill=fill('00FF00')))
    cf.add('A1:A10', CellIsRule(operator='equal', formula=['7'], fill=fill('0000FF')))
    cf.add('B2:B10', FormulaRule(formula=['A2>5'], fill=fill('FF0000')))
    cf.add('D1:D10', ColorScaleRule(start_type='min', start_color='FF0000', end_type='max',
                                    end_color='00FF00'))
    cf.add('E1:E10', ColorScaleRule(start_type='min', start_color='FF0000', mid_type='percentile',
                                    mid_value=50, mid_color='FFFF00', end_type='max', end_color='00FF00'))
    cf.add('F1:F10', DataBarRule(start_type='min', end_type='max', color='638EC6'))
    cf.add('G1:G10', IconSetRule('3Arrows', 'percent', [0, 33, 67]))
    cf.add('H1:H10', Rule(type='top10', rank=3, dxf=DifferentialStyle(fill=fill('FF0000'))))
    cf.add('H1:H10', Rule(type='top10', rank=20, percent=True, bottom=True,
                          dxf=DifferentialStyle(fill=fill('00FF00'))))
    cf.add('H1:H10', Rule(type='aboveAverage', dxf=DifferentialStyle(fill=fill('0000FF'))))
    cf.add('H1:H10', Rule(type='duplicateValues', dxf=DifferentialStyle(fill=fill('FFFF00'))))
    cf.add('C1:C10', Rule(type='containsText', operator='containsText', text='ap',
                          formula=['NOT(ISERROR(SEARCH("ap",C1)))'],
                          dxf=DifferentialStyle(fill=fill('FF0000'))))
    cf.add('C1:C10', Rule(type='beginsWith', operator='beginsWith', text='b',
                          formula=['LEFT(C1,1)="b"'], dxf=DifferentialStyle(fill=fill('00FF00'))))
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, 'conditional.xlsx')
        book.save(source)
        subprocess.run(['soffice', '--headless', '--convert-to', 'ods', '--outdir', HERE, source], check=True)


if __name__ == '__main__':
    main()
