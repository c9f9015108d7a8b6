#include "spreadsheet/formulas/FormulaCachedValue.h"

#include "platform/Currency.h"

TgmSpreadSheetFormulaCachedValue& TgmSpreadSheetFormulaCachedValue::operator=(const TuiVariant& AValue)
{
    if (FType == OtherType && (AValue.IsString() || AValue.IsArray())) {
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
        FType = OtherType;
        return *this;
    }
    FType = AValue.VarType();
    return *this;
}

TuiVariant TgmSpreadSheetFormulaCachedValue::Value() const
{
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
    default:
        return *FData.Other;
    }
}
