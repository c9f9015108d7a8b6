// The ribbon's context menu on the main form: commands on and off the
// quick-access toolbar, the toolbar's place, the customise dialogs and
// the layout kept between sessions.
#include "AppTestSupport.h"

#include "app/FormActions.h"
#include "app/FormGridmere.h"
#include "platform/widgets/Ribbon.h"
#include "platform/widgets/RibbonCustomizeDialogs.h"
#include "platform/widgets/RibbonMessages.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <memory>

namespace {

// The helpers reach the ribbon the way a right click does: ButtonCentre turns an action into a
// point, Choose builds the menu for that point and triggers an item by its text, and WithDialog
// drives the modal dialogs. The form itself is made in each test by Start.
class RibbonContextMenuTest : public TAppTest
{
protected:
    // The form is shown before it is returned because ButtonCentre accepts only visible buttons.
    // The caller owns it, so a reference to its ribbon or a pointer to one of its actions is good
    // only while that form lives. A second call in the same test stands for a second session, as
    // both forms get the same Services.
    std::unique_ptr<TFormGridmere> Start()
    {
        auto form = std::make_unique<TFormGridmere>(QStringList(), Services);
        // A fixed size keeps the ribbon's layout, and with it the buttons ButtonCentre can find,
        // independent of the form's default size.
        form->resize(1224, 820);
        form->show();
        return form;
    }
    // The centre of the button showing AAction: on the toolbar or in the
    // ribbon's groups.
    static QPoint ButtonCentre(TuiRibbon& ARibbon, QAction* AAction, bool AOnToolbar)
    {
        // One action can have two buttons, as Undo has on the toolbar and in a group. The direct
        // parent tells them apart: it is the toolbar for the first and something else for the
        // second.
        QWidget* toolbar = ARibbon.findChild<QWidget*>(QStringLiteral("QuickAccessToolbar"));
        for (QToolButton* button : ARibbon.findChildren<QToolButton*>())
            if (button->defaultAction() == AAction && button->isVisible() &&
                (button->parentWidget() == toolbar) == AOnToolbar)
                return button->mapTo(&ARibbon, button->rect().center());
        // The failure doesn't stop the caller. It goes on with the point (0, 0), so later failures
        // in the same test may only follow from this one.
        ADD_FAILURE() << "no button for " << AAction->objectName().toStdString();
        return {};
    }
    // The menu's order is kept, so comparing the result with a list checks the order of the items
    // as well as their presence.
    static QStringList Texts(const QMenu& AMenu)
    {
        QStringList texts;
        for (QAction* action : AMenu.actions())
            if (!action->isSeparator())
                texts += action->text();
        return texts;
    }
    // The menu is never popped up. It is built for APos, the first item with the wanted text is
    // triggered directly, and the menu is destroyed on return. The texts come from the resource
    // strings, so no caption is spelled out here.
    static void Choose(TuiRibbon& ARibbon, const QPoint& APos, const TuiResourceString& AItem)
    {
        const std::unique_ptr<QMenu> menu = ARibbon.CreateContextMenu(APos);
        for (QAction* action : menu->actions())
            if (action->text() == AItem.Text()) {
                action->trigger();
                return;
            }
        ADD_FAILURE() << "no item " << AItem.Key;
    }
    // Runs ACommand, which opens a modal dialog, and works the dialog with
    // AWork once it is up.
    template <typename TDialog>
    static void WithDialog(const std::function<void()>& ACommand, const std::function<void(TDialog&)>& AWork)
    {
        // Set by the timer's lambda, which refers to this local and to AWork. The timer therefore
        // has to fire while ACommand is still running, which the dialog's own event loop brings
        // about.
        bool seen = false;
        // Queued before ACommand starts, since ACommand returns only after the dialog is closed
        // and nothing placed after it could work the dialog.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TDialog*>(QApplication::activeModalWidget());
            // Leaves the lambda only, not the test. seen then stays false and the check after
            // ACommand fails too.
            ASSERT_NE(dialog, nullptr);
            seen = true;
            // AWork has to end with accept or reject, or ACommand doesn't return.
            AWork(*dialog);
        });
        ACommand();
        EXPECT_TRUE(seen);
    }
};

