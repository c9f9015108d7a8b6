/*
 * Searches a run of cell values for a match or for the first zero, and implements a vector that
 * stores its values in memory. Both searches step with GetNextItemIndex and read through GetItem,
 * so they don't depend on how a descendant stores its elements.
 */
#include "spreadsheet/model/Vectors.h"

#include "platform/Exception.h"
#include "spreadsheet/functions/MaskMatch.h"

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

// Text on both sides is upper-cased first, so "abc" finds "ABC"; the answer is the first matching
// index, or -1.
int TgmSpreadSheetVector::GetItemIndex(const TuiVariant& AValue, bool ANeedMaskSearch,
                                       TgmSpreadSheetCompareValuesFunc ACompareValues) const
{
    const TuiVariant value = UpperCasedIfText(AValue);
    const int length = GetLength();
    // A descendant's stepping may skip elements; it must move forward.
    for (int i = 0; i >= 0 && i < length;) {
        const TuiVariant item = UpperCasedIfText(GetItem(i).Value);
        const bool matches = ANeedMaskSearch ? gmSpreadSheetVariantMatchesMask(value, item, 1, true) == 1
                                             : ACompareValues(value, item, true) == 0;
        if (matches)
            return i;
        const int next = GetNextItemIndex(i, true);
        // A step that doesn't advance ends the search, which would otherwise loop forever.
        if (next <= i)
            break;
        i = next;
    }
    return -1;
}

int TgmSpreadSheetVector::GetFirstZeroValueIndex() const
{
    const int length = GetLength();
    for (int i = 0; i >= 0 && i < length;) {
        const TuiVariant value = GetItem(i).Value;
        // The type test comes first, so text is not converted and can't pass for zero.
        if ((value.IsNumeric() || value.IsDate()) && value.ToDouble() == 0)
            return i;
        const int next = GetNextItemIndex(i, true);
        if (next <= i)
            break;
        i = next;
    }
    return -1;
}

TgmSpreadSheetSimpleVector::TgmSpreadSheetSimpleVector(int ACapacity)
{
    // A negative capacity would turn into a huge unsigned size and make reserve throw.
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
