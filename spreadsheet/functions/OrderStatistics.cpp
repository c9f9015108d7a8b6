/*
 * Computes the statistics that depend on the order or the frequency of numbers: median, modes,
 * k-th values, percentiles, quartiles and ranks. Each handler collects its data into the numeric
 * list of a TgmSpreadSheetEnumValues, whose flags fix the sort direction, and then picks from that
 * list by position or by count. Sorting is a separate step that has to come before any access by
 * position. Helpers that answer false have mostly put the error on Sender already;
 * PercentileExclusive is the exception and leaves that to its caller.
 */
#include "spreadsheet/functions/OrderStatistics.h"

#include "spreadsheet/formulas/ArrayTokens.h"
#include "spreadsheet/formulas/ConstantTokens.h"
#include "spreadsheet/formulas/FormulaResult.h"
#include "spreadsheet/functions/EnumValues.h"
#include "spreadsheet/functions/NumericArguments.h"
#include "spreadsheet/model/base/FormulaErrors.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

// Two numbers closer than this count as one for MODE (0.1 + 0.2 is 0.3).
constexpr double gmModeTolerance = 1e-10;

// An accumulator filled from argument AParam (with AAll every following one
// too); false with the walk's error on Sender.
bool FillList(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParam, bool AAll,
              TgmSpreadSheetEnumValues& AValues)
{
    const TgmSpreadSheetFormulaErrorCode code = AValues.PopulateNumericList(Sender, AParam, AAll);
    return code == ecNone || gmFail(Sender, code);
}

// Only the direction varies between the functions here; the other four switches stay off for all
// of them.
TgmSpreadSheetEnumValuesProcessingInfo SortedFlags(bool AAscending)
{
    return gmSpreadSheetEnumValuesProcessingInfo(AAscending, false, false, false, false);
}

// Position k (n - 1) of the sorted list, between its two neighbours.
double InterpolatePercentile(const std::vector<double>& AList, double k)
{
    // The list must be sorted in ascending order and not empty, as size() - 1 would wrap around
    // for an empty one. For 10, 20, 30, 40 and k = 0.4, t is 1.2, so the result is 0.8 * 20 + 0.2
    // * 30 = 22.
    const double t = k * double(AList.size() - 1);
    const size_t i = size_t(std::floor(t));
    const double fraction = t - double(i);
    // At the last position there is no upper neighbour to read.
    if (i + 1 >= AList.size())
        return AList.back();
    return (1 - fraction) * AList[i] + fraction * AList[i + 1];
}

// The list sorted in ascending order; false (#NUM!) when it is empty.
bool SortedAscending(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetEnumValues& AValues)
{
    // Tested before anything else because the callers go on to read the front of the list or its
    // middle.
    if (AValues.FNumericList.empty())
        return gmFail(Sender, ecNUM);
    AValues.SortNumericList();
    return true;
}

// Expects a sorted list that is not empty and k from 0 to 1; the callers check both. The ends and
// a single number are returned as they are, without interpolation.
double PercentileInclusive(const std::vector<double>& AList, double k)
{
    if (k == 0 || AList.size() == 1)
        return AList.front();
    if (k == 1)
        return AList.back();
    return InterpolatePercentile(AList, k);
}

// Interpolation at the 1-based rank k (n + 1): the sorted list padded with
// one value below its smallest and one above its largest.
bool PercentileExclusive(TgmSpreadSheetEnumValues& AValues, double k, double& AResult)
{
    // Changes the list of AValues for good by adding the two padding values, so it can be called
    // only once per accumulator. The list must not be empty.
    AValues.SortNumericList();
    std::vector<double>& list = AValues.FNumericList;
    const double n = double(list.size());
    list.insert(list.begin(), list.front() - 1);
    list.push_back(list.back() + 1);
    // The limits keep the padding out of the result. For 10, 20, 30, 40 they are 0.2 and 0.8, and
    // k = 0.25 in the padded list 9, 10, 20, 30, 40, 41 gives position 1.25 and so 0.75 * 10 +
    // 0.25 * 20 = 12.5.
    if (k < 1 / (n + 1) || k > n / (n + 1))
        return false;
    AResult = InterpolatePercentile(list, k);
    return true;
}

// Reads the data of argument 0 and the number of argument 1.
bool ReadListAndNumber(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams,
                       TgmSpreadSheetEnumValues& AValues, double& ANumber)
{
    // The data are read first, so their error wins over one in the number.
    return FillList(Sender, AParams, false, AValues) && gmReadNumber(Sender, AParams, 1, ANumber);
}

// Shared by LARGE and SMALL, which differ only in the sort direction: the k-th item of a
// descending list is the k-th largest. LARGE of 5, 9, 7 with k = 2 sorts to 9, 7, 5 and gives 7.
void CalculateKthValue(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams,
                       bool AAscending)
{
    TgmSpreadSheetEnumValues values(Sender->FormatSettings(), SortedFlags(AAscending));
    double k = 0;
    if (!ReadListAndNumber(Sender, AParams, values, k))
        return;
    // The fraction is cut off first, so 2.9 means 2 and 0.9 is refused. An empty list needs no
    // check of its own, as every k from 1 up exceeds its size.
    k = std::trunc(k);
    if (k < 1 || k > double(values.FNumericList.size())) {
        Sender->SetError(ecNUM);
        return;
    }
    values.SortNumericList();
    Sender->AddValue(values.FNumericList[size_t(k) - 1]);
}

