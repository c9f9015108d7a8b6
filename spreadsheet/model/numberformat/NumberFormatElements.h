#pragma once
// The elements of a number-format section: digit placeholders, literals,
// separators, date and time parts, colour, locale and condition brackets.
// A section renders by walking its elements in order; the numeric sections
// hand each digit placeholder the digit it shows, every other element
// renders itself from the value or, in its "empty" form, as if there were no
// digit to show.
//
// Each element reports its designator, the bit of the code character it was
// read from (see NumberFormatParser.h), as a mask with that bit set.

#include "platform/LocaleFormatSettings.h"
#include "spreadsheet/model/numberformat/NumberFormatValue.h"

#include <memory>
#include <vector>

constexpr qint64 gmNumberFormatMSecsPerDay = 86400000;
// 9999-12-31 23:59:59.999: later serials have no calendar date.
constexpr double gmNumberFormatMaxDateValue = 2958465.99999;

// A date-time value taken apart once per rendering for the date and time
// elements of a section.
struct TgmNumberFormatDateTimeParts
{
    double Value = 0;     // the serial, adjusted for the displayed precision (time elements)
    double DateValue = 0; // the serial converted for the date system (date elements)
    bool Is1900 = true;
    bool IsValid = true;  // DateValue lies in 0 .. 9999-12-31
    int Days = 0;         // whole days of DateValue
    int Year = 0, Month = 0, Day = 0, DayOfWeek = 0; // DayOfWeek 0 = Sunday
    int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;

    // Takes a non-negative serial apart (Days counted from 1899-12-30).
    void Decode(double AValue, bool AIs1904);
};

// Everything an element renders from.
struct TgmNumberFormatContext
{
    const TgmNumberFormatValue& Value;
    const TgmNumberFormatSettings& Settings;
    const TgmNumberFormatDateTimeParts* DateTime = nullptr;

    const TuiFormatSettings& Data() const { return Settings.Data; }
};

// The designator bits of the code characters.
enum TgmNumberFormatDesignatorBit : quint8 {
    nfdAmPm = 0,
    nfdAsterisk = 1,
    nfdAt = 2,
    nfdBackslash = 3,
    nfdBracket = 4,
    nfdDateSeparator = 5,
    nfdDay = 6,
    nfdDayOfWeek = 7,
    nfdDigitEmpty = 8,
    nfdDigitSpace = 9,
    nfdDigitZero = 10,
    nfdDecimalSeparator = 11,
    nfdSectionEnd = 12,
    nfdFractionBar = 14,
    nfdGeneral = 15,
    nfdThousandsSeparator = 16,
    nfdHours = 17,
    nfdExponent = 18,
    nfdEra = 19,
    nfdMinutes = 20,
    nfdMonth = 21,
    nfdPercent = 22,
    nfdQuote = 23,
    nfdSeconds = 24,
    nfdBuddhistYear = 25,
    nfdTimeSeparator = 26,
    nfdUnderline = 27,
    nfdYear = 28,
};

constexpr quint32 gmDesignatorMask(TgmNumberFormatDesignatorBit ABit) { return 1u << ABit; }

class TgmNumberFormatElement
{
public:
    virtual ~TgmNumberFormatElement() = default;

    virtual void Format(const TgmNumberFormatContext& AContext, TgmNumberFormatResult& AResult) const = 0;
    // Renders the element as if it had no digit to show: by default as it
    // renders a blank value.
    virtual void FormatEmpty(const TgmNumberFormatContext& AContext, TgmNumberFormatResult& AResult) const;
    virtual quint32 Designator() const = 0;
    virtual bool IsDigit() const { return false; }
};

using TgmNumberFormatElementList = std::vector<std::unique_ptr<TgmNumberFormatElement>>;

// Renders a value the General way (the base rendering of the formats).
void gmNumberFormatRenderGeneral(const TgmNumberFormatValue& AValue, const TgmNumberFormatSettings& ASettings,
                                 TgmNumberFormatResult& AResult);

class TgmNumberFormatElementGeneral : public TgmNumberFormatElement
{
public:
    void Format(const TgmNumberFormatContext& AContext, TgmNumberFormatResult& AResult) const override;
    quint32 Designator() const override { return 0; }
};

// Base of the bracketed parts: colour, locale and condition.
class TgmNumberFormatElementCondition : public TgmNumberFormatElement
{
public:
    void Format(const TgmNumberFormatContext&, TgmNumberFormatResult&) const override {}
    quint32 Designator() const override { return gmDesignatorMask(nfdBracket); }
};

