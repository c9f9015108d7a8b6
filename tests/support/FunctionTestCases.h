#pragma once
// Function test cases: a reader of formula texts into chains of the
// stand-in tokens, for the tests and benchmarks that build formulas without
// the workbook's parser (numbers, "texts", TRUE/FALSE, error constants,
// {array;constants}, A1 cells and A1:B2 areas (also A:A columns), nested
// calls NAME(a,,b) with empty arguments, parentheses, the unary minus, the
// percent sign and the binary operators ^ * / + - & = <> < <= > >=); a
// reader of the expected-results CSV files the case tables are kept in, and
// the one loop that checks a workbook against such a file.

#include "FormulaTestWorkbook.h"
#include "FunctionTestTokens.h"

#include "spreadsheet/formulas/ArrayTokens.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/references/A1Columns.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

class TTestFormulaReader
{
public:
    explicit TTestFormulaReader(const QString& AText) : FText(AText) {}

    // The chain of the whole text (a leading "=" is skipped); throws on a
    // text it does not read.
    TgmSpreadSheetFormulaToken* Read()
    {
        if (Peek() == u'=')
            ++FPos;
        TgmSpreadSheetFormulaToken* chain = Expression(0);
        SkipSpaces();
        if (FPos != FText.size())
            Fail("trailing text");
        return chain;
    }

private:
    [[noreturn]] void Fail(const char* AWhat)
    {
        throw std::runtime_error(std::string(AWhat) + " at " + std::to_string(FPos) + " in " + FText.toStdString());
    }
    void SkipSpaces()
    {
        while (FPos < FText.size() && FText[FPos] == u' ')
            ++FPos;
    }
    QChar Peek()
    {
        SkipSpaces();
        return FPos < FText.size() ? FText[FPos] : QChar();
    }
    bool Take(QStringView AToken)
    {
        SkipSpaces();
        if (QStringView(FText).mid(FPos).startsWith(AToken)) {
            FPos += AToken.size();
            return true;
        }
        return false;
    }

    // Binary operators by priority, lowest first.
    struct TBinary
    {
        const char16_t* Text;
        TgmSpreadSheetFormulaOperation Operation;
        int Priority;
    };
    static constexpr TBinary Binaries[] = {
        {u"<>", opNE, 0}, {u"<=", opLE, 0}, {u">=", opGE, 0}, {u"=", opEQ, 0}, {u"<", opLT, 0},
        {u">", opGT, 0},  {u"&", opConcat, 1}, {u"+", opAdd, 2}, {u"-", opSub, 2}, {u"*", opMul, 3},
        {u"/", opDiv, 3}, {u"^", opPower, 4},
    };

    static TgmSpreadSheetFormulaToken* Append(TgmSpreadSheetFormulaToken* AChain, TgmSpreadSheetFormulaToken* AToken)
    {
        return TgmSpreadSheetFormulaToken::Append(AChain, AToken);
    }

    TgmSpreadSheetFormulaToken* Expression(int AMinPriority)
    {
        TgmSpreadSheetFormulaToken* left = Unary();
        for (;;) {
            const TBinary* found = nullptr;
            SkipSpaces();
            for (const TBinary& binary : Binaries)
                if (binary.Priority >= AMinPriority && QStringView(FText).mid(FPos).startsWith(QStringView(binary.Text))) {
                    found = &binary;
                    break;
                }
            if (!found)
                return left;
            FPos += QStringView(found->Text).size();
            TgmSpreadSheetFormulaToken* right = Expression(found->Priority + 1);
            left = Append(Append(left, right), gmTestOp(found->Operation));
        }
    }

    TgmSpreadSheetFormulaToken* Unary()
    {
        if (Take(u"-"))
            return Append(Unary(), gmTestOp(opUminus));
        if (Take(u"+"))
            return Unary();
        TgmSpreadSheetFormulaToken* operand = Primary();
        if (Take(u"%"))
            operand = Append(operand, gmTestOp(opPercent));
        return operand;
    }

