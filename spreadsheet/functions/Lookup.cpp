/*
 * Implements the lookup and reference functions, and exports the line searches and the sheet name
 * quoting for other code. A function evaluates its range argument through TgmRangeArgument, which
 * keeps the evaluated token alive, and the lookups then view one row or column of it as a
 * TgmLookupLine. SearchAscending, SearchDescending and SearchExact work on such a line and return
 * a zero-based position, or -1 for no match. VLOOKUP's exact search of a long column goes through
 * a TgmExactIndex obtained from the controller. Results leave as values, arrays or new references
 * pushed on Sender, and a failure is set there as an error before returning.
 */
#include "spreadsheet/functions/Lookup.h"

#include "platform/MathUtils.h"
#include "spreadsheet/formulas/AbstractFormulaParser.h"
#include "spreadsheet/formulas/ArrayTokens.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/formulas/ConstantTokens.h"
#include "spreadsheet/formulas/CustomFormula.h"
#include "spreadsheet/formulas/CustomFormulaController.h"
#include "spreadsheet/formulas/FormulaResult.h"
#include "spreadsheet/functions/EvaluatedArguments.h"
#include "platform/MaskMatch.h"
#include "spreadsheet/model/base/CellData.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/CustomView.h"
#include "spreadsheet/model/references/ReferenceText.h"
#include "spreadsheet/model/base/ValueUtils.h"
#include "spreadsheet/model/ViewData.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// Both limits are zero-based last indexes: 1048576 rows and 16384 columns. Code that takes
// positions from a formula, such as ADDRESS, compares with the limit plus 1.
constexpr int gmMaxRow = 1048575;
constexpr int gmMaxColumn = 16383;

// A number truncated toward zero into the range of an int.
int Truncated(double AValue)
{
    // NaN is handled first because clamping leaves it NaN, and converting that to int is
    // undefined.
    if (std::isnan(AValue))
        return 0;
    // The clamp must come before the cast, since a double outside the int range has no defined
    // conversion. So 2.9 gives 2, -2.9 gives -2 and 1e12 gives 2147483647.
    return int(std::clamp(std::trunc(AValue), -2147483648.0, 2147483647.0));
}

