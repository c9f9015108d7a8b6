#!/usr/bin/env python3
"""Builds numfmt/expected.tsv: values rendered through number-format codes by
LibreOffice, the independent program the renderer is checked against.

The script writes a small XLSX workbook (one row per value and code: the
value in a cell carrying the code), lets a headless LibreOffice save it as
CSV with the cell contents as shown, and joins the shown texts with the
cases. Where LibreOffice follows rules of its own (its day count before
March 1900, truncated seconds, General with 15 digits, #FMT for large
fractions, ...), kept() works out the text of the 1900 workbook's rules from
first principles and writes it, with the reason, beside LibreOffice's.

Run from anywhere:  python3 tests/data/numfmt/make_table.py
(needs soffice on the PATH; the tests only read the committed table).
"""

import csv
import datetime
import os
import subprocess
import sys
import tempfile
import zipfile
from decimal import ROUND_HALF_UP, Decimal
from fractions import Fraction
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))

NUMBERS = [
    0.0, -0.5, 1 / 3, 2.675, 999.9, 1e11, 1e-7, -1234.567, 45000.75, 1.0, 60.0, 61.0,
    0.999999, 9876543210.123, -45000.25, 0.5, 12345.6789, 1.2345678901234567e17, 0.000123456, -0.001, 1.005, 0.05,
]
TEXTS = ["abc"]

NUMBER_CODES = [
    "General", "0", "0.00", "#,##0", "#,##0.00", "#.##", "0.0#", "000", "#,##0,", "0.0,,\"M\"",
    "0%", "0.00%", "0.00E+00", "##0.0E+0", "0.000E+00", "0E+0",
    "# ?/?", "# ??/??", "?/8", "# ?/16",
    "[Red]-0.00", "0.00;[Red]-0.00", "#,##0.00;(#,##0.00)", "#,##0.00_);[Red](#,##0.00)",
    "0;-0;\"zero\";@", "0.0;-0.0;\"-\";\"text: \"@", "[Blue]0;[Red]-0;0",
    "[>=100]0.0;0", "[>=100]\"big\";\"small\"", "[<0]\"neg\";[>0]\"pos\";\"zero\"",
    "@", "\"Total: \"0.00", "\\$#,##0.00", "$#,##0.00", "0.0\" kg\"", "General\" units\"",
    "0.###", "#,###", "#,##0.000,", "0 \"items\";-0 \"items\"", "0.0%;-0.0%;\"none\"", "[Color10]0.0",
    "[$€-407]#,##0.00", "#,##0.00 \"€\"", "\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)",
    "###-####", "[<=9999999]###-####;(###) ###-####", "?.??", "0.00\\%", "#,##0.0,\"K\"", "00000",
    "0.00E+000",
]
DATE_CODES = [
    "d/m/yy", "dd.mm.yyyy", "m/d/yyyy h:mm", "d-mmm-yy", "mmm", "mmmm", "mmmmm", "ddd", "dddd",
    "mmm d, yyyy", "dddd, mmmm dd, yyyy",
    "yyyy-mm-dd hh:mm:ss", "h:mm:ss", "h:mm", "[h]:mm:ss", "[h]:mm", "[mm]:ss", "[ss]", "mm:ss.00", "ss.0",
    "hh:mm:ss.000", "h:mm AM/PM", "AM/PM h:mm", "h:mm a/p", "hh\"h\"mm",
    "d", "dd", "yy", "hh:mm:ss AM/PM", "m", "[$-409]h:mm AM/PM",
]
CODES = NUMBER_CODES + DATE_CODES

# Where LibreOffice follows rules of its own, the rows take the text that the
# rules of the 1900 workbook (those of Excel) give, worked out below from
# first principles; the reason goes beside it.
MONTHS = ['January', 'February', 'March', 'April', 'May', 'June', 'July', 'August', 'September', 'October',
          'November', 'December']
DAYS = ['Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday', 'Sunday']
MAX_SERIAL = 2958466  # 10000-01-01


