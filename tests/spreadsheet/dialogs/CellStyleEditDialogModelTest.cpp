// Format Cells without widgets: the page models over a worksheet's
// selection, loaded, changed and saved as the dialog does.
#include "spreadsheet/dialogs/controllers/CellStyleEditDialogModel.h"
#include "spreadsheet/dialogs/controllers/FormatCellsDialogController.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableItems.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/model/styles/CellStyles.h"

#include <QImage>
#include <QPainter>
#include <QPalette>
#include <gtest/gtest.h>

#include "support/CellStyleTestSupport.h"
#include "support/QtPrinters.h"

namespace {

using TNumberHelper = TgmSpreadSheetCellStyleEditDialogNumberFormatHelper;

// Each test styles some cells, selects areas, opens the page models over the selection, changes a
// page and saves. The results are read back from the sheet, not from the model.
struct FormatCellsModelTest : ::testing::Test
{
    TgmSpreadSheet book;
    // Initialised from the workbook, so it has to stay declared after it.
    TgmSpreadSheetTableView* sheet = book.ActiveSheetAsTable();

    FormatCellsModelTest()
    {
        book.OptionsBehavior()->SetHistory(true);
        // History is switched on first and then emptied, so each test starts to count its undo
        // steps at 0.
        book.History()->Clear();
    }
    void Select(std::initializer_list<TRect> AAreas)
    {
        bool first = true;
        for (const TRect& area : AAreas) {
            // The first area is added without Ctrl and the others with it, so that they join the
            // selection and do not replace it.
            sheet->Selection()->Add(area, first ? TgmShiftState{} : TgmShiftState{ssCtrl});
            first = false;
        }
    }
    // A dialog over the selection, loaded.
    std::unique_ptr<TgmSpreadSheetCellStyleEditDialogModel> Open()
    {
        // The model takes over the controller, and the controller keeps working on the fixture's
        // sheet. The page values are those read by Load, so tests open a new model to see the
        // sheet after a save.
        auto model = std::make_unique<TgmSpreadSheetCellStyleEditDialogModel>(
            std::make_unique<TgmSpreadSheetFormatCellsDialogController>(sheet));
        model->Load();
        return model;
    }
    const TgmSpreadSheetCellStyleHandle* Shown(int ARow, int AColumn)
    {
        // The cell pointer is null where no cell exists, and the style shown there is still found.
        // This lets a test look at an empty position without making a cell in it.
        return sheet->GetCellStyleHandle(ARow, AColumn, sheet->GetCell(ARow, AColumn));
    }
    QString Code(int ARow, int AColumn) { return Shown(ARow, AColumn)->DataFormat()->FormatCode(); }
    // Left, top, right, bottom: T thin, M medium, K thick, - none.
    std::string Borders(int ARow, int AColumn)
    {
        std::string result;
        // The order of this list fixes the order of the letters: "TT--" is a thin line on the left
        // and the top.
        for (TuiBorder side : {bLeft, bTop, bRight, bBottom}) {
            switch (Shown(ARow, AColumn)->Borders()->BorderStyle[side]) {
            case sscbsThin:
                result += 'T';
                break;
            case sscbsMedium:
                result += 'M';
                break;
            case sscbsThick:
                result += 'K';
                break;
            case sscbsDefault:
                result += '-';
                break;
            default:
                // A style without a letter of its own shows as "?", so an unexpected line fails a
                // comparison and is not mistaken for none.
                result += '?';
            }
        }
        return result;
    }
    // Makes the cell if there is none, so this is for setting up a style. To look at one without
    // changing the sheet, use Shown.
    TgmSpreadSheetCellStyle* CellStyle(int ARow, int AColumn) { return sheet->CreateCell(ARow, AColumn)->Style(); }
    int UndoCount() { return book.History()->UndoActionCount(); }
};

TEST(FormatCellsNumberHelperTest, BuildsCodes)
{
    EXPECT_EQ(TNumberHelper::BuildCodeForNumber(2, true), "#,##0.00");
    // Without decimals the point is left out as well: the code is "0" and not "0.".
    EXPECT_EQ(TNumberHelper::BuildCodeForNumber(0, false), "0");
    EXPECT_EQ(TNumberHelper::BuildCodeForPercentage(1), "0.0%");
    EXPECT_EQ(TNumberHelper::BuildCodeForScientific(3), "0.000E+00");
    EXPECT_EQ(TNumberHelper::BuildCodeForScientific(0), "0E+00");
}

TEST(FormatCellsNumberHelperTest, RecognisesCodesAndTheirBeginnings)
{
    struct TCase
    {
        const char* Code;
        // The expected values use -1 for "not this kind". Zero is a real result, a code without
        // decimals.
        int Number; // decimals, or -1 when not a number code
        bool Separator;
        int Percentage;
        int Scientific;
    };
    // The three checks are independent, so one code can pass several with different decimals:
    // "0.00" gives 2 as a number, 1 as a percentage and 0 as scientific. The empty code passes all
    // three with 0.
    const TCase cases[] = {
        {"0.00", 2, false, 1, 0}, // also begins "0.00%" and "0.00E+00"
        {"#,##0", 0, true, -1, -1},
        {"#,##0.000", 3, true, -1, -1},
        {"#", 0, true, -1, -1},
        {"0.", 0, false, 0, 0},
        {"0.00%", -1, false, 2, -1},
        {"0%", -1, false, 0, -1},
        {"0.00E+00", -1, false, -1, 2},
        {"0.00E", -1, false, -1, 0},
        {"##0.0E+0", -1, false, -1, -1},
        {"0,00", -1, false, -1, -1},
        {"", 0, false, 0, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Code);
        // A value that no case expects, so a check that returns true without setting the decimals
        // is noticed. It is set again before each of the other two checks, or an earlier result
        // could pass for a new one.
        int decimals = -7;
        bool separator = false;
        const bool isNumber = TNumberHelper::IsNumberCode(c.Code, decimals, separator);
        EXPECT_EQ(isNumber, c.Number >= 0);
        // The outputs are compared only when the code was recognised; after a refusal their values
        // are not tested.
        if (isNumber) {
            EXPECT_EQ(decimals, c.Number);
            EXPECT_EQ(separator, c.Separator);
        }
        decimals = -7;
        EXPECT_EQ(TNumberHelper::IsPercentageCode(c.Code, decimals), c.Percentage >= 0);
        if (c.Percentage >= 0) {
            EXPECT_EQ(decimals, c.Percentage);
        }
        decimals = -7;
        EXPECT_EQ(TNumberHelper::IsScientificCode(c.Code, decimals), c.Scientific >= 0);
        if (c.Scientific >= 0) {
            EXPECT_EQ(decimals, c.Scientific);
        }
    }
    EXPECT_TRUE(TNumberHelper::IsGeneralCode("General"));
    EXPECT_FALSE(TNumberHelper::IsGeneralCode("0"));
}

TEST_F(FormatCellsModelTest, NumberPageOpensOnTheCategoryOfTheCode)
{
    struct TCase
    {
        const char* Code;
        TgmSpreadSheetNumberFormatCategory Category;
        int Decimals;
        bool Separator;
        const char* Template; // the selected template's text, or ""
        // May differ from the stored code: "0." opens as a number without decimals, for which the
        // page builds "0".
        const char* Built;    // the code the page then stands for
    };
    // The order of recognition shows here: "0.00" also passes as a percentage and as scientific,
    // yet it opens as a number. Codes that fit no other category end up in the custom one, with or
    // without a matching template.
    const TCase cases[] = {
        {"0.00", nfcNumber, 2, false, "", "0.00"},
        {"#,##0", nfcNumber, 0, true, "", "#,##0"},
        {"0.", nfcNumber, 0, false, "", "0"},
        {"0.00%", nfcPercentage, 2, false, "", "0.00%"},
        {"0.00E+00", nfcScientific, 2, false, "", "0.00E+00"},
        {"@", nfcText, 2, false, "", "@"},
        {"GENERAL", nfcGeneral, 2, false, "", "GENERAL"},
        {"m/d/yy", nfcDate, 2, false, "*m/d/yy", "m/d/yy"},
        {"d-mmm-yy", nfcDate, 2, false, "d-mmm-yy", "d-mmm-yy"},
        {"h:mm", nfcTime, 2, false, "h:mm", "h:mm"},
        {"# ?/?", nfcFraction, 2, false, "# ?/?", "# ?/?"},
        {"##0.0E+0", nfcCustom, 2, false, "##0.0E+0", "##0.0E+0"},
        {"[Red]0.0;0.0", nfcCustom, 2, false, "", "[Red]0.0;0.0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Code);
        // Each case overwrites the format of A1 and opens a new dialog on it, so no page state
        // carries over.
        CellStyle(0, 0)->DataFormat()->SetFormatCode(c.Code);
        Select({TRect(0, 0, 0, 0)});
        auto model = Open();
        const TgmSpreadSheetCellStyleEditDialogNumberPage& page = model->Number;
        EXPECT_EQ(page.Category(), c.Category);
        // The other categories have no decimals to compare; the 2 in their rows of the table is
        // not used.
        if (c.Category == nfcNumber || c.Category == nfcPercentage || c.Category == nfcScientific) {
            EXPECT_EQ(page.DecimalPlaces(), c.Decimals);
        }
        if (c.Category == nfcNumber) {
            EXPECT_EQ(page.UseThousandSeparator(), c.Separator);
        }
        // A negative index means that no template is selected, which counts as an empty text. The
        // text shown can differ from the code: "*m/d/yy" stands for "m/d/yy".
        const QString selected =
            page.TemplateIndex() >= 0 ? page.Templates()[page.TemplateIndex()].DisplayCode : QString();
        EXPECT_EQ(selected, c.Template);
        EXPECT_EQ(page.NumberFormat(), c.Built);
        // Loading is not a change, even where the page would build another code than the stored
        // one.
        EXPECT_FALSE(page.Modified());
    }
}

TEST_F(FormatCellsModelTest, NumberPageBuildsTheCodeFromItsControls)
{
    Select({TRect(0, 0, 0, 0)});
    auto model = Open();
    TgmSpreadSheetCellStyleEditDialogNumberPage& page = model->Number;
    page.SelectCategory(nfcNumber);
    page.SetDecimalPlaces(2);
    page.SetUseThousandSeparator(true);
    EXPECT_EQ(page.NumberFormat(), "#,##0.00");
    page.SetDecimalPlaces(0);
    page.SetUseThousandSeparator(false);
    EXPECT_EQ(page.NumberFormat(), "0");
    // Out of range: the page keeps 30, the upper limit, and does not refuse the value.
    page.SetDecimalPlaces(99);
    EXPECT_EQ(page.DecimalPlaces(), 30);

    page.SelectCategory(nfcCustom);
    EXPECT_EQ(page.CustomCode(), "GENERAL") << "the first template is taken";
    // A custom code is taken as typed, with its quoted text, and is not put together from the
    // other controls.
    page.SetCustomCode("0.0 \"kg\"");
    EXPECT_EQ(page.NumberFormat(), "0.0 \"kg\"");

    page.SelectCategory(nfcCurrency);
    ASSERT_EQ(page.Templates().size(), 4u);
    // Index 2 is the third of the four currency templates. It has to give the workbook's
    // predefined format with ID 7, so the code is looked up and not repeated here.
    page.SelectTemplate(2);
    EXPECT_EQ(page.NumberFormat(), book.CellStyles()->Formats()->PredefinedFormats().GetFormatHandleByID(7)->FormatCode());
}

TEST_F(FormatCellsModelTest, NumberPageSampleShowsTheFocusedValue)
{
    sheet->CreateCell(0, 0)->SetAsFloat(1234.5);
    Select({TRect(0, 0, 0, 0)});
    auto model = Open();
    // With no number format set, the sample shows the value as it is.
    EXPECT_EQ(model->Number.Sample().Text, "1234.5");
    model->Number.SelectCategory(nfcPercentage);
    model->Number.SetDecimalPlaces(1);
    // The sample follows the controls before anything is saved: 1234.5 * 100 = 123450, shown with
    // one decimal.
    EXPECT_EQ(model->Number.Sample().Text, "123450.0%");
}

TEST_F(FormatCellsModelTest, AnUntouchedNumberPageWritesNothing)
{
    // Codes that the page can show but would write differently: from "0." it builds "0", and from
    // "0.00E" it builds "0E+00". Opening and saving must not replace them unasked.
    for (const char* code : {"0.", "#", "0.00E"}) {
        SCOPED_TRACE(code);
        CellStyle(0, 0)->DataFormat()->SetFormatCode(code);
        Select({TRect(0, 0, 0, 0)});
        auto model = Open();
        // A change on another page, so the save has something to write. The colour checked below
        // proves that it ran while the code stayed.
        model->Fill.BackgroundColor = clYellow;
        model->Save();
        EXPECT_EQ(Code(0, 0), code);
        EXPECT_EQ(Shown(0, 0)->Brush()->BackgroundColor, clYellow);
    }
    // Touched, the page writes what it shows.
    auto model = Open();
    // A1 still has "0.00E" from the last round, which already counts as 0 decimals. Setting the
    // same number again is still a touch, so the code is now rebuilt.
    model->Number.SetDecimalPlaces(0);
    model->Save();
    EXPECT_EQ(Code(0, 0), "0E+00");
}

TEST_F(FormatCellsModelTest, MixedNumberFormatsStayUnlessACategoryIsPicked)
{
    CellStyle(0, 0)->DataFormat()->SetFormatCode("0.00");
    CellStyle(1, 0)->DataFormat()->SetFormatCode("@");
    // One column and two rows, A1 and A2, with different formats.
    Select({TRect(0, 0, 0, 1)});
    auto model = Open();
    // The page picks neither of the two formats, so there is no category and no list of templates.
    EXPECT_EQ(model->Number.Category(), TgmSpreadSheetCellStyleEditDialogNumberPage::NoCategory);
    EXPECT_TRUE(model->Number.Templates().empty());
    // Without a category the save has no single code to write, and both cells keep theirs.
    model->Save();
    EXPECT_EQ(Code(0, 0), "0.00");
    EXPECT_EQ(Code(1, 0), "@");

    model = Open();
    // Picking a category settles the format for the whole selection; with the starting 2 decimals
    // this gives "0.00%".
    model->Number.SelectCategory(nfcPercentage);
    model->Save();
    EXPECT_EQ(Code(0, 0), "0.00%");
    EXPECT_EQ(Code(1, 0), "0.00%");
    // A3 lies just below the selection and has to keep its format.
    EXPECT_EQ(Code(2, 0), "GENERAL");
}

TEST_F(FormatCellsModelTest, OneChangedAttributeReachesEveryCellAsOneUndoStep)
{
    // A1 bold with a red fill and a thick left border, B1 italic Arial 14,
    // A2 with a yellow fill and shrink to fit; B2 has no cell.
    CellStyle(0, 0)->Update([&] {
        CellStyle(0, 0)->Font()->SetStyle({fsBold});
        CellStyle(0, 0)->Brush()->SetBackgroundColor(clRed);
        CellStyle(0, 0)->Borders(bLeft)->SetStyle(sscbsThick);
    });
    // The changes to one cell are wrapped in Update, so they are applied together as one change of
    // its style.
    CellStyle(0, 1)->Update([&] {
        CellStyle(0, 1)->Font()->SetStyle({fsItalic});
        CellStyle(0, 1)->Font()->SetName("Arial");
        CellStyle(0, 1)->Font()->SetSize(14);
    });
    CellStyle(1, 0)->Update([&] {
        CellStyle(1, 0)->Brush()->SetBackgroundColor(clYellow);
        CellStyle(1, 0)->SetShrinkToFit(true);
    });
    sheet->CreateCell(0, 0)->SetAsString("a");
    // Drops the steps made by the setup, so that the count of 1 below stands for the save alone.
    book.History()->Clear();
    Select({TRect(0, 0, 1, 1)});
    // The styles before the change, row by row: A1, B1, A2, B2. The loops below go through the
    // cells in the same order, with i as the position.
    std::vector<const TgmSpreadSheetCellStyleHandle*> before;
    for (int row = 0; row <= 1; ++row)
        for (int column = 0; column <= 1; ++column)
            before.push_back(Shown(row, column));

    struct TCase
    {
        const char* Name;
        std::function<void(TgmSpreadSheetCellStyleEditDialogModel&)> Change;
        // Gets the style before and after and tells whether the wanted attribute is the sole
        // difference. The other parts are compared as handles.
        std::function<bool(const TgmSpreadSheetCellStyleHandle&, const TgmSpreadSheetCellStyleHandle&)> OnlyThat;
    };
    const TCase cases[] = {
        {"underline",
         [](TgmSpreadSheetCellStyleEditDialogModel& M) { M.Font.Underline = true; },
         [](const TgmSpreadSheetCellStyleHandle& A, const TgmSpreadSheetCellStyleHandle& B) {
             // A copy, because Include changes the set it is called on; the result is then
             // compared with the new style.
             TuiFontStyles style = A.Font()->Style;
             return B.Font()->Style.Contains(fsUnderline) && style.Include(fsUnderline) == B.Font()->Style &&
                    A.Font()->Name == B.Font()->Name && A.Font()->Size == B.Font()->Size && A.Brush() == B.Brush() &&
                    A.Borders() == B.Borders() && A.States() == B.States();
         }},
        {"wrap text",
         [](TgmSpreadSheetCellStyleEditDialogModel& M) { M.Alignment.WrapText = true; },
         [](const TgmSpreadSheetCellStyleHandle& A, const TgmSpreadSheetCellStyleHandle& B) {
             // Again a copy to add the flag to, so that shrink to fit on A2 has to survive next to
             // wrap text.
             TgmSpreadSheetCellStates states = A.States();
             return states.Include(csWordWrap) == B.States() && A.Font() == B.Font() && A.Brush() == B.Brush() &&
                    A.Borders() == B.Borders();
         }},
        {"pattern style",
         [](TgmSpreadSheetCellStyleEditDialogModel& M) { M.Fill.PatternStyle = sscfsGray50; },
         [](const TgmSpreadSheetCellStyleHandle& A, const TgmSpreadSheetCellStyleHandle& B) {
             return B.Brush()->Style == sscfsGray50 && A.Brush()->BackgroundColor == B.Brush()->BackgroundColor &&
                    A.Font() == B.Font() && A.Borders() == B.Borders() && A.States() == B.States();
         }},
    };
    // Each round ends with an undo and an empty history, so the next case starts from the same
    // four styles.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto model = Open();
        // Where the cells disagree the pages hold no value: an empty optional for the font name,
        // style and shrink to fit, clNone for the colour, and an undefined left border. Save uses
        // this to leave those attributes alone.
        EXPECT_FALSE(model->Font.Name) << "Calibri and Arial";
        EXPECT_FALSE(model->Font.StyleIndex);
        EXPECT_EQ(model->Fill.BackgroundColor, clNone);
        EXPECT_FALSE(model->Alignment.ShrinkToFit);
        EXPECT_TRUE(model->Border.Info(fcdbLeft)->Undefined());
        c.Change(*model);
        model->Save();
        // Four cells are changed, one of them newly made, and still there is a single step to
        // undo.
        ASSERT_EQ(UndoCount(), 1);
        int i = 0;
        for (int row = 0; row <= 1; ++row)
            for (int column = 0; column <= 1; ++column)
                EXPECT_TRUE(c.OnlyThat(*before[i++], *Shown(row, column))) << row << "," << column;
        book.History()->Undo();
        i = 0;
        // Compared by pointer: each cell has to return to the very same style handle, not to one
        // that looks alike.
        for (int row = 0; row <= 1; ++row)
            for (int column = 0; column <= 1; ++column)
                EXPECT_EQ(Shown(row, column), before[i++]) << "undo gives back exactly";
        EXPECT_EQ(sheet->GetCell(1, 1), nullptr) << "the cell made for the change goes with it";
        // Also drops the undone step, so the count in the next round starts at 0 again.
        book.History()->Clear();
    }
}

TEST_F(FormatCellsModelTest, WholeColumnsAndRowsAreReached)
{
    sheet->CreateCell(2, 1)->SetAsString("b");
    book.History()->Clear();
    // All of column B and all of row 6, which cross in B6.
    Select({TRect(1, 0, 1, gmSpreadSheetMaxRowIndex), TRect(0, 5, gmSpreadSheetMaxColumnIndex, 5)});
    auto model = Open();
    model->Fill.BackgroundColor = clYellow;
    model->Save();
    // As row and column: the existing cell B3, an empty place far down the column, one far along
    // the row, and the crossing that lies in both areas.
    for (auto [row, column] : {std::pair{2, 1}, {500000, 1}, {5, 9000}, {5, 1}})
        EXPECT_EQ(Shown(row, column)->Brush()->BackgroundColor, clYellow) << row << "," << column;
    // C7 is next to both areas but in neither of them.
    EXPECT_NE(Shown(6, 2)->Brush()->BackgroundColor, clYellow);
    // Two whole areas count as one command, so one undo clears the far column and row places
    // again.
    ASSERT_EQ(UndoCount(), 1);
    book.History()->Undo();
    EXPECT_NE(Shown(500000, 1)->Brush()->BackgroundColor, clYellow);
    EXPECT_NE(Shown(5, 9000)->Brush()->BackgroundColor, clYellow);
}

TEST_F(FormatCellsModelTest, BorderPresetsOnOneTwoAndThreeSquareAreas)
{
    struct TCase
    {
        int Size;
        bool Outline, Inside;
        // One text per cell in the order of Borders. A line between two cells is expected on both
        // of them, so the inner edges appear twice.
        std::vector<std::string> Expected; // row by row
    };
    // Example with size 2 and the outline: B2 gets left and top, C2 top and right, B3 left and
    // bottom, C3 right and bottom.
    const TCase cases[] = {
        {1, true, false, {"TTTT"}},
        {1, false, true, {"----"}},
        {2, true, false, {"TT--", "-TT-", "T--T", "--TT"}},
        {2, true, true, {"TTTT", "TTTT", "TTTT", "TTTT"}},
        {3, false, true, {"--TT", "T-TT", "T--T", "-TTT", "TTTT", "TT-T", "-TT-", "TTT-", "TT--"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Size << (c.Outline ? " outline" : "") << (c.Inside ? " inside" : ""));
        // The cases share the sheet, so the lines of the previous one are removed first. The old
        // selection goes too, or the areas might add up.
        sheet->ClearCells(TRect(0, 0, 10, 10));
        sheet->Selection()->Clear();
        // Starts at B2 and not at A1, so that there is a cell above it that must stay without a
        // line.
        const TRect area(1, 1, c.Size, c.Size);
        Select({area});
        auto model = Open();
        // Inner lines exist only between cells. A single cell has none, which is why the inside
        // preset leaves "----" there.
        EXPECT_EQ(model->Border.Preview().HasVertInsideBorder(), c.Size > 1);
        EXPECT_EQ(model->Border.Preview().HasHorzInsideBorder(), c.Size > 1);
        if (c.Outline)
            model->Border.ApplyPresetOutline();
        if (c.Inside)
            model->Border.ApplyPresetInside();
        model->Save();
        int i = 0;
        for (int row = 1; row <= c.Size; ++row)
            for (int column = 1; column <= c.Size; ++column)
                EXPECT_EQ(Borders(row, column), c.Expected[i++]) << row << "," << column;
        // B1 touches the top line of B2. The line is stored on the selected cell and not on its
        // neighbour.
        EXPECT_EQ(Borders(0, 1), "----") << "outside the area";
    }
}

TEST_F(FormatCellsModelTest, BordersThatDifferStayAsTheyWere)
{
    CellStyle(0, 0)->Update([&] {
        for (TuiBorder side : {bLeft, bTop, bRight, bBottom})
            CellStyle(0, 0)->Borders(side)->SetStyle(sscbsThick);
    });
    // The other three cells exist but have no lines, so the four cells disagree wherever A1 is
    // involved.
    sheet->CreateCell(0, 1);
    sheet->CreateCell(1, 0);
    sheet->CreateCell(1, 1);
    Select({TRect(0, 0, 1, 1)});
    auto model = Open();
    // A1 touches each of these edges with a thick line, while the other cells along them have
    // none.
    for (auto border : {fcdbLeft, fcdbTop, fcdbInsideVertical, fcdbInsideHorizontal})
        EXPECT_TRUE(model->Border.Info(border)->Undefined()) << int(border);
    // Only cells without lines lie on the right and bottom edges. They agree, so the border is
    // defined, with the value "no line".
    for (auto border : {fcdbRight, fcdbBottom}) {
        EXPECT_FALSE(model->Border.Info(border)->Undefined()) << int(border);
        EXPECT_EQ(model->Border.Info(border)->Style(), sscbsDefault);
    }
    EXPECT_EQ(model->Border.LineStyle, sscbsThin) << "no defined line to preselect";
    // Nothing was changed on the page, so the undefined borders must not be written as "no line"
    // over those of A1.
    model->Save();
    EXPECT_EQ(Borders(0, 0), "KKKK");
    EXPECT_EQ(Borders(1, 1), "----");

    // None, then OK: every side of every cell loses its line.
    model = Open();
    model->Border.ApplyPresetNone();
    model->Save();
    for (auto [row, column] : {std::pair{0, 0}, {0, 1}, {1, 0}, {1, 1}})
        EXPECT_EQ(Borders(row, column), "----");
    // Removing a line also puts its colour back to the default; no old colour stays behind to
    // return with the next line.
    EXPECT_EQ(Shown(0, 0)->Borders()->BorderColor[bLeft], clDefault);
}

TEST_F(FormatCellsModelTest, ToggleReappliesAnAutomaticBorderThenRemovesIt)
{
    CellStyle(0, 0)->Borders(bTop)->SetStyle(sscbsThin);
    Select({TRect(0, 0, 0, 0)});
    auto model = Open();
    EXPECT_TRUE(model->Border.IsBorderDown(fcdbTop));
    // The line was set without a colour, so the page takes over the automatic one as its current
    // colour.
    EXPECT_EQ(model->Border.LineColor, clDefault);
    // The first toggle does not remove the border: it sets the line again, now with clWindowText
    // in place of the automatic colour. The second one finds the line as the page would set it and
    // takes it away.
    model->Border.ToggleBorder(fcdbTop);
    EXPECT_TRUE(model->Border.IsBorderDown(fcdbTop));
    EXPECT_EQ(model->Border.Info(fcdbTop)->Color(), clWindowText);
    model->Border.ToggleBorder(fcdbTop);
    EXPECT_FALSE(model->Border.IsBorderDown(fcdbTop));
    // A toggle uses the style and colour chosen at that moment, so both are set before it.
    model->Border.LineStyle = sscbsMedium;
    model->Border.LineColor = clRed;
    model->Border.ToggleBorder(fcdbLeft);
    model->Save();
    EXPECT_EQ(Borders(0, 0), "M---");
    EXPECT_EQ(Shown(0, 0)->Borders()->BorderColor[bLeft], clRed);
    EXPECT_EQ(Shown(0, 0)->Borders()->BorderColor[bTop], clDefault);
}

TEST(FormatCellsBordersPreviewTest, LayoutAndHitTest)
{
    TgmSpreadSheetCellStyleEditDialogBordersPreview preview;
    // Without inner lines the preview shows one cell and so one text area; with both of them it
    // shows four.
    preview.SetHasHorzInsideBorder(false);
    preview.SetHasVertInsideBorder(false);
    preview.SetBounds(TRect(0, 0, 192, 128));
    ASSERT_EQ(preview.TextBounds().size(), 1u);
    // The frame lies 9 pixels inside the bounds on each side: 192 - 9 = 183 and 128 - 9 = 119.
    EXPECT_EQ(preview.TextBounds()[0], TRect(9, 9, 183, 119));
    // A defined border is 1 pixel wide here, from 9 to 10.
    EXPECT_EQ(preview.BordersInfo(fcdbLeft)->Bounds, TRect(9, 9, 10, 119));

    struct TCase
    {
        QPoint Point;
        bool Hit;
        TgmSpreadSheetCellStyleEditDialogBorder Border;
    };
    auto check = [&](std::initializer_list<TCase> ACases) {
        for (const TCase& c : ACases) {
            TgmSpreadSheetCellStyleEditDialogBorder border = fcdbTop;
            EXPECT_EQ(preview.HitTest(c.Point, border), c.Hit) << c.Point.x() << "," << c.Point.y();
            // The border is compared only after a hit. In the cases that miss, the value in the
            // table is just a filler.
            if (c.Hit) {
                EXPECT_EQ(border, c.Border) << c.Point.x() << "," << c.Point.y();
            }
        }
    };
    // Points in the margin beside the frame hit the nearest side. The centre hits nothing while
    // there are no inner lines, and neither does the outermost corner.
    check({{{3, 64}, true, fcdbLeft}, {{186, 64}, true, fcdbRight}, {{96, 2}, true, fcdbTop},
           {{96, 125}, true, fcdbBottom}, {{96, 64}, false, fcdbTop}, {{0, 0}, false, fcdbTop}});

    preview.SetHasHorzInsideBorder(true);
    preview.SetHasVertInsideBorder(true);
    EXPECT_EQ(preview.TextBounds().size(), 4u);
    // The inner lines run through the middle: x = 192 / 2 = 96 for the vertical one and y = 128 /
    // 2 = 64 for the horizontal one.
    check({{{96, 40}, true, fcdbInsideVertical}, {{40, 64}, true, fcdbInsideHorizontal}});

    // Right to left exchanges the two sides: the points that hit right and left before now give
    // left and right.
    preview.SetBiDiMode(true);
    check({{{186, 64}, true, fcdbLeft}, {{3, 64}, true, fcdbRight}});

    // An undefined border is drawn 3 pixels wide.
    preview.BordersInfo(fcdbTop)->SetUndefined(true);
    // Top 9 and bottom 12 make the 3 pixels; left and right stay as for a defined border.
    EXPECT_EQ(preview.BordersInfo(fcdbTop)->Bounds, TRect(9, 9, 183, 12));
}

TEST(FormatCellsBordersPreviewTest, DrawsDefinedAndUndefinedBorders)
{
    TgmSpreadSheetCellStyleEditDialogBordersPreview preview;
    preview.SetBounds(TRect(0, 0, 192, 128));
    preview.BordersInfo(fcdbLeft)->SetStyle(sscbsThick);
    preview.BordersInfo(fcdbLeft)->SetColor(clRed);
    preview.BordersInfo(fcdbTop)->SetUndefined(true);
    QImage image(192, 128, QImage::Format_RGB32);
    QPalette palette;
    // Sets the background colour itself, so the white pixels expected below do not depend on the
    // platform's palette.
    palette.setColor(QPalette::Base, Qt::white);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&image);
        preview.Draw(painter, palette);
    }
    // The left line starts at x = 9, so x = 10 is inside it only when it is drawn wider than one
    // pixel.
    EXPECT_EQ(image.pixelColor(10, 60), QColor(Qt::red)) << "the thick left line";
    EXPECT_EQ(image.pixelColor(100, 60), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(181, 60), QColor(Qt::white)) << "the right border has no line";
    // An undefined border is drawn as a pattern with gaps, so a single pixel may well be white.
    // One coloured pixel among four neighbours is enough.
    bool halftone = false;
    for (int x = 100; x < 104; ++x)
        halftone |= image.pixelColor(x, 10) != QColor(Qt::white);
    EXPECT_TRUE(halftone) << "the undefined top border";
}

