/*
 * Builds a ribbon of tabs, groups and buttons, with a quick access toolbar, and fits the groups to
 * the width there is. The ribbon keeps a tab bar and a page stack in step by index; each tab lays
 * out its groups, and each group can move its items into a drop-down when room runs short. A
 * resize, a show, or a language or font change makes the tab measure its groups again and choose
 * which to collapse or leave out. The toolbar, the context menu and the customize dialogs all work
 * on the QActions behind the buttons, which Commands gathers from the groups' items and from the
 * actions once put on the toolbar.
 */
#include "platform/widgets/Ribbon.h"

#include "platform/widgets/RibbonCustomizeDialogs.h"
#include "platform/widgets/RibbonMessages.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int LargeIconSize = 32;
constexpr int SmallIconSize = 16;
// Small items stack this many to a column; AddToColumn opens a new column for the next one.
constexpr int SmallRowsPerColumn = 3;
// The room on either side of a group's items.
constexpr int GroupMargin = 4;

} // namespace

// The outer layout holds the items, the collapsed button and the caption. Either the items and
// caption show, or the button alone, and SetCollapsed switches between the two.
TuiRibbonGroup::TuiRibbonGroup(const QString& ACaption, QWidget* AParent) : QFrame(AParent)
{
    setObjectName(QStringLiteral("RibbonGroup"));
    setFrameShape(QFrame::NoFrame);
    FOuter = new QVBoxLayout(this);
    // A group never squeezes its items: a ribbon too narrow for them
    // collapses groups instead (TuiRibbonTab::FitGroups).
    FOuter->setSizeConstraint(QLayout::SetMinimumSize);
    FOuter->setContentsMargins(GroupMargin, 2, GroupMargin, 0);
    FOuter->setSpacing(0);
    // The items live in a widget of their own so that SetCollapsed can move them to the drop-down
    // and back as one piece, with their layout intact.
    FContent = new QWidget(this);
    FItemsLayout = new QHBoxLayout(FContent);
    FItemsLayout->setContentsMargins(0, 0, 0, 0);
    FItemsLayout->setSpacing(2);
    FItemsLayout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FOuter->addWidget(FContent, 1);
    FCollapsedButton = new QToolButton(this);
    FCollapsedButton->setObjectName(QStringLiteral("RibbonGroupButton"));
    FCollapsedButton->setText(ACaption);
    FCollapsedButton->setToolTip(ACaption);
    FCollapsedButton->setAutoRaise(true);
    FCollapsedButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    FCollapsedButton->setIconSize(QSize(LargeIconSize, LargeIconSize));
    FCollapsedButton->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    FCollapsedButton->hide();
    connect(FCollapsedButton, &QToolButton::clicked, this, &TuiRibbonGroup::ShowPopup);
    FOuter->addWidget(FCollapsedButton, 1);
    FCaption = new QLabel(ACaption, this);
    FCaption->setAlignment(Qt::AlignCenter);
    FCaption->setForegroundRole(QPalette::PlaceholderText);
    FOuter->addWidget(FCaption);
    // The drop-down is a window of its own, and Qt::Popup makes it close on a click outside it.
    FPopup = new QFrame(this, Qt::Popup);
    FPopup->setObjectName(QStringLiteral("RibbonGroupPopup"));
    FPopup->setFrameShape(QFrame::StyledPanel);
    auto* popupLayout = new QVBoxLayout(FPopup);
    popupLayout->setContentsMargins(GroupMargin, GroupMargin, GroupMargin, GroupMargin);
    // Context menu events do not travel from a popup window up to the ribbon, so the group has to
    // catch them here.
    FPopup->installEventFilter(this);
}

bool TuiRibbonGroup::eventFilter(QObject* AObject, QEvent* AEvent)
{
    if (AObject == FPopup && AEvent->type() == QEvent::ContextMenu) {
        TuiRibbon* ribbon = nullptr;
        // The group knows its ribbon only through its ancestors: the search climbs the parents
        // until one casts to TuiRibbon. A group outside a ribbon falls through to the default
        // handling.
        for (QWidget* widget = parentWidget(); widget && !ribbon; widget = widget->parentWidget())
            ribbon = qobject_cast<TuiRibbon*>(widget);
        if (ribbon) {
            auto* event = static_cast<QContextMenuEvent*>(AEvent);
            // The event position is in the popup's coordinates, so the child is looked up there
            // and the ribbon gets the widget itself, not a point.
            const std::unique_ptr<QMenu> menu = ribbon->CreateContextMenuFor(FPopup->childAt(event->pos()));
            menu->exec(event->globalPos());
            return true;
        }
    }
    return QFrame::eventFilter(AObject, AEvent);
}

