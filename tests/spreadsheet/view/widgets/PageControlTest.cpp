// The sheet tab bar of the workbook control: its layout at a few widths,
// scrolling, clicks, dragging a tab, the new-sheet button, the hit codes,
// and the tab menu's commands.
#include "platform/Localizer.h"
#include "spreadsheet/model/base/DialogServices.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/PageControl.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/PageControlController.h"
#include "spreadsheet/view/ViewMessages.h"
#include "spreadsheet/view/widgets/PageControlPopupMenu.h"
#include "spreadsheet/view/widgets/SpreadSheetControl.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

class TPageControl : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = Book().SheetCount(); i < 6; ++i)
            Book().AddSheet();
        Resize(700);
        Control.show();
        QApplication::processEvents();
    }
    void Resize(int AWidth)
    {
        Control.resize(AWidth, 300);
        Book().PageControl()->UpdateLayout();
    }
    TgmSpreadSheet& Book() { return Control.SpreadSheet(); }
    TgmSpreadSheetPageControl* Bar() { return Book().PageControl(); }
    TgmSpreadSheetPageControlViewInfo* Layout() { return Control.ViewInfo().PageControl()->ViewInfo(); }
    TgmSpreadSheetPageControlHitTest* HitTest() { return Control.ViewInfo().PageControl()->HitTest(); }
    TgmSpreadSheetPageControlTabCellViewInfo* Tab(int ASheet)
    {
        TgmSpreadSheetPageControlTabCellViewInfo* tab = nullptr;
        Layout()->FindTab(Book().Sheets(ASheet), tab);
        return tab;
    }
    TgmSpreadSheetPageControlButtonCellViewInfo* Button(TgmSpreadSheetPageControlButton AButton)
    {
        TgmSpreadSheetPageControlButtonCellViewInfo* button = nullptr;
        Layout()->FindButton(AButton, button);
        return button;
    }
    static QPoint Center(const TRect& R) { return QPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2); }
    void Mouse(QEvent::Type AType, const QPoint& P, Qt::MouseButton AButton = Qt::LeftButton)
    {
        const Qt::MouseButtons buttons = AType == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(AButton);
        QMouseEvent event(AType, QPointF(P), QPointF(Control.mapToGlobal(P)),
                          AType == QEvent::MouseMove ? Qt::NoButton : AButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&Control, &event);
    }
    void Click(const QPoint& P, Qt::MouseButton AButton = Qt::LeftButton)
    {
        Mouse(QEvent::MouseButtonPress, P, AButton);
        Mouse(QEvent::MouseButtonRelease, P, AButton);
    }
    quint32 HitCodeAt(const QPoint& P)
    {
        HitTest()->Calculate(P);
        return HitTest()->HitCode();
    }
    std::vector<QString> Captions()
    {
        std::vector<QString> result;
        for (int i = 0; i < Book().SheetCount(); ++i)
            result.push_back(Book().Sheets(i)->Caption());
        return result;
    }

    TgmSpreadSheetControl Control;
};

TEST_F(TPageControl, SharesTheBottomRowWithTheScrollBar)
{
    const QRect client = Book().ClientBounds();
    const QRect bar = Bar()->Bounds();
    // Below the sheet, two thirds of the row, the scroll bar beside it.
    EXPECT_EQ(bar.top(), client.height());
    EXPECT_EQ(bar.left(), 0);
    EXPECT_EQ(bar.width(), client.width() * 2 / 3);
    EXPECT_EQ(bar.top() + bar.height(), Control.height());
    EXPECT_EQ(Control.HorizontalScrollBar()->x(), bar.x() + bar.width());
    // The tabs follow the four navigation buttons, in the sheets' order.
    const TRect last = Button(sspcbLast)->Bounds();
    EXPECT_EQ(Tab(0)->Bounds().Left, last.Right - 1);
    for (int i = 1; i < 3; ++i)
        EXPECT_EQ(Tab(i)->Bounds().Left, Tab(i - 1)->Bounds().Right - 1);
    // The splitter is the bar's last part and clips the tabs.
    EXPECT_EQ(HitCodeAt(QPoint(bar.x() + bar.width() - 2, bar.y() + 5)), gmPageControlHitAtSplitter);
    EXPECT_EQ(Layout()->ClipRect().Right, bar.x() + bar.width() - 17 * 2 / 3);

    // A width wider than the row is held to the row less four grip widths.
    Bar()->SetWidth(100000);
    const int grip = Control.ViewInfo().LookAndFeelPainter().SizeGripSize().width();
    EXPECT_EQ(Bar()->Bounds().width(), Book().ClientBounds().width() - 4 * grip);
    Bar()->SetWidth(-5);
    EXPECT_EQ(Bar()->Width(), 0);
}

