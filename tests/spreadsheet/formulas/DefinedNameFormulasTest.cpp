// Defined names with the formula engine: renaming a name renames its uses,
// references are checked when a name is made, the reference's value and
// cells, the re-parse after a load, and the scope of a removed sheet.

#include "spreadsheet/model/base/FormulaErrors.h"
#include "support/FormulaTestWorkbook.h"

#include "spreadsheet/model/io/BinaryFormat.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/base/Exceptions.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

// These tests drive defined names through a real workbook: cells and names are entered as text,
// the workbook recalculates, and the tests compare formula text, values and name lookups. They
// cover renaming, rejected references, telling a plain cell reference from an expression, a save
// and load round trip, and the deletion of a scoping sheet. A fixture holds the workbook with two
// sheets and gives out its name list. Edits to cells or names come first, then a recalculation,
// and only then are cell values read.
std::string S(const QString& AText)
{
    return AText.toStdString();
}

// GoogleTest builds a new fixture for each test, so names and cells never carry over from one test
// to the next.
class DefinedNameFormulasTest : public ::testing::Test
{
protected:
    DefinedNameFormulasTest()
    {
        Sheet2 = W.NameSheets({"Sheet2"})[0];
        Names = W.Book.DefinedNames();
    }

    // Text goes in as a user would type it: "5" ends up as a number that formulas can add, and a
    // leading "=" makes a formula.
    void Type(TgmSpreadSheetTableView* ASheet, int ARow, int AColumn, const QString& AText)
    {
        ASheet->CreateCell(ARow, AColumn)->SetText(AText, true);
    }
    // A missing cell and a cell without a formula both give "(none)", so a wrong expectation shows
    // up as a text mismatch instead of a null dereference.
    std::string TextAt(TgmSpreadSheetTableView* ASheet, int ARow, int AColumn)
    {
        TgmSpreadSheetCell* cell = ASheet->GetCell(ARow, AColumn);
        return cell && cell->GetAsFormula() ? S(cell->GetAsFormula()->AsText()) : std::string("(none)");
    }
    // Change processing recalculates what changed.
    void Recalculate()
    {
        // The pair encloses no edits. Those were made before it, and closing the update sets off
        // the processing that picks them up.
        W.Book.BeginUpdate();
        W.Book.EndUpdate();
    }

    // W owns the workbook. The two pointers below point into it and are filled in the constructor
    // body, after W has been built.
    TTestFormulaWorkbook W;
    TgmSpreadSheetTableView* Sheet2 = nullptr;
    TgmSpreadSheetDefinedNames* Names = nullptr;
};

TEST_F(DefinedNameFormulasTest, RenamingANameRenamesItsUses)
{
    Type(W.Sheet, 0, 0, QStringLiteral("5"));
    TgmSpreadSheetDefinedName* rate = Names->Add(QStringLiteral("Rate"), QStringLiteral("=Sheet1!$A$1"));
    TgmSpreadSheetDefinedName* twice = Names->Add(QStringLiteral("Twice"), QStringLiteral("=Rate*2"));
    // Uses anywhere in the tree: an operand, a function argument, another
    // name, another sheet.
    Type(W.Sheet, 1, 1, QStringLiteral("=1+Rate"));
    Type(W.Sheet, 2, 1, QStringLiteral("=SUM(Rate,IF(Rate>1,Rate,0))"));
    // The lower-case use still resolves to Rate, and the rename below rewrites it with the new
    // caption's spelling.
    Type(Sheet2, 0, 0, QStringLiteral("=Twice+rate"));
    Recalculate();
    ASSERT_EQ(S(W.ValueAt(1, 1).ToString()), "6");

    // A caption that differs only in case leaves the name as it was, spelling included.
    rate->SetCaption(QStringLiteral("RATE"));
    EXPECT_EQ(S(rate->Caption()), "Rate");

    rate->SetCaption(QStringLiteral("Tax"));
    EXPECT_EQ(S(rate->Caption()), "Tax");
    EXPECT_EQ(Names->GetItemByName(QStringLiteral("Rate"), nullptr), nullptr);
    // Lookup ignores case and finds the same object, so pointers to a name stay valid across a
    // rename.
    EXPECT_EQ(Names->GetItemByName(QStringLiteral("tax"), nullptr), rate);
    EXPECT_EQ(TextAt(W.Sheet, 1, 1), "=1+Tax");
    EXPECT_EQ(TextAt(W.Sheet, 2, 1), "=SUM(Tax,IF(Tax>1,Tax,0))");
    EXPECT_EQ(TextAt(Sheet2, 0, 0), "=Twice+Tax");
    EXPECT_EQ(S(twice->Reference()), "=Tax*2");

    // The formulas keep working under the new caption.
    Type(W.Sheet, 0, 0, QStringLiteral("7"));
    Recalculate();
    EXPECT_EQ(S(W.ValueAt(1, 1).ToString()), "8");
    // With A1 at 7 this is SUM(7, IF(7>1, 7, 0)) = 14.
    EXPECT_EQ(S(W.ValueAt(2, 1).ToString()), "14");
    TuiVariant value;
    TgmSpreadSheetFormulaErrorCode code = ecNone;
    Sheet2->GetCellValue(0, 0, value, code);
    // Twice is 7*2 = 14, and Tax adds 7, which makes 21.
    EXPECT_EQ(value.ToDouble(), 21);
    EXPECT_EQ(S(twice->ValueAsText()), "14");
}

