#pragma once
// The number formats as the rest of the program sees them: the parsed format
// that each number-format part of a cell style keeps, the result record that
// painting and export read, and free functions that format a value with a
// code.
//
// Rendering never raises: a code that does not parse renders as General, and
// a failure while rendering gives IsError with an empty text.
//
// Paint path: keep one TgmSpreadSheetNumberFormat per code and one result
// record per painter; a rendering then allocates nothing beyond growing the
// result's text (and not even that once its capacity suffices and nobody
// holds a copy of the text).

#include "platform/Variant.h"
#include "spreadsheet/model/numberformat/NumberFormat.h"

class TgmSpreadSheetCustomFormatSettings;
enum TgmSpreadSheetDateTimeSystem : quint8;
struct TuiFormatSettings;

struct TgmSpreadSheetNumberFormatResult
{
    TColor Color = clDefault;
    bool IsError = false;
    TgmDefaultBoolean IsText = bDefault;
    QString Text;

    // Colour clDefault, no error, IsText bDefault, empty text (its capacity
    // kept for the next rendering).
    void Reset();
};

// The categories of the Format Cells dialog.
enum TgmSpreadSheetNumberFormatCategory : quint8 {
    nfcGeneral,
    nfcNumber,
    nfcCurrency,
    nfcAccounting,
    nfcDate,
    nfcTime,
    nfcPercentage,
    nfcFraction,
    nfcScientific,
    nfcText,
    nfcCustom
};

class TgmSpreadSheetCustomNumberFormat
{
public:
    virtual ~TgmSpreadSheetCustomNumberFormat() = default;

    virtual TgmNumberFormatType GetFormatType() const = 0;
    // Renders AValue of kind AValueType (cdtFormula: the kind of the variant).
    virtual void Format(const TuiVariant& AValue, TgmSpreadSheetCellDataType AValueType,
                        TgmSpreadSheetNumberFormatResult& AResult,
                        const TgmSpreadSheetCustomFormatSettings& AFormatSettings) const = 0;
    virtual bool IsTime() const = 0;

    bool IsDateTime() const { return GetFormatType() == nftDateTime; }
    bool IsNumeric() const { return GetFormatType() == nftNumeric; }
    bool IsText() const { return GetFormatType() == nftText; }

    // The value's kind taken from the variant, 1900 date system.
    void Format(const TuiVariant& AValue, const TuiFormatSettings& AFormatSettings,
                TgmSpreadSheetNumberFormatResult& AResult) const;
    void Format(const TuiVariant& AValue, TgmSpreadSheetCellDataType AValueType,
                TgmSpreadSheetNumberFormatResult& AResult, const TuiFormatSettings& AFormatSettings,
                TgmSpreadSheetDateTimeSystem ADateTimeSystem) const;

protected:
    // Renders a value record with plain settings; every Format ends here.
    virtual void FormatValue(const TgmNumberFormatValue& AValue, const TgmNumberFormatSettings& ASettings,
                             TgmSpreadSheetNumberFormatResult& AResult) const = 0;
};

class TgmSpreadSheetNumberFormat : public TgmSpreadSheetCustomNumberFormat
{
public:
    // Parses the code (empty: General; id 14: the locale's short date
    // whatever the code); a code that does not parse gives General.
    TgmSpreadSheetNumberFormat(const QString& AFormatCode, int AFormatCodeId);

    TgmNumberFormatType GetFormatType() const override { return FFormat->GetFormatType(); }
    using TgmSpreadSheetCustomNumberFormat::Format;
    void Format(const TuiVariant& AValue, TgmSpreadSheetCellDataType AValueType,
                TgmSpreadSheetNumberFormatResult& AResult,
                const TgmSpreadSheetCustomFormatSettings& AFormatSettings) const override;
    bool IsTime() const override { return FFormat->IsTimeFormat(); }

    // The fast road for callers holding a plain value: a number of a numeric
    // kind, or a text.
    void FormatNumber(double AValue, TgmSpreadSheetCellDataType AValueType,
                      const TgmSpreadSheetCustomFormatSettings& AFormatSettings,
                      TgmSpreadSheetNumberFormatResult& AResult) const;
    void FormatText(QStringView AText, const TgmSpreadSheetCustomFormatSettings& AFormatSettings,
                    TgmSpreadSheetNumberFormatResult& AResult) const;
    void FormatValue(const TgmNumberFormatValue& AValue, const TgmNumberFormatSettings& ASettings,
                     TgmSpreadSheetNumberFormatResult& AResult) const override;

    const TgmNumberFormat& Formatter() const { return *FFormat; }

private:
    std::unique_ptr<TgmNumberFormat> FFormat;
};

// The kind of a variant's value: integers cdtInteger, Single and Double
// cdtFloat, Currency cdtCurrency, Date cdtDateTime, Boolean cdtBoolean, any
// other (texts, Empty and Null included) cdtString.
TgmSpreadSheetCellDataType gmSpreadSheetGetCellDataType(const TuiVariant& AValue);

// Formats a value, its kind taken from the variant, with a code parsed for
// the call (the TEXT worksheet function).
void gmSpreadSheetFormatValueWithSettings(const TuiVariant& AValue, const QString& AFormatCode,
                                          const TgmSpreadSheetCustomFormatSettings& AFormatSettings,
                                          TgmSpreadSheetNumberFormatResult& AResult);
// The same with the user's locale settings and the 1900 date system.
void gmSpreadSheetFormatValue(const TuiVariant& AValue, const QString& AFormatCode,
                              TgmSpreadSheetNumberFormatResult& AResult);
