// A small sheet painted offscreen at 96 dpi with DejaVu Sans: fills, borders,
// merged cells, overflowing text, a frozen row and the selection land on the
// pixels they should. The image is kept in test_artifacts/ of the working
// directory for a person to look at.
#include "LayoutFixture.h"

#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/view/HeaderViewInfo.h"

#include <QDir>
#include <QImage>
#include <QPainter>

namespace {

class TSheetPainting : public TLayoutFixture
{
protected:
    void SetUp() override
    {
        TLayoutFixture::SetUp();
        Host.Client = QRect(0, 0, 640, 400);
    }

    QImage Paint(const QString& AName)
    {
        QImage image(Host.Client.size(), QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(3780); // 96 dpi
        image.setDotsPerMeterY(3780);
        image.fill(Qt::magenta);
        {
            QPainter painter(&image);
            TuiCanvas canvas(painter);
            Control->Paint(canvas, Host.Client);
        }
        QDir().mkpath(QStringLiteral("test_artifacts"));
        image.save(QStringLiteral("test_artifacts/%1.png").arg(AName));
        return image;
    }

    // The screen rectangle of a cell (the pixels between its grid lines).
    QRect CellRect(int ARow, int AColumn)
    {
        TgmSpreadSheetTableViewInfo* layout = Layout();
        const TRect r = layout->ContentRectToScreenRect(layout->GetCellBounds(ARow, AColumn));
        return QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1);
    }

    static TColor At(const QImage& AImage, int X, int Y) { return uiQColorToColor(AImage.pixelColor(X, Y)); }

