// The work of calculating circular references without iteration: each
// formula of a circle, and of the formulas reading it, is evaluated a few
// times per calculation however the circle is shaped (a ring, many small
// circles, a circle read by a long chain, lookups over areas that hold a
// circle), while the circle's members and readers show its 0 and the
// formulas beside it their own values.

#include "support/FormulaTestWorkbook.h"

#include "spreadsheet/formulas/ReferencePath.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/references/ReferenceParser.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <ostream>
#include <utility>
#include <vector>

namespace {

struct TCircleShape
{
    const char* Name;
    // Types the cells (inside an update); answers the number of formulas.
    std::function<int(TTestFormulaWorkbook&)> Build;
    // The input cell the edit changes, and its new value.
    const char* Input;
    double NewValue;
    // What cells show after the edit ("0" for a circle's value).
    std::vector<std::pair<const char*, const char*>> Shown;
    // How many circles the full calculation lists, and the first cells of
    // their paths (sorted) where there are few.
    int AnchorCount;
    QStringList Anchors;
};

void PrintTo(const TCircleShape& AShape, std::ostream* AOut)
{
    *AOut << AShape.Name;
}

QPoint CostCell(const QString& ACell)
{
    int row = 0, column = 0;
    EXPECT_TRUE(gmSpreadSheetTryParseCellReference(ACell, false, row, column)) << ACell.toStdString();
    return QPoint(column, row);
}

void TypeAt(TTestFormulaWorkbook& ABook, const QString& ACell, const QString& AText)
{
    const QPoint at = CostCell(ACell);
    ABook.Sheet->CreateCell(at.y(), at.x())->SetText(AText, true);
}

const TCircleShape CircleShapes[] = {
    {"a ring of twelve cells read by a chain",
     [](TTestFormulaWorkbook& ABook) {
         for (int n = 1; n < 12; ++n)
             TypeAt(ABook, QStringLiteral("A%1").arg(n), QStringLiteral("=A%1+1").arg(n + 1));
         TypeAt(ABook, QStringLiteral("A12"), QStringLiteral("=A1+$C$1"));
         TypeAt(ABook, QStringLiteral("C1"), QStringLiteral("1"));
         TypeAt(ABook, QStringLiteral("D1"), QStringLiteral("=A5*2"));
         TypeAt(ABook, QStringLiteral("D2"), QStringLiteral("=D1+1"));
         TypeAt(ABook, QStringLiteral("D3"), QStringLiteral("=C1*3"));
         return 15;
     },
     "C1", 2, {{"A1", "0"}, {"A7", "0"}, {"A12", "0"}, {"D1", "0"}, {"D2", "0"}, {"D3", "6"}}, 3, {"A1", "D1", "D2"}},
    {"three hundred circles of three cells, each read by a chain",
     [](TTestFormulaWorkbook& ABook) {
         for (int n = 1; n <= 300; ++n) {
             TypeAt(ABook, QStringLiteral("A%1").arg(n), QStringLiteral("=B%1+1").arg(n));
             TypeAt(ABook, QStringLiteral("B%1").arg(n), QStringLiteral("=C%1*2").arg(n));
             TypeAt(ABook, QStringLiteral("C%1").arg(n), QStringLiteral("=A%1+D%1").arg(n));
             TypeAt(ABook, QStringLiteral("D%1").arg(n), QStringLiteral("1"));
             TypeAt(ABook, QStringLiteral("E%1").arg(n), QStringLiteral("=A%1*2").arg(n));
             TypeAt(ABook, QStringLiteral("F%1").arg(n), QStringLiteral("=E%1+1").arg(n));
             TypeAt(ABook, QStringLiteral("G%1").arg(n), QStringLiteral("=D%1*5").arg(n));
         }
         return 300 * 6;
     },
     "D150", 3,
     {{"A150", "0"}, {"C150", "0"}, {"E150", "0"}, {"F150", "0"}, {"G150", "15"}, {"G151", "5"}, {"F300", "0"}},
     900, {}},
    {"two cells read by a chain of five hundred",
     [](TTestFormulaWorkbook& ABook) {
         TypeAt(ABook, QStringLiteral("A1"), QStringLiteral("=B1+D1"));
         TypeAt(ABook, QStringLiteral("B1"), QStringLiteral("=A1+1"));
         TypeAt(ABook, QStringLiteral("C1"), QStringLiteral("=A1+1"));
         for (int n = 2; n <= 500; ++n)
             TypeAt(ABook, QStringLiteral("C%1").arg(n), QStringLiteral("=C%1+1").arg(n - 1));
         TypeAt(ABook, QStringLiteral("D1"), QStringLiteral("1"));
         TypeAt(ABook, QStringLiteral("E1"), QStringLiteral("=D1+1"));
         return 503;
     },
     "D1", 4, {{"A1", "0"}, {"B1", "0"}, {"C1", "0"}, {"C500", "0"}, {"E1", "5"}}, 501, {}},
    {"lookups over areas holding a circle",
     [](TTestFormulaWorkbook& ABook) {
         TypeAt(ABook, QStringLiteral("B1"), QStringLiteral("=MIN(G$5:B5,$A$4)*2"));
         TypeAt(ABook, QStringLiteral("G1"), QStringLiteral("=SUM($A$1:$C$1)*$D$8"));
         TypeAt(ABook, QStringLiteral("F4"), QStringLiteral("=MATCH(SUMIF(G6:$B$7,\"<5\"),$G$1:C6,0)"));
         TypeAt(ABook, QStringLiteral("F5"), QStringLiteral("=MATCH(SUMIF(G7:$B$7,\"<5\"),$G$1:C7,0)"));
         TypeAt(ABook, QStringLiteral("F6"), QStringLiteral("=MATCH(SUMIF(C2:$B$8,\"<5\"),$D1:F4,0)"));
         TypeAt(ABook, QStringLiteral("C8"), QStringLiteral("=COUNTIF($B4:H$4,\">0\")"));
         TypeAt(ABook, QStringLiteral("A4"), QStringLiteral("3"));
         return 6;
     },
     "A4", 4, {{"F5", "#N/A"}, {"B1", "#N/A"}, {"G1", "#N/A"}}, 1, {"F4"}},
};

class TCircleCalculationCost : public ::testing::TestWithParam<TCircleShape>, public TTestFormulaWorkbook
{
protected:
    // Runs AChange (the warning about the circle is the user's) and
    // answers the evaluations it took.
    qint64 Evaluations(const std::function<void()>& AChange)
    {
        const qint64 before = Controller->EvaluationCount();
        try {
            AChange();
        } catch (const EgmSpreadSheetCircularReferencesError&) {
        }
        return Controller->EvaluationCount() - before;
    }
    QString Shown(const char* ACell)
    {
        const QPoint at = CostCell(QString::fromUtf8(ACell));
        return ValueAt(at.y(), at.x()).ToString();
    }
    QStringList Anchors() const
    {
        QStringList anchors;
        for (const auto& path : Controller->CircularReferencePaths())
            anchors << path->StepTexts().value(0);
        anchors.sort();
        return anchors;
    }
};

TEST_P(TCircleCalculationCost, EachFormulaIsEvaluatedAFewTimesPerCalculation)
{
    const TCircleShape& shape = GetParam();
    int formulas = 0;
    const qint64 loaded = Evaluations([&] {
        Book.BeginUpdate();
        formulas = shape.Build(*this);
        Book.EndUpdate();
    });
    const qint64 bound = 4 * qint64(formulas);
    EXPECT_LE(loaded, bound) << "the calculation after typing";
    EXPECT_LE(Evaluations([&] { Controller->Calculate(); }), bound) << "a full calculation";
    EXPECT_EQ(int(Controller->CircularReferencePaths().size()), shape.AnchorCount);
    if (!shape.Anchors.isEmpty()) {
        EXPECT_EQ(Anchors().join(u' ').toStdString(), shape.Anchors.join(u' ').toStdString());
    }
    const QPoint input = CostCell(QString::fromUtf8(shape.Input));
    EXPECT_LE(Evaluations([&] {
                  Book.BeginUpdate();
                  Sheet->Cells(input.y(), input.x())->SetAsFloat(shape.NewValue);
                  Book.EndUpdate();
              }),
              bound)
        << "the calculation after an edit";
    for (const auto& [cell, value] : shape.Shown)
        EXPECT_EQ(Shown(cell).toStdString(), value) << cell;
    // A full calculation gives what the edit's calculation gave.
    Evaluations([&] { Controller->Calculate(); });
    for (const auto& [cell, value] : shape.Shown)
        EXPECT_EQ(Shown(cell).toStdString(), value) << cell << " after a full calculation";
}

INSTANTIATE_TEST_SUITE_P(Shapes, TCircleCalculationCost, ::testing::ValuesIn(CircleShapes),
                         [](const ::testing::TestParamInfo<TCircleShape>& AInfo) {
                             std::string name;
                             for (const char* c = AInfo.param.Name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

} // namespace
