#!/usr/bin/env python3
"""Computes the expected results of the argument conversion cases (texts read
as numbers, dates, times and logicals; empty and "" cells) with LibreOffice
and Gnumeric. Where the files the cases come from saved a result (workbooks
saved with their computed values by the program that wrote them), that
result holds, even against both peers; elsewhere the two peers' result holds
where they agree and the function's published (Microsoft) definition where
they disagree. PICKS says why wherever the expectation is not what both
peers give. Run it again after changing the cases:

    python3 make_conversions_expected.py

The fixture:
    A1 the text " 2024-01-10 "   A2 the text TRUE      A3 ="7"  (B3 blank, C3 5)
    A4 ="8%"                     A5 ="$5"              A6 the text 8%
    A7 the text true             A8 the text 2024-01-10
    A9 the text " 10 "           D1 =""  D2 1          E5 blank
"""
import peer_cases

FIXTURE = {
    "A1": ("string", " 2024-01-10 "), "A2": ("string", "TRUE"), "A3": ("formula", '"7"'),
    "C3": ("float", 5), "A4": ("formula", '"8%"'), "A5": ("formula", '"$5"'), "A6": ("string", "8%"),
    "A7": ("string", "true"), "A8": ("string", "2024-01-10"), "A9": ("string", " 10 "),
    "D1": ("formula", '""'), "D2": ("float", 1),
}

CASES = [
    ("INT(A1)", "#VALUE!"),
    ("A1+0", ""),
    ('INT(" 2024-01-10 ")', ""),
    ("INT(A8)", "45301"),
    ("INT(A9)", "10"),
    ("A9+0", ""),
    ("NORM.S.DIST(1.5,A2)", "0.9332"),
    ("NORMDIST(1.5,0,1,A2)", ""),
    ("NORMDIST(1.5,0,1,A7)", ""),
    ('NORMDIST(1.5,0,1,"TRUE")', ""),
    ("BINOMDIST(1,3,0.5,A2)", ""),
    ("EXPONDIST(1,1,A2)", ""),
    ("DAYS360(DATE(2020,2,29),DATE(2020,3,31),A2)", ""),
    ("NOT(A2)", ""),
    ("SUM(A3:B3)", "0"),
    ("COUNT(A3:B3)", "0"),
    ("SUM(A3:C3)", ""),
    ("SUM(A3)", ""),
    ("COUNT(A3:C3)", ""),
    ("SUMSQ(A3:C3)", ""),
    ("PRODUCT(A3:C3)", ""),
    ("SMALL(A3:C3,1)", ""),
    ("MINA(A3:C3)", ""),
    ("AVERAGE(A3:C3)", ""),
    ("A3+0", ""),
    ("EXP(A4)", "1.0833"),
    ('"50%"+0', "0.5"),
    ('VALUE("1 1/2")', "1.5"),
    ('"1 1/2"+0', ""),
    ("A4*1", ""),
    ("A5+0", ""),
    ("A6*1", ""),
    ('VALUE("$5")', ""),
    ('DATEVALUE("15-Mar-2024")', "45366"),
    ('DATEVALUE("March 15, 2024")', "45366"),
    ('DATEVALUE("15 March 2024")', ""),
    ('DATEVALUE("2024-03-15")', ""),
    ('TIMEVALUE("2024-01-01 06:00")', "0.25"),
    ('TIMEVALUE("24:00")', "0"),
    ('TIMEVALUE("6:00 PM")', ""),
    ('TIMEVALUE("12:30:15")', ""),
    ('VALUE("15-Mar-2024")', ""),
    ("QUOTIENT(E5,1)", "0"),
    ("MROUND(E5,2)", ""),
    ("EOMONTH(E5,0)", ""),
    ("EDATE(E5,1)", ""),
    ("QUOTIENT(5,E5)", ""),
    ("COUNTA(D1)", "1"),
    ("COUNTA(D1:D2)", "2"),
    ("AVERAGEA(D1:D2)", "0.5"),
    ("COUNTBLANK(D1)", "1"),
    ("COUNTBLANK(D1:D2)", ""),
    ('COUNTIF(D1:D2,"")', ""),
    ("MROUND(TRUE,2)", "#VALUE!"),
    ("MROUND(2,TRUE)", ""),
    ("ROUNDUP(1.745,2.7)", "1.75"),
    ("ROUNDDOWN(1.745,2.7)", ""),
    ("ROUND(1.745,2.7)", ""),
    ("ROUNDUP(3.14159,1.5)", ""),
]

PICKS = {
    'INT(A1)': ('#VALUE!', 'a date text with spaces around it is no date (the result saved in the workbooks of the program the files come from; both peers trim it)'),
    'A1+0': ('#VALUE!', 'a date text with spaces around it is no date (the result saved in the workbooks of the program the files come from; both peers trim it)'),
    'INT(" 2024-01-10 ")': ('#VALUE!', 'a date text with spaces around it is no date (the result saved in the workbooks of the program the files come from; both peers trim it)'),
    'MROUND(TRUE,2)': ('#VALUE!', 'MROUND takes no logical (the result saved in the workbooks of the program the files come from; both peers read TRUE as 1)'),
    'MROUND(2,TRUE)': ('#VALUE!', 'MROUND takes no logical (the result saved in the workbooks of the program the files come from; both peers read TRUE as 1)'),
    'NORM.S.DIST(1.5,A2)': ('0.933192798731142', 'Gnumeric has no NORM.S.DIST; its NORMDIST reads the text TRUE of a cell as TRUE too'),
    'DATEVALUE("15 March 2024")': ('45366', 'DATEVALUE reads every date form that is typed as a date: day, month name, year is one (LibreOffice refuses it)'),
    'EOMONTH(E5,0)': ('31', 'an empty cell is serial 0, January 0 1900, whose month ends on serial 31 (LibreOffice counts from 1899-12-30, Gnumeric refuses serial 0)'),
    'QUOTIENT(5,E5)': ('#DIV/0!', 'a division by an empty cell, which is 0'),
}

if __name__ == "__main__":
    peer_cases.run("conversions", FIXTURE, CASES, PICKS)