    // Pixels of text: dark ones.
    static int InkIn(const QImage& AImage, const QRect& R)
    {
        int count = 0;
        for (int y = R.top(); y <= R.bottom(); ++y)
            for (int x = R.left(); x <= R.right(); ++x) {
                const QColor c = AImage.pixelColor(x, y);
                if (c.red() + c.green() + c.blue() < 300)
                    ++count;
            }
        return count;
    }
};

TEST_F(TSheetPainting, PaintsASmallSheet)
{
    TgmSpreadSheetCell* title = SetText(0, 0, QStringLiteral("Gridmere"));
    title->Style()->Font()->SetStyle({fsBold});
    Sheet->CreateCell(1, 1)->Style()->Brush()->SetBackgroundColor(clYellow);
    TgmSpreadSheetCell* framed = Sheet->CreateCell(4, 3);
    framed->Style()->Borders(bBottom)->SetStyle(sscbsThick);
    framed->Style()->Borders(bBottom)->SetColor(clRed);
    SetText(1, 4, QStringLiteral("Merged"))->Style()->SetAlignHorz(ssahCenter);
    Sheet->MergedCells()->Add(TRect(4, 1, 5, 2));
    SetText(6, 0, QStringLiteral("This text overflows into the next cells"));
    SetText(6, 3, QStringLiteral("stop"));
    Sheet->CreateCell(3, 1)->SetAsFloat(1234.5);
    Sheet->FreezePanes(0, -1);
    Sheet->Selection()->Add(TRect(1, 1, 2, 2));
    const QImage image = Paint(QStringLiteral("sheet"));
    TgmSpreadSheetTableViewInfo* layout = Layout();

    // The fill of B2, the focused cell: not tinted by the selection.
    const QRect b2 = CellRect(1, 1);
    EXPECT_EQ(At(image, b2.center().x(), b2.center().y()), clYellow);
    // C3 is selected and not focused: tinted, no longer white.
    const QRect c3 = CellRect(2, 2);
    EXPECT_NE(At(image, c3.center().x(), c3.center().y()), clWhite);
    // An unselected empty cell is white, with grid-coloured lines around it.
    const QRect f6 = CellRect(5, 5);
    EXPECT_EQ(At(image, f6.center().x(), f6.center().y()), clWhite);
    EXPECT_EQ(At(image, f6.center().x(), f6.bottom() + 1), layout->GridLineColor());

    // The thick red bottom border of D5 straddles its bottom grid line.
    const QRect d5 = CellRect(4, 3);
    for (int dy = 0; dy < 3; ++dy)
        EXPECT_EQ(At(image, d5.center().x(), d5.bottom() + dy), clRed) << dy;
    EXPECT_NE(At(image, d5.center().x(), d5.bottom() - 2), clRed);

    // Text inside its cell, and nothing in the empty cell after it.
    EXPECT_GT(InkIn(image, CellRect(0, 0)), 20);
    EXPECT_EQ(InkIn(image, CellRect(0, 1).adjusted(2, 0, 0, 0)), 0);
    // The long text crosses B7 and C7 and stops before D7's text.
    EXPECT_GT(InkIn(image, CellRect(6, 1)), 20);
    EXPECT_GT(InkIn(image, CellRect(6, 2)), 20);
    const QRect d7 = CellRect(6, 3);
    EXPECT_EQ(InkIn(image, QRect(d7.left() - 1, d7.top(), 2, d7.height())), 0) << "cut at C7's right edge";
    // Merged text once, centred over E2:F3: ink on both sides of the
    // boundary between E and F, no grid line inside the area.
    const QRect e2 = CellRect(1, 4);
    const QRect f3 = CellRect(2, 5);
    const QRect merged = e2.united(f3);
    EXPECT_GT(InkIn(image, QRect(e2.right() - 10, merged.top(), 10, merged.height())), 5);
    EXPECT_GT(InkIn(image, QRect(f3.left(), merged.top(), 10, merged.height())), 5);
    EXPECT_EQ(At(image, e2.right() + 1, e2.top() + 3), clWhite);
    // The right-aligned number ends near its cell's right edge.
    const QRect b4 = CellRect(3, 1);
    EXPECT_GT(InkIn(image, QRect(b4.right() - 10, b4.top(), 10, b4.height())), 5);
    EXPECT_EQ(InkIn(image, QRect(b4.left(), b4.top(), 20, b4.height())), 0);

    // The frozen row's separator runs under row 1 across the sheet.
    const int separator = layout->FrozenRowSeparatorPosition();
    EXPECT_EQ(At(image, 300, separator - 1), uiColorToRGB(layout->LookAndFeelPainter().FrozenPaneSeparatorColor()));
    // Headers: the corner in the header colour, the column letter in ink.
    EXPECT_EQ(At(image, 2, 2), uiColorToRGB(layout->HeaderParams().Color));
    const TRect header = layout->ColumnHeader(1)->Bounds();
    EXPECT_GT(InkIn(image, header.ToQRect()), 5);
    // Beyond the last laid-out column and row the magenta never shows.
    EXPECT_NE(At(image, 639, 399), uiQColorToColor(Qt::magenta));
}

TEST_F(TSheetPainting, ScrolledFrozenPanesShowBothParts)
{
    SetText(0, 0, QStringLiteral("top"));
    SetText(40, 0, QStringLiteral("far"));
    Sheet->FreezePanes(0, -1);
    Layout()->SetFirstScrollableRow(40);
    const QImage image = Paint(QStringLiteral("frozen"));
    TgmSpreadSheetTableViewInfo* layout = Layout();
    // Row 1 stays at the top, row 41 follows the separator.
    EXPECT_GT(InkIn(image, CellRect(0, 0)), 10);
    const QRect far = CellRect(40, 0);
    EXPECT_GT(far.top(), layout->FrozenRowSeparatorPosition() - 1);
    EXPECT_LT(far.top(), layout->FrozenRowSeparatorPosition() + 5);
    EXPECT_GT(InkIn(image, far), 10);
}

TEST_F(TSheetPainting, ZoomKeepsBordersOneDevicePixelWide)
{
    TgmSpreadSheetCell* cell = Sheet->CreateCell(1, 1);
    cell->Style()->Borders(bLeft)->SetStyle(sscbsThin);
    cell->Style()->Borders(bLeft)->SetColor(clBlue);
    Sheet->Options()->SetZoomFactor(200);
    const QImage image = Paint(QStringLiteral("zoom200"));
    TgmSpreadSheetTableViewInfo* layout = Layout();
    const TRect r = layout->GetCellBounds(1, 1);
    const int x = (r.Left - 1) * 2;
    const int y = (r.Top + r.Bottom);
    EXPECT_EQ(At(image, x, y), clBlue);
    EXPECT_NE(At(image, x + 1, y), clBlue);
    EXPECT_NE(At(image, x - 1, y), clBlue);
}

} // namespace