// The sign of (lookup value - item), or -2 when the item cannot be
// compared with the lookup value.
int CompareForLookup(const TuiVariant& AValue, const TuiVariant& AItem, TgmSpreadSheetFormulaErrorCode ACode)
{
    if (ACode != ecNone)
        return -2;
    // An empty lookup value counts as the number 0: against an item 5 the sign of 0 - 5 is -1, so
    // the search goes on among smaller items.
    if (AValue.IsEmptyOrNull())
        return gmIsNumberValue(AItem) ? gmSign(0 - gmNumberValue(AItem)) : -2;
    if (AValue.IsBoolean())
        return AItem.IsBoolean() ? int(AValue.BooleanValue()) - int(AItem.BooleanValue()) : -2;
    if (gmIsNumberValue(AValue))
        return gmIsNumberValue(AItem) ? gmSign(gmNumberValue(AValue) - gmNumberValue(AItem)) : -2;
    if (AValue.IsString()) {
        if (!AItem.IsString())
            return -2;
        // The comparison may return any negative or positive number, so it is reduced to -1, 0 or
        // 1. Passed on raw, a -2 would read as "cannot be compared".
        const int order = AValue.StringValue().compare(AItem.StringValue(), Qt::CaseInsensitive);
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    return -2;
}

// One row or column being searched: its items, and for a row or column of
// a sheet, the jump over runs of blank cells.
class TgmLookupLine
{
public:
    virtual ~TgmLookupLine() = default;
    virtual void Item(int AIndex, TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& ACode) const = 0;
    // The first index at or after (before) AIndex that may hold a value;
    // Length (-1) when none does.
    virtual int NextFilled(int AIndex, bool) const { return AIndex; }

    int Length = 0;
    // Set when the line spans a whole column or row of the sheet. The binary searches then settle
    // for the candidate they reach by stepping over items that cannot be compared, instead of
    // searching on behind it.
    bool AllItems = false;
};

// Lets the searches run over items delivered by a callback. The callback is held by reference, so
// it must outlive the line. NextFilled is not overridden, so blanks are visited one by one.
class TgmProcLine : public TgmLookupLine
{
public:
    explicit TgmProcLine(const TgmLookupItemProc& AProc) : FProc(AProc) {}
    void Item(int AIndex, TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& ACode) const override
    {
        ACode = ecNone;
        FProc(AIndex, AValue, ACode);
    }

private:
    const TgmLookupItemProc& FProc;
};

// A row or column of a reference, an array or a single value.
class TgmTokenLine : public TgmLookupLine
{
public:
    // AIndex is the fixed coordinate across the line: the column offset within the token for a
    // vertical line, the row offset for a horizontal one. The token is not owned and must stay
    // alive as long as the line.
    TgmTokenLine(TgmSpreadSheetFormulaToken* AToken, bool AVertical, int AIndex, int ALength)
        : FToken(AToken), FVertical(AVertical), FIndex(AIndex)
    {
        Length = ALength;
        TgmSpreadSheetCustomView* view = nullptr;
        if (AToken->IsReference() && AToken->ExtractReference(view, FArea)) {
            FIsReference = true;
            // A reference may come without a view of its own; the token's view is used then.
            FView = view ? view : AToken->View();
            // The controller keeps the sheet's cells at hand for the pass.
            TgmSpreadSheetCustomFormulaController* controller =
                AToken->Owner() ? AToken->Owner()->Controller() : nullptr;
            // Without this data NextFilled cannot jump and returns its index unchanged, so the
            // searches still work but step through every blank.
            FData = controller ? controller->ViewDataOf(FView) : dynamic_cast<IgmSpreadSheetViewData*>(FView);
            AllItems = AVertical ? FArea.Top == 0 && FArea.Bottom >= gmMaxRow
                                 : FArea.Left == 0 && FArea.Right >= gmMaxColumn;
        }
    }
    void Item(int AIndex, TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& ACode) const override
    {
        ACode = ecNone;
        // Value and code are both reset first, because callers may pass variables that still hold
        // an earlier item.
        AValue = TuiVariant::Null();
        if (FIsReference) {
            FToken->GetCellValue(FView, Row(AIndex), Column(AIndex), AValue, ACode);
            return;
        }
        // Array items are addressed as row, then column, so the running index goes first for a
        // vertical line and second for a horizontal one.
        if (FVertical)
            FToken->GetValueAsArrayItem(AIndex, FIndex, AValue, ACode);
        else
            FToken->GetValueAsArrayItem(FIndex, AIndex, AValue, ACode);
    }
    int NextFilled(int AIndex, bool AForward) const override
    {
        // An index outside the line comes back unchanged. Callers that step past the end therefore
        // have to test the result against their own limit.
        if (!FData || AIndex < 0 || AIndex >= Length)
            return AIndex;
        const int row = Row(AIndex);
        const int column = Column(AIndex);
        if (FData->GetCellData(row, column))
            return AIndex;
        const int at = FVertical ? row : column;
        if (FVertical && AForward) {
            // The search down a column is bounded by the line's last row and gives a negative
            // number when nothing is found. With FArea.Top 4 and a blank at index 2 (row 6), a
            // cell found in row 10 gives index 6.
            const int found = FData->GetNextRowWithCell(row + 1, column, FArea.Top + Length - 1);
            return found < 0 ? Length : found - FArea.Top;
        }
        const int next = FVertical ? FData->GetNextRowWithNonEmptyCell(row, column, AForward)
                                   : FData->GetNextColumnWithNonEmptyCell(row, column, AForward);
        // A neighbour that does not lie beyond the current place in the asked direction means
        // there is none.
        if (AForward ? next <= at : next >= at)
            return AForward ? Length : -1;
        const int index = next - (FVertical ? FArea.Top : FArea.Left);
        // This search is not bounded by the line, so the neighbour may lie outside it. The clamp
        // turns that into Length or -1, the same marks as for nothing found.
        return std::clamp(index, -1, Length);
    }

private:
    // Row and Column turn a position in the line into sheet coordinates. For an area with Top 4
    // and Left 1, item 3 of the vertical line with FIndex 2 is row 7, column 3.
    int Row(int AIndex) const { return FVertical ? FArea.Top + AIndex : FArea.Top + FIndex; }
    int Column(int AIndex) const { return FVertical ? FArea.Left + FIndex : FArea.Left + AIndex; }

    TgmSpreadSheetFormulaToken* FToken;
    bool FVertical;
    int FIndex;
    bool FIsReference = false;
    TRect FArea;
    TgmSpreadSheetCustomView* FView = nullptr;
    IgmSpreadSheetViewData* FData = nullptr;
};

// Binary search over a line that may mix types, blanks and errors. The lookup value is copied but
// the line is held by reference and must outlive the search. Compare gives the sign of value minus
// item, with -2 for items to be stepped over.
class TgmSearch
{
public:
    TgmSearch(const TuiVariant& AValue, const TgmLookupLine& ALine) : FValue(AValue), FLine(ALine) {}

    int Compare(int AIndex) const
    {
        TuiVariant item;
        TgmSpreadSheetFormulaErrorCode code = ecNone;
        FLine.Item(AIndex, item, code);
        return CompareForLookup(FValue, item, code);
    }

    // The first comparable item in AFrom..ATo (stepping by ADirection), or -1.
    int FirstComparable(int AFrom, int ATo, int ADirection) const
    {
        for (int i = AFrom; ADirection > 0 ? i <= ATo : i >= ATo; i += ADirection) {
            // The jump may land beyond ATo, on Length or on -1, so the limit is tested again
            // before the item is read.
            i = FLine.NextFilled(i, ADirection > 0);
            if (ADirection > 0 ? i > ATo : i < ATo)
                break;
            if (Compare(i) != -2)
                return i;
        }
        return -1;
    }

    // Finds the last item not above the value in ALow..AHigh, taking the items as sorted upward,
    // or -1. An item below the value is kept as a candidate while the right part is searched. For
    // 25 in 10, 20, 30, 40 the middle is index 1; 20 is below, so 2..3 is tried, where 30 is above
    // and nothing remains. The result falls back to 1.
    int Ascending(int ALow, int AHigh) const
    {
        if (ALow > AHigh)
            return -1;
        const int m = ALow + (AHigh - ALow) / 2;
        switch (Compare(m)) {
        case -1: return Ascending(ALow, m - 1);
        case 0: return m;
        case 1: {
            const int found = Ascending(m + 1, AHigh);
            return found >= m ? found : m;
        }
        default: break;
        }
        // The middle item cannot be compared, so the nearest comparable one to its right decides
        // instead. For 3 in 1, "x", "y", 4 the middle is index 1 and e is 3; 4 is above 3, so the
        // search turns to 0..0 and finds index 0.
        const int e = FirstComparable(m + 1, AHigh, 1);
        // Nothing to the right can be compared, which leaves the part before the middle. This is
        // the usual way through a long column filled only at its top.
        if (e < 0)
            return Ascending(ALow, m - 1);
        switch (Compare(e)) {
        case -1: return Ascending(ALow, m - 1);
        case 0: return e;
        default: break;
        }
        if (FLine.AllItems)
            return e;
        const int found = Ascending(e + 1, AHigh);
        return found >= e ? found : e;
    }

    // The mirror of Ascending for items sorted downward: finds the last item not below the value.
    // For 25 in 40, 30, 20, 10 the middle is index 1; 30 is above, so it is kept while 2..3 is
    // searched. There 20 is below and nothing is left, so the result is 1.
    int Descending(int ALow, int AHigh) const
    {
        if (ALow > AHigh)
            return -1;
        // An equal item at the lower end is taken at once. This test is repeated at every level,
        // since ALow moves with each step to the right.
        if (Compare(ALow) == 0)
            return ALow;
        const int m = ALow + (AHigh - ALow) / 2;
        switch (Compare(m)) {
        case -1: {
            const int found = Descending(m + 1, AHigh);
            return found >= m ? found : m;
        }
        case 0: return m;
        case 1: return Descending(ALow, m - 1);
        default: break;
        }
        // Here the substitute for an incomparable middle is sought to the left, the opposite of
        // Ascending. When there is none, the part after the middle is searched.
        const int d = m - 1 >= ALow ? FirstComparable(m - 1, ALow, -1) : -1;
        if (d < 0)
            return Descending(m + 1, AHigh);
        switch (Compare(d)) {
        case -1: {
            if (FLine.AllItems)
                return d;
            // The places between d and the middle were already found incomparable, so the search
            // can go on right behind the middle and keep d as the fallback.
            const int found = Descending(m + 1, AHigh);
            return found >= d ? found : d;
        }
        case 0: return d;
        default: return Descending(ALow, d - 1);
        }
    }

private:
    TuiVariant FValue;
    const TgmLookupLine& FLine;
};

int SearchAscending(const TuiVariant& AValue, const TgmLookupLine& ALine)
{
    // Other kinds of value, an error for instance, are refused here; Compare would give -2 for
    // every item anyway.
    if (!(AValue.IsEmptyOrNull() || AValue.IsBoolean() || gmIsNumberValue(AValue) || AValue.IsString()))
        return -1;
    const TgmSearch search(AValue, ALine);
    // The binary search may stop at any one of several equal items. For 7 in 5, 7, 7, 7, 9 it
    // stops at index 2 and the loop below moves on to 3.
    int i = search.Ascending(0, ALine.Length - 1);
    // Among equal items the last one.
    while (i >= 0 && i < ALine.Length - 1 && search.Compare(i + 1) == 0 && search.Compare(i) != 1)
        ++i;
    return i;
}

int SearchDescending(const TuiVariant& AValue, const TgmLookupLine& ALine)
{
    if (!(AValue.IsEmptyOrNull() || AValue.IsBoolean() || gmIsNumberValue(AValue) || AValue.IsString()))
        return -1;
    const TgmSearch search(AValue, ALine);
    // For 7 in 9, 7, 7, 7, 5 the search stops at index 2 and the loop below moves back to 1, where
    // the 9 before it ends the walk.
    int i = search.Descending(0, ALine.Length - 1);
    // Among equal items the first one.
    while (i > 0 && search.Compare(i - 1) == 0 && search.Compare(i) != -1)
        --i;
    return i;
}

// Equality without conversion between types: the text "1" does not match the number 1, nor does
// TRUE. Texts are compared without regard to case. A blank item equals an empty text or the number
// 0.
bool MatchesExactly(const TuiVariant& AValue, const TuiVariant& AItem)
{
    if (AValue.IsString()) {
        if (AItem.IsEmptyOrNull())
            return AValue.StringValue().isEmpty();
        return AItem.IsString() && AValue.StringValue().compare(AItem.StringValue(), Qt::CaseInsensitive) == 0;
    }
    if (AItem.IsString())
        return false;
    // This must precede the Boolean and number tests, which would not let a blank item match 0.
    if (AItem.IsEmptyOrNull())
        return gmIsNumberValue(AValue) && gmNumberValue(AValue) == 0;
    if (AValue.IsBoolean() || AItem.IsBoolean())
        return AValue.IsBoolean() && AItem.IsBoolean() && AValue.BooleanValue() == AItem.BooleanValue();
    return gmIsNumberValue(AValue) && gmIsNumberValue(AItem) && gmNumberValue(AValue) == gmNumberValue(AItem);
}

// Walks the line from the start and returns the first match. Items need no order, and items
// holding an error are skipped rather than passed on as the result.
int SearchExact(const TuiVariant& AValue, const TgmLookupLine& ALine)
{
    if (AValue.IsError())
        return -1;
    // A tilde escapes a wildcard even where no wildcard is left: "a~?c"
    // finds the text a?c.
    const bool mask = AValue.IsString() && (gmSpreadSheetHasWildcards(AValue.StringValue()) ||
                                            AValue.StringValue().contains(u'~'));
    // Only an empty text or the number 0 matches a blank.
    const bool blankMatches = !AValue.IsEmptyOrNull() && !mask &&
                              ((AValue.IsString() && AValue.StringValue().isEmpty()) ||
                               (gmIsNumberValue(AValue) && gmNumberValue(AValue) == 0));
    for (int i = 0; i < ALine.Length; ++i) {
        TuiVariant item;
        TgmSpreadSheetFormulaErrorCode code = ecNone;
        ALine.Item(i, item, code);
        if (code != ecNone)
            continue;
        if (item.IsEmptyOrNull() && !blankMatches) {
            // Jump the run of blanks that follows.
            i = ALine.NextFilled(i + 1, true) - 1;
            continue;
        }
        bool matches = false;
        // An empty lookup value is treated as the number 0 but does not match a blank, unlike a
        // lookup for a written 0.
        if (AValue.IsEmptyOrNull())
            matches = gmIsNumberValue(item) && gmNumberValue(item) == 0;
        else if (mask)
            matches = item.IsString() && gmSpreadSheetMaskMatchesWhole(AValue.StringValue(), item.StringValue(), true);
        else
            matches = MatchesExactly(AValue, item);
        if (matches)
            return i;
    }
    return -1;
}

// Where an exact search of a line finds each number, Boolean and blank, for
// lookups that are not texts: built with one walk over a long column of
// values, then asked in a step by every lookup of the pass. It answers as
// SearchExact does: errors and texts never match such a value, a blank
// matches only the number 0, an empty value only the number 0. It keeps
// what it saw at each place, so that a value put into the column updates it
// instead of a walk building it again: the key column of a lookup table is
// edited as much as its other columns.
class TgmExactIndex : public TgmSpreadSheetCustomFormulaController::TAreaFact, public TgmSpreadSheetKeyIndex
{
public:
    // Every place starts out as a blank, which lets the walk jump over runs of empty cells without
    // writing them. ATop is the sheet row of the line's first item.
    TgmExactIndex(const TgmLookupLine& ALine, int ATop)
        : FTop(ATop), FKinds(size_t(ALine.Length), ikBlank), FValues(size_t(ALine.Length), 0)
    {
        for (int i = 0; i < ALine.Length; ++i) {
            TuiVariant item;
            TgmSpreadSheetFormulaErrorCode code = ecNone;
            ALine.Item(i, item, code);
            if (item.IsEmptyOrNull() && code == ecNone) {
                if (FBlank < 0)
                    FBlank = i;
                // The places jumped hold blanks already.
                i = ALine.NextFilled(i + 1, true) - 1;
                continue;
            }
            double number = 0;
            const TKind kind = KindOf(item, code, number);
            FKinds[size_t(i)] = kind;
            FValues[size_t(i)] = number;
            // The entry is created with the current place and a count of 0 when the number is new;
            // otherwise the earlier entry is kept. Since the walk goes downward, First remains the
            // lowest place. A 7 at places 2 and 5 ends as First 2, Count 2.
            if (kind == ikNumber)
                ++FNumbers.try_emplace(number, TPlaces{i, 0}).first->second.Count;
            else if (kind != ikOther && FirstOf(kind) < 0)
                FirstOf(kind) = i;
        }
    }
    // Whether the index answers for AValue.
    static bool Answers(const TuiVariant& AValue)
    {
        // Texts are left to SearchExact, which also handles wildcards and letter case. Find relies
        // on this test having been made, since it reads what is neither empty nor Boolean as a
        // number.
        return AValue.IsEmptyOrNull() || AValue.IsBoolean() || gmIsNumberValue(AValue);
    }
    // The first matching position, or -1.
    int Find(const TuiVariant& AValue) const
    {
        if (AValue.IsBoolean())
            return AValue.BooleanValue() ? FTrue : FFalse;
        const double number = AValue.IsEmptyOrNull() ? 0 : gmNumberValue(AValue);
        const int at = FirstNumber(number);
        // A written 0 also matches blanks, so the earlier of the two places wins. With a blank at
        // 3 and a 0 at 8, a lookup for 0 gives 3 and one for an empty value gives 8.
        if (number != 0 || AValue.IsEmptyOrNull() || FBlank < 0)
            return at;
        return at < 0 ? FBlank : std::min(at, FBlank);
    }

    // Brings the index up to date after the cell in ARow changed, and returns true when it again
    // answers for the column. A row outside the indexed places gives false and changes nothing.
    bool Follow(TgmSpreadSheetCustomFormulaController& AController, TgmSpreadSheetCustomView* AView,
                IgmSpreadSheetViewData* AData, int ARow, int AColumn) override
    {
        const int at = ARow - FTop;
        if (at < 0 || size_t(at) >= FKinds.size())
            return false;
        TuiVariant item;
        TgmSpreadSheetFormulaErrorCode code = ecNone;
        AController.GetCellValue(AView, AData, ARow, AColumn, code, item);
        double number = 0;
        const TKind kind = KindOf(item, code, number);
        const TKind wasKind = FKinds[size_t(at)];
        const double was = FValues[size_t(at)];
        // The same key as before leaves every first place and count right, so there is nothing to
        // update.
        if (kind == wasKind && (kind != ikNumber || number == was))
            return true;
        FKinds[size_t(at)] = kind;
        FValues[size_t(at)] = number;
        // The old key's first place moves to its next one.
        if (wasKind == ikNumber) {
            // A key held once (the usual table) goes without a walk.
            const auto first = FNumbers.find(was);
            // The count is lowered inside the condition, so the branch after it sees the reduced
            // count. If 7 stood at places 2 and 5 and place 2 changes, the count goes from 2 to 1
            // and First moves to 5. With a count of 0 the entry is removed, so a later lookup
            // gives -1.
            if (first != FNumbers.end() && --first->second.Count == 0)
                FNumbers.erase(first);
            else if (first != FNumbers.end() && first->second.First == at)
                first->second.First = NextAfter(at, wasKind, was);
        } else if (wasKind != ikOther && FirstOf(wasKind) == at) {
            FirstOf(wasKind) = NextAfter(at, wasKind, was);
        }
        // The new one may stand first now.
        if (kind == ikNumber) {
            // A new number gets this place as its first. For a number already present the entry is
            // kept and First is lowered if this place comes earlier: a 9 known at 6 and now put at
            // 2 gives First 2.
            TPlaces& places = FNumbers.try_emplace(number, TPlaces{at, 0}).first->second;
            ++places.Count;
            places.First = std::min(places.First, at);
        } else if (kind != ikOther && (FirstOf(kind) < 0 || FirstOf(kind) > at)) {
            FirstOf(kind) = at;
        }
        return true;
    }
    const TgmSpreadSheetKeyIndex* KeyIndex() const override { return this; }
    // Gives the sheet rows, not places, that lookups matching AItem may have found: at most two,
    // since 0 and blank share lookups. True with a count of 0 means that no place matches. False
    // means that the index cannot tell, as for a text.
    bool FirstLinesMatching(const TuiVariant& AItem, int (&ALines)[MaxLines], int& ACount) const override
    {
        ACount = 0;
        const auto add = [&](int AAt) {
            // A place of -1 stands for "none" and must not be turned into a row.
            if (AAt >= 0)
                ALines[ACount++] = FTop + AAt;
        };
        if (AItem.IsEmptyOrNull()) {
            // A blank matches the lookups for 0, which found the first 0 or
            // blank. (Those for an empty text are texts: see LookupReads.h.)
            add(FirstNumber(0));
            add(FBlank);
            return true;
        }
        if (AItem.IsBoolean()) {
            add(AItem.BooleanValue() ? FTrue : FFalse);
            return true;
        }
        if (!gmIsNumberValue(AItem))
            return false;
        const double number = gmNumberValue(AItem);
        add(FirstNumber(number));
        // A 0 matches the lookups for 0 that found a blank first.
        if (number == 0)
            add(FBlank);
        return true;
    }

private:
    // What a place holds as the index sees it: a blank, a Boolean, a
    // number, or anything no lookup of a value that is not a text finds (an
    // error, a text, a number that equals nothing).
    enum TKind : quint8 { ikBlank, ikTrue, ikFalse, ikNumber, ikOther };
    // Sorts an item into its kind. ANumber is written for numbers alone, so the caller sets it to
    // 0 beforehand. The error code is tested first, so whatever value comes along with an error is
    // disregarded.
    static TKind KindOf(const TuiVariant& AItem, TgmSpreadSheetFormulaErrorCode ACode, double& ANumber)
    {
        if (ACode != ecNone)
            return ikOther;
        if (AItem.IsEmptyOrNull())
            return ikBlank;
        if (AItem.IsString())
            return ikOther;
        if (AItem.IsBoolean())
            return AItem.BooleanValue() ? ikTrue : ikFalse;
        if (!gmIsNumberValue(AItem))
            return ikOther;
        ANumber = gmNumberValue(AItem);
        // NaN is not equal to itself, so as a key it could never be found or removed again. It is
        // filed with the items that no lookup finds.
        return std::isnan(ANumber) ? ikOther : ikNumber;
    }
    // The first place of a blank or a Boolean.
    int& FirstOf(TKind AKind) { return AKind == ikBlank ? FBlank : AKind == ikTrue ? FTrue : FFalse; }
    int FirstNumber(double ANumber) const
    {
        const auto found = FNumbers.find(ANumber);
        return found == FNumbers.end() ? -1 : found->second.First;
    }
    // The first place after AAt holding the same key, or -1.
    int NextAfter(int AAt, TKind AKind, double ANumber) const
    {
        // A linear walk to the end of the column in the worst case. Follow therefore comes here
        // only when the changed place was the first of its key and, for a number, others still
        // hold it.
        for (size_t i = size_t(AAt) + 1; i < FKinds.size(); ++i)
            if (FKinds[i] == AKind && (AKind != ikNumber || FValues[i] == ANumber))
                return int(i);
        return -1;
    }

    // The sheet row of place 0. It converts both ways: Follow subtracts it from a row,
    // FirstLinesMatching adds it to a place.
    int FTop;
    // One entry per place, in step with FValues. FValues has a meaning just where the kind is
    // ikNumber and holds 0 elsewhere.
    std::vector<TKind> FKinds;
    std::vector<double> FValues;
    // A number's first place, and how many places hold it.
    struct TPlaces
    {
        // First is the lowest place holding the number. Count must be exact, because an entry is
        // dropped when it reaches 0.
        int First;
        int Count;
    };
    std::unordered_map<double, TPlaces> FNumbers;
    // The first places of a blank, TRUE and FALSE, each -1 while there is none.
    int FBlank = -1;
    int FTrue = -1;
    int FFalse = -1;
};

// Tells this kind of fact about an area from others. SearchExactIn casts what it gets under this
// number to TgmExactIndex without a check, so nothing else may be stored under it.
constexpr int gmExactIndexFact = 1;

// SearchExact, through the pass's index of the line when the line is a
// long column of a sheet holding values only.
int SearchExactIn(TgmSpreadSheetFormulaResult* Sender, const TuiVariant& AValue, TgmSpreadSheetFormulaToken* AToken,
                  const TgmLookupLine& ALine)
{
    TgmSpreadSheetCustomFormula* owner = Sender->Owner();
    TgmSpreadSheetCustomFormulaController* controller = owner ? owner->Controller() : nullptr;
    TgmSpreadSheetCustomView* view = nullptr;
    TRect area;
    // Lines shorter than 64 items are walked directly, as are values the index does not answer for
    // and tables that are no references.
    if (controller && ALine.Length >= 64 && TgmExactIndex::Answers(AValue) && AToken->IsReference() &&
        AToken->ExtractReference(view, area)) {
        // The column is taken from area.Left, so ALine must be the vertical line over the table's
        // first column. With area.Top 9 and a length of 100 the rectangle ends in row 108.
        const TRect column(area.Left, area.Top, area.Left, area.Top + ALine.Length - 1);
        auto* index = static_cast<const TgmExactIndex*>(controller->AreaFact(
            view ? view : AToken->View(), column, gmExactIndexFact,
            [&ALine, &area] { return std::make_unique<TgmExactIndex>(ALine, area.Top); }));
        // Without an index the plain walk below gives the same answer, just more slowly.
        if (index)
            return index->Find(AValue);
    }
    return SearchExact(AValue, ALine);
}

// An argument evaluated to a reference where it gives one, else to the
// array or value it gives, with its dimension.
struct TgmRangeArgument
{
    // Keep takes Sender's owner and array context, so the argument is evaluated under the same
    // conditions as the formula, while its errors stay apart until they are copied over.
    explicit TgmRangeArgument(TgmSpreadSheetFormulaResult* Sender) : Keep(Sender->Owner())
    {
        Keep.SetArrayContext(Sender->ArrayContext());
    }

    // False with the error set on Sender.
    bool Evaluate(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams, int AIndex)
    {
        return EvaluateToken(Sender, AParams, AIndex) && TakeDimension(Sender);
    }
    // The token alone, without its dimension (a union of areas has none).
    bool EvaluateToken(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams, int AIndex)
    {
        const TgmSpreadSheetFormulaToken* holder = gmArgumentToken(AParams, AIndex);
        // The parameter token is a holder and its first child is the argument's content. A missing
        // or empty argument therefore ends as #N/A.
        Token = holder ? holder->FirstChild() : nullptr;
        if (!Token) {
            Sender->SetError(ecNA);
            return false;
        }
        EvaluateToReference(Token, Keep);
        if (!Keep.Validate()) {
            Sender->SetError(Keep.ErrorCode());
            return false;
        }
        return true;
    }
    bool TakeDimension(TgmSpreadSheetFormulaResult* Sender)
    {
        TgmSpreadSheetFormulaErrorCode code = ecNone;
        const TgmSpreadSheetFormulaTokenDimension dimension = Token->GetDimension(code);
        if (code != ecNone) {
            Sender->SetError(code);
            return false;
        }
        Rows = dimension.RowCount;
        Columns = dimension.ColumnCount;
        return true;
    }
    // True when the argument is a reference. AView may still be null then, which means the
    // reference names no sheet itself; callers fall back on the token's view.
    bool Reference(TgmSpreadSheetCustomView*& AView, TRect& AArea) const
    {
        AView = nullptr;
        return Token->IsReference() && Token->ExtractReference(AView, AArea);
    }

    // Holds what the evaluation produced. Token may point into it, so Token must not be used after
    // this struct is gone unless it was taken out of Keep first.
    TgmSpreadSheetFormulaResult Keep;
    TgmSpreadSheetFormulaToken* Token = nullptr;
    int Rows = 1;
    int Columns = 1;
};

// Pushes a reference to AArea, or #REF! when the workbook cannot make one.
void PushReference(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetCustomView* AView, const TRect& AArea)
{
    // A formula without an owner or controller cannot make a reference either and ends in the same
    // error.
    TgmSpreadSheetCustomFormulaController* controller = Sender->Owner() ? Sender->Owner()->Controller() : nullptr;
    TgmSpreadSheetFormulaToken* token = controller ? controller->CreateReferenceToken(AView, AArea) : nullptr;
    if (!token) {
        Sender->SetError(ecRefErr);
        return;
    }
    Sender->AddTemporary(token);
}

// The found item pushed: its error, 0 for a blank, else its value.
void PushItem(TgmSpreadSheetFormulaResult* Sender, const TgmLookupLine& ALine, int AIndex)
{
    TuiVariant value;
    TgmSpreadSheetFormulaErrorCode code = ecNone;
    ALine.Item(AIndex, value, code);
    if (code != ecNone)
        Sender->SetError(code);
    else if (value.IsEmptyOrNull())
        Sender->AddValue(qint32(0));
    else
        Sender->AddValue(value);
}

// Tells the controller that the lookup read of its table, besides the keys,
// only the line it found (AFound, -1 for none): a change elsewhere in the
// table then leaves the formula alone. Only a table that is the reference
// written as the argument tells; one a calculation gave does not.
void TellTableRead(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams,
                   const TgmRangeArgument& ATable, bool AVertical, bool AExact, bool AText, int AFound)
{
    TgmSpreadSheetCustomFormula* owner = Sender->Owner();
    TgmSpreadSheetCustomFormulaController* controller = owner ? owner->Controller() : nullptr;
    if (!controller || !controller->CalculationInProcess())
        return;
    const TgmSpreadSheetFormulaToken* holder = gmArgumentToken(AParams, 1);
    TgmSpreadSheetCustomView* view = nullptr;
    TRect area;
    // The evaluated token has to be the very token written in the formula, standing alone in its
    // argument. After a calculation the two differ and nothing is told.
    if (!holder || holder->FirstChild() != ATable.Token || ATable.Token->Next() || !ATable.Reference(view, area))
        return;
    // The found position becomes a sheet row or column: with area.Top 4 and position 3 it is row
    // 7. The -1 for "nothing found" must not be shifted, or it would look like a real line.
    const int line = AFound < 0 ? -1 : (AVertical ? area.Top : area.Left) + AFound;
    controller->LookupRead(owner, view, area, AVertical, AExact, AText, ATable.Token, line);
}

// VLOOKUP (AVertical) and HLOOKUP.
void CalculateTableLookup(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams, bool AVertical)
{
    TuiVariant value;
    double indexNumber = 0;
    double rangeLookup = 1;
    if (!Sender->ExtractParameter(value, AParams, 0) || !gmNumberArgument(Sender, AParams, 2, 0, 0, indexNumber) ||
        !gmNumberArgument(Sender, AParams, 3, 1, 0, rangeLookup))
        return;
    // The position counts from 1 in the formula and from 0 here. A 3 becomes 2, while 0 becomes -1
    // and ends in #VALUE! further down.
    const int index = Truncated(indexNumber) - 1;
    TgmRangeArgument table(Sender);
    if (!table.Evaluate(Sender, AParams, 1))
        return;
    // A single value is no table to look in.
    if (!table.Token->IsReference() && !table.Token->IsEnumeration()) {
        Sender->SetError(ecValue);
        return;
    }
    const int length = AVertical ? table.Rows : table.Columns;
    // The keys are the table's first column for VLOOKUP and its first row for HLOOKUP.
    const TgmTokenLine first(table.Token, AVertical, 0, length);
    // Any range argument other than 0 means the binary search, which expects ascending keys. The
    // index is built over a column, so HLOOKUP walks its row instead.
    const int found = rangeLookup != 0 ? SearchAscending(value, first)
                      : AVertical  ? SearchExactIn(Sender, value, table.Token, first)
                                   : SearchExact(value, first);
    // Told before any error is set, so a lookup that finds nothing is reported as well.
    TellTableRead(Sender, AParams, table, AVertical, rangeLookup == 0, value.IsString(), found);
    // A key that is not found is tested before the position, so #N/A wins when both are wrong.
    if (found < 0) {
        Sender->SetError(ecNA);
        return;
    }
    if (index < 0) {
        Sender->SetError(ecValue);
        return;
    }
    if (index >= (AVertical ? table.Columns : table.Rows)) {
        Sender->SetError(ecRefErr);
        return;
    }
    // The result line runs parallel to the key line with the same length, so the found position
    // fits both.
    PushItem(Sender, TgmTokenLine(table.Token, AVertical, index, length), found);
}

// The number of areas of a reference argument; false with the error set.
// With AComputedArrays an array computed from array constants
// ({1,2}*{3;4}) is one area, as INDEX reads it; AREAS refuses it.
bool CountAreas(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams,
                TgmRangeArgument& AArgument, int& ACount, bool AComputedArrays)
{
    const TgmSpreadSheetFormulaToken* holder = gmArgumentToken(AParams, 0);
    TgmSpreadSheetFormulaToken* token = holder ? holder->FirstChild() : nullptr;
    if (!token) {
        Sender->SetError(ecNA);
        return false;
    }
    // An array constant followed by further tokens is part of a calculation, which is recognised
    // before it is evaluated, since the result alone no longer shows it.
    if (!AComputedArrays && dynamic_cast<TgmSpreadSheetFormulaArrayToken*>(token) && token->Next()) {
        Sender->SetError(ecNA);
        return false;
    }
    // The token is evaluated without its dimension, because a list of areas has none. Rows and
    // Columns of AArgument thus stay at 1 for a list and are filled for a single area.
    if (!AArgument.EvaluateToken(Sender, AParams, 0))
        return false;
    TgmSpreadSheetFormulaToken* result = AArgument.Token;
    if (auto* list = dynamic_cast<TgmSpreadSheetFormulaAreaListToken*>(result)) {
        ACount = list->ChildCount();
        return true;
    }
    if (!AArgument.TakeDimension(Sender))
        return false;
    if (result->IsReference() || dynamic_cast<TgmSpreadSheetFormulaArrayToken*>(result) ||
        (AComputedArrays && result->IsEnumeration()) ||
        dynamic_cast<TgmSpreadSheetFormulaCustomDefinedNameToken*>(result)) {
        ACount = 1;
        return true;
    }
    Sender->SetError(ecNA);
    return false;
}

// Decides whether a sheet name could be taken for a cell, and may say yes too often. "Tax2020" has
// three letters and then digits, so it counts; "Data1" has four letters and does not. "R1C1"
// breaks off at its second letter but starts with R, so it counts too.
bool IsCellName(const QString& AName)
{
    // Letters then digits (A1, XFD1048576) or R1C1-like texts read as cells.
    qsizetype i = 0;
    while (i < AName.size() && AName[i].isLetter() && AName[i].unicode() < 128)
        ++i;
    if (i == 0 || i > 3 || i == AName.size())
        return AName.compare(QLatin1String("R"), Qt::CaseInsensitive) == 0 ||
               AName.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0;
    for (qsizetype j = i; j < AName.size(); ++j)
        if (!AName[j].isDigit())
            return AName.startsWith(u'R', Qt::CaseInsensitive);
    return true;
}

} // namespace

