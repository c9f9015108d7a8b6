#pragma once
// TgmSpreadSheetConditionalFormattingAreaInfo: the statistics of the cells
// of one area list that the statistical rules and the scales compare a cell
// with (count, average, sample deviation, extremes, percentiles, top and
// bottom thresholds, duplicates). Each quantity is computed on its first
// request, in one pass over the existing cells, and kept until the rule
// list throws the object away (its FlushCache, on every data change), so
// painting a screen of cells never walks the area per cell.
//
// A cell covered by two rectangles of the list counts twice. A cell is
// numeric when its data say so; text, Booleans, errors and blanks are not.

#include "platform/Variant.h"
#include "spreadsheet/model/references/AreaList.h"

#include <QHash>
#include <optional>
#include <unordered_set>
#include <vector>

class IgmSpreadSheetConditionalFormattingOwner;

class TgmSpreadSheetConditionalFormattingAreaInfo
{
public:
    TgmSpreadSheetConditionalFormattingAreaInfo(IgmSpreadSheetConditionalFormattingOwner* AOwner,
                                                const TgmSpreadSheetAreaList& AAreas);
    virtual ~TgmSpreadSheetConditionalFormattingAreaInfo() = default;

    const TgmSpreadSheetAreaList& Areas() const { return FAreas; }

    int NumericValueCount();
    double AverageValue();
    // The sample deviation; 0 for fewer than two numbers.
    double StandardDeviation();
    double MinValue();
    double MaxValue();
    // MinValue + (MaxValue - MinValue) * APercent / 100.
    double GetLimitValueForPercent(int APercent);
    // The value at index n * P div 100 (at most n - 1) of the sorted
    // numbers, no interpolation; 0 outside 0..100 or without numbers.
    double GetLimitValueForPercentile(int APercentile);
    // AValue is at least the ARank-th largest number (ties count inside).
    bool IsTopValue(int ARank, double AValue);
    // AValue is at most the ARank-th smallest number.
    bool IsBottomValue(int ARank, double AValue);
    // No other visited cell holds the same value of the same kind (texts
    // compare with case).
    bool IsUniqueValue(const TuiVariant& AValue);

    // How many passes over the cells ran: a cache that works keeps this at
    // one per quantity.
    int PassCount() const { return FPassCount; }

private:
    struct TVariantHash
    {
        size_t operator()(const TuiVariant& AValue) const;
    };

    template <typename TProc>
    void ForEachCell(TProc AProc);
    void CalculateMinMax();
    void CalculateStatistics();
    const std::vector<double>& SortedValues();
    double Threshold(std::vector<double>& AList, int& ARankSoFar, int ARank, bool ATop);
    void PopulateDuplicates();

    TgmSpreadSheetAreaList FAreas;
    IgmSpreadSheetConditionalFormattingOwner* FOwner;
    int FPassCount = 0;

    std::optional<int> FNumericValueCount;
    std::optional<double> FAverageValue;
    std::optional<double> FStandardDeviation;
    bool FMinMaxAssigned = false;
    double FMinValue = 0;
    double FMaxValue = 0;
    std::optional<std::vector<double>> FSortedValues;
    QHash<int, double> FPercentiles;
    std::vector<double> FTopValues;
    int FTopValuesRank = 0;
    std::vector<double> FBottomValues;
    int FBottomValuesRank = 0;
    std::optional<std::unordered_set<TuiVariant, TVariantHash>> FDuplicates;
};
