#pragma once
// The value a formula keeps between recalculations, in 16 bytes rather than
// a variant's 32: a sheet holds one per formula cell, and nearly all of them
// are numbers. Numbers, dates, Booleans, blanks and currency sit inline, and
// so do short texts of Latin-1 characters (a column of "yes" and "no"); a
// longer text is kept as a string of its own on the heap (its characters
// shared with the constant or the cell it came from), an array (rare as a
// cached result) in a variant of its own.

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
    // The value when it is a double or an integer, read without a variant.
    bool TryNumber(double& AValue) const
    {
        if (FType == varDouble)
            AValue = FData.D;
        else if (FType == varInteger)
            AValue = double(int(FData.I));
        else
            return false;
        return true;
    }
    bool IsEmptyOrNull() const { return FType <= varNull; }

    // The most characters a text kept inline has.
    static constexpr int ShortTextLength = 8;

private:
    // The types kept out of line: the payload is a heap variant, or a heap
    // string.
    static constexpr TuiVarType OtherType = varArray;
    static constexpr TuiVarType TextType = varString;
    // A text of up to ShortTextLength Latin-1 characters, none of them
    // U+0000, kept in the payload's bytes (the unused ones 0).
    static constexpr TuiVarType ShortTextType = TuiVarType(0xFF);
    void Release() noexcept
    {
        if (FType == OtherType)
            delete FData.Other;
        else if (FType == TextType)
            delete FData.Text;
        FType = varEmpty;
        FData.I = 0;
    }
    // Keeps AText inline when it fits; false, changing nothing, otherwise.
    bool SetShortText(const QString& AText);
    void SetText(const QString& AText);

    union {
        qint64 I;
        double D;
        TuiVariant* Other;
        QString* Text;
        char Latin1[ShortTextLength];
    } FData;
    TuiVarType FType = varEmpty;
};

static_assert(sizeof(TgmSpreadSheetFormulaCachedValue) == 16);