TEST_F(FormatCellsModelTest, MergeStateOfTheAreas)
{
    struct TCase
    {
        const char* Name;
        std::vector<TRect> Merged;
        std::vector<TRect> Selected;
        TuiCheckBoxState State;
    };
    // Checked needs each area to be one merged cell, unchecked needs no merged cells, and what
    // lies between is grey. An area of a single cell cannot be merged, so it does not turn the
    // result grey.
    const TCase cases[] = {
        {"no merged cells", {}, {TRect(0, 0, 1, 1)}, cbsUnchecked},
        {"exactly merged", {TRect(0, 0, 1, 1)}, {TRect(0, 0, 1, 1)}, cbsChecked},
        {"merged cell smaller", {TRect(0, 0, 1, 0)}, {TRect(0, 0, 1, 1)}, cbsGrayed},
        {"areas differ", {TRect(0, 0, 1, 1)}, {TRect(0, 0, 1, 1), TRect(4, 4, 5, 5)}, cbsGrayed},
        {"a single cell beside a merged area", {TRect(0, 0, 1, 1)}, {TRect(0, 0, 1, 1), TRect(4, 4, 4, 4)}, cbsChecked},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Merged cells go before the new ones are added and the selection is cleared too, so each
        // case sees only its own areas.
        sheet->MergedCells()->Clear();
        for (const TRect& area : c.Merged)
            sheet->MergedCells()->Add(area);
        sheet->Selection()->Clear();
        for (const TRect& area : c.Selected)
            sheet->Selection()->Add(area, {ssCtrl});
        // Asks the controller directly; the state comes from the sheet and needs no loaded pages.
        TgmSpreadSheetFormatCellsDialogController controller(sheet);
        EXPECT_EQ(controller.GetMergeAreasInfo(), c.State);
    }
}

