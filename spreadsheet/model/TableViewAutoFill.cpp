/*
 * Fills cells next to a source area by continuing the series found in it, and copies a selection's
 * first row or column over the rest. A fill clips source and target to the sheet, splits each
 * source row or column along the fill direction into ranges of compatible cells, and gives a range
 * a pattern when its first cell is a number, a date or a text with digits. Target cells are then
 * mapped back onto the source by wrapping, receive a copy of the source cell, and have the value
 * replaced by the range's pattern if there is one. Patterns keep a running index or sums, so they
 * must be asked for values in order, moving away from the source.
 */
#include "spreadsheet/model/TableViewAutoFill.h"

#include "platform/DateTime.h"
#include "platform/Localizer.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/numberformat/NumberFormatFacade.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"

#include <QDate>
#include <cmath>

namespace {

// Date values count days, with the time as the fraction, so this factor turns a fraction into
// milliseconds and back.
constexpr double MilliSecondsPerDay = 86400000.0;
constexpr qint64 MilliSecondsPerHour = 3600000;
// The least-squares denominator below which the source is one point.
constexpr double FlatLineTolerance = 1e-12;
constexpr int QuarterCount = 4;

// Left and up fills walk the source from its far end, so that the cell touching the target is the
// last one added to the series.
bool IsReversed(TgmSpreadSheetFillDirection ADirection)
{
    return ADirection == fdLeft || ADirection == fdUp;
}

bool IsHorizontal(TgmSpreadSheetFillDirection ADirection)
{
    return ADirection == fdLeft || ADirection == fdRight;
}

// Calls AProc for every existing cell of AArea, row by row, backwards when
// AReversed.
template <typename TProc>
void ForEachSourceCell(TgmSpreadSheetTableView* AView, const TRect& AArea, bool AReversed, TProc AProc)
{
    // Width and Height are the differences of inclusive bounds, hence the + 1. An area of 3
    // columns and 2 rows has Width 2 and Height 1 and gives 6 steps; index 4 is then the second
    // row, second column.
    const int count = (AArea.Height() + 1) * (AArea.Width() + 1);
    for (int i = 0; i < count; ++i) {
        const int index = AReversed ? count - 1 - i : i;
        const int row = AArea.Top + index / (AArea.Width() + 1);
        const int column = AArea.Left + index % (AArea.Width() + 1);
        // Absent cells are skipped without a call, so they take no index in a series: 1, a gap and
        // 3 are fitted as two neighbouring points.
        if (const TgmSpreadSheetCell* cell = AView->GetCell(row, column))
            AProc(*cell);
    }
}

// The digits of a text: a run at the start (after spaces) that ends the
// text or is followed by a space, else a run at the end (before trailing
// spaces). False when there is none.
bool FindNumberInText(const QString& AText, int& AStart, int& ALength)
{
    int i = 0;
    while (i < AText.size() && AText[i].isSpace())
        ++i;
    int end = i;
    while (end < AText.size() && AText[end].isDigit())
        ++end;
    // A leading run wins over a trailing one: "12 of 30" yields 12. In "5th 7" the 5 touches a
    // letter, so the search moves on to the end and finds 7.
    if (end > i && (end == AText.size() || AText[end].isSpace())) {
        AStart = i;
        ALength = end - i;
        return true;
    }
    int last = int(AText.size()) - 1;
    while (last >= 0 && AText[last].isSpace())
        --last;
    int first = last;
    while (first >= 0 && AText[first].isDigit())
        --first;
    // Equal positions mean that the last visible character is no digit. An empty or blank text
    // also ends here, with both at -1.
    if (first == last)
        return false;
    AStart = first + 1;
    ALength = last - first;
    return true;
}

// Lets the callers learn what a cell's format displays by comparing the texts of two probe values,
// without parsing the format itself.
QString FormatWithCellFormat(const TgmSpreadSheetCell& ACell, double AValue)
{
    TgmSpreadSheetNumberFormatResult result;
    ACell.StyleHandle()->DataFormat()->Format(TuiVariant::FromDate(AValue), cdtDateTime,
                                              *ACell.View()->FormatSettings(), result);
    return result.Text;
}

double EncodeDate(int AYear, int AMonth, int ADay)
{
    double value = 0;
    uiTryEncodeDate(AYear, AMonth, ADay, value);
    return value;
}

} // namespace

