/*
 * Evaluates parenthesised groups and names or functions that are not known here, and writes them
 * back as formula text. Each ToText adds one finished string to the caller's stack, whatever its
 * children produce. An unknown token holds its name and an optional link: calculating it gives
 * only an error, while its text is rebuilt from both.
 */
#include "spreadsheet/formulas/UnknownTokens.h"

#include "spreadsheet/formulas/CustomFormula.h"
#include "spreadsheet/formulas/FormulaResult.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/base/FormulaErrors.h"

// Appends to ABuilder without clearing it. Each child of AToken holds one argument, whose tokens
// are its own children; an empty holder adds no text but keeps its separator, so 1, nothing, 2
// gives "1,,2".
void gmSpreadSheetAppendArgumentsText(const TgmSpreadSheetFormulaToken* AToken, QString& ABuilder)
{
    const TgmSpreadSheetFormatSettings* settings = AToken->FormatSettings();
    const QChar separator = settings ? settings->Data.ListSeparator : QChar(u',');
    for (const TgmSpreadSheetFormulaToken* holder = AToken->FirstChild(); holder; holder = holder->Next()) {
        if (holder != AToken->FirstChild())
            ABuilder += separator;
        QStringList stack;
        for (TgmSpreadSheetFormulaToken* token = holder->FirstChild(); token; token = token->Next())
            token->ToText(stack);
        ABuilder += stack.join(QString());
    }
}

// ---------------------------------------------------------------------------

void TgmSpreadSheetFormulaParenthesesToken::Calculate(TgmSpreadSheetFormulaResult& AResult)
{
    // Empty parentheses add no value to AResult.
    if (!FChildFirst)
        return;
    if (FOwner) {
        AResult.AddResultValue(FOwner->Calculate(FChildFirst, AResult.ArrayContext()));
        return;
    }
    // Without an owner the group is calculated into its own result, then handed over as a single
    // value under the same array context.
    auto result = std::make_unique<TgmSpreadSheetFormulaResult>(AResult.Owner());
    result->SetArrayContext(AResult.ArrayContext());
    CalculateTokens(FChildFirst, *result, false);
    AResult.AddResultValue(std::move(result));
}

void TgmSpreadSheetFormulaParenthesesToken::ToText(QStringList& AStack)
{
    QStringList stack;
    for (TgmSpreadSheetFormulaToken* token = FChildFirst; token; token = token->Next())
        token->ToText(stack);
    AStack.append(u'(' + stack.join(QString()) + u')');
}

// ---------------------------------------------------------------------------

TgmSpreadSheetFormulaUnknownToken::TgmSpreadSheetFormulaUnknownToken(
    const QString& AName, std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> ALink)
    : FLink(std::move(ALink)), FName(AName)
{
    // FLink is tested because ALink is already empty after the move. Copies pass through here too,
    // so a cloned link gets the copy as its owner.
    if (FLink)
        FLink->SetOwner(this);
}

TgmSpreadSheetFormulaToken* TgmSpreadSheetFormulaUnknownNameToken::CopyToken(int, int) const
{
    // The target cell is ignored, as a name and its link hold no coordinates.
    return new TgmSpreadSheetFormulaUnknownNameToken(FName, FLink ? FLink->Clone() : nullptr);
}

TgmSpreadSheetFormulaToken* TgmSpreadSheetFormulaUnknownFunctionToken::CopyToken(int, int) const
{
    return new TgmSpreadSheetFormulaUnknownFunctionToken(FName, FLink ? FLink->Clone() : nullptr);
}

void TgmSpreadSheetFormulaUnknownToken::Calculate(TgmSpreadSheetFormulaResult& AResult)
{
    // Arguments are not evaluated.
    AResult.SetError(ecName);
}

QString TgmSpreadSheetFormulaUnknownToken::LinkPrefix() const
{
    if (!FLink)
        return QString();
    const QString text = FLink->ToString();
    if (text.isEmpty())
        return QString();
    const TgmSpreadSheetFormatSettings* settings = FormatSettings();
    // An expanded external link names a file: quoted, so that its path
    // characters read back as one prefix.
    if (settings && settings->ExpandExternalLinks() &&
        dynamic_cast<const TgmSpreadSheet3DReferenceCustomExternalLink*>(FLink.get())) {
        // The "!" comes off first so that it can follow the closing quote, and inner quotes are
        // doubled before the outer ones are added: it's! becomes 'it''s'!.
        QString body = text.endsWith(u'!') ? text.chopped(1) : text;
        body.replace(u'\'', QStringLiteral("''"));
        return u'\'' + body + QStringLiteral("'!");
    }
    return FLink->ReferencePrefix();
}

void TgmSpreadSheetFormulaUnknownToken::ToText(QStringList& AStack)
{
    AStack.append(LinkPrefix() + FName);
}

void TgmSpreadSheetFormulaUnknownFunctionToken::ToText(QStringList& AStack)
{
    QString text = LinkPrefix() + FName + u'(';
    AppendListText(text);
    text += u')';
    AStack.append(text);
}
