/*
 * Turns reference text into row and column references with two table-driven state machines, one
 * for A1 and one for R1C1. DriveMachine feeds characters to a step callback, which looks up the
 * next state, collects the digits or letters into a TgmParsedPart for the row and one for the
 * column, and reports whether to go on. Only an accepted text is converted to references. The free
 * functions at the end add upper-casing, the demand that the whole text be used, and the change to
 * plain indexes and rectangles.
 */
#include "spreadsheet/model/references/ReferenceParser.h"

#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/references/A1Columns.h"

#include <algorithm>

namespace {

// The largest number a reference text may carry. Anything beyond lies far
// outside every sheet; refusing it keeps the digit accumulation in range and
// keeps 2147483647 free for whole rows and columns.
constexpr qint64 MaxReferenceNumber = 2147483646;

// Appends a digit to a number; false when the number grows past the limit.
bool AppendDigit(qint64& ANumber, QChar ADigit)
{
    // The old value is at most 2147483646, so ten times it plus 9 still fits in 64 bits and the
    // check can come afterwards.
    ANumber = ANumber * 10 + (ADigit.unicode() - u'0');
    return ANumber <= MaxReferenceNumber;
}

bool IsUpperLetter(QChar C) { return C >= u'A' && C <= u'Z'; }

// One part (row or column) as the machines collect it.
struct TgmParsedPart
{
    // False for a part the text leaves out; it then becomes a whole row or column whatever the
    // other fields hold.
    bool Given = false;
    bool Absolute = false;
    qint64 Number = 0;

