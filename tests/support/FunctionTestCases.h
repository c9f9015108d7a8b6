#pragma once
// Tables of function cases for the function tests: a reader of the small
// formula language of the case tables, NAME(argument, ...) whose arguments
// are cells (A1), areas (A1:B3), numbers, TRUE/FALSE, quoted texts, array
// constants ({1,2;3,4}) or nested calls, made into the stand-in token trees;
// and a reader of the expected-results CSV files.

#include "support/FunctionTestTokens.h"

#include "spreadsheet/formulas/ArrayTokens.h"
#include "spreadsheet/formulas/ConstantTokens.h"

#include <QFile>
#include <QPoint>
#include <QRegularExpression>
#include <QStringList>
#include <vector>

// "A10" as (column, row), 0-based.
inline QPoint gmTestCellPosition(const QString& AText)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^([A-Z])([0-9]+)$")).match(AText);
    return QPoint(m.captured(1)[0].unicode() - u'A', m.captured(2).toInt() - 1);
}

inline TgmSpreadSheetFormulaToken* gmTestLiteral(const QString& AText)
{
    if (AText == QLatin1String("TRUE") || AText == QLatin1String("FALSE"))
        return new TgmSpreadSheetFormulaBooleanValueToken(AText == QLatin1String("TRUE"));
    if (AText.startsWith(u'"'))
        return new TgmSpreadSheetFormulaStringValueToken(AText.mid(1, AText.size() - 2));
    return new TgmSpreadSheetFormulaFloatValueToken(AText.toDouble());
}

// Splits at the separator outside quotes, braces and parentheses.
inline QStringList gmTestSplitTopLevel(const QString& AText, QChar ASeparator)
{
    QStringList parts;
    QString current;
    int depth = 0;
    bool quoted = false;
    for (QChar c : AText) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u'{' || c == u'('))
            ++depth;
        else if (!quoted && (c == u'}' || c == u')'))
            --depth;
        if (c == ASeparator && !quoted && depth == 0) {
            parts.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.append(current);
    return parts;
}

inline TgmSpreadSheetFormulaToken* gmTestParseCase(const QString& AText);

// One argument of a case; null for an empty argument.
inline TgmSpreadSheetFormulaToken* gmTestParseArgument(const QString& APart)
{
    static const QRegularExpression cell(QStringLiteral("^[A-Z][0-9]+$"));
    static const QRegularExpression call(QStringLiteral("^[A-Z][A-Z0-9.]*\\("));
    if (APart.isEmpty())
        return nullptr;
    if (APart.startsWith(u'{')) {
        auto* array = new TgmSpreadSheetFormulaArrayToken();
        const QStringList rows = gmTestSplitTopLevel(APart.mid(1, APart.size() - 2), u';');
        for (qsizetype r = 0; r < rows.size(); ++r) {
            if (r > 0)
                array->AddRowSeparator();
            for (const QString& element : gmTestSplitTopLevel(rows[r], u','))
                array->AddElement(gmTestLiteral(element));
        }
        return array;
    }
    if (call.match(APart).hasMatch())
        return gmTestParseCase(APart);
    if (APart.contains(u':')) {
        const QPoint a = gmTestCellPosition(APart.section(u':', 0, 0));
        const QPoint b = gmTestCellPosition(APart.section(u':', 1, 1));
        return new TTestAreaReferenceToken(a.y(), a.x(), b.y(), b.x());
    }
    if (cell.match(APart).hasMatch()) {
        const QPoint a = gmTestCellPosition(APart);
        return new TTestCellReferenceToken(a.y(), a.x());
    }
    return gmTestLiteral(APart);
}

// NAME(argument, ...) as a token tree; NAME() is a call without arguments.
inline TgmSpreadSheetFormulaToken* gmTestParseCase(const QString& AText)
{
    const qsizetype open = AText.indexOf(u'(');
    const QString name = AText.left(open);
    const QString body = AText.mid(open + 1, AText.size() - open - 2);
    std::vector<TgmSpreadSheetFormulaToken*> arguments;
    if (!body.isEmpty()) {
        for (const QString& part : gmTestSplitTopLevel(body, u','))
            arguments.push_back(gmTestParseArgument(part));
    }
    return gmTestCall(name, arguments);
}

// A small reader of CSV files (quoted fields, doubled quotes).
inline std::vector<QStringList> gmTestReadCsv(const QString& APath)
{
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<QStringList> rows;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        QStringList fields;
        QString field;
        bool quoted = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (c == u'"') {
                if (quoted && i + 1 < line.size() && line[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = !quoted;
                }
            } else if (c == u',' && !quoted) {
                fields.append(field);
                field.clear();
            } else {
                field += c;
            }
        }
        fields.append(field);
        rows.push_back(fields);
    }
    return rows;
}