    TgmSpreadSheetFormulaToken* Constant()
    {
        const QChar c = Peek();
        if (c == u'"') {
            QString text;
            ++FPos;
            for (;;) {
                if (FPos >= FText.size())
                    Fail("open text");
                if (FText[FPos] == u'"') {
                    if (FPos + 1 < FText.size() && FText[FPos + 1] == u'"') {
                        text += u'"';
                        FPos += 2;
                        continue;
                    }
                    ++FPos;
                    return new TgmSpreadSheetFormulaStringValueToken(text);
                }
                text += FText[FPos++];
            }
        }
        if (c == u'#') {
            for (int code = ecNull; code <= ecNA; ++code) {
                const QString name = gmSpreadSheetErrorCodeToString(TgmSpreadSheetFormulaErrorCode(code));
                if (Take(name))
                    return new TgmSpreadSheetFormulaErrorValueToken(TgmSpreadSheetFormulaErrorCode(code));
            }
            Fail("error constant");
        }
        if (c == u'-') {
            ++FPos;
            TgmSpreadSheetFormulaToken* number = Constant();
            if (auto* n = dynamic_cast<TgmSpreadSheetFormulaNumericValueToken*>(number))
                n->SetSign(-1);
            return number;
        }
        if (c.isDigit() || c == u'.') {
            const qsizetype start = FPos;
            while (FPos < FText.size() && (FText[FPos].isDigit() || FText[FPos] == u'.'))
                ++FPos;
            if (FPos < FText.size() && (FText[FPos] == u'E' || FText[FPos] == u'e')) {
                ++FPos;
                if (FPos < FText.size() && (FText[FPos] == u'+' || FText[FPos] == u'-'))
                    ++FPos;
                while (FPos < FText.size() && FText[FPos].isDigit())
                    ++FPos;
            }
            const QString number = FText.mid(start, FPos - start);
            bool isInteger = false;
            const qlonglong integer = number.toLongLong(&isInteger);
            if (isInteger && integer <= 0x7FFFFFFF)
                return new TgmSpreadSheetFormulaIntegerValueToken(qint32(integer));
            return new TgmSpreadSheetFormulaFloatValueToken(number.toDouble());
        }
        if (Take(u"TRUE"))
            return new TgmSpreadSheetFormulaBooleanValueToken(true);
        if (Take(u"FALSE"))
            return new TgmSpreadSheetFormulaBooleanValueToken(false);
        Fail("constant");
    }

    // Letters (one to three, as the reference parser takes them), then
    // digits unless the reference is a whole column; "$" is skipped.
    bool CellAt(qsizetype& APos, int& ARow, int& AColumn, bool& AWholeColumn)
    {
        qsizetype p = APos;
        auto skipDollar = [&] {
            if (p < FText.size() && FText[p] == u'$')
                ++p;
        };
        skipDollar();
        const TgmA1ColumnRun letters =
            gmReadA1Column(FText.constData() + p, FText.size() - p, gmA1ThreeLetterColumnCount);
        if (!letters.IsColumn())
            return false;
        p += letters.Letters;
        skipDollar();
        QString digits;
        while (p < FText.size() && FText[p].isDigit())
            digits += FText[p++];
        if (p < FText.size() && (FText[p] == u'(' || FText[p] == u'.' || FText[p].isLetter()))
            return false;
        AWholeColumn = digits.isEmpty();
        AColumn = letters.Column;
        ARow = AWholeColumn ? 0 : digits.toInt() - 1;
        APos = p;
        return true;
    }

    TgmSpreadSheetFormulaToken* Primary()
    {
        const QChar c = Peek();
        if (c == u'(') {
            ++FPos;
            TgmSpreadSheetFormulaToken* inner = Expression(0);
            if (!Take(u")"))
                Fail("missing )");
            return inner;
        }
        if (c == u'{') {
            ++FPos;
            auto* array = new TgmSpreadSheetFormulaArrayToken();
            for (;;) {
                array->AddElement(Constant());
                if (Take(u","))
                    continue;
                if (Take(u";")) {
                    array->AddRowSeparator();
                    continue;
                }
                if (Take(u"}"))
                    return array;
                Fail("array");
            }
        }
        if (c.isUpper() || c == u'$') {
            qsizetype p = FPos;
            int row = 0;
            int column = 0;
            bool whole = false;
            if (CellAt(p, row, column, whole)) {
                int row2 = row;
                int column2 = column;
                bool whole2 = false;
                if (p < FText.size() && FText[p] == u':') {
                    qsizetype q = p + 1;
                    if (!CellAt(q, row2, column2, whole2))
                        Fail("area");
                    p = q;
                }
                if (whole || whole2) {
                    row = 0;
                    row2 = 1048575;
                }
                FPos = p;
                if (row == row2 && column == column2)
                    return new TTestCellReferenceToken(row, column, FView);
                return new TTestAreaReferenceToken(row, column, row2, column2, FView);
            }
            const qsizetype start = FPos;
            while (FPos < FText.size() && (FText[FPos].isLetterOrNumber() || FText[FPos] == u'.' || FText[FPos] == u'_'))
                ++FPos;
            const QString name = FText.mid(start, FPos - start);
            if (Take(u"(")) {
                std::vector<TgmSpreadSheetFormulaToken*> arguments;
                if (!Take(u")")) {
                    for (;;) {
                        const QChar next = Peek();
                        if (next == u',' || next == u')')
                            arguments.push_back(new TgmSpreadSheetFormulaNullToken());
                        else
                            arguments.push_back(Expression(0));
                        if (Take(u","))
                            continue;
                        if (Take(u")"))
                            break;
                        Fail("arguments");
                    }
                }
                return gmTestCall(name, arguments);
            }
            FPos = start;
        }
        return Constant();
    }

