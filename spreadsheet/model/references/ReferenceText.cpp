/*
 * Writes cell references as text and handles the sheet names around them. The area form of Build
 * decides for rows and columns separately whether the rectangle spans the whole dimension, then
 * passes the resulting ends to the cell form or to BuildArea, which joins two cells with a colon.
 * Text is appended to a caller's buffer; the forms that answer a QString wrap those. The rest
 * quotes sheet names, tests which names need it, and splits a quoted prefix off again, so quoting
 * and splitting must agree on the doubled apostrophe.
 */
#include "spreadsheet/model/references/ReferenceText.h"

#include "platform/Localizer.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/references/A1Columns.h"
#include "spreadsheet/model/references/ReferenceParser.h"
#include "spreadsheet/model/references/ViewCaption.h"

#include <algorithm>

// --- Column names -----------------------------------------------------------

QString TgmSpreadSheetColumnReferences::NameByIndex(int AIndex, bool AR1C1ReferenceStyle)
{
    if (AIndex < 0)
        return QString();
    if (AR1C1ReferenceStyle)
        return QString::number(qint64(AIndex) + 1);
    // gmWriteA1Column answers the end of what it wrote, so the difference is the letter count;
    // index 27 gives "AB" and a length of 2.
    QChar letters[gmA1MaxColumnLetters];
    return QString(letters, gmWriteA1Column(letters, AIndex) - letters);
}

bool TgmSpreadSheetColumnReferences::TryIndexByName(const QString& AName, int& AIndex, bool AR1C1ReferenceStyle)
{
    if (AR1C1ReferenceStyle) {
        // The inverse of NameByIndex: the number as written, minus one.
        bool ok = false;
        const int number = AName.toInt(&ok);
        // toInt also takes "+3" and " 3", which the digit test refuses. An empty name fails in
        // toInt, so front() is never called on it.
        if (!ok || number < 1 || !AName.front().isDigit())
            return false;
        AIndex = number - 1;
        return true;
    }
    TgmSpreadSheetReference row, column;
    // The text must be a column and nothing else: "AB" gives 27, while "AB1" has a row and "3" has
    // no column. A "$" is accepted and dropped.
    if (!gmSpreadSheetTryParseReference(AName, false, row, column) || !row.IsAllItems() || column.IsAllItems())
        return false;
    AIndex = column.GetOffset();
    return true;
}

int TgmSpreadSheetColumnReferences::IndexByName(const QString& AName, bool AR1C1ReferenceStyle)
{
    int index = -1;
    return TryIndexByName(AName, index, AR1C1ReferenceStyle) ? index : -1;
}

// --- Cells and areas --------------------------------------------------------

namespace {

// One R1C1 part: nothing for a whole part; "R3" absolute, "R[-1]" relative,
// "R" for the origin's own row.
void AppendR1C1Part(QString& ABuffer, QChar ALetter, const TgmSpreadSheetReference& APart, int AOrigin)
{
    if (APart.IsAllItems())
        return;
    ABuffer += ALetter;
    if (APart.IsAbsolute())
        ABuffer += QString::number(qint64(APart.ActualValue(AOrigin)) + 1);
    else if (APart.GetOffset() != 0) {
        ABuffer += u'[';
        ABuffer += QString::number(APart.GetOffset());
        ABuffer += u']';
    }
}

void AppendA1Part(QString& ABuffer, const TgmSpreadSheetReference& APart, int AOrigin, bool AIsColumn)
{
    if (APart.IsAllItems())
        return;
    // Written in place: a formula's text (a save, the restore point of a
    // load) names a reference or two per cell.
    QChar text[24];
    QChar* end = text;
    if (APart.IsAbsolute())
        *end++ = u'$';
    const int value = APart.ActualValue(AOrigin);
    if (AIsColumn) {
        end = gmWriteA1Column(end, value);
    } else if (value >= 0) {
        // Digits come out lowest first and are copied back in reverse: value 122 yields 3, 2, 1
        // and then "123". The unsigned type leaves room for 2147483647 plus one.
        char16_t digits[12];
        int count = 0;
        for (quint32 n = quint32(value) + 1; n > 0; n /= 10)
            digits[count++] = char16_t(u'0' + n % 10);
        while (count > 0)
            *end++ = QChar(digits[--count]);
    } else {
        ABuffer += QStringView(text, end - text);
        ABuffer += QString::number(qint64(value) + 1);
        return;
    }
    ABuffer += QStringView(text, end - text);
}

// The two ends of one dimension of a rectangle. A dimension is written as a
// whole row or column only when it spans it from index 0; otherwise both ends
// are written as indexes (clamped to the sheet), so that the last row of a
// sheet never reads as "whole" on its own.
void MakeAreaEnds(int AStart, int AEnd, int AOrigin, int ALimit, TgmSpreadSheetReference& AStartRef,
                  TgmSpreadSheetReference& AEndRef, bool& AIsWhole)
{
    // The limit passed to Create decides when an end counts as whole. An area from row index 2 to
    // 2147483647 still fails the start test, and its end is then clamped to the sheet's last row.
    AEndRef = TgmSpreadSheetReference::Create(AEnd, AOrigin, ALimit);
    AIsWhole = AEndRef.IsAllItems() && AStart == 0;
    if (AIsWhole) {
        AStartRef.AllItems();
        AEndRef.AllItems();
        return;
    }
    constexpr int NeverWhole = TgmSpreadSheetReference::AllItemsOffset;
    // With the marker as the limit, a clamped index stays an index even on the last row or column.
    AStartRef = TgmSpreadSheetReference::Create(std::min(AStart, ALimit), AOrigin, NeverWhole);
    AEndRef = TgmSpreadSheetReference::Create(std::min(AEnd, ALimit), AOrigin, NeverWhole);
}

} // namespace