TEST_F(FormatCellsModelTest, OkMergesOnlyWhatTheUserAskedFor)
{
    sheet->MergedCells()->Add(TRect(0, 0, 1, 1));
    Select({TRect(0, 0, 1, 1), TRect(4, 4, 5, 5)});
    auto model = Open();
    // The first area is merged and the second is not. Grey stands for "leave as it is", and the
    // save that follows must keep to that.
    EXPECT_EQ(model->Alignment.MergeCells, cbsGrayed);
    EXPECT_TRUE(model->Alignment.MergeCellsEnabled);
    model->Save();
    EXPECT_EQ(sheet->MergedCells()->Count(), 1) << "the second area is not merged";

    model = Open();
    // Now it is an explicit choice: the second area is merged, and the first, already merged,
    // still counts once, which makes 2.
    model->Alignment.MergeCells = cbsChecked;
    model->Save();
    EXPECT_EQ(sheet->MergedCells()->Count(), 2);
    EXPECT_NE(sheet->MergedCells()->FindArea(TRect(4, 4, 5, 5)), nullptr);

    // Unchecked removes the merged cells inside the areas (a selection grows
    // to hold every merged cell it meets).
    sheet->Selection()->Clear();
    Select({TRect(0, 0, 6, 6)});
    model = Open();
    // A1:G7 contains merged cells but is not one itself, so the state is grey again.
    EXPECT_EQ(model->Alignment.MergeCells, cbsGrayed);
    model->Alignment.MergeCells = cbsUnchecked;
    model->Save();
    EXPECT_EQ(sheet->MergedCells()->Count(), 0);
    // One undo brings back both merged cells, so removing them was a single step.
    book.History()->Undo();
    EXPECT_EQ(sheet->MergedCells()->Count(), 2);
}

