// SUM, COUNT and AVERAGE over long overlapping areas of one column (moving
// totals), which a recalculation answers from running sums of the column:
// every value must equal, to the last bit, what adding the cells one by one
// in extended precision gives, whatever the column holds (fractions that
// binary cannot hold, huge numbers, text, errors, formulas) and after
// random edits, inserted and deleted rows, undo and redo.

#include "spreadsheet/model/base/FormulaErrors.h"
#include "support/FormulaTestWorkbook.h"

#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/Options.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

class MovingSumsTest : public ::testing::Test, protected TTestFormulaWorkbook
{
protected:
    // What SUM, COUNT and AVERAGE of column A over ATop..ABottom show, worked
    // out here from the cells: numbers (typed or calculated) add up from the
    // top in extended precision; text, blanks and booleans are passed over;
    // the first error is the answer of SUM and AVERAGE.
    struct TExpected
    {
        QString Sum;
        QString Count;
        QString Average;
    };
    TExpected Expected(int ATop, int ABottom)
    {
        long double sum = 0;
        int count = 0;
        QString error;
        for (int row = ATop; row <= ABottom; ++row) {
            TgmSpreadSheetCell* cell = Sheet->GetCell(row, 0);
            if (!cell)
                continue;
            const TuiVariant value = ValueAt(row, 0);
            switch (cell->DataType()) {
            case cdtError:
                if (error.isEmpty())
                    error = value.ToString();
                break;
            case cdtFloat:
            case cdtInteger:
                sum += value.ToDouble();
                ++count;
                break;
            case cdtFormula:
                if (value.IsString()) {
                    if (error.isEmpty())
                        error = value.ToString();
                } else {
                    sum += value.ToDouble();
                    ++count;
                }
                break;
            default: break;
            }
        }
        const auto shown = [](long double AValue) { return Exact(double(AValue)); };
        return {error.isEmpty() ? shown(sum) : error, Exact(count),
                !error.isEmpty() ? error : count == 0 ? QStringLiteral("#DIV/0!") : shown(sum / count)};
    }
    // Numbers to the last bit; errors as their text.
    static QString Exact(double AValue) { return QString::number(AValue, 'g', 17); }
    std::string Shown(int ARow, int AColumn)
    {
        const TuiVariant value = ValueAt(ARow, AColumn);
        return (value.IsString() ? value.ToString() : Exact(value.ToDouble())).toStdString();
    }
    void Type(int ARow, int AColumn, const QString& AText) { Sheet->CreateCell(ARow, AColumn)->SetText(AText, true); }
    // SUM, COUNT and AVERAGE of A{n}:A{n+AWindow-1} in B, C and D of rows
    // 0..ARows-1.
    void PutMovingAggregates(int ARows, int AWindow)
    {
        Book.BeginUpdate();
        for (int row = 0; row < ARows; ++row) {
            const QString area = QStringLiteral("(A%1:A%2)").arg(row + 1).arg(row + AWindow);
            Type(row, 1, QStringLiteral("=SUM") + area);
            Type(row, 2, QStringLiteral("=COUNT") + area);
            Type(row, 3, QStringLiteral("=AVERAGE") + area);
        }
        Book.EndUpdate();
    }
    // Every moving aggregate of column B..D against the cells it reads now
    // (inserts and deletes move the areas: the formula's text tells them).
    void ExpectAggregatesMatchCells(const QString& AContext)
    {
        static const QRegularExpression area(QStringLiteral("\\(A(\\d+):A(\\d+)\\)"));
        const TRect used = Sheet->Dimensions();
        for (int row = 0; row <= used.Bottom; ++row) {
            TgmSpreadSheetCell* cell = Sheet->GetCell(row, 1);
            if (!cell || cell->DataType() != cdtFormula)
                continue;
            const QRegularExpressionMatch match = area.match(cell->GetAsFormula()->AsText());
            if (!match.hasMatch())
                continue;
            const TExpected expected = Expected(match.captured(1).toInt() - 1, match.captured(2).toInt() - 1);
            ASSERT_EQ(Shown(row, 1), expected.Sum.toStdString()) << "row " << row << ' ' << qPrintable(AContext);
            ASSERT_EQ(Shown(row, 2), expected.Count.toStdString()) << "row " << row << ' ' << qPrintable(AContext);
            ASSERT_EQ(Shown(row, 3), expected.Average.toStdString()) << "row " << row << ' ' << qPrintable(AContext);
        }
    }
};