// Whatever part of the last row the sheet shows, the bar below it looks as
// it does under a sheet without headers: a partly visible row's header must
// not spill over the navigation buttons. The control's height steps through
// a whole row, so the last row is cut at each of its pixel rows.
TEST_F(TPageControl, APartlyVisibleLastRowLeavesTheBarAlone)
{
    const auto barImage = [this](int AHeight) {
        Control.resize(700, AHeight);
        Bar()->UpdateLayout();
        QApplication::processEvents();
        return Control.grab().toImage().copy(Bar()->Bounds());
    };
    Book().OptionsView()->SetHeaders(false);
    const QImage reference = barImage(300);
    Book().OptionsView()->SetHeaders(true);
    const int rowHeight = Book().ActiveSheetAsTable()->Rows()->GetItemSize(0);
    ASSERT_GT(rowHeight, 4);
    for (int height = 301; height <= 300 + rowHeight; ++height) {
        const QImage image = barImage(height);
        ASSERT_EQ(image.size(), reference.size()) << height;
        EXPECT_EQ(image, reference) << "control height " << height;
    }
}

// Right to left the whole bar is mirrored within its row: it starts at the
// right edge, the buttons come first from the right, the tabs run leftwards,
// their texts read right to left, a click finds the tab drawn under it and
// the left half of a tab is the side after it.
TEST_F(TPageControl, RightToLeftMirrorsTheBar)
{
    const QRect row(0, Book().ClientBounds().height(), Book().ClientBounds().width(), Bar()->Bounds().height());
    const QRect leftToRight = Bar()->Bounds();
    const TRect firstTab = Tab(0)->Bounds();
    Book().SetBiDiMode(bdRightToLeft);
    const QRect bar = Bar()->Bounds();
    EXPECT_EQ(bar.width(), leftToRight.width());
    EXPECT_EQ(bar.x() + bar.width(), row.x() + row.width()) << "the bar ends at the row's right edge";
    const int mirror = row.x() + row.x() + row.width();
    EXPECT_EQ(Tab(0)->Bounds(), TRect(mirror - firstTab.Right, firstTab.Top, mirror - firstTab.Left, firstTab.Bottom));
    EXPECT_GT(Button(sspcbFirst)->Bounds().Left, Button(sspcbLast)->Bounds().Left);
    EXPECT_GT(Button(sspcbLast)->Bounds().Left, Tab(0)->Bounds().Left);
    for (int i = 1; i < 3; ++i)
        EXPECT_EQ(Tab(i)->Bounds().Right, Tab(i - 1)->Bounds().Left + 1) << i;
    EXPECT_NE(Tab(1)->TextFlags() & gmPageControlTextRightToLeft, 0);
    // The scroll bar shares the row on the other side.
    EXPECT_LE(Control.HorizontalScrollBar()->x() + Control.HorizontalScrollBar()->width(), bar.x() + 1);

    Click(Center(Tab(3)->Bounds()));
    EXPECT_EQ(Book().ActiveSheetIndex(), 3);

    // Sheet 0 onto the left half of the tab of sheet 2: after it.
    const std::vector<QString> before = Captions();
    const TRect target = Tab(2)->Bounds();
    const QPoint drop(target.Left + 3, (target.Top + target.Bottom) / 2);
    Mouse(QEvent::MouseButtonPress, Center(Tab(0)->Bounds()));
    Mouse(QEvent::MouseMove, drop);
    Mouse(QEvent::MouseMove, drop + QPoint(1, 0));
    Mouse(QEvent::MouseButtonRelease, drop + QPoint(1, 0));
    const std::vector<QString> expected{before[1], before[2], before[0], before[3], before[4], before[5]};
    EXPECT_EQ(Captions(), expected);
}