class TgmNumberFormatElementColor : public TgmNumberFormatElementCondition
{
public:
    explicit TgmNumberFormatElementColor(TColor AColor) : FColor(AColor) {}
    void Format(const TgmNumberFormatContext&, TgmNumberFormatResult& AResult) const override
    {
        AResult.Color = FColor;
    }
    TColor Color() const { return FColor; }

private:
    TColor FColor;
};

// "[$text-locale]": renders the currency text; a date-time section renders
// with the settings of the locale id when it is above 0.
class TgmNumberFormatElementDisplayLocale : public TgmNumberFormatElementCondition
{
public:
    TgmNumberFormatElementDisplayLocale(QString ACurrency, int ALocaleId)
        : FCurrency(std::move(ACurrency)), FLocaleId(ALocaleId)
    {
    }
    void Format(const TgmNumberFormatContext&, TgmNumberFormatResult& AResult) const override
    {
        AResult.Append(FCurrency);
    }
    const QString& Currency() const { return FCurrency; }
    int LocaleId() const { return FLocaleId; }

private:
    QString FCurrency;
    int FLocaleId;
};

enum TgmNumberFormatConditionOperator : quint8 { ncoNone, ncoLT, ncoLE, ncoEQ, ncoNE, ncoGE, ncoGT };

// Any other bracket. A comparison with a number ("[>=100]", "[<0]") decides
// which section a number uses and renders nothing; any other text renders as
// "[text]".
class TgmNumberFormatElementExprCondition : public TgmNumberFormatElementCondition
{
public:
    explicit TgmNumberFormatElementExprCondition(QString AExpression);
    void Format(const TgmNumberFormatContext& AContext, TgmNumberFormatResult& AResult) const override;
    const QString& Expression() const { return FExpression; }
    bool IsComparison() const { return FOperator != ncoNone; }
    bool Matches(double AValue) const;
    // "<0" or "<=0": the section stands for the negative numbers and shows
    // their magnitude.
    bool SelectsNegatives() const { return (FOperator == ncoLT || FOperator == ncoLE) && FOperand == 0; }

private:
    QString FExpression;
    TgmNumberFormatConditionOperator FOperator = ncoNone;
    double FOperand = 0;
};

class TgmNumberFormatElementDigit : public TgmNumberFormatElement
{
public:
    void Format(const TgmNumberFormatContext& AContext, TgmNumberFormatResult& AResult) const override
    {
        FormatEmpty(AContext, AResult);
    }
    bool IsDigit() const override { return true; }
    void FormatDigit(QChar ADigit, TgmNumberFormatResult& AResult) const { AResult.Append(ADigit); }
    // The empty form's character, or a null character when it shows nothing.
    virtual QChar EmptyChar() const = 0;
    void FormatEmpty(const TgmNumberFormatContext&, TgmNumberFormatResult& AResult) const override
    {
        if (const QChar c = EmptyChar(); !c.isNull())
            AResult.Append(c);
    }
};

class TgmNumberFormatElementDigitZero : public TgmNumberFormatElementDigit
{
public:
    QChar EmptyChar() const override { return u'0'; }
    quint32 Designator() const override { return gmDesignatorMask(nfdDigitZero); }
};

class TgmNumberFormatElementDigitEmpty : public TgmNumberFormatElementDigit
{
public:
    QChar EmptyChar() const override { return QChar(); }
    quint32 Designator() const override { return gmDesignatorMask(nfdDigitEmpty); }
};

class TgmNumberFormatElementDigitSpace : public TgmNumberFormatElementDigit
{
public:
    QChar EmptyChar() const override { return u' '; }
    quint32 Designator() const override { return gmDesignatorMask(nfdDigitSpace); }
};

// "@": the value as General, as text.
class TgmNumberFormatElementTextContent : public TgmNumberFormatElement
{
public:
    void Format(const TgmNumberFormatContext& AContext, TgmNumberFormatResult& AResult) const override;
    quint32 Designator() const override { return gmDesignatorMask(nfdAt); }
};

// A fixed text.
class TgmNumberFormatElementTextBase : public TgmNumberFormatElement
{
public:
    explicit TgmNumberFormatElementTextBase(QString AText) : FText(std::move(AText)) {}
    void Format(const TgmNumberFormatContext&, TgmNumberFormatResult& AResult) const override
    {
        AResult.Append(FText);
        AResult.IsText = bTrue;
    }
    const QString& Text() const { return FText; }

protected:
    QString FText;
};

// A literal character ("\x" or any character without a meaning in the code).
class TgmNumberFormatElementBackslashedText : public TgmNumberFormatElementTextBase
{
public:
    using TgmNumberFormatElementTextBase::TgmNumberFormatElementTextBase;
    quint32 Designator() const override { return gmDesignatorMask(nfdBackslash); }
};