TEST_F(DefinedNameFormulasTest, RenamingASheetScopedNameLeavesTheOtherScopeAlone)
{
    Type(W.Sheet, 0, 0, QStringLiteral("1"));
    Type(Sheet2, 0, 0, QStringLiteral("2"));
    Names->Add(QStringLiteral("Rate"), QStringLiteral("=Sheet1!$A$1"));
    // The same caption can be added twice because the scopes differ: the first belongs to the
    // workbook, this one to Sheet2.
    TgmSpreadSheetDefinedName* local = Names->Add(QStringLiteral("Rate"), QStringLiteral("=Sheet2!$A$1"), Sheet2);
    Type(W.Sheet, 1, 0, QStringLiteral("=Rate"));
    // On Sheet2 the bare Rate means the sheet's own name, not the workbook's, so both operands are
    // renamed below and the sum is 2+2 = 4.
    Type(Sheet2, 1, 0, QStringLiteral("=Rate+Sheet2!Rate"));
    local->SetCaption(QStringLiteral("Local"));
    EXPECT_EQ(TextAt(W.Sheet, 1, 0), "=Rate");
    EXPECT_EQ(TextAt(Sheet2, 1, 0), "=Local+Sheet2!Local");
    W.Controller->Calculate();
    TuiVariant value;
    TgmSpreadSheetFormulaErrorCode code = ecNone;
    Sheet2->GetCellValue(1, 0, value, code);
    EXPECT_EQ(value.ToDouble(), 4);
    EXPECT_EQ(W.ValueAt(1, 0).ToDouble(), 1);
}

TEST_F(DefinedNameFormulasTest, AReferenceThatDoesNotParseMakesNoName)
{
    for (const char* text : {"=1+", "=SUM(1", "=)"}) {
        SCOPED_TRACE(text);
        try {
            Names->Add(QStringLiteral("Bad"), QString::fromUtf8(text));
            // Reached only if Add returns without throwing. FAIL also leaves the test at once.
            FAIL() << "a name with a bad reference was made";
        } catch (const EgmSpreadSheetError& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(text))) << S(e.Message());
        }
        // A failed Add must leave nothing behind, neither in the count nor in the caption lookup.
        EXPECT_EQ(Names->Count(), 0);
        EXPECT_EQ(Names->IndexOf(QStringLiteral("Bad")), -1);
    }
    // The caption is free: one good name of it, not two.
    TgmSpreadSheetDefinedName* name = Names->Add(QStringLiteral("Bad"), QStringLiteral("=1"));
    EXPECT_EQ(Names->Count(), 1);
    // A rejected reference on an existing name throws as well, and the name keeps its former one.
    EXPECT_THROW(name->SetReference(QStringLiteral("=2*")), EgmSpreadSheetError);
    EXPECT_EQ(S(name->Reference()), "=1");
    EXPECT_THROW(Names->AddOrSet(QStringLiteral("Other"), QStringLiteral("=(")), EgmSpreadSheetError);
    EXPECT_EQ(Names->Count(), 1);
    // What only the workbook lacks is no syntax fault: files name sheets
    // and names that come later, or are gone.
    for (const char* text : {"=Missing!$A$1", "=Later*2", "=#REF!", "=Sheet1!#REF!"}) {
        SCOPED_TRACE(text);
        // The first pass has to make the name, and the later ones replace its reference under the
        // same caption.
        EXPECT_NO_THROW(Names->AddOrSet(QStringLiteral("Fine"), QString::fromUtf8(text)));
    }
}