    // Numbers in the text are 1-based; parts not given are whole.
    TgmSpreadSheetReference ToReference(qint64 AAdjust) const
    {
        TgmSpreadSheetReference r;
        if (!Given) {
            r.AllItems();
            return r;
        }
        // The adjustment turns 1-based numbers into indexes: -1 makes "B3" column 1, row 2, and
        // makes the 0 of "A0" an index of -1, which callers must refuse.
        r.SetOffset(qint32(Number + AAdjust));
        r.SetIsAbsolute(Absolute);
        return r;
    }
};

// The character at a 1-based position, or a null character past the finish
// (the null character counts as "other or end" in both machines).
QChar CharAt(const QString& S, int APos, int AFinishPos)
{
    return APos <= AFinishPos ? S.at(APos - 1) : QChar();
}

int ClampFinish(const QString& S, int AFinishPos) { return std::min<qsizetype>(AFinishPos, S.size()); }

// --- The driver -------------------------------------------------------------

enum TgmStepResult : quint8 { stepNext, stepAccept, stepError };

// Feeds the characters from AStartPos on, then the end, to AStep until it
// accepts (AStartPos becomes the position of the character it stopped at) or
// fails.
template <typename TStep>
bool DriveMachine(const QString& S, int& AStartPos, int AFinishPos, TStep&& AStep)
{
    if (AStartPos < 1)
        return false;
    const int finish = ClampFinish(S, AFinishPos);
    // Runs one step beyond the last character so that the machine sees the end as a null character
    // and can accept or refuse there.
    for (int pos = AStartPos; pos <= finish + 1; ++pos) {
        switch (AStep(CharAt(S, pos, finish))) {
        case stepNext:
            break;
        case stepAccept:
            // The stopping character is not consumed: "A1+B2" read from 1 leaves AStartPos at 3. A
            // failure leaves it unchanged.
            AStartPos = pos;
            return true;
        case stepError:
            return false;
        }
    }
    return false; // unreachable: every state accepts or fails at the end
}

// --- A1 ---------------------------------------------------------------------

enum TgmA1State : quint8 { a1Start, a1FirstDollar, a1Column1, a1Column2, a1Column3, a1ColumnDollar, a1RowDigits,
                           // Accept and error stay last, after the states that own a table row,
                           // because the table is sized by a1RowDigits + 1.
                           a1Accept, a1Error };
// These values index the table's columns, so both must be reordered together.
enum TgmA1Class : quint8 { a1cDigit, a1cLetter, a1cDollar, a1cOther };

// Indexed by current state, then character class. "$B$3" runs start, first $, col 1, col $, row,
// and accepts at the end.
constexpr TgmA1State A1Transitions[a1RowDigits + 1][4] = {
    //             digit        letter      "$"             other or end
    /* start   */ {a1RowDigits, a1Column1, a1FirstDollar, a1Error},
    /* first $ */ {a1RowDigits, a1Column1, a1Error, a1Error},
    /* col 1   */ {a1RowDigits, a1Column2, a1ColumnDollar, a1Accept},
    /* col 2   */ {a1RowDigits, a1Column3, a1ColumnDollar, a1Accept},
    /* col 3   */ {a1RowDigits, a1Error, a1ColumnDollar, a1Accept},
    /* col $   */ {a1RowDigits, a1Error, a1Error, a1Accept},
    /* row     */ {a1RowDigits, a1Error, a1Error, a1Accept},
};

// Lower-case letters count as "other" and so end a reference; the text has to be upper-cased
// beforehand.
TgmA1Class ClassifyA1(QChar C)
{
    if (gmIsAsciiDigit(C))
        return a1cDigit;
    if (IsUpperLetter(C))
        return a1cLetter;
    return C == u'$' ? a1cDollar : a1cOther;
}

// --- R1C1 -------------------------------------------------------------------

enum TgmR1C1State : quint8 {
    rcStart, rcAfterR, rcRDigits, rcRBracket, rcROffsetNegative, rcROffsetDigits, rcRClosed,
    rcAfterC, rcCDigits, rcCBracket, rcCOffsetNegative, rcCOffsetDigits, rcCClosed, rcAccept, rcError
};
enum TgmR1C1Class : quint8 { rccDigit, rccR, rccC, rccPlus, rccMinus, rccOpen, rccClose, rccLetter, rccOther };

constexpr TgmR1C1State A = rcAccept;
constexpr TgmR1C1State E = rcError;
// A plus or minus after a finished part accepts, so "R1-C1" stops at the minus, while right after
// an opening bracket it is the offset's sign. Another letter after a part is an error, which
// refuses words such as "ROW".
constexpr TgmR1C1State R1C1Transitions[rcCClosed + 1][9] = {
    //                 digit              "R"        "C"       "+"              "-"                "["         "]"        letter other
    /* start       */ {E,                 rcAfterR,  rcAfterC, E,               E,                 E,          E,         E,     E},
    /* after R     */ {rcRDigits,         E,         rcAfterC, A,               A,                 rcRBracket, E,         E,     A},
    /* R digits    */ {rcRDigits,         E,         rcAfterC, A,               A,                 E,          E,         E,     A},
    /* R [         */ {rcROffsetDigits,   E,         E,        rcROffsetDigits, rcROffsetNegative, E,          rcRClosed, E,     E},
    /* R [-        */ {rcROffsetDigits,   E,         E,        E,               E,                 E,          rcRClosed, E,     E},
    /* R [n        */ {rcROffsetDigits,   E,         E,        E,               E,                 E,          rcRClosed, E,     E},
    /* R [n]       */ {E,                 E,         rcAfterC, A,               A,                 E,          E,         E,     A},
    /* after C     */ {rcCDigits,         E,         E,        A,               A,                 rcCBracket, E,         E,     A},
    /* C digits    */ {rcCDigits,         E,         E,        A,               A,                 E,          E,         E,     A},
    /* C [         */ {rcCOffsetDigits,   E,         E,        rcCOffsetDigits, rcCOffsetNegative, E,          E,         E,     E},
    /* C [-        */ {rcCOffsetDigits,   E,         E,        E,               E,                 E,          rcCClosed, E,     E},
    /* C [n        */ {rcCOffsetDigits,   E,         E,        E,               E,                 E,          rcCClosed, E,     E},
    /* C [n]       */ {E,                 E,         E,        A,               A,                 E,          E,         E,     A},
};

TgmR1C1Class ClassifyR1C1(QChar C)
{
    if (gmIsAsciiDigit(C))
        return rccDigit;
    switch (C.unicode()) {
    case u'R': return rccR;
    case u'C': return rccC;
    case u'+': return rccPlus;
    case u'-': return rccMinus;
    case u'[': return rccOpen;
    case u']': return rccClose;
    default: return IsUpperLetter(C) ? rccLetter : rccOther;
    }
}

} // namespace