TEST_F(FormatCellsModelTest, ProtectedSheetOffersNoProtectionPageNorMerging)
{
    CellStyle(0, 0)->SetLocked(false);
    sheet->CreateCell(1, 0);
    // Protection is switched on after the styles are set up, so the setup itself is not affected
    // by it.
    sheet->OptionsProtection()->SetProtected(true);
    Select({TRect(0, 0, 0, 1)});
    auto model = Open();
    // The protection page is missing while the font page stays, so the dialog can still be used on
    // the protected sheet.
    EXPECT_FALSE(model->Controller()->Capabilities().Contains(csecProtection));
    EXPECT_TRUE(model->Controller()->Capabilities().Contains(csecFont));
    EXPECT_FALSE(model->Controller()->CanMergeAreas());
    EXPECT_FALSE(model->Alignment.MergeCellsEnabled);
    EXPECT_FALSE(model->Protection.Locked) << "mixed";
    // Index 2 is bold, as the last check shows. A change on a page that is still offered makes the
    // save write something.
    model->Font.StyleIndex = 2;
    model->Save();
    // A1 was unlocked and A2 locked before. Both have to stay so, although the save wrote to the
    // two cells.
    EXPECT_FALSE(Shown(0, 0)->States().Contains(csLocked)) << "hidden pages write nothing new";
    EXPECT_TRUE(Shown(1, 0)->States().Contains(csLocked));
    EXPECT_TRUE(Shown(1, 0)->Font()->Style.Contains(fsBold));
}