QString TgmSpreadSheetReferenceAsString::Build(const QString& APrefix, const TgmSpreadSheetReference& ARow,
                                               const TgmSpreadSheetReference& AColumn, int ARowOrigin,
                                               int AColumnOrigin, bool AR1C1ReferenceStyle)
{
    QString s;
    Build(s, APrefix, ARow, AColumn, ARowOrigin, AColumnOrigin, AR1C1ReferenceStyle);
    return s;
}

void TgmSpreadSheetReferenceAsString::Build(QString& ABuffer, const QString& APrefix,
                                            const TgmSpreadSheetReference& ARow,
                                            const TgmSpreadSheetReference& AColumn, int ARowOrigin,
                                            int AColumnOrigin, bool AR1C1ReferenceStyle)
{
    ABuffer += APrefix;
    // A relative part can land before the first row or column, such as offset -3 seen from row 1.
    // The prefix is already in the buffer, so the error text follows it.
    if (ARow.ActualValue(ARowOrigin) < 0 || AColumn.ActualValue(AColumnOrigin) < 0) {
        ABuffer += serRefError.Text();
        return;
    }
    if (AR1C1ReferenceStyle) {
        // R1C1 puts the row first and A1 the column first. Whole parts add nothing, which leaves
        // "R3" or "B" alone.
        AppendR1C1Part(ABuffer, u'R', ARow, ARowOrigin);
        AppendR1C1Part(ABuffer, u'C', AColumn, AColumnOrigin);
    } else {
        AppendA1Part(ABuffer, AColumn, AColumnOrigin, true);
        AppendA1Part(ABuffer, ARow, ARowOrigin, false);
    }
}

void TgmSpreadSheetReferenceAsString::Build(QString& ABuffer, const QString& APrefix, const TRect& AArea,
                                            int ARowOrigin, int AColumnOrigin, bool AR1C1ReferenceStyle)
{
    TgmSpreadSheetReference row1, row2, column1, column2;
    bool wholeColumns = false; // every row: the row parts are whole
    bool wholeRows = false;
    MakeAreaEnds(AArea.Top, AArea.Bottom, ARowOrigin, gmSpreadSheetMaxRowIndex, row1, row2, wholeColumns);
    MakeAreaEnds(AArea.Left, AArea.Right, AColumnOrigin, gmSpreadSheetMaxColumnIndex, column1, column2, wholeRows);
    // With every part whole, the helpers would write no letters or numbers and A1 would be left
    // with a bare colon, so real corner indexes are used instead.
    if (wholeColumns && wholeRows) {
        // The whole sheet is written as a plain area.
        constexpr int NeverWhole = TgmSpreadSheetReference::AllItemsOffset;
        row1 = TgmSpreadSheetReference::Create(0, ARowOrigin, NeverWhole);
        row2 = TgmSpreadSheetReference::Create(gmSpreadSheetMaxRowIndex, ARowOrigin, NeverWhole);
        column1 = TgmSpreadSheetReference::Create(0, AColumnOrigin, NeverWhole);
        column2 = TgmSpreadSheetReference::Create(gmSpreadSheetMaxColumnIndex, AColumnOrigin, NeverWhole);
    }
    // Compares the rectangle, not the references: one cell reads "B2", but column B has differing
    // top and bottom and goes on to become "B:B".
    if (AArea.Top == AArea.Bottom && AArea.Left == AArea.Right)
        Build(ABuffer, APrefix, row1, column1, ARowOrigin, AColumnOrigin, AR1C1ReferenceStyle);
    else
        BuildArea(ABuffer, APrefix, row1, column1, QString(), row2, column2, ARowOrigin, AColumnOrigin,
                  AR1C1ReferenceStyle);
}

