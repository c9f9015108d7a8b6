/*
 * Packs a variant into a type tag and eight payload bytes, and rebuilds the variant on request.
 * Assignment sends strings to SetText, which tries the inline form before the heap, and sorts
 * other values by type. The tag decides how the payload is read and freed, so both must change
 * together.
 */
#include "spreadsheet/formulas/FormulaCachedValue.h"

#include "platform/Currency.h"

#include <cstring>

bool TgmSpreadSheetFormulaCachedValue::SetShortText(const QString& AText)
{
    const qsizetype length = AText.size();
    if (length > ShortTextLength)
        return false;
    for (const QChar c : AText)
        if (c.unicode() == 0 || c.unicode() > 0xFF)
            return false;
    // Comes after the checks, so a refused text leaves the old value whole. It also zeroes the
    // payload: "yes" fills three bytes and the five zeros left mark its end.
    Release();
    for (qsizetype i = 0; i < length; ++i)
        FData.Latin1[i] = char(AText[i].unicode());
    FType = ShortTextType;
    return true;
}

void TgmSpreadSheetFormulaCachedValue::SetText(const QString& AText)
{
    if (SetShortText(AText))
        return;
    if (FType == TextType) {
        *FData.Text = AText;
        return;
    }
    Release();
    FData.Text = new QString(AText);
    FType = TextType;
}

TgmSpreadSheetFormulaCachedValue& TgmSpreadSheetFormulaCachedValue::operator=(const TuiVariant& AValue)
{
    if (AValue.IsString()) {
        SetText(AValue.StringValue());
        return *this;
    }
    if (FType == OtherType && AValue.IsArray()) {
        *FData.Other = AValue;
        return *this;
    }
    Release();
    switch (AValue.VarType()) {
    case varEmpty:
    case varNull:
        break;
    case varInteger:
    case varInt64:
    case varCurrency:
        FData.I = AValue.IntegerValue();
        break;
    case varDouble:
    case varDate:
        FData.D = AValue.DoubleValue();
        break;
    case varBoolean:
        FData.I = AValue.BooleanValue() ? 1 : 0;
        break;
    default:
        FData.Other = new TuiVariant(AValue);
        // Set only once the allocation has succeeded; until then the tag stays varEmpty and
        // Release has nothing to free.
        FType = OtherType;
        return *this;
    }
    FType = AValue.VarType();
    return *this;
}

TuiVariant TgmSpreadSheetFormulaCachedValue::Value() const
{
    // Eight characters leave no room for a terminating zero, so the count is capped at
    // ShortTextLength.
    if (FType == ShortTextType)
        return TuiVariant(QString::fromLatin1(FData.Latin1, qsizetype(strnlen(FData.Latin1, ShortTextLength))));
    switch (FType) {
    case varEmpty:
        return TuiVariant();
    case varNull:
        return TuiVariant::Null();
    case varInteger:
        return TuiVariant(int(FData.I));
    case varInt64:
        return TuiVariant(FData.I);
    case varCurrency:
        return TuiVariant(TCurrency::FromRaw(FData.I));
    case varDouble:
        return TuiVariant(FData.D);
    case varDate:
        return TuiVariant::FromDate(FData.D);
    case varBoolean:
        return TuiVariant(FData.I != 0);
    case TextType:
        return TuiVariant(*FData.Text);
    // Only OtherType gets here: every other tag that assignment stores is handled above.
    default:
        return *FData.Other;
    }
}
