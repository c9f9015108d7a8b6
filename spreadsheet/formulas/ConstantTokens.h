/*
 * Defines the tokens that hold their own value and so need no cell to be evaluated. Each class
 * stores one value, copies itself, gives the value with an error code and appends its text to a
 * stack. Integers and floats also join the plain evaluation, which works on bare doubles and
 * avoids a result object; dates refuse it and go through Calculate. The number classes share the
 * folding of a unary sign, each supplying its own SetSign.
 */
#pragma once
// The leaves of a formula: constants written in its text (numbers, texts,
// Booleans, errors, empty arguments) and the value tokens that evaluation
// creates on the result stack.

#include "platform/Currency.h"
#include "spreadsheet/formulas/FormulaToken.h"
#include "spreadsheet/model/base/FormatSettings.h"

// Declared with its underlying type so that it can be used by value here without the full list of
// codes; the type must match the one in the enum's definition.
enum TgmSpreadSheetFormulaErrorCode : quint8;

// An empty argument: reads as 0, pushes a Null value.
class TgmSpreadSheetFormulaNullToken : public TgmSpreadSheetFormulaToken
{
public:
    // The target cell is ignored here and in the other copies below, since a constant does not
    // depend on its place. The copy is a new object that the caller must take over.
    TgmSpreadSheetFormulaToken* CopyToken(int ATargetRow, int ATargetColumn) const override { return new TgmSpreadSheetFormulaNullToken(); }
    void Calculate(TgmSpreadSheetFormulaResult& AResult) override;
    void GetValue(TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    // The empty entry still counts: the stack gets one text for this argument, as it does for a
    // written one.
    void ToText(QStringList& AStack) override { AStack.append(QString()); }
};

// A text literal, written with quotes.
class TgmSpreadSheetFormulaStringValueToken : public TgmSpreadSheetFormulaToken
{
public:
    TgmSpreadSheetFormulaToken* CopyToken(int ATargetRow, int ATargetColumn) const override { return new TgmSpreadSheetFormulaStringValueToken(FValue); }
    explicit TgmSpreadSheetFormulaStringValueToken(const QString& AValue) : FValue(AValue) {}
    void GetValue(TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    void ToText(QStringList& AStack) override;
    const QString& Value() const { return FValue; }

protected:
    // Protected because the unquoted variant below writes and copies the same text.
    QString FValue;
};

// Text written as it stands (no quotes).
class TgmSpreadSheetFormulaTextValueToken : public TgmSpreadSheetFormulaStringValueToken
{
public:
    // Needs its own copy method: the inherited one would make a string token, and the copied text
    // would gain quotes.
    TgmSpreadSheetFormulaToken* CopyToken(int ATargetRow, int ATargetColumn) const override { return new TgmSpreadSheetFormulaTextValueToken(FValue); }
    using TgmSpreadSheetFormulaStringValueToken::TgmSpreadSheetFormulaStringValueToken;
    void ToText(QStringList& AStack) override { AStack.append(FValue); }
};

// The base of the defined-name token: a name whose texts are not numbers.
class TgmSpreadSheetFormulaCustomDefinedNameToken : public TgmSpreadSheetFormulaStringValueToken
{
public:
    using TgmSpreadSheetFormulaStringValueToken::TgmSpreadSheetFormulaStringValueToken;
    bool CanConvertStrToNumber() const override { return false; }
};

// Any value, mostly one computed by an operator or function.
class TgmSpreadSheetFormulaVariantToken : public TgmSpreadSheetFormulaToken
{
public:
    TgmSpreadSheetFormulaToken* CopyToken(int ATargetRow, int ATargetColumn) const override { return new TgmSpreadSheetFormulaVariantToken(FValue); }
    explicit TgmSpreadSheetFormulaVariantToken(const TuiVariant& AValue) : FValue(AValue) {}
    void GetValue(TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    // A computed value has no source text, so it only fills its place on the stack.
    void ToText(QStringList& AStack) override { AStack.append(QString()); }
    // Empty or Null becomes Integer 0.
    void ConvertNullValueToZero();
    const TuiVariant& Value() const { return FValue; }

private:
    TuiVariant FValue;
};

// A TRUE or FALSE constant. Its words are fixed and do not come from the format settings, unlike
// the decimal separator of a float.
class TgmSpreadSheetFormulaBooleanValueToken : public TgmSpreadSheetFormulaToken
{
public:
    TgmSpreadSheetFormulaToken* CopyToken(int ATargetRow, int ATargetColumn) const override { return new TgmSpreadSheetFormulaBooleanValueToken(FValue); }
    explicit TgmSpreadSheetFormulaBooleanValueToken(bool AValue) : FValue(AValue) {}
    void GetValue(TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    void ToText(QStringList& AStack) override;
    bool Value() const { return FValue; }

private:
    bool FValue;
};

// The base of the number constants; the parser folds a unary sign into them.
class TgmSpreadSheetFormulaNumericValueToken : public TgmSpreadSheetFormulaToken
{
public:
    // Negates the value when its sign differs from ASign (-1, 0 or 1);
    // answers whether it differed.
    virtual bool SetSign(int ASign) = 0;
    // Not virtual: it only maps the operation to a sign, and the concrete class decides in SetSign
    // how its value is negated.
    bool CombineWithUnaryOperation(TgmSpreadSheetFormulaOperation AOperation);
};

// A whole number within 32 bits. Negating it must stay in that range, which is why SetSign can
// refuse.
class TgmSpreadSheetFormulaIntegerValueToken : public TgmSpreadSheetFormulaNumericValueToken
{
public:
    TgmSpreadSheetFormulaToken* CopyToken(int ATargetRow, int ATargetColumn) const override { return new TgmSpreadSheetFormulaIntegerValueToken(FValue); }
    explicit TgmSpreadSheetFormulaIntegerValueToken(qint32 AValue) : FValue(AValue) {}
    void GetValue(TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    // The flag marks the number as an integer. The formula's CalculatePlain turns down a final
    // result that carries it, so =5 is calculated the full way and keeps its integer type instead
    // of becoming a double.
    bool CalculatePlain(TgmSpreadSheetPlainValues& AValues) override { return AValues.Push(FValue, true); }
    // Needs no format settings, as a whole number has no decimal separator.
    void ToText(QStringList& AStack) override { AStack.append(QString::number(FValue)); }
    bool SetSign(int ASign) override;
    qint32 Value() const { return FValue; }

private:
    qint32 FValue;
};

// A double constant, and the base of the date-time constant, which stores its date in the same
// field.
class TgmSpreadSheetFormulaFloatValueToken : public TgmSpreadSheetFormulaNumericValueToken
{
public:
    TgmSpreadSheetFormulaToken* CopyToken(int ATargetRow, int ATargetColumn) const override { return new TgmSpreadSheetFormulaFloatValueToken(FValue); }
    explicit TgmSpreadSheetFormulaFloatValueToken(double AValue) : FValue(AValue) {}
    void GetValue(TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    // Not marked as an integer, so a formula that is just 2.5 can finish in the plain evaluation.
    bool CalculatePlain(TgmSpreadSheetPlainValues& AValues) override { return AValues.Push(FValue, false); }
    void ToText(QStringList& AStack) override;
    bool SetSign(int ASign) override;
    double Value() const { return FValue; }

protected:
    // Protected because the date-time token reads it as its date number.
    double FValue;
};

// A date-time constant (a run-time date-time).
class TgmSpreadSheetFormulaDateTimeValueToken : public TgmSpreadSheetFormulaFloatValueToken
{
public:
    // Without this override a copied date would become a plain float token and lose its date type.
    // SetSign needs none: the inherited one negates the number and the token stays a date.
    TgmSpreadSheetFormulaToken* CopyToken(int ATargetRow, int ATargetColumn) const override { return new TgmSpreadSheetFormulaDateTimeValueToken(FValue); }
    using TgmSpreadSheetFormulaFloatValueToken::TgmSpreadSheetFormulaFloatValueToken;
    void Calculate(TgmSpreadSheetFormulaResult& AResult) override;
    // A date is no plain number: its arithmetic gives dates.
    bool CalculatePlain(TgmSpreadSheetPlainValues& AValues) override { return false; }
    void GetValue(TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    void ToText(QStringList& AStack) override;
};

// A currency constant, kept as a scaled integer so that its amount stays exact; it becomes a
// double only when written as text. It does not override CalculatePlain, so the base token's
// answer holds.
class TgmSpreadSheetFormulaCurrencyValueToken : public TgmSpreadSheetFormulaNumericValueToken
{
public:
    TgmSpreadSheetFormulaToken* CopyToken(int ATargetRow, int ATargetColumn) const override { return new TgmSpreadSheetFormulaCurrencyValueToken(FValue); }
    explicit TgmSpreadSheetFormulaCurrencyValueToken(TCurrency AValue) : FValue(AValue) {}
    void GetValue(TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    void ToText(QStringList& AStack) override;
    bool SetSign(int ASign) override;
    TCurrency Value() const { return FValue; }

private:
    TCurrency FValue;
};

// An error constant: evaluating it sets the error on the result.
class TgmSpreadSheetFormulaErrorValueToken : public TgmSpreadSheetFormulaToken
{
public:
    TgmSpreadSheetFormulaToken* CopyToken(int ATargetRow, int ATargetColumn) const override { return new TgmSpreadSheetFormulaErrorValueToken(FErrorCode); }
    explicit TgmSpreadSheetFormulaErrorValueToken(TgmSpreadSheetFormulaErrorCode AErrorCode) : FErrorCode(AErrorCode)
    {
    }
    void Calculate(TgmSpreadSheetFormulaResult& AResult) override;
    // Fills both outputs: the error's text as the value, and the code that marks it as an error.
    void GetValue(TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    void ToText(QStringList& AStack) override;
    TgmSpreadSheetFormulaErrorCode ErrorCode() const { return FErrorCode; }

private:
    // Set once by the constructor; value, text and evaluation are all derived from this code.
    TgmSpreadSheetFormulaErrorCode FErrorCode;
};
