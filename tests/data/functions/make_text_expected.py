#!/usr/bin/env python3
"""Computes the expected results of the text cases (TEXT of numbers that round
to zero and of mixed codes, numbers joined to texts, PROPER beyond Latin
letters, escaped wildcards) with LibreOffice and Gnumeric. Where the files
the cases come from saved a result (workbooks saved with their computed
values by the program that wrote them), that result holds, even against both
peers; elsewhere the two peers' result holds where they agree and the
function's published (Microsoft) definition where they disagree. PICKS says
why wherever the expectation is not what both peers give. Run it again after
changing the cases:

    python3 make_text_expected.py

The fixture: H1:H4 the texts abc, a?c, a*c, a~c.
"""
import peer_cases

FIXTURE = {"H1": ("string", "abc"), "H2": ("string", "a?c"), "H3": ("string", "a*c"), "H4": ("string", "a~c")}

CASES = [
    ('TEXT(-0.0001,"0")', '"0"'),
    ('TEXT(-0.0001,"0.00")', '"0.00"'),
    ('TEXT(-0.0001,"[Red]#.#")', '"."'),
    ('TEXT(-0.004,"0.00")', ""),
    ('TEXT(-0.006,"0.00")', ""),
    ('TEXT(-0.0001,"0;(0)")', ""),
    ('TEXT(-0.04,"0.0")', ""),
    ('TEXT(1234567890123456,"General")', ""),
    ('TEXT(42165,"mm###")', "#VALUE!"),
    ('TEXT(42165,"mm")', ""),
    ('TEXT(42165,"mm/dd/yyyy")', ""),
    ('"x"&1234567890123456', '"x1234567890123456"'),
    ('"x"&123456789012345', ""),
    ('"x"&12345678901234567890', ""),
    ('"x"&1/3', ""),
    ('"x"&(0.1+0.2)', ""),
    ('PROPER("иван петров")', '"Иван Петров"'),
    ('PROPER("élan vital")', ""),
    ('UPPER("иван")', ""),
    ('PROPER("o\'neil mc-donald")', ""),
    ('MATCH("a~?c",H1:H4,0)', "2"),
    ('MATCH("a~*c",H1:H4,0)', ""),
    ('MATCH("a~~c",H1:H4,0)', ""),
    ('MATCH("a?c",H1:H4,0)', ""),
    ('COUNTIF(H1:H4,"a~?c")', ""),
    ('SEARCH("~?","a?c")', ""),
    ('VLOOKUP("a~*c",H1:H4,1,FALSE)', ""),
]

PICKS = {
    'TEXT(-0.0001,"[Red]#.#")': ('"."', "the code's decimal point is shown even with no digit around it; the color is no text (LibreOffice drops the point)"),
    'TEXT(42165,"mm###")': ('#VALUE!', 'a code mixing date parts and digit placeholders is invalid'),
    '"x"&12345678901234567890': ('"x1.23456789012346E+19"', "a number past the exact integers becomes text in General's scientific form: 15 significant digits, a two-digit exponent (Gnumeric writes every digit, LibreOffice three exponent digits)"),
    'TEXT(1234567890123456,"General")': ('"1.23456789012346E+15"', "TEXT's General keeps 15 significant digits, as LibreOffice (Gnumeric writes all 16)"),
    '"x"&1/3': ('"x0.333333333333333"', 'a number becomes text in the General format: 15 significant digits (Gnumeric writes 20)'),
}

if __name__ == "__main__":
    peer_cases.run("text", FIXTURE, CASES, PICKS)