// Decides whether neighbouring cells can share one series. Texts must also agree exactly around
// the digits: "Item 1" and "Item 2" match, "Item 1" and "Box 2" do not.
bool TgmSpreadSheetAutoFillingCellInfo::IsCompatible(const TgmSpreadSheetAutoFillingCellInfo& AInfo) const
{
    if (DataType != AInfo.DataType)
        return false;
    return DataType != afdtTextWithNumbers ||
           (PatternPrefixPart == AInfo.PatternPrefixPart && PatternSuffixPart == AInfo.PatternSuffixPart);
}

// --- numbers ---------------------------------------------------------------------------------

TgmSpreadSheetAutoFillingPatternNumericSequence::TgmSpreadSheetAutoFillingPatternNumericSequence(
    TgmSpreadSheetFillDirection ADirection)
    : FReversed(IsReversed(ADirection))
{
}

// Delegates first, because AddValues needs FReversed to choose the walking order.
TgmSpreadSheetAutoFillingPatternNumericSequence::TgmSpreadSheetAutoFillingPatternNumericSequence(
    TgmSpreadSheetTableView* AView, TgmSpreadSheetFillDirection ADirection, const TRect& ASourceArea)
    : TgmSpreadSheetAutoFillingPatternNumericSequence(ADirection)
{
    AddValues(AView, ASourceArea);
}

void TgmSpreadSheetAutoFillingPatternNumericSequence::AddValues(TgmSpreadSheetTableView* AView,
                                                                const TRect& ASourceArea)
{
    ForEachSourceCell(AView, ASourceArea, FReversed,
                      [this](const TgmSpreadSheetCell& ACell) { AddValue(GetValue(ACell)); });
}

// Stores a point of the least-squares line as sums alone. The x of a value is its position in the
// series from 0, so FIndex is both the next x and the number of points so far.
void TgmSpreadSheetAutoFillingPatternNumericSequence::AddValue(double AValue)
{
    const double x = FIndex;
    FSumX += x;
    FSumY += AValue;
    FSumXY += x * AValue;
    FSumSquareX += x * x;
    ++FIndex;
}

// Extends the fitted line by one position. For 2, 4, 6 the sums are 3, 12, 16 and 5, so d is 6,
// the slope (3 * 16 - 3 * 12) / 6 = 2, the intercept 2 and the result 2 + 3 * 2 = 8. At least one
// value must have been added, since the intercept divides by the count.
double TgmSpreadSheetAutoFillingPatternNumericSequence::NextValue()
{
    const double n = FIndex;
    const double d = n * FSumSquareX - FSumX * FSumX;
    // One point has no slope, so d is 0 and the series steps by one: 5 continues with 6, or with 4
    // in a reversed fill.
    double slope = FReversed ? -1 : 1;
    if (std::abs(d) > FlatLineTolerance)
        slope = (n * FSumXY - FSumX * FSumY) / d;
    const double value = (FSumY - FSumX * slope) / n + n * slope;
    // The result joins the sums so that the next call moves one further. It lies on the line
    // already, so the slope stays the same apart from rounding.
    AddValue(value);
    return value;
}

void TgmSpreadSheetAutoFillingPatternNumericSequence::CalculateValue(TgmSpreadSheetCell& ACell)
{
    ACell.SetAsFloat(NextValue());
}

