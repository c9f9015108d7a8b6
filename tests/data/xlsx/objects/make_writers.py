#!/usr/bin/python3
# Makes writers-openpyxl.xlsx and writers-xlsxwriter.xlsx: a number in A1
# with a comment, a small red picture at C3 and (xlsxwriter only: openpyxl
# writes no shapes) a text box at E6. writers-libreoffice.xlsx is
# LibreOffice's own XLSX of the xlsxwriter file:
#   soffice --headless --convert-to xlsx:"Calc MS Excel 2007 XML" writers-xlsxwriter.xlsx
# Each writer declares its namespaces its own way (openpyxl: the drawing
# namespace as the default one, VML as ns0/ns1/ns2).
# Needs python3-openpyxl and python3-xlsxwriter from Debian.
import struct, sys, tempfile, zlib, os

def png(width, height, rgb):
    raw = b''.join(b'\x00' + bytes(rgb) * width for _ in range(height))
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))

picture = os.path.join(tempfile.mkdtemp(), 'pic.png')
with open(picture, 'wb') as f:
    f.write(png(8, 6, (200, 30, 30)))

import openpyxl
from openpyxl.comments import Comment
from openpyxl.drawing.image import Image
book = openpyxl.Workbook()
sheet = book.active
sheet.title = 'S'
sheet['A1'] = 1
image = Image(picture)
image.anchor = 'C3'
sheet.add_image(image)
sheet['A1'].comment = Comment('Note from openpyxl', 'Ann')
book.save('writers-openpyxl.xlsx')

import xlsxwriter
book = xlsxwriter.Workbook('writers-xlsxwriter.xlsx')
sheet = book.add_worksheet('S')
sheet.write('A1', 1)
sheet.insert_image('C3', picture)
sheet.write_comment('A1', 'Note from xlsxwriter', {'author': 'Ann'})
sheet.insert_textbox('E6', 'Box text', {'width': 120, 'height': 50})
book.close()
