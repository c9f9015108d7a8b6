#!/usr/bin/env python3
"""Computes the expected results of the logical, information, rounding,
text, criteria, lookup and date cases with LibreOffice.

Writes a flat OpenDocument sheet holding the fixture cells and one formula
per case (wildcards on, case-insensitive, as spreadsheets in files expect),
lets LibreOffice (headless) calculate it and export the cell values as CSV,
and stores formula and result pairs in functions_expected.csv. Run it again
after changing the cases:

    python3 make_functions_expected.py

The fixture (rows 1 to 10):
    A: 1, blank, the text 2, TRUE, -2.5, the text abc, =1/0, 0, the text
       True, 3
    B: 1, 2, 2, 2, 3, 5      C: a, b, c, d, e, f
    D: BA, abc, b, *         E: 10, 20, 30, 40, 50
    F: 5, the text 5         G: 9, 7, 5, 3
    H: apple, banana, b*     I: =1/0, 1
    J: 1, 2, 5, blank        K: 1, 2, x, 3, 4
LibreOffice has no Boolean cells (TRUE is the number 1 shown as TRUE).

Each row of the output holds the formula, LibreOffice's result in the
tests' notation (a number, TRUE/FALSE, a "quoted" text or an error), the
result expected here, and why the two differ where they do.
"""
import datetime
import os
import re

import libreoffice_sheet

HERE = os.path.dirname(os.path.abspath(__file__))