// Every argument that is neither a range nor an array must be a number.
bool CheckModeArguments(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams)
{
    for (const TgmSpreadSheetFormulaToken* holder = AParams; holder; holder = holder->Next()) {
        TgmSpreadSheetFormulaToken* chain = holder->FirstChild();
        // An argument that is just one range or array token is accepted without evaluating it.
        if (chain && !chain->Next() && chain->IsEnumeration())
            continue;
        // Evaluated into a result of its own, so that Sender receives nothing from this check
        // except an error.
        TgmSpreadSheetFormulaResult result(Sender->Owner());
        if (chain)
            CalculateTokens(chain, result, false);
        if (!result.Validate())
            return gmFail(Sender, result.ErrorCode());
        // A calculation may itself yield a range or an array, which is accepted like one given
        // directly.
        if (result.Count() > 0 && result.LastItem()->IsEnumeration())
            continue;
        const TuiVariant value = result.Value();
        // Booleans are excluded explicitly, so TRUE as a direct argument is #VALUE!, as text is.
        if (!(value.IsNumeric() || value.IsDate()) || value.IsBoolean())
            return gmFail(Sender, ecValue);
    }
    return true;
}

// The occurrences of the numbers in the order they were met, and the largest
// count.
std::vector<TgmOccurrence> CountOccurrences(const std::vector<double>& ANumbers, int& AMaxCount)
{
    std::vector<TgmOccurrence> occurrences;
    // The occurrences by number: they lie at least the tolerance apart, so at
    // most two are near any number; the one met first wins.
    std::map<double, size_t> index;
    AMaxCount = 0;
    for (double x : ANumbers) {
        // The size of the list stands for "not found", since no valid index can reach it.
        size_t found = occurrences.size();
        for (auto it = index.lower_bound(x - gmModeTolerance); it != index.end() && it->first < x + gmModeTolerance;
             ++it) {
            if (std::fabs(it->first - x) < gmModeTolerance)
                found = std::min(found, it->second);
        }
        // A new entry is indexed under the number that opened it. Later matches only raise its
        // count, so the reported number stays the one met first.
        if (found == occurrences.size()) {
            index.emplace(x, occurrences.size());
            occurrences.emplace_back(x, 1);
        } else {
            ++occurrences[found].Count;
        }
        AMaxCount = std::max(AMaxCount, occurrences[found].Count);
    }
    return occurrences;
}

void CalculateMode(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams, bool AArray)
{
    // Checked before the list is filled, so an unsuitable single argument stops the function even
    // when the others hold enough numbers.
    if (!CheckModeArguments(Sender, AParams))
        return;
    // The list is not sorted here, because the order in which numbers are met decides between
    // equal counts; the direction given has no effect.
    TgmSpreadSheetEnumValues values(Sender->FormatSettings(), SortedFlags(false));
    if (!FillList(Sender, AParams, true, values))
        return;
    if (values.FNumericList.empty()) {
        Sender->SetError(ecNA);
        return;
    }
    int maxCount = 0;
    const std::vector<TgmOccurrence> occurrences = CountOccurrences(values.FNumericList, maxCount);
    // A number has to occur at least twice to be a mode; otherwise the result is #N/A.
    if (maxCount == 1) {
        Sender->SetError(ecNA);
        return;
    }
    // The first number with the largest count wins: 3, 5, 5, 3 gives 3. The loop always returns,
    // as some entry holds maxCount.
    if (!AArray) {
        for (const TgmOccurrence& occurrence : occurrences) {
            if (occurrence.Count == maxCount) {
                Sender->AddValue(occurrence.Number);
                return;
            }
        }
    }
    // Every number with the largest count, one to a row: 3, 5, 5, 3 gives a column of 3 and 5.
    auto array = std::make_unique<TgmSpreadSheetFormulaArrayToken>();
    bool first = true;
    for (const TgmOccurrence& occurrence : occurrences) {
        if (occurrence.Count != maxCount)
            continue;
        if (!first)
            array->AddRowSeparator();
        first = false;
        array->AddElement(new TgmSpreadSheetFormulaFloatValueToken(occurrence.Number));
    }
    Sender->AddTemporary(std::move(array));
}

