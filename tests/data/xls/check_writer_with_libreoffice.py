#!/usr/bin/env python3
# Remakes writer-values.xls with our writer (the XLSWriter test's workbook)
# and writer-values.csv, LibreOffice's reading of it: the test then checks
# that LibreOffice sees the values and formula results we put in.
# Run from the build folder: python3 ../../tests/data/xls/check_writer_with_libreoffice.py
import os, subprocess, shutil, tempfile

here = os.path.dirname(os.path.abspath(__file__))
with tempfile.TemporaryDirectory() as tmp:
    xls = os.path.join(tmp, 'writer-values.xls')
    env = dict(os.environ, GM_XLS_WRITER_FIXTURE=xls, QT_QPA_PLATFORM='offscreen')
    subprocess.run(['./gm_test_spreadsheet_formats_xls', '--gtest_filter=*LibreOffice*'], env=env)
    subprocess.run(['soffice', '--headless', '-env:UserInstallation=file://' + tmp + '/profile',
                    '--convert-to', 'csv:Text - txt - csv (StarCalc):44,34,76', '--outdir', tmp, xls], check=True)
    lines = open(os.path.join(tmp, 'writer-values.csv'), encoding='utf-8').read().split('\n')[:2]
    open(os.path.join(here, 'writer-values.csv'), 'w', encoding='utf-8').write('\n'.join(lines) + '\n')
    shutil.copy(xls, os.path.join(here, 'writer-values.xls'))
