// Values after edits that change what a formula reads without touching the
// formula itself: names defined or renamed later, cycles broken through
// INDIRECT or OFFSET, values set outside an update bracket, and iteration
// bounded by its count.

#include "support/FormulaTestWorkbook.h"

#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/base/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

class RecalculationAfterEdits : public ::testing::Test, public TTestFormulaWorkbook
{
protected:
    void SetUp() override { NameSheets({}); }
    // Types the text into the cell as the user would; a warning about a
    // circular reference is the user's to read, not the test's failure.
    void Type(int ARow, int AColumn, const char* AText)
    {
        try {
            Sheet->CreateCell(ARow, AColumn)->SetText(QString::fromUtf8(AText), true);
        } catch (const EgmSpreadSheetCircularReferencesError&) {
        }
    }
    double NumberAt(int ARow, int AColumn) { return ValueAt(ARow, AColumn).ToDouble(); }
};

TEST_F(RecalculationAfterEdits, ANameDefinedLaterIsFound)
{
    Type(0, 1, "=Nc+1");
    EXPECT_EQ(ValueAt(0, 1).ToString(), QStringLiteral("#NAME?"));
    Book.DefinedNames()->Add(QStringLiteral("Nc"), QStringLiteral("=Sheet1!$A$1"));
    EXPECT_EQ(NumberAt(0, 1), 1);
    Type(0, 0, "4");
    EXPECT_EQ(NumberAt(0, 1), 5);
}

TEST_F(RecalculationAfterEdits, ANameRenamedToAMissingCaptionIsFound)
{
    Type(0, 0, "2");
    Type(0, 1, "=Nc*3");
    Book.DefinedNames()->Add(QStringLiteral("Other"), QStringLiteral("=Sheet1!$A$1"));
    EXPECT_EQ(ValueAt(0, 1).ToString(), QStringLiteral("#NAME?"));
    Book.DefinedNames()->GetItemByName(QStringLiteral("Other"), nullptr)->SetCaption(QStringLiteral("Nc"));
    EXPECT_EQ(NumberAt(0, 1), 6);
}

TEST_F(RecalculationAfterEdits, CycleThroughIndirectOrOffsetRecoversOnceBroken)
{
    for (const char* formula : {"=INDIRECT(\"B1\")+1", "=OFFSET(A1,0,1)+1"}) {
        SCOPED_TRACE(formula);
        Sheet->ClearCells(TRect(0, 0, 5, 5));
        Type(0, 0, formula);
        Type(0, 1, "=A1");
        Type(0, 1, "3");
        EXPECT_EQ(NumberAt(0, 0), 4);
        EXPECT_TRUE(Controller->CircularReferencePaths().empty());
    }
}

TEST_F(RecalculationAfterEdits, IterationCountDecidesNotDepth)
{
    Book.OptionsBehavior()->SetIterativeCalculation(true);
    for (int count : {10, 100}) {
        SCOPED_TRACE(count);
        Book.OptionsBehavior()->SetIterativeCalculationMaxCount(count);
        Sheet->ClearCells(TRect(0, 0, 5, 5));
        Type(0, 0, "=B1+1");
        Type(0, 1, "=A1+1");
        // Each round adds one to each cell: after the last round one cell
        // shows twice the count, the other one less.
        const double a = NumberAt(0, 0), b = NumberAt(0, 1);
        EXPECT_EQ(std::max(a, b), 2 * count) << a << "/" << b;
        EXPECT_EQ(std::abs(a - b), 1);
        EXPECT_TRUE(Controller->CircularReferencePaths().empty());
    }
}

TEST_F(RecalculationAfterEdits, ThreeCellCircleIteratesAsLongAsTheCount)
{
    Book.OptionsBehavior()->SetIterativeCalculation(true);
    Book.OptionsBehavior()->SetIterativeCalculationMaxCount(100);
    Type(0, 0, "=B1+1");
    Type(0, 1, "=C1+1");
    Type(0, 2, "=A1+1");
    const double top = std::max({NumberAt(0, 0), NumberAt(0, 1), NumberAt(0, 2)});
    EXPECT_EQ(top, 300);
    EXPECT_TRUE(Controller->CircularReferencePaths().empty());
}

TEST_F(RecalculationAfterEdits, FailedImplicitIntersectionStaysAnErrorAfterAFullCalculation)
{
    NameSheets({"Sheet2"});
    Book.DefinedNames()->Add(QStringLiteral("Na"), QStringLiteral("=Sheet1!$A$1:$B$3"));
    Type(5, 5, "=Na");
    Type(6, 5, "=Sheet1:Sheet2!A1");
    Type(5, 6, "=ISERROR(F6)");
    Type(6, 6, "=ISERROR(F7)");
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(ValueAt(5, 5).ToString(), QStringLiteral("#VALUE!"));
        EXPECT_TRUE(ValueAt(5, 6).ToBoolean());
        EXPECT_TRUE(ValueAt(6, 6).ToBoolean());
        Controller->Calculate();
    }
}