void CalculateRank(TgmSpreadSheetFormulaResult* Sender, const TgmSpreadSheetFormulaToken* AParams, bool AAverage)
{
    double number = 0, order = 0;
    // The order is the third argument; absent or empty it is 0, which ranks from the largest
    // number down.
    if (!gmReadNumber(Sender, AParams, 0, number) || !gmReadOptionalNumber(Sender, AParams, 2, 0, 0, order))
        return;
    TgmSpreadSheetEnumValues values(Sender->FormatSettings(), SortedFlags(order != 0));
    // The data are the second argument, hence the step to the next token.
    if (!FillList(Sender, AParams ? AParams->Next() : nullptr, false, values))
        return;
    // A reference, so it shows the sorted order after SortNumericList below.
    const std::vector<double>& list = values.FNumericList;
    if (list.empty()) {
        Sender->SetError(ecNA);
        return;
    }
    values.SortNumericList();
    // The comparison is exact, without the tolerance that MODE uses; a number that is not in the
    // data has no rank and gives #N/A.
    const auto first = std::find(list.begin(), list.end(), number);
    if (first == list.end()) {
        Sender->SetError(ecNA);
        return;
    }
    // The rank counted from 1 of the first of the equal numbers, which is the rank that all of
    // them share in RANK.EQ.
    const int p = int(first - list.begin()) + 1;
    if (!AAverage) {
        Sender->AddValue(qint32(p));
        return;
    }
    // Equal numbers lie side by side after sorting, so the index where they end is the rank of the
    // last one. For 7 in 9, 7, 7, 5, p is 2 and q is 3, which makes the average rank 2.5.
    const int q = int(std::find_if(first, list.end(), [number](double x) { return x != number; }) - list.begin());
    Sender->AddValue((double(p) + q) / 2);
}

} // namespace

void gmfnMedian(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TgmSpreadSheetEnumValues values(Sender->FormatSettings(), SortedFlags(true));
    if (!FillList(Sender, AParams, true, values) || !SortedAscending(Sender, values))
        return;
    const std::vector<double>& list = values.FNumericList;
    const size_t n = list.size();
    // An odd count has one middle item. For an even one the two around the middle are averaged:
    // with four numbers these are indexes 1 and 2.
    Sender->AddValue(n % 2 ? list[n / 2] : (list[n / 2 - 1] + list[n / 2]) / 2);
}

void gmfnMode_Sngl(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateMode(Sender, AParams, false);
}

void gmfnMode_Mult(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateMode(Sender, AParams, true);
}

void gmfnLarge(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateKthValue(Sender, AParams, false);
}

void gmfnSmall(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateKthValue(Sender, AParams, true);
}

void gmfnPercentile_Inc(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TgmSpreadSheetEnumValues values(Sender->FormatSettings(), SortedFlags(true));
    double k = 0;
    // An empty list is refused here, before k is looked at; both cases are #NUM!.
    if (!ReadListAndNumber(Sender, AParams, values, k) || !SortedAscending(Sender, values))
        return;
    if (k < 0 || k > 1)
        Sender->SetError(ecNUM);
    else
        Sender->AddValue(PercentileInclusive(values.FNumericList, k));
}

void gmfnPercentile_Exc(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TgmSpreadSheetEnumValues values(Sender->FormatSettings(), SortedFlags(true));
    double k = 0, result = 0;
    if (!ReadListAndNumber(Sender, AParams, values, k) || !SortedAscending(Sender, values))
        return;
    // k is tested first, so the list is padded only for a k strictly between 0 and 1.
    // PercentileExclusive narrows that range further by the number of values.
    if (k <= 0 || k >= 1 || !PercentileExclusive(values, k, result))
        Sender->SetError(ecNUM);
    else
        Sender->AddValue(result);
}

void gmfnQuartile_Inc(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TgmSpreadSheetEnumValues values(Sender->FormatSettings(), SortedFlags(true));
    double quart = 0;
    if (!ReadListAndNumber(Sender, AParams, values, quart) || !SortedAscending(Sender, values))
        return;
    // The lower limit is tested on the number as given and the upper one on its whole part: -0.5
    // is refused, while 4.9 counts as 4. Quartile 1 is the percentile 0.25 and quartile 4 the
    // largest number.
    const double q = std::trunc(quart);
    if (quart < 0 || q > 4)
        Sender->SetError(ecNUM);
    else
        Sender->AddValue(PercentileInclusive(values.FNumericList, q / 4));
}

void gmfnQuartile_Exc(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    TgmSpreadSheetEnumValues values(Sender->FormatSettings(), SortedFlags(true));
    double quart = 0, result = 0;
    if (!ReadListAndNumber(Sender, AParams, values, quart) || !SortedAscending(Sender, values))
        return;
    // Quartiles below 1 are refused before the division, and 2.7 counts as 2, the percentile 0.5.
    const double q = std::trunc(quart);
    // The fourth quartile is k = 0, which the exclusive percentile refuses.
    if (quart < 1 || q > 4 || !PercentileExclusive(values, q == 4 ? 0 : q / 4, result))
        Sender->SetError(ecNUM);
    else
        Sender->AddValue(result);
}

void gmfnRank_Eq(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    // Equal numbers share the best rank of their group, so 9, 7, 7, 5 ranks as 1, 2, 2, 4.
    CalculateRank(Sender, AParams, false);
}

void gmfnRank_Avg(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams)
{
    CalculateRank(Sender, AParams, true);
}