// The name as formula text can hold it, in apostrophes when it could be misread. An empty name is
// tested before its first character is looked at, and comes back as two apostrophes.
QString gmSpreadSheetQuotedSheetName(const QString& AName)
{
    bool quote = AName.isEmpty() || AName[0].isDigit() || AName[0] == u'.' || IsCellName(AName) ||
                 AName.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
                 AName.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0;
    for (QChar c : AName)
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'.'))
            quote = true;
    if (!quote)
        return AName;
    QString doubled = AName;
    // An apostrophe inside a quoted name is doubled, or it would end the name early: Year's
    // becomes 'Year''s'.
    doubled.replace(QStringLiteral("'"), QStringLiteral("''"));
    return u'\'' + doubled + u'\'';
}

// Runs the search over items delivered by a callback, which is called on demand and possibly more
// than once for one index. The items have to be sorted upward. Returns a zero-based position or
// -1.
int gmSpreadSheetLookupAscending(const TuiVariant& AValue, int ALength, const TgmLookupItemProc& AItem, bool AAllItems)
{
    TgmProcLine line(AItem);
    line.Length = ALength;
    line.AllItems = AAllItems;
    return SearchAscending(AValue, line);
}

int gmSpreadSheetLookupDescending(const TuiVariant& AValue, int ALength, const TgmLookupItemProc& AItem,
                                  bool AAllItems)
{
    TgmProcLine line(AItem);
    line.Length = ALength;
    line.AllItems = AAllItems;
    return SearchDescending(AValue, line);
}