TEST_F(TPageControl, NarrowBarScrollsAndKeepsTheActiveTabInView)
{
    ASSERT_EQ(Layout()->LastVisiblePageIndex(), 5);
    ASSERT_NE(Button(sspcbNew), nullptr);
    EXPECT_EQ(Button(sspcbFirst)->State(), uibsDisabled);
    EXPECT_EQ(Button(sspcbNext)->State(), uibsDisabled);

    Resize(360);
    const int lastShown = Layout()->LastVisiblePageIndex();
    ASSERT_LT(lastShown, 5);
    EXPECT_NE(Button(sspcbNext)->State(), uibsDisabled);
    // Holding the mouse past the tabs finds the right scroll area.
    EXPECT_FALSE(Layout()->RightScrollArea().IsEmpty());

    Click(Center(Button(sspcbNext)->Bounds()));
    EXPECT_EQ(Bar()->FirstVisiblePageIndex(), 1);
    EXPECT_NE(Button(sspcbPrev)->State(), uibsDisabled);
    Click(Center(Button(sspcbFirst)->Bounds()));
    EXPECT_EQ(Bar()->FirstVisiblePageIndex(), 0);

    // Activating a sheet whose tab lies to the right scrolls it into view.
    Book().SetActiveSheetIndex(5);
    EXPECT_GT(Bar()->FirstVisiblePageIndex(), 0);
    EXPECT_EQ(Layout()->LastVisiblePageIndex(), 5);
    EXPECT_TRUE(Layout()->RightScrollArea().IsEmpty());
    Book().SetActiveSheetIndex(0);
    EXPECT_EQ(Bar()->FirstVisiblePageIndex(), 0);

    // The first index is held to the count of tabs: none is shown then.
    Bar()->SetFirstVisiblePageIndex(7);
    EXPECT_EQ(Bar()->FirstVisiblePageIndex(), 6);
    EXPECT_EQ(Tab(0), nullptr);
    EXPECT_NE(Button(sspcbPrev)->State(), uibsDisabled);
}

TEST_F(TPageControl, WithoutNavigationButtonsTheFirstTabStartsAtTheLeftEdge)
{
    Bar()->SetButtons({sspcbNew});
    EXPECT_EQ(Button(sspcbFirst), nullptr);
    EXPECT_EQ(Tab(0)->Bounds().Left, Bar()->Bounds().x());
    // The active tab is measured in bold and is wider than the same caption
    // in a plain font.
    const TuiFont font = Layout()->ViewParams().Font;
    const QString caption = Book().Sheets(0)->Caption();
    EXPECT_EQ(Tab(0)->Bounds().Right - Tab(0)->Bounds().Left,
              TgmSpreadSheetPageControlTabCellViewInfo::MeasureSize(true, font, caption).width());
    EXPECT_GT(TgmSpreadSheetPageControlTabCellViewInfo::MeasureSize(true, font, caption).width(),
              TgmSpreadSheetPageControlTabCellViewInfo::MeasureSize(false, font, caption).width());
}

TEST_F(TPageControl, HitCodesAtPoints)
{
    Resize(1000);
    const QRect bar = Bar()->Bounds();
    const TRect newButton = Button(sspcbNew)->Bounds();
    struct TCase
    {
        QPoint Point;
        quint32 Code;
    } cases[] = {
        {Center(Button(sspcbFirst)->Bounds()), gmPageControlHitAtButton},
        {Center(Tab(2)->Bounds()), gmPageControlHitAtPageTab},
        {QPoint(newButton.Right + 5, bar.y() + 3), gmPageControlHitAtBackground},
        {QPoint(bar.x() + bar.width() - 1, bar.y() + 3), gmPageControlHitAtSplitter},
        {QPoint(10, 10), 0}, // over the cells
    };
    for (const TCase& c : cases)
        EXPECT_EQ(HitCodeAt(c.Point), c.Code) << c.Point.x() << "," << c.Point.y();
    HitCodeAt(Center(Tab(2)->Bounds()));
    EXPECT_EQ(HitTest()->HitObject(), Tab(2));
    EXPECT_EQ(Control.ViewInfo().Cursor(QPoint(bar.x() + bar.width() - 1, bar.y() + 3)), crUiHorzSize);
}

