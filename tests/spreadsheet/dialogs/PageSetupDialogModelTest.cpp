// Page Setup without widgets: the controls loaded from a sheet's print
// options and saved back, units, papers, area texts, and the header and
// footer entries of the drop-down lists.
#include "spreadsheet/dialogs/controllers/PageSetupDialogController.h"
#include "spreadsheet/dialogs/controllers/PageSetupHeaderFooter.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/model/history/History.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

using TMargins = TgmSpreadSheetTableViewOptionsPrintPageMargins;
using TText = TgmSpreadSheetTableViewOptionsPrintHeaderFooterText;
using TEntries = TgmSpreadSheetPageSetupHeaderFooterEntries;

// The members depend on each other in order of declaration: the sheet comes from the book, and the
// options refer to the sheet's own print options. What a controller saves is therefore seen at
// once through the reference.
struct PageSetupModelTest : ::testing::Test
{
    TgmSpreadSheet book;
    TgmSpreadSheetTableView* sheet = book.ActiveSheetAsTable();
    TgmSpreadSheetTableViewOptionsPrint& options = *sheet->OptionsPrint();
    // The flag picks the style of the area texts: false reads and writes them as A1, true as R1C1.
    TgmSpreadSheetPageSetupDialogController mm{TgmMillimetersUnits::Instance(), false};

    PageSetupModelTest()
    {
        // Clearing the history makes the undo count start from zero, which the test of the single
        // undo step relies on.
        book.OptionsBehavior()->SetHistory(true);
        book.History()->Clear();
    }
};

TEST(PageSetupUnitsTest, LocaleChoosesUnitAndConvertsBothWays)
{
    // The country decides, not the language: English gives inches for the United States and
    // millimetres for the United Kingdom.
    EXPECT_TRUE(gmUnitsForLocale(QLocale(QLocale::English, QLocale::UnitedStates)).IsInches());
    EXPECT_FALSE(gmUnitsForLocale(QLocale(QLocale::Russian, QLocale::Russia)).IsInches());
    EXPECT_FALSE(gmUnitsForLocale(QLocale(QLocale::English, QLocale::UnitedKingdom)).IsInches());
    const TgmCustomUnits& mm = TgmMillimetersUnits::Instance();
    // An inch is 25.4 mm, so 0.5 inch is 12.7 mm and 6.35 mm is 0.25 inch. Step is given in the
    // unit itself: half a millimetre here, a quarter of an inch below.
    EXPECT_DOUBLE_EQ(mm.FromInches(0.5), 12.7);
    EXPECT_DOUBLE_EQ(mm.ToInches(6.35), 0.25);
    EXPECT_DOUBLE_EQ(mm.Step(), 0.5);
    EXPECT_DOUBLE_EQ(TgmInchesUnits::Instance().ToInches(0.75), 0.75);
    EXPECT_DOUBLE_EQ(TgmInchesUnits::Instance().Step(), 0.25);
}

TEST(PageSetupPapersTest, KnownCodesAndTheCustomSizeLast)
{
    const std::vector<TgmPaper>& papers = TgmPapers::Items();
    ASSERT_GT(papers.size(), 20u);
    EXPECT_EQ(papers.back().DMPaper, TgmPapers::CustomPaper);
    // The search returns a position in Items, or -1 for a code that is not in the list. The result
    // has to be checked before it is cast to size_t, where -1 would become a huge index.
    const int a4 = TgmPapers::FindByDMPaper(9);
    ASSERT_GE(a4, 0);
    EXPECT_NEAR(papers[size_t(a4)].SizeMM.width(), 210, 0.5);
    EXPECT_NEAR(papers[size_t(a4)].SizeMM.height(), 297, 0.5);
    const int letter = TgmPapers::FindByDMPaper(1);
    ASSERT_GE(letter, 0);
    EXPECT_NEAR(papers[size_t(letter)].SizeMM.width(), 215.9, 0.5);
    EXPECT_EQ(TgmPapers::FindByDMPaper(0), -1);
    EXPECT_EQ(TgmPapers::FindByDMPaper(1000), -1);
}

