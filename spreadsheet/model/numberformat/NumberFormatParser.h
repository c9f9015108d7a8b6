#pragma once
// The number-format code parser: turns a code such as
// #,##0.00;[Red]-#,##0.00 or dd/mm/yyyy h:mm into a format tree
// (NumberFormat.h). Codes are read with the invariant symbols ("." decimal,
// "," thousands, "/" date and fraction bar, ":" time) whatever the locale;
// the locale's symbols come in when values are rendered.

#include "spreadsheet/model/numberformat/NumberFormat.h"

#include <QString>
#include <array>

// The designator map of the invariant culture: each code character's set of
// designator bits (TgmNumberFormatDesignatorBit), looked up by the
// character's lower-case form. Characters outside the map are literals.
class TgmNumberFormatLocalizer
{
public:
    TgmNumberFormatLocalizer();

    quint32 Designators(QChar AChar) const;
    const QString& GeneralDesignator() const { return FGeneralDesignator; }

private:
    void GenerateDesignators();
    void AddDesignator(QChar AChar, quint32 AMask);
    // Adds a locale separator: a separator equal to another one or-s its bit
    // into that character's entry.
    void AddSeparator(QChar AChar, TgmNumberFormatDesignatorBit ABit);

    std::array<quint32, 128> FDesignators{};
    QString FGeneralDesignator = QStringLiteral("General");
};

class TgmNumberFormatParser
{
public:
    // The format of a code; nullptr when the code is invalid (the caller
    // then falls back to General). An empty code is General; the built-in id
    // 14 is the locale's short date whatever the code.
    static std::unique_ptr<TgmNumberFormat> Parse(const QString& ACode, int AId);

private:
    enum TState : quint8 { psStart, psDateTime, psNumeric, psExponent, psFraction, psText, psGeneral };

    explicit TgmNumberFormatParser(const QString& ACode);
    std::unique_ptr<TgmNumberFormat> Run();

    bool ParseSection(TState AState);
    void ResetSection();
    // Handles the character at FCurrentIndex in the current state.
    void Step();
    void StepStart(QChar AChar);
    void StepDateTime(QChar AChar);
    void StepDatePart(QChar AChar);
    void StepDateTimeSymbol(QChar AChar);
    void StepNumeric(QChar AChar);
    void StepExponent(QChar AChar);
    void StepFraction(QChar AChar);
    void StepText(QChar AChar);
    void StepGeneral(QChar AChar);
    // Fill, spacing, escaped, quoted and plain literal characters, shared by
    // every state.
    void StepLiteral(QChar AChar);
    // The same, but letters are errors (exponent and fraction states).
    void StepLiteralNoLetter(QChar AChar);
    void StartBracket();
    // A bracket outside the start state; AAllowElapsed in the date-time state.
    void SectionBracket(bool AAllowElapsed);

    QChar At(int AIndex) const { return AIndex < FFormatString.size() ? FFormatString[AIndex] : QChar(); }
    // A letter of a date or time part ("d", "M", "h", "a", "e", ...).
    bool IsDatePart(QChar AChar) const;
    int RunLength(QChar ALower) const;
    bool StartsWithGeneral() const;
    // The text inside the bracket at FCurrentIndex and the index of its "]";
    // false when no "]" follows.
    bool ReadBracket(QString& AInside, int& AClose) const;
    static bool IsElapsedBracket(const QString& AInside);
    static bool ParseLocale(const QString& AInside, QString& ACurrency, int& ALocaleId);

    template <typename T, typename... Args>
    T* Add(Args&&... AArgs)
    {
        auto element = std::make_unique<T>(std::forward<Args>(AArgs)...);
        T* result = element.get();
        FElements.push_back(std::move(element));
        return result;
    }
    void AddLiteral(const QString& AText) { Add<TgmNumberFormatElementBackslashedText>(AText); }
    void Error() { FErrorState = true; }
    // Ends the section at its ";" with the format read.
    void CloseSection(std::unique_ptr<TgmSimpleNumberFormat> APart);

    // Numeric state.
    void AddPlaceholder(QChar AChar);
    void AddDigit(QChar AChar);
    void AddPercent();
    // The digits read so far are the integer part: counted, grouping completed.
    void EndIntegerPart();
    TgmNumericNumberFormatLayout Layout() const;
    void FixGrouping();
    void CloseNumeric();
    // Date-time state.
    bool IsMinuteContext() const;
    bool IsAfterAmPm() const;
    void MakeHours12();
    void MakeMinutesBeforeSeconds();
    void CloseDateTime();

    QString FFormatString;
    int FCurrentIndex = 0;
    TState FState = psStart;
    TgmNumberFormatLocalizer FLocalizer;
    std::vector<std::unique_ptr<TgmSimpleNumberFormat>> FFormats;
    TgmNumberFormatElementList FElements;
    std::unique_ptr<TgmSimpleNumberFormat> FPart;
    bool FErrorState = false;

    // Numeric section counters.
    int FIntegerCount = 0;
    int FDividendCount = 0;
    int FDecimalCount = 0;
    bool FIsDecimal = false;
    int FDecimalSeparatorIndex = -1;
    bool FGrouping = false;
    int FDisplayFactor = 0; // scaling commas since the last digit
    int FPercentCount = 0;
    int FExpIndex = -1;
    int FExpCount = 0;
    bool FExplicitSign = false;
    int FPreFractionIndex = -1;
    int FFractionSeparatorIndex = -1;
    int FDivisor = 0;
    int FDivisorPow = 10000;
    int FDivisorDigits = 0; // digits of an explicit divisor
    int FDivisorCount = 0;  // divisor placeholders
    int FDivisorIndex = -1;
    // Date-time section state.
    bool FElapsed = false;
    int FMillisecondDigits = 0;
    const TgmNumberFormatElementDisplayLocale* FLocale = nullptr;
    bool FGeneralRead = false;
};
