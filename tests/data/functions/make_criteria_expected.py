#!/usr/bin/env python3
"""Computes the expected results of the criteria, lookup and array cases (error
values against the texts that spell them, errors in summed and compared
cells, lookups in a text, negative indexes, arrays of IFERROR and of
products) with LibreOffice and Gnumeric. Where the files the cases come from
saved a result (workbooks saved with their computed values by the program
that wrote them), that result holds, even against both peers; elsewhere the
two peers' result holds where they agree and the function's published
(Microsoft) definition where they disagree. PICKS says why wherever the
expectation is not what both peers give. Run it again after changing the
cases:

    python3 make_criteria_expected.py

The fixture:
    row 25: B25 =NA(), C25 1, E25 the text #N/A, F25 the text x
    row 18: B18 apple, C18 cherry, D18 =1/0, E18 =NA(), F18 5
    J1:J3 1, =1/0, 3       K1:K3 2, 4, 6
    G12:G14 1, the text two, 3
An array case "{=...}" is an array formula over as many rows as its third
field says; its result is the column of values "{a;b;c}".
"""
import peer_cases

FIXTURE = {
    "B25": ("formula", "NA()"), "C25": ("float", 1), "E25": ("string", "#N/A"), "F25": ("string", "x"),
    "B18": ("string", "apple"), "C18": ("string", "cherry"), "D18": ("formula", "1/0"), "E18": ("formula", "NA()"),
    "F18": ("float", 5),
    "J1": ("float", 1), "J2": ("formula", "1/0"), "J3": ("float", 3),
    "K1": ("float", 2), "K2": ("float", 4), "K3": ("float", 6),
    "G12": ("float", 1), "G13": ("string", "two"), "G14": ("float", 3),
}

CASES = [
    ("COUNTIF(B25:O25,B25)", "1"),
    ("COUNTIFS(B25:O25,B25)", ""),
    ('COUNTIF(B25:O25,"#N/A")', ""),
    ("COUNTIF(B25:O25,E25)", ""),
    ('COUNTIF(B18:O18,"<brown")', "1"),
    ('COUNTIF(B18:O18,">brown")', ""),
    ('COUNTIF(B18:O18,"<>brown")', ""),
    ('COUNTIF(B18:O18,"<10")', ""),
    ("COVARIANCE.P(J1:J3,K1:K3)", "#DIV/0!"),
    ("COVARIANCE.S(J1:J3,K1:K3)", "#DIV/0!"),
    ("COVAR(J1:J3,K1:K3)", ""),
    ("CORREL(J1:J3,K1:K3)", ""),
    ('SUMIF(K1:K3,">0",J1:J3)', "#DIV/0!"),
    ('SUMIF(K1:K3,">4",J1:J3)', ""),
    ('SUMIF(J1:J3,">0",K1:K3)', ""),
    ('SUMIF(J1:J3,">0")', ""),
    ('AVERAGEIF(K1:K3,">0",J1:J3)', "#DIV/0!"),
    ('AVERAGEIF(J1:J3,">0")', ""),
    ('SUMIFS(J1:J3,K1:K3,">0")', ""),
    ('HLOOKUP("a","Nothing",1)', "#VALUE!"),
    ('VLOOKUP("a","Nothing",1)', ""),
    ("INDEX({1,2,3;4,5,6},-1,1)", "#VALUE!"),
    ("INDEX({1,2,3;4,5,6},1,-1)", ""),
    ("INDEX({1,2,3;4,5,6},3,1)", ""),
    ("INDEX({1,2}*{3;4},2,2)", "8"),
    ("INDEX({1,2}*{3;4},1,2)", ""),
    ("SUM({1,2}*{3;4})", ""),
    ("{=IFERROR(NA(),G12:G14)}", '{1;"two";3}', 3),
    ("{=IFNA(NA(),G12:G14)}", "", 3),
    ("{=IFERROR(G12:G14*1,-1)}", "", 3),
]

PICKS = {
    'COUNTIF(B25:O25,B25)': ('1', 'a criterion holding an error counts the cells holding that error (the result saved in the workbooks of the program the files come from; both peers pass the error on)'),
    'COUNTIFS(B25:O25,B25)': ('1', 'a criterion holding an error counts the cells holding that error, as COUNTIF (both peers pass the error on)'),
    'COUNTIF(B25:O25,"#N/A")': ('1', 'a criterion naming an error matches the cells holding that error, not the text that spells it (LibreOffice counts both)'),
    'COUNTIF(B25:O25,E25)': ('1', 'a criterion naming an error matches the cells holding that error, not the text that spells it (LibreOffice counts both)'),
    'COUNTIF(B18:O18,"<>brown")': ('14', 'every cell not equal to brown counts, blanks and errors too (Gnumeric answers #DIV/0!)'),
    'INDEX({1,2,3;4,5,6},-1,1)': ('#VALUE!', "a negative index is #VALUE! (LibreOffice's invalid argument, Gnumeric #REF!)"),
    'INDEX({1,2,3;4,5,6},1,-1)': ('#VALUE!', "a negative index is #VALUE! (LibreOffice's invalid argument, Gnumeric #REF!)"),
    'INDEX({1,2,3;4,5,6},3,1)': ('#REF!', "an index past the array's end is #REF! (LibreOffice's invalid argument)"),
    'SUM({1,2}*{3;4})': ('21', 'SUM takes arrays: the product is the 2x2 array {3,6;4,8} (Gnumeric takes its first element)'),
}

if __name__ == "__main__":
    peer_cases.run("criteria", FIXTURE, CASES, PICKS)
