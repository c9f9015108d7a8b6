#pragma once
// The model of a parsed number-format code: a format is one section (a
// simple format holding its elements) or a conditional format holding two to
// four sections. Each section class renders a value with its elements:
//
//   TgmNumberFormat                          base rendering (General)
//     TgmSimpleNumberFormat                  one section with its elements
//       TgmGeneralNumberFormat               "General", possibly with literals
//         TgmConditionalNumberFormat         2-4 sections, picks one per value
//       TgmTextNumberFormat                  a section with "@"
//       TgmDateTimeNumberFormatBase
//         TgmDateTimeNumberFormat            dates and times
//         TgmDateTimeSystemDateTimeNumberFormat  the locale's own pattern
//           ...LongDate, ...LongTime, ...ShortDate
//       TgmSimpleNumericNumberFormat         digits, grouping, scaling, percent
//         TgmNumericNumberFormatExponent     scientific
//         TgmNumericFractionNumberFormat     fractions
//           TgmExplicitNumericFractionNumberFormat  fractions with a fixed divisor
//
// Parsed formats are immutable, apart from the caches of the system date
// formats and of locale settings, and are used from the UI thread only.

#include "spreadsheet/model/numberformat/NumberFormatDecimal.h"
#include "spreadsheet/model/numberformat/NumberFormatElements.h"

struct TuiFormatSettings;

enum TgmNumberFormatType : quint8 { nftDateTime, nftGeneral, nftNumeric, nftText };

class TgmNumberFormat
{
public:
    virtual ~TgmNumberFormat() = default;

    virtual TgmNumberFormatType GetFormatType() const = 0;
    // Renders AValue; the base renders it the General way.
    virtual void Format(const TgmNumberFormatValue& AValue, const TgmNumberFormatSettings& ASettings,
                        TgmNumberFormatResult& AResult) const;
    virtual bool IsTimeFormat() const { return false; }
};

class TgmSimpleNumberFormat : public TgmNumberFormat
{
public:
    TgmSimpleNumberFormat() = default;
    explicit TgmSimpleNumberFormat(TgmNumberFormatElementList AList);

    const TgmNumberFormatElementList& List() const { return FList; }
    // The first comparison bracket of the section ("[>=100]"), if any.
    const TgmNumberFormatElementExprCondition* Condition() const;

protected:
    void FormatElements(const TgmNumberFormatContext& AContext, TgmNumberFormatResult& AResult, int ABegin,
                        int AEnd) const;
    void FormatElementsEmpty(const TgmNumberFormatContext& AContext, TgmNumberFormatResult& AResult, int ABegin,
                             int AEnd) const;

    // The digit placeholder at AIndex, or nullptr for another element.
    const TgmNumberFormatElementDigit* DigitAt(int AIndex) const { return FDigits[AIndex]; }

    TgmNumberFormatElementList FList;

private:
    // FList's digit placeholders by index, so that rendering numbers needs
    // no virtual call to find them.
    std::vector<const TgmNumberFormatElementDigit*> FDigits;
};

class TgmGeneralNumberFormat : public TgmSimpleNumberFormat
{
public:
    using TgmSimpleNumberFormat::TgmSimpleNumberFormat;

    TgmNumberFormatType GetFormatType() const override { return nftGeneral; }
    void Format(const TgmNumberFormatValue& AValue, const TgmNumberFormatSettings& ASettings,
                TgmNumberFormatResult& AResult) const override;

    // The section stands in the place of the text section (the fourth), so
    // its literals also surround texts.
    void SetIsTextPart(bool AValue) { FIsTextPart = AValue; }

    // The shared General format without elements.
    static const TgmGeneralNumberFormat& Instance();

private:
    bool FIsTextPart = false;
};

// Two to four sections, or one section with a condition.
class TgmConditionalNumberFormat : public TgmGeneralNumberFormat
{
public:
    explicit TgmConditionalNumberFormat(std::vector<std::unique_ptr<TgmSimpleNumberFormat>> AParts);

    TgmNumberFormatType GetFormatType() const override { return FParts.front()->GetFormatType(); }
    void Format(const TgmNumberFormatValue& AValue, const TgmNumberFormatSettings& ASettings,
                TgmNumberFormatResult& AResult) const override;
    bool IsTimeFormat() const override { return FParts.front()->IsTimeFormat(); }

    const std::vector<std::unique_ptr<TgmSimpleNumberFormat>>& Parts() const { return FParts; }

private:
    // The section of a number (nullptr: General) and whether it shows the
    // magnitude, its own literals standing for the sign.
    const TgmSimpleNumberFormat* ChooseSection(double AValue, bool& ANegate) const;

    std::vector<std::unique_ptr<TgmSimpleNumberFormat>> FParts;
    bool FHasComparisons = false;
};