TEST_F(TPageControl, ClickActivatesAndRightClickToo)
{
    Click(Center(Tab(3)->Bounds()));
    EXPECT_EQ(Book().ActiveSheetIndex(), 3);
    EXPECT_EQ(Tab(3)->State(), uibsPressed);
    Click(Center(Tab(1)->Bounds()), Qt::RightButton);
    EXPECT_EQ(Book().ActiveSheetIndex(), 1);
}

TEST_F(TPageControl, DraggingATabMovesItsSheet)
{
    const std::vector<QString> before = Captions();
    std::vector<std::pair<int, int>> ended;
    int started = -1;
    Book().OnPageControlTabStartDrag = [&](TgmCustomSpreadSheet*, int AIndex) { started = AIndex; };
    Book().OnPageControlTabEndDrag = [&](TgmCustomSpreadSheet*, int AOld, int ANew) { ended.push_back({AOld, ANew}); };

    // Sheet 0 onto the right half of the tab of sheet 2: it lands after it.
    const TRect target = Tab(2)->Bounds();
    Mouse(QEvent::MouseButtonPress, Center(Tab(0)->Bounds()));
    const QPoint drop(target.Right - 3, (target.Top + target.Bottom) / 2);
    Mouse(QEvent::MouseMove, drop);
    Mouse(QEvent::MouseMove, drop + QPoint(1, 0));
    auto* drag = dynamic_cast<TgmSpreadSheetPageControlTabDragAndDropObject*>(
        Control.ViewInfo().PageControl()->Controller()->DragAndDropObject());
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->DropIndex, 2);
    EXPECT_TRUE(drag->Arrows()->Visible());
    Mouse(QEvent::MouseButtonRelease, drop + QPoint(1, 0));

    EXPECT_EQ(started, 0);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0], std::make_pair(0, 2));
    const std::vector<QString> expected{before[1], before[2], before[0], before[3], before[4], before[5]};
    EXPECT_EQ(Captions(), expected);
    // The dragged sheet was activated by the press and stays active.
    EXPECT_EQ(Book().ActiveSheet()->Caption(), before[0]);
    EXPECT_EQ(Book().ActiveSheetIndex(), 2);

    // Onto the left half of its own tab: no drop, no change.
    const TRect own = Tab(2)->Bounds();
    Mouse(QEvent::MouseButtonPress, Center(own));
    Mouse(QEvent::MouseMove, QPoint(own.Left + 2, Center(own).y()));
    Mouse(QEvent::MouseMove, QPoint(own.Left + 3, Center(own).y()));
    Mouse(QEvent::MouseButtonRelease, QPoint(own.Left + 3, Center(own).y()));
    EXPECT_EQ(Captions(), expected);

    // A handler may refuse the place.
    Book().OnPageControlTabDragAndDrop = [](TgmCustomSpreadSheet*, int, int, bool& AAccept) { AAccept = false; };
    Mouse(QEvent::MouseButtonPress, Center(Tab(2)->Bounds()));
    Mouse(QEvent::MouseMove, Center(Tab(4)->Bounds()));
    Mouse(QEvent::MouseMove, Center(Tab(4)->Bounds()) + QPoint(1, 0));
    Mouse(QEvent::MouseButtonRelease, Center(Tab(4)->Bounds()));
    EXPECT_EQ(Captions(), expected);
}

