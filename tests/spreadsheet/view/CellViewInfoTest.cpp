// Cell elements: text overflow into empty neighbours and its stops, merged
// areas laid out once, borders shared between neighbours, grid lines along
// fills, shrink-to-fit, outline areas, rich text.
#include "LayoutFixture.h"

#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/OutlineGroups.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/view/MergedCellViewInfo.h"
#include "spreadsheet/view/OutlineViewInfo.h"

#include <QImage>
#include <QPainter>

namespace {

class TCellElements : public TLayoutFixture
{
protected:
    void SetUp() override
    {
        TLayoutFixture::SetUp();
        HideHeaders();
    }
    static const QString LongText() { return QStringLiteral("A text far wider than one column"); }
};

TEST_F(TCellElements, TextRunsIntoEmptyNeighboursAndStopsAtText)
{
    SetText(0, 0, LongText());
    SetText(1, 0, LongText());
    SetText(1, 1, QStringLiteral("x"));
    SetText(2, 0, LongText());
    SetText(2, 2, QStringLiteral("y"));

    // Row 0: runs on to its text's end across B1 and C1.
    auto* a1 = Element(0, 0);
    EXPECT_GT(a1->ContentBounds().Right, Element(0, 1)->Bounds().Right);
    EXPECT_EQ(a1->ContentBounds().Right, a1->TextBounds().Right);
    EXPECT_EQ(a1->BorderStyle(bRight), sscbsNone);
    EXPECT_EQ(Element(0, 1)->BorderStyle(bLeft), sscbsNone);

    // Row 1: B2 holds text, so A2 keeps to its own cell.
    auto* a2 = Element(1, 0);
    EXPECT_EQ(a2->ContentBounds().Right, a2->Bounds().Right - 2);
    EXPECT_NE(a2->BorderStyle(bRight), sscbsNone);

    // Row 2: B3 is empty, C3 is not: the text stops at B3's right edge.
    EXPECT_EQ(Element(2, 0)->ContentBounds().Right, Element(2, 1)->Bounds().Right - 2);
}

TEST_F(TCellElements, AWideNumberStartsAtItsLeftEdgeAndRunsRight)
{
    Sheet->CreateCell(0, 0)->SetAsFloat(123456789012345.0);
    auto* a1 = Element(0, 0);
    ASSERT_TRUE(a1->IsNumeric());
    EXPECT_EQ(a1->AlignHorz(), taRight);
    EXPECT_EQ(a1->TextBounds().Left, a1->GetContentRect(a1->Bounds()).Left);
    EXPECT_GT(a1->TextBounds().Width(), a1->GetContentRect(a1->Bounds()).Width()) << "not narrowed";
    EXPECT_GT(a1->ContentBounds().Right, a1->Bounds().Right) << "continues into B1";
    EXPECT_FALSE(a1->DisplayText().contains(QLatin1Char('#')));
}

TEST_F(TCellElements, RightAlignedAndCentredTextOverflowLeftAndBothWays)
{
    TgmSpreadSheetCell* right = SetText(0, 3, LongText());
    right->Style()->SetAlignHorz(ssahRight);
    TgmSpreadSheetCell* centred = SetText(2, 3, LongText());
    centred->Style()->SetAlignHorz(ssahCenter);
    auto* d1 = Element(0, 3);
    EXPECT_LT(d1->ContentBounds().Left, d1->Bounds().Left);
    EXPECT_EQ(d1->ContentBounds().Right, d1->GetContentRect(d1->Bounds()).Right);
    auto* d3 = Element(2, 3);
    EXPECT_LT(d3->ContentBounds().Left, d3->Bounds().Left);
    EXPECT_GT(d3->ContentBounds().Right, d3->Bounds().Right);
}

TEST_F(TCellElements, TextComesInFromACellLeftOfTheVisibleColumns)
{
    SetText(0, 0, LongText());
    Layout()->SetFirstScrollableColumn(1);
    TgmSpreadSheetTableViewInfo* layout = Layout();
    auto* source = Element(0, 0);
    ASSERT_NE(source, nullptr) << "an off-screen overflow source";
    EXPECT_LE(source->Bounds().Right, layout->CellsArea().Left);
    EXPECT_GT(source->ContentBounds().Right, layout->CellsArea().Left);
    EXPECT_TRUE(source->Visible());
    // With a value in the first visible cell nothing comes in.
    SetText(1, 0, LongText());
    SetText(1, 1, QStringLiteral("z"));
    EXPECT_EQ(Element(1, 0), nullptr);
}

TEST_F(TCellElements, MergedAreaHasOneElementWhereverItIsCut)
{
    SetText(1, 1, QStringLiteral("merged"));
    Sheet->MergedCells()->Add(TRect(1, 1, 3, 4));
    TgmSpreadSheetTableViewInfo* layout = Layout();
    ASSERT_EQ(layout->MergedCells().Count(), 1);
    auto* merged = static_cast<TgmSpreadSheetTableViewMergedCellViewInfo*>(layout->MergedCells().Items(0));
    // Cells overlap their left and top neighbours by the grid line.
    EXPECT_EQ(merged->Bounds(), gmRectOffset(layout->GetAreaBounds(TRect(1, 1, 3, 4)), -1, -1));
    EXPECT_EQ(merged->DisplayText(), QStringLiteral("merged"));
    // The positions draw no text and no inner lines.
    auto* b2 = Element(1, 1);
    EXPECT_TRUE(b2->IsMerged());
    EXPECT_TRUE(b2->DisplayText().isEmpty());
    EXPECT_EQ(b2->BorderStyle(bRight), sscbsNone);
    EXPECT_EQ(b2->BorderStyle(bBottom), sscbsNone);
    EXPECT_EQ(b2->BorderStyle(bLeft), sscbsDefault);
    EXPECT_FALSE(b2->SupportedDrawingStages().Contains(dsSecond));

    // Scrolled so that the area's first laid-out row is not its top row.
    layout->SetFirstScrollableRow(3);
    layout = Layout();
    ASSERT_EQ(layout->MergedCells().Count(), 1);
    merged = static_cast<TgmSpreadSheetTableViewMergedCellViewInfo*>(layout->MergedCells().Items(0));
    EXPECT_EQ(merged->Bounds().Top, layout->CellsArea().Top - 2 * 20 - 1);
}

TEST_F(TCellElements, SharedEdgeTakesTheHeavierBorder)
{
    Sheet->CreateCell(0, 0)->Style()->Borders(bRight)->SetStyle(sscbsThin);
    Sheet->CreateCell(0, 1)->Style()->Borders(bLeft)->SetStyle(sscbsThick);
    Sheet->CreateCell(2, 0)->Style()->Brush()->SetBackgroundColor(clYellow);
    TgmSpreadSheetCell* red = Sheet->CreateCell(4, 0);
    red->Style()->Borders(bBottom)->SetStyle(sscbsMedium);
    red->Style()->Borders(bBottom)->SetColor(clRed);

    struct TCase
    {
        int Row, Column;
        TuiBorder Side;
        TgmSpreadSheetCellBorderStyle Style;
        TColor Color; // clNone: not checked
    } cases[] = {
        {0, 0, bRight, sscbsThick, clBlack},   // the neighbour's thick line wins
        {0, 1, bLeft, sscbsThick, clBlack},    // both draw it
        {2, 0, bRight, sscbsNone, clNone},     // no grid line along a fill
        {2, 1, bLeft, sscbsNone, clNone},
        {1, 0, bBottom, sscbsNone, clNone},    // above the filled cell
        {3, 1, bBottom, sscbsDefault, clNone}, // a plain grid line
        {4, 0, bBottom, sscbsMedium, clRed},
        {5, 0, bTop, sscbsMedium, clRed},
    };
    for (const TCase& c : cases) {
        auto* element = Element(c.Row, c.Column);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->BorderStyle(c.Side), c.Style) << c.Row << "," << c.Column << " side " << int(c.Side);
        if (c.Color != clNone) {
            EXPECT_EQ(element->BorderColor(c.Side), c.Color) << c.Row << "," << c.Column;
        }
    }
    EXPECT_EQ(Element(3, 1)->BorderColor(bBottom), Layout()->GridLineColor());