QString TuiRibbonGroup::Caption() const
{
    return FCaption->text();
}

// Makes the button for both sizes and records it as an item; the caller places it in the layout.
// The default action gives the button its text, icon and enabled state and runs when it is
// clicked.
QToolButton* TuiRibbonGroup::CreateButton(QAction* AAction, bool ALarge)
{
    auto* button = new QToolButton(this);
    button->setDefaultAction(AAction);
    button->setAutoRaise(true);
    button->setToolButtonStyle(ALarge ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(ALarge ? LargeIconSize : SmallIconSize, ALarge ? LargeIconSize : SmallIconSize));
    if (AAction->menu())
        button->setPopupMode(QToolButton::InstantPopup);
    // A command run from a collapsed group's drop-down (the button's own or
    // one of its menu's) is done with it, as a menu item would be.
    connect(button, &QToolButton::triggered, this, [this] {
        if (FCollapsed)
            FPopup->hide();
    });
    // A large button stretches over the group's height, while a small one keeps its own height so
    // that several can stack.
    button->setSizePolicy(QSizePolicy::Minimum, ALarge ? QSizePolicy::Expanding : QSizePolicy::Fixed);
    NoteItem(button);
    return button;
}

// Records an item once, however often it is passed in. TuiRibbon::Commands reads this list, so a
// button left out of it would be missing from the customize dialog unless its action is reachable
// elsewhere.
void TuiRibbonGroup::NoteItem(QWidget* AWidget)
{
    if (!std::count(FItems.begin(), FItems.end(), AWidget))
        FItems.push_back(AWidget);
    // An item keeps the room its caption needs.
    AWidget->setSizePolicy(QSizePolicy::Minimum, AWidget->sizePolicy().verticalPolicy());
    // The collapsed group shows the picture of its first item that has one.
    if (FCollapsedButton->icon().isNull())
        if (auto* button = qobject_cast<QToolButton*>(AWidget); button && !button->icon().isNull())
            FCollapsedButton->setIcon(button->icon());
}

QToolButton* TuiRibbonGroup::AddLargeButton(QAction* AAction)
{
    QToolButton* button = CreateButton(AAction, true);
    FItemsLayout->addWidget(button);
    // Ends the current column, so the next small item starts a new one to the right of this button
    // instead of joining a column on its left.
    FColumn = nullptr;
    return button;
}

QToolButton* TuiRibbonGroup::AddSmallButton(QAction* AAction)
{
    QToolButton* button = CreateButton(AAction, false);
    AddToColumn(button);
    return button;
}

void TuiRibbonGroup::AddSmallWidget(QWidget* AWidget)
{
    AWidget->setParent(FContent);
    NoteItem(AWidget);
    AddToColumn(AWidget);
}

