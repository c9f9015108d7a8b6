#pragma once
// What a parsed number format works on: the value with its kind, the settings
// that give the locale's symbols and the date system, and the builder that
// collects the text, the colour and the two flags of a rendering.
//
// The value is a plain record rather than a variant so that rendering a
// number costs no conversion: the facade fills it from whatever the caller
// holds. A string value is viewed, not copied; the caller keeps it alive for
// the call.

#include "platform/DefaultBoolean.h"
#include "platform/Graphics.h"
#include "spreadsheet/model/base/CellData.h"

#include <QString>
#include <QStringView>

struct TuiFormatSettings;

struct TgmNumberFormatValue
{
    TgmSpreadSheetCellDataType Kind = cdtBlank;
    // The numeric kinds' value (a date-time is its serial), 0 or 1 for a
    // Boolean, the error code (1 #NULL! ... 7 #N/A) for an error.
    double Number = 0;
    QStringView Text; // cdtString

    static TgmNumberFormatValue Blank() { return {}; }
    static TgmNumberFormatValue FromNumber(double AValue, TgmSpreadSheetCellDataType AKind = cdtFloat)
    {
        return {AKind, AValue, {}};
    }
    static TgmNumberFormatValue FromBoolean(bool AValue) { return {cdtBoolean, AValue ? 1.0 : 0.0, {}}; }
    static TgmNumberFormatValue FromError(int ACode) { return {cdtError, double(ACode), {}}; }
    static TgmNumberFormatValue FromText(QStringView AText) { return {cdtString, 0, AText}; }

    bool IsNumeric() const
    {
        return Kind == cdtCurrency || Kind == cdtFloat || Kind == cdtDateTime || Kind == cdtInteger;
    }
};

// The workbook's format settings as rendering sees them: the locale record
// and the date system (serial 0 is 1904-01-01 instead of 1900-01-00).
struct TgmNumberFormatSettings
{
    const TuiFormatSettings& Data;
    bool Is1904 = false;
};

// The text builder of one rendering with its colour and flags. Characters
// collect in a small inline buffer that goes into the target string in one
// piece, which keeps the per-character cost of a rendering low.
class TgmNumberFormatResult
{
public:
    // Builds into AText, which is emptied first; its capacity is kept so that
    // a result reused for many values does not allocate.
    explicit TgmNumberFormatResult(QString& AText) : FText(AText) { FText.resize(0); }
    ~TgmNumberFormatResult() { Flush(); }
    TgmNumberFormatResult(const TgmNumberFormatResult&) = delete;
    TgmNumberFormatResult& operator=(const TgmNumberFormatResult&) = delete;

    TColor Color = clDefault;
    bool IsError = false;
    TgmDefaultBoolean IsText = bDefault;

    void Append(QChar AChar)
    {
        if (FCount == Capacity)
            Flush();
        FBuffer[FCount++] = AChar.unicode();
    }
    void Append(QStringView AText)
    {
        if (AText.size() > Capacity - FCount) {
            Flush();
            if (AText.size() > Capacity) {
                FText.append(AText);
                return;
            }
        }
        for (QChar c : AText)
            FBuffer[FCount++] = c.unicode();
    }
    void AppendRepeated(QChar AChar, int ACount)
    {
        for (int i = 0; i < ACount; ++i)
            Append(AChar);
    }
    void Insert(int APosition, QChar AChar)
    {
        const int buffered = APosition - int(FText.size());
        if (buffered >= 0 && FCount < Capacity) {
            for (int i = FCount; i > buffered; --i)
                FBuffer[i] = FBuffer[i - 1];
            FBuffer[buffered] = AChar.unicode();
            ++FCount;
            return;
        }
        Flush();
        FText.insert(APosition, AChar);
    }
    int Length() const { return int(FText.size()) + FCount; }
    // Replaces every character from AStartIndex to the end by a blank.
    void FillBySpaces(int AStartIndex)
    {
        Flush();
        for (qsizetype i = AStartIndex; i < FText.size(); ++i)
            FText[i] = u' ';
    }
    const QString& Text()
    {
        Flush();
        return FText;
    }
    // The string built into, for writers that append to it directly.
    QString& Buffer()
    {
        Flush();
        return FText;
    }

private:
    void Flush()
    {
        if (FCount > 0) {
            FText.append(reinterpret_cast<const QChar*>(FBuffer), FCount);
            FCount = 0;
        }
    }

    static constexpr int Capacity = 120;
    char16_t FBuffer[Capacity];
    int FCount = 0;
    QString& FText;
};