def date_tokens(code):
    """Splits a date-time code into (kind, text) tokens."""
    tokens, i = [], 0
    while i < len(code):
        c = code[i]
        if c == '"':
            j = code.index('"', i + 1)
            tokens.append(('lit', code[i + 1:j]))
            i = j + 1
        elif code.startswith('AM/PM', i) or code.startswith('a/p', i):
            n = 5 if code.startswith('AM/PM', i) else 3
            tokens.append(('ampm', code[i:i + n]))
            i += n
        elif c == '[':
            j = code.index(']', i)
            # A locale bracket shows nothing here (en-US throughout).
            tokens.append(('lit', '') if code[i + 1] == '$' else ('elapsed', code[i + 1:j]))
            i = j + 1
        elif c.lower() in 'dmyhs':
            j = i
            while j < len(code) and code[j].lower() == c.lower():
                j += 1
            tokens.append((c.lower(), code[i:j]))
            i = j
        elif c == '.' and i + 1 < len(code) and code[i + 1] == '0':
            j = i + 1
            while j < len(code) and code[j] == '0':
                j += 1
            tokens.append(('frac', code[i + 1:j]))
            i = j
        else:
            tokens.append(('lit', c))
            i += 1
    # "m" next to hours or seconds means minutes.
    kinds = [k for k, _ in tokens]
    for n, (k, t) in enumerate(tokens):
        if k == 'm' and len(t) <= 2:
            before = [x for x in kinds[:n] if x not in ('lit', 'ampm')]
            after = [x for x in kinds[n + 1:] if x != 'lit']
            if (before and before[-1] in ('h', 'elapsed')) or (after and after[0] == 's'):
                tokens[n] = ('min', t)
    return tokens


def excel_date(days):
    """(year, month, day, weekday name) of a whole serial of the 1900 system."""
    weekday = DAYS[(datetime.date(1899, 12, 30) + datetime.timedelta(days=days)).weekday()]
    if days == 0:
        return 1900, 1, 0, weekday
    if days == 60:
        return 1900, 2, 29, weekday
    d = datetime.date(1899, 12, 31 if days < 60 else 30) + datetime.timedelta(days=days)
    return d.year, d.month, d.day, weekday