CASES = r'''
AND(A6)
AND(TRUE,A2)
AND(1,0)
AND(A1:A10)
OR("True")
OR(TRUE,1/0)
XOR(TRUE,TRUE,TRUE)
XOR(TRUE,TRUE)
NOT(1)
NOT(0)
NOT(A2)
NOT(A6)
IF(0,1/0,2)
IF(1,A2)
IF(0,1)
IF(A6,1,2)
IFERROR(1/0,5)
IFERROR(A2,5)
IFNA(1/0,5)
IFNA(NA(),5)
ISERR(NA())
ISERR(1/0)
ISNA(1/0)
ISERROR(A2)
ISBLANK(A2)
ISBLANK(A8)
ISNUMBER(TRUE)
ISNUMBER("1")
ISNUMBER(A5)
ISNONTEXT(1/0)
ISTEXT(A3)
ISLOGICAL(1/0)
ISEVEN(TRUE)
ISEVEN(2.9)
ISODD(-3.5)
ISREF(A1)
ISREF(A1+0)
N(TRUE)
N("7")
N(A2)
N(A5)
ROUND(1.005,2)
ROUND(2.675,2)
ROUND(-2.5,0)
ROUND(1E15+0.5,0)
ROUND(1234.5678,-2)
ROUND(2.5,0.9)
ROUND(3.14159,1.5)
ROUNDUP(3.14159,1.5)
ROUNDUP(3.2,0)
ROUNDUP(-3.2,0)
ROUNDUP(2.675,2)
ROUNDDOWN(2.675,2)
ROUNDDOWN(-3.7,0)
ROUNDDOWN(0.99999999999,0)
TRUNC(8.9)
TRUNC(A2)
MROUND(10,3)
MROUND(11,3)
MROUND(-10,3)
MROUND(5,0)
CEILING(2.5,1)
CEILING(-2.5,-2)
CEILING(-2.5,2)
CEILING(2.5,-2)
CEILING(2.5,0)
FLOOR(2.5,1)
FLOOR(-2.5,2)
FLOOR(-2.5,-2)
FLOOR(2.5,-2)
FLOOR(2.5,0)
CEILING.MATH(-2.5,2)
CEILING.MATH(-2.5,2,1)
FLOOR.MATH(-2.5,2)
FLOOR.MATH(-2.5,2,1)
CEILING.PRECISE(2.5,-2)
FLOOR.PRECISE(-2.5)
ISO.CEILING(-2.5,-2)
EVEN(1.5)
EVEN(-1)
EVEN(0)
ODD(0)
ODD(2)
ODD(-1.5)
INT(-2.5)
MOD(-3,2)
MOD(3,-2)
MOD(5,0)
MOD(1E10,3)
QUOTIENT(7,-2)
QUOTIENT(7,0)
SIGN(-0.1)
ABS(-2.5)
SEARCH("b?d","abcd")
SEARCH("B","abc")
SEARCH("x","abc")
SEARCH("","abc",3)
SEARCH("a","abc",4)
FIND("B","abc")
FIND("","abc")
FIND("a","")
CHAR(65)
CHAR(0)
CHAR(65.9)
CODE("A")
PROPER("hello world-wide")
PROPER("2nd")
REPT("ab",-1)
LEN(REPT("ab",16383))
SUBSTITUTE("a-b-c-d","-","+",2)
SUBSTITUTE("aaa","a","aa",1)
SUBSTITUTE("abc","b","x",0)
LEFT("abc",-0.5)
LEFT("abc",0.5)
MID("abc",4,1)
MID("abcdef",2,3)
REPLACE("abc",10,1,"X")
REPLACE("abcdef",2,3,"X")
TRIM("  a   b  ")
EXACT("a","A")
CONCATENATE("a",1,"b")
T(1)
VALUE("abc")
VALUE("12.5")
TEXT(5,"")
TEXT(1234.567,"#,##0.00")
FIXED(1234.567)
FIXED(1234.567,1,TRUE)
FIXED(-1234.567,-2)
COUNTIF(J1:J4,">1")
COUNTIF(F1:F2,5)
COUNTIF(D1:D3,"b*")
COUNTIF(D1:D4,"~*")
COUNTIF(D1:D3,"a?")
COUNTIF(D1:D3,"?b?")
COUNTIF(J1:J4,"")
COUNTIF(J1:J4,"<>")
COUNTIF(I1:I2,1)
COUNTIF(I1:I2,"#DIV/0!")
COUNTIF(A1:A10,">=0")
COUNTIF(A1:A10,"abc")
COUNTIFS(J1:J3,">1",D1:D3,"a*")
SUMIF(J1:J3,">1",E1:E5)
SUMIF(J1:J4,">0")
SUMIF(J1:J2,">0",I1:I2)
SUMIF(J1:J2,">1",I1:I2)
SUMIFS(E1:E3,J1:J4,">0")
SUMIFS(E1:E3,J1:J3,">0",D1:D3,"b*")
AVERAGEIF(J1:J3,"x")
AVERAGEIF(J1:J3,">1",E1:E3)
AVERAGEIFS(E1:E3,J1:J3,">=1",D1:D3,"*")
VLOOKUP(2.5,{1,"a";2,"b";3,"c"},2)
VLOOKUP(0,{1,"a";2,"b";3,"c"},2)
VLOOKUP(2,{1,"a";2,"b";3,"c"},3)
VLOOKUP(2,{1,"a";2,"b";3,"c"},0)
VLOOKUP("B*",H1:H2,1,FALSE)
VLOOKUP(2,B1:C6,2)
VLOOKUP(2,B1:C6,2,FALSE)
VLOOKUP(9,B1:C6,2)
HLOOKUP(2,{1,2,3;"a","b","c"},2)
MATCH(3.5,K1:K5)
MATCH(2,B1:B6)
MATCH(5,{9,7,5,3},-1)
MATCH(6,{9,7,5,3},-1)
MATCH(10,{9,7,5,3},-1)
MATCH(5,G1:G4,-1)
MATCH("b*",H1:H2,0)
MATCH(0,A1:A10,0)
LOOKUP(2.5,B1:B6,C1:C6)
LOOKUP(2.5,B1:C6)
INDEX(B1:C6,2,2)
INDEX(B1:C6,7,1)
INDEX({1,2;3,4},2,1)
INDEX(C1:C6,3)
SUM(INDEX(B1:C6,0,1))
SUM(OFFSET(B1,1,0,3,1))
SUM(OFFSET(B3,-1,0,-2,1))
OFFSET(A1,0,0,0)
ROWS(B1:C6)
COLUMNS(B1:C6)
ROWS(5)
ROW(C5)
COLUMN(C5)
CHOOSE(2.9,"a","b","c")
CHOOSE(0,"a")
CHOOSE(1,A2)
ADDRESS(1,1)
ADDRESS(2,3,4,FALSE)
ADDRESS(2,3,1,FALSE)
ADDRESS(1,1,1,TRUE,"My Sheet")
ADDRESS(1,1,1,TRUE,"O'Brien")
ADDRESS(1,1,1,TRUE,"Sheet-1")
ADDRESS(1048576,16384)
ADDRESS(1,1,5)
AREAS(B1:C6)
DATE(99,1,1)
DATE(2020,13,1)
DATE(2020,1,0)
DATE(2020,3,-1)
DATE(1900,1,1)
DATE(1900,3,1)
DATE(10000,1,1)
DAY(60)
DAY(32)
MONTH(DATE(2021,7,4))
YEAR(DATE(2021,7,4))
WEEKDAY(DATE(2021,1,3),2)
WEEKDAY(DATE(2021,1,3),3)
WEEKDAY(DATE(2021,1,4),14)
ISOWEEKNUM(DATE(2021,1,3))
ISOWEEKNUM(DATE(2021,1,4))
WEEKNUM(DATE(2021,1,3))
WEEKNUM(DATE(2021,1,3),2)
DAYS360(DATE(2020,1,31),DATE(2020,3,31))
DAYS360(DATE(2020,2,29),DATE(2020,3,31))
DAYS360(DATE(2020,2,29),DATE(2020,3,31),TRUE)
DAYS360(DATE(2021,3,31),DATE(2021,1,1))
DAYS(DATE(2021,3,1),DATE(2021,1,1))
EDATE(DATE(2021,1,31),1)
EOMONTH(DATE(2021,1,15),-1)
TIME(25,0,0)
TIME(0,-1,0)
HOUR(0.75)
MINUTE(TIME(10,30,59))
SECOND(TIME(10,30,59))
NETWORKDAYS(DATE(2021,1,4),DATE(2021,1,8))
NETWORKDAYS(DATE(2021,1,8),DATE(2021,1,4))
NETWORKDAYS(DATE(2021,1,4),DATE(2021,1,8),DATE(2021,1,6))
NETWORKDAYS(DATE(2021,1,1),DATE(2021,12,31))
NETWORKDAYS.INTL(DATE(2021,1,4),DATE(2021,1,10),11)
NETWORKDAYS.INTL(DATE(2021,1,4),DATE(2021,1,10),"0000011")
NETWORKDAYS.INTL(DATE(2021,1,4),DATE(2021,1,10),"1111111")
WORKDAY(DATE(2021,1,8),1)
WORKDAY(DATE(2021,1,8),-1)
WORKDAY(DATE(2021,1,8),5)
WORKDAY(DATE(2021,1,8),1,DATE(2021,1,11))
WORKDAY.INTL(DATE(2021,1,8),1,7)
WORKDAY.INTL(DATE(2021,1,8),1,"1111111")
YEARFRAC(DATE(2021,7,1),DATE(2021,1,1))
YEARFRAC(DATE(2021,1,1),DATE(2021,7,1),1)
YEARFRAC(DATE(2019,1,1),DATE(2021,1,1),1)
YEARFRAC(DATE(2021,1,1),DATE(2021,7,1),5)
SUMPRODUCT(ABS(B1:B4-G1:G4))
SUMPRODUCT(--(LEN(D1:D4)>1))
SUMPRODUCT(ROUND(E1:E3/3,0))
SUMPRODUCT(IF(B1:B6>1,1,0))
SUMPRODUCT(1/COUNTIF(B1:B6,B1:B6))
SUMPRODUCT(ROW(B3:B5))
SUMPRODUCT(COLUMN(E1:G1)*E1:G1)
ROW(B3:B5)
COLUMN(B1:D1)
AREAS((A1:B2,C3))
AREAS((B1,E1:G4))
INDEX((B1:C2,E1:G4),2,1,2)
INDEX((B1:C2,E1:G4),1,1,3)
SUM((B1:B2,E1))
COUNT((B1:B2,C1))
'''.strip().splitlines()

