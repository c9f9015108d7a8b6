#!/usr/bin/env python3
"""Computes the expected results of the logical and information cases (texts
and errors among the arguments of AND, OR and XOR; the IS functions given an
error) with LibreOffice and Gnumeric. Where the files the cases come from
saved a result (workbooks saved with their computed values by the program
that wrote them), that result holds, even against both peers; elsewhere the
two peers' result holds where they agree and the function's published
(Microsoft) definition where they disagree. PICKS says why wherever the
expectation is not what both peers give. Run it again after changing the
cases:

    python3 make_logical_expected.py

The fixture:
    A1 ="TRUE"  (B1 blank)       A2 the text TRUE   B2 FALSE   C2 1
    I17 ="FALSE"                 I18 TRUE
LibreOffice has no Boolean cells (TRUE is the number 1 shown as TRUE).
"""
import peer_cases

FIXTURE = {
    "A1": ("formula", '"TRUE"'), "A2": ("string", "TRUE"), "B2": ("boolean", False), "C2": ("float", 1),
    "I17": ("formula", '"FALSE"'), "I18": ("boolean", True),
}

CASES = [
    ("OR(A1:B1)", "#VALUE!"),
    ("AND(A1:B1)", ""),
    ("XOR(A1:B1)", ""),
    ("OR(A1)", ""),
    ("AND(I17:I18)", "TRUE"),
    ("OR(I17:I18)", ""),
    ("XOR(I17:I18)", ""),
    ("AND(A2:C2)", ""),
    ("OR(A2:B2)", ""),
    ('OR("",TRUE)', "TRUE"),
    ('AND("",TRUE)', ""),
    ('OR("TRUE",FALSE)', ""),
    ("OR(TRUE,NA())", "#N/A"),
    ("AND(FALSE,NA())", ""),
    ("XOR(TRUE,NA())", ""),
    ("OR(TRUE,1/0)", ""),
    ("ISBLANK(1/0)", "FALSE"),
    ("ISLOGICAL(1/0)", ""),
    ("ISTEXT(NA())", ""),
    ("ISNUMBER(1/0)", ""),
    ("ISNONTEXT(NA())", ""),
    ("ISEVEN(1/0)", ""),
]

PICKS = {
    'OR("",TRUE)': ('TRUE', 'a text argument that spells no logical is skipped (the result saved in the workbooks of the program the files come from, as Gnumeric; LibreOffice refuses it)'),
    'AND("",TRUE)': ('TRUE', 'a text argument that spells no logical is skipped, as in OR (Gnumeric; LibreOffice refuses it)'),
    'OR("TRUE",FALSE)': ('TRUE', 'a text argument that spells a logical is read as that logical (Gnumeric skips it, LibreOffice refuses it)'),
}

if __name__ == "__main__":
    peer_cases.run("logical", FIXTURE, CASES, PICKS)