    // Without grid lines the default sides go, the explicit ones stay.
    Sheet->Options()->SetGridLines(bFalse);
    EXPECT_EQ(Element(3, 1)->BorderStyle(bBottom), sscbsNone);
    EXPECT_EQ(Element(0, 0)->BorderStyle(bRight), sscbsThick);
}

TEST_F(TCellElements, OverflowHidesAnExplicitBorderItCrosses)
{
    SetText(0, 0, LongText());
    Sheet->CreateCell(0, 1)->Style()->Borders(bRight)->SetStyle(sscbsThin);
    EXPECT_EQ(Element(0, 1)->BorderStyle(bRight), sscbsNone);
    EXPECT_EQ(Element(0, 2)->BorderStyle(bLeft), sscbsNone);
}

TEST_F(TCellElements, ShrinkToFitMakesTheFontSmallerUnlessTheTextWraps)
{
    TgmSpreadSheetCell* shrunk = SetText(0, 0, LongText());
    shrunk->Style()->SetShrinkToFit(true);
    TgmSpreadSheetCell* wrapped = SetText(1, 0, LongText());
    wrapped->Style()->BeginUpdate();
    wrapped->Style()->SetShrinkToFit(true);
    wrapped->Style()->SetWordWrap(true);
    wrapped->Style()->EndUpdate();
    auto* a1 = Element(0, 0);
    EXPECT_LT(a1->FontSize(), 11);
    EXPECT_LE(a1->TextBounds().Right, a1->GetContentRect(a1->Bounds()).Right);
    EXPECT_EQ(Element(1, 0)->FontSize(), 11);
}