class TgmTextNumberFormat : public TgmSimpleNumberFormat
{
public:
    using TgmSimpleNumberFormat::TgmSimpleNumberFormat;

    TgmNumberFormatType GetFormatType() const override { return nftText; }
    void Format(const TgmNumberFormatValue& AValue, const TgmNumberFormatSettings& ASettings,
                TgmNumberFormatResult& AResult) const override;
};

class TgmDateTimeNumberFormatBase : public TgmSimpleNumberFormat
{
public:
    using TgmSimpleNumberFormat::TgmSimpleNumberFormat;

    TgmNumberFormatType GetFormatType() const override { return nftDateTime; }
    // True when the section shows no calendar part (no day, month, year or era).
    bool IsTimeFormat() const override;
};

class TgmDateTimeNumberFormat : public TgmDateTimeNumberFormatBase
{
public:
    // AMillisecondDigits: the digit count of the section's fraction of a
    // second (0 none); ALocale: the section's locale bracket or nullptr.
    TgmDateTimeNumberFormat(TgmNumberFormatElementList AList, int AMillisecondDigits,
                            const TgmNumberFormatElementDisplayLocale* ALocale);

    void Format(const TgmNumberFormatValue& AValue, const TgmNumberFormatSettings& ASettings,
                TgmNumberFormatResult& AResult) const override;
    bool HasMilliseconds() const { return FMillisecondDigits > 0; }

private:
    void FormatElements(double AValue, const TgmNumberFormatValue& AOriginal, const TgmNumberFormatSettings& ASettings,
                        TgmNumberFormatResult& AResult) const;

    int FMillisecondDigits;
    const TgmNumberFormatElementDisplayLocale* FLocale;
    mutable std::unique_ptr<TuiFormatSettings> FLocaleSettings;
};

// A date or time shown with a pattern of the locale's settings: the pattern
// is taken from the settings at each rendering, converted to a code and
// parsed again only when it changed.
class TgmDateTimeSystemDateTimeNumberFormat : public TgmDateTimeNumberFormatBase
{
public:
    TgmDateTimeSystemDateTimeNumberFormat();
    ~TgmDateTimeSystemDateTimeNumberFormat() override;

    void Format(const TgmNumberFormatValue& AValue, const TgmNumberFormatSettings& ASettings,
                TgmNumberFormatResult& AResult) const override;
    // The locale's dates are no times (the long-time kind says otherwise);
    // the element list is empty, so the base cannot tell.
    bool IsTimeFormat() const override { return false; }

protected:
    virtual QString GetFormatTemplate(const TuiFormatSettings& ASettings) const = 0;

private:
    mutable QString FFormatTemplate;
    mutable std::unique_ptr<TgmNumberFormat> FFormatter;
};

class TgmDateTimeSystemLongDateNumberFormat : public TgmDateTimeSystemDateTimeNumberFormat
{
protected:
    QString GetFormatTemplate(const TuiFormatSettings& ASettings) const override;
};

class TgmDateTimeSystemLongTimeNumberFormat : public TgmDateTimeSystemDateTimeNumberFormat
{
public:
    bool IsTimeFormat() const override { return true; }

protected:
    QString GetFormatTemplate(const TuiFormatSettings& ASettings) const override;
};

class TgmDateTimeSystemShortDateNumberFormat : public TgmDateTimeSystemDateTimeNumberFormat
{
protected:
    QString GetFormatTemplate(const TuiFormatSettings& ASettings) const override;
};

// The counters of a numeric section as the parser collects them.
struct TgmNumericNumberFormatLayout
{
    int IntegerCount = 0;
    int DecimalCount = 0;
    int DecimalSeparatorIndex = -1; // element index, -1 none
    int ScalingCommas = 0;          // each divides by 1,000
    int PercentCount = 0;
    bool Grouping = false;
};

class TgmSimpleNumericNumberFormat : public TgmSimpleNumberFormat
{
public:
    TgmSimpleNumericNumberFormat(TgmNumberFormatElementList AList, const TgmNumericNumberFormatLayout& ALayout);

    TgmNumberFormatType GetFormatType() const override { return nftNumeric; }
    void Format(const TgmNumberFormatValue& AValue, const TgmNumberFormatSettings& ASettings,
                TgmNumberFormatResult& AResult) const override;