TEST_F(PageSetupModelTest, UnassignedSheetShowsDefaults)
{
    // Nothing has been set on the sheet, so these are the values the controls show when the
    // options hold only their defaults.
    const TgmSpreadSheetPageSetupDialogValues v = mm.Load(options);
    EXPECT_FALSE(v.Landscape);
    EXPECT_FALSE(v.FitToPage);
    EXPECT_EQ(v.Scale, 100);
    // The default first page number is 0 in the options and appears as an empty box.
    EXPECT_EQ(v.FirstPageNumber, QString());
    EXPECT_EQ(v.PaperIndex, TgmPapers::FindByDMPaper(9));
    // The stored default is 0.5 inch, shown as 0.5 * 25.4 = 12.7 mm.
    EXPECT_DOUBLE_EQ(v.Margins[TMargins::mTop], 12.7);
    EXPECT_DOUBLE_EQ(v.Margins[TMargins::mLeft], 12.7);
    // 6.35 mm shows rounded to one decimal.
    EXPECT_DOUBLE_EQ(v.Margins[TMargins::mHeader], 6.4);
    EXPECT_DOUBLE_EQ(v.Margins[TMargins::mFooter], 6.4);
    EXPECT_EQ(v.ErrorIndication, pseiDisplayText);
    EXPECT_EQ(v.CellComments, psccNone);
    EXPECT_TRUE(v.DownThenOver);
    EXPECT_TRUE(v.AlignWithMargins);
    EXPECT_TRUE(v.ScaleWithDocument);

    // The same options seen in inches: 0.5 needs no rounding, while 0.25 is shown with one decimal
    // as 0.3.
    TgmSpreadSheetPageSetupDialogController inches(TgmInchesUnits::Instance(), false);
    const TgmSpreadSheetPageSetupDialogValues vi = inches.Load(options);
    EXPECT_DOUBLE_EQ(vi.Margins[TMargins::mTop], 0.5);
    EXPECT_DOUBLE_EQ(vi.Margins[TMargins::mHeader], 0.3);
}

TEST_F(PageSetupModelTest, OkWithoutChangesKeepsMarginsAndPaperAsStored)
{
    // Unassigned stays unassigned.
    ASSERT_TRUE(mm.Save(mm.Load(options), options));
    // The controls showed default values, but saving them unchanged must not turn them into values
    // set on the sheet.
    EXPECT_FALSE(options.Page().Margins().Assigned());
    EXPECT_FALSE(options.Page().Paper().Assigned());

    // A stored quarter inch (6.35 mm, shown as 6.4) is not rewritten.
    options.Page().Margins().SetHeader(0.25);
    // 0.7 inch is 17.78 mm and is shown as 17.8. Converting the shown figure back would store
    // about 0.7008, so an untouched margin has to keep its stored value.
    options.Page().Margins().SetTop(0.7);
    ASSERT_TRUE(mm.Save(mm.Load(options), options));
    EXPECT_DOUBLE_EQ(options.Page().Margins().Header(), 0.25);
    EXPECT_DOUBLE_EQ(options.Page().Margins().Top(), 0.7);
}

TEST_F(PageSetupModelTest, ChangedMarginIsStoredInInchesOthersExact)
{
    TgmSpreadSheetPageSetupDialogValues v = mm.Load(options);
    // One margin is changed to exactly an inch. That makes the whole group count as assigned, so
    // the other margins must keep their exact inches: a header taken from the shown 6.4 mm would
    // become about 0.252 instead of 0.25.
    v.Margins[TMargins::mLeft] = 25.4;
    ASSERT_TRUE(mm.Save(v, options));
    const TMargins& m = options.Page().Margins();
    EXPECT_TRUE(m.Assigned());
    EXPECT_DOUBLE_EQ(m.Left(), 1.0);
    EXPECT_DOUBLE_EQ(m.Top(), 0.5);
    EXPECT_DOUBLE_EQ(m.Header(), 0.25);
    EXPECT_DOUBLE_EQ(m.Footer(), 0.25);
}

