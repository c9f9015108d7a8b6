// The ribbon's galleries: their items and descriptions, the item shown as
// current for a sheet's page settings, and a pick applied as one undo step
// (page settings, AutoSum) or typed into the cell editor (a function).
#include "ActionFixture.h"
#include "platform/Localizer.h"
#include "spreadsheet/actions/GalleryActions.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/functions/FunctionTable.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/print/PrintOptions.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/EditingController.h"
#include "spreadsheet/view/TableViewController.h"

namespace {

// Calls the functions a ribbon would call on a gallery, without a ribbon: populate, get the
// current value, set a picked value. Picks are then checked in the sheet, the undo history or the
// cell editor.
class GalleryActionsTest : public TActionFixture
{
protected:
    void SetUp() override
    {
        // The book needs the engine for the tests that read a formula back or type one; it goes in
        // before the base class sets up the rest.
        gmSpreadSheetInstallFormulaEngine(Book);
        TActionFixture::SetUp();
    }
    // The items a gallery creates, in its own groups.
    std::vector<TuiGalleryItem> Items(TgmSpreadSheetCustomGalleryAction* AGallery)
    {
        Groups.Clear();
        TuiGalleryInfo info(&Groups);
        AGallery->GalleryClientPopulate(info);
        return Groups.Count() > 0 ? Groups.Items(Groups.Count() - 1)->Items() : std::vector<TuiGalleryItem>();
    }
    TgmSpreadSheetTableViewOptionsPrintPage& Page() { return Sheet->OptionsPrint()->Page(); }
    int UndoSteps() const { return Book.History()->UndoActionCount(); }

    // A member and not a local of Items, so the groups are still alive after that call, when a
    // test looks at them again.
    TuiGalleryGroups Groups;
};

TEST_F(GalleryActionsTest, PaperDescriptionsFollowTheLocalesUnits)
{
    // Code 9 appears under two locales to show the same sheet in both units: 210 mm / 25.4 is 8.27
    // in and 297 mm / 25.4 is 11.69 in. The German row adds the decimal comma.
    const struct
    {
        const char* Locale;
        int Code;
        const char* Text;
    } cases[] = {
        {"en_US", 1, "8.50 in x 11.00 in"},
        {"en_US", 9, "8.27 in x 11.69 in"},
        {"en_GB", 9, "210.00 mm x 297.00 mm"},
        {"de_DE", 11, "148,00 mm x 210,00 mm"},
        {"en_GB", 12, "250.00 mm x 354.00 mm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Locale);
        const auto& papers = gmSpreadSheetPapers();
        const auto paper = std::find_if(papers.begin(), papers.end(),
                                        [&](const TgmSpreadSheetPaperInfo& P) { return P.Code == c.Code; });
        // Stops here if the code is not in the list, since the next line dereferences the
        // iterator.
        ASSERT_NE(paper, papers.end());
        EXPECT_EQ(gmSpreadSheetPaperDescription(*paper, QLocale(QLatin1String(c.Locale))), QLatin1String(c.Text));
    }
}

TEST_F(GalleryActionsTest, MarginsDescriptionIsThreeLinesInInches)
{
    EXPECT_EQ(gmSpreadSheetMarginsDescription(gmSpreadSheetMarginsPresets[0], QLocale::c()),
              QStringLiteral("Top:\t0.75 in    Bottom:\t0.75 in\r\n"
                             "Left:\t0.70 in    Right:\t0.70 in\r\n"
                             "Header:\t0.30 in    Footer:\t0.30 in"));
}

// A gallery's value is looked up from the page settings, not remembered from a pick: the test
// changes the settings directly and the current item follows.
TEST_F(GalleryActionsTest, CurrentItemFollowsTheSheetsPageSettings)
{
    auto* paper = Make<TgmSpreadSheetPaperSizeGallery>();
    auto* margins = Make<TgmSpreadSheetPageMarginsGallery>();
    auto* orientation = Make<TgmSpreadSheetPageOrientationGallery>();
    // A sheet without a paper of its own shows Letter, the default
    // orientation Portrait.
    EXPECT_EQ(paper->GalleryClientGetValue(), QVariant(1));
    EXPECT_EQ(orientation->GalleryClientGetValue(), QVariant(int(oppoPortrait)));
    Page().Paper().SetSizeID(9);
    EXPECT_EQ(paper->GalleryClientGetValue(), QVariant(9));

    // Sets all six margins, since a preset is made up of all six.
    auto setMargins = [this](const TgmSpreadSheetMarginsPreset& P) {
        auto& m = Page().Margins();
        m.SetTop(P.Top), m.SetBottom(P.Bottom), m.SetLeft(P.Left), m.SetRight(P.Right);
        m.SetHeader(P.Header), m.SetFooter(P.Footer);
    };
    for (int i = 0; i < 3; ++i) {
        setMargins(gmSpreadSheetMarginsPresets[i]);
        EXPECT_EQ(margins->GalleryClientGetValue(), QVariant(i));
    }
    setMargins(gmSpreadSheetMarginsPresets[0]);
    // The preset has 0.70 here. One margin off by 0.01 in is enough to match no preset, and the
    // gallery then has no current item.
    Page().Margins().SetLeft(0.71);
    EXPECT_FALSE(margins->GalleryClientGetValue().isValid());
}

TEST_F(GalleryActionsTest, PickingAPageSettingIsOneUndoStep)
{
    auto* paper = Make<TgmSpreadSheetPaperSizeGallery>();
    auto* margins = Make<TgmSpreadSheetPageMarginsGallery>();
    auto* orientation = Make<TgmSpreadSheetPageOrientationGallery>();
    const int steps = UndoSteps();
    // Each gallery has its own kind of value: a paper code here, the index of a preset for
    // margins, the enum's number for orientation.
    paper->GalleryClientSetValue(8);
    EXPECT_EQ(Page().Paper().SizeID(), 8);
    margins->GalleryClientSetValue(1);
    EXPECT_EQ(margins->GalleryClientGetValue(), QVariant(1));
    orientation->GalleryClientSetValue(int(oppoLandscape));
    EXPECT_EQ(Page().Orientation(), oppoLandscape);
    EXPECT_EQ(UndoSteps(), steps + 3);
    // Undoing the margins puts all six back at once.
    Book.History()->Undo();
    // The first undo took back the orientation, this one the margins. The paper was picked before
    // both and keeps its 8. The margins the sheet began with match no preset, hence the invalid
    // value below.
    Book.History()->Undo();
    EXPECT_FALSE(margins->GalleryClientGetValue().isValid());
    EXPECT_EQ(Page().Paper().SizeID(), 8);
}

TEST_F(GalleryActionsTest, AutoSumIsOneUndoStep)
{
    auto* autoSum = Make<TgmSpreadSheetAutoSumGallery>();
    const std::vector<TuiGalleryItem> items = Items(autoSum);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].Caption, QStringLiteral("Sum"));
    // The description is the function's own.
    EXPECT_EQ(items[0].Description, gmSpreadSheetFunctionResource(QStringLiteral("sfnSumDescription"))->Text());
    EXPECT_EQ(items[4].Caption, QStringLiteral("Min"));
    for (int row = 1; row <= 4; ++row)
        Sheet->CreateCell(row, 1)->SetAsFloat(row);
    // B2:B5, the four cells just filled. The sum is expected right below them in B6, which is row
    // 5, column 1.
    Select(TRect(1, 1, 1, 4));
    const int steps = UndoSteps();
    autoSum->GalleryClientSetValue(0);
    TgmSpreadSheetCell* sum = Sheet->GetCell(5, 1);
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->GetAsFormula()->AsText(), QStringLiteral("=SUM(B2:B5)"));
    EXPECT_EQ(UndoSteps(), steps + 1);
    Book.History()->Undo();
    // The undo removes the cell itself, not just its formula, as B6 did not exist before.
    EXPECT_EQ(Sheet->GetCell(5, 1), nullptr);
}

