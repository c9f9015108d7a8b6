/*
 * Computes statistics over the cells of an area list when they are first asked for and keeps the
 * results in members. Requests test whether their result is there and otherwise start a pass
 * through ForEachCell, which visits the cells by way of the owner. Count, average and deviation
 * come from one pass, the extremes from another; percentiles and top or bottom thresholds share
 * one sorted list, and the uniqueness test has its own set. Nothing here notices changed cell
 * data, so the object has to be discarded when the data change.
 */
#include "spreadsheet/model/conditional/ConditionalFormattingAreaInfo.h"

#include "spreadsheet/model/base/CellData.h"
#include "spreadsheet/model/conditional/ConditionalFormattingOwner.h"

#include <QHashFunctions>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
// The duplicate sets are sized for the area, but never for more than this.
constexpr qint64 MaxDuplicateSetReserve = 100000;
// The sheet's largest indexes, for sizing the sets of whole rows or columns.
constexpr qint64 MaxRowIndex = 1048575;
constexpr qint64 MaxColumnIndex = 16383;
} // namespace

TgmSpreadSheetConditionalFormattingAreaInfo::TgmSpreadSheetConditionalFormattingAreaInfo(
    IgmSpreadSheetConditionalFormattingOwner* AOwner, const TgmSpreadSheetAreaList& AAreas)
    : FOwner(AOwner)
{
    FAreas.Assign(AAreas);
}

// Mixes the value's type into the hash, so that a number and a date with the same double usually
// get different hashes. Whether two values are the same is decided by the variant's own equality,
// not here.
size_t TgmSpreadSheetConditionalFormattingAreaInfo::TVariantHash::operator()(const TuiVariant& AValue) const
{
    if (AValue.IsString())
        return qHash(AValue.StringValue());
    if (AValue.IsFloat() || AValue.IsDate()) {
        const double value = AValue.DoubleValue();
        quint64 bits = 0;
        // Hashes the bit pattern rather than a truncated number, which keeps 1.25 and 1.5 apart.
        std::memcpy(&bits, &value, sizeof(bits));
        return qHash(bits) ^ size_t(AValue.VarType());
    }
    return qHash(AValue.IntegerValue()) ^ size_t(AValue.VarType());
}

template <typename TProc>
void TgmSpreadSheetConditionalFormattingAreaInfo::ForEachCell(TProc AProc)
{
    // Counts one pass per call, however many rectangles the list has, and also when there is no
    // owner and so no cell to visit.
    ++FPassCount;
    if (!FOwner)
        return;
    for (const TRect& area : FAreas)
        FOwner->ForEachCell(area, [&AProc](IgmSpreadSheetCellData* ACell) {
            if (ACell)
                AProc(*ACell);
        });
}

// Fills all three results together, so whichever is requested first pays for the others. For 2, 4
// and 6 the average is 4, the squares add up to (4 + 0 + 4) / 2 = 4, and the deviation is 2.
void TgmSpreadSheetConditionalFormattingAreaInfo::CalculateStatistics()
{
    // Count and sum in one pass, the deviation in a second over the kept
    // numbers (not the cells): the sums run in long double.
    std::vector<double> values;
    ForEachCell([&values](IgmSpreadSheetCellData& ACell) {
        if (ACell.GetIsNumericValue())
            values.push_back(ACell.GetAsFloat());
    });
    const int n = int(values.size());
    FNumericValueCount = n;
    long double sum = 0;
    if (n > 0) {
        const long double reciprocal = 1.0L / n;
        // Scaling each number before adding keeps the partial sums within the size of the largest
        // number, so large values do not overflow the sum.
        for (double v : values)
            sum += v * reciprocal;
    }
    // Must be set before the second loop, which reads it. Storing 0 for an area without numbers
    // also marks the result as known, so the area is not walked again.
    FAverageValue = n > 0 ? double(sum) : 0.0;
    long double squares = 0;
    if (n > 1) {
        const long double reciprocal = 1.0L / (n - 1);
        for (double v : values)
            squares += (v - *FAverageValue) * (v - *FAverageValue) * reciprocal;
    }
    FStandardDeviation = n > 1 ? double(std::sqrt(squares)) : 0.0;
}

int TgmSpreadSheetConditionalFormattingAreaInfo::NumericValueCount()
{
    if (!FNumericValueCount)
        CalculateStatistics();
    return *FNumericValueCount;
}

double TgmSpreadSheetConditionalFormattingAreaInfo::AverageValue()
{
    if (!FAverageValue)
        CalculateStatistics();
    return *FAverageValue;
}

double TgmSpreadSheetConditionalFormattingAreaInfo::StandardDeviation()
{
    if (!FStandardDeviation)
        CalculateStatistics();
    return *FStandardDeviation;
}

void TgmSpreadSheetConditionalFormattingAreaInfo::CalculateMinMax()
{
    // The maximum starts below every number, so that an area of negative
    // numbers reports its real maximum.
    double minValue = std::numeric_limits<double>::max();
    // It has to be lowest(): min() of a double is the smallest positive normal number, not the
    // most negative one.
    double maxValue = std::numeric_limits<double>::lowest();
    bool seen = false;
    ForEachCell([&](IgmSpreadSheetCellData& ACell) {
        if (!ACell.GetIsNumericValue())
            return;
        const double v = ACell.GetAsFloat();
        seen = true;
        maxValue = std::max(maxValue, v);
        minValue = std::min(minValue, v);
    });
    FMinValue = seen ? minValue : 0;
    FMaxValue = seen ? maxValue : 0;
    // A separate flag is needed because 0 is also a genuine minimum or maximum.
    FMinMaxAssigned = true;
}

