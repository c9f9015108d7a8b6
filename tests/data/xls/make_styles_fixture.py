#!/usr/bin/env python3
# Makes styles-rich.xls with LibreOffice (soffice --headless --convert-to xls)
# from a flat OpenDocument workbook written here: a rich-text cell (plain,
# bold and red runs), cells filled and bordered in colours outside the BIFF8
# palette (LibreOffice states them in XFExt records), a deep indent, and
# iterative calculation with 42 steps. python3-xlrd confirms the runs.
import os, subprocess, tempfile, shutil

FODS = '''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
 <style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
 <style:style style:name="T2" style:family="text"><style:text-properties fo:color="#ff0000"/></style:style>
 <style:style style:name="ce1" style:family="table-cell"><style:table-cell-properties fo:background-color="#123456"/></style:style>
 <style:style style:name="ce2" style:family="table-cell"><style:table-cell-properties fo:border="0.74pt solid #13579b"/></style:style>
 <style:style style:name="ce3" style:family="table-cell"><style:text-properties fo:color="#2468ac"/></style:style>
 <style:style style:name="ce4" style:family="table-cell"><style:paragraph-properties fo:text-align="start" fo:margin-left="0.6in"/></style:style>
</office:automatic-styles>
<office:body><office:spreadsheet>
 <table:calculation-settings><table:iteration table:status="enable" table:steps="42" table:minimum-difference="0.001"/></table:calculation-settings>
 <table:table table:name="Sheet1">
  <table:table-row>
   <table:table-cell office:value-type="string"><text:p>plain <text:span text:style-name="T1">bold</text:span><text:span text:style-name="T2"> red</text:span></text:p></table:table-cell>
   <table:table-cell table:style-name="ce1" office:value-type="float" office:value="1"><text:p>1</text:p></table:table-cell>
   <table:table-cell table:style-name="ce2" office:value-type="float" office:value="2"><text:p>2</text:p></table:table-cell>
   <table:table-cell table:style-name="ce3" office:value-type="float" office:value="3"><text:p>3</text:p></table:table-cell>
   <table:table-cell table:style-name="ce4" office:value-type="string"><text:p>indented</text:p></table:table-cell>
  </table:table-row>
 </table:table>
</office:spreadsheet></office:body></office:document>
'''

here = os.path.dirname(os.path.abspath(__file__))
with tempfile.TemporaryDirectory() as tmp:
    src = os.path.join(tmp, 'styles-rich.fods')
    open(src, 'w').write(FODS)
    subprocess.run(['soffice', '--headless', '-env:UserInstallation=file://' + tmp + '/profile',
                    '--convert-to', 'xls', '--outdir', tmp, src], check=True)
    shutil.copy(os.path.join(tmp, 'styles-rich.xls'), os.path.join(here, 'styles-rich.xls'))