    QString FText;
    qsizetype FPos = 0;

public:
    // The sheet the references read (nil: the formula's own).
    TgmSpreadSheetCustomView* FView = nullptr;
};

inline TgmSpreadSheetFormulaToken* gmTestFormula(const QString& AText)
{
    return TTestFormulaReader(AText).Read();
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

// The case loop of the tables kept in CSV files under tests/data/functions/
// (each made by the script beside it): a header line, then one case a row,
// its formula first. APut(row, column, formula) puts every formula into a
// cell of its own, case i (1 the first) at row AFirstRow + i of AColumn; all
// are calculated together; ACheck(fields, value) then compares each case
// with the value its cell shows. The file must hold more than AMinimumRows
// rows; the loop stops at the first fatal failure.
template <typename TPut, typename TCheck>
void gmTestCheckCsvCases(TTestFormulaWorkbook& AWorkbook, const QString& APath, size_t AMinimumRows, int AFirstRow,
                         int AColumn, TPut&& APut, TCheck&& ACheck)
{
    const std::vector<QStringList> rows = gmTestReadCsv(APath);
    ASSERT_GT(rows.size(), AMinimumRows);
    for (size_t i = 1; i < rows.size(); ++i)
        APut(AFirstRow + int(i), AColumn, rows[i][0]);
    AWorkbook.Controller->Calculate();
    for (size_t i = 1; i < rows.size() && !::testing::Test::HasFatalFailure(); ++i)
        ACheck(rows[i], AWorkbook.ValueAt(AFirstRow + int(i), AColumn));
}

// The same for the tables of four fields a row: the formula, the result
// LibreOffice computed, the expected result and why the two differ. Where
// no difference is noted the expectation must be LibreOffice's;
// ACheck(value, expected, formula) compares the cell with the expectation.
template <typename TPut, typename TCheck>
void gmTestCheckLibreOfficeCases(TTestFormulaWorkbook& AWorkbook, const QString& APath, size_t AMinimumRows,
                                 int AFirstRow, int AColumn, TPut&& APut, TCheck&& ACheck)
{
    gmTestCheckCsvCases(AWorkbook, APath, AMinimumRows, AFirstRow, AColumn, APut,
                        [&ACheck](const QStringList& ACase, const TuiVariant& AValue) {
                            ASSERT_EQ(ACase.size(), 4);
                            if (ACase[3].isEmpty()) {
                                EXPECT_EQ(ACase[1].toStdString(), ACase[2].toStdString()) << ACase[0].toStdString();
                            }
                            ACheck(AValue, ACase[2], ACase[0]);
                        });
}

// The two ways a case's formula goes into its cell: read into stand-in
// tokens (no workbook parser involved), or typed and read by the workbook's
// parser.
inline auto gmTestPutStandIn(TTestFormulaWorkbook& AWorkbook)
{
    return [&AWorkbook](int ARow, int AColumn, const QString& AFormula) {
        AWorkbook.Put(ARow, AColumn, gmTestFormula(AFormula));
    };
}
inline auto gmTestPutTyped(TTestFormulaWorkbook& AWorkbook)
{
    return [&AWorkbook](int ARow, int AColumn, const QString& AFormula) {
        AWorkbook.Sheet->CreateCell(ARow, AColumn)->SetText(QLatin1Char('=') + AFormula, true);
    };
}
