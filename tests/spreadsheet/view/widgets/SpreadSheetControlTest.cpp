// The workbook control widget: paints its active sheet, keeps its scroll
// bars in step with the layout, scrolls with the wheel, hands input to the
// controller and shows a snapshot while locked.
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/TableViewInfo.h"
#include "spreadsheet/view/widgets/SpreadSheetControl.h"

#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QScrollBar>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Drives a real control, shown at 640 by 400, with synthetic Qt events and grabbed images, and
// compares the outcome with the layout the sheet reports. The fixture gives cell 0, 0 a text and
// cell 1, 1 a yellow fill, which the painting tests find again by pixel colour. The recording
// controller stores the points and keys passed to it and answers true to both, so input can be
// checked without any editing behind it.
class TRecordingController : public IgmSpreadSheetInputController
{
public:
    bool MouseDown(const TgmMouseEventRecord& ARecord) override
    {
        Downs.push_back(ARecord.Point);
        return true;
    }
    bool KeyDown(const TgmKeyEventRecord& ARecord) override
    {
        Keys.push_back(ARecord.Key);
        return true;
    }
    std::vector<QPoint> Downs;
    std::vector<int> Keys;
};

class TSpreadSheetControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Control.resize(640, 400);
        Control.show();
        // The cast is unchecked: the workbook's active sheet has to be a table view here.
        Sheet = static_cast<TgmSpreadSheetTableView*>(Control.SpreadSheet().ActiveSheet());
        Sheet->CreateCell(0, 0)->SetText(QStringLiteral("Hello"));
        Sheet->CreateCell(1, 1)->Style()->Brush()->SetBackgroundColor(clYellow);
    }
    // Asks the sheet for its view info on every call instead of keeping a pointer.
    TgmSpreadSheetTableViewInfo* Layout() { return static_cast<TgmSpreadSheetTableViewInfo*>(Sheet->ViewInfo()); }

    TgmSpreadSheetControl Control;
    TgmSpreadSheetTableView* Sheet = nullptr;
};

TEST_F(TSpreadSheetControlTest, PaintsTheActiveSheet)
{
    const QImage image = Control.grab().toImage();
    QDir().mkpath(QStringLiteral("test_artifacts"));
    image.save(QStringLiteral("test_artifacts/control.png"));
    TgmSpreadSheetTableViewInfo* layout = Layout();
    layout->Validate();
    const TRect b2 = layout->GetCellBounds(1, 1);
    const QPoint centre((b2.Left + b2.Right) / 2, (b2.Top + b2.Bottom) / 2);
    // Bounds are in logical pixels and the grabbed image in device pixels: at a ratio of 2 a
    // centre of (150, 30) is read at (300, 60).
    EXPECT_EQ(image.pixelColor(centre * image.devicePixelRatio()), QColor(Qt::yellow));
    EXPECT_EQ(layout->Bounds(), TRect::FromQRect(Control.ClientBounds()));
}

TEST_F(TSpreadSheetControlTest, ScrollBarsFollowTheLayout)
{
    Sheet->CreateCell(5000, 0)->SetAsFloat(1);
    Layout()->Validate();
    QScrollBar* vertical = Control.VerticalScrollBar();
    // A lower bound only: with 20 visible rows the maximum must be at least 4980, enough to bring
    // row 5000 into view.
    EXPECT_GE(vertical->maximum(), 5000 - Layout()->VisibleRowCount());
    EXPECT_EQ(vertical->value(), 0);
    vertical->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Layout()->FirstScrollableRow(), 1);
    vertical->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // A page is the number of visible rows, counted from the row the single step reached: with 18
    // visible, row 1 becomes row 19.
    EXPECT_EQ(Layout()->FirstScrollableRow(), 1 + Layout()->VisibleRowCount());
    EXPECT_EQ(vertical->value(), Layout()->VScrollBarPos());
}