TEST_F(TCellElements, GeneralAlignmentFollowsTheKindShown)
{
    SetText(0, 0, QStringLiteral("text"));
    Sheet->CreateCell(0, 1)->SetAsFloat(12.5);
    Sheet->CreateCell(0, 2)->SetAsBoolean(true);
    SetText(0, 3, QStringLiteral("word"))->Style()->SetAlignHorz(ssahFill);
    EXPECT_EQ(Element(0, 0)->AlignHorz(), taLeft);
    EXPECT_EQ(Element(0, 1)->AlignHorz(), taRight);
    EXPECT_EQ(Element(0, 2)->AlignHorz(), taCenterX);
    EXPECT_EQ(Element(0, 3)->AlignHorz(), taLeft);
    EXPECT_EQ(Element(0, 3)->AlignVert(), taBottom);
}

TEST_F(TCellElements, ColumnGroupMakesAnOutlineBandWithLevelButtons)
{
    Sheet->Options()->SetHeaders(bTrue);
    Sheet->Columns()->Groups()->Add(3, 5);
    TgmSpreadSheetTableViewInfo* layout = Layout();
    ASSERT_NE(layout->GroupingAreaTop(), nullptr);
    EXPECT_EQ(layout->GroupingAreaLeft(), nullptr);
    auto* area = layout->GroupingAreaTop();
    const int button = layout->Painter()->GetGroupExpandButtonMinSize().width();
    EXPECT_EQ(area->MeasureSize(), 2 * button + 4);
    EXPECT_EQ(area->Bounds().Height(), 2 * button + 4);
    int levels = 0;
    TgmSpreadSheetTableViewGroupViewInfo* group = nullptr;
    for (int i = 0; i < area->Cells().Count(); ++i) {
        if (dynamic_cast<TgmSpreadSheetTableViewGroupLevelExpandButtonViewInfo*>(area->Cells().Items(i)))
            ++levels;
        if (auto* g = dynamic_cast<TgmSpreadSheetTableViewGroupViewInfo*>(area->Cells().Items(i)))
            group = g;
    }
    EXPECT_EQ(levels, 2);
    ASSERT_NE(group, nullptr);
    // The button sits over column G, the one after the group.
    const TRect g = layout->GetCellBounds(0, 6);
    const TRect b = group->ExpandButtonRect();
    EXPECT_GE((b.Left + b.Right) / 2, g.Left);
    EXPECT_LE((b.Left + b.Right) / 2, g.Right);
    EXPECT_EQ(layout->CellsArea().Top, area->Bounds().Bottom + layout->HeaderSize().height());
}

} // namespace

