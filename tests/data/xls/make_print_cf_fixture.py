#!/usr/bin/env python3
# Makes libreoffice-print-cf.xls: LibreOffice's XLS of a small XLSX package
# written here, with a print area and print titles on the first sheet and
# conditional formats: a "between" rule with a red fill over A1:A10, the
# relative formula rule =A1>5 with a bold font over B2:B10 (it asks, for
# B2, the cell A1), a "greater than" rule over two ranges and a colour
# scale, which BIFF8 has no CF record for.
# Needs LibreOffice (apt-get install libreoffice-calc).
import os, subprocess, tempfile, zipfile

NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
CT = '''<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/><Override PartName="/xl/worksheets/sheet2.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>'''
RELS = '''<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>'''
WBRELS = '''<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet2.xml"/><Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>'''
WB = f'''<?xml version="1.0" encoding="UTF-8"?><workbook {NS}><sheets><sheet name="Main" sheetId="1" r:id="rId1"/><sheet name="Other" sheetId="2" r:id="rId2"/></sheets><definedNames><definedName name="_xlnm.Print_Area" localSheetId="0">Main!$A$1:$C$20</definedName><definedName name="_xlnm.Print_Titles" localSheetId="0">Main!$A:$B,Main!$1:$2</definedName><definedName name="_xlnm.Print_Titles" localSheetId="1">Other!$3:$3</definedName></definedNames></workbook>'''
STYLES = f'''<?xml version="1.0" encoding="UTF-8"?><styleSheet {NS}><fonts count="1"><font><sz val="10"/><name val="Arial"/></font></fonts><fills count="2"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill></fills><borders count="1"><border/></borders><cellStyleXfs count="1"><xf/></cellStyleXfs><cellXfs count="1"><xf/></cellXfs><dxfs count="3"><dxf><fill><patternFill patternType="solid"><bgColor rgb="FFFF0000"/></patternFill></fill></dxf><dxf><font><b/></font></dxf><dxf><fill><patternFill patternType="solid"><bgColor rgb="FF00FF00"/></patternFill></fill></dxf></dxfs></styleSheet>'''
rows = ''.join(f'<row r="{r}"><c r="A{r}"><v>{r}</v></c><c r="B{r}"><v>{r * 2}</v></c><c r="D{r}"><v>{r}</v></c><c r="E{r}"><v>{r + 3}</v></c><c r="F{r}"><v>{r}</v></c></row>' for r in range(1, 11))
S1 = f'''<?xml version="1.0" encoding="UTF-8"?><worksheet {NS}><sheetData>{rows}</sheetData>
<conditionalFormatting sqref="A1:A10"><cfRule type="cellIs" dxfId="0" priority="1" operator="between"><formula>1</formula><formula>10</formula></cfRule></conditionalFormatting>
<conditionalFormatting sqref="B2:B10"><cfRule type="expression" dxfId="1" priority="2"><formula>A1&gt;5</formula></cfRule></conditionalFormatting>
<conditionalFormatting sqref="D1:D5 E1:E5"><cfRule type="cellIs" dxfId="2" priority="3" operator="greaterThan"><formula>5</formula></cfRule></conditionalFormatting>
<conditionalFormatting sqref="F1:F10"><cfRule type="colorScale" priority="4"><colorScale><cfvo type="min"/><cfvo type="max"/><color rgb="FFFF0000"/><color rgb="FF00FF00"/></colorScale></cfRule></conditionalFormatting>
</worksheet>'''
S2 = f'''<?xml version="1.0" encoding="UTF-8"?><worksheet {NS}><sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData></worksheet>'''

here = os.path.dirname(os.path.abspath(__file__))
with tempfile.TemporaryDirectory() as tmp:
    source = os.path.join(tmp, 'libreoffice-print-cf.xlsx')
    with zipfile.ZipFile(source, 'w') as z:
        z.writestr('[Content_Types].xml', CT); z.writestr('_rels/.rels', RELS)
        z.writestr('xl/workbook.xml', WB); z.writestr('xl/_rels/workbook.xml.rels', WBRELS)
        z.writestr('xl/styles.xml', STYLES)
        z.writestr('xl/worksheets/sheet1.xml', S1); z.writestr('xl/worksheets/sheet2.xml', S2)
    subprocess.run(['soffice', '--headless', '-env:UserInstallation=file://' + tmp + '/profile',
                    '--convert-to', 'xls:MS Excel 97', '--outdir', here, source], check=True)
