#pragma once
// The value a formula keeps between recalculations, in 16 bytes rather than
// a variant's 32: a sheet holds one per formula cell, and nearly all of them
// are numbers. Numbers, dates, Booleans, blanks and currency sit inline;
// a text or an array (rare as a cached result) is kept in a variant of its
// own on the heap.

#include "platform/Variant.h"

class TgmSpreadSheetFormulaCachedValue
{
public:
    TgmSpreadSheetFormulaCachedValue() { FData.I = 0; }
    ~TgmSpreadSheetFormulaCachedValue() { Release(); }
    TgmSpreadSheetFormulaCachedValue(const TgmSpreadSheetFormulaCachedValue&) = delete;
    TgmSpreadSheetFormulaCachedValue& operator=(const TgmSpreadSheetFormulaCachedValue&) = delete;

    TgmSpreadSheetFormulaCachedValue& operator=(const TuiVariant& AValue);
    TgmSpreadSheetFormulaCachedValue& operator=(double AValue)
    {
        Release();
        FType = varDouble;
        FData.D = AValue;
        return *this;
    }
    // An integer stays an integer, as the variant it stands for does.
    TgmSpreadSheetFormulaCachedValue& operator=(int AValue)
    {
        Release();
        FType = varInteger;
        FData.I = AValue;
        return *this;
    }

    TuiVariant Value() const;
    bool IsEmptyOrNull() const { return FType <= varNull; }

private:
    // The type kept out of line: the payload is a heap variant.
    static constexpr TuiVarType OtherType = varArray;
    void Release() noexcept
    {
        if (FType == OtherType)
            delete FData.Other;
        FType = varEmpty;
        FData.I = 0;
    }

    union {
        qint64 I;
        double D;
        TuiVariant* Other;
    } FData;
    TuiVarType FType = varEmpty;
};

static_assert(sizeof(TgmSpreadSheetFormulaCachedValue) == 16);