double TgmSpreadSheetConditionalFormattingAreaInfo::MinValue()
{
    if (!FMinMaxAssigned)
        CalculateMinMax();
    return FMinValue;
}

double TgmSpreadSheetConditionalFormattingAreaInfo::MaxValue()
{
    if (!FMinMaxAssigned)
        CalculateMinMax();
    return FMaxValue;
}

double TgmSpreadSheetConditionalFormattingAreaInfo::GetLimitValueForPercent(int APercent)
{
    // With extremes 10 and 30, 25 percent gives 10 + 20 * 25 / 100 = 15. APercent is not clamped,
    // so 150 gives 40.
    return MinValue() + (MaxValue() - MinValue()) * APercent / 100;
}

// Ascending order. The list is built once and not changed afterwards, so the reference stays good
// for the life of the object.
const std::vector<double>& TgmSpreadSheetConditionalFormattingAreaInfo::SortedValues()
{
    if (!FSortedValues) {
        std::vector<double> values;
        ForEachCell([&values](IgmSpreadSheetCellData& ACell) {
            if (ACell.GetIsNumericValue())
                values.push_back(ACell.GetAsFloat());
        });
        std::sort(values.begin(), values.end());
        FSortedValues = std::move(values);
    }
    return *FSortedValues;
}

double TgmSpreadSheetConditionalFormattingAreaInfo::GetLimitValueForPercentile(int APercentile)
{
    if (const auto it = FPercentiles.constFind(APercentile); it != FPercentiles.constEnd())
        return *it;
    if (APercentile < 0 || APercentile > 100)
        return 0;
    const std::vector<double>& values = SortedValues();
    if (values.empty())
        return 0;
    const qint64 n = qint64(values.size());
    // With ten numbers, percentile 25 gives 250 / 100 = 2, the third smallest. Percentile 100
    // would give 10, one past the end, hence the limit of n - 1.
    const qint64 index = std::min(n * APercentile / 100, n - 1);
    FPercentiles.insert(APercentile, values[size_t(index)]);
    return values[size_t(index)];
}

// AList holds the best ARankSoFar numbers, best first, and is rebuilt only for a larger rank.
// Callers must ensure that ARank is at least 1 and that there are numbers, or the final index
// would miss the list. For 1, 3, 5 and top rank 5 the list becomes 5, 3, 1, 1, 1: the padding
// makes the worst number the threshold, so all of them qualify. A later rank 2 just reads 3.
double TgmSpreadSheetConditionalFormattingAreaInfo::Threshold(std::vector<double>& AList, int& ARankSoFar, int ARank,
                                                             bool ATop)
{
    if (ARank > ARankSoFar) {
        ARankSoFar = ARank;
        const std::vector<double>& sorted = SortedValues();
        AList.clear();
        const size_t take = std::min(sorted.size(), size_t(ARank));
        if (ATop)
            AList.assign(sorted.rbegin(), sorted.rbegin() + ptrdiff_t(take));
        else
            AList.assign(sorted.begin(), sorted.begin() + ptrdiff_t(take));
        if (!AList.empty())
            AList.resize(size_t(ARank), AList.back());
    }
    return AList[size_t(ARank - 1)];
}

bool TgmSpreadSheetConditionalFormattingAreaInfo::IsTopValue(int ARank, double AValue)
{
    if (ARank <= 0 || SortedValues().empty())
        return false;
    // For 9, 7, 7, 4 and rank 2 the threshold is 7, so three cells qualify.
    return AValue >= Threshold(FTopValues, FTopValuesRank, ARank, true);
}

bool TgmSpreadSheetConditionalFormattingAreaInfo::IsBottomValue(int ARank, double AValue)
{
    if (ARank <= 0 || SortedValues().empty())
        return false;
    return AValue <= Threshold(FBottomValues, FBottomValuesRank, ARank, false);
}

void TgmSpreadSheetConditionalFormattingAreaInfo::PopulateDuplicates()
{
    qint64 cellCount = 0;
    for (const TRect& area : FAreas) {
        // Bounds are inclusive, so columns 0 to 2 give a width of 3. The 64-bit type matters: a
        // full sheet has 16384 * 1048576 cells, more than an int can hold.
        const qint64 width = std::min<qint64>(area.Right, MaxColumnIndex) - std::max(area.Left, 0) + 1;
        const qint64 height = std::min<qint64>(area.Bottom, MaxRowIndex) - std::max(area.Top, 0) + 1;
        if (width > 0 && height > 0)
            cellCount += width * height;
    }
    const size_t reserve = size_t(std::min(cellCount, MaxDuplicateSetReserve));
    std::unordered_set<TuiVariant, TVariantHash> seen;
    seen.reserve(reserve);
    // Created before the pass, so that an empty set still tells IsUniqueValue that the search was
    // done.
    FDuplicates.emplace();
    FDuplicates->reserve(reserve);
    ForEachCell([&](IgmSpreadSheetCellData& ACell) {
        const TuiVariant value = ACell.GetAsVariant();
        if (value.IsEmptyOrNull())
            return;
        // The first occurrence goes into seen, and a repeat fails to insert there and lands in
        // FDuplicates: A, B, A leaves just A.
        if (!seen.insert(value).second)
            FDuplicates->insert(value);
    });
}

bool TgmSpreadSheetConditionalFormattingAreaInfo::IsUniqueValue(const TuiVariant& AValue)
{
    if (!FDuplicates)
        PopulateDuplicates();
    // Blanks are never recorded, so a blank value counts as unique, as does a value that the areas
    // do not contain.
    return FDuplicates->find(AValue) == FDuplicates->end();
}