TEST_F(TSpreadSheetControlTest, WheelScrollsThreeRowsANotch)
{
    // An angle delta of -120 is one notch towards the user; the pixel delta is left empty, so only
    // the notch can cause the scroll.
    QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&Control, &wheel);
    EXPECT_EQ(Layout()->FirstScrollableRow(), 3);
}

TEST_F(TSpreadSheetControlTest, InputGoesToTheController)
{
    TRecordingController controller;
    Control.SetInputController(&controller);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(120, 60), QPointF(120, 60), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&Control, &press);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(&Control, &key);
    ASSERT_EQ(controller.Downs.size(), 1u);
    EXPECT_EQ(controller.Downs[0], QPoint(120, 60));
    EXPECT_EQ(controller.Keys, std::vector<int>{Qt::Key_Down});
    // The control belongs to the fixture and outlives the local controller, so it must let go of
    // it before the test returns.
    Control.SetInputController(nullptr);
}

TEST_F(TSpreadSheetControlTest, LockedControlShowsItsDarkenedSnapshot)
{
    Control.OptionsLockedStateImage().Effect = lsieDark;
    Control.OptionsLockedStateImage().ShowText = true;
    Control.SpreadSheet().BeginUpdate(lsimImmediate);
    ASSERT_TRUE(Control.LockedStatePaintHelper().IsActive());
    // Changes made meanwhile do not show.
    Sheet->CreateCell(1, 1)->Style()->Brush()->SetBackgroundColor(clRed);
    const QImage image = Control.grab().toImage();
    Control.SpreadSheet().EndUpdate();
    EXPECT_FALSE(Control.LockedStatePaintHelper().IsActive());
    TgmSpreadSheetTableViewInfo* layout = Layout();
    const TRect b2 = layout->GetCellBounds(1, 1);
    const QColor c = image.pixelColor(QPoint((b2.Left + b2.Right) / 2, b2.Top + 3) * image.devicePixelRatio());
    // Halving 255 gives 127 in red and green. The later red fill, darkened alike, would have no
    // green, so this also tells the snapshot from the changed sheet.
    EXPECT_EQ(c, QColor(127, 127, 0)) << "yellow darkened by half";
}

} // namespace

TEST_F(TSpreadSheetControlTest, DialogsTakeTheWorkbooksDialogLookAndFeel)
{
    const QStringList styles = QStyleFactory::keys();
    if (!styles.contains(QStringLiteral("Fusion"), Qt::CaseInsensitive) ||
        !styles.contains(QStringLiteral("Windows"), Qt::CaseInsensitive))
        GTEST_SKIP() << "the Fusion and Windows styles are needed";
    // Unnamed, a dialog follows the control's own style.
    std::unique_ptr<QStyle> own(QStyleFactory::create(QStringLiteral("Windows")));
    // QWidget does not take ownership of a style, so own has to outlive its use; the reset at the
    // end of the test comes before own is destroyed.
    Control.setStyle(own.get());
    {
        QDialog dialog(&Control);
        auto* button = new QPushButton(QStringLiteral("OK"), &dialog);
        dialog.show();
        // Qt does not hand a widget's style down to its children, so a match here comes from the
        // control's own handling of dialogs.
        EXPECT_EQ(dialog.style(), own.get());
        EXPECT_EQ(button->style(), own.get());
    }
    // Named, every control in a dialog takes that style.
    Control.DialogsLookAndFeel().SetStyleName(QStringLiteral("Fusion"));
    {
        QDialog dialog(&Control);
        auto* button = new QPushButton(QStringLiteral("OK"), &dialog);
        dialog.show();
        EXPECT_EQ(dialog.style()->name().toLower(), QStringLiteral("fusion"));
        EXPECT_EQ(button->style(), dialog.style());
        // Hiding and showing again must keep the same style object, not put a new one in its
        // place.
        QStyle* shown = dialog.style();
        dialog.hide();
        dialog.show();
        EXPECT_EQ(dialog.style(), shown);
    }
    Control.setStyle(nullptr);
}
