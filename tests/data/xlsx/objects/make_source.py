"""An XLSX package with a picture, a shape and a comment on each of two
sheets, written part by part with the standard library."""
import struct
import sys
import zipfile
import zlib

REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
RELS = '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'


def png(width, height, rgb):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + bytes(rgb) * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def cell(col, row, col_off=0, row_off=0):
    return (f"<xdr:col>{col}</xdr:col><xdr:colOff>{col_off}</xdr:colOff>"
            f"<xdr:row>{row}</xdr:row><xdr:rowOff>{row_off}</xdr:rowOff>")


def drawing(n):
    pic = (f'<xdr:twoCellAnchor editAs="oneCell"><xdr:from>{cell(1, 1)}</xdr:from><xdr:to>{cell(3, 6)}</xdr:to>'
           f'<xdr:pic><xdr:nvPicPr><xdr:cNvPr id="2" name="Picture {n}"/><xdr:cNvPicPr/></xdr:nvPicPr>'
           '<xdr:blipFill><a:blip r:embed="rId1"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill>'
           '<xdr:spPr><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/>'
           '</xdr:twoCellAnchor>')
    shape = (f'<xdr:twoCellAnchor><xdr:from>{cell(5, 2)}</xdr:from><xdr:to>{cell(7, 8)}</xdr:to>'
             f'<xdr:sp macro="" textlink=""><xdr:nvSpPr><xdr:cNvPr id="3" name="Oval {n}"/><xdr:cNvSpPr/></xdr:nvSpPr>'
             '<xdr:spPr><a:prstGeom prst="ellipse"><a:avLst/></a:prstGeom>'
             '<a:solidFill><a:srgbClr val="FF0000"/></a:solidFill>'
             '<a:ln w="25400"><a:solidFill><a:srgbClr val="000000"/></a:solidFill></a:ln></xdr:spPr>'
             '</xdr:sp><xdr:clientData/></xdr:twoCellAnchor>')
    return ('<xdr:wsDr xmlns:xdr="http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing" '
            'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
            f'xmlns:r="{REL[:-1]}">{pic}{shape}</xdr:wsDr>')


def vml(row):
    return ('<xml xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" '
            'xmlns:x="urn:schemas-microsoft-com:office:excel"><v:shapetype id="_x0000_t202" coordsize="21600,21600" '
            'o:spt="202" path="m,l,21600r21600,l21600,xe"/><v:shape type="#_x0000_t202" '
            'style="position:absolute;margin-left:60pt;margin-top:2pt;width:96pt;height:55pt;visibility:hidden" '
            'fillcolor="#ffffe1"><v:textbox/><x:ClientData ObjectType="Note"><x:MoveWithCells/><x:SizeWithCells/>'
            f'<x:Anchor>1, 15, 0, 2, 3, 15, 4, 16</x:Anchor><x:Row>{row}</x:Row><x:Column>0</x:Column>'
            '</x:ClientData></v:shape></xml>')


def main(path):
    types = ('<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
             '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
             '<Default Extension="xml" ContentType="application/xml"/>'
             '<Default Extension="png" ContentType="image/png"/>'
             '<Default Extension="vml" ContentType="application/vnd.openxmlformats-officedocument.vmlDrawing"/>'
             '<Override PartName="/xl/workbook.xml" '
             'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>')
    parts = {}
    sheets = ""
    book_rels = RELS
    for n in (1, 2):
        types += (f'<Override PartName="/xl/worksheets/sheet{n}.xml" '
                  'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
                  f'<Override PartName="/xl/drawings/drawing{n}.xml" '
                  'ContentType="application/vnd.openxmlformats-officedocument.drawing+xml"/>'
                  f'<Override PartName="/xl/comments{n}.xml" '
                  'ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml"/>')
        sheets += f'<sheet name="Sheet{n}" sheetId="{n}" r:id="rId{n}"/>'
        book_rels += f'<Relationship Id="rId{n}" Type="{REL}worksheet" Target="worksheets/sheet{n}.xml"/>'
        parts[f"xl/worksheets/sheet{n}.xml"] = (
            '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
            f'xmlns:r="{REL[:-1]}"><sheetData><row r="{n}"><c r="A{n}" t="inlineStr"><is><t>note</t></is></c></row>'
            '</sheetData><drawing r:id="rId1"/><legacyDrawing r:id="rId3"/></worksheet>')
        parts[f"xl/worksheets/_rels/sheet{n}.xml.rels"] = (
            RELS + f'<Relationship Id="rId1" Type="{REL}drawing" Target="../drawings/drawing{n}.xml"/>'
            f'<Relationship Id="rId2" Type="{REL}comments" Target="../comments{n}.xml"/>'
            f'<Relationship Id="rId3" Type="{REL}vmlDrawing" Target="../drawings/vmlDrawing{n}.vml"/>'
            '</Relationships>')
        parts[f"xl/drawings/drawing{n}.xml"] = drawing(n)
        parts[f"xl/drawings/_rels/drawing{n}.xml.rels"] = (
            RELS + f'<Relationship Id="rId1" Type="{REL}image" Target="../media/image{n}.png"/></Relationships>')
        parts[f"xl/media/image{n}.png"] = png(40 * n, 30, (20 * n, 100, 200))
        parts[f"xl/comments{n}.xml"] = (
            '<comments xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><authors>'
            '<author>Иван</author></authors><commentList>'
            f'<comment ref="A{n}" authorId="0"><text><t>Комментарий {n}</t></text></comment>'
            '</commentList></comments>')
        parts[f"xl/drawings/vmlDrawing{n}.vml"] = vml(n - 1)
    parts["[Content_Types].xml"] = types + "</Types>"
    parts["_rels/.rels"] = RELS + f'<Relationship Id="rId1" Type="{REL}officeDocument" Target="xl/workbook.xml"/></Relationships>'
    parts["xl/workbook.xml"] = ('<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
                                f'xmlns:r="{REL[:-1]}"><sheets>{sheets}</sheets></workbook>')
    parts["xl/_rels/workbook.xml.rels"] = book_rels + "</Relationships>"
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name in ["[Content_Types].xml"] + [p for p in parts if p != "[Content_Types].xml"]:
            data = parts[name]
            z.writestr(name, data if isinstance(data, bytes) else data.encode("utf-8"))


main(sys.argv[1])
