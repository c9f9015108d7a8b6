/*
 * Writes a token chain as infix text through a shared stack of strings and handles the quotes of
 * string literals: QuoteFormulaString wraps what EscapeQuoteChars doubles, so a"b becomes "a""b",
 * and UnescapeQuoteChars undoes the doubling.
 */
#include "spreadsheet/formulas/FormulaText.h"

#include "spreadsheet/formulas/FormulaToken.h"

void TokensToText(TgmSpreadSheetFormulaToken* AToken, QString& ABuilder)
{
    if (!AToken)
        return;
    QStringList stack;
    stack.reserve(8);
    for (TgmSpreadSheetFormulaToken* token = AToken; token; token = token->Next())
        token->ToText(stack);
    for (const QString& text : stack)
        ABuilder += text;
}

QString TokensToText(TgmSpreadSheetFormulaToken* AToken)
{
    QString text;
    TokensToText(AToken, text);
    return text;
}

// An entry may come from the middle: of three strings, offset -2 takes index 1 and the last one
// moves down to index 1, so offsets must be worked out again after each call.
QString PopText(QStringList& AStack, int AOffset)
{
    const qsizetype index = AStack.size() + AOffset;
    if (index < 0 || index >= AStack.size())
        return QString();
    return AStack.takeAt(index);
}

QString QuoteFormulaString(const QString& AText)
{
    QString text;
    text.reserve(AText.size() + 2);
    text += u'"';
    text += EscapeQuoteChars(AText, u'"');
    text += u'"';
    return text;
}

QString EscapeQuoteChars(const QString& AText, QChar AQuote)
{
    if (!AText.contains(AQuote))
        return AText;
    QString text = AText;
    text.replace(AQuote, QString(2, AQuote));
    return text;
}

QString UnescapeQuoteChars(const QString& AText, QChar AQuote)
{
    const QString doubled(2, AQuote);
    if (!AText.contains(doubled))
        return AText;
    QString text = AText;
    text.replace(doubled, QString(AQuote));
    return text;
}
