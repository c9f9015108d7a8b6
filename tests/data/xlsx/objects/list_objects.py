"""Lists the objects of an XLSX package: per sheet (0-based) each drawing
object as "sheet kind left top width height [picture-width picture-height]"
in pixels (9525 EMU a pixel), then "sheet comment" per comment."""
import posixpath
import re
import struct
import sys
import zipfile


def rels(z, part):
    name = posixpath.join(posixpath.dirname(part), "_rels", posixpath.basename(part) + ".rels")
    if name not in z.namelist():
        return {}
    out = {}
    for m in re.finditer(r"<Relationship ([^>]*)/?>", z.read(name).decode()):
        attrs = dict(re.findall(r'(\w+)="([^"]*)"', m.group(1)))
        target = attrs["Target"]
        target = target[1:] if target.startswith("/") else posixpath.normpath(
            posixpath.join(posixpath.dirname(part), target))
        out[attrs["Id"]] = (attrs["Type"].rsplit("/", 1)[-1], target)
    return out


def png_size(data):
    return struct.unpack(">II", data[16:24]) if data.startswith(b"\x89PNG") else (0, 0)


def px(emu):
    return round(int(emu) / 9525)


z = zipfile.ZipFile(sys.argv[1])
book = z.read("xl/workbook.xml").decode()
book_rels = rels(z, "xl/workbook.xml")
for index, rid in enumerate(re.findall(r'<sheet [^>]*r:id="([^"]+)"', book)):
    sheet = book_rels[rid][1]
    for kind, target in rels(z, sheet).values():
        if kind == "comments":
            for _ in re.findall(r"<comment ", z.read(target).decode()):
                print(index, "comment")
        if kind != "drawing":
            continue
        drawing = z.read(target).decode()
        media = rels(z, target)
        for anchor in re.findall(r"<xdr:(?:twoCell|oneCell|absolute)Anchor.*?</xdr:(?:twoCell|oneCell|absolute)Anchor>",
                                 drawing, re.S):
            off = re.search(r'<a:off x="(-?\d+)" y="(-?\d+)"', anchor)
            ext = re.search(r'<a:ext cx="(\d+)" cy="(\d+)"', anchor)
            kind = "picture" if "<xdr:pic>" in anchor else "shape"
            fields = [index, kind, px(off.group(1)), px(off.group(2)), px(ext.group(1)), px(ext.group(2))]
            embed = re.search(r'r:embed="([^"]+)"', anchor)
            if kind == "picture" and embed:
                fields += list(png_size(z.read(media[embed.group(1)][1])))
            print(*fields)
