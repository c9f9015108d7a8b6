// The formatting commands: border presets on the outer edges of one area,
// of two touching areas and of whole rows; font size steps; the lit
// alignment buttons; Clear Formats leaving row and column styles.
#include "ActionFixture.h"

#include "spreadsheet/actions/FormattingActions.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/RowsColumns.h"

#include <set>

namespace {

class FormattingActionsTest : public TActionFixture
{
protected:
    // "B4:bottom" for every side of a cell, row ("5:top") or column
    // ("C:left") that has a line, over the rows and columns given.
    std::set<QString> Lines(const TRect& ACells, std::initializer_list<int> ARows = {},
                            std::initializer_list<int> AColumns = {})
    {
        static const char* const sides[] = {"left", "top", "right", "bottom"};
        std::set<QString> result;
        auto add = [&result](const QString& AName, const TgmSpreadSheetCellStyle* AStyle) {
            for (TuiBorder side : {bLeft, bTop, bRight, bBottom})
                if (AStyle->Borders(side)->Style() != sscbsDefault)
                    result.insert(AName + QLatin1Char(':') + QLatin1String(sides[side]));
        };
        for (int row = ACells.Top; row <= ACells.Bottom; ++row)
            for (int column = ACells.Left; column <= ACells.Right; ++column)
                if (TgmSpreadSheetCell* cell = Sheet->Cells(row, column))
                    add(Name(row, column), cell->Style());
        for (int row : ARows)
            if (TgmSpreadSheetTableItem* item = Sheet->Rows()->GetItem(row))
                add(QString::number(row + 1), item->Style());
        for (int column : AColumns)
            if (TgmSpreadSheetTableItem* item = Sheet->Columns()->GetItem(column))
                add(QString(QChar(u'A' + column)), item->Style());
        return result;
    }
    static std::set<QString> Set(std::initializer_list<const char*> ANames)
    {
        std::set<QString> result;
        for (const char* name : ANames)
            result.insert(QLatin1String(name));
        return result;
    }
};

TEST_F(FormattingActionsTest, OutsideBordersFrameEachAreaAndLeaveTouchingEdges)
{
    auto* outside = Make<TgmSpreadSheetBordersOutside>();
    Select(TRect(1, 1, 2, 2)); // B2:C3
    outside->trigger();
    EXPECT_EQ(Lines(TRect(0, 0, 5, 5)), Set({"B2:left", "B2:top", "C2:top", "C2:right", "B3:left", "B3:bottom",
                                              "C3:right", "C3:bottom"}));
    Book.History()->Undo(1);
    EXPECT_TRUE(Lines(TRect(0, 0, 5, 5)).empty()) << "undo gives back exactly";

    // Two areas side by side: B2:B3 and C2:C3 touch, so no line between.
    Select(TRect(1, 1, 1, 2));
    Sheet->Selection()->Add(TRect(2, 1, 2, 2), {ssCtrl});
    outside->trigger();
    EXPECT_EQ(Lines(TRect(0, 0, 5, 5)), Set({"B2:left", "B2:top", "C2:top", "C2:right", "B3:left", "B3:bottom",
                                              "C3:right", "C3:bottom"}));
}

TEST_F(FormattingActionsTest, BottomBorderGoesUnderTheLastRowOnly)
{
    auto* bottom = Make<TgmSpreadSheetBordersBottom>();
    Select(TRect(1, 1, 3, 3)); // B2:D4
    bottom->trigger();
    EXPECT_EQ(Lines(TRect(0, 0, 5, 5)), Set({"B4:bottom", "C4:bottom", "D4:bottom"}));
    // The sheet's last row takes its line too.
    Select(TRect(0, gmSpreadSheetMaxRowIndex - 1, 0, gmSpreadSheetMaxRowIndex));
    bottom->trigger();
    ASSERT_NE(Sheet->Cells(gmSpreadSheetMaxRowIndex, 0), nullptr);
    EXPECT_EQ(Sheet->Cells(gmSpreadSheetMaxRowIndex, 0)->Style()->Borders(bBottom)->Style(), sscbsThin);
    TgmSpreadSheetCell* above = Sheet->Cells(gmSpreadSheetMaxRowIndex - 1, 0);
    EXPECT_TRUE(above == nullptr || above->Style()->Borders(bBottom)->Style() == sscbsDefault);
}

TEST_F(FormattingActionsTest, OutsideBordersOnWholeRowsIsOneFrame)
{
    // Rows 2 to 4 with a cell in column A and one in column C of row 3.
    SetText(2, 0, QStringLiteral("a"));
    SetText(2, 2, QStringLiteral("c"));
    auto* outside = Make<TgmSpreadSheetBordersOutside>();
    Sheet->Selection()->SelectRows(1, 3);
    outside->trigger();
    // The rows' own styles: a top line on row 2, a bottom line on row 4,
    // no left or right line, which would be under every cell.
    EXPECT_EQ(Lines(TRect(0, 0, 5, 5), {0, 1, 2, 3, 4}), Set({"2:top", "4:bottom", "A3:left"}));
    // Thick box on whole columns: the same across.
    auto* thick = Make<TgmSpreadSheetBordersOutsideThick>();
    Sheet->Selection()->SelectColumns(3, 4);
    thick->trigger();
    EXPECT_EQ(Lines(TRect(0, 0, 0, 0), {}, {2, 3, 4, 5}), Set({"D:left", "E:right"}));
    EXPECT_EQ(Sheet->Columns()->GetItem(3)->Style()->Borders(bLeft)->Style(), sscbsThick);
}

TEST_F(FormattingActionsTest, FontSizeStepsAndLitButtons)
{
    struct TCase
    {
        int Size, Larger, Smaller;
    };
    for (const TCase& c : {TCase{13, 14, 12}, TCase{72, 72, 48}, TCase{80, 80, 72}, TCase{8, 9, 8}, TCase{6, 8, 6}}) {
        EXPECT_EQ(TgmSpreadSheetCustomFontSizeStepAction::NextSize(c.Size, true), c.Larger) << c.Size;
        EXPECT_EQ(TgmSpreadSheetCustomFontSizeStepAction::NextSize(c.Size, false), c.Smaller) << c.Size;
    }
    // Each style steps from its own size.
    SetText(0, 0, QStringLiteral("a"))->Style()->Font()->SetSize(10);
    SetText(1, 0, QStringLiteral("b"))->Style()->Font()->SetSize(11);
    Select(TRect(0, 0, 0, 1));
    Make<TgmSpreadSheetIncreaseFontSize>()->trigger();
    EXPECT_EQ(Sheet->Cells(0, 0)->Style()->Font()->Size(), 11);
    EXPECT_EQ(Sheet->Cells(1, 0)->Style()->Font()->Size(), 12);

    // A lit Align Center, pressed, makes the cells general; a lit Top
    // Align stays.
    auto* center = Make<TgmSpreadSheetAlignHorizontalCenter>();
    auto* top = Make<TgmSpreadSheetAlignVerticalTop>();
    center->trigger();
    EXPECT_EQ(Sheet->Cells(0, 0)->Style()->AlignHorz(), ssahCenter);
    EXPECT_TRUE(Enabled(center) && center->isChecked());
    center->trigger();
    EXPECT_EQ(Sheet->Cells(0, 0)->Style()->AlignHorz(), ssahGeneral);
    top->trigger();
    EXPECT_TRUE(Enabled(top) && top->isChecked());
    top->trigger();
    EXPECT_EQ(Sheet->Cells(0, 0)->Style()->AlignVert(), ssavTop);

    // Indent down from 1 gives 0.
    Sheet->Cells(0, 0)->Style()->SetAlignHorzIndent(1);
    Select(TRect(0, 0, 0, 0));
    Make<TgmSpreadSheetTextIndentDecrease>()->trigger();
    EXPECT_EQ(Sheet->Cells(0, 0)->Style()->AlignHorzIndent(), 0);
}

TEST_F(FormattingActionsTest, ALargerFontFitsTheRowAgain)
{
    // A row of its cells' height grows with the font given to them, and
    // shrinks back with the undo: the row item the change makes goes with
    // the pack before the row is fitted, and leaves the mark to the row.
    SetText(0, 0, QStringLiteral("abc"));
    SetText(0, 1, QStringLiteral("def"));
    Sheet->CheckBestFit();
    const int height = Sheet->Rows()->GetItemSize(0);
    Select(TRect(0, 0, 0, 0));
    for (int step = 0; step < 8; ++step)
        Make<TgmSpreadSheetIncreaseFontSize>()->trigger();
    Sheet->CheckBestFit();
    EXPECT_GT(Sheet->Rows()->GetItemSize(0), height + 10);
    Book.History()->Undo(8);
    Sheet->CheckBestFit();
    EXPECT_EQ(Sheet->Rows()->GetItemSize(0), height);
}

TEST_F(FormattingActionsTest, ClearFormatsLeavesTheStyleOfAWholeColumn)
{
    Sheet->Columns()->CreateItem(1)->Style()->SetWordWrap(true);
    SetText(3, 1, QStringLiteral("x"))->Style()->SetAlignHorz(ssahRight);
    Sheet->Selection()->SelectColumns(1, 1);
    Make<TgmSpreadSheetClearFormats>()->trigger();
    EXPECT_TRUE(Sheet->Columns()->GetItem(1)->Style()->WordWrap());
    EXPECT_EQ(Sheet->Cells(3, 1)->Style()->AlignHorz(), ssahGeneral);
}

TEST_F(FormattingActionsTest, AValueAlreadyChosenDoesNothing)
{
    SetText(0, 0, QStringLiteral("a"))->Style()->Font()->SetSize(11);
    Select(TRect(0, 0, 0, 0));
    auto* size = Make<TgmSpreadSheetChangeFontSize>();
    EXPECT_EQ(size->GetValue().toInt(), 11) << "the box shows the focused cell's size";
    const int steps = Book.History()->UndoActionCount();
    size->SetValue(11);
    EXPECT_EQ(Book.History()->UndoActionCount(), steps);
    size->SetValue(14);
    EXPECT_EQ(Sheet->Cells(0, 0)->Style()->Font()->Size(), 14);
    EXPECT_EQ(Book.History()->UndoActionCount(), steps + 1);
}

} // namespace