TEST_F(FormatCellsModelTest, FillPage)
{
    CellStyle(0, 0)->Update([&] {
        CellStyle(0, 0)->Brush()->SetBackgroundColor(clSilver);
        CellStyle(0, 0)->Brush()->SetStyle(sscfsGray50);
    });
    Select({TRect(0, 0, 0, 0)});
    auto model = Open();
    EXPECT_EQ(model->Fill.BackgroundColor, clSilver);
    EXPECT_EQ(model->Fill.PatternStyle, sscfsGray50);
    model->Fill.BackgroundColor = clDefault; // "No color"
    model->Save();
    EXPECT_EQ(Shown(0, 0)->Brush()->BackgroundColor, clDefault);
    // Colour and pattern are separate attributes, so "No color" must not reset the pattern with
    // it.
    EXPECT_EQ(Shown(0, 0)->Brush()->Style, sscfsGray50) << "the pattern stays";
}

TEST_F(FormatCellsModelTest, FontResetAndSizes)
{
    // A1 differs from A2 in name, size and style, so none of these has a common value when the
    // dialog opens.
    CellStyle(0, 0)->Font()->SetName("Arial");
    CellStyle(1, 0)->Update([&] {
        CellStyle(1, 0)->Font()->SetStyle({fsBold, fsUnderline});
        CellStyle(1, 0)->Font()->SetSize(20);
    });
    Select({TRect(0, 0, 0, 1)});
    auto model = Open();
    // Sizes 11 and 20 differ, so the page holds none, and the save that follows leaves the 20 in
    // place.
    EXPECT_FALSE(model->Font.Size);
    model->Save();
    EXPECT_EQ(Shown(0, 0)->Font()->Name, "Arial") << "mixed names stay";
    EXPECT_EQ(Shown(1, 0)->Font()->Size, 20);

    model = Open();
    // The size is held as text, as typed, and becomes the number 13 in the style.
    model->Font.Size = "13";
    model->Save();
    EXPECT_EQ(Shown(0, 0)->Font()->Size, 13);
    EXPECT_EQ(Shown(1, 0)->Font()->Size, 13);

    model = Open();
    // Gives the page definite values again for name, size and style, so that the save overwrites
    // the mixed ones in both cells, bold and underline included.
    model->Font.Reset(*book.CellStyles()->Fonts()->DefaultFont());
    model->Save();
    for (int row : {0, 1}) {
        EXPECT_EQ(Shown(row, 0)->Font()->Name, "Calibri");
        EXPECT_EQ(Shown(row, 0)->Font()->Size, 11);
        EXPECT_TRUE(Shown(row, 0)->Font()->Style.IsEmpty());
    }
}