int gmSpreadSheetLookupExact(const TuiVariant& AValue, int ALength, const TgmLookupItemProc& AItem)
{
    TgmProcLine line(AItem);
    line.Length = ALength;
    return SearchExact(AValue, line);
}

// ADDRESS takes the sheet's real size and quotes a sheet name wherever
// formula text needs it, so that INDIRECT reads back what it writes.
void gmfnAddress(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    double row = 0;
    double column = 0;
    double absolute = 1;
    double a1 = 1;
    TuiVariant sheet;
    TuiVariant value;
    if (!Sender->ExtractNumericParameter(value, AParams, 0))
        return;
    row = value.ToDouble();
    if (!Sender->ExtractNumericParameter(value, AParams, 1))
        return;
    column = value.ToDouble();
    if (!gmNumberArgument(Sender, AParams, 2, 1, 1, absolute) || !gmNumberArgument(Sender, AParams, 3, 1, 1, a1) ||
        !Sender->ExtractParameterDef(sheet, TuiVariant(QString()), TuiVariant(QString()), AParams, 4))
        return;
    const int r = Truncated(row);
    const int c = Truncated(column);
    const int kind = Truncated(absolute);
    // Row and column count from 1, so the highest allowed are 1048576 and 16384.
    if (r < 1 || r > gmMaxRow + 1 || c < 1 || c > gmMaxColumn + 1 || kind < 1 || kind > 4) {
        Sender->SetError(ecValue);
        return;
    }
    // Kind 1 fixes both parts, 2 the row, 3 the column and 4 neither. For row 2 and column 3 that
    // gives $C$2, C$2, $C2 and C2.
    const bool absoluteRow = kind == 1 || kind == 2;
    const bool absoluteColumn = kind == 1 || kind == 3;
    QString text;
    const QString sheetName = sheet.ToString(Sender->FormatSettings().Data);
    if (!sheetName.isEmpty())
        text = gmSpreadSheetQuotedSheetName(sheetName) + u'!';
    if (a1 != 0) {
        // The column name is looked up by a zero-based index, hence c - 1, while the row is
        // written as it was given.
        text += (absoluteColumn ? QStringLiteral("$") : QString()) + TgmSpreadSheetColumnReferences::NameByIndex(c - 1) +
                (absoluteRow ? QStringLiteral("$") : QString()) + QString::number(r);
    } else {
        // In this style a part that is not fixed is written in brackets with the given number:
        // ADDRESS(2,3,4,0) gives R[2]C[3].
        text += absoluteRow ? QStringLiteral("R%1").arg(r) : QStringLiteral("R[%1]").arg(r);
        text += absoluteColumn ? QStringLiteral("C%1").arg(c) : QStringLiteral("C[%1]").arg(c);
    }
    Sender->AddValue(text);
}

