# What openpyxl reads from rich.xlsx: styles, merges, names, print settings,
# views and protection, one line each. A second file (the decrypted copy of
# encrypted.xlsx) must read the same.
import sys
import openpyxl


def report(path):
    book = openpyxl.load_workbook(path)
    lines = ['sheets %s active=%s' % (book.sheetnames, book.active.title),
             'epoch 1904=%s' % (book.epoch.year == 1904),
             'calc iterate=%s count=%s' % (book.calculation.iterate, book.calculation.iterateCount),
             'workbook lockStructure=%s algorithm=%s' % (book.security.lockStructure,
                                                          book.security.workbookAlgorithmName)]
    for dn in book.defined_names.definedName:
        lines.append('name %s scope=%s = %s' % (dn.name, dn.localSheetId, dn.attr_text))
    for ws in book.worksheets:
        lines.append('-- sheet %s state=%s' % (ws.title, ws.sheet_state))
        lines.append('print area %s titles rows=%s cols=%s' % (ws.print_area, ws.print_title_rows, ws.print_title_cols))
        lines.append('merged %s' % sorted(str(r) for r in ws.merged_cells.ranges))
        lines.append('freeze %s zoom=%s grid=%s' % (ws.freeze_panes, ws.sheet_view.zoomScale, ws.sheet_view.showGridLines))
        ps = ws.page_setup
        lines.append('page orientation=%s paper=%s fit=%sx%s first=%s copies=%s order=%s errors=%s comments=%s' % (
            ps.orientation, ps.paperSize, ps.fitToWidth, ps.fitToHeight, ps.firstPageNumber, ps.copies,
            ps.pageOrder, ps.errors, ps.cellComments))
        m = ws.page_margins
        lines.append('margins %s %s %s %s %s %s' % (m.left, m.right, m.top, m.bottom, m.header, m.footer))
        lines.append('header %r footer %r first %r' % (ws.oddHeader.center.text, ws.oddFooter.left.text,
                                                       ws.firstHeader.right.text))
        lines.append('breaks rows=%s cols=%s' % ([b.id for b in ws.row_breaks.brk], [b.id for b in ws.col_breaks.brk]))
        lines.append('protection sheet=%s sort=%s password=%s' % (ws.protection.sheet, ws.protection.sort,
                                                                   ws.protection.password))
        for key in sorted(ws.column_dimensions):
            d = ws.column_dimensions[key]
            lines.append('column %s-%s width=%s hidden=%s level=%s' % (d.min, d.max, d.width, d.hidden, d.outlineLevel))
        for row in ws.iter_rows():
            for cell in row:
                if cell.value is None and cell.fill.patternType is None:
                    continue
                f = cell.font
                lines.append('%s %r font=%s,%s,b=%s,i=%s,color=%s fill=%s,%s border=%s,%s fmt=%r align=%s,%s,%s' % (
                    cell.coordinate, cell.value, f.name, f.sz, f.b, f.i, f.color.rgb if f.color else None,
                    cell.fill.patternType, cell.fill.fgColor.rgb, cell.border.left.style, cell.border.bottom.style,
                    cell.number_format, cell.alignment.horizontal, cell.alignment.vertical,
                    cell.alignment.textRotation))
        for link in ws._hyperlinks:
            lines.append('hyperlink %s target=%s location=%s tooltip=%s' % (link.ref, link.target, link.location,
                                                                          link.tooltip))
    return lines


first = report(sys.argv[1])
print('\n'.join(first))
if len(sys.argv) > 2:
    print('decrypted copy reads the same:', report(sys.argv[2]) == first)
