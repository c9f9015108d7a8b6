#pragma once
// A workbook fixture for tables of (formula text, expected result): the
// formulas are read by TTestFormulaReader, put into cells of one sheet,
// calculated together and compared with their expectations.
//
// Expectations are texts: a number ("2.5"), TRUE or FALSE, a quoted text
// ("\"abc\""), an error ("#N/A"). Dates compare as their serials.

#include "FormulaTestWorkbook.h"
#include "FunctionCaseParser.h"
#include "QtPrinters.h"

#include "spreadsheet/functions/Aggregates.h"
#include "spreadsheet/model/ValueUtils.h"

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
    void SetUp() override { gmSpreadSheetSetTokenFunctionInfoProc(TTestFunctionToken::InfoOf); }
    void TearDown() override { gmSpreadSheetSetTokenFunctionInfoProc(nullptr); }

    // The cases are calculated in column Z from row 200 on.
    static constexpr int CaseColumn = 25;
    static constexpr int CaseRow = 200;

    TuiVariant Evaluate(const QString& AText)
    {
        Put(CaseRow, CaseColumn, gmTestFormula(AText));
        Controller->Calculate();
        return ValueAt(CaseRow, CaseColumn);
    }

    // The result as text in the notation of the expectations.
    QString ResultText(const TuiVariant& AValue)
    {
        if (AValue.IsBoolean())
            return AValue.BooleanValue() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        if (AValue.IsString())
            return AValue.StringValue().startsWith(u'#') && gmSpreadSheetIsErrorText(AValue.StringValue())
                       ? AValue.StringValue()
                       : u'"' + AValue.StringValue() + u'"';
        if (AValue.IsEmptyOrNull())
            return QStringLiteral("(blank)");
        return QString::number(AValue.ToDouble(), 'g', 17);
    }

    static bool gmSpreadSheetIsErrorText(const QString& AText)
    {
        for (int code = ecNull; code <= ecNA; ++code)
            if (AText == gmSpreadSheetErrorCodeToString(TgmSpreadSheetFormulaErrorCode(code)))
                return true;
        return false;
    }

    void ExpectResult(const TuiVariant& AActual, const QString& AExpected, const QString& AFormula)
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

    // The formula evaluated as an array formula outside any cell, its
    // references reading this sheet: "{1,2;3,4}" for an array, the value's
    // text for a single value, the error's text on an error.
    QString EvaluateArray(const QString& AText)
    {
        TTestFormulaReader reader(AText);
        reader.FView = Sheet;
        std::unique_ptr<TgmSpreadSheetFormula> formula = Controller->CreateFormula();
        formula->SetTokens(reader.Read());
        formula->SetIsArrayFormula(true);
        std::unique_ptr<TgmSpreadSheetFormulaResult> result = formula->Calculate(formula->Tokens());
        if (!result->Validate() || result->Count() == 0)
            return ResultText(result->Value());
        TgmSpreadSheetFormulaToken* token = result->LastItem();
        TgmSpreadSheetFormulaErrorCode code = ecNone;
        const TgmSpreadSheetFormulaTokenDimension dimension = token->GetDimension(code);
        if (code != ecNone || !token->IsEnumeration())
            return ResultText(result->Value());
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
        Put(6, 0, gmTestFormula(QStringLiteral("1/0")));
        Sheet->CreateCell(7, 0)->SetAsFloat(0);
        Sheet->CreateCell(8, 0)->SetAsString(QStringLiteral("True"));
        Sheet->CreateCell(9, 0)->SetAsFloat(3);
    }

    // Every case in its own cell, all calculated together.
    template <size_t N>
    void Check(const TTestFunctionCase (&ACases)[N])
    {
        for (size_t i = 0; i < N; ++i)
            Put(CaseRow + int(i), CaseColumn, gmTestFormula(QString::fromUtf8(ACases[i].Formula)));
        Controller->Calculate();
        for (size_t i = 0; i < N; ++i)
            ExpectResult(ValueAt(CaseRow + int(i), CaseColumn), QString::fromUtf8(ACases[i].Expected),
                         QString::fromUtf8(ACases[i].Formula));
    }
};
