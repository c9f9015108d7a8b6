#pragma once
// Parentheses around a sub-expression, and the names and functions the
// engine does not know: they keep what was typed, write it back unchanged
// and evaluate to #NAME?.

#include "spreadsheet/formulas/ArrayTokens.h"
#include "spreadsheet/formulas/ReferenceLinks.h"

#include <memory>

// The arguments of a call: each holder's text, the settings' list separator
// between them (an empty holder writes nothing).
void gmSpreadSheetAppendArgumentsText(const TgmSpreadSheetFormulaToken* AToken, QString& ABuilder);

// (expression): its children are the enclosed postfix chain.
class TgmSpreadSheetFormulaParenthesesToken : public TgmSpreadSheetFormulaToken
{
public:
    TgmSpreadSheetFormulaToken* CopyToken(int ATargetRow, int ATargetColumn) const override { return new TgmSpreadSheetFormulaParenthesesToken(); }
    // Calculates the enclosed chain and takes its result over whole.
    void Calculate(TgmSpreadSheetFormulaResult& AResult) override;
    void ToText(QStringList& AStack) override;
};

// A name with an optional link (Sheet1!Name, [1]Book!Name); the children of
// an unknown function are its argument holders.
class TgmSpreadSheetFormulaUnknownToken : public TgmSpreadSheetListToken
{
public:
    TgmSpreadSheetFormulaUnknownToken(const QString& AName, std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> ALink);

    void Calculate(TgmSpreadSheetFormulaResult& AResult) override;
    bool CanCalculate() const override { return false; }
    bool IsEnumeration() const override { return false; }
    void ToText(QStringList& AStack) override;

    TgmSpreadSheet3DReferenceCustomLink* Link() const { return FLink.get(); }
    const QString& Name() const { return FName; }

protected:
    // The link's text with its "!" ("" without link); expanded external
    // links are quoted.
    QString LinkPrefix() const;

    std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> FLink;
    QString FName;
};

class TgmSpreadSheetFormulaUnknownNameToken : public TgmSpreadSheetFormulaUnknownToken
{
public:
    TgmSpreadSheetFormulaToken* CopyToken(int ATargetRow, int ATargetColumn) const override;
    using TgmSpreadSheetFormulaUnknownToken::TgmSpreadSheetFormulaUnknownToken;
};

class TgmSpreadSheetFormulaUnknownFunctionToken : public TgmSpreadSheetFormulaUnknownToken
{
public:
    TgmSpreadSheetFormulaToken* CopyToken(int ATargetRow, int ATargetColumn) const override;
    using TgmSpreadSheetFormulaUnknownToken::TgmSpreadSheetFormulaUnknownToken;
    // NAME(arguments).
    void ToText(QStringList& AStack) override;
    void AppendListText(QString& ABuilder) override { gmSpreadSheetAppendArgumentsText(this, ABuilder); }
};
