#!/usr/bin/env python3
# Makes the XLS fixtures with Gnumeric's ssconvert (apt-get install gnumeric)
# from workbooks written here: values.xls from a Gnumeric XML workbook,
# settings.xls (panes, zoom, merges, outlines, hyperlinks, names of both
# scopes, protection) from an XLSX package, and libreoffice-settings.xls
# from the same package through LibreOffice. The tests expect this script's
# own inputs; python3-xlrd confirms what each converted file holds.
import os, subprocess, tempfile, zipfile
from xml.sax.saxutils import escape

LONG = "Привет, мир! " * 700  # crosses several CONTINUE records
# (row, column, value type, text): 40 number, 60 string, 20 boolean,
# no type: a formula.
CELLS = [
    (0, 0, 40, "1"), (0, 1, 40, "2.5"), (0, 2, 60, "text"), (0, 3, 20, "TRUE"),
    (1, 0, 40, "-7"), (1, 1, 40, "1e+20"), (1, 2, 60, "Строка по-русски"), (1, 3, 20, "FALSE"),
    (2, 0, None, "=A1+B1"), (2, 1, None, "=SUM(A1:B2)"), (2, 2, None, "=A2*2"), (2, 3, None, '="ab"&"cd"'),
    (3, 0, None, "=A3+1"), (3, 1, None, "=Other!A1*2"), (3, 2, None, '=IF(A1>0,"yes","no")'), (3, 3, None, "=MAX(A1:A4)"),
    (4, 0, 60, LONG),
]

def sheet(name, cells):
    out = ["<gnm:Sheet><gnm:Name>%s</gnm:Name><gnm:MaxCol>3</gnm:MaxCol><gnm:MaxRow>4</gnm:MaxRow><gnm:Cells>" % name]
    for row, col, kind, text in cells:
        attr = ' ValueType="%d"' % kind if kind else ""
        out.append('<gnm:Cell Row="%d" Col="%d"%s>%s</gnm:Cell>' % (row, col, attr, escape(text)))
    out.append("</gnm:Cells></gnm:Sheet>")
    return "".join(out)

def hash16(pw):
    h=0
    for i,c in enumerate(pw):
        v=ord(c)<<(i+1)
        h^=((v&0x7fff)|(v>>15))&0xffff   # rotate within 15 bits
    h^=len(pw); h^=0xCE4B
    return "%04X"%h
CT='''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>'''
RELS='''<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>'''
WBRELS='''<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet2.xml"/></Relationships>'''
NS='xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
WB=f'''<?xml version="1.0" encoding="UTF-8"?><workbook {NS}><workbookProtection workbookPassword="{hash16("book")}" lockStructure="1"/><sheets><sheet name="Main" sheetId="1" r:id="rId1"/><sheet name="Other" sheetId="2" r:id="rId2"/></sheets><definedNames><definedName name="Total">Main!$A$1:$A$3</definedName><definedName name="Local" localSheetId="1">Other!$B$2</definedName></definedNames></workbook>'''
S1RELS='''<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink" Target="http://example.com/page" TargetMode="External"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink" Target="mailto:someone@example.com" TargetMode="External"/></Relationships>'''
rows=[]
for r in range(1,13):
    attrs=''
    if 2<=r<=4: attrs=' outlineLevel="1" hidden="1"'
    if r==5: attrs=' collapsed="1"'
    rows.append(f'<row r="{r}"{attrs}><c r="A{r}"><v>{r}</v></c><c r="B{r}" t="inlineStr"><is><t>Строка {r}</t></is></c></row>')
S1=f'''<?xml version="1.0" encoding="UTF-8"?><worksheet {NS}><sheetPr><pageSetUpPr fitToPage="1"/></sheetPr><sheetViews><sheetView tabSelected="1" zoomScale="150" zoomScaleNormal="150" workbookViewId="0"><pane xSplit="2" ySplit="1" topLeftCell="E20" activePane="bottomRight" state="frozen"/><selection pane="bottomRight" activeCell="F22" sqref="F22:G24"/></sheetView></sheetViews><cols><col min="4" max="5" width="12" outlineLevel="1" customWidth="1"/></cols><sheetData>{"".join(rows)}</sheetData><sheetProtection password="{hash16("sheet")}" sheet="1" objects="1" scenarios="1"/><mergeCells count="1"><mergeCell ref="C5:D6"/></mergeCells><hyperlinks><hyperlink ref="A1" r:id="rId1"/><hyperlink ref="A2" location="Other!A1" tooltip="Go there"/><hyperlink ref="A3" r:id="rId2"/></hyperlinks><printOptions horizontalCentered="1" gridLines="1"/><pageMargins left="0.5" right="0.6" top="0.7" bottom="0.8" header="0.25" footer="0.35"/><pageSetup paperSize="9" orientation="landscape" fitToWidth="1" fitToHeight="0"/><headerFooter><oddHeader>Report</oddHeader><oddFooter>&amp;LLeft&amp;RPage &amp;P</oddFooter></headerFooter><rowBreaks count="1" manualBreakCount="1"><brk id="8" max="16383" man="1"/></rowBreaks></worksheet>'''
S2=f'''<?xml version="1.0" encoding="UTF-8"?><worksheet {NS}><sheetViews><sheetView workbookViewId="0"><pane xSplit="2000" ySplit="1500" topLeftCell="C4" state="split"/></sheetView></sheetViews><sheetData><row r="2"><c r="B2"><v>42</v></c></row></sheetData></worksheet>'''

def write_settings(path):
    with zipfile.ZipFile(path, 'w') as z:
        z.writestr('[Content_Types].xml', CT); z.writestr('_rels/.rels', RELS)
        z.writestr('xl/workbook.xml', WB); z.writestr('xl/_rels/workbook.xml.rels', WBRELS)
        z.writestr('xl/worksheets/sheet1.xml', S1); z.writestr('xl/worksheets/_rels/sheet1.xml.rels', S1RELS)
        z.writestr('xl/worksheets/sheet2.xml', S2)

def main():
    here = os.path.dirname(os.path.abspath(__file__))
    xml = ('<?xml version="1.0" encoding="UTF-8"?><gnm:Workbook xmlns:gnm="http://www.gnumeric.org/v10.dtd">'
           "<gnm:SheetNameIndex><gnm:SheetName>Data</gnm:SheetName><gnm:SheetName>Other</gnm:SheetName>"
           "</gnm:SheetNameIndex><gnm:Sheets>" + sheet("Data", CELLS) + sheet("Other", [(0, 0, 40, "21")]) + "</gnm:Sheets></gnm:Workbook>")
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "values.gnumeric")
        with open(source, "w", encoding="utf-8") as f:
            f.write(xml)
        subprocess.run(["ssconvert", "-T", "Gnumeric_Excel:excel_biff8", source,
                        os.path.join(here, "values.xls")], check=True)
        package = os.path.join(tmp, "settings.xlsx")
        write_settings(package)
        subprocess.run(["ssconvert", "-T", "Gnumeric_Excel:excel_biff8", package,
                        os.path.join(here, "settings.xls")], check=True)
        # The same package through LibreOffice (libreoffice-calc-nogui),
        # which keeps the sheet's password and the row break.
        subprocess.run(["soffice", "-env:UserInstallation=file://" + tmp + "/profile", "--headless",
                        "--convert-to", "xls", "--outdir", tmp, package], check=True)
        os.replace(os.path.join(tmp, "settings.xls"), os.path.join(here, "libreoffice-settings.xls"))

main()