TEST_F(RibbonContextMenuTest, OffersWhatThePlaceAllows)
{
    auto form = Start();
    TuiRibbon& ribbon = *form->Ribbon();
    // The items every place offers, in menu order. The first says "below" because the toolbar
    // starts above the ribbon; once it is moved, the "above" text takes its place.
    const QStringList common = {suiRibbonShowQuickAccessToolbarBelow.Text(),
                                suiRibbonCustomizeQuickAccessToolbar.Text(), suiRibbonCustomizeRibbon.Text(),
                                suiRibbonMinimize.Text()};
    QWidget* tabBar = ribbon.findChild<QTabBar*>();
    // First is the item that depends on the command under the point, or nullptr where there is
    // none. Undo is already on the toolbar, so both of its buttons offer removal, while Cut offers
    // to be added.
    const struct
    {
        const char* Place;
        QPoint Pos;
        const TuiResourceString* First;
    } cases[] = {
        {"a command off the toolbar", ButtonCentre(ribbon, form->Action(faCutSelection), false),
         &suiRibbonAddToQuickAccessToolbar},
        {"a toolbar command in the ribbon", ButtonCentre(ribbon, form->Action(faUndo), false),
         &suiRibbonRemoveFromQuickAccessToolbar},
        {"a toolbar button", ButtonCentre(ribbon, form->Action(faUndo), true), &suiRibbonRemoveFromQuickAccessToolbar},
        {"the tabs", tabBar->mapTo(&ribbon, QPoint(tabBar->width() - 2, 2)), nullptr},
    };
    for (const auto& c : cases) {
        const std::unique_ptr<QMenu> menu = ribbon.CreateContextMenu(c.Pos);
        QStringList expected = common;
        // For Cut this makes five texts with the add item in front; for the tabs the four common
        // ones remain.
        if (c.First)
            expected.prepend(c.First->Text());
        EXPECT_EQ(Texts(*menu), expected) << c.Place;
    }
    // A command in the drop-down of a collapsed group is offered too.
    TuiRibbonGroup* clipboard = ribbon.ActiveTab()->Groups()[1];
    // ButtonCentre looks for visible buttons, so the Cut button is taken from the group's items
    // instead and the menu is asked for by widget rather than by position.
    clipboard->SetCollapsed(true);
    QToolButton* cut = nullptr;
    for (QWidget* item : clipboard->Items())
        if (auto* button = qobject_cast<QToolButton*>(item);
            button && button->defaultAction() == form->Action(faCutSelection))
            cut = button;
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(Texts(*ribbon.CreateContextMenuFor(cut)).first(), suiRibbonAddToQuickAccessToolbar.Text());
}

TEST_F(RibbonContextMenuTest, AddsAndRemovesToolbarCommands)
{
    auto form = Start();
    TuiRibbon& ribbon = *form->Ribbon();
    QAction* cut = form->Action(faCutSelection);
    Choose(ribbon, ButtonCentre(ribbon, cut, false), suiRibbonAddToQuickAccessToolbar);
    // Six commands stand there at the start: New, Open, Save, Undo, Redo and Print Preview. Cut
    // makes seven and goes to the end.
    ASSERT_EQ(ribbon.QuickAccessItems().size(), 7u);
    EXPECT_EQ(ribbon.QuickAccessItems().back(), cut);
    // Cut now has a second button, and true picks the one on the toolbar.
    Choose(ribbon, ButtonCentre(ribbon, cut, true), suiRibbonRemoveFromQuickAccessToolbar);
    EXPECT_FALSE(ribbon.IsQuickAccessItem(cut));
    // A toolbar command is taken off from its ribbon button too; the other
    // buttons keep their order.
    Choose(ribbon, ButtonCentre(ribbon, form->Action(faUndo), false), suiRibbonRemoveFromQuickAccessToolbar);
    EXPECT_EQ(ribbon.QuickAccessItems(),
              (std::vector<QAction*>{form->Action(faNewDocument), form->Action(faOpenDocument),
                                     form->Action(faSaveDocument), form->Action(faRedo),
                                     form->Action(faShowPrintPreviewForm)}));
    QWidget* toolbar = ribbon.findChild<QWidget*>(QStringLiteral("QuickAccessToolbar"));
    // The widgets are counted apart from the item list. findChildren returns hidden buttons too,
    // so five means that Undo's button has left the toolbar rather than just been hidden.
    int buttons = 0;
    for (QToolButton* button : toolbar->findChildren<QToolButton*>()) {
        EXPECT_NE(button->defaultAction(), form->Action(faUndo));
        ++buttons;
    }
    EXPECT_EQ(buttons, 5);
}

