#pragma once
// Reading cell references from text: the A1 style ($B$3, B, 3) and the R1C1
// style (R3C2, R[-1]C, C2), each a one-pass state machine over the characters
// with a fixed transition table, and the parse functions built on them.
//
// A part that does not occur in the text (the row of "B", the column of "3"
// or of "R2") comes back as a whole row or column. Column letters, at most
// three, are read by A1Columns.h. The parsers do not check the sheet limits
// (ZZZ1 and A0 parse; callers reject what lies outside the sheet), but a
// number too large for a reference (more than 2147483646) makes the text no
// reference at all. Nothing here raises: failures answer false or
// the invalid indexes and areas.

#include "platform/Geometry.h"
#include "spreadsheet/model/references/References.h"

#include <QString>

class TgmSpreadSheetReferenceParser
{
public:
    TgmSpreadSheetReferenceParser() = delete;

    // Parses one cell reference from AUpCaseString between the 1-based
    // positions AStartPos and AFinishPos (inclusive). On success AStartPos is
    // the position of the first character after the reference.
    static bool Parse(const QString& AUpCaseString, bool AR1C1ReferenceStyle, int& AStartPos, int AFinishPos,
                      TgmSpreadSheetReference& ARow, TgmSpreadSheetReference& AColumn);
    static bool ParseA1(const QString& AUpCaseString, int& AStartPos, int AFinishPos, TgmSpreadSheetReference& ARow,
                        TgmSpreadSheetReference& AColumn);
    static bool ParseR1C1(const QString& AUpCaseString, int& AStartPos, int AFinishPos,
                          TgmSpreadSheetReference& ARow, TgmSpreadSheetReference& AColumn);
};

// The whole text (ASCII letters upper-cased) must be exactly one reference.
bool gmSpreadSheetTryParseReference(const QString& AText, bool AR1C1ReferenceStyle, TgmSpreadSheetReference& ARow,
                                    TgmSpreadSheetReference& AColumn);
// As above, answering indexes: 2147483647 for a whole row or column part,
// otherwise the record's offset (a relative R1C1 part answers its offset).
bool gmSpreadSheetTryParseCellReference(const QString& AText, bool AR1C1ReferenceStyle, int& ARow, int& AColumn);
// One cell or two cells around the first ":". A whole-row or whole-column
// start becomes 0, an end stays 2147483647: A:C is (0, 0, 2, 2147483647).
bool gmSpreadSheetTryParseAreaReference(const QString& AText, bool AR1C1ReferenceStyle, TRect& AArea);
// A1 first, then R1C1.
bool gmSpreadSheetTryParseAnyAreaReference(const QString& AText, TRect& AArea);
// A1 only; both -1 when the text is no cell reference.
void gmSpreadSheetParseCellReference(const QString& AText, int& AColumn, int& ARow);
// A1 only; (-1, -1, -1, -1) when the text is no area.
TRect gmSpreadSheetParseAreaReference(const QString& AText);
