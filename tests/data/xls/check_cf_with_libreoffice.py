#!/usr/bin/env python3
# Remakes gridmere-cf.libreoffice.xlsx: the XLSConditionalFormats test's
# workbook saved by our XLS writer, opened in LibreOffice and saved by it as
# XLSX. The test then checks that LibreOffice read the same rules: their
# kinds, ranges, formulas (relative ones included) and formats.
# Run from the build folder: python3 ../../tests/data/xls/check_cf_with_libreoffice.py
import os, shutil, subprocess, tempfile

here = os.path.dirname(os.path.abspath(__file__))
with tempfile.TemporaryDirectory() as tmp:
    xls = os.path.join(tmp, 'gridmere-cf.xls')
    env = dict(os.environ, GM_XLS_CF_FIXTURE=xls, QT_QPA_PLATFORM='offscreen')
    subprocess.run(['./gm_test_spreadsheet_formats_xls', '--gtest_filter=*WritesFileForLibreOffice*'], env=env,
                   check=True)
    subprocess.run(['soffice', '--headless', '-env:UserInstallation=file://' + tmp + '/profile',
                    '--convert-to', 'xlsx:Calc MS Excel 2007 XML', '--outdir', tmp, xls], check=True)
    shutil.copy(os.path.join(tmp, 'gridmere-cf.xlsx'), os.path.join(here, 'gridmere-cf.libreoffice.xlsx'))

# gridmere-cf-colours.libreoffice.xlsx: the same for the rule colours the
# standard palette lacks (the RuleColoursOutsideThePalette test).
with tempfile.TemporaryDirectory() as tmp:
    xls = os.path.join(tmp, 'gridmere-cf-colours.xls')
    env = dict(os.environ, GM_XLS_CF_COLOURS_FIXTURE=xls, QT_QPA_PLATFORM='offscreen')
    subprocess.run(['./gm_test_spreadsheet_formats_xls', '--gtest_filter=*RuleColoursOutsideThePalette*'], env=env)
    subprocess.run(['soffice', '--headless', '-env:UserInstallation=file://' + tmp + '/profile',
                    '--convert-to', 'xlsx:Calc MS Excel 2007 XML', '--outdir', tmp, xls], check=True)
    shutil.copy(os.path.join(tmp, 'gridmere-cf-colours.xlsx'), os.path.join(here, 'gridmere-cf-colours.libreoffice.xlsx'))
