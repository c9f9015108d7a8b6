# Writes the conditional-format fixtures with independent programs. Not run
# by CI: run it after changing what the fixtures must hold, check the result
# and commit it.
#
#   /usr/bin/python3 tests/data/xlsx/conditional/make_fixtures.py
#
# Needs: python3-openpyxl, python3-xlsxwriter, LibreOffice (headless).
import os
import shutil
import subprocess
import sys
import tempfile

import openpyxl
import xlsxwriter
from openpyxl.formatting.rule import (CellIsRule, ColorScaleRule, DataBarRule, FormulaRule, IconSetRule, Rule)
from openpyxl.styles import Font, PatternFill
from openpyxl.styles.differential import DifferentialStyle

here = os.path.dirname(os.path.abspath(__file__))


def openpyxl_file(path):
    book = openpyxl.Workbook()
    ws = book.active
    ws.title = 'Rules'
    for row in range(1, 11):
        ws.cell(row, 1, row)
        for column in range(2, 10):
            ws.cell(row, column, (row * column) % 11 - 3)
    red = PatternFill(start_color='FFFF0000', end_color='FFFF0000', fill_type='solid')
    cf = ws.conditional_formatting
    cf.add('B2:B10', FormulaRule(formula=['$A2>5'], fill=red))
    cf.add('C1:C10', CellIsRule(operator='between', formula=['2', '8'], font=Font(bold=True)))
    cf.add('D1:D10', ColorScaleRule(start_type='min', start_color='FFF8696B', mid_type='percentile', mid_value=50,
                                    mid_color='FFFFEB84', end_type='max', end_color='FF63BE7B'))
    cf.add('E1:E10', DataBarRule(start_type='num', start_value=1, end_type='max', color='FF638EC6',
                                 showValue=False))
    cf.add('F1:F10', IconSetRule('5Arrows', 'percent', [0, 20, 40, 60, 80], reverse=True))
    cf.add('G1:G10', Rule(type='top10', rank=3, bottom=True, dxf=DifferentialStyle(fill=red)))
    cf.add('H1:H10 I1:I3', Rule(type='aboveAverage', aboveAverage=False, equalAverage=True,
                                dxf=DifferentialStyle(font=Font(italic=True))))
    cf.add('I5:I10', Rule(type='duplicateValues', dxf=DifferentialStyle(fill=red), stopIfTrue=True))
    book.save(path)


def xlsxwriter_file(path):
    book = xlsxwriter.Workbook(path)
    ws = book.add_worksheet('Rules')
    for row in range(10):
        ws.write_number(row, 0, row + 1)
        for column in range(1, 9):
            ws.write_number(row, column, ((row + 1) * (column + 1)) % 11 - 3)
    fill = book.add_format({'bg_color': '#FFC7CE'})
    ws.conditional_format('B2:B10', {'type': 'formula', 'criteria': '=$A2>5', 'format': fill})
    ws.conditional_format('C1:C10', {'type': 'data_bar', 'data_bar_2010': True, 'bar_color': '#63C384',
                                     'bar_border_color': '#FF0000', 'bar_negative_color': '#0000FF',
                                     'bar_direction': 'right', 'bar_axis_position': 'middle', 'bar_solid': True})
    ws.conditional_format('D1:D10', {'type': 'icon_set', 'icon_style': '3_arrows', 'reverse_icons': True})
    ws.conditional_format('E1:E10', {'type': '3_color_scale'})
    ws.conditional_format('F1:F10', {'type': 'cell', 'criteria': 'between', 'minimum': 2, 'maximum': 8,
                                     'format': fill})
    ws.conditional_format('G1:G10', {'type': 'top', 'value': 20, 'criteria': '%', 'format': fill})
    book.close()


def libreoffice_copy(source, target):
    # LibreOffice reads the file and writes it again with its own writer.
    work = tempfile.mkdtemp()
    shutil.copy(source, os.path.join(work, 'in.xlsx'))
    subprocess.run(['soffice', '--headless', '--convert-to', 'xlsx:Calc MS Excel 2007 XML', '--outdir',
                    os.path.join(work, 'out'), os.path.join(work, 'in.xlsx')], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shutil.copy(os.path.join(work, 'out', 'in.xlsx'), target)
    shutil.rmtree(work)


def report(path):
    # What openpyxl reads: one line per rule.
    book = openpyxl.load_workbook(path)
    lines = []
    for ws in book.worksheets:
        rules = []
        for cf in ws.conditional_formatting:
            for rule in cf.rules:
                rules.append((rule.priority, str(cf.sqref), rule))
        for priority, sqref, rule in sorted(rules, key=lambda r: r[0]):
            lines.append('%s %s %s %s' % (priority, sqref, rule.type, '|'.join(rule.formula or [])))
    return '\n'.join(lines) + '\n'


if __name__ == '__main__':
    openpyxl_file(os.path.join(here, 'openpyxl.xlsx'))
    xlsxwriter_file(os.path.join(here, 'xlsxwriter.xlsx'))
    libreoffice_copy(os.path.join(here, 'openpyxl.xlsx'), os.path.join(here, 'libreoffice.xlsx'))
    libreoffice_copy(os.path.join(here, 'xlsxwriter.xlsx'), os.path.join(here, 'libreoffice_x14.xlsx'))
    # Files this program wrote (GM_XLSX_EXPORT_DIR of the test), as other
    # programs read them.
    ours = os.path.join(here, 'gridmere.xlsx')
    if os.path.exists(ours):
        with open(os.path.join(here, 'gridmere.openpyxl.txt'), 'w') as out:
            out.write(report(ours))
        libreoffice_copy(ours, os.path.join(here, 'gridmere.libreoffice.xlsx'))