TEST_F(TPageControl, DraggingTheSplitterResizesTheBarAndEscapeCancelsATabDrag)
{
    const QRect bar = Bar()->Bounds();
    const QPoint grip(bar.x() + bar.width() - 3, bar.y() + bar.height() / 2);
    Mouse(QEvent::MouseButtonPress, grip);
    Mouse(QEvent::MouseMove, grip - QPoint(60, 0));
    Mouse(QEvent::MouseButtonRelease, grip - QPoint(60, 0));
    EXPECT_EQ(Bar()->Width(), bar.width() - 60);
    EXPECT_EQ(Bar()->Bounds().width(), bar.width() - 60);
    EXPECT_EQ(Control.HorizontalScrollBar()->x(), bar.x() + bar.width() - 60);

    const std::vector<QString> before = Captions();
    Mouse(QEvent::MouseButtonPress, Center(Tab(0)->Bounds()));
    Mouse(QEvent::MouseMove, Center(Tab(2)->Bounds()));
    Mouse(QEvent::MouseMove, Center(Tab(2)->Bounds()) + QPoint(5, 0));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&Control, &escape);
    EXPECT_EQ(Control.ViewInfo().DragAndDropObject(), nullptr);
    Mouse(QEvent::MouseButtonRelease, Center(Tab(2)->Bounds()));
    EXPECT_EQ(Captions(), before);
}

TEST_F(TPageControl, DragOverTheRightScrollAreaScrollsTheTabs)
{
    Resize(360);
    const TRect zone = Layout()->RightScrollArea();
    ASSERT_FALSE(zone.IsEmpty());
    Mouse(QEvent::MouseButtonPress, Center(Tab(0)->Bounds()));
    const QPoint inZone(zone.Right - 2, (zone.Top + zone.Bottom) / 2);
    Mouse(QEvent::MouseMove, inZone);
    Mouse(QEvent::MouseMove, inZone + QPoint(0, 1));
    auto* drag = dynamic_cast<TgmSpreadSheetPageControlTabDragAndDropObject*>(
        Control.ViewInfo().PageControl()->Controller()->DragAndDropObject());
    ASSERT_NE(drag, nullptr);
    ASSERT_TRUE(drag->ScrollTimer()->IsActive());
    EXPECT_EQ(drag->ScrollTimer()->Interval(), 50);
    // Each tick scrolls one tab, until the last tab is wholly shown.
    for (int i = 0; i < 10 && drag->ScrollTimer()->IsActive(); ++i)
        drag->ScrollTimer()->Fire();
    EXPECT_FALSE(drag->ScrollTimer()->IsActive());
    EXPECT_GT(Bar()->FirstVisiblePageIndex(), 0);
    EXPECT_EQ(Layout()->LastVisiblePageIndex(), 5);
    Mouse(QEvent::MouseButtonRelease, inZone);
}

TEST_F(TPageControl, NewSheetButtonAddsAndActivatesASheet)
{
    Click(Center(Button(sspcbNew)->Bounds()));
    ASSERT_EQ(Book().SheetCount(), 7);
    EXPECT_EQ(Book().ActiveSheetIndex(), 6);

    bool handled = true;
    Book().OnPageControlNewTabButtonClick = [&](TgmCustomSpreadSheet*, bool& AHandled) { AHandled = handled; };
    Resize(900);
    Click(Center(Button(sspcbNew)->Bounds()));
    EXPECT_EQ(Book().SheetCount(), 7);

    // A workbook whose structure is protected adds no sheets and drags no tabs.
    Book().OptionsProtection()->SetAllowChangeStructure(false);
    Book().OptionsProtection()->SetProtected(true);
    Bar()->UpdateLayout();
    EXPECT_EQ(Button(sspcbNew)->State(), uibsDisabled);
    ASSERT_NE(Tab(6), nullptr);
    EXPECT_EQ(Tab(6)->GetDragAndDropObjectClass(*HitTest()), nullptr);
}

TEST_F(TPageControl, HiddenBarGivesItsRowToTheSheet)
{
    const int clientHeight = Book().ClientBounds().height();
    Bar()->SetVisible(false);
    EXPECT_TRUE(Bar()->Bounds().isEmpty());
    EXPECT_GT(Book().ClientBounds().height(), clientHeight - 1);
    EXPECT_EQ(Control.HorizontalScrollBar()->x(), 0);
    // A click in the bottom row goes to the sheet, not to a tab.
    Click(QPoint(150, Control.height() - 3));
    EXPECT_EQ(Book().ActiveSheetIndex(), 0);
    Bar()->SetVisible(true);
    EXPECT_FALSE(Bar()->Bounds().isEmpty());
}

