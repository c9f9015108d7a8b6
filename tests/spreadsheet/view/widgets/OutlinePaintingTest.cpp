// What the control paints where no cell is: the outline bands beside the
// headers, the corner where they meet, and the room past the last row once
// the sheet is scrolled to its end. The control is rendered over a marker
// colour: a pixel that nothing paints keeps the marker, as on the screen it
// keeps whatever was there before (black at first, a stale button later).
#include "spreadsheet/model/OutlineGroups.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/OutlineViewInfo.h"
#include "spreadsheet/view/TableViewInfo.h"
#include "spreadsheet/view/widgets/SpreadSheetControl.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

const QColor kMarker(0xff, 0x00, 0xff);

class TOutlinePainting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Control.resize(640, 400);
        Control.show();
        Control.setFocus();
        QApplication::processEvents();
        Sheet = static_cast<TgmSpreadSheetTableView*>(Control.SpreadSheet().ActiveSheet());
        // Rows 3-6 open, rows 9-11 collapsed, columns C-D open.
        Sheet->Rows()->Groups()->Add(2, 5);
        Sheet->Rows()->Groups()->Add(8, 10);
        Sheet->Columns()->Groups()->Add(2, 3);
        Group(1)->SetExpanded(false);
        QApplication::processEvents();
    }
    TgmSpreadSheetTableItemGroup* Group(int AIndex) { return Sheet->Rows()->Groups()->Items(AIndex); }
    TgmSpreadSheetTableViewInfo* Layout()
    {
        auto* layout = static_cast<TgmSpreadSheetTableViewInfo*>(Sheet->ViewInfo());
        layout->Validate();
        return layout;
    }
    // Paints the control onto AImage as a paint event paints it on the
    // screen: over what is already there.
    void RenderOnto(QImage& AImage)
    {
        QApplication::processEvents();
        Control.render(&AImage, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    QImage Fresh()
    {
        QImage image(Control.size(), QImage::Format_RGB32);
        image.fill(kMarker);
        RenderOnto(image);
        return image;
    }
    // The pixels of ARect that show the marker.
    static int Unpainted(const QImage& AImage, const TRect& ARect)
    {
        int count = 0;
        for (int y = std::max(ARect.Top, 0); y < std::min(ARect.Bottom, AImage.height()); ++y)
            for (int x = std::max(ARect.Left, 0); x < std::min(ARect.Right, AImage.width()); ++x)
                count += AImage.pixelColor(x, y) == kMarker;
        return count;
    }
    // The pixels of ARect that differ between two pictures.
    static int Differing(const QImage& A, const QImage& B, const TRect& ARect)
    {
        int count = 0;
        for (int y = std::max(ARect.Top, 0); y < std::min(ARect.Bottom, A.height()); ++y)
            for (int x = std::max(ARect.Left, 0); x < std::min(ARect.Right, A.width()); ++x)
                count += A.pixel(x, y) != B.pixel(x, y);
        return count;
    }

    TgmSpreadSheetControl Control;
    TgmSpreadSheetTableView* Sheet = nullptr;
};

TEST_F(TOutlinePainting, TheBandsAndTheirCornerArePaintedWhole)
{
    TgmSpreadSheetTableViewInfo* layout = Layout();
    ASSERT_NE(layout->GroupingAreaLeft(), nullptr);
    ASSERT_NE(layout->GroupingAreaTop(), nullptr);
    const TRect left = layout->GroupingAreaLeft()->Bounds();
    const TRect top = layout->GroupingAreaTop()->Bounds();
    const QImage image = Fresh();
    EXPECT_EQ(Unpainted(image, left), 0);
    EXPECT_EQ(Unpainted(image, top), 0);
    EXPECT_EQ(Unpainted(image, TRect(left.Left, top.Top, left.Right, top.Bottom)), 0) << "the corner";
    // The band is the background, not black: its middle, between brackets.
    const QColor band = image.pixelColor(left.Left + 1, (left.Top + left.Bottom) / 2 + 40);
    EXPECT_GT(band.lightness(), 200) << band.name().toStdString();
    EXPECT_EQ(Unpainted(image, layout->Bounds()), 0);
}

TEST_F(TOutlinePainting, ExpandingOrUngroupingLeavesNoStaleButton)
{
    const TRect band = Layout()->GroupingAreaLeft()->Bounds();
    QImage screen = Fresh();
    Group(1)->SetExpanded(true);
    RenderOnto(screen);
    EXPECT_EQ(Differing(screen, Fresh(), band), 0) << "a button of the collapsed group stays";

    Group(1)->SetExpanded(false);
    screen = Fresh();
    Sheet->Rows()->Groups()->Delete(8, 10);
    RenderOnto(screen);
    EXPECT_EQ(Differing(screen, Fresh(), band), 0) << "the removed group's button stays";
}

TEST_F(TOutlinePainting, ScrollingToTheLastRowLeavesNoHeaderStub)
{
    QImage screen = Fresh();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::ControlModifier);
    QApplication::sendEvent(&Control, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::ControlModifier);
    QApplication::sendEvent(&Control, &release);
    ASSERT_EQ(Sheet->Selection()->FocusedRow(), 1048575);
    RenderOnto(screen);
    const QImage fresh = Fresh();
    const TRect bounds = Layout()->Bounds();
    EXPECT_EQ(Differing(screen, fresh, bounds), 0) << "what the first rows drew stays under the last one";
    EXPECT_EQ(Unpainted(fresh, bounds), 0);
}

} // namespace