class TgmNumberFormatElementQuotedText : public TgmNumberFormatElementTextBase
{
public:
    using TgmNumberFormatElementTextBase::TgmNumberFormatElementTextBase;
    quint32 Designator() const override { return gmDesignatorMask(nfdQuote); }
};

// "*x": a cell filled with x; rendered as the character once.
class TgmNumberFormatElementAsterisk : public TgmNumberFormatElementTextBase
{
public:
    using TgmNumberFormatElementTextBase::TgmNumberFormatElementTextBase;
    quint32 Designator() const override { return gmDesignatorMask(nfdAsterisk); }
};

// "_x": room of the width of x; rendered as one blank.
class TgmNumberFormatElementUnderline : public TgmNumberFormatElementTextBase
{
public:
    TgmNumberFormatElementUnderline() : TgmNumberFormatElementTextBase(QStringLiteral(" ")) {}
    quint32 Designator() const override { return gmDesignatorMask(nfdUnderline); }
};

class TgmNumberFormatElementDecimalSeparator : public TgmNumberFormatElement
{
public:
    void Format(const TgmNumberFormatContext& AContext, TgmNumberFormatResult& AResult) const override
    {
        AResult.Append(AContext.Data().DecimalSeparator);
    }
    quint32 Designator() const override { return gmDesignatorMask(nfdDecimalSeparator); }
};

class TgmNumberFormatElementDefaultDateSeparator : public TgmNumberFormatElement
{
public:
    void Format(const TgmNumberFormatContext&, TgmNumberFormatResult& AResult) const override
    {
        AResult.Append(u'/');
    }
    quint32 Designator() const override { return gmDesignatorMask(nfdFractionBar); }
};

class TgmNumberFormatElementDateSeparator : public TgmNumberFormatElement
{
public:
    void Format(const TgmNumberFormatContext& AContext, TgmNumberFormatResult& AResult) const override
    {
        AResult.Append(AContext.Data().DateSeparator);
    }
    quint32 Designator() const override { return gmDesignatorMask(nfdDateSeparator); }
};

class TgmNumberFormatElementTimeSeparator : public TgmNumberFormatElement
{
public:
    void Format(const TgmNumberFormatContext& AContext, TgmNumberFormatResult& AResult) const override
    {
        AResult.Append(AContext.Data().TimeSeparator);
    }
    quint32 Designator() const override { return gmDesignatorMask(nfdTimeSeparator); }
};

class TgmNumberFormatElementPercent : public TgmNumberFormatElement
{
public:
    void Format(const TgmNumberFormatContext&, TgmNumberFormatResult& AResult) const override
    {
        AResult.Append(u'%');
    }
    quint32 Designator() const override { return gmDesignatorMask(nfdPercent); }
};

// Base of the date parts; FCount is the length of the code's letter run.
class TgmNumberFormatElementDateBase : public TgmNumberFormatElement
{
public:
    explicit TgmNumberFormatElementDateBase(int ACount) : FCount(ACount) {}
    int Count() const { return FCount; }
    void SetCount(int ACount) { FCount = ACount; }

protected:
    // Writes ANumber with at least FCount digits.
    void AppendNumber(TgmNumberFormatResult& AResult, int ANumber, int AMinDigits) const;
    // "#" with IsError when the value has no date.
    static bool CheckDate(const TgmNumberFormatContext& AContext, TgmNumberFormatResult& AResult);

    int FCount;
};

class TgmNumberFormatElementDay : public TgmNumberFormatElementDateBase
{
public:
    using TgmNumberFormatElementDateBase::TgmNumberFormatElementDateBase;
    void Format(const TgmNumberFormatContext& AContext, TgmNumberFormatResult& AResult) const override;
    quint32 Designator() const override { return gmDesignatorMask(nfdDay); }
};

class TgmNumberFormatElementDayOfWeek : public TgmNumberFormatElementDateBase
{
public:
    using TgmNumberFormatElementDateBase::TgmNumberFormatElementDateBase;
    void Format(const TgmNumberFormatContext& AContext, TgmNumberFormatResult& AResult) const override;
    quint32 Designator() const override { return gmDesignatorMask(nfdDayOfWeek); }
};

class TgmNumberFormatElementMonth : public TgmNumberFormatElementDateBase
{
public:
    using TgmNumberFormatElementDateBase::TgmNumberFormatElementDateBase;
    void Format(const TgmNumberFormatContext& AContext, TgmNumberFormatResult& AResult) const override;
    quint32 Designator() const override { return gmDesignatorMask(nfdMonth); }
};