// A rich text is measured and painted by its runs: a part in a large font
// makes it taller and wider than the same text plain, and paints taller. A
// number format that adds to the text shows it plainly (the runs would
// no longer fall on their characters).
TEST_F(TCellElements, RichTextIsLaidOutAndPaintedByItsRuns)
{
    TgmSpreadSheetFonts& fonts = *Book.CellStyles()->Fonts();
    std::unique_ptr<TgmSpreadSheetFontHandle> large = fonts.CreateFont();
    large->Name = QStringLiteral("DejaVu Sans");
    large->Size = 28;
    auto formatted = std::make_unique<TgmSpreadSheetFormattedSharedString>(QStringLiteral("ab"));
    formatted->Runs().Add(2, fonts.AddFont(std::move(large)));
    TgmSpreadSheetSharedString* rich = Book.StringTable()->Add(std::move(formatted));
    Sheet->CreateCell(0, 0)->SetAsSharedString(rich);
    SetText(0, 2, QStringLiteral("ab"));
    TgmSpreadSheetCell* decorated = Sheet->CreateCell(0, 4);
    decorated->SetAsSharedString(rich);
    decorated->Style()->DataFormat()->SetFormatCode(QStringLiteral("@\" kg\""));
    // A merged area's text is placed by its alignment (here at the bottom
    // right) as measured by its runs.
    TgmSpreadSheetCell* mergedRich = Sheet->CreateCell(3, 0);
    mergedRich->SetAsSharedString(rich);
    mergedRich->Style()->SetAlignHorz(ssahRight);
    Sheet->MergedCells()->Add(TRect(0, 3, 2, 6));

    const TRect richBounds = Element(0, 0)->TextBounds();
    const TRect plainBounds = Element(0, 2)->TextBounds();
    EXPECT_GT(richBounds.Height(), plainBounds.Height() * 2);
    EXPECT_GT(richBounds.Width(), plainBounds.Width());
    ASSERT_EQ(Element(0, 4)->DisplayText(), QStringLiteral("ab kg"));
    EXPECT_EQ(Element(0, 4)->TextBounds().Height(), plainBounds.Height());
    auto* merged = Element(3, 0)->MergedCell();
    ASSERT_NE(merged, nullptr);
    const TRect area = merged->ContentBounds();
    EXPECT_EQ(merged->TextBounds().Height(), richBounds.Height());
    EXPECT_EQ(merged->TextBounds().Width(), richBounds.Width());
    EXPECT_EQ(merged->TextBounds().Right, area.Right);
    EXPECT_EQ(merged->TextBounds().Bottom, area.Bottom);

    QImage image(Host.Client.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        TuiCanvas canvas(painter);
        Control->Paint(canvas, Host.Client);
    }
    // The rows of ink each text leaves within its own cell.
    auto inkRows = [&image](const TRect& ACell) {
        int first = -1, last = -1;
        for (int y = ACell.Top + 1; y < ACell.Bottom - 1; ++y)
            for (int x = ACell.Left + 2; x < ACell.Right - 2; ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    first = first < 0 ? y : first;
                    last = y;
                    break;
                }
        return first < 0 ? 0 : last - first + 1;
    };
    EXPECT_GT(inkRows(Element(0, 0)->Bounds()), inkRows(Element(0, 2)->Bounds()) * 2);
}