TgmSpreadSheetAutoFillingPatternNumericInTextSequence::TgmSpreadSheetAutoFillingPatternNumericInTextSequence(
    TgmSpreadSheetTableView* AView, const TRect& ASourceArea, TgmSpreadSheetFillDirection ADirection,
    const TgmSpreadSheetAutoFillingCellInfo& AInfo)
    : TgmSpreadSheetAutoFillingPatternNumericSequence(ADirection), FPatternPrefixPart(AInfo.PatternPrefixPart),
      FPatternSuffixPart(AInfo.PatternSuffixPart)
{
    // Compares a whole trimmed word, so "Q" counts but a longer text containing it does not.
    const auto isQuarterWord = [](const QString& AText) {
        const QString word = AText.trimmed();
        // The English words count in every language: "Q1" is common in
        // sheets whatever the interface speaks.
        for (const TuiResourceString* name : {&sgmQuarter, &sgmQuarterAbbreviation1, &sgmQuarterAbbreviation2})
            if (word.compare(name->Text(), Qt::CaseInsensitive) == 0 ||
                word.compare(QString::fromUtf8(name->Default), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    // Must be set before AddValues, because GetValue withdraws it when a source number does not
    // fit a quarter.
    FIsQuarterTemplate = isQuarterWord(FPatternPrefixPart) || isQuarterWord(FPatternSuffixPart);
    // Runs here and not in the base constructor, which could not reach this class's GetValue and
    // runs before the prefix and suffix are stored.
    AddValues(AView, ASourceArea);
}

// Cuts the number out by the lengths of prefix and suffix. Text that is too short, or digits too
// large for an int, yield 0, which still counts as a point of the series.
double TgmSpreadSheetAutoFillingPatternNumericInTextSequence::GetValue(const TgmSpreadSheetCell& ACell)
{
    const QString text = ACell.GetAsString();
    const qsizetype length = text.size() - FPatternPrefixPart.size() - FPatternSuffixPart.size();
    bool isNumber = false;
    const int value = length > 0 ? text.mid(FPatternPrefixPart.size(), length).toInt(&isNumber) : 0;
    // One source number outside 1 to 4 turns the quarter cycle off for the whole range, so "Q4",
    // "Q5" goes on with "Q6".
    if (!isNumber || value < 1 || value > QuarterCount)
        FIsQuarterTemplate = false;
    return isNumber ? value : 0;
}

void TgmSpreadSheetAutoFillingPatternNumericInTextSequence::CalculateValue(TgmSpreadSheetCell& ACell)
{
    // The sign is dropped, as a minus before the digits would read as part of the text. "Item 2",
    // "Item 1" continues with "Item 0" and then "Item 1" again.
    double value = std::abs(NextValue());
    // A fractional result has no place in the text, so the cell keeps the copy made by ApplyRange.
    // 1, 2, 4 leads to 5.33 and is left alone. The tolerance grows with the value to absorb
    // rounding in the fit.
    if (std::abs(value - std::round(value)) > 1e-9 * std::max(1.0, value))
        return;
    value = std::round(value);
    if (FIsQuarterTemplate && value > 0)
        value = std::fmod(value - 1, QuarterCount) + 1;
    ACell.SetAsString(FPatternPrefixPart + QString::number(qint64(value)) + FPatternSuffixPart);
}

// --- dates and times -------------------------------------------------------------------------

void TgmSpreadSheetAutoFillingPatternDateTimeSequence::TDistance::Combine(const TDistance& ASource)
{
    // Keeps just the components on which all steps so far agree; one that was zeroed stays zero.
    // January 31, February 28, March 31 gives steps of 28 and 31 days but one month each time, so
    // the month step survives.
    if (Days != ASource.Days)
        Days = 0;
    if (MilliSeconds != ASource.MilliSeconds)
        MilliSeconds = 0;
    if (Months != ASource.Months)
        Months = 0;
}

// The two probes differ in year, month and day, so a format showing one of these numbers gives
// different texts. Both are at midnight and look alike in a format that shows just the time.
bool TgmSpreadSheetAutoFillingPatternDateTimeSequence::ShowsDate(const TgmSpreadSheetCell& ACell)
{
    return FormatWithCellFormat(ACell, EncodeDate(2000, 1, 1)) != FormatWithCellFormat(ACell, EncodeDate(2001, 2, 2));
}

bool TgmSpreadSheetAutoFillingPatternDateTimeSequence::ShowsTime(const TgmSpreadSheetCell& ACell)
{
    // The probes share the same day and differ in hour, minute, second and millisecond, so a
    // difference in the texts can come from the time alone.
    double first = 0;
    double second = 0;
    uiTryEncodeTime(1, 1, 1, 1, first);
    uiTryEncodeTime(2, 2, 2, 2, second);
    return FormatWithCellFormat(ACell, first) != FormatWithCellFormat(ACell, second);
}

TgmSpreadSheetAutoFillingPatternDateTimeSequence::TgmSpreadSheetAutoFillingPatternDateTimeSequence(
    TgmSpreadSheetTableView* AView, const TRect& ASourceArea, TgmSpreadSheetFillDirection ADirection)
{
    CalculateDistance(AView, ASourceArea, ADirection);
}

double TgmSpreadSheetAutoFillingPatternDateTimeSequence::GetValue(const TgmSpreadSheetCell& ACell) const
{
    const double value = ACell.GetAsDateTime();
    // A time the format hides is cut off, as it would otherwise add an invisible time step or
    // spoil equal ones.
    return ShowsTime(ACell) ? value : std::trunc(value);
}

// Measures one step in three ways at once, as days, time and months; Combine later sorts out which
// of them hold for the whole source.
TgmSpreadSheetAutoFillingPatternDateTimeSequence::TDistance
TgmSpreadSheetAutoFillingPatternDateTimeSequence::CalculateDistance(double APrevious, double ACurrent)
{
    TDistance result;
    result.Days = qint32(std::trunc(ACurrent) - std::trunc(APrevious));
    // The fraction is taken as a magnitude because it gives the time of day in negative date
    // values too.
    const double timeP = std::abs(APrevious - std::trunc(APrevious));
    const double timeC = std::abs(ACurrent - std::trunc(ACurrent));
    // Rounding to whole milliseconds keeps floating-point noise from making equal steps look
    // different in Combine.
    const qint64 milliSeconds = qint64(std::llround(std::abs(timeC - timeP) * MilliSecondsPerDay));
    result.MilliSeconds = ACurrent < APrevious ? -milliSeconds : milliSeconds;
    int yearP = 0, monthP = 0, dayP = 0, yearC = 0, monthC = 0, dayC = 0;
    if (uiDecodeDate(APrevious, yearP, monthP, dayP) && uiDecodeDate(ACurrent, yearC, monthC, dayC)) {
        // Two month ends count as whole months apart although their day numbers differ, as with
        // January 31 and February 28.
        const bool lastDays = dayP == uiDaysInMonth(yearP, monthP) && dayC == uiDaysInMonth(yearC, monthC);
        if (dayP == dayC || lastDays)
            result.Months = (yearC - yearP) * 12 + monthC - monthP;
    }
    return result;
}

// Sets the start date and the common step. Afterwards FIndex equals the number of source cells,
// which is the position of the first target cell counted from the start date.
void TgmSpreadSheetAutoFillingPatternDateTimeSequence::CalculateDistance(TgmSpreadSheetTableView* AView,
                                                                         const TRect& ASourceArea,
                                                                         TgmSpreadSheetFillDirection ADirection)
{
    bool irregular = false;
    double previous = 0;
    const TgmSpreadSheetCell* first = nullptr;
    ForEachSourceCell(AView, ASourceArea, IsReversed(ADirection), [&](const TgmSpreadSheetCell& ACell) {
        const double value = GetValue(ACell);
        if (FIndex == 0) {
            first = &ACell;
            FInitialDate = value;
        } else if (!irregular) {
            const TDistance distance = CalculateDistance(previous, value);
            if (FIndex == 1)
                FDistance = distance;
            else
                FDistance.Combine(distance);
            // Once no common step is left, later cells cannot bring one back, so measuring stops.
            // CalculateValue then leaves the copied cells unchanged.
            irregular = !FDistance.IsAssigned();
        }
        previous = value;
        ++FIndex;
    });
    // A single cell gives no distance to measure, so its format picks the step: a day if it shows
    // a date, else an hour.
    if (FIndex == 1 && first) {
        if (ShowsDate(*first))
            FDistance.Days = 1;
        else
            FDistance.MilliSeconds = MilliSecondsPerHour;
    }
}

// Works from the start date and the index instead of the previous result. A day cut to a short
// month therefore does not carry over: January 31 with a month step gives February 28 and then
// March 31.
void TgmSpreadSheetAutoFillingPatternDateTimeSequence::CalculateValue(TgmSpreadSheetCell& ACell)
{
    if (!FDistance.IsAssigned())
        return;
    int year = 0, month = 0, day = 0;
    if (!uiDecodeDate(FInitialDate, year, month, day))
        return;
    double date = EncodeDate(year, month, day);
    // Months come before days because a regular month step can also show equal day counts, as from
    // July 1 to August 1 to September 1.
    if (FDistance.Months != 0) {
        // Counts months from year 0 in 64 bits, with January as 0. November 2023 plus 3 is 2023 *
        // 12 + 10 + 3 = 24289, which divides into year 2024 and remainder 1, so February.
        const qint64 months = qint64(year) * 12 + (month - 1) + qint64(FDistance.Months) * FIndex;
        const int newYear = int(months / 12);
        const int newMonth = int(months % 12) + 1;
        // Outside these years the cell keeps its copy. FIndex is not advanced, so the cells after
        // it end here too.
        if (newYear < 1 || newYear > 9999)
            return;
        date = EncodeDate(newYear, newMonth, std::min(day, uiDaysInMonth(newYear, newMonth)));
    } else if (FDistance.Days != 0) {
        date += double(FDistance.Days) * FIndex;
    }
    // The encoded date is a whole day, so the start's time has to be added back. With 8:00 and
    // 8:30 the step is 1800000 ms, and index 2 gives 9:00.
    const double time = std::abs(FInitialDate - std::trunc(FInitialDate));
    ACell.SetAsDateTime(date + time + double(FIndex) * double(FDistance.MilliSeconds) / MilliSecondsPerDay);
    ++FIndex;
}

// --- ranges ----------------------------------------------------------------------------------

TgmSpreadSheetAutoFillingCellInfo TgmSpreadSheetAutoFillingRanges::GetCellInfo(const TgmSpreadSheetCell* ACell)
{
    TgmSpreadSheetAutoFillingCellInfo info;
    if (!ACell)
        return info;
    switch (ACell->GetDataType()) {
    case cdtFormula:
        info.DataType = afdtFormula;
        break;
    case cdtDateTime:
        info.DataType = afdtDateTime;
        break;
    case cdtCurrency:
    case cdtFloat:
    case cdtInteger:
        // A plain number shown through a date format is continued as a date.
        info.DataType = ACell->StyleHandle()->DataFormat()->IsDateTime() ? afdtDateTime : afdtNumeric;
        break;
    case cdtString: {
        const QString text = ACell->GetAsString();
        int start = 0;
        int length = 0;
        if (FindNumberInText(text, start, length)) {
            info.DataType = afdtTextWithNumbers;
            // Spaces stay in the parts, so that joining prefix, number and suffix restores the
            // text's exact layout.
            info.PatternPrefixPart = text.left(start);
            info.PatternSuffixPart = text.mid(start + length);
        }
        break;
    }
    default:
        break;
    }
    return info;
}

// FLastRange may still point into the old list; ApplyTo checks it against the new one before using
// it.
void TgmSpreadSheetAutoFillingRanges::Initialize(const TRect& ASourceArea, TgmSpreadSheetFillDirection ADirection)
{
    FSourceArea = ASourceArea;
    FDirection = ADirection;
    FList.clear();
    BuildRanges();
}

// A line is a row for left and right fills and a column for up and down fills; AFirst and ALast
// run along it.
TRect TgmSpreadSheetAutoFillingRanges::LineArea(int ALine, int AFirst, int ALast) const
{
    return IsHorizontal(FDirection) ? TRect(AFirst, ALine, ALast, ALine) : TRect(ALine, AFirst, ALine, ALast);
}

std::unique_ptr<TgmSpreadSheetAutoFillingPattern> TgmSpreadSheetAutoFillingRanges::CreatePattern(const TRect& AArea)
{
    // The first cell can speak for the range, because BuildLine puts only compatible cells
    // together. Ranges without a pattern are merely copied.
    const TgmSpreadSheetAutoFillingCellInfo info = GetCellInfo(FView->GetCell(AArea.Top, AArea.Left));
    switch (info.DataType) {
    case afdtTextWithNumbers:
        return std::make_unique<TgmSpreadSheetAutoFillingPatternNumericInTextSequence>(FView, AArea, FDirection, info);
    case afdtDateTime:
        return std::make_unique<TgmSpreadSheetAutoFillingPatternDateTimeSequence>(FView, AArea, FDirection);
    case afdtNumeric:
        return std::make_unique<TgmSpreadSheetAutoFillingPatternNumericSequence>(FView, FDirection, AArea);
    default:
        return nullptr;
    }
}

void TgmSpreadSheetAutoFillingRanges::AddRange(int ALine, int AFirst, int ALast)
{
    const TRect area = LineArea(ALine, AFirst, ALast);
    FList.push_back({area, CreatePattern(area)});
}

void TgmSpreadSheetAutoFillingRanges::CloseRange(int& AStart, int& AEnd, int ALine)
{
    // Does nothing when no range is open, which lets BuildLine call it without checking.
    if (AStart >= 0 && AEnd >= AStart)
        AddRange(ALine, AStart, AEnd);
    AStart = -1;
    AEnd = -1;
}

void TgmSpreadSheetAutoFillingRanges::BuildRanges()
{
    const bool horizontal = IsHorizontal(FDirection);
    const int first = horizontal ? FSourceArea.Top : FSourceArea.Left;
    const int last = horizontal ? FSourceArea.Bottom : FSourceArea.Right;
    for (int line = first; line <= last; ++line) {
        // Marks where this line's ranges begin in the shared list, so that PostProcessLine judges
        // them apart from the earlier lines.
        const size_t firstRange = FList.size();
        BuildLine(line);
        PostProcessLine(firstRange);
    }
}

void TgmSpreadSheetAutoFillingRanges::BuildLine(int ALine)
{
    const bool horizontal = IsHorizontal(FDirection);
    const int first = horizontal ? FSourceArea.Left : FSourceArea.Top;
    const int last = horizontal ? FSourceArea.Right : FSourceArea.Bottom;
    int start = -1;
    int end = -1;
    TgmSpreadSheetAutoFillingCellInfo previous;
    for (int position = first; position <= last; ++position) {
        const int row = horizontal ? ALine : position;
        const int column = horizontal ? position : ALine;
        const TgmSpreadSheetAutoFillingCellInfo info = GetCellInfo(FView->GetCell(row, column));
        // Text and formulas stand alone, and so does a cell that breaks an open run; the cell
        // after it may open a new one. 1, 2, a formula and 5 become three ranges: 1 to 2, the
        // formula, and 5.
        if (info.DataType == afdtText || info.DataType == afdtFormula ||
            (start >= 0 && !info.IsCompatible(previous))) {
            CloseRange(start, end, ALine);
            AddRange(ALine, position, position);
        } else {
            end = position;
            if (start < 0)
                start = position;
        }
        previous = info;
        // A merged area is visited once, at its first cell.
        const TRect merged = FView->GetMergedArea(row, column);
        // The maximum keeps the loop from moving backwards, whatever bounds the merged area has.
        position = std::max(position, horizontal ? merged.Right : merged.Bottom);
    }
    CloseRange(start, end, ALine);
}

bool TgmSpreadSheetAutoFillingRanges::IsLoneNumber(const TgmSpreadSheetAutoFillingRange& ARange) const
{
    if (!ARange.Pattern || ARange.Pattern->IsLoner())
        return false;
    if (ARange.Area.Left == ARange.Area.Right && ARange.Area.Top == ARange.Area.Bottom)
        return true;
    // A range lying wholly inside one merged area also counts as a single value.
    const TRect merged = FView->GetMergedArea(ARange.Area.Top, ARange.Area.Left);
    return IsHorizontal(FDirection) ? merged.Right >= ARange.Area.Right : merged.Bottom >= ARange.Area.Bottom;
}

void TgmSpreadSheetAutoFillingRanges::PostProcessLine(size_t AFirstRange)
{
    const bool horizontal = IsHorizontal(FDirection);
    const bool severalLines = horizontal ? FSourceArea.Bottom > FSourceArea.Top : FSourceArea.Right > FSourceArea.Left;
    if (!severalLines) {
        // A lone number that is the sole range of a one-line source is repeated, not counted up: 5
        // filled down stays 5.
        if (FList.size() - AFirstRange == 1 && IsLoneNumber(FList[AFirstRange]))
            FList[AFirstRange].Pattern.reset();
        return;
    }
    std::vector<size_t> lone;
    for (size_t i = AFirstRange; i < FList.size(); ++i)
        if (IsLoneNumber(FList[i]))
            lone.push_back(i);
    // With several lines, a lone range keeps counting only if its own line has another pattern of
    // the same family. Each pass resets just its own pattern, so the patterns of the indexes still
    // to come remain set.
    for (size_t index : lone) {
        bool hasPartner = false;
        for (size_t i = AFirstRange; i < FList.size() && !hasPartner; ++i)
            hasPartner = i != index && FList[i].Pattern &&
                         FList[i].Pattern->Family() == FList[index].Pattern->Family();
        if (!hasPartner)
            FList[index].Pattern.reset();
    }
}

// Repeats the source endlessly in both directions. With source rows 2 to 4, row 5 maps to 2. Row 1
// has offset -1, since % keeps the sign, and is raised to 2, giving row 4.
QPoint TgmSpreadSheetAutoFillingRanges::GetPatternPosition(const TgmSpreadSheetCell& ACell) const
{
    const auto wrap = [](int AValue, int AFirst, int ALast) {
        const int size = ALast - AFirst + 1;
        int offset = (AValue - AFirst) % size;
        if (offset < 0)
            offset += size;
        return AFirst + offset;
    };
    return QPoint(wrap(ACell.ColumnIndex(), FSourceArea.Left, FSourceArea.Right),
                  wrap(ACell.RowIndex(), FSourceArea.Top, FSourceArea.Bottom));
}

void TgmSpreadSheetAutoFillingRanges::ApplyTo(TgmSpreadSheetCell& ACell)
{
    const QPoint position = GetPatternPosition(ACell);
    const auto contains = [&position](const TRect& AArea) {
        return position.x() >= AArea.Left && position.x() <= AArea.Right && position.y() >= AArea.Top &&
               position.y() <= AArea.Bottom;
    };
    // Neighbouring targets often fall into the same range, so the last one found is tried before
    // searching from the start.
    if (FLastRange >= FList.size() || !contains(FList[FLastRange].Area)) {
        FLastRange = 0;
        while (FLastRange < FList.size() && !contains(FList[FLastRange].Area))
            ++FLastRange;
        // A source position outside the ranges, such as the rest of a merged area that ends a run,
        // leaves the target as it is.
        if (FLastRange == FList.size())
            return;
    }
    ApplyRange(FList[FLastRange], position, ACell);
}

void TgmSpreadSheetAutoFillingRanges::ApplyRange(const TgmSpreadSheetAutoFillingRange& ARange,
                                                 const QPoint& APosition, TgmSpreadSheetCell& ACell)
{
    if (const TgmSpreadSheetCell* source = FView->GetCell(APosition.y(), APosition.x())) {
        // The copy comes before the pattern, which sets just the value and may decline to do so;
        // the cell then still holds the source's content.
        ACell.Assign(*source);
    } else {
        ACell.Clear();
        ACell.SetStyleHandle(FView->GetCellStyleHandle(ACell.RowIndex(), ACell.ColumnIndex(), nullptr));
    }
    const TRect merged = FView->GetMergedArea(APosition.y(), APosition.x());
    // The merge is recreated once, when its top left cell is reached, and dropped if it would
    // cross the sheet's edge. Overlapping merges in the target go first.
    if (merged.Left == APosition.x() && merged.Top == APosition.y() && (merged.Width() > 0 || merged.Height() > 0)) {
        const TRect target(ACell.ColumnIndex(), ACell.RowIndex(), ACell.ColumnIndex() + merged.Width(),
                           ACell.RowIndex() + merged.Height());
        if (target.Right <= gmSpreadSheetMaxColumnIndex && target.Bottom <= gmSpreadSheetMaxRowIndex) {
            FView->MergedCells()->DeleteItemsInArea(target);
            FView->MergedCells()->Add(target);
        }
    }
    if (ARange.Pattern)
        ARange.Pattern->CalculateValue(ACell);
}

// --- the helpers -----------------------------------------------------------------------------

void TgmSpreadSheetTableViewAutoFillingHelper::Fill(const TRect& ASourceArea, TgmSpreadSheetFillDirection ADirection,
                                                    int ACount)
{
    const TRect used = View()->Dimensions();
    TRect source = gmSpreadSheetValidateArea(ASourceArea);
    // Clipping to the used area keeps a source of whole columns or rows short. If nothing of it is
    // in use, the bounds cross and the fill ends below.
    source.Right = std::min(source.Right, used.Right);
    source.Bottom = std::min(source.Bottom, used.Bottom);
    if (ADirection == fdNone || ACount <= 0 || source.Left < 0 || source.Top < 0 || source.Right < source.Left ||
        source.Bottom < source.Top)
        return;
    TRect target = source;
    switch (ADirection) {
    case fdLeft:
        target.Right = source.Left - 1;
        target.Left = std::max(0, source.Left - ACount);
        break;
    case fdRight:
        target.Left = source.Right + 1;
        // Added in 64 bits, because a huge ACount would overflow an int before the limit applies.
        target.Right = int(std::min<qint64>(gmSpreadSheetMaxColumnIndex, qint64(source.Right) + ACount));
        break;
    case fdUp:
        target.Bottom = source.Top - 1;
        target.Top = std::max(0, source.Top - ACount);
        break;
    default:
        target.Top = source.Bottom + 1;
        target.Bottom = int(std::min<qint64>(gmSpreadSheetMaxRowIndex, qint64(source.Bottom) + ACount));
        break;
    }
    // Empty when the source already touches the sheet's edge on the fill side.
    if (target.Right < target.Left || target.Bottom < target.Top)
        return;
    View()->CheckCanModifyArea(cmmReplace, target);

    TgmSpreadSheetAutoFillingRanges ranges(View());
    ranges.Initialize(source, ADirection);
    const bool horizontal = IsHorizontal(ADirection);
    const bool reversed = IsReversed(ADirection);
    const int lineCount = horizontal ? target.Width() + 1 : target.Height() + 1;
    // Starts at the line next to the source and moves outwards, the order the patterns count in.
    // Filling left from column C by 2 visits B, then A.
    for (int i = 0; i < lineCount; ++i) {
        const int line = horizontal ? (reversed ? target.Right - i : target.Left + i)
                                    : (reversed ? target.Bottom - i : target.Top + i);
        const int first = horizontal ? target.Top : target.Left;
        const int last = horizontal ? target.Bottom : target.Right;
        for (int across = first; across <= last; ++across)
            ranges.ApplyTo(*(horizontal ? View()->CreateCell(across, line) : View()->CreateCell(line, across)));
    }
    View()->PackArea(target);
}

void TgmSpreadSheetTableViewFillCellsHelper::FillCells(bool AToDown)
{
    TgmSpreadSheetTableViewSelection* selection = View()->Selection();
    std::vector<TRect> areas;
    // The areas are copied first, so filling does not depend on the selection staying unchanged.
    for (int i = 0; i < selection->Count(); ++i)
        areas.push_back(selection->Items(i));
    // Checks all areas before the first one is filled, so that work does not start on one while
    // another is still unchecked.
    for (const TRect& area : areas)
        View()->CheckCanModifyArea(cmmReplace, area);
    for (const TRect& area : areas)
        FillCells(area, AToDown);
}

void TgmSpreadSheetTableViewFillCellsHelper::FillCells(const TRect& AArea, bool AToDown)
{
    TRect source = AArea;
    TRect target = AArea;
    // An area one line deep has no line of its own to copy from and takes the one before it: row 3
    // alone is filled from row 2, while rows 3 to 6 copy row 3 into 4 to 6.
    const bool single = AToDown ? AArea.Top == AArea.Bottom : AArea.Left == AArea.Right;
    if (AToDown) {
        source.Top = source.Bottom = single ? AArea.Top - 1 : AArea.Top;
        target.Top = single ? AArea.Top : AArea.Top + 1;
    } else {
        source.Left = source.Right = single ? AArea.Left - 1 : AArea.Left;
        target.Left = single ? AArea.Left : AArea.Left + 1;
    }
    // Ends here if a single first row or column has nothing before it.
    if (source.Top < 0 || source.Left < 0 || target.Bottom < target.Top || target.Right < target.Left)
        return;
    // Whole columns (rows) fill as far as the used area, not a million rows.
    const TRect used = View()->Dimensions();
    if (AArea.Top == 0 && AArea.Bottom == gmSpreadSheetMaxRowIndex)
        source.Bottom = target.Bottom = std::max(used.Bottom, source.Top);
    if (AArea.Left == 0 && AArea.Right == gmSpreadSheetMaxColumnIndex)
        source.Right = target.Right = std::max(used.Right, source.Left);
    // Clipping can leave no target: if just the first row is in use, the target would run from row
    // 1 to row 0.
    if (target.Bottom < target.Top || target.Right < target.Left)
        return;
    View()->CheckCanModifyArea(cmmReplace, target);
    View()->MergedCells()->DeleteItemsInArea(target, true);
    // Clears first, because the loop below skips absent source cells and their targets would
    // otherwise keep old content. The source line is not part of the target and survives.
    View()->ClearCells(target, {ccoValues, ccoHyperlinks, ccoComments, ccoStyles});
    for (int row = target.Top; row <= target.Bottom; ++row) {
        for (int column = target.Left; column <= target.Right; ++column) {
            const TgmSpreadSheetCell* from = AToDown ? View()->GetCell(source.Top, column) : View()->GetCell(row, source.Left);
            if (from)
                View()->CreateCell(row, column)->Assign(*from);
        }
    }
    View()->PackArea(target);
}