TEST(FormatCellsAlignmentPageTest, IndentAndShrinkToFitFollowTheAlignment)
{
    struct TCase
    {
        std::optional<TgmSpreadSheetDataAlignHorz> Horz;
        std::optional<bool> Wrap;
        bool Indent, Shrink;
    };
    // Indent goes with left, right and distributed. Shrink to fit is ruled out by wrapping and by
    // distributed, fill and justify.
    const TCase cases[] = {
        {ssahGeneral, false, false, true},     {ssahLeft, false, true, true},
        {ssahRight, false, true, true},        {ssahDistributed, false, true, false},
        {ssahCenter, false, false, true},      {ssahFill, false, false, false},
        {ssahJustify, false, false, false},    {ssahGeneral, true, false, false},
        {ssahGeneral, std::nullopt, false, true}, // wrap mixed counts as not checked
        {std::nullopt, false, false, true},       // no alignment counts as General
    };
    for (const TCase& c : cases) {
        // A page on its own, without model or sheet: the two answers depend only on the values set
        // here.
        TgmSpreadSheetCellStyleEditDialogAlignmentPage page;
        page.AlignHorz = c.Horz;
        page.WrapText = c.Wrap;
        SCOPED_TRACE(testing::Message() << (c.Horz ? int(*c.Horz) : -1) << " wrap " << (c.Wrap ? int(*c.Wrap) : -1));
        EXPECT_EQ(page.IndentEnabled(), c.Indent);
        EXPECT_EQ(page.ShrinkToFitEnabled(), c.Shrink);
    }
}