TEST_F(RibbonContextMenuTest, MovesTheToolbarBelowTheRibbonAndBack)
{
    auto form = Start();
    TuiRibbon& ribbon = *form->Ribbon();
    QWidget* toolbar = ribbon.findChild<QWidget*>(QStringLiteral("QuickAccessToolbar"));
    QWidget* tabBar = ribbon.findChild<QTabBar*>();
    // Two pixels in from the bar's right end and two down from its top. The point belongs to the
    // layout with the toolbar above the ribbon.
    const QPoint onTabs = tabBar->mapTo(&ribbon, QPoint(tabBar->width() - 2, 2));
    Choose(ribbon, onTabs, suiRibbonShowQuickAccessToolbarBelow);
    EXPECT_EQ(ribbon.QuickAccessPosition(), qapBelowRibbon);
    // Lets pending layout work run, so that y() gives the new place.
    QApplication::processEvents();
    EXPECT_GT(toolbar->y(), tabBar->mapTo(&ribbon, QPoint(0, 0)).y());
    EXPECT_EQ(Texts(*ribbon.CreateContextMenu(onTabs)).first(), suiRibbonShowQuickAccessToolbarAbove.Text());
    // The point is worked out afresh because moving the toolbar can shift the tab bar within the
    // ribbon.
    Choose(ribbon, tabBar->mapTo(&ribbon, QPoint(tabBar->width() - 2, 2)), suiRibbonShowQuickAccessToolbarAbove);
    QApplication::processEvents();
    EXPECT_EQ(ribbon.QuickAccessPosition(), qapAboveRibbon);
    EXPECT_EQ(toolbar->y(), 0);
    // Minimising is an item of the same menu, checked while minimised.
    Choose(ribbon, onTabs, suiRibbonMinimize);
    EXPECT_TRUE(ribbon.Minimized());
    // Built again because the check mark is read from a menu made after the ribbon was minimised.
    // Minimise is the last of the common items, hence back().
    const std::unique_ptr<QMenu> menu = ribbon.CreateContextMenu(onTabs);
    EXPECT_TRUE(menu->actions().back()->isChecked());
}