void gmfnAreas(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TgmRangeArgument argument(Sender);
    int count = 0;
    if (CountAreas(Sender, AParams, argument, count, false))
        Sender->AddValue(qint32(count));
}

void gmfnChoose(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    // The first argument is the index, so the values are one fewer than the parameters.
    const int values = TgmSpreadSheetFormulaResult::GetParamsCount(AParams) - 1;
    TgmEvaluatedArgument index;
    if (gmSpreadSheetIsArrayFormula(Sender)) {
        index.Evaluate(Sender, AParams, 0);
        if (index.Failed()) {
            Sender->SetError(index.Failure());
            return;
        }
    }
    if (index.CellCount() >= 2) {
        // A negative count must not reach the conversion to size_t, where it would become an
        // enormous size.
        std::vector<TgmEvaluatedArgument> arguments(size_t(std::max(values, 0)));
        int rows = index.Rows();
        int columns = index.Columns();
        for (int i = 0; i < values; ++i) {
            // All values are evaluated here, because each cell may choose another one. The scalar
            // path below calculates just the chosen argument.
            arguments[size_t(i)].Evaluate(Sender, AParams, i + 1);
            if (!arguments[size_t(i)].Failed()) {
                rows = std::max(rows, arguments[size_t(i)].Rows());
                columns = std::max(columns, arguments[size_t(i)].Columns());
            }
        }
        gmSpreadSheetPushArray(Sender, rows, columns,
                               [&](int ARow, int AColumn, TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& ACode) {
                                   index.BroadcastElement(ARow, AColumn, AValue, ACode);
                                   if (ACode != ecNone)
                                       return;
                                   // A converter of its own keeps a failed conversion to this one
                                   // cell; on Sender the error would stand for the whole result.
                                   TgmSpreadSheetFormulaResult converter(Sender->Owner());
                                   if (!converter.ConvertToNumeric(AValue, false, false)) {
                                       ACode = converter.ErrorCode();
                                       return;
                                   }
                                   const int chosen = Truncated(AValue.ToDouble());
                                   // The last test keeps chosen - 1 inside the arguments. An index
                                   // of 2.9 has been cut to 2 by now and takes the second value.
                                   if (chosen < 1 || chosen > 254 || chosen > values) {
                                       ACode = ecValue;
                                       return;
                                   }
                                   arguments[size_t(chosen - 1)].BroadcastElement(ARow, AColumn, AValue, ACode);
                               });
        return;
    }
    TuiVariant value;
    if (!Sender->ExtractNumericParameter(value, AParams, 0))
        return;
    const int chosen = Truncated(value.ToDouble());
    if (chosen < 1 || chosen > 254 || chosen > values) {
        Sender->SetError(ecValue);
        return;
    }
    // The chosen number is also the argument's index, since the index argument itself stands at 0.
    gmSpreadSheetCalculateArgument(Sender, AParams, chosen);
}

