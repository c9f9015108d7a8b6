#!/usr/bin/env python3
"""Makes the ODS fixtures from features.fods (hand-written).

features.ods          LibreOffice's package of features.fods
gnumeric.ods          Gnumeric's package of features.ods (ssconvert)
*-Data.csv, *-MySheet.csv
                      LibreOffice's reading of each package, texts as shown
views.ods             features.ods with the view settings of features.fods
                      (a headless conversion writes no view)
fromxlsx/*.ods        LibreOffice's packages of some of the XLSX reader's
                      fixtures (tests/data/xlsx/reader), whose expectation
                      files the ODS tests read too

Needs soffice and ssconvert; the tests need neither.
"""
import glob
import os
import re
import shutil
import subprocess
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
CSV_FILTER = 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1'


def run(*args):
    subprocess.run(args, check=True, cwd=HERE)


def oracle(package, stem, work):
    run('soffice', '--headless', '--convert-to', CSV_FILTER, '--outdir', work, package)
    for path in glob.glob(os.path.join(work, stem + '-*.csv')):
        name = os.path.basename(path).replace(' ', '')
        shutil.move(path, os.path.join(HERE, name))


def views():
    fods = open(os.path.join(HERE, 'features.fods'), encoding='utf-8').read()
    settings = re.search(r'<office:settings>.*</office:settings>', fods, re.S).group(0)
    document = ('<?xml version="1.0" encoding="UTF-8"?>\n<office:document-settings '
                'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
                'xmlns:config="urn:oasis:names:tc:opendocument:xmlns:config:1.0" office:version="1.3">'
                + settings + '</office:document-settings>')
    with zipfile.ZipFile(os.path.join(HERE, 'features.ods')) as source, \
            zipfile.ZipFile(os.path.join(HERE, 'views.ods'), 'w') as target:
        for item in source.infolist():
            data = source.read(item.filename)
            if item.filename == 'settings.xml':
                data = document.encode('utf-8')
            method = zipfile.ZIP_STORED if item.filename == 'mimetype' else zipfile.ZIP_DEFLATED
            target.writestr(item, data, compress_type=method)


FROM_XLSX = ['openpyxl_formulas', 'libreoffice_formulas', 'libreoffice_values', 'xlsxwriter_values',
             'openpyxl_shared']


def main():
    for name in FROM_XLSX:
        run('soffice', '--headless', '--convert-to', 'ods', '--outdir', os.path.join(HERE, 'fromxlsx'),
            os.path.join(HERE, '..', 'xlsx', 'reader', name + '.xlsx'))
    with tempfile.TemporaryDirectory() as work:
        run('soffice', '--headless', '--convert-to', 'ods', '--outdir', HERE, 'features.fods')
        run('ssconvert', 'features.ods', 'gnumeric.ods')
        oracle('features.ods', 'features', work)
        oracle('gnumeric.ods', 'gnumeric', work)
    views()


if __name__ == '__main__':
    main()