bool TgmSpreadSheetReferenceParser::Parse(const QString& AUpCaseString, bool AR1C1ReferenceStyle, int& AStartPos,
                                          int AFinishPos, TgmSpreadSheetReference& ARow,
                                          TgmSpreadSheetReference& AColumn)
{
    return AR1C1ReferenceStyle ? ParseR1C1(AUpCaseString, AStartPos, AFinishPos, ARow, AColumn)
                               : ParseA1(AUpCaseString, AStartPos, AFinishPos, ARow, AColumn);
}

bool TgmSpreadSheetReferenceParser::ParseA1(const QString& AUpCaseString, int& AStartPos, int AFinishPos,
                                            TgmSpreadSheetReference& ARow, TgmSpreadSheetReference& AColumn)
{
    TgmParsedPart row, column;
    // A "$" comes before the part it fixes, so it is held here until that part begins and is
    // cleared then: "$A1" fixes the column only.
    bool pendingAbsolute = false;
    TgmA1State state = a1Start;
    const bool ok = DriveMachine(AUpCaseString, AStartPos, AFinishPos, [&](QChar c) {
        const TgmA1State next = A1Transitions[state][ClassifyA1(c)];
        if (next == a1Error || next == a1Accept)
            return next == a1Accept ? stepAccept : stepError;
        switch (next) {
        case a1FirstDollar:
        case a1ColumnDollar:
            pendingAbsolute = true;
            break;
        case a1Column1:
            // Starts the column at 0; the fall-through then appends this first letter like the
            // later ones.
            column = {true, pendingAbsolute, 0};
            pendingAbsolute = false;
            [[fallthrough]];
        case a1Column2:
        case a1Column3:
            // Up to three letters, A..ZZZ: the sheet's limit is the callers'.
            if (!gmA1AppendLetter(column.Number, gmA1LetterValue(c), gmA1ThreeLetterColumnCount))
                return stepError;
            break;
        case a1RowDigits:
            // Each digit enters this state, so Given tells the first one, which must start the
            // number, from the rest.
            if (!row.Given) {
                row = {true, pendingAbsolute, 0};
                pendingAbsolute = false;
            }
            if (!AppendDigit(row.Number, c))
                return stepError;
            break;
        default:
            break;
        }
        state = next;
        return stepNext;
    });
    if (!ok)
        return false;
    // Written only now, so a failed parse leaves the caller's references as they were.
    ARow = row.ToReference(-1);
    AColumn = column.ToReference(-1);
    return true;
}

bool TgmSpreadSheetReferenceParser::ParseR1C1(const QString& AUpCaseString, int& AStartPos, int AFinishPos,
                                              TgmSpreadSheetReference& ARow, TgmSpreadSheetReference& AColumn)
{
    TgmParsedPart row, column;
    bool negative = false;
    TgmR1C1State state = rcStart;
    const bool ok = DriveMachine(AUpCaseString, AStartPos, AFinishPos, [&](QChar c) {
        const TgmR1C1State next = R1C1Transitions[state][ClassifyR1C1(c)];
        if (next == rcError || next == rcAccept)
            return next == rcAccept ? stepAccept : stepError;
        // "R" or "C" alone is relative with offset 0; digits right after
        // the letter make it absolute, digits in brackets a relative offset.
        switch (next) {
        case rcAfterR:
            row = {true, false, 0};
            break;
        case rcAfterC:
            column = {true, false, 0};
            break;
        case rcRDigits:
        case rcCDigits: {
            TgmParsedPart& part = next == rcRDigits ? row : column;
            part.Absolute = true;
            if (!AppendDigit(part.Number, c))
                return stepError;
            break;
        }
        case rcRBracket:
        case rcCBracket:
            negative = false;
            break;
        case rcROffsetNegative:
        case rcCOffsetNegative:
            negative = true;
            break;
        case rcROffsetDigits:
        case rcCOffsetDigits:
            // A "+" right after the bracket also leads to this state but carries no digit, so it
            // must not be appended.
            if (gmIsAsciiDigit(c) && !AppendDigit(next == rcROffsetDigits ? row.Number : column.Number, c))
                return stepError;
            break;
        case rcRClosed:
        case rcCClosed: {
            TgmParsedPart& part = next == rcRClosed ? row : column;
            // The sign is applied at the bracket's end, so AppendDigit only deals with positive
            // numbers: "R[-12]" collects 1, then 12, then becomes -12.
            if (negative)
                part.Number = -part.Number;
            negative = false;
            break;
        }
        default:
            break;
        }
        state = next;
        return stepNext;
    });
    if (!ok)
        return false;
    // Only absolute numbers are 1-based. "R3C[-1]" gives the absolute row index 2 and the relative
    // column offset -1, unadjusted.
    ARow = row.ToReference(row.Absolute ? -1 : 0);
    AColumn = column.ToReference(column.Absolute ? -1 : 0);
    return true;
}