QString TgmSpreadSheetReferenceAsString::BuildArea(const QString& APrefix1, const TgmSpreadSheetReference& ARow1,
                                                   const TgmSpreadSheetReference& AColumn1, const QString& APrefix2,
                                                   const TgmSpreadSheetReference& ARow2,
                                                   const TgmSpreadSheetReference& AColumn2, int ARowOrigin,
                                                   int AColumnOrigin, bool AR1C1ReferenceStyle)
{
    QString s;
    BuildArea(s, APrefix1, ARow1, AColumn1, APrefix2, ARow2, AColumn2, ARowOrigin, AColumnOrigin,
              AR1C1ReferenceStyle);
    return s;
}

void TgmSpreadSheetReferenceAsString::BuildArea(QString& ABuffer, const QString& APrefix1,
                                                const TgmSpreadSheetReference& ARow1,
                                                const TgmSpreadSheetReference& AColumn1, const QString& APrefix2,
                                                const TgmSpreadSheetReference& ARow2,
                                                const TgmSpreadSheetReference& AColumn2, int ARowOrigin,
                                                int AColumnOrigin, bool AR1C1ReferenceStyle)
{
    // Each end is checked on its own, so one may read as the error text while the other stays a
    // normal cell.
    Build(ABuffer, APrefix1, ARow1, AColumn1, ARowOrigin, AColumnOrigin, AR1C1ReferenceStyle);
    // R1C1 writes a whole row or column once ("R1", "C2"); A1 has no such
    // form and always writes both ends ("1:1", "B:B").
    if (AR1C1ReferenceStyle && ARow1 == ARow2 && AColumn1 == AColumn2 &&
        (APrefix2.isEmpty() || APrefix2 == APrefix1))
        return;
    ABuffer += u':';
    Build(ABuffer, APrefix2, ARow2, AColumn2, ARowOrigin, AColumnOrigin, AR1C1ReferenceStyle);
}

// --- Sheet prefix -----------------------------------------------------------

QString TgmSpreadSheetReferenceAsString::BuildViewReference(const IgmSpreadSheetViewCaption* AView)
{
    // A null view gives no prefix at all, so the reference reads as one without a sheet.
    return AView ? BuildViewReference(AView->GetCaption(), AView->GetIsCaptionTextDelimited()) : QString();
}

QString TgmSpreadSheetReferenceAsString::BuildViewReference(const QString& AViewName, bool AIsDelimited)
{
    if (AViewName.isEmpty())
        return QString();
    if (!AIsDelimited)
        return AViewName + u'!';
    QString s;
    // Two quotes and the "!" make three extra characters; doubled apostrophes can make the string
    // grow beyond this.
    s.reserve(AViewName.size() + 3);
    s += u'\'';
    for (QChar c : AViewName) {
        // An apostrophe inside is doubled so it is not taken for the closing one: It's becomes
        // 'It''s'!.
        if (c == u'\'')
            s += u'\'';
        s += c;
    }
    s += u"'!";
    return s;
}

bool TgmSpreadSheetReferenceAsString::CheckIfViewNameMustBeEscaped(const QString& AName, const QString& ABreakChars)
{
    return gmSpreadSheetViewNameNeedsQuotes(AName) ||
           std::any_of(AName.begin(), AName.end(), [&](QChar c) { return ABreakChars.contains(c); });
}