TEST_F(MovingSumsTest, LongAreasAddUpAsTheCellsDo)
{
    // Column A, row by row.
    const struct
    {
        const char* Name;
        std::function<void(TgmSpreadSheetCell*, int)> Fill;
    } columns[] = {
        {"halves", [](TgmSpreadSheetCell* ACell, int ARow) { ACell->SetAsFloat(ARow % 97 + 0.5); }},
        {"tenths", [](TgmSpreadSheetCell* ACell, int ARow) { ACell->SetAsFloat((ARow % 13) * 0.1); }},
        {"integers with text and blanks",
         [](TgmSpreadSheetCell* ACell, int ARow) {
             if (ARow % 7 == 3)
                 ACell->SetAsString(QStringLiteral("n/a"));
             else if (ARow % 5 != 2)
                 ACell->SetAsInteger(ARow * 3 - 200);
         }},
        // Large whole numbers, positive for 50 rows and then negative,
        // between small fractions: the running total grows past what
        // extended precision holds to the fraction, then cancels.
        {"large and cancelling",
         [](TgmSpreadSheetCell* ACell, int ARow) {
             ACell->SetAsFloat(ARow % 2 == 0 ? ((ARow / 50) % 2 ? -1 : 1) * std::ldexp(1.0, 45)
                                             : std::ldexp(ARow % 7 + 1, -16));
         }},
        {"beyond the exact size",
         [](TgmSpreadSheetCell* ACell, int ARow) { ACell->SetAsFloat(ARow % 3 == 0 ? 1e15 + ARow : ARow); }},
        {"fine fractions", [](TgmSpreadSheetCell* ACell, int ARow) { ACell->SetAsFloat(std::ldexp(ARow + 1, -20)); }},
        {"booleans, an error and a formula",
         [](TgmSpreadSheetCell* ACell, int ARow) {
             if (ARow == 150)
                 ACell->SetAsError(ecNA);
             else if (ARow == 40)
                 ACell->SetText(QStringLiteral("=1/3"), true);
             else if (ARow % 4 == 0)
                 ACell->SetAsBoolean(true);
             else
                 ACell->SetAsFloat(ARow);
         }},
    };
    for (const auto& column : columns) {
        for (int window : {100, 200}) {
            SCOPED_TRACE(testing::Message() << column.Name << ", window " << window);
            Sheet->ClearCells(TRect(0, 0, 5, 1000));
            Book.BeginUpdate();
            for (int row = 0; row < 500; ++row)
                column.Fill(Sheet->CreateCell(row, 0), row);
            Book.EndUpdate();
            PutMovingAggregates(300, window);
            ExpectAggregatesMatchCells(QString());
            // Full recalculation finds the same.
            Controller->Calculate();
            ExpectAggregatesMatchCells(QStringLiteral("after a full recalculation"));
        }
    }
}

TEST_F(MovingSumsTest, RandomEditsInsertsAndUndoKeepEverySumRight)
{
    Book.OptionsBehavior()->SetHistory(true);
    NameSheets({});
    QRandomGenerator random(35);
    Book.BeginUpdate();
    for (int row = 0; row < 400; ++row)
        Sheet->CreateCell(row, 0)->SetAsFloat(row % 11 + 0.25);
    Sheet->CreateCell(0, 5)->SetAsFloat(7);
    Book.EndUpdate();
    PutMovingAggregates(250, 120);
    QStringList log;
    for (int step = 0; step < 120; ++step) {
        const int row = int(random.bounded(400));
        const TRect band(0, row, gmSpreadSheetMaxColumnIndex, row);
        switch (random.bounded(10)) {
        case 0:
            log << QStringLiteral("insert row %1").arg(row);
            Sheet->InsertCells(band, cmShiftRows);
            break;
        case 1:
            log << QStringLiteral("delete row %1").arg(row);
            Sheet->DeleteCells(band, cmShiftRows);
            break;
        case 2:
            if (Book.History()->UndoActionCount() > 0) {
                log << QStringLiteral("undo");
                Book.History()->Undo(1);
            }
            break;
        default: {
            static const char* const texts[] = {"5", "0.1", "-3.75", "text", "", "=F1*0.5", "=1/0", "123456789"};
            const QString text = QString::fromUtf8(texts[random.bounded(8)]);
            log << QStringLiteral("A%1 := %2").arg(row + 1).arg(text);
            TgmSpreadSheetCell* cell = Sheet->CreateCell(row, 0);
            if (text.isEmpty())
                cell->Clear();
            else
                cell->SetText(text, true);
        }
        }
        ExpectAggregatesMatchCells(log.join(u'\n'));
        if (HasFailure())
            return;
    }
    Controller->Calculate();
    ExpectAggregatesMatchCells(QStringLiteral("after a full recalculation"));
}

} // namespace
