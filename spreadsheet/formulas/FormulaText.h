#pragma once
// Formula text output. A formula is a postfix token chain; its infix text is
// built on a stack of strings: each token's ToText adds one string, and an
// operator takes its operands' strings off the end and adds one in their
// place, so a well-formed chain leaves exactly the infix text. An ill-formed
// chain still gives text: missing operands are empty, extra strings are
// written one after another.
//
// The quoting routines are shared with the worksheet functions and the file
// formats.

#include <QString>
#include <QStringList>

class TgmSpreadSheetFormulaToken;

// The text of the chain starting at AToken; empty for nil.
QString TokensToText(TgmSpreadSheetFormulaToken* AToken);
// Appends the text of the chain to ABuilder.
void TokensToText(TgmSpreadSheetFormulaToken* AToken, QString& ABuilder);
// Takes the string at Count + AOffset (-1: the last) off the stack; the
// empty string, removing nothing, when there is none.
QString PopText(QStringList& AStack, int AOffset);
// The text between double quotes, its double quotes doubled.
QString QuoteFormulaString(const QString& AText);
// Every AQuote doubled.
QString EscapeQuoteChars(const QString& AText, QChar AQuote);
// Every doubled AQuote made single.
QString UnescapeQuoteChars(const QString& AText, QChar AQuote);