// COLUMN (AColumn) and ROW: the reference's first column or row, 1-based;
// in an array formula every column or row of it.
static void CalculatePosition(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams, bool AColumn)
{
    if (!AParams) {
        // Without an argument the formula's own position counts. The anchor holds the column in x
        // and the row in y, both from 0; without an owner the result is 1.
        const QPoint anchor = Sender->Owner() ? Sender->Owner()->Anchor() : QPoint();
        Sender->AddValue(qint32((AColumn ? anchor.x() : anchor.y()) + 1));
        return;
    }
    TgmRangeArgument argument(Sender);
    if (!argument.Evaluate(Sender, AParams, 0))
        return;
    TgmSpreadSheetCustomView* view = nullptr;
    TRect area;
    if (!argument.Reference(view, area)) {
        Sender->SetError(ecValue);
        return;
    }
    const int first = (AColumn ? area.Left : area.Top) + 1;
    const int count = AColumn ? area.Right - area.Left + 1 : area.Bottom - area.Top + 1;
    // Read as an array, a range gives the number of each of its rows (a
    // column) or of each of its columns (a row).
    if (count > 1 && gmSpreadSheetIsArrayFormula(Sender)) {
        // COLUMN gives a single row and ROW a single column. For C5:E5, Left is 2 and the count 3,
        // so COLUMN fills 3, 4, 5.
        gmSpreadSheetPushArray(Sender, AColumn ? 1 : count, AColumn ? count : 1,
                               [&](int ARow, int AColumnIndex, TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode&) {
                                   AValue = qint32(first + (AColumn ? AColumnIndex : ARow));
                               });
        return;
    }
    Sender->AddValue(qint32(first));
}

void gmfnColumn(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculatePosition(Sender, AParams, true);
}

void gmfnRow(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculatePosition(Sender, AParams, false);
}

// COLUMNS and ROWS: a reference's or an array's size; a number is 1.
static void CalculateSize(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams, bool AColumns)
{
    TgmSpreadSheetFormulaToken* first = AParams ? AParams->FirstChild() : nullptr;
    // A number written alone is answered without evaluation, because the test further down accepts
    // just references and arrays and would refuse it.
    if (first && !first->Next() &&
        (dynamic_cast<TgmSpreadSheetFormulaIntegerValueToken*>(first) ||
         dynamic_cast<TgmSpreadSheetFormulaFloatValueToken*>(first))) {
        Sender->AddValue(qint32(1));
        return;
    }
    TgmRangeArgument argument(Sender);
    if (!first) {
        Sender->SetError(ecValue);
        return;
    }
    if (!argument.Evaluate(Sender, AParams, 0))
        return;
    if (!argument.Token->IsReference() && !dynamic_cast<TgmSpreadSheetFormulaArrayToken*>(argument.Token)) {
        Sender->SetError(ecValue);
        return;
    }
    Sender->AddValue(qint32(AColumns ? argument.Columns : argument.Rows));
}

void gmfnColumns(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateSize(Sender, AParams, true);
}

void gmfnRows(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateSize(Sender, AParams, false);
}

void gmfnFormulaText(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TgmRangeArgument argument(Sender);
    if (!AParams || !argument.Evaluate(Sender, AParams, 0)) {
        // Replaces whatever error the evaluation has set: each failure of this function ends as
        // #N/A.
        Sender->SetError(ecNA);
        return;
    }
    TgmSpreadSheetCustomView* view = nullptr;
    TRect area;
    if (!argument.Reference(view, area)) {
        Sender->SetError(ecNA);
        return;
    }
    auto* data = dynamic_cast<IgmSpreadSheetViewData*>(view ? view : argument.Token->View());
    // Of a range, the top left cell alone is asked for its formula.
    IgmSpreadSheetCellData* cell = data ? data->GetCellData(area.Top, area.Left) : nullptr;
    const TgmSpreadSheetFormula* formula = cell && cell->GetDataType() == cdtFormula ? cell->GetAsFormula() : nullptr;
    if (!formula)
        Sender->SetError(ecNA);
    else
        Sender->AddValue(formula->AsText());
}

