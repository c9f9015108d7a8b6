#!/usr/bin/python3
# Files of LibreOffice for the XLSDrawings test, both ways:
#  - libreoffice-objects.xls: a workbook made here through UNO with
#    pictures, shapes, a text box and comments on two sheets, saved by
#    LibreOffice as "MS Excel 97";
#  - gridmere-objects.libreoffice.json: what LibreOffice reads of the file
#    our XLS writer makes (the test's WritesFileForLibreOffice, written to
#    GM_XLS_OBJECTS_FIXTURE): per sheet every shape's kind, position and
#    size (1/100 mm), every picture's size in pixels, every comment's cell,
#    text, author and whether it is shown.
# Run from the build folder with Debian's python3 (python3-uno):
#   /usr/bin/python3 ../../tests/data/xls/make_objects_fixture.py
import json, os, struct, subprocess, sys, tempfile, time, zlib

import uno
from com.sun.star.awt import Point, Size
from com.sun.star.beans import PropertyValue
from com.sun.star.table import CellAddress

here = os.path.dirname(os.path.abspath(__file__))


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def png(width, height, rgb):
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)
    raw = b''.join(b'\0' + bytes(rgb) * width for _ in range(height))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def start(tmp):
    pipe = 'gmobjects%d' % os.getpid()
    proc = subprocess.Popen(['soffice', '--headless', '--invisible', '--norestore',
                             '-env:UserInstallation=file://' + tmp + '/profile',
                             '--accept=pipe,name=%s;urp;' % pipe])
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext('com.sun.star.bridge.UnoUrlResolver', local)
    for _ in range(200):
        try:
            ctx = resolver.resolve('uno:pipe,name=%s;urp;StarOffice.ComponentContext' % pipe)
            break
        except Exception:
            time.sleep(0.2)
    else:
        sys.exit('LibreOffice did not start')
    return proc, ctx, ctx.ServiceManager.createInstanceWithContext('com.sun.star.frame.Desktop', ctx)


def set_author(ctx, given, family):
    provider = ctx.ServiceManager.createInstanceWithContext('com.sun.star.configuration.ConfigurationProvider', ctx)
    access = provider.createInstanceWithArguments('com.sun.star.configuration.ConfigurationUpdateAccess',
                                                  (prop('nodepath', '/org.openoffice.UserProfile/Data'),))
    access.setPropertyValue('givenname', given)
    access.setPropertyValue('sn', family)
    access.commitChanges()


def add_shape(doc, page, kind, x, y, w, h):
    shape = doc.createInstance('com.sun.star.drawing.' + kind)
    page.add(shape)
    shape.setPosition(Point(x, y))
    shape.setSize(Size(w, h))
    return shape


def add_picture(ctx, doc, page, path, x, y, w, h):
    provider = ctx.ServiceManager.createInstanceWithContext('com.sun.star.graphic.GraphicProvider', ctx)
    graphic = provider.queryGraphic((prop('URL', uno.systemPathToFileUrl(path)),))
    shape = add_shape(doc, page, 'GraphicObjectShape', x, y, w, h)
    shape.Graphic = graphic
    return shape