TEST_F(GalleryActionsTest, CategoryGalleryListsItsFunctionsAndTypesTheCallAtTheCaret)
{
    auto* dates = Make<TgmSpreadSheetDateAndTimeFormulasGallery>();
    const std::vector<TuiGalleryItem> items = Items(dates);
    ASSERT_FALSE(items.empty());
    // Items are told apart by function name, which is also the value a pick passes back. SUM
    // serves as the counter-example from another category.
    EXPECT_TRUE(std::any_of(items.begin(), items.end(),
                            [](const TuiGalleryItem& I) { return I.ActionIndex == QStringLiteral("DATE"); }));
    EXPECT_FALSE(std::any_of(items.begin(), items.end(),
                             [](const TuiGalleryItem& I) { return I.ActionIndex == QStringLiteral("SUM"); }));
    EXPECT_FALSE(dates->GalleryClientGetValue().isValid());

    // Not editing, an empty cell: editing starts with the call.
    Select(TRect(2, 2, 2, 2));
    dates->GalleryClientSetValue(QStringLiteral("DATE"));
    ASSERT_TRUE(Sheet->IsEditing());
    EXPECT_EQ(Editor->Text(), QStringLiteral("=DATE()"));
    // The text has 7 characters, so position 6 is between the brackets, ready for the arguments.
    EXPECT_EQ(Editor->CaretPosition(), 6);
    // Editing a formula: the next call goes in at the caret, after a "+".
    Editor->SetCaretPosition(int(Editor->Text().size()));
    // The caret now stands at 7, behind the closing bracket, where a second call needs an operator
    // before it.
    dates->GalleryClientSetValue(QStringLiteral("DAY"));
    EXPECT_EQ(Editor->Text(), QStringLiteral("=DATE()+DAY()"));
}

} // namespace

namespace {

TEST_F(GalleryActionsTest, ALanguageChangeRewritesTheItemsTexts)
{
    auto* margins = Make<TgmSpreadSheetPageMarginsGallery>();
    // Populating comes first: it creates the group that GalleryGroup returns below.
    ASSERT_EQ(Items(margins).size(), 3u);
    TuiGalleryGroup* group = margins->GalleryGroup();
    ASSERT_NE(group, nullptr);
    // The gallery is not populated again after this, so the new texts must reach the items already
    // in the group.
    TuiLocalizer::Instance().SetLocale(TuiLocalizer::LocaleRussian);
    EXPECT_EQ(group->Items()[0].Caption, QStringLiteral("Обычные"));
    EXPECT_TRUE(group->Items()[2].Description.startsWith(QStringLiteral("Верхнее")));
    // The localizer is one instance shared by the whole program, so the language has to go back or
    // later tests would compare against Russian texts.
    TuiLocalizer::Instance().SetLocale(TuiLocalizer::LocaleDefault);
    EXPECT_EQ(group->Items()[0].Caption, QStringLiteral("Normal"));
}

} // namespace
