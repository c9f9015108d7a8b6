/*
 * Searches a sequence of values for a text, a wildcard mask or a zero, and keeps one such sequence
 * in a list. The searches differ only in the test they hand to FindFirst, which reads elements
 * through the virtual GetItem and GetNextItemIndex, so another kind of vector gets them by
 * supplying its own access.
 */
#include "spreadsheet/formulas/Vectors.h"

#include "platform/Exception.h"
#include "platform/MaskMatch.h"
#include "spreadsheet/model/base/ValueUtils.h"

#include <algorithm>

namespace {

TuiVariant UpperCasedIfText(const TuiVariant& AValue)
{
    return AValue.IsString() ? TuiVariant(AValue.StringValue().toUpper()) : AValue;
}

} // namespace

int TgmSpreadSheetVector::GetNextItemIndex(int AIndex, bool AForward) const
{
    return AForward ? AIndex + 1 : AIndex - 1;
}

int TgmSpreadSheetVector::FindFirst(const std::function<bool(const TuiVariant&)>& AMatches) const
{
    const int length = GetLength();
    // A descendant's stepping may skip elements; it must move forward.
    for (int i = 0; i >= 0 && i < length;) {
        if (AMatches(GetItem(i).Value))
            return i;
        // A step that does not move forward ends the search, so an override that returns the same
        // index cannot loop forever.
        const int next = GetNextItemIndex(i, true);
        if (next <= i)
            break;
        i = next;
    }
    return -1;
}

int TgmSpreadSheetVector::GetItemIndex(const TuiVariant& AValue, bool ANeedMaskSearch) const
{
    const TuiVariant value = UpperCasedIfText(AValue);
    return FindFirst([&](const TuiVariant& AItem) {
        const TuiVariant item = UpperCasedIfText(AItem);
        return ANeedMaskSearch ? gmSpreadSheetVariantMatchesMask(value, item, 1, true) == 1
                               : gmSpreadSheetCompareValues(value, item, true) == 0;
    });
}

int TgmSpreadSheetVector::GetFirstZeroValueIndex() const
{
    return FindFirst([](const TuiVariant& AValue) {
        return (AValue.IsNumeric() || AValue.IsDate()) && AValue.ToDouble() == 0;
    });
}

TgmSpreadSheetSimpleVector::TgmSpreadSheetSimpleVector(int ACapacity)
{
    // A negative capacity would turn into a huge unsigned size and make reserve throw, so it
    // counts as 0.
    FData.reserve(std::max(ACapacity, 0));
}

void TgmSpreadSheetSimpleVector::Add(const TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode AErrorCode)
{
    FData.push_back(TgmSpreadSheetVectorValue::Create(AValue, AErrorCode));
}

TgmSpreadSheetVectorValue TgmSpreadSheetSimpleVector::GetItem(int AIndex) const
{
    uiCheckIndex(AIndex, GetLength());
    return FData[AIndex];
}