namespace {

// Letters then digits ("AB12"); false unless both parts are there.
bool ReadsAsA1Cell(const QString& AText)
{
    // Upper-cased first: a letter such as the dotless i becomes an ASCII one.
    const QString AName = AText.toUpper();
    // Letters is also the index of the first row character; names of letters alone leave here,
    // which keeps AName[i] in range below.
    const TgmA1ColumnRun column = gmReadA1Column(AName.constData(), AName.size());
    const qsizetype i = column.Letters;
    if (!column.IsColumn() || i == AName.size())
        return false;
    bool ok = false;
    const qint64 row = AName.mid(i).toLongLong(&ok);
    // toLongLong would take a sign or a space, so "AB+1" is refused by the digit test.
    return ok && AName[i].isDigit() && row >= 1 && row <= 1048576;
}

// R, C, R1, C1, RC, R1C1 and the like (either part optional).
bool ReadsAsR1C1Cell(const QString& AName)
{
    qsizetype i = 0;
    // Moves i only on a match, past the letter and any ASCII digits. isDigit is also true for
    // digits of other scripts, hence the test against 128.
    auto part = [&](QChar ALetter) {
        if (i >= AName.size() || AName[i].toUpper() != ALetter)
            return false;
        ++i;
        while (i < AName.size() && AName[i].isDigit() && AName[i].unicode() < 128)
            ++i;
        return true;
    };
    // Both parts are tried before the test; inside the || the column would be skipped after a row,
    // and "R1C1" would stop at index 2.
    const bool row = part(u'R');
    const bool column = part(u'C');
    return (row || column) && i == AName.size();
}

} // namespace

bool gmSpreadSheetViewNameNeedsQuotes(const QString& AName)
{
    if (AName.isEmpty())
        return false;
    if (AName[0].isDigit())
        return true;
    // "#REF!A1" reads as an error followed by a name; a '#' further on
    // ends the name at it.
    if (AName.contains(u'#'))
        return true;
    if (AName.compare(QStringLiteral("TRUE"), Qt::CaseInsensitive) == 0 ||
        AName.compare(QStringLiteral("FALSE"), Qt::CaseInsensitive) == 0)
        return true;
    return gmSpreadSheetTextReadsAsCell(AName);
}

bool gmSpreadSheetTextReadsAsCell(const QString& AText)
{
    return ReadsAsA1Cell(AText) || ReadsAsR1C1Cell(AText);
}

QString gmSpreadSheetAreaReferenceToString(const TRect& AArea, bool AR1C1ReferenceStyle,
                                           TgmSpreadSheetCellReferenceOptions AOptions, const QString& AViewName)
{
    QString s;
    const QString prefix = AOptions.Contains(croSheetName)
                               ? TgmSpreadSheetReferenceAsString::BuildViewReference(AViewName, true)
                               : QString();
    // An origin of -1 asks for an absolute part and 0 for a relative one, so B3 with only
    // croAbsoluteColumn gives "$B3".
    TgmSpreadSheetReferenceAsString::Build(s, prefix, AArea, AOptions.Contains(croAbsoluteRow) ? -1 : 0,
                                           AOptions.Contains(croAbsoluteColumn) ? -1 : 0, AR1C1ReferenceStyle);
    return s;
}

QString gmSpreadSheetBuildAreaReference(const TRect& AArea, bool AR1C1ReferenceStyle, int ARowOrigin,
                                        int AColumnOrigin)
{
    QString s;
    TgmSpreadSheetReferenceAsString::Build(s, QString(), AArea, ARowOrigin, AColumnOrigin, AR1C1ReferenceStyle);
    return s;
}

bool gmSpreadSheetSplitViewReference(const QString& AText, QString& AViewName, QString& AReference)
{
    // Without an opening quote the first "!" splits the text; with none the whole text is the
    // reference and the name is empty. This way always succeeds.
    if (!AText.startsWith(u'\'')) {
        const qsizetype bang = AText.indexOf(u'!');
        AViewName = bang < 0 ? QString() : AText.left(bang);
        AReference = bang < 0 ? AText : AText.mid(bang + 1);
        return true;
    }
    QString name;
    for (qsizetype i = 1; i < AText.size(); ++i) {
        if (AText[i] != u'\'') {
            name += AText[i];
            continue;
        }
        // A doubled apostrophe stands for one in the name, and the extra step keeps its second
        // half from being taken as the close.
        if (i + 1 < AText.size() && AText[i + 1] == u'\'') {
            name += u'\'';
            ++i;
            continue;
        }
        if (i + 1 >= AText.size() || AText[i + 1] != u'!')
            return false;
        AViewName = name;
        // Skips the closing quote and the "!": 'It''s'!A1 gives the name It's and the reference
        // A1.
        AReference = AText.mid(i + 2);
        return true;
    }
    // The quote was never closed; as with a missing "!", both outputs stay untouched.
    return false;
}