TEST_F(PageSetupModelTest, PageControlsSaveAsTheModelExpects)
{
    // Each case changes the loaded controls and then checks the options after saving. The lambdas
    // capture nothing, so they convert to plain function pointers, and their auto parameters take
    // the types declared here.
    struct Case
    {
        const char* name;
        void (*change)(TgmSpreadSheetPageSetupDialogValues&);
        void (*check)(const TgmSpreadSheetTableViewOptionsPrint&);
    };
    const Case cases[] = {
        {"default scale stores adjust to 100", [](auto&) {},
         [](const auto& o) {
             // Saving writes the scale mode and the scale even if nobody touched them. The
             // orientation stays at its default, because an unticked landscape says nothing new.
             EXPECT_EQ(o.Page().ScaleMode(), oppsmAdjustToScale);
             EXPECT_EQ(o.Page().Scale(), 100);
             EXPECT_EQ(o.Page().Orientation(), oppoDefault);
             EXPECT_EQ(o.Page().FirstPageNumber(), 0u);
         }},
        {"scale 5 limited to 10", [](auto& v) { v.Scale = 5; }, [](const auto& o) { EXPECT_EQ(o.Page().Scale(), 10); }},
        {"scale 500 limited to 400", [](auto& v) { v.Scale = 500; },
         [](const auto& o) { EXPECT_EQ(o.Page().Scale(), 400); }},
        {"fit to 2 by 3",
         [](auto& v) {
             v.FitToPage = true;
             v.PagesWide = 2;
             v.PagesTall = 3;
         },
         [](const auto& o) {
             // The page counts take effect together with the mode. Numbers in the two boxes alone
             // would leave the sheet scaled by percentage.
             EXPECT_EQ(o.Page().ScaleMode(), oppsmFitToPage);
             EXPECT_EQ(o.Page().FitToWidth(), 2u);
             EXPECT_EQ(o.Page().FitToHeight(), 3u);
         }},
        {"landscape", [](auto& v) { v.Landscape = true; },
         [](const auto& o) { EXPECT_EQ(o.Page().Orientation(), oppoLandscape); }},
        {"first page 7", [](auto& v) { v.FirstPageNumber = "7"; },
         [](const auto& o) { EXPECT_EQ(o.Page().FirstPageNumber(), 7u); }},
        {"first page not a number", [](auto& v) { v.FirstPageNumber = "x"; },
         [](const auto& o) { EXPECT_EQ(o.Page().FirstPageNumber(), 0u); }},
        {"letter paper", [](auto& v) { v.PaperIndex = TgmPapers::FindByDMPaper(1); },
         [](const auto& o) { EXPECT_EQ(o.Page().Paper().SizeID(), 1); }},
        {"custom paper leaves the paper", [](auto& v) { v.PaperIndex = TgmPapers::FindByDMPaper(256); },
         [](const auto& o) { EXPECT_FALSE(o.Page().Paper().Assigned()); }},
        {"sheet switches",
         [](auto& v) {
             v.GridLines = v.Headings = v.BlackAndWhite = v.Draft = true;
             v.CenterHorizontally = true;
             v.DownThenOver = false;
             v.CellComments = psccAtEnd;
             v.ErrorIndication = pseiNA;
             v.AlignWithMargins = false;
         },
         [](const auto& o) {
             EXPECT_EQ(o.Source().GridLines(), bTrue);
             EXPECT_EQ(o.Source().Headers(), bTrue);
             EXPECT_EQ(o.Printing().BlackAndWhite(), bTrue);
             EXPECT_EQ(o.Printing().Draft(), bTrue);
             EXPECT_EQ(o.Printing().HorizontalCentered(), bTrue);
             // This switch was not touched by the case, yet it is stored as an explicit false and
             // not left at its default. ScaleWithDocument below becomes an explicit true in the
             // same way.
             EXPECT_EQ(o.Printing().VerticalCentered(), bFalse);
             EXPECT_EQ(o.Printing().PageOrder(), opppOverThenDown);
             EXPECT_EQ(o.Source().CellComments(), psccAtEnd);
             EXPECT_EQ(o.Source().ErrorIndication(), pseiNA);
             EXPECT_EQ(o.HeaderFooter().AlignWithMargins(), bFalse);
             EXPECT_EQ(o.HeaderFooter().ScaleWithDocument(), bTrue);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // All cases share the sheet's options, so they are reset first. Otherwise a paper or scale
        // from one case would reach the next.
        options.Reset();
        TgmSpreadSheetPageSetupDialogValues v = mm.Load(options);
        c.change(v);
        ASSERT_TRUE(mm.Save(v, options));
        c.check(options);
        // What was saved loads back into the same controls.
        TgmSpreadSheetPageSetupDialogValues again = mm.Load(options);
        // Only controls that save without a limit are compared. A scale typed as 5 is stored as
        // 10, so it would rightly come back different.
        EXPECT_EQ(again.Landscape, v.Landscape);
        EXPECT_EQ(again.DownThenOver, v.DownThenOver);
        EXPECT_EQ(again.CellComments, v.CellComments);
    }
}

TEST_F(PageSetupModelTest, StoredFitToAnyPagesSurvivesOk)
{
    // Setting a page count is enough to make the sheet load as fit to page. No scale mode is set
    // here.
    options.Page().SetFitToWidth(1);
    // A height of 0 stands for any number of pages. The box shows it as 1, so Save must tell an
    // untouched 1 from an entered number and keep the 0.
    options.Page().SetFitToHeight(0);
    TgmSpreadSheetPageSetupDialogValues v = mm.Load(options);
    EXPECT_TRUE(v.FitToPage);
    EXPECT_EQ(v.PagesTall, 1);
    ASSERT_TRUE(mm.Save(v, options));
    EXPECT_EQ(options.Page().FitToHeight(), 0u);
    // A number that differs from the one shown is a real change and replaces the 0.
    v.PagesTall = 2;
    ASSERT_TRUE(mm.Save(v, options));
    EXPECT_EQ(options.Page().FitToHeight(), 2u);
}

TEST_F(PageSetupModelTest, AreaTexts)
{
    // Rectangles are zero-based with the column first: columns 1 to 3 and rows 1 to 4 give B2:D5.
    options.Source().Area().SetRect(TRect(1, 1, 3, 4));
    // The rows run over the full width, columns 0 to 16383, so the text names only the rows, 1:2.
    options.Source().RowsToRepeat().SetRect(TRect(0, 0, 16383, 1));
    TgmSpreadSheetPageSetupDialogValues v = mm.Load(options);
    EXPECT_EQ(v.PrintArea, "B2:D5");
    EXPECT_EQ(v.RowsToRepeat, "1:2");
    EXPECT_EQ(v.ColumnsToRepeat, "");

    struct Case
    {
        const char* text;
        bool valid;
        TRect rect; // expected when valid and not empty
    };
    // Lower case letters and corners in reverse order are accepted: c3:a1 becomes the area from A1
    // to C3. An empty text is valid and removes the area, while an unfinished reference is
    // refused.
    const Case cases[] = {
        {"A1", true, TRect(0, 0, 0, 0)},
        {"c3:a1", true, TRect(0, 0, 2, 2)},
        {"", true, TRect()},
        {"A1:", false, TRect()},
        {"Sheet", false, TRect()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Each case starts from a known area, so a refused text can be seen to leave it alone and
        // an empty one to clear it.
        options.Source().Area().SetRect(TRect(1, 1, 3, 4));
        TgmSpreadSheetPageSetupDialogValues w = mm.Load(options);
        w.PrintArea = c.text;
        EXPECT_EQ(mm.Validate(w), c.valid);
        // Save refuses the same texts as Validate, so a caller that skips Validate still cannot
        // store a bad print area.
        EXPECT_EQ(mm.Save(w, options), c.valid);
        if (!c.valid)
            EXPECT_EQ(options.Source().Area().Rect(), TRect(1, 1, 3, 4));
        else if (QString(c.text).isEmpty())
            EXPECT_FALSE(options.Source().Area().Assigned());
        else
            EXPECT_EQ(options.Source().Area().Rect(), c.rect);
    }

    // A repeated-rows text that does not read keeps the rows.
    TgmSpreadSheetPageSetupDialogValues w = mm.Load(options);
    // Unlike a bad print area, a bad text for the repeated rows does not make Save fail.
    w.RowsToRepeat = "1:";
    ASSERT_TRUE(mm.Save(w, options));
    EXPECT_EQ(options.Source().RowsToRepeat().Rect(), TRect(0, 0, 16383, 1));

    // Typed whole columns stay on the sheet.
    w.ColumnsToRepeat = "B:C";
    ASSERT_TRUE(mm.Save(w, options));
    // B:C is columns 1 to 2 with all rows of the sheet, from 0 to 1048575. Loading recognises the
    // full height and writes the short form again.
    EXPECT_EQ(options.Source().ColumnsToRepeat().Rect(), TRect(1, 0, 2, 1048575));
    EXPECT_EQ(mm.Load(options).ColumnsToRepeat, "B:C");

    // R1C1 texts are relative to the sheet's first cell and read back alike.
    TgmSpreadSheetPageSetupDialogController r1c1(TgmMillimetersUnits::Instance(), true);
    options.Source().Area().SetRect(TRect(1, 1, 3, 4));
    const TgmSpreadSheetPageSetupDialogValues rv = r1c1.Load(options);
    // The brackets hold distances from A1: B2 is one row and one column away, D5 four rows and
    // three columns.
    EXPECT_EQ(rv.PrintArea, "R[1]C[1]:R[4]C[3]");
    ASSERT_TRUE(r1c1.Save(rv, options));
    EXPECT_EQ(options.Source().Area().Rect(), TRect(1, 1, 3, 4));
    TgmSpreadSheetPageSetupDialogValues typed = rv;
    // Without brackets the numbers are positions counted from one, so rows 1 to 2 and columns 1 to
    // 3 become rows 0 to 1 and columns 0 to 2.
    typed.PrintArea = "R1C1:R2C3";
    ASSERT_TRUE(r1c1.Save(typed, options));
    EXPECT_EQ(options.Source().Area().Rect(), TRect(0, 0, 2, 1));
}

TEST_F(PageSetupModelTest, ApplyIsOneUndoStep)
{
    TgmSpreadSheetPageSetupDialogValues v = mm.Load(options);
    v.Landscape = true;
    v.Margins[TMargins::mTop] = 20;
    v.GridLines = true;
    // The header is held by the controller, not by the values, so it is changed there. This has to
    // come after Load, which brings the sheet's own header into the controller.
    TEntries::Parse(mm.PageHeader(), ";Page &P;", false);
    // Apply takes the sheet instead of its options and records the change in the book's history.
    // Orientation, margin, grid lines and header together make a single undo action.
    ASSERT_TRUE(mm.Apply(v, *sheet));
    EXPECT_EQ(options.Page().Orientation(), oppoLandscape);
    EXPECT_EQ(options.HeaderFooter().CommonHeader().CenterSection(), "Page &P");
    ASSERT_EQ(book.History()->UndoActionCount(), 1);

    book.History()->Undo();
    // Undo must bring back the state of not being set, not merely values that look the same. That
    // is why the checks ask for Assigned and bDefault.
    EXPECT_EQ(options.Page().Orientation(), oppoDefault);
    EXPECT_FALSE(options.Page().Margins().Assigned());
    EXPECT_EQ(options.Source().GridLines(), bDefault);
    EXPECT_FALSE(options.HeaderFooter().CommonHeader().Assigned());

    book.History()->Redo();
    EXPECT_EQ(options.Page().Orientation(), oppoLandscape);
    // The margin was typed as 20 mm and is stored as 20 / 25.4, about 0.787 inch.
    EXPECT_NEAR(options.Page().Margins().Top(), 20 / 25.4, 1e-12);
    EXPECT_EQ(options.Source().GridLines(), bTrue);

    // An invalid print area applies nothing and records nothing.
    v.PrintArea = "nonsense:";
    // The values still carry the landscape and margin changes, but the bad area stops the whole
    // call before a history entry is made, so the count stays at 1.
    EXPECT_FALSE(mm.Apply(v, *sheet));
    EXPECT_EQ(book.History()->UndoActionCount(), 1);
}

TEST_F(PageSetupModelTest, OkKeepsEverySectionAsItWas)
{
    // These sections hold what the one-line entry text cannot carry: outer blanks, a semicolon,
    // which separates sections there, and line breaks. Saving must therefore not rebuild unchanged
    // sections from that text.
    TText& header = options.HeaderFooter().CommonHeader();
    header.SetLeftSection("  a;b ");
    header.SetCenterSection("line 1\r\nline 2");
    header.SetRightSection("&\"Arial\"&12x");
    // A footer with nothing but a line break would look empty as an entry. It still has to survive
    // and count as assigned.
    options.HeaderFooter().CommonFooter().SetCenterSection("\n");
    ASSERT_TRUE(mm.Save(mm.Load(options), options));
    EXPECT_EQ(header.LeftSection(), "  a;b ");
    EXPECT_EQ(header.CenterSection(), "line 1\r\nline 2");
    EXPECT_EQ(header.RightSection(), "&\"Arial\"&12x");
    EXPECT_EQ(options.HeaderFooter().CommonFooter().CenterSection(), "\n");
    EXPECT_TRUE(options.HeaderFooter().CommonFooter().Assigned());
    EXPECT_EQ(options.HeaderFooter().AlignWithMargins(), bTrue);
}

TEST(PageSetupHeaderFooterTest, EntryBuildAndParse)
{
    // The text object stands alone here, with null for both constructor arguments, so no sheet is
    // needed for building and parsing.
    TText text(nullptr, nullptr);
    EXPECT_EQ(TEntries::Build(text, false), "");
    text.SetLeftSection(" Confidential ");
    text.SetCenterSection("line 1\r\nline 2\n");
    text.SetRightSection("Page &P");
    EXPECT_EQ(TEntries::Build(text, false), "Confidential;line 1line 2;Page &P");
    // Right to left swaps the outer sections. The centre keeps its place.
    EXPECT_EQ(TEntries::Build(text, true), "Page &P;line 1line 2;Confidential");

    struct Case
    {
        const char* entry;
        bool rtl;
        const char* left;
        const char* center;
        const char* right;
        bool assigned;
    };
    // An entry needs three parts to count. With two, as in "a;b", all sections end up empty, and a
    // fourth part is ignored. Three empty parts leave the text unassigned, just like an empty
    // entry.
    const Case cases[] = {
        {";Page &P;", false, "", "Page &P", "", true},
        {"", false, "", "", "", false},
        {"a;b", false, "", "", "", false},
        {" a ; b ; c ;d", false, "a", "b", "c", true},
        {"Page &P;&D;Confidential", true, "Confidential", "&D", "Page &P", true},
        {";;", false, "", "", "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.entry);
        TText t(nullptr, nullptr);
        // Starting from a filled section shows that Parse replaces the old content, and that an
        // entry without content also takes away the assigned state.
        t.SetLeftSection("old");
        TEntries::Parse(t, c.entry, c.rtl);
        EXPECT_EQ(t.LeftSection(), c.left);
        EXPECT_EQ(t.CenterSection(), c.center);
        EXPECT_EQ(t.RightSection(), c.right);
        EXPECT_EQ(t.Assigned(), c.assigned);
    }
}

TEST(PageSetupHeaderFooterTest, Templates)
{
    // The user's name is passed in, so the expected texts are the same on each machine.
    const QStringList ltr = TEntries::Templates("U", false);
    ASSERT_EQ(ltr.size(), 10);
    // The first entry is empty, which is how a user picks no header at all.
    EXPECT_EQ(ltr[0], "");
    EXPECT_EQ(ltr[1], ";Page &P;");
    EXPECT_EQ(ltr[2], ";Page &P of &N;");
    EXPECT_EQ(ltr[4], "Confidential;&D;Page &P");
    EXPECT_EQ(ltr[8], "U;Page &P;&D");
    EXPECT_EQ(ltr[9], ";Prepared by U &D;Page &P");
    const QStringList rtl = TEntries::Templates("U", true);
    EXPECT_EQ(rtl[4], "Page &P;&D;Confidential");
    // Picked in a right-to-left list, template 4 still stores its first part
    // on the left.
    TText t(nullptr, nullptr);
    TEntries::Parse(t, rtl[4], true);
    EXPECT_EQ(t.LeftSection(), "Confidential");
    // Reversing swaps the first and the last part, so it leads from the right-to-left form back to
    // the left-to-right one.
    EXPECT_EQ(TEntries::Reverse(rtl[4]), ltr[4]);
    // The real name depends on the account that runs the test, so only its presence can be
    // checked.
    EXPECT_FALSE(TEntries::UserDisplayName().isEmpty());
}

TEST_F(PageSetupModelTest, MacroPreview)
{
    sheet->SetCaption("Budget");
    // A default QLocale follows the application's locale. The expected date is formatted with it
    // at run time, so the test is not tied to one country's date format.
    const QLocale locale;
    struct Case
    {
        const char* text;
        QString expected;
    };
    // A doubled ampersand stands for one literal "&", so the D behind it is not read as the date
    // code. The codes for font, size and colour add no text of their own, which leaves just "Big".
    const Case cases[] = {
        {"Page &P of &N", "Page 1 of 1"},
        {"&A", "Budget"},
        {"R&&D", "R&D"},
        {"&\"Arial,Bold\"&14&KFF0000Big", "Big"},
        {"&D", locale.toString(QDate::currentDate(), QLocale::ShortFormat)},
        {"plain", "plain"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TgmSpreadSheetHeaderFooterMacroPreview::Evaluate(c.text, sheet), c.expected) << c.text;
}

} // namespace