TEST(FormatCellsSingleStyleControllerTest, EditsOneStyleAtTheOrigin)
{
    TgmSpreadSheet book;
    TFakeStyleOwner owner(book.CellStyles());
    // Declared after the workbook and the owner it points to, and before the controller that gets
    // its address, so each is destroyed before what it uses.
    TgmSpreadSheetCellStyle style(&owner);
    auto controller = std::make_unique<TgmSpreadSheetCellStyleEditDialogSingleStyleController>(book.CellStyles(), &style);
    // Neither alignment nor protection is offered for a single style.
    const TgmSpreadSheetCellStyleEditDialogCapabilities expected{csecNumber, csecFont, csecBorder, csecFill};
    EXPECT_EQ(controller->Capabilities().Mask(), expected.Mask());
    int calls = 0;
    controller->EnumCellStyles(
        [&](TgmSpreadSheetCellStyle* AStyle, int ARow, int AColumn, const TRect& AArea) {
            ++calls;
            EXPECT_EQ(AStyle, &style);
            // There is no sheet behind the style, so it is reported as one cell at row 0 and
            // column 0, with an area of just that cell.
            EXPECT_EQ(ARow, 0);
            EXPECT_EQ(AColumn, 0);
            EXPECT_EQ(AArea, TRect(0, 0, 0, 0));
        },
        true);
    // Counted outside the callback, because the checks inside it would also pass if it were never
    // called.
    EXPECT_EQ(calls, 1);
}

} // namespace
