#!/usr/bin/env python3
# Makes the XLS fixtures with Gnumeric's ssconvert (apt-get install gnumeric)
# from a Gnumeric XML workbook written here. The tests expect this script's
# own inputs.
import os, subprocess, tempfile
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

main()