# The cases whose result is a date or a time: LibreOffice writes them as
# dates and times; and those whose result is a text that may read as a number.
DATE_FUNCTIONS = ("DATE(", "EDATE(", "EOMONTH(", "WORKDAY(", "WORKDAY.INTL(", "TIME(")
TEXT_FUNCTIONS = ("FIXED(", "TEXT(", "DOLLAR(", "CONCATENATE(", "ADDRESS(", "LEFT(", "MID(", "REPLACE(", "T(",
                  "SUBSTITUTE(", "CHAR(", "REPT(", "TRIM(", "PROPER(")

# Where the results here deliberately differ from LibreOffice's.
BOOLEAN_CELLS = "a Boolean cell is no number (LibreOffice stores TRUE as 1)"
DIFFERENCES = {
    "ISNUMBER(TRUE)": ("FALSE", BOOLEAN_CELLS),
    "ROUNDDOWN(0.99999999999,0)": ("1", "a fraction within 1e-10 of 1 counts as 1"),
    "MROUND(-10,3)": ("#NUM!", "number and multiple of opposite signs"),
    "QUOTIENT(7,0)": ("#DIV/0!", "a division by zero"),
    'SEARCH("","abc",3)': ("3", "an empty text is found where the search starts"),
    'FIND("","abc")': ("1", "an empty text is found where the search starts"),
    'REPT("ab",-1)': ("#VALUE!", "an argument out of range is #VALUE!"),
    'SUBSTITUTE("abc","b","x",0)': ("#VALUE!", "an argument out of range is #VALUE!"),
    'LEFT("abc",-0.5)': ("#VALUE!", "an argument out of range is #VALUE!"),
    'VALUE("abc")': ("#VALUE!", "an argument out of range is #VALUE!"),
    'SUMIFS(E1:E3,J1:J4,">0")': ("#VALUE!", "ranges of different sizes"),
    'VLOOKUP(2,{1,"a";2,"b";3,"c"},3)': ("#REF!", "the column lies outside the table"),
    'VLOOKUP(2,{1,"a";2,"b";3,"c"},0)': ("#VALUE!", "a column number below 1"),
    "INDEX(B1:C6,7,1)": ("#REF!", "the row lies outside the area"),
    "SUM(OFFSET(B3,-1,0,-2,1))": ("3", "a negative height reaches upward"),
    "OFFSET(A1,0,0,0)": ("#REF!", "a height of 0"),
    "ROWS(5)": ("1", "a number is one row"),
    'CHOOSE(0,"a")': ("#VALUE!", "an index below 1"),
    'ADDRESS(1,1,1,TRUE,"My Sheet")': ('"\'My Sheet\'!$A$1"', "LibreOffice writes its own sheet separator"),
    "ADDRESS(1,1,5)": ("#VALUE!", "the kind of reference must be 1 to 4"),
    "DATE(10000,1,1)": ("#NUM!", "dates past the year 9999 are #NUM!"),
    "CEILING(2.5,-2)": ("#NUM!", "a positive number with a negative significance"),
    "FLOOR(2.5,-2)": ("#NUM!", "a positive number with a negative significance"),
    "TIME(0,-1,0)": ("#NUM!", "a time before midnight"),
    "YEARFRAC(DATE(2021,1,1),DATE(2021,7,1),5)": ("#NUM!", "no day-count basis 5"),
    'OR("True")': ("TRUE", "a literal text True reads as the Boolean"),
    'ISNUMBER("1")': ("FALSE", ""),
    "ISEVEN(TRUE)": ("#VALUE!", "a Boolean is no number"),
    "N(A2)": ("#VALUE!", "N of an empty cell is #VALUE!"),
    "ROUND(3.14159,1.5)": ("3.1", ""),
    "MROUND(5,0)": ("0", ""),
    "FLOOR(2.5,0)": ("#DIV/0!", "a zero significance is a division by zero"),
    "CHAR(0)": ("#VALUE!", "CHAR takes the codes 1 to 255"),
    "COUNTIF(A1:A10,\">=0\")": ("3", BOOLEAN_CELLS),
    "COUNTIF(F1:F2,5)": ("2", "a number criterion also counts text that reads as that number (as in the files' own results)"),
    "MATCH(0,A1:A10,0)": ("2", "an exact search compares a blank with 0"),
    "DAY(60)": ("29", "serial 60 is 1900-02-29 in the 1900 system"),
    "DAY(32)": ("1", "serials up to 60 count the 1900 leap day"),
    'ADDRESS(1,1,1,TRUE,"O\'Brien")': ('"\'O\'\'Brien\'!$A$1"', "quotes inside a sheet name are doubled so that the text reads back"),
    'ADDRESS(1,1,1,TRUE,"Sheet-1")': ('"\'Sheet-1\'!$A$1"', "a name the parser would split is quoted"),
}

