#pragma once
// A workbook fixture for tables of (formula text, expected result): each
// formula is typed into a cell of one sheet ("=" and the text, read by the
// workbook's parser into its own tokens), all are calculated together and
// compared with their expectations.
//
// Expectations are texts: a number ("2.5"), TRUE or FALSE, a quoted text
// ("\"abc\""), an error ("#N/A"). Dates compare as their serials.

#include "FormulaTestWorkbook.h"
#include "FunctionTestCases.h"
#include "QtPrinters.h"
#include "spreadsheet/model/base/FormulaErrors.h"

#include "spreadsheet/formulas/WorkbookFormulaParser.h"
#include "spreadsheet/model/base/ValueUtils.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

struct TTestFunctionCase
{
    const char* Formula;
    const char* Expected;
};

class TTestFunctionFixture : public ::testing::Test, protected TTestFormulaWorkbook
{
protected:
    // The cases are calculated in column Z from row 200 on.
    static constexpr int CaseColumn = 25;
    static constexpr int CaseRow = 200;

    // Types "=" and the formula into the cell; a text the parser refuses
    // fails the test.
    void Type(int ARow, int AColumn, const QString& AFormula)
    {
        TgmSpreadSheetCell* cell = Sheet->CreateCell(ARow, AColumn);
        cell->SetText(u'=' + AFormula, true);
        const TgmSpreadSheetFormula* formula = cell->GetAsFormula();
        EXPECT_TRUE(formula && formula->Tokens() && formula->ErrorCode() == ecNone)
            << "the parser refused " << AFormula.toStdString();
    }

    TuiVariant Evaluate(const QString& AText)
    {
        Type(CaseRow, CaseColumn, AText);
        Controller->Calculate();
        return ValueAt(CaseRow, CaseColumn);
    }

    // The result as text in the notation of the expectations.
    static QString ResultText(const TuiVariant& AValue)
    {
        if (AValue.IsBoolean())
            return AValue.BooleanValue() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        if (AValue.IsString())
            return IsErrorText(AValue.StringValue()) ? AValue.StringValue() : u'"' + AValue.StringValue() + u'"';
        if (AValue.IsEmptyOrNull())
            return QStringLiteral("(blank)");
        return QString::number(AValue.ToDouble(), 'g', 17);
    }

    static bool IsErrorText(const QString& AText)
    {
        for (int code = ecNull; code <= ecNA; ++code)
            if (AText == gmSpreadSheetErrorCodeToString(TgmSpreadSheetFormulaErrorCode(code)))
                return true;
        return false;
    }

    static void ExpectResult(const TuiVariant& AActual, const QString& AExpected, const QString& AFormula)
    {
        const QString actual = ResultText(AActual);
        bool isNumber = false;
        const double expected = AExpected.toDouble(&isNumber);
        bool actualIsNumber = false;
        const double number = actual.toDouble(&actualIsNumber);
        if (isNumber && actualIsNumber) {
            EXPECT_NEAR(number, expected, 1e-9 * std::max(1.0, std::fabs(expected))) << AFormula.toStdString();
            return;
        }
        EXPECT_EQ(actual.toStdString(), AExpected.toStdString()) << AFormula.toStdString();
    }

    // The formula typed as an array formula and evaluated as a whole, not
    // spread over cells: "{1,2;3,4}" for an array, the value's text for a
    // single value, the error's text on an error. It stands at the case
    // cell, whose sheet its references read.
    QString EvaluateArray(const QString& AText)
    {
        std::unique_ptr<TgmSpreadSheetFormula> formula = Controller->CreateFormula();
        formula->SetCell(Sheet->CreateCell(CaseRow, CaseColumn));
        TgmSpreadSheetFormulaParser parser(&Book);
        if (!parser.ParseFormula(u'=' + AText, formula.get()) || !formula->Tokens()) {
            formula->SetCell(nullptr);
            ADD_FAILURE() << "the parser refused " << AText.toStdString();
            return {};
        }
        formula->SetIsArrayFormula(true);
        std::unique_ptr<TgmSpreadSheetFormulaResult> result = formula->Calculate(formula->Tokens());
        QString text = ArrayText(*result);
        result.reset();
        formula->SetCell(nullptr);
        return text;
    }

    static QString ArrayText(TgmSpreadSheetFormulaResult& AResult)
    {
        if (!AResult.Validate() || AResult.Count() == 0)
            return ResultText(AResult.Value());
        TgmSpreadSheetFormulaToken* token = AResult.LastItem();
        TgmSpreadSheetFormulaErrorCode code = ecNone;
        const TgmSpreadSheetFormulaTokenDimension dimension = token->GetDimension(code);
        if (code != ecNone || !token->IsEnumeration())
            return ResultText(AResult.Value());
        QString text = QStringLiteral("{");
        for (int row = 0; row < dimension.RowCount; ++row) {
            if (row > 0)
                text += u';';
            for (int column = 0; column < dimension.ColumnCount; ++column) {
                if (column > 0)
                    text += u',';
                TuiVariant value;
                code = ecNone;
                token->GetValueAsArrayItem(row, column, value, code);
                text += code != ecNone ? gmSpreadSheetErrorCodeToString(code) : ResultText(value);
            }
        }
        return text + u'}';
    }

    // The mixed cells most tables read, column A: 1, blank, the text 2,
    // TRUE, -2.5, the text abc, =1/0, 0, the text True, 3.
    void FillMixedCells()
    {
        Sheet->CreateCell(0, 0)->SetAsFloat(1);
        Sheet->CreateCell(2, 0)->SetAsString(QStringLiteral("2"));
        Sheet->CreateCell(3, 0)->SetAsBoolean(true);
        Sheet->CreateCell(4, 0)->SetAsFloat(-2.5);
        Sheet->CreateCell(5, 0)->SetAsString(QStringLiteral("abc"));
        Type(6, 0, QStringLiteral("1/0"));
        Sheet->CreateCell(7, 0)->SetAsFloat(0);
        Sheet->CreateCell(8, 0)->SetAsString(QStringLiteral("True"));
        Sheet->CreateCell(9, 0)->SetAsFloat(3);
    }

    // Every case typed into its own cell, all calculated together.
    void CheckAll(const std::vector<std::pair<QString, QString>>& ACases)
    {
        for (size_t i = 0; i < ACases.size(); ++i)
            Type(CaseRow + int(i), CaseColumn, ACases[i].first);
        Controller->Calculate();
        for (size_t i = 0; i < ACases.size(); ++i)
            ExpectResult(ValueAt(CaseRow + int(i), CaseColumn), ACases[i].second, ACases[i].first);
    }
    template <size_t N>
    void Check(const TTestFunctionCase (&ACases)[N])
    {
        std::vector<std::pair<QString, QString>> cases;
        for (const TTestFunctionCase& c : ACases)
            cases.emplace_back(QString::fromUtf8(c.Formula), QString::fromUtf8(c.Expected));
        CheckAll(cases);
    }
};