// Dialogs that rename as the test types.
class TRenameDialogs : public TScriptedDialogs
{
public:
    std::vector<QString> Typed;
    int Asked = 0;
    int Warned = 0;
    bool ShowInputQuery(const QString&, const QString&, QString& value) override
    {
        if (size_t(Asked) >= Typed.size())
            return false;
        value = Typed[size_t(Asked++)];
        return true;
    }
    QStringList Messages;
    TgmMessageDialogResult ShowMessage(QWidget*, const QString& AText, const QString&, TgmMessageDialogKind,
                                       TgmMessageDialogButtons) override
    {
        ++Warned;
        Messages += AText;
        return mdrOk;
    }
};

TEST_F(TPageControl, RenameSaysWhatIsWrongWithTheName)
{
    TgmSpreadSheetBuiltInPageControlTabPopupMenu menu(&Control.ViewInfo());
    TRenameDialogs dialogs;
    Book().SetDialogs(&dialogs);
    const QString taken = Book().Sheets(1)->Caption();
    const QString before = Book().ActiveSheet()->Caption();
    const struct
    {
        QString Typed;
        QString Message;
    } cases[] = {
        {taken.toUpper(), sgmErrorCannotRenameSheet.Text()},
        {QStringLiteral("Q1/Q2"), sgmErrorSheetNameInvalidCharacter.Text()},
        {QStringLiteral("[draft]"), sgmErrorSheetNameInvalidCharacter.Text()},
        {QString(32, u'x'), TgmSpreadSheetCustomView::CaptionProblemText(scpTooLong)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed.toStdString());
        dialogs.Typed = {c.Typed};
        dialogs.Asked = 0;
        dialogs.Messages.clear();
        menu.RenameSheet();
        ASSERT_EQ(dialogs.Messages.size(), 1);
        EXPECT_EQ(dialogs.Messages[0], c.Message);
        EXPECT_EQ(Book().ActiveSheet()->Caption(), before);
    }
    EXPECT_TRUE(TgmSpreadSheetCustomView::CaptionProblemText(scpTooLong).contains(u"31"));
    // Thirty-one characters are fine.
    dialogs.Typed = {QString(31, u'y')};
    dialogs.Asked = 0;
    dialogs.Messages.clear();
    menu.RenameSheet();
    EXPECT_TRUE(dialogs.Messages.isEmpty());
    EXPECT_EQ(Book().ActiveSheet()->Caption(), QString(31, u'y'));
    Book().SetDialogs(nullptr);
}