# LibreOffice's own error codes where its results differ only in the name;
# its invalid-argument error (Err:502) stands where spreadsheets give
# #VALUE!, #REF! or #NUM! alike, so those rows keep their own expectation.
ERROR_NAMES = {"Err:504": "#VALUE!", "Err:511": "#VALUE!", "Err:522": "#VALUE!"}
INVALID_ARGUMENT = "Err:502"
ERRORS = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#N/A"}

# OpenFormula names of the functions whose Excel names LibreOffice reads
# under another name.
OPEN_FORMULA_NAMES = {
    "CEILING": "COM.MICROSOFT.CEILING", "FLOOR": "COM.MICROSOFT.FLOOR",
    "CEILING.MATH": "COM.MICROSOFT.CEILING.MATH", "FLOOR.MATH": "COM.MICROSOFT.FLOOR.MATH",
    "CEILING.PRECISE": "COM.MICROSOFT.CEILING.PRECISE", "FLOOR.PRECISE": "COM.MICROSOFT.FLOOR.PRECISE",
    "ISO.CEILING": "COM.MICROSOFT.ISO.CEILING", "NETWORKDAYS.INTL": "COM.MICROSOFT.NETWORKDAYS.INTL",
    "WORKDAY.INTL": "COM.MICROSOFT.WORKDAY.INTL", "TRUE": "TRUE", "FALSE": "FALSE",
}