def make_fixture(ctx, desktop, tmp):
    set_author(ctx, 'Иван', 'Петров')
    doc = desktop.loadComponentFromURL('private:factory/scalc', '_blank', 0, (prop('Hidden', True),))
    sheets = doc.Sheets
    sheets.insertNewByName('Второй', 1)
    red = os.path.join(tmp, 'red.png')
    blue = os.path.join(tmp, 'blue.png')
    with open(red, 'wb') as f:
        f.write(png(40, 30, (255, 0, 0)))
    with open(blue, 'wb') as f:
        f.write(png(20, 50, (0, 0, 255)))

    first = sheets.getByIndex(0)
    page = first.DrawPage
    add_picture(ctx, doc, page, red, 1000, 1000, 4000, 3000)
    rect = add_shape(doc, page, 'RectangleShape', 6000, 1000, 3000, 2000)
    rect.FillColor = 0x00FF00
    rect.LineColor = 0x000080
    ellipse = add_shape(doc, page, 'EllipseShape', 1000, 5000, 2500, 2500)
    ellipse.FillColor = 0xFFCC00
    text = add_shape(doc, page, 'TextShape', 6000, 5000, 4000, 1500)
    text.setString('Текст в рамке')
    first.Annotations.insertNew(CellAddress(0, 1, 1), 'Проверить сумму')
    first.Annotations.insertNew(CellAddress(0, 3, 9), 'Shown note')
    first.getCellByPosition(3, 9).Annotation.IsVisible = True

    second = sheets.getByIndex(1)
    add_picture(ctx, doc, second.DrawPage, blue, 2000, 2000, 2000, 5000)
    second.Annotations.insertNew(CellAddress(1, 0, 4), 'На втором листе')

    target = os.path.join(here, 'libreoffice-objects.xls')
    doc.storeToURL(uno.systemPathToFileUrl(target), (prop('FilterName', 'MS Excel 97'),))
    doc.close(True)


def describe(desktop, path):
    doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(path), '_blank', 0, (prop('Hidden', True),))
    result = []
    for s in range(doc.Sheets.Count):
        sheet = doc.Sheets.getByIndex(s)
        shapes = []
        page = sheet.DrawPage
        for i in range(page.Count):
            shape = page.getByIndex(i)
            if shape.ShapeType == 'com.sun.star.drawing.CaptionShape':
                continue  # a comment's own box
            item = {'type': shape.ShapeType.split('.')[-1], 'x': shape.Position.X, 'y': shape.Position.Y,
                    'width': shape.Size.Width, 'height': shape.Size.Height}
            if shape.ShapeType == 'com.sun.star.drawing.GraphicObjectShape':
                item['pixels'] = [shape.Graphic.SizePixel.Width, shape.Graphic.SizePixel.Height]
            if hasattr(shape, 'String'):
                item['text'] = shape.String
            shapes.append(item)
        comments = []
        for i in range(sheet.Annotations.Count):
            a = sheet.Annotations.getByIndex(i)
            comments.append({'row': a.Position.Row, 'column': a.Position.Column, 'text': a.String,
                             'author': a.Author, 'shown': a.IsVisible})
        # Where LibreOffice puts the cells, to compare positions relative to
        # them (its column widths and ours differ a little).
        columns = [sheet.Columns.getByIndex(i).Position.X for i in range(16)]
        rows = [sheet.Rows.getByIndex(i).Position.Y for i in range(40)]
        result.append({'shapes': shapes, 'comments': comments, 'columns': columns, 'rows': rows})
    doc.close(True)
    return result


def check_ours(desktop, tmp):
    ours = os.path.join(tmp, 'gridmere-objects.xls')
    env = dict(os.environ, GM_XLS_OBJECTS_FIXTURE=ours, QT_QPA_PLATFORM='offscreen')
    subprocess.run(['./gm_test_spreadsheet_formats_xls', '--gtest_filter=*WritesFileForLibreOffice*'], env=env,
                   check=True)
    with open(os.path.join(here, 'gridmere-objects.libreoffice.json'), 'w', encoding='utf-8') as f:
        json.dump(describe(desktop, ours), f, ensure_ascii=False, indent=1)
        f.write('\n')


with tempfile.TemporaryDirectory() as tmp:
    proc, ctx, desktop = start(tmp)
    try:
        make_fixture(ctx, desktop, tmp)
        check_ours(desktop, tmp)
        if '--show' in sys.argv:
            print(json.dumps(describe(desktop, os.path.join(here, 'libreoffice-objects.xls')), ensure_ascii=False))
    finally:
        try:
            desktop.terminate()
        except Exception:
            pass
        proc.wait(timeout=60)