TEST_F(RecalculationAfterEdits, ValueSetOutsideAnUpdateReachesDependents)
{
    Type(0, 0, "=B1+1");
    Sheet->CreateCell(0, 1)->SetAsFloat(5);
    EXPECT_EQ(NumberAt(0, 0), 6);
    Sheet->CreateCell(0, 1)->SetAsVariant(TuiVariant(7.0));
    EXPECT_EQ(NumberAt(0, 0), 8);
}

TEST_F(RecalculationAfterEdits, CircularPathsFollowTheSheet)
{
    Type(0, 0, "=A1+1");
    EXPECT_FALSE(Controller->CircularReferencePaths().empty());
    Type(0, 0, "5");
    EXPECT_TRUE(Controller->CircularReferencePaths().empty());

    // An unrelated edit keeps the path of a cycle that still exists.
    Type(1, 0, "=B2+1");
    Type(1, 1, "=A2+1");
    ASSERT_FALSE(Controller->CircularReferencePaths().empty());
    Type(5, 5, "9");
    EXPECT_FALSE(Controller->CircularReferencePaths().empty());
}

} // namespace

namespace {

// A calculated value is kept in its formula without a result object; read
// by other formulas (and shown) it keeps its kind, and what is not a plain
// value (errors, references, arrays) keeps the rest of what it carries.
TEST_F(RecalculationAfterEdits, ResultsKeepTheirKindWhenReadByOtherFormulas)
{
    const struct
    {
        const char* Producer;
        const char* Reader;
        const char* Shown;
    } cases[] = {
        {"=A1+1", "=ISNUMBER(B%1)&B%1", "TRUE3"},
        {"=\"x\"&A1", "=ISTEXT(B%1)&B%1", "TRUEx2"},
        {"=A1>1", "=ISLOGICAL(B%1)&B%1", "TRUETRUE"},
        {"=DATE(2024,1,A1)", "=YEAR(B%1)*100+DAY(B%1)", "202402"},
        {"=1/(A1-2)", "=ISERROR(B%1)", "True"},
        {"=Z99", "=ISNUMBER(B%1)&B%1", "TRUE0"},
        {"=A1", "=B%1*3", "6"},
        {"=SUM(A1,A1)", "=B%1/2", "2"},
    };
    auto check = [&](const char* AWhen) {
        for (int i = 0; i < int(std::size(cases)); ++i)
            EXPECT_EQ(ValueAt(i, 2).ToString(), QString::fromUtf8(cases[i].Shown))
                << AWhen << ": " << cases[i].Producer << " read by " << cases[i].Reader;
    };
    Type(0, 0, "1");
    for (int i = 0; i < int(std::size(cases)); ++i) {
        Type(i, 1, cases[i].Producer);
        Type(i, 2, QString::fromUtf8(cases[i].Reader).arg(i + 1).toUtf8().constData());
    }
    Type(0, 0, "2");
    check("after an edit");
    Controller->Calculate();
    check("after a full recalculation");
    Type(0, 0, "1");
    Type(0, 0, "2");
    check("after two more edits");
}

} // namespace

namespace {

// An operation whose operands spread over the whole sheet gives #NUM! at
// once instead of building billions of elements; one over whole columns
// still calculates.
TEST_F(RecalculationAfterEdits, AnArrayOperationTooLargeToHoldIsAnError)
{
    const auto other = NameSheets({"Other"})[0];
    other->CreateCell(0, 0)->SetText(QStringLiteral("2"), true);
    other->CreateCell(0, 1)->SetText(QStringLiteral("3"), true);
    other->CreateCell(5, 0)->SetText(QStringLiteral("4"), true);
    other->CreateCell(5, 1)->SetText(QStringLiteral("5"), true);
    const struct
    {
        const char* Text;
        const char* Shown;
    } cases[] = {
        {"=SUMPRODUCT(Other!A:A*Other!1:1)", "#NUM!"},
        {"=SUMPRODUCT(Other!A1:XFD300*2)", "#NUM!"},
        {"=SUMPRODUCT(Other!A:A*Other!B:B)", "26"},
    };
    int row = 0;
    for (const auto& c : cases) {
        Type(row, 3, c.Text);
        EXPECT_EQ(ValueAt(row, 3).ToString(), QString::fromUtf8(c.Shown)) << c.Text;
        ++row;
    }
}

} // namespace