TEST_F(DefinedNameFormulasTest, CellReferencesAndValues)
{
    Type(W.Sheet, 0, 0, QStringLiteral("4"));
    Names->Add(QStringLiteral("Rate"), QStringLiteral("=Sheet1!$A$1"));
    struct TCase
    {
        const char* Reference;
        bool IsCellReference;
        TRect Area;
    };
    // Areas are zero-based and run left, top, right, bottom, so $C$4 is column 2, row 3.
    // Parentheses around a reference still count as a reference, but a name that stands for a cell
    // does not.
    const TCase cases[] = {
        {"=Sheet1!$A$1:$B$3", true, TRect(0, 0, 1, 2)},
        {"=(Sheet2!$C$4)", true, TRect(2, 3, 2, 3)},
        {"=Sheet1!A1+1", false, TRect()},
        {"=SUM(Sheet1!A1:A3)", false, TRect()},
        {"=Rate", false, TRect()},
        {"=1", false, TRect()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Reference);
        TgmSpreadSheetDefinedName* name = Names->AddOrSet(QStringLiteral("Test"), QString::fromUtf8(c.Reference));
        EXPECT_EQ(name->IsCellReference(), c.IsCellReference);
        TRect area;
        TgmSpreadSheetCustomView* view = nullptr;
        // Both overloads must agree. The area and view are looked at only when the answer is true.
        EXPECT_EQ(name->IsCellReference(area, view), c.IsCellReference);
        if (c.IsCellReference) {
            EXPECT_EQ(area, c.Area);
            EXPECT_NE(view, nullptr);
        }
    }
    // Leaving the reference out is accepted, unlike one that fails to parse, and such a name is no
    // cell reference.
    TgmSpreadSheetDefinedName* empty = Names->Add(QStringLiteral("Empty"), QString());
    EXPECT_FALSE(empty->IsCellReference());
    EXPECT_EQ(S(empty->ValueAsText()), "");
    EXPECT_EQ(S(Names->GetItemByName(QStringLiteral("Rate"), nullptr)->ValueAsText()), "4");
    Names->AddOrSet(QStringLiteral("Test"), QStringLiteral("=Rate*3"));
    EXPECT_EQ(S(Names->GetItemByName(QStringLiteral("Test"), nullptr)->ValueAsText()), "12");
    int references = 0;
    // Test is "=Rate*3" by now, and it holds no cell reference of its own. Were Rate followed, the
    // callback would run with the area of A1.
    Names->GetItemByName(QStringLiteral("Test"), nullptr)->EnumReferences([&](const TRect& AArea, TgmSpreadSheetCustomView*) {
        ++references;
        EXPECT_EQ(AArea, TRect(0, 0, 0, 0));
    });
    EXPECT_EQ(references, 0); // names inside names are not followed
}