    int DecimalCount() const { return FDecimalCount; }
    int DecimalSeparatorIndex() const { return FDecimalSeparatorIndex; }
    double DisplayFactor() const { return FDisplayFactor; }
    bool Grouping() const { return FGrouping; }
    int IntegerCount() const { return FIntegerCount; }
    int PercentCount() const { return FPercentCount; }
    bool IsNegativePart() const { return FIsNegativePart; }
    void SetIsNegativePart(bool AValue) { FIsNegativePart = AValue; }

protected:
    // Renders the elements [ABegin, AEnd) as the integer part showing ADigits'
    // integer digits right-aligned in the digit placeholders; digits that do
    // not fit go before the first placeholder (or, without placeholders, at
    // AEnd when AOverflowAtEnd).
    void FormatInteger(const TgmNumberFormatContext& AContext, TgmNumberFormatResult& AResult, int ABegin, int AEnd,
                       const char* ADigits, int ADigitCount, bool AGrouping, bool AOverflowAtEnd) const;
    // Renders the elements [ABegin, AEnd) as decimals: the digit placeholders
    // take ADigits' decimal digits in order up to the last non-zero one.
    void FormatDecimals(const TgmNumberFormatContext& AContext, TgmNumberFormatResult& AResult, int ABegin, int AEnd,
                        const TgmNumberFormatDigits& ADigits) const;
    // Renders the elements before AEnd as a number showing ADigits: the
    // integer part, then the decimal separator and the decimals when the
    // separator lies before AEnd.
    void FormatNumber(const TgmNumberFormatContext& AContext, TgmNumberFormatResult& AResult,
                      const TgmNumberFormatDigits& ADigits, int AEnd, bool AGrouping) const;
    // Renders a value that is no (finite) number the General way; false for
    // numbers.
    bool FormatNonNumber(const TgmNumberFormatValue& AValue, const TgmNumberFormatSettings& ASettings,
                         TgmNumberFormatResult& AResult) const;
    // The value for a section that shows the magnitude: "-" goes in front
    // unless this is the negative section.
    bool NeedsMinus(double AValue) const { return AValue < 0 && !FIsNegativePart; }

    int FDecimalCount;
    int FDecimalSeparatorIndex;
    double FDisplayFactor;
    bool FGrouping;
    int FIntegerCount;
    bool FIsNegativePart = false;
    int FPercentCount;
};

class TgmNumericNumberFormatExponent : public TgmSimpleNumericNumberFormat
{
public:
    TgmNumericNumberFormatExponent(TgmNumberFormatElementList AList, const TgmNumericNumberFormatLayout& ALayout,
                                   int AExpIndex, int AExpCount, bool AExplicitSign);

    void Format(const TgmNumberFormatValue& AValue, const TgmNumberFormatSettings& ASettings,
                TgmNumberFormatResult& AResult) const override;

    int ExpCount() const { return FExpCount; }
    int ExpIndex() const { return FExpIndex; }
    bool ExplicitSign() const { return FExplicitSign; }

private:
    int FExpCount;
    int FExpIndex;
    bool FExplicitSign;
    // "##0.0E+0": the exponent is a multiple of the integer placeholder count.
    bool FEngineering = false;
};

class TgmNumericFractionNumberFormat : public TgmSimpleNumericNumberFormat
{
public:
    // AIntegerCount and ADividendCount: placeholders of the whole part and of
    // the numerator; APreFractionIndex: the last element before the numerator
    // (-1 none); ABarIndex: the first element after the fraction bar;
    // ADivisorIndex: the element after the last divisor placeholder.
    TgmNumericFractionNumberFormat(TgmNumberFormatElementList AList, const TgmNumericNumberFormatLayout& ALayout,
                                   int APreFractionIndex, int ABarIndex, int ADividendCount, int ADivisorCount,
                                   int ADivisorIndex);

    void Format(const TgmNumberFormatValue& AValue, const TgmNumberFormatSettings& ASettings,
                TgmNumberFormatResult& AResult) const override;

    int DividendCount() const { return FDividendCount; }
    int DivisorCount() const { return FDivisorCount; }
    int DivisorIndex() const { return FDivisorIndex; }

protected:
    // The closest fraction to AValue (I + fraction) whose denominator has at
    // most FDivisorCount digits: ANumerator counts I too.
    virtual void GetFraction(double AValue, qint64& ANumerator, qint64& ADenominator) const;
    virtual void FormatDivisor(const TgmNumberFormatContext& AContext, TgmNumberFormatResult& AResult,
                               qint64 ADenominator) const;
    // The bound of the denominators (exclusive for searched ones).
    virtual qint64 MaxDenominator() const;
    // Whether a "0" placeholder, which never blanks, lies among the elements.
    bool HasZeroPlaceholder(int ABegin, int AEnd) const;

    int FDividendCount;
    int FDivisorCount;
    int FDivisorIndex;
};

class TgmExplicitNumericFractionNumberFormat : public TgmNumericFractionNumberFormat
{
public:
    using TgmNumericFractionNumberFormat::TgmNumericFractionNumberFormat;

protected:
    void GetFraction(double AValue, qint64& ANumerator, qint64& ADenominator) const override;
    void FormatDivisor(const TgmNumberFormatContext& AContext, TgmNumberFormatResult& AResult,
                       qint64 ADenominator) const override;
    qint64 MaxDenominator() const override { return FDivisorCount; }
};