namespace {

// Changes a to z alone and one for one, so the length stays the same; QString::toUpper could
// lengthen the text or turn a foreign letter into an ASCII one.
QString UpperCaseAscii(const QString& AText)
{
    QString s = AText;
    for (QChar& c : s)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return s;
}

int IndexOf(const TgmSpreadSheetReference& AReference)
{
    return AReference.IsAllItems() ? gmSpreadSheetAllItemsIndex : AReference.GetOffset();
}

} // namespace

// ARow and AColumn may be overwritten even when this answers false: "A1 " parses as far as
// position 3, and only then does the length check refuse it.
bool gmSpreadSheetTryParseReference(const QString& AText, bool AR1C1ReferenceStyle, TgmSpreadSheetReference& ARow,
                                    TgmSpreadSheetReference& AColumn)
{
    const QString s = UpperCaseAscii(AText);
    int pos = 1;
    return TgmSpreadSheetReferenceParser::Parse(s, AR1C1ReferenceStyle, pos, int(s.size()), ARow, AColumn) &&
           pos == s.size() + 1;
}

bool gmSpreadSheetTryParseCellReference(const QString& AText, bool AR1C1ReferenceStyle, int& ARow, int& AColumn)
{
    TgmSpreadSheetReference row, column;
    if (!gmSpreadSheetTryParseReference(AText, AR1C1ReferenceStyle, row, column))
        return false;
    ARow = IndexOf(row);
    AColumn = IndexOf(column);
    return true;
}

bool gmSpreadSheetTryParseAreaReference(const QString& AText, bool AR1C1ReferenceStyle, TRect& AArea)
{
    TRect area;
    // Only the first colon splits. In "A1:B2:C3" the second half "B2:C3" is not one whole
    // reference, so the text is refused.
    const qsizetype colon = AText.indexOf(u':');
    if (colon < 0) {
        if (!gmSpreadSheetTryParseCellReference(AText, AR1C1ReferenceStyle, area.Top, area.Left))
            return false;
        // The ends must be copied before the starts are reset below: "B" has the marker for its
        // row, so the area becomes (1, 0, 1, 2147483647).
        area.Right = area.Left;
        area.Bottom = area.Top;
    } else if (!gmSpreadSheetTryParseCellReference(AText.left(colon), AR1C1ReferenceStyle, area.Top, area.Left) ||
               !gmSpreadSheetTryParseCellReference(AText.mid(colon + 1), AR1C1ReferenceStyle, area.Bottom,
                                                   area.Right))
        return false;
    if (area.Left == gmSpreadSheetAllItemsIndex)
        area.Left = 0;
    if (area.Top == gmSpreadSheetAllItemsIndex)
        area.Top = 0;
    AArea = area;
    return true;
}

bool gmSpreadSheetTryParseAnyAreaReference(const QString& AText, TRect& AArea)
{
    // The order decides ambiguous texts: "R1" is column R, row 1, and "RC" a column, while "R1C1"
    // fails as A1 and is then read as R1C1.
    return gmSpreadSheetTryParseAreaReference(AText, false, AArea) ||
           gmSpreadSheetTryParseAreaReference(AText, true, AArea);
}

// The column comes first here, unlike in the Try functions. A lone "B" succeeds and answers
// 2147483647 as the row.
void gmSpreadSheetParseCellReference(const QString& AText, int& AColumn, int& ARow)
{
    if (!gmSpreadSheetTryParseCellReference(AText, false, ARow, AColumn)) {
        AColumn = -1;
        ARow = -1;
    }
}

// The ends are not sorted or checked against the sheet: "B2:A1" answers (1, 1, 0, 0), so callers
// must test the result.
TRect gmSpreadSheetParseAreaReference(const QString& AText)
{
    TRect area;
    return gmSpreadSheetTryParseAreaReference(AText, false, area) ? area : gmSpreadSheetInvalidArea();
}