void gmfnHLookup(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateTableLookup(Sender, AParams, false);
}

void gmfnVLookup(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateTableLookup(Sender, AParams, true);
}

void gmfnIndex(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TgmRangeArgument argument(Sender);
    // The array is taken whole, in any cell: INDEX({1,2}*{3;4},2,2) is 8.
    argument.Keep.SetArrayContext(true);
    int areas = 0;
    // Must run before the other arguments are used: it evaluates the array into argument and gives
    // the number of areas that the area number is checked against.
    if (!CountAreas(Sender, AParams, argument, areas, true))
        return;
    double rowNumber = 0;
    double columnNumber = 0;
    double areaNumber = 1;
    if (!gmNumberArgument(Sender, AParams, 1, 0, 0, rowNumber) ||
        !gmNumberArgument(Sender, AParams, 2, 0, 0, columnNumber) ||
        !gmNumberArgument(Sender, AParams, 3, 1, 1, areaNumber))
        return;
    int row = Truncated(rowNumber);
    int column = Truncated(columnNumber);
    const int area = Truncated(areaNumber);
    // A negative index is no position at all; one past the end is a
    // reference that does not exist.
    if (row < 0 || column < 0) {
        Sender->SetError(ecValue);
        return;
    }
    if (area > areas) {
        Sender->SetError(ecRefErr);
        return;
    }
    if (area < 1) {
        Sender->SetError(ecValue);
        return;
    }
    TgmSpreadSheetFormulaToken* token = argument.Token;
    if (auto* list = dynamic_cast<TgmSpreadSheetFormulaAreaListToken*>(token)) {
        token = list->FirstChild();
        // Steps along the list to the wanted area; for area 3 it moves on twice from the first
        // child.
        for (int i = 1; token && i < area; ++i)
            token = token->Next();
        TgmSpreadSheetFormulaToken* item = token ? token->FirstChild() : nullptr;
        // An item is the reference itself or a holder of it.
        if (token && !token->IsReference() && item)
            token = item;
        if (!token || !token->IsReference()) {
            Sender->SetError(ecRefErr);
            return;
        }
    } else if (area != 1) {
        Sender->SetError(ecRefErr);
        return;
    }
    // With both numbers 0 the whole area or array is the result.
    if (row == 0 && column == 0) {
        if (token->IsReference()) {
            TgmSpreadSheetCustomView* view = nullptr;
            TRect rect;
            token->ExtractReference(view, rect);
            PushReference(Sender, view, rect);
        } else if (token == argument.Token && argument.Keep.Count() > 0) {
            bool owned = false;
            // The token lives in argument.Keep, which is destroyed when this function returns, so
            // it is taken out first. The owned flag decides whether Sender receives it as a
            // temporary.
            argument.Keep.ExtractToken(token, owned);
            if (owned)
                Sender->AddTemporary(token);
            else
                Sender->Add(token);
        } else {
            Sender->Add(token);
        }
        return;
    }
    TgmSpreadSheetFormulaErrorCode code = ecNone;
    const TgmSpreadSheetFormulaTokenDimension dimension = token->GetDimension(code);
    if (code != ecNone) {
        Sender->SetError(code);
        return;
    }
    // One index into a single row picks a column, as spreadsheets read it.
    if (dimension.RowCount == 1 && column == 0 && !TgmSpreadSheetFormulaResult::ParameterExists(AParams, 2) &&
        dimension.ColumnCount > 1) {
        // INDEX({5,6,7},2) arrives as row 2, column 0 and becomes row 1, column 2, which gives 6.
        // When a column argument is written, even as 0, the numbers stay as they are and row 2
        // ends in #REF!.
        column = row;
        row = 1;
    }
    if (row > dimension.RowCount || column > dimension.ColumnCount) {
        Sender->SetError(ecRefErr);
        return;
    }
    TgmSpreadSheetCustomView* view = nullptr;
    TRect rect;
    if (token->IsReference() && token->ExtractReference(view, rect)) {
        // A number of 0 leaves that direction whole. For B2:D5 with row 2 and column 0, Top and
        // Bottom become 1 + 2 - 1 = 2, the third sheet row, giving B3:D3.
        TRect target = rect;
        if (row > 0)
            target.Top = target.Bottom = rect.Top + row - 1;
        if (column > 0)
            target.Left = target.Right = rect.Left + column - 1;
        PushReference(Sender, view, target);
        return;
    }
    if (row > 0 && column > 0) {
        TuiVariant value;
        token->GetValueAsArrayItem(row - 1, column - 1, value, code);
        if (code != ecNone)
            Sender->SetError(code);
        else
            Sender->AddValue(value.IsEmptyOrNull() ? TuiVariant(0) : value);
        return;
    }
    // One of the two numbers is 0 here, so a whole row or column of the array is the result. Row 2
    // of a 3 by 4 array gives 1 by 4, each item read from row index 1.
    const int rows = row > 0 ? 1 : dimension.RowCount;
    const int columns = column > 0 ? 1 : dimension.ColumnCount;
    gmSpreadSheetPushArray(Sender, rows, columns,
                           [&](int ARow, int AColumn, TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& ACode) {
                               token->GetValueAsArrayItem(row > 0 ? row - 1 : ARow, column > 0 ? column - 1 : AColumn,
                                                          AValue, ACode);
                           });
}

void gmfnIndirect(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TuiVariant text;
    if (!Sender->ExtractParameter(text, AParams, 0))
        return;
    const QString reference = text.ToString(Sender->FormatSettings().Data).trimmed();
    if (reference.isEmpty()) {
        Sender->SetError(ecRefErr);
        return;
    }
    // A text that spells an error value gives that error itself instead of #REF!. The loop runs
    // over the codes from ecNull to ecNA.
    for (int code = ecNull; code <= ecNA; ++code)
        if (reference.compare(gmSpreadSheetErrorCodeToString(TgmSpreadSheetFormulaErrorCode(code)),
                              Qt::CaseInsensitive) == 0) {
            Sender->SetError(TgmSpreadSheetFormulaErrorCode(code));
            return;
        }
    double a1 = 1;
    if (!gmNumberArgument(Sender, AParams, 1, 1, 0, a1)) {
        // Whatever error the second argument brought is replaced by #REF!.
        Sender->SetError(ecRefErr);
        return;
    }
    TgmSpreadSheetCustomFormula* owner = Sender->Owner();
    TgmSpreadSheetCustomFormulaController* controller = owner ? owner->Controller() : nullptr;
    std::unique_ptr<TgmSpreadSheetAbstractFormulaParser> parser = controller ? controller->CreateParser() : nullptr;
    if (!parser) {
        Sender->SetError(ecRefErr);
        return;
    }
    // The parser reads with its own copy of the workbook's settings: the
    // reference style is set there, the workbook's stays as it is.
    parser->FormatSettings()->R1C1Reference = a1 == 0;
    auto formula = std::make_unique<TgmSpreadSheetFormula>(controller);
    // The owner cannot be null here: without one there is no controller, and so no parser. The
    // anchor is the place that relative references in the text are read from.
    formula->SetAnchor(owner->AnchorRow(), owner->AnchorColumn());
    // Read as if it stood in the formula's own cell, so that a text without
    // a sheet refers to that cell's sheet (not the active one) and names
    // resolve there; the cell never learns of it.
    auto* cellFormula = dynamic_cast<TgmSpreadSheetFormula*>(owner);
    // Detaches the borrowed cell on every way out. It is declared after formula and so destroyed
    // before it, which means the temporary formula no longer holds the cell when it is deleted
    // itself.
    struct TCellGuard
    {
        TgmSpreadSheetFormula* Formula;
        ~TCellGuard() { Formula->SetCell(nullptr); }
    } guard{formula.get()};
    if (cellFormula && cellFormula->Cell())
        formula->SetCell(cellFormula->Cell());
    const bool parsed = parser->ParseFormula(u'=' + reference, formula.get());
    TgmSpreadSheetFormulaToken* tokens = formula->Tokens();
    // The text must be one reference or one defined name. Anything that parses into several tokens
    // gives #REF!.
    if (!parsed || !tokens || tokens->Next() ||
        !(tokens->IsReference() || dynamic_cast<TgmSpreadSheetFormulaCustomDefinedNameToken*>(tokens))) {
        Sender->SetError(ecRefErr);
        return;
    }
    if (tokens->IsReference()) {
        TgmSpreadSheetCustomView* view = nullptr;
        TRect area;
        if (!tokens->ExtractReference(view, area)) {
            Sender->SetError(ecRefErr);
            return;
        }
        // A text without a sheet refers to the sheet of the formula that
        // reads it (the parsed formula stands in no cell).
        PushReference(Sender, view ? view : owner->View(), area);
        return;
    }
    // A defined name has to be calculated to learn what it stands for, and is accepted only if
    // that gives a reference.
    std::unique_ptr<TgmSpreadSheetFormulaResult> result = formula->Calculate(tokens);
    TgmSpreadSheetCustomView* view = nullptr;
    TRect area;
    if (!result->Validate() || result->Count() == 0 || !result->LastItem()->IsReference() ||
        !result->LastItem()->ExtractReference(view, area)) {
        Sender->SetError(ecRefErr);
        return;
    }
    PushReference(Sender, view ? view : owner->View(), area);
}

