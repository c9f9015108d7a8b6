#pragma once
// OpenFormula, the formula language of OpenDocument ("of:=SUM([.A1:.B3];2)"),
// turned into the workbook's formula text ("=SUM(A1:B3;2)" with the list
// separator of the format settings in force).
//
// The text is rewritten rather than parsed into tokens: the workbook's own
// parser then reads the result, so that a file's formulas take the load
// road of every other format, where a text repeated with shifted references
// is parsed once.
//
// What is rewritten: the namespace prefix ("of:=", "oooc:=", "msoxl:="),
// bracketed references ([.A1], [$Sheet2.B$3], [.A1:.C5], ['My Sheet'.A1],
// [Sheet1.A1:Sheet3.B2], ['file:///a.ods'#$Sheet1.A1] through the workbook's
// external links), the argument separator ";", the union "~" and
// intersection "!" operators, the row separator "|" of inline arrays, and
// function names that differ (vendor prefixes, a few renamed functions).
// "$" keeps its meaning: a reference is relative unless it says otherwise.
// A sheet that does not exist is left to the parser, which makes it #REF!.
//
// The scan is linear and keeps no nesting of its own: brackets do not nest
// in OpenFormula, so no depth comes from the input.

#include <QString>

class TgmCustomSpreadSheet;

class TgmSpreadSheetODSFormula
{
public:
    TgmSpreadSheetODSFormula() = delete;

    // The workbook's formula text ("=" first) for an OpenFormula text with
    // its prefix; empty when the prefix is not one of OpenFormula's or a
    // reference does not read. AWorkbook gives the separators and the
    // external links (may be null: ',' and ';' then, no external links).
    static QString Convert(TgmCustomSpreadSheet* AWorkbook, const QString& AText);
    // The workbook's text of a bracketless range address as named ranges
    // and print ranges write it ("$Sheet1.$A$1:.$B$3", several separated by
    // blanks); empty when it does not read.
    static QString ConvertAddress(TgmCustomSpreadSheet* AWorkbook, const QString& AAddress);
};