TEST_F(DefinedNameFormulasTest, NamesReadLaterAreFoundAfterTheLoad)
{
    // A name that uses a name made after it finds it once the names changed,
    // and after the re-parse of a load.
    TgmSpreadSheetDefinedName* first = Names->Add(QStringLiteral("First"), QStringLiteral("=Second+1"));
    // Second does not exist yet, so First parses but evaluates to a name error.
    EXPECT_EQ(S(first->ValueAsText()), "#NAME?");
    Names->Add(QStringLiteral("Second"), QStringLiteral("=2"));
    EXPECT_EQ(S(first->ValueAsText()), "3");
    Type(W.Sheet, 0, 0, QStringLiteral("=First*10"));
    Recalculate();
    // First is 2+1 = 3, times 10.
    EXPECT_EQ(W.ValueAt(0, 0).ToDouble(), 30);
    // A changed name reaches the formulas using it.
    Names->GetItemByName(QStringLiteral("Second"), nullptr)->SetReference(QStringLiteral("=4"));
    Recalculate();
    // Only Second was edited, yet the change passes through First to the cell: (4+1)*10 = 50.
    EXPECT_EQ(W.ValueAt(0, 0).ToDouble(), 50);

    QBuffer out;
    out.open(QIODevice::ReadWrite);
    W.Book.SaveToStream(out, TgmSpreadSheetBinaryFormat::Class());
    TTestFormulaWorkbook copy;
    QByteArray data = out.data();
    // The buffer reads from this byte array without owning it, so the array has to outlive the
    // buffer.
    QBuffer in(&data);
    in.open(QIODevice::ReadOnly);
    copy.Book.LoadFromStream(in, TgmSpreadSheetBinaryFormat::Class());
    TgmSpreadSheetDefinedName* loaded = copy.Book.DefinedNames()->GetItemByName(QStringLiteral("first"), nullptr);
    ASSERT_NE(loaded, nullptr);
    // The name's value is asked for before the copy is calculated, so it rests on the loaded names
    // alone: 4+1 = 5.
    EXPECT_EQ(S(loaded->ValueAsText()), "5");
    copy.Controller->Calculate();
    auto* sheet = static_cast<TgmSpreadSheetTableView*>(copy.Book.GetSheetByName(QStringLiteral("Sheet1")));
    TuiVariant value;
    TgmSpreadSheetFormulaErrorCode code = ecNone;
    sheet->GetCellValue(0, 0, value, code);
    EXPECT_EQ(value.ToDouble(), 50);
}

TEST_F(DefinedNameFormulasTest, DeletingTheSheetOfASheetScopedName)
{
    Type(W.Sheet, 0, 0, QStringLiteral("3"));
    Names->Add(QStringLiteral("Total"), QStringLiteral("=Sheet1!$A$1"));
    // Total exists in both scopes while Only exists just on Sheet2, which gives the deletion below
    // two different cases to settle.
    Names->Add(QStringLiteral("Total"), QStringLiteral("=Sheet1!$A$1*100"), Sheet2);
    Names->Add(QStringLiteral("Only"), QStringLiteral("=Sheet1!$A$1*2"), Sheet2);
    Type(W.Sheet, 1, 0, QStringLiteral("=Total"));
    W.Book.DeleteSheet(Sheet2);
    // The deletion leaves this pointer dangling, so it is cleared.
    Sheet2 = nullptr;
    // One workbook-scoped name per caption; the sheet's own name went.
    ASSERT_EQ(Names->Count(), 2);
    TgmSpreadSheetDefinedName* total = Names->GetItemByName(QStringLiteral("Total"), nullptr);
    ASSERT_NE(total, nullptr);
    // The surviving Total is the workbook's. The sheet's version would end in *100.
    EXPECT_EQ(S(total->Reference()), "=Sheet1!$A$1");
    TgmSpreadSheetDefinedName* only = Names->GetItemByName(QStringLiteral("Only"), nullptr);
    ASSERT_NE(only, nullptr);
    // Only had no rival of its caption, so it moved to workbook scope instead of going with its
    // sheet.
    EXPECT_EQ(only->Scope(), nullptr);
    // Both still work from any sheet.
    Type(W.Sheet, 2, 0, QStringLiteral("=Only+Total"));
    W.Controller->Calculate();
    EXPECT_EQ(W.ValueAt(1, 0).ToDouble(), 3);
    // Only gives 3*2 = 6 and Total gives 3, so the sum is 9.
    EXPECT_EQ(W.ValueAt(2, 0).ToDouble(), 9);
}

} // namespace