def excel_date_time(code, v):
    """The text of serial V with a date-time CODE in the 1900 system."""
    if v < 0 or v >= MAX_SERIAL:
        return '#'
    tokens = date_tokens(code)
    digits = max([len(t) for k, t in tokens if k == 'frac'] + [0])
    # Rounded once to the smallest unit shown; every part comes from that.
    units = round(Fraction(v) * 86400 * 10 ** digits)
    secs, frac = divmod(units, 10 ** digits)
    days, day_secs = divmod(secs, 86400)
    year, month, day, weekday = excel_date(days)
    twelve = any(k == 'ampm' for k, _ in tokens)
    out = []
    for k, t in tokens:
        if k == 'lit':
            out.append(t)
        elif k == 'elapsed':
            unit = {'h': 3600, 'm': 60, 's': 1}[t[0]]
            out.append('%0*d' % (len(t), secs // unit))
        elif k == 'ampm':
            pm = day_secs >= 43200
            out.append(('PM' if pm else 'AM') if t == 'AM/PM' else ('p' if pm else 'a'))
        elif k == 'd':
            out.append(['%d' % day, '%02d' % day, weekday[:3], weekday][min(len(t), 4) - 1])
        elif k == 'm':
            name = MONTHS[month - 1]
            out.append(['%d' % month, '%02d' % month, name[:3], name, name[0]][min(len(t), 5) - 1])
        elif k == 'y':
            out.append('%02d' % (year % 100) if len(t) <= 2 else '%04d' % year)
        elif k == 'h':
            hour = day_secs // 3600 if not any(k2 == 'elapsed' for k2, _ in tokens) else secs // 3600
            if twelve:
                hour = hour % 12 or 12
            out.append('%0*d' % (len(t), hour))
        elif k == 'min':
            minutes = (day_secs // 60 % 60) if not any(k2 == 'elapsed' and t2[0] == 'h' for k2, t2 in tokens) \
                else secs // 60 % 60
            out.append('%0*d' % (len(t), minutes))
        elif k == 's':
            out.append('%0*d' % (len(t), secs % 60))
        elif k == 'frac':
            out.append('.' + ('%0*d' % (digits, frac))[:len(t)])
    return ''.join(out)


def date_reason(code, v):
    has_date = any(k in 'dmy' for k, _ in date_tokens(code))
    if v < 0:
        return 'a negative serial has no date in the 1900 system: "#" (LibreOffice counts back from 1899)'
    if v >= MAX_SERIAL:
        return 'a serial past 9999-12-31 has no date: "#"'
    if v < 61 and has_date:
        return 'serials below 61 count from 1 Jan 1900 with its 29 Feb (LibreOffice counts from 30 Dec 1899)'
    return 'time is rounded to the nearest unit shown before any part is taken (LibreOffice truncates)'


def significant15(n):
    """A whole number as shown: digits past the 15th significant one are 0."""
    drop = len(str(n)) - 15
    return str((n + 5 * 10 ** (drop - 1)) // 10 ** drop) + '0' * drop if drop > 0 else str(n)


def general_text(v):
    """General in a standard column: what fits 11 characters."""
    a = abs(v)
    if a == 0:
        return '0'
    if 1e-9 <= a <= 1e11:
        whole = len(str(int(a)))
        text = '%.*f' % (max(0, 10 - whole - (v < 0)), v)
        return text.rstrip('0').rstrip('.') if '.' in text else text
    mantissa, exponent = ('%.5E' % v).split('E')
    return '%sE%s%02d' % (mantissa.rstrip('0').rstrip('.'), exponent[0], abs(int(exponent)))


def fraction_text(code, v):
    """A fraction code of the forms "# ?/?", "?/8": the whole part, the
    numerator right-aligned and the divisor left-aligned in their places."""
    has_whole = code.startswith('# ')
    body = code[2:] if has_whole else code
    top, bottom = body.split('/')
    x = abs(v)
    limit = int(bottom) if bottom.isdigit() else 10 ** len(bottom) - 1
    if not x * limit < 9e18:
        return general_text(v)  # numerators past 64 bits: General
    whole = int(x) if has_whole else 0
    rest = Fraction(x) - whole
    if bottom.isdigit():
        num, den = round(rest * limit), limit
    else:
        f = rest.limit_denominator(limit)
        num, den = f.numerator, f.denominator
    if has_whole and num == den:
        whole, num = whole + 1, 0
    width = len(top) + 1 + len(bottom)
    fraction = str(num).rjust(len(top)) + '/' + (str(den) if bottom.isdigit() else str(den).ljust(len(bottom)))
    if has_whole and num == 0:
        text = significant15(whole) + ' ' + ' ' * width
    elif has_whole:
        text = (significant15(whole) if whole else ' ') + ' ' + fraction
    else:
        text = significant15(num).rjust(len(top)) + '/' + fraction.split('/')[1]
    return ('-' if v < 0 else '') + text


def fraction_reason(shown, v):
    if shown == '#FMT':
        return 'LibreOffice shows #FMT for fractions of numbers this large'
    if abs(v) < 1:
        return 'the zero whole part turns into a blank, not nothing, so that fractions line up'
    return 'a zero fraction is blanked over the width of its placeholders'


def kept(code, v, shown):
    """(text, reason) where the rules of the 1900 workbook differ from LibreOffice's."""
    if not isinstance(v, float):
        return None
    if code in DATE_CODES:
        text = excel_date_time(code, v)
        return (text, date_reason(code, v)) if text != shown else None
    if code in ('# ?/?', '# ??/??', '?/8', '# ?/16'):
        text = fraction_text(code, v)
        return (text, fraction_reason(shown, v)) if text != shown else None
    if code in ('General', '@', 'General" units"'):
        text = general_text(v) + (' units' if 'units' in code else '')
        return (text, 'General shows what fits a standard column, 11 characters (LibreOffice: up to 15 digits)') \
            if text != shown else None
    if code in ('0%', '0.00%'):
        places = Decimal(1) if code == '0%' else Decimal('0.01')
        text = str((Decimal('%.15g' % v) * 100).quantize(places, ROUND_HALF_UP)) + '%'
        return (text, "the value's 15 significant digits decide the rounding, so 1.005 is 100.5% and shows 101%") \
            if text != shown else None
    text, reasons = shown, []
    if code in ('#.##', '0.###') and '.' not in shown:
        text += '.'
        reasons.append('the decimal separator stays when no decimal digit shows')
    # Sections that show the sign themselves: no negative section of their own.
    signed = ';' not in code or code.startswith('[<=')
    if signed and v < 0 and not any(ch in '123456789' for ch in shown):
        text = '-' + text
        reasons.append('a negative value rounded to zero keeps its minus sign')
    return (text, '; '.join(reasons)) if reasons else None


def value_text(v):
    return repr(v) if isinstance(v, float) else v


def cases():
    for code in CODES:
        for v in NUMBERS + TEXTS:
            yield code, v


def sheet_xml(rows):
    out = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>',
           '<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>']
    for r, (style, v) in enumerate(rows, start=1):
        if isinstance(v, float):
            cell = '<c r="A%d" s="%d"><v>%s</v></c>' % (r, style, repr(v))
        else:
            cell = '<c r="A%d" s="%d" t="inlineStr"><is><t>%s</t></is></c>' % (r, style, escape(v))
        out.append('<row r="%d">%s</row>' % (r, cell))
    out.append('</sheetData></worksheet>')
    return ''.join(out)


def styles_xml():
    fmts = ''.join('<numFmt numFmtId="%d" formatCode="%s"/>' % (164 + i, escape(c, {'"': '&quot;'}))
                   for i, c in enumerate(CODES))
    xfs = ''.join('<xf numFmtId="%d" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>'
                  % (164 + i) for i in range(len(CODES)))
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
            '<numFmts count="%d">%s</numFmts>'
            '<fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts>'
            '<fills count="1"><fill><patternFill patternType="none"/></fill></fills>'
            '<borders count="1"><border/></borders>'
            '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>'
            '<cellXfs count="%d">%s</cellXfs>'
            '</styleSheet>') % (len(CODES), fmts, len(CODES), xfs)


def write_xlsx(path, rows):
    ns = 'http://schemas.openxmlformats.org/'
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        z.writestr('[Content_Types].xml',
                   '<?xml version="1.0" encoding="UTF-8"?>'
                   '<Types xmlns="%spackage/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/>'
                   '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
                   '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
                   '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
                   '</Types>' % ns)
        z.writestr('_rels/.rels',
                   '<?xml version="1.0" encoding="UTF-8"?>'
                   '<Relationships xmlns="%spackage/2006/relationships">'
                   '<Relationship Id="rId1" Type="%sofficeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
                   '</Relationships>' % (ns, ns))
        z.writestr('xl/workbook.xml',
                   '<?xml version="1.0" encoding="UTF-8"?>'
                   '<workbook xmlns="%sspreadsheetml/2006/main" xmlns:r="%sofficeDocument/2006/relationships">'
                   '<sheets><sheet name="T" sheetId="1" r:id="rId1"/></sheets></workbook>' % (ns, ns))
        z.writestr('xl/_rels/workbook.xml.rels',
                   '<?xml version="1.0" encoding="UTF-8"?>'
                   '<Relationships xmlns="%spackage/2006/relationships">'
                   '<Relationship Id="rId1" Type="%sofficeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
                   '<Relationship Id="rId2" Type="%sofficeDocument/2006/relationships/styles" Target="styles.xml"/>'
                   '</Relationships>' % (ns, ns, ns))
        z.writestr('xl/styles.xml', styles_xml())
        z.writestr('xl/worksheets/sheet1.xml', sheet_xml(rows))


def shown_texts(work, xlsx):
    # Tab-separated, double quotes, UTF-8, en-US, cell contents as shown.
    env = dict(os.environ, LC_ALL='C.UTF-8', LANG='en_US.UTF-8')
    subprocess.run(['soffice', '--headless', '-env:UserInstallation=file://' + os.path.join(work, 'profile'),
                    '--convert-to', 'csv:Text - txt - csv (StarCalc):9,34,76,1,,1033,false,true,true',
                    '--outdir', work, xlsx], check=True, env=env, stdout=subprocess.DEVNULL)
    with open(os.path.join(work, 'table.csv'), encoding='utf-8', newline='') as f:
        return [row[0] if row else '' for row in csv.reader(f, delimiter='\t', quotechar='"')]


def main():
    table = list(cases())
    rows = [(CODES.index(code), v) for code, v in table]
    with tempfile.TemporaryDirectory(prefix='numfmt-') as work:
        xlsx = os.path.join(work, 'table.xlsx')
        write_xlsx(xlsx, rows)
        shown = shown_texts(work, xlsx)
    shown += [''] * (len(table) - len(shown))
    out = os.path.join(HERE, 'expected.tsv')
    with open(out, 'w', encoding='utf-8', newline='') as f:
        f.write('# kind\tvalue\tcode\tshown by LibreOffice\tkept renderer text\treason\n')
        for (code, v), text in zip(table, shown):
            kind = 'n' if isinstance(v, float) else 's'
            own = kept(code, v, text)
            f.write('\t'.join([kind, value_text(v), code, text] + (list(own) if own else [])) + '\n')
    print('%d rows written to %s' % (len(table), out), file=sys.stderr)


if __name__ == '__main__':
    main()