TEST_F(TPageControl, TabMenuEnablesAndRuns)
{
    TgmSpreadSheetBuiltInPageControlTabPopupMenu menu(&Control.ViewInfo());
    using M = TgmSpreadSheetBuiltInPageControlTabPopupMenu;
    menu.PopulateMenu();
    EXPECT_TRUE(menu.Item(M::tagDelete)->isEnabled());
    EXPECT_FALSE(menu.Item(M::tagUnhide)->isEnabled());
    EXPECT_NE(menu.Item(M::tagProtect), nullptr);
    // The workbook's event sees the built menu first and may show it itself.
    IgmSpreadSheetPopupMenu* seen = nullptr;
    Book().OnPageControlContextPopup = [&](TgmCustomSpreadSheet*, const QPoint&, bool& AHandled,
                                           IgmSpreadSheetPopupMenu* AMenu) {
        seen = AMenu;
        AHandled = true;
    };
    EXPECT_TRUE(menu.Popup(QPoint(5, 5)));
    EXPECT_EQ(seen, &menu);
    EXPECT_NE(menu.Item(M::tagInsert), nullptr);
    Book().OnPageControlContextPopup = nullptr;
    // Insert, Delete and Protect show their pictures; the others none.
    for (M::TTag tag : {M::tagInsert, M::tagDelete, M::tagProtect})
        EXPECT_FALSE(menu.Item(tag)->icon().isNull()) << int(tag);
    for (M::TTag tag : {M::tagRename, M::tagHide, M::tagUnhide})
        EXPECT_TRUE(menu.Item(tag)->icon().isNull()) << int(tag);
    Book().ActiveSheetAsTable()->OptionsProtection()->SetProtected(true);
    menu.PopulateMenu();
    ASSERT_NE(menu.Item(M::tagUnprotect), nullptr);
    EXPECT_FALSE(menu.Item(M::tagUnprotect)->icon().isNull());
    Book().ActiveSheetAsTable()->OptionsProtection()->SetProtected(false);
    menu.PopulateMenu();

    // Insert puts a new sheet in the active sheet's place and activates it.
    Book().SetActiveSheetIndex(2);
    menu.Item(M::tagInsert)->trigger();
    EXPECT_EQ(Book().SheetCount(), 7);
    EXPECT_EQ(Book().ActiveSheetIndex(), 2);
    menu.PopulateMenu();
    menu.Item(M::tagHide)->trigger();
    EXPECT_EQ(Book().VisibleSheetCount(), 6);
    menu.PopulateMenu();
    EXPECT_TRUE(menu.Item(M::tagUnhide)->isEnabled());

    // Renaming to another sheet's name warns and asks again; spaces only
    // change nothing.
    TRenameDialogs dialogs;
    Book().SetDialogs(&dialogs);
    const QString taken = Book().Sheets(0)->Caption();
    const QString before = Book().ActiveSheet()->Caption();
    dialogs.Typed = {taken, QStringLiteral("   ")};
    menu.RenameSheet();
    EXPECT_EQ(dialogs.Warned, 1);
    EXPECT_EQ(dialogs.Asked, 2);
    EXPECT_EQ(Book().ActiveSheet()->Caption(), before);
    dialogs.Typed = {QStringLiteral("  Budget ")};
    dialogs.Asked = 0;
    menu.RenameSheet();
    EXPECT_EQ(Book().ActiveSheet()->Caption(), QStringLiteral("Budget"));

    // With one visible sheet left, Delete and Hide are off; a protected
    // structure turns off everything but protection.
    while (Book().VisibleSheetCount() > 1)
        Book().DeleteSheet(Book().ActiveSheet());
    menu.PopulateMenu();
    EXPECT_FALSE(menu.Item(M::tagDelete)->isEnabled());
    EXPECT_FALSE(menu.Item(M::tagHide)->isEnabled());
    Book().OptionsProtection()->SetAllowChangeStructure(false);
    Book().OptionsProtection()->SetProtected(true);
    menu.PopulateMenu();
    for (M::TTag tag : {M::tagInsert, M::tagDelete, M::tagRename, M::tagHide, M::tagUnhide})
        EXPECT_FALSE(menu.Item(tag)->isEnabled()) << int(tag);
    EXPECT_TRUE(menu.Item(M::tagProtect)->isEnabled());
    Book().SetDialogs(nullptr);
}

// Dialogs that answer the delete question as the test says.
class TDeleteDialogs : public TScriptedDialogs
{
public:
    TgmMessageDialogResult Answer = mdrNo;
    int Asked = 0;
    TgmMessageDialogResult ShowMessage(QWidget*, const QString&, const QString&, TgmMessageDialogKind,
                                       TgmMessageDialogButtons) override
    {
        ++Asked;
        return Answer;
    }
};

