// Free expressions calculated against a sheet without a cell, and the
// defined-name questions of the name box.

#include "support/FormulaTestWorkbook.h"

#include "spreadsheet/formulas/Expression.h"
#include "spreadsheet/model/DefinedNameHelper.h"
#include "spreadsheet/model/DefinedNames.h"

#include <gtest/gtest.h>

namespace {

struct TExpressionBook
{
    TExpressionBook()
    {
        Other = W.NameSheets({"Other"})[0];
        W.Sheet->CreateCell(0, 0)->SetText(QStringLiteral("21"));
        W.Sheet->CreateCell(1, 0)->SetText(QStringLiteral("=A1+1"), true);
        Other->CreateCell(0, 0)->SetText(QStringLiteral("5"));
    }
    TTestFormulaWorkbook W;
    TgmSpreadSheetTableView* Other = nullptr;
};

} // namespace

TEST(ExpressionTest, EvaluatesWithoutACellOrARegistration)
{
    TExpressionBook book;
    const int formulas = book.W.Controller->Count();
    const struct
    {
        const char* Text;
        const char* Value; // nullptr: Null
    } cases[] = {
        {"=1+2", "3"},
        {"=A1*2", "42"},
        {"=SUM(A1:A2)", "43"},
        {"=Other!A1+A1", "26"},
        {"=\"a\"&\"b\"", "ab"},
        // Errors and texts that are no formula give Null.
        {"=1/0", nullptr},
        {"=NoSuchName", nullptr},
        {"=SUM(", nullptr},
        {"1+2", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const TuiVariant value = gmSpreadSheetEvaluateExpression(&book.W.Book, QString::fromUtf8(c.Text));
        if (c.Value)
            EXPECT_EQ(value.ToString().toStdString(), c.Value) << c.Text;
        else
            EXPECT_TRUE(value.IsNull()) << c.Text << " " << value.ToString().toStdString();
    }
    // The workbook's formulas are as they were, and a later edit reaches
    // none of the expressions.
    EXPECT_EQ(book.W.Controller->Count(), formulas);
    book.W.Sheet->CreateCell(0, 0)->SetText(QStringLiteral("1"));
    book.W.Controller->Calculate();
    EXPECT_EQ(book.W.ValueAt(1, 0).ToString(), QStringLiteral("2"));
    // Another sheet given: references without a sheet read that one.
    EXPECT_EQ(gmSpreadSheetEvaluateExpression(&book.W.Book, QStringLiteral("=A1*3"), book.Other).ToString(),
              QStringLiteral("15"));
}

TEST(ExpressionTest, NamesByAreaAndThoseASheetOffers)
{
    TExpressionBook book;
    TgmSpreadSheetDefinedNames* names = book.W.Book.DefinedNames();
    names->Add(QStringLiteral("_xlnm.Print_Area"), QStringLiteral("=Sheet1!$A$1:$B$3"), book.W.Sheet);
    names->Add(QStringLiteral("Block"), QStringLiteral("=Sheet1!$A$1:$B$3"));
    names->Add(QStringLiteral("Pair"), QStringLiteral("=Sheet1!$A$1,Sheet1!$C$4"));
    names->Add(QStringLiteral("Mine"), QStringLiteral("=Other!$A$1"), book.Other);
    names->Add(QStringLiteral("Number"), QStringLiteral("=42"));

    const struct
    {
        TRect Area;
        bool OnOther;
        const char* Found; // nullptr: none
    } cases[] = {
        // The internal name comes first in the list but is never the answer.
        {TRect(0, 0, 1, 2), false, "Block"},
        // Two areas answer by their bounds.
        {TRect(0, 0, 2, 3), false, "Pair"},
        {TRect(0, 0, 0, 0), true, "Mine"},
        {TRect(0, 0, 0, 0), false, nullptr},
        {TRect(0, 0, 1, 2), true, nullptr},
    };
    for (const auto& c : cases) {
        TgmSpreadSheetDefinedName* found = nullptr;
        const bool answer = TgmSpreadSheetDefinedNameHelper::FindByArea(
            names, c.OnOther ? static_cast<TgmSpreadSheetCustomView*>(book.Other) : book.W.Sheet, c.Area, found);
        EXPECT_EQ(answer, c.Found != nullptr) << c.Found;
        if (answer && c.Found) {
            EXPECT_EQ(found->Caption().toStdString(), c.Found);
        }
    }

    const auto offered = [](TgmSpreadSheetCustomView* AView) {
        std::string result;
        TgmSpreadSheetDefinedNameHelper::Enum(AView, [&](TgmSpreadSheetDefinedName* AName) {
            result += AName->Caption().toStdString() + " ";
        });
        return result;
    };
    // A union of areas is no plain cell reference and is not offered.
    EXPECT_EQ(offered(book.W.Sheet), "Block ");
    EXPECT_EQ(offered(book.Other), "Block Mine ");
    EXPECT_EQ(offered(nullptr), "");
    TgmSpreadSheetCustomView* view = nullptr;
    EXPECT_EQ(TgmSpreadSheetDefinedNameHelper::GetBoundingArea(names->GetItemByName(QStringLiteral("Number"), nullptr), view),
              TRect(-1, -1, -1, -1));
    EXPECT_EQ(view, nullptr);
}
