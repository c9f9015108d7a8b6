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
    # Gnumeric's reading of the same file: it shows the Boolean as TRUE,
    # where LibreOffice shows every XLS Boolean as 1.
    subprocess.run(['ssconvert', xls, os.path.join(here, 'writer-values.gnumeric.csv')], check=True)

# addin-functions.csv: LibreOffice's values for the add-in and handler-less
# functions of the AddInFunctions test, as we save them.
with tempfile.TemporaryDirectory() as tmp:
    xls = os.path.join(tmp, 'addin-functions.xls')
    env = dict(os.environ, GM_XLS_ADDIN_FIXTURE=xls, QT_QPA_PLATFORM='offscreen')
    subprocess.run(['./gm_test_spreadsheet_formats_xls', '--gtest_filter=*AddInFunctions*'], env=env)
    subprocess.run(['soffice', '--headless', '-env:UserInstallation=file://' + tmp + '/profile',
                    '--convert-to', 'csv:Text - txt - csv (StarCalc):44,34,76', '--outdir', tmp, xls], check=True)
    shutil.copy(os.path.join(tmp, 'addin-functions.csv'), os.path.join(here, 'addin-functions.csv'))

# The password test's file, opened in LibreOffice through UNO (python3-uno):
# the wrong password is refused, the right one shows our values.
UNO = r'''
import subprocess, sys, time, uno
from com.sun.star.beans import PropertyValue
office = subprocess.Popen(['soffice', '--headless', '-env:UserInstallation=file://' + sys.argv[3],
                           '--accept=pipe,name=gmxlscheck;urp;', '--norestore'])
local = uno.getComponentContext()
resolver = local.ServiceManager.createInstanceWithContext('com.sun.star.bridge.UnoUrlResolver', local)
for attempt in range(60):
    try:
        ctx = resolver.resolve('uno:pipe,name=gmxlscheck;urp;StarOffice.ComponentContext')
        break
    except Exception:
        time.sleep(0.5)
desktop = ctx.ServiceManager.createInstanceWithContext('com.sun.star.frame.Desktop', ctx)
def prop(name, value):
    p = PropertyValue(); p.Name = name; p.Value = value; return p
for password in ('wrong', sys.argv[2]):
    doc = desktop.loadComponentFromURL('file://' + sys.argv[1], '_blank', 0, (prop('Hidden', True), prop('Password', password)))
    if doc is None:
        print(password, 'refused')
        continue
    sheet = doc.Sheets.getByIndex(0)
    print(password, 'opened', sheet.getCellByPosition(2, 0).String, sheet.getCellByPosition(4, 1).String)
    doc.close(True)
office.terminate()
'''
with tempfile.TemporaryDirectory() as tmp:
    rc4 = os.path.join(tmp, 'rc4.xls')
    env = dict(os.environ, GM_XLS_WRITER_RC4_FIXTURE=rc4, QT_QPA_PLATFORM='offscreen')
    subprocess.run(['./gm_test_spreadsheet_formats_xls', '--gtest_filter=*Password*'], env=env)
    subprocess.run(['/usr/bin/python3', '-c', UNO, rc4, 'Пароль', tmp + '/profile'], check=True)