FIXTURE = {
    "A1": ("float", 1), "A3": ("string", "2"), "A4": ("boolean", True), "A5": ("float", -2.5),
    "A6": ("string", "abc"), "A7": ("formula", "1/0"), "A8": ("float", 0), "A9": ("string", "True"),
    "A10": ("float", 3),
    "D1": ("string", "BA"), "D2": ("string", "abc"), "D3": ("string", "b"), "D4": ("string", "*"),
    "F1": ("float", 5), "F2": ("string", "5"),
    "H1": ("string", "apple"), "H2": ("string", "banana"), "H3": ("string", "b*"),
    "I1": ("formula", "1/0"), "I2": ("float", 1),
}
for i, v in enumerate([1, 2, 2, 2, 3, 5]):
    FIXTURE[f"B{i + 1}"] = ("float", v)
    FIXTURE[f"C{i + 1}"] = ("string", "abcdef"[i])
for i in range(5):
    FIXTURE[f"E{i + 1}"] = ("float", 10 * (i + 1))
for i, v in enumerate([9, 7, 5, 3]):
    FIXTURE[f"G{i + 1}"] = ("float", v)
for i, v in enumerate([1, 2, 5]):
    FIXTURE[f"J{i + 1}"] = ("float", v)
for i, v in enumerate([1, 2, "x", 3, 4]):
    FIXTURE[f"K{i + 1}"] = ("string", v) if isinstance(v, str) else ("float", v)
COLUMNS = "ABCDEFGHIJK"


def to_open_formula(text):
    """Excel formula text to OpenFormula: [.A1:.A10], ; between arguments,
    | between the rows of an array, TRUE() for TRUE."""
    def rewrite(part):
        part = re.sub(r"\b(TRUE|FALSE)\b(?!\()", r"\1()", part)
        return part.replace(";", "|").replace(",", ";")
    return libreoffice_sheet.to_open_formula(text, lambda name: OPEN_FORMULA_NAMES.get(name, name), rewrite)


def notation(case, raw):
    """LibreOffice's CSV text in the tests' notation."""
    raw = ERROR_NAMES.get(raw, raw)
    if raw in ERRORS or raw in ("TRUE", "FALSE"):
        return raw
    if raw == INVALID_ARGUMENT:
        return raw
    m = re.fullmatch(r"(\d\d)/(\d\d)/(\d{4})", raw)
    if m and case.startswith(DATE_FUNCTIONS) and int(m.group(3)) <= 9999:
        day = datetime.date(int(m.group(3)), int(m.group(1)), int(m.group(2)))
        return str((day - datetime.date(1899, 12, 30)).days)
    m = re.fullmatch(r"(\d\d):(\d\d):(\d\d) (AM|PM)", raw)
    if m and case.startswith(DATE_FUNCTIONS):
        hour = int(m.group(1)) % 12 + (12 if m.group(4) == "PM" else 0)
        return repr((hour * 3600 + int(m.group(2)) * 60 + int(m.group(3))) / 86400)
    if case.startswith(TEXT_FUNCTIONS):
        return '"' + raw + '"'
    try:
        return repr(float(raw)).removesuffix(".0") if raw.strip() else '""'
    except ValueError:
        return '"' + raw + '"'


def main():
    document = libreoffice_sheet.build_document(FIXTURE, COLUMNS, CASES, to_open_formula, 10,
                                                settings=libreoffice_sheet.SPREADSHEET_SEARCH_SETTINGS)
    rows = libreoffice_sheet.calculate(document)
    missing = []
    expected = []
    for r, case in enumerate(CASES):
        theirs = notation(case, rows[r][len(COLUMNS)])
        ours, why = DIFFERENCES.get(case, (theirs, ""))
        if theirs == INVALID_ARGUMENT and case not in DIFFERENCES:
            missing.append(case)
        if ours != theirs and not why:
            why = "LibreOffice differs"
        expected.append([case, theirs, ours, why])
    libreoffice_sheet.write_expected(os.path.join(HERE, "functions_expected.csv"), expected)
    if missing:
        raise SystemExit("LibreOffice reports an invalid argument; say what is expected here: " + ", ".join(missing))


if __name__ == "__main__":
    main()