void gmfnLookup(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TuiVariant value;
    if (!Sender->ExtractParameter(value, AParams, 0))
        return;
    TgmRangeArgument vector(Sender);
    if (!vector.Evaluate(Sender, AParams, 1))
        return;
    // The longer side is searched. A square table counts as vertical, so 3 by 3 uses its first
    // column and 2 by 5 its first row.
    const bool vertical = !(vector.Rows < vector.Columns);
    const int length = vertical ? vector.Rows : vector.Columns;
    const TgmTokenLine line(vector.Token, vertical, 0, length);
    TgmRangeArgument result(Sender);
    std::unique_ptr<TgmTokenLine> results;
    int resultLength = length;
    if (TgmSpreadSheetFormulaResult::ParameterExists(AParams, 2)) {
        if (!result.Evaluate(Sender, AParams, 2))
            return;
        if (result.Rows > 1 && result.Columns > 1) {
            Sender->SetError(ecNA);
            return;
        }
        const bool resultVertical = result.Rows > 1;
        // An array has just its own items, so its size is the limit. For a reference the limit
        // stays the searched length: the result is read from its first cell onward, even past its
        // written end.
        if (!result.Token->IsReference())
            resultLength = resultVertical ? result.Rows : result.Columns;
        results = std::make_unique<TgmTokenLine>(result.Token, resultVertical, 0, resultLength);
    } else {
        // Without a result argument the value comes from the last column or row of the same table,
        // parallel to the searched line.
        results = std::make_unique<TgmTokenLine>(vector.Token, vertical, vertical ? vector.Columns - 1 : vector.Rows - 1,
                                                 length);
    }
    const int found = SearchAscending(value, line);
    // The second test catches a result array shorter than the searched line.
    if (found < 0 || found >= resultLength) {
        Sender->SetError(ecNA);
        return;
    }
    PushItem(Sender, *results, found);
}

void gmfnMatch(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TuiVariant value;
    double type = 1;
    if (!Sender->ExtractParameterDef(value, TuiVariant(0), AParams, 0) ||
        !gmNumberArgument(Sender, AParams, 2, 1, 0, type))
        return;
    if (!TgmSpreadSheetFormulaResult::ParameterExists(AParams, 1)) {
        Sender->SetError(ecNA);
        return;
    }
    TgmRangeArgument array(Sender);
    if (!array.Evaluate(Sender, AParams, 1))
        return;
    if (array.Rows > 1 && array.Columns > 1) {
        Sender->SetError(ecNA);
        return;
    }
    // A single cell has equal sides and counts as a column of length 1.
    const bool vertical = !(array.Rows < array.Columns);
    const TgmTokenLine line(array.Token, vertical, 0, vertical ? array.Rows : array.Columns);
    // The sign of the type picks the search: above 0 for ascending items, below 0 for descending
    // ones and 0 for an exact match in any order.
    const int found = type > 0 ? SearchAscending(value, line)
                               : (type < 0 ? SearchDescending(value, line) : SearchExact(value, line));
    if (found < 0)
        Sender->SetError(ecNA);
    else
        Sender->AddValue(qint32(found + 1));
}

// OFFSET: a rectangle moved and resized from the first area of a
// reference; past the sheet's edge #REF!.
void gmfnOffset(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TgmRangeArgument argument(Sender);
    if (!argument.Evaluate(Sender, AParams, 0))
        return;
    TgmSpreadSheetFormulaToken* token = argument.Token;
    if (auto* list = dynamic_cast<TgmSpreadSheetFormulaAreaListToken*>(token)) {
        // Of a list of areas the first is used. Its entry may be the reference or a holder with
        // the reference as its child.
        token = list->FirstChild();
        if (token && !token->IsReference() && token->FirstChild())
            token = token->FirstChild();
    }
    TgmSpreadSheetCustomView* view = nullptr;
    TRect area;
    if (!token || !token->IsReference() || !token->ExtractReference(view, area)) {
        Sender->SetError(ecValue);
        return;
    }
    double rows = 0;
    double columns = 0;
    double height = 0;
    double width = 0;
    if (!gmNumberArgument(Sender, AParams, 1, 0, 0, rows) || !gmNumberArgument(Sender, AParams, 2, 0, 0, columns) ||
        !gmNumberArgument(Sender, AParams, 3, area.Bottom - area.Top + 1, area.Bottom - area.Top + 1, height) ||
        !gmNumberArgument(Sender, AParams, 4, area.Right - area.Left + 1, area.Right - area.Left + 1, width))
        return;
    // The sums below are made in 64 bits, because an offset may be as large as 2147483647 and
    // would overflow an int when the area's position is added.
    const qint64 h = Truncated(height);
    const qint64 w = Truncated(width);
    if (h == 0 || w == 0) {
        Sender->SetError(ecRefErr);
        return;
    }
    const qint64 left = qint64(area.Left) + Truncated(columns);
    const qint64 top = qint64(area.Top) + Truncated(rows);
    // A negative size extends to the left or upward from the moved corner, which stays included.
    // With left 5 and w -3, right is 5 - 3 + 1 = 3, so columns 3 to 5 are covered; min and max
    // then put the edges in order.
    const qint64 right = w > 0 ? left + w - 1 : left + w + 1;
    const qint64 bottom = h > 0 ? top + h - 1 : top + h + 1;
    const qint64 l = std::min(left, right);
    const qint64 r = std::max(left, right);
    const qint64 t = std::min(top, bottom);
    const qint64 b = std::max(top, bottom);
    // Tested before the conversion back to int, which thus cannot lose anything.
    if (l < 0 || t < 0 || r > gmMaxColumn || b > gmMaxRow) {
        Sender->SetError(ecRefErr);
        return;
    }
    PushReference(Sender, view, TRect(int(l), int(t), int(r), int(b)));
}

void gmfnTranspose(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    if (!gmSpreadSheetIsArrayFormula(Sender)) {
        Sender->SetError(ecValue);
        return;
    }
    TgmRangeArgument argument(Sender);
    if (!argument.Evaluate(Sender, AParams, 0))
        return;
    TgmSpreadSheetFormulaToken* token = argument.Token;
    // Rows and columns change places: a 2 by 3 argument fills 3 by 2, and the item at row 2,
    // column 1 (from 0) is read from row 1, column 2.
    gmSpreadSheetPushArray(Sender, argument.Columns, argument.Rows,
                           [&](int ARow, int AColumn, TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& ACode) {
                               token->GetValueAsArrayItem(AColumn, ARow, AValue, ACode);
                           });
}