class TgmNumberFormatElementYear : public TgmNumberFormatElementDateBase
{
public:
    using TgmNumberFormatElementDateBase::TgmNumberFormatElementDateBase;
    void Format(const TgmNumberFormatContext& AContext, TgmNumberFormatResult& AResult) const override;
    quint32 Designator() const override { return gmDesignatorMask(nfdYear); }

protected:
    virtual int YearOffset() const { return 0; }
};

// "b": the year of the Buddhist (Thai) calendar.
class TgmNumberFormatElementThaiYear : public TgmNumberFormatElementYear
{
public:
    using TgmNumberFormatElementYear::TgmNumberFormatElementYear;
    quint32 Designator() const override { return gmDesignatorMask(nfdBuddhistYear); }

protected:
    int YearOffset() const override { return 543; }
};

// "e": the year, always with four digits.
class TgmNumberFormatElementInvariantYear : public TgmNumberFormatElementYear
{
public:
    explicit TgmNumberFormatElementInvariantYear() : TgmNumberFormatElementYear(4) {}
    quint32 Designator() const override { return gmDesignatorMask(nfdExponent); }
};

// "g": the Japanese era; shown as nothing.
class TgmNumberFormatElementJapaneseEra : public TgmNumberFormatElementDateBase
{
public:
    using TgmNumberFormatElementDateBase::TgmNumberFormatElementDateBase;
    void Format(const TgmNumberFormatContext&, TgmNumberFormatResult&) const override {}
    quint32 Designator() const override { return gmDesignatorMask(nfdEra); }
};

// "AM/PM" (count 2) or "A/P" (count 1, each letter in the case of the code).
class TgmNumberFormatElementAmPm : public TgmNumberFormatElementDateBase
{
public:
    TgmNumberFormatElementAmPm(int ACount, bool AIsAMLower, bool AIsPMLower)
        : TgmNumberFormatElementDateBase(ACount), FIsAMLower(AIsAMLower), FIsPMLower(AIsPMLower)
    {
    }
    void Format(const TgmNumberFormatContext& AContext, TgmNumberFormatResult& AResult) const override;
    quint32 Designator() const override { return gmDesignatorMask(nfdAmPm); }

private:
    bool FIsAMLower;
    bool FIsPMLower;
};

// Base of the time parts; an elapsed part ("[h]") counts the whole value.
class TgmNumberFormatElementTimeBase : public TgmNumberFormatElementDateBase
{
public:
    TgmNumberFormatElementTimeBase(int ACount, bool AElapsed) : TgmNumberFormatElementDateBase(ACount), FElapsed(AElapsed) {}
    void Format(const TgmNumberFormatContext& AContext, TgmNumberFormatResult& AResult) const override;
    bool IsElapsed() const { return FElapsed; }

protected:
    virtual qint64 GetTimeValue(const TgmNumberFormatDateTimeParts& AParts) const = 0;
    bool FElapsed;
};

class TgmNumberFormatElementHours : public TgmNumberFormatElementTimeBase
{
public:
    using TgmNumberFormatElementTimeBase::TgmNumberFormatElementTimeBase;
    quint32 Designator() const override { return gmDesignatorMask(nfdHours); }
    bool Is12HourTime() const { return FIs12HourTime; }
    void SetIs12HourTime(bool AValue) { FIs12HourTime = AValue; }

protected:
    qint64 GetTimeValue(const TgmNumberFormatDateTimeParts& AParts) const override;

private:
    bool FIs12HourTime = false;
};

class TgmNumberFormatElementMinutes : public TgmNumberFormatElementTimeBase
{
public:
    using TgmNumberFormatElementTimeBase::TgmNumberFormatElementTimeBase;
    quint32 Designator() const override { return gmDesignatorMask(nfdMinutes); }

protected:
    qint64 GetTimeValue(const TgmNumberFormatDateTimeParts& AParts) const override;
};

class TgmNumberFormatElementSeconds : public TgmNumberFormatElementTimeBase
{
public:
    using TgmNumberFormatElementTimeBase::TgmNumberFormatElementTimeBase;
    quint32 Designator() const override { return gmDesignatorMask(nfdSeconds); }

protected:
    qint64 GetTimeValue(const TgmNumberFormatDateTimeParts& AParts) const override;
};

// ".0" to ".000": the decimal separator and the fraction of the second.
class TgmNumberFormatElementMilliseconds : public TgmNumberFormatElementTimeBase
{
public:
    explicit TgmNumberFormatElementMilliseconds(int ACount) : TgmNumberFormatElementTimeBase(ACount, false) {}
    void Format(const TgmNumberFormatContext& AContext, TgmNumberFormatResult& AResult) const override;
    quint32 Designator() const override { return gmDesignatorMask(nfdDigitZero); }

protected:
    qint64 GetTimeValue(const TgmNumberFormatDateTimeParts& AParts) const override;
};