// Puts several widgets side by side as one row of a column. Each widget is noted as an item on its
// own, so Commands finds the buttons among them; the row that holds them is not noted.
void TuiRibbonGroup::AddSmallRow(const std::vector<QWidget*>& AWidgets)
{
    auto* row = new QWidget(FContent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (QWidget* widget : AWidgets) {
        widget->setParent(row);
        NoteItem(widget);
        layout->addWidget(widget);
    }
    layout->addStretch();
    row->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    AddToColumn(row);
}

void TuiRibbonGroup::BeginColumn()
{
    // No column is made yet: the next small item makes it. Calling this twice, or before a large
    // button, therefore leaves no empty column.
    FColumn = nullptr;
}

void TuiRibbonGroup::AddToColumn(QWidget* AWidget)
{
    // The null test comes first because FRowsInColumn may still hold the count of an earlier
    // column; it is reset below. Four small items in a row give a full column of three and a
    // second column with one.
    if (!FColumn || FRowsInColumn == SmallRowsPerColumn) {
        FColumn = new QVBoxLayout;
        FColumn->setSpacing(1);
        FColumn->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        FItemsLayout->addLayout(FColumn);
        FRowsInColumn = 0;
    }
    FColumn->addWidget(AWidget, 0, Qt::AlignLeft);
    ++FRowsInColumn;
}

void TuiRibbonGroup::SetCollapsed(bool AValue)
{
    // FitGroups calls this for each group at every resize, so an unchanged state must cost nothing
    // and leave an open drop-down alone.
    if (FCollapsed == AValue)
        return;
    FCollapsed = AValue;
    if (AValue) {
        FOuter->removeWidget(FContent);
        FContent->setParent(FPopup);
        FPopup->layout()->addWidget(FContent);
        // Changing a widget's parent hides it, so it has to be shown again; the popup itself still
        // stays closed until ShowPopup.
        FContent->show();
        FCaption->hide();
        FCollapsedButton->show();
    } else {
        // An open drop-down is closed before its contents are taken away, or an empty frame would
        // stay on screen.
        FPopup->hide();
        FPopup->layout()->removeWidget(FContent);
        FContent->setParent(this);
        // Position 0 puts the items back above the button and the caption, with the stretch they
        // had at first.
        FOuter->insertWidget(0, FContent, 1);
        FContent->show();
        FCollapsedButton->hide();
        FCaption->show();
    }
}

// Works in either state, because the size hint belongs to the items' widget wherever it stands.
// Items 150 wide under a caption 60 wide give 150 + 2 * 4 = 158.
int TuiRibbonGroup::ExpandedWidth() const
{
    return std::max(FContent->sizeHint().width(), FCaption->sizeHint().width()) + 2 * GroupMargin;
}

int TuiRibbonGroup::CollapsedWidth() const
{
    return FCollapsedButton->sizeHint().width() + 2 * GroupMargin;
}

void TuiRibbonGroup::ShowPopup()
{
    // The popup is sized to its contents before it shows, and then placed with its top left corner
    // at the button's bottom left.
    FPopup->adjustSize();
    FPopup->move(FCollapsedButton->mapToGlobal(QPoint(0, FCollapsedButton->height())));
    FPopup->show();
}

TuiRibbonTab::TuiRibbonTab(const QString& ACaption, bool AVisible, QWidget* AParent)
    : QWidget(AParent), FCaption(ACaption), FVisible(AVisible)
{
    FLayout = new QHBoxLayout(this);
    FLayout->setContentsMargins(2, 2, 2, 2);
    FLayout->setSpacing(0);
    // This stretch stays the last entry and pushes the groups to the left; AddGroup inserts in
    // front of it.
    FLayout->addStretch();
    // The ribbon takes the window's width, whatever its groups would like:
    // FitGroups makes them fit.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

// Adds a group and the line to its right. FGroups and FLines grow together, so FLines[i] always
// belongs to FGroups[i], which FitGroups relies on.
TuiRibbonGroup* TuiRibbonTab::AddGroup(const QString& ACaption)
{
    auto* group = new TuiRibbonGroup(ACaption, this);
    // Groups stand left to right with a thin line between them.
    FLayout->insertWidget(FLayout->count() - 1, group);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    FLayout->insertWidget(FLayout->count() - 1, line);
    FGroups.push_back(group);
    FLines.push_back(line);
    return group;
}

// Decides afresh from the full widths each time, not from the present state, so groups reopen when
// the window widens. Take groups 200, 150 and 100 wide, 60 each when collapsed, lines of 2 and a
// width of 400. All open they need 4 + 450 + 6 = 460. Collapsing the third gives 420, the second
// 330. Reopening the second would need 420, too much, but the third needs only 370, so it opens
// and just the second stays collapsed.
void TuiRibbonTab::FitGroups(int AWidth)
{
    const QMargins margins = FLayout->contentsMargins();
    int needed = margins.left() + margins.right();
    std::vector<int> expanded, collapsed;
    for (size_t i = 0; i < FGroups.size(); ++i) {
        expanded.push_back(FGroups[i]->ExpandedWidth());
        collapsed.push_back(FGroups[i]->CollapsedWidth());
        needed += expanded.back() + FLines[i]->sizeHint().width();
    }
    // The rightmost groups collapse first; groups that do not fit even
    // collapsed are left out at the right rather than drawn over.
    size_t count = FGroups.size();
    std::vector<bool> collapse(count, false);
    // The index is tested before it is decremented, so the unsigned counter ends cleanly after
    // group 0.
    for (size_t i = count; i-- > 0 && needed > AWidth;) {
        collapse[i] = true;
        needed -= expanded[i] - collapsed[i];
    }
    // The room the collapsing freed may open a group further right again.
    for (size_t i = 0; i < count; ++i)
        if (collapse[i] && needed + expanded[i] - collapsed[i] <= AWidth) {
            collapse[i] = false;
            needed += expanded[i] - collapsed[i];
        }
    // If this loop runs at all, every group is collapsed, so the collapsed widths are the ones to
    // take off. With the groups above and a width of 150, 190 is needed; dropping the third with
    // its line leaves 128. The first group stays however narrow the ribbon gets.
    while (count > 1 && needed > AWidth) {
        --count;
        needed -= collapsed[count] + FLines[count]->sizeHint().width();
    }
    // Goes over all the groups, not just the first count, so that those left out earlier come back
    // and their lines follow them.
    for (size_t i = 0; i < FGroups.size(); ++i) {
        FGroups[i]->SetCollapsed(collapse[i]);
        FGroups[i]->setVisible(i < count);
        FLines[i]->setVisible(i < count);
    }
}

void TuiRibbonTab::resizeEvent(QResizeEvent* AEvent)
{
    QWidget::resizeEvent(AEvent);
    FitGroups(width());
}

void TuiRibbonTab::showEvent(QShowEvent* AEvent)
{
    // Groups added since the last resize change the room needed without changing the tab's width,
    // so the fit is made again when the tab shows.
    QWidget::showEvent(AEvent);
    FitGroups(width());
}

bool TuiRibbonTab::event(QEvent* AEvent)
{
    // New captions (another language) need other widths.
    if (AEvent->type() == QEvent::LanguageChange || AEvent->type() == QEvent::FontChange)
        FitGroups(width());
    return QWidget::event(AEvent);
}

TuiRibbon::TuiRibbon(QWidget* AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("Ribbon"));
    auto* layout = new QVBoxLayout(this);
    FLayout = layout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    FQuickAccessBar = new QWidget(this);
    FQuickAccessBar->setObjectName(QStringLiteral("QuickAccessToolbar"));
    FQuickAccessLayout = new QHBoxLayout(FQuickAccessBar);
    FQuickAccessLayout->setContentsMargins(4, 1, 4, 1);
    FQuickAccessLayout->setSpacing(1);
    // The trailing stretch keeps the buttons at the left and stays last, so a button's place in
    // the layout equals its place in FQuickAccess.
    FQuickAccessLayout->addStretch();
    layout->addWidget(FQuickAccessBar);

    auto* tabRow = new QHBoxLayout;
    tabRow->setContentsMargins(0, 0, 0, 0);
    tabRow->setSpacing(0);
    FApplicationButton = new QToolButton(this);
    FApplicationButton->setObjectName(QStringLiteral("ApplicationButton"));
    FApplicationButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    FApplicationButton->setMinimumWidth(64);
    QPalette palette = FApplicationButton->palette();
    palette.setColor(QPalette::Button, QColor(0x2b, 0x57, 0x9a));
    palette.setColor(QPalette::ButtonText, Qt::white);
    FApplicationButton->setPalette(palette);
    // Lets the button fill its background from the palette set above.
    FApplicationButton->setAutoFillBackground(true);
    connect(FApplicationButton, &QToolButton::clicked, this, &TuiRibbon::ApplicationButtonClicked);
    tabRow->addWidget(FApplicationButton);
    FTabBar = new QTabBar(this);
    FTabBar->setDrawBase(false);
    FTabBar->setExpanding(false);
    FTabBar->setDocumentMode(true);
    tabRow->addWidget(FTabBar, 1);
    layout->addLayout(tabRow);

    FPages = new QStackedWidget(this);
    FPages->setFrameShape(QFrame::StyledPanel);
    // A fixed height keeps the ribbon from changing height as the user switches tabs.
    FPages->setFixedHeight(96);
    layout->addWidget(FPages);

    // The bar and the stack share their indexes, so the bar's index picks the page. The bar
    // reports -1 when it has no current tab, and that is ignored.
    connect(FTabBar, &QTabBar::currentChanged, this, [this](int AIndex) {
        if (AIndex >= 0)
            FPages->setCurrentIndex(AIndex);
    });
    connect(FTabBar, &QTabBar::tabBarDoubleClicked, this, [this](int) { SetMinimized(!FMinimized); });
    // On a minimised ribbon a click on a tab shows or hides the page for the moment; FMinimized
    // stays as it is.
    connect(FTabBar, &QTabBar::tabBarClicked, this, [this](int) {
        if (FMinimized)
            FPages->setVisible(!FPages->isVisible());
    });
}

void TuiRibbon::SetApplicationButtonCaption(const QString& ACaption)
{
    FApplicationButton->setText(ACaption);
}

// A null action or one already on the toolbar is ignored, so the list holds each action once and
// RemoveQuickAccessItem has a single button to find.
void TuiRibbon::AddQuickAccessItem(QAction* AAction)
{
    if (!AAction || IsQuickAccessItem(AAction))
        return;
    auto* button = new QToolButton(FQuickAccessBar);
    button->setDefaultAction(AAction);
    button->setAutoRaise(true);
    // The choice is made once, when the button is created: without an icon at that time the button
    // shows its text.
    button->setToolButtonStyle(AAction->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(SmallIconSize, SmallIconSize));
    if (AAction->menu())
        button->setPopupMode(QToolButton::InstantPopup);
    FQuickAccessLayout->insertWidget(FQuickAccessLayout->count() - 1, button);
    // At once, not when the layout gets round to it: the new button is
    // the one the user looks for.
    button->show();
    // FQuickAccess is what the toolbar holds now, while FQuickAccessOffered only grows. An action
    // taken off the toolbar therefore stays in Commands and can be chosen again, even if no group
    // has it.
    FQuickAccess.push_back(AAction);
    if (std::find(FQuickAccessOffered.begin(), FQuickAccessOffered.end(), AAction) == FQuickAccessOffered.end())
        FQuickAccessOffered.push_back(AAction);
}

void TuiRibbon::RemoveQuickAccessItem(QAction* AAction)
{
    const auto found = std::find(FQuickAccess.begin(), FQuickAccess.end(), AAction);
    if (found == FQuickAccess.end())
        return;
    // The buttons stand in the order of the list.
    QLayoutItem* item = FQuickAccessLayout->takeAt(int(found - FQuickAccess.begin()));
    // takeAt hands over the layout item but not its widget, so both are deleted here, and then the
    // list entry, which keeps buttons and list in step.
    delete item->widget();
    delete item;
    FQuickAccess.erase(found);
}

bool TuiRibbon::IsQuickAccessItem(QAction* AAction) const
{
    return std::find(FQuickAccess.begin(), FQuickAccess.end(), AAction) != FQuickAccess.end();
}

void TuiRibbon::SetQuickAccessItems(const std::vector<QAction*>& AActions)
{
    // Empties the toolbar and fills it again, so the buttons end in the order of AActions. Nulls
    // and repeats drop out in AddQuickAccessItem.
    while (!FQuickAccess.empty())
        RemoveQuickAccessItem(FQuickAccess.back());
    for (QAction* action : AActions)
        AddQuickAccessItem(action);
}

void TuiRibbon::SetQuickAccessPosition(TuiQuickAccessPosition AValue)
{
    if (AValue == FQuickAccessPosition)
        return;
    FQuickAccessPosition = AValue;
    // The bar leaves the layout before it is inserted again, so count() below no longer includes
    // it and names the place after the last entry.
    FLayout->removeWidget(FQuickAccessBar);
    // Above, the toolbar heads the ribbon; below, it stands under the
    // groups (or under the tabs of a minimised ribbon).
    FLayout->insertWidget(AValue == qapAboveRibbon ? 0 : FLayout->count(), FQuickAccessBar);
}

QStringList TuiRibbon::QuickAccessItemNames() const
{
    // Actions without an object name are left out, as SetQuickAccessItemNames would have no name
    // to find them by.
    QStringList result;
    for (QAction* action : FQuickAccess)
        if (!action->objectName().isEmpty())
            result += action->objectName();
    return result;
}

void TuiRibbon::SetQuickAccessItemNames(const QStringList& ANames)
{
    // The result follows the order of ANames, not that of the commands. A name that no command has
    // is skipped, and where several commands share a name the first one wins.
    const std::vector<QAction*> commands = Commands();
    std::vector<QAction*> chosen;
    for (const QString& name : ANames)
        for (QAction* action : commands)
            if (action->objectName() == name) {
                chosen.push_back(action);
                break;
            }
    SetQuickAccessItems(chosen);
}

namespace {

// AAction and, after it, the items of its menu and their submenus', each once.
void AddRibbonCommand(QAction* AAction, std::vector<QAction*>& ACommands)
{
    // A stack takes the place of recursion, and an action already listed is not entered again, so
    // menus that share items or contain each other still come to an end.
    std::vector<QAction*> pending{AAction};
    while (!pending.empty()) {
        QAction* action = pending.back();
        pending.pop_back();
        if (!action || action->isSeparator() || std::count(ACommands.begin(), ACommands.end(), action))
            continue;
        ACommands.push_back(action);
        if (QMenu* menu = action->menu()) {
            const QList<QAction*> items = menu->actions();
            // Pushed in reverse, so the first item is popped first. An action A whose menu has B,
            // with a submenu item D, and then C gives A, B, D, C.
            for (auto it = items.rbegin(); it != items.rend(); ++it)
                pending.push_back(*it);
        }
    }
}

} // namespace

// Group items come first, in the order of tabs and groups, then the actions offered on the
// toolbar. Tabs added as not visible count too, since FTabs holds them all.
std::vector<QAction*> TuiRibbon::Commands() const
{
    std::vector<QAction*> result;
    for (TuiRibbonTab* tab : FTabs)
        for (TuiRibbonGroup* group : tab->Groups())
            for (QWidget* item : group->Items())
                if (auto* button = qobject_cast<QToolButton*>(item))
                    AddRibbonCommand(button->defaultAction(), result);
    for (QAction* action : FQuickAccessOffered)
        AddRibbonCommand(action, result);
    return result;
}

TuiRibbonTab* TuiRibbon::AddTab(const QString& ACaption, bool AVisible)
{
    auto* tab = new TuiRibbonTab(ACaption, AVisible, this);
    FTabs.push_back(tab);
    // A visible tab goes into the stack and the bar in the same step, which is what keeps their
    // indexes equal. One that is not visible gets no place in either, so SetActiveTab ignores it.
    if (AVisible) {
        FPages->addWidget(tab);
        FTabBar->addTab(ACaption);
    } else
        tab->hide();
    return tab;
}

QStringList TuiRibbon::VisibleTabCaptions() const
{
    QStringList result;
    for (int i = 0; i < FTabBar->count(); ++i)
        if (FTabBar->isTabVisible(i))
            result += FTabBar->tabText(i);
    return result;
}

TuiRibbonTab* TuiRibbon::ActiveTab() const
{
    return qobject_cast<TuiRibbonTab*>(FPages->currentWidget());
}

void TuiRibbon::SetActiveTab(TuiRibbonTab* ATab)
{
    const int index = FPages->indexOf(ATab);
    // Goes through the tab bar, whose currentChanged signal then turns the page, so the two cannot
    // disagree.
    if (index >= 0)
        FTabBar->setCurrentIndex(index);
}

void TuiRibbon::SetMinimized(bool AValue)
{
    FMinimized = AValue;
    FPages->setVisible(!AValue);
}

// The index in the stack serves for the bar as well, since AddTab fills both together. A null tab
// or one added as not visible gives -1.
int TuiRibbon::TabBarIndex(const TuiRibbonTab* ATab) const
{
    return ATab && ATab->IsTabVisible() ? FPages->indexOf(const_cast<TuiRibbonTab*>(ATab)) : -1;
}

bool TuiRibbon::IsTabShown(const TuiRibbonTab* ATab) const
{
    const int index = TabBarIndex(ATab);
    return index >= 0 && FTabBar->isTabVisible(index);
}

void TuiRibbon::SetTabShown(TuiRibbonTab* ATab, bool AValue)
{
    const int index = TabBarIndex(ATab);
    if (index < 0 || FTabBar->isTabVisible(index) == AValue)
        return;
    // The ribbon keeps one tab at least.
    if (!AValue && VisibleTabCaptions().size() <= 1)
        return;
    // Only the entry in the bar is hidden; it keeps its index, so the pages after it still match
    // their tabs.
    FTabBar->setTabVisible(index, AValue);
}

// Climbs from the widget under the mouse to the nearest button with a default action. The
// application button and a collapsed group's button have none, so they yield null like empty space
// does.
QAction* TuiRibbon::CommandOf(QWidget* AWidget, bool& AOnToolbar) const
{
    AOnToolbar = false;
    for (QWidget* widget = AWidget; widget && widget != this; widget = widget->parentWidget())
        if (auto* button = qobject_cast<QToolButton*>(widget); button && button->defaultAction()) {
            AOnToolbar = button->parentWidget() == FQuickAccessBar;
            return button->defaultAction();
        }
    return nullptr;
}

std::unique_ptr<QMenu> TuiRibbon::CreateContextMenu(const QPoint& APos)
{
    return CreateContextMenuFor(childAt(APos));
}

std::unique_ptr<QMenu> TuiRibbon::CreateContextMenuFor(QWidget* AWidget)
{
    auto menu = std::make_unique<QMenu>(this);
    bool onToolbar = false;
    // A QPointer becomes null if the action is destroyed while the menu is open; adding or
    // removing null then does nothing.
    QPointer<QAction> command = CommandOf(AWidget, onToolbar);
    if (command) {
        if (IsQuickAccessItem(command)) {
            connect(menu->addAction(suiRibbonRemoveFromQuickAccessToolbar.Text()), &QAction::triggered, this,
                    [this, command] { RemoveQuickAccessItem(command); });
        } else {
            connect(menu->addAction(suiRibbonAddToQuickAccessToolbar.Text()), &QAction::triggered, this,
                    [this, command] { AddQuickAccessItem(command); });
        }
        menu->addSeparator();
    }
    // The position is captured by value, so the entry does what its text promised when the menu
    // was made.
    const bool above = FQuickAccessPosition == qapAboveRibbon;
    connect(menu->addAction(above ? suiRibbonShowQuickAccessToolbarBelow.Text()
                                  : suiRibbonShowQuickAccessToolbarAbove.Text()),
            &QAction::triggered, this,
            [this, above] { SetQuickAccessPosition(above ? qapBelowRibbon : qapAboveRibbon); });
    menu->addSeparator();
    connect(menu->addAction(suiRibbonCustomizeQuickAccessToolbar.Text()), &QAction::triggered, this,
            &TuiRibbon::CustomizeQuickAccessToolbar);
    connect(menu->addAction(suiRibbonCustomizeRibbon.Text()), &QAction::triggered, this, &TuiRibbon::CustomizeRibbon);
    menu->addSeparator();
    QAction* minimize = menu->addAction(suiRibbonMinimize.Text());
    minimize->setCheckable(true);
    minimize->setChecked(FMinimized);
    connect(minimize, &QAction::triggered, this, [this] { SetMinimized(!FMinimized); });
    return menu;
}

void TuiRibbon::CustomizeQuickAccessToolbar()
{
    TuiQuickAccessCustomizeDialog dialog(Commands(), FQuickAccess, this);
    if (dialog.exec() == QDialog::Accepted)
        SetQuickAccessItems(dialog.Chosen());
}

// Only tabs with an entry in the bar are offered. The three lists run in parallel, so index i
// means the same tab in all of them and in the dialog's answer.
void TuiRibbon::CustomizeRibbon()
{
    std::vector<TuiRibbonTab*> tabs;
    QStringList captions;
    std::vector<bool> shown;
    for (TuiRibbonTab* tab : FTabs)
        if (tab->IsTabVisible()) {
            tabs.push_back(tab);
            captions += tab->Caption();
            shown.push_back(IsTabShown(tab));
        }
    TuiRibbonCustomizeDialog dialog(captions, shown, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // With tab A shown and the user choosing only B, hiding A first would be refused by
    // SetTabShown, as A is the last one, and both would end up shown. If the user unticks
    // everything, the last tab still shown stays.
    const std::vector<bool> chosen = dialog.Shown();
    // Tabs are shown first, so that hiding never meets an empty ribbon.
    for (bool show : {true, false})
        for (size_t i = 0; i < tabs.size() && i < chosen.size(); ++i)
            if (chosen[i] == show)
                SetTabShown(tabs[i], show);
}

void TuiRibbon::contextMenuEvent(QContextMenuEvent* AEvent)
{
    // The event position is in the ribbon's own coordinates, as childAt in CreateContextMenu
    // needs; exec takes the global one.
    const std::unique_ptr<QMenu> menu = CreateContextMenu(AEvent->pos());
    menu->exec(AEvent->globalPos());
}