TEST_F(TPageControl, TabMenuDeleteAsksForAFullSheetAndIsOneUndoStep)
{
    using M = TgmSpreadSheetBuiltInPageControlTabPopupMenu;
    Book().OptionsBehavior()->SetHistory(true);
    TDeleteDialogs dialogs;
    Book().SetDialogs(&dialogs);
    auto* data = static_cast<TgmSpreadSheetTableView*>(Book().Sheets(2));
    const QString caption = data->Caption();
    data->CreateCell(3, 1)->SetText(QStringLiteral("42"));
    static_cast<TgmSpreadSheetTableView*>(Book().Sheets(4))->Columns()->CreateItem(7)->SetSize(90);
    TgmSpreadSheetBuiltInPageControlTabPopupMenu menu(&Control.ViewInfo());
    const auto deleteSheet = [&](int AIndex) {
        Book().SetActiveSheetIndex(AIndex);
        menu.PopulateMenu();
        menu.Item(M::tagDelete)->trigger();
    };

    // No keeps a sheet with cells, or with formatting only; an empty sheet
    // goes without a question.
    deleteSheet(2);
    deleteSheet(4);
    EXPECT_EQ(dialogs.Asked, 2);
    EXPECT_EQ(Book().SheetCount(), 6);
    deleteSheet(5);
    EXPECT_EQ(dialogs.Asked, 2);
    EXPECT_EQ(Book().SheetCount(), 5);

    // Yes deletes it as one step; undo puts it back at its place with its
    // cells, redo deletes it again.
    dialogs.Answer = mdrYes;
    deleteSheet(2);
    EXPECT_EQ(dialogs.Asked, 3);
    ASSERT_EQ(Book().SheetCount(), 4);
    EXPECT_EQ(Book().GetSheetByName(caption), nullptr);
    ASSERT_EQ(Book().History()->UndoActionCount(), 1);
    EXPECT_EQ(Book().History()->UndoActions(0)->Description(), sgmActionDeleteSheet.Text());
    for (int round = 0; round < 2; ++round) {
        Book().History()->Undo();
        ASSERT_EQ(Book().SheetCount(), 5);
        EXPECT_EQ(Book().Sheets(2)->Caption(), caption);
        EXPECT_EQ(Book().ActiveSheetIndex(), 2);
        TgmSpreadSheetCell* cell = static_cast<TgmSpreadSheetTableView*>(Book().Sheets(2))->GetCell(3, 1);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->GetAsString(), QStringLiteral("42"));
        EXPECT_EQ(Book().History()->UndoActionCount(), 0);
        ASSERT_EQ(Book().History()->RedoActionCount(), 1);
        Book().History()->Redo();
        EXPECT_EQ(Book().SheetCount(), 4);
        EXPECT_EQ(Book().GetSheetByName(caption), nullptr);
        EXPECT_EQ(Book().History()->UndoActionCount(), 1);
    }
    Book().SetDialogs(nullptr);
}

TEST_F(TPageControl, TabMenuReadsItsTextsInTheLanguageOfTheMoment)
{
    using M = TgmSpreadSheetBuiltInPageControlTabPopupMenu;
    const struct
    {
        int Locale;
        const char* Insert;
        const char* Rename;
        const char* Protect;
        const char* Hide;
        const char* Unhide;
    } cases[] = {
        {TuiLocalizer::LocaleRussian, "&Вставить", "&Переименовать...", "&Защитить лист...", "&Скрыть",
         "&Отобразить..."},
        {TuiLocalizer::LocaleDefault, "&Insert", "&Rename...", "&Protect Sheet...", "&Hide", "&Unhide..."},
    };
    const int saved = TuiLocalizer::Instance().Locale();
    for (const auto& c : cases) {
        TuiLocalizer::Instance().SetLocale(c.Locale);
        TgmSpreadSheetBuiltInPageControlTabPopupMenu menu(&Control.ViewInfo());
        menu.PopulateMenu();
        EXPECT_EQ(menu.Item(M::tagInsert)->text(), QString::fromUtf8(c.Insert));
        EXPECT_EQ(menu.Item(M::tagDelete)->text(), sgmBuiltInPopupMenuDelete.Text());
        EXPECT_EQ(menu.Item(M::tagRename)->text(), QString::fromUtf8(c.Rename));
        EXPECT_EQ(menu.Item(M::tagProtect)->text(), QString::fromUtf8(c.Protect));
        EXPECT_EQ(menu.Item(M::tagHide)->text(), QString::fromUtf8(c.Hide));
        EXPECT_EQ(menu.Item(M::tagUnhide)->text(), QString::fromUtf8(c.Unhide));
    }
    TuiLocalizer::Instance().SetLocale(saved);
}

} // namespace
