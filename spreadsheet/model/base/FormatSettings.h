#pragma once
// The format settings of a workbook: how values and formulas are written and
// read as text (decimal, list and array separators, currency text, operator
// texts, the characters that end a name in formula text, R1C1 or A1
// references, the date system and the function names).
//
// Three levels: the custom settings carry the locale record and the date
// system (what number formats need); the format settings add what formula
// text needs (file formats create one of their own for a load or a save);
// the control settings are the workbook's own, following the user's locale
// and the workbook's options.
//
// Also here: the two routines that turn numbers into text and text into
// numbers the way the workbook shows and reads them.

#include "platform/LocaleFormatSettings.h"

#include <QChar>
#include <QString>
#include <array>

struct TuiResourceString;

enum TgmSpreadSheetDateTimeSystem : quint8 { dts1900, dts1904, dtsDefault };

// Operators of formula text; the order is the order of the operator table
// (and of the BIFF operator tokens).
enum TgmSpreadSheetFormulaOperation : quint8 {
    opAdd,
    opSub,
    opMul,
    opDiv,
    opPower,
    opConcat,
    opLT,
    opLE,
    opEQ,
    opGE,
    opGT,
    opNE,
    opIsect,
    opUnion,
    opRange,
    opUplus,
    opUminus,
    opPercent,
    opParen
};
constexpr int gmSpreadSheetFormulaOperationCount = opParen + 1;

// The default text of an operator ("+", "<>", " " for the intersection, empty
// for the unary plus and the parentheses).
QString gmSpreadSheetDefaultOperationText(TgmSpreadSheetFormulaOperation operation);

class TgmSpreadSheetCustomFormatSettings
{
public:
    // Settings of the invariant locale, 1900 date system.
    TgmSpreadSheetCustomFormatSettings();
    // Settings made of a locale record and a date system, as they stand.
    TgmSpreadSheetCustomFormatSettings(const TuiFormatSettings& data, TgmSpreadSheetDateTimeSystem dateTimeSystem);
    virtual ~TgmSpreadSheetCustomFormatSettings() = default;
    TgmSpreadSheetCustomFormatSettings(const TgmSpreadSheetCustomFormatSettings&) = delete;
    TgmSpreadSheetCustomFormatSettings& operator=(const TgmSpreadSheetCustomFormatSettings&) = delete;

    // The Windows locale id the settings are read from.
    virtual int GetLocaleID() const;
    virtual void Assign(const TgmSpreadSheetCustomFormatSettings& source);
    // Reads Data from the locale of GetLocaleID and resets the date system.
    virtual void UpdateSettings();

    TuiFormatSettings Data;
    TgmSpreadSheetDateTimeSystem DateTimeSystem = dts1900;

protected:
    // For subclasses, whose own constructors call their UpdateSettings.
    struct TNoUpdate {};
    explicit TgmSpreadSheetCustomFormatSettings(TNoUpdate) {}
};

class TgmSpreadSheetFormatSettings : public TgmSpreadSheetCustomFormatSettings
{
public:
    TgmSpreadSheetFormatSettings();

    // Copies everything, the formula-text fields too when the source has them.
    void Assign(const TgmSpreadSheetCustomFormatSettings& source) override;
    void UpdateSettings() override;
    // Whether external links are written out in full in formula text.
    virtual bool ExpandExternalLinks() const;
    // The name of a worksheet function as formula text shows it: here the
    // English name in upper case, whatever the user's language.
    virtual QString GetFunctionName(const TuiResourceString& name) const;

    QChar DecimalSeparator() const { return Data.DecimalSeparator; }
    void SetDecimalSeparator(QChar value) { Data.DecimalSeparator = value; }
    QChar ListSeparator() const { return Data.ListSeparator; }
    void SetListSeparator(QChar value) { Data.ListSeparator = value; }

    // Resets the operator texts to their defaults and rebuilds BreakChars.
    void UpdateOperations();
    // The characters that end an identifier in formula text.
    void BuildBreakChars();
    bool IsBreakChar(QChar c) const { return BreakChars.contains(c); }

    QChar ArraySeparator = u';';
    QString BreakChars;
    QString CurrencyFormat;
    std::array<QString, gmSpreadSheetFormulaOperationCount> Operations;
    bool R1C1Reference = false;

protected:
    explicit TgmSpreadSheetFormatSettings(TNoUpdate tag) : TgmSpreadSheetCustomFormatSettings(tag) {}
};

// What the workbook's settings read from the workbook: its implementation is
// the workbook control.
class IgmSpreadSheetFormatSettingsOwner
{
public:
    // OptionsView.R1C1Reference of the workbook.
    virtual bool GetR1C1Reference() const = 0;
    // The date system in use (dtsDefault resolved).
    virtual TgmSpreadSheetDateTimeSystem GetActualDateTimeSystem() const = 0;

protected:
    ~IgmSpreadSheetFormatSettingsOwner() = default;
};

class TgmSpreadSheetControlFormatSettings : public TgmSpreadSheetFormatSettings
{
public:
    // AOwner may be null (A1 references, 1900 date system).
    explicit TgmSpreadSheetControlFormatSettings(const IgmSpreadSheetFormatSettingsOwner* owner);

    int GetLocaleID() const override;
    void UpdateSettings() override;
    bool ExpandExternalLinks() const override;
    // The function name in the user's language when the translation table
    // has it, in upper case.
    QString GetFunctionName(const TuiResourceString& name) const override;

    const IgmSpreadSheetFormatSettingsOwner* Owner() const { return FOwner; }

private:
    const IgmSpreadSheetFormatSettingsOwner* FOwner;
};

// A text read as a number with the global format settings, else as a date
// and time (its serial); false when it is neither.
bool gmSpreadSheetTryStrToNumber(const QString& text, double& value);