TEST_F(RibbonContextMenuTest, CustomiseDialogsChooseCommandsAndTabs)
{
    auto form = Start();
    TuiRibbon& ribbon = *form->Ribbon();
    QAction* sort = form->Action(faSortAscending);
    WithDialog<TuiQuickAccessCustomizeDialog>(
        [&] { ribbon.CustomizeQuickAccessToolbar(); },
        [&](TuiQuickAccessCustomizeDialog& D) {
            // The toolbar's commands on the right, the ribbon's others on
            // the left, a menu's items among them.
            EXPECT_EQ(D.ChosenList()->count(), 6);
            QListWidget* commands = D.CommandList();
            // Stays -1 if no row carries the command's iconText, which the assertion below catches
            // before the row is used.
            int sortRow = -1;
            for (int i = 0; i < commands->count(); ++i)
                if (commands->item(i)->text() == sort->iconText())
                    sortRow = i;
            ASSERT_GE(sortRow, 0);
            commands->setCurrentRow(sortRow);
            // After the add and the move up, the list runs Sort, New, Open, Save, Undo, Redo,
            // Print Preview. Row 2 is then Open, and removing it leaves the six commands expected
            // after the dialog.
            D.ChosenList()->setCurrentRow(0);
            D.AddSelected();
            D.MoveSelected(-1);
            D.ChosenList()->setCurrentRow(2);
            D.RemoveSelected();
            D.accept();
        });
    EXPECT_EQ(ribbon.QuickAccessItems(),
              (std::vector<QAction*>{sort, form->Action(faNewDocument), form->Action(faSaveDocument),
                                     form->Action(faUndo), form->Action(faRedo),
                                     form->Action(faShowPrintPreviewForm)}));
    // Cancelled, the dialog changes nothing.
    WithDialog<TuiQuickAccessCustomizeDialog>([&] { ribbon.CustomizeQuickAccessToolbar(); },
                                              [](TuiQuickAccessCustomizeDialog& D) {
                                                  D.ChosenList()->setCurrentRow(0);
                                                  D.RemoveSelected();
                                                  D.reject();
                                              });
    EXPECT_EQ(ribbon.QuickAccessItems().size(), 6u);

    const QStringList tabs = ribbon.VisibleTabCaptions();
    WithDialog<TuiRibbonCustomizeDialog>([&] { ribbon.CustomizeRibbon(); }, [&](TuiRibbonCustomizeDialog& D) {
        ASSERT_EQ(D.TabList()->count(), tabs.size());
        // The dialog's rows follow the order of the visible captions, so row 4 here and
        // removeAt(4) below mean the same tab.
        D.TabList()->item(4)->setCheckState(Qt::Unchecked);
        D.accept();
    });
    QStringList shown = tabs;
    shown.removeAt(4);
    EXPECT_EQ(ribbon.VisibleTabCaptions(), shown);
    // Every tab unchecked still leaves one to show.
    WithDialog<TuiRibbonCustomizeDialog>([&] { ribbon.CustomizeRibbon(); }, [](TuiRibbonCustomizeDialog& D) {
        for (int i = 0; i < D.TabList()->count(); ++i)
            D.TabList()->item(i)->setCheckState(Qt::Unchecked);
        D.accept();
    });
    // Only the number is checked; which tab stays is left open.
    EXPECT_EQ(ribbon.VisibleTabCaptions().size(), 1);
}

TEST_F(RibbonContextMenuTest, TheNextSessionShowsTheRibbonAsItWasLeft)
{
    // Declared outside the block so that the captions outlive the first form.
    QStringList tabs;
    {
        auto form = Start();
        TuiRibbon& ribbon = *form->Ribbon();
        // Six commands less Open and Print Preview leave New, Save, Undo and Redo. Copy and the
        // borders menu are then appended, which gives the order expected of the second session.
        ribbon.RemoveQuickAccessItem(form->Action(faOpenDocument));
        ribbon.RemoveQuickAccessItem(form->Action(faShowPrintPreviewForm));
        ribbon.AddQuickAccessItem(form->Action(faCopySelection));
        // A menu of the ribbon can stand on the toolbar too.
        for (QAction* command : ribbon.Commands())
            if (command->objectName() == QLatin1String("BordersMenu"))
                ribbon.AddQuickAccessItem(command);
        ribbon.SetQuickAccessPosition(qapBelowRibbon);
        ribbon.SetTabShown(ribbon.Tab(3), false);
        tabs = ribbon.VisibleTabCaptions();
    }
    // The first form was destroyed at the end of the block, so its layout must have been kept by
    // then.
    auto form = Start();
    TuiRibbon& ribbon = *form->Ribbon();
    // Compared by name, since the second form has actions of its own and pointers from the first
    // are no longer valid.
    const QStringList names = ribbon.QuickAccessItemNames();
    EXPECT_EQ(names, (QStringList{form->Action(faNewDocument)->objectName(), form->Action(faSaveDocument)->objectName(),
                                  form->Action(faUndo)->objectName(), form->Action(faRedo)->objectName(),
                                  form->Action(faCopySelection)->objectName(), QStringLiteral("BordersMenu")}));
    EXPECT_EQ(ribbon.QuickAccessPosition(), qapBelowRibbon);
    EXPECT_EQ(ribbon.VisibleTabCaptions(), tabs);
    // Print Preview stands on no tab: taken off the toolbar, it is still
    // offered to the customise dialog.
    const std::vector<QAction*> commands = ribbon.Commands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), form->Action(faShowPrintPreviewForm)), commands.end());
}

} // namespace
