#pragma once
// A ribbon in plain Qt widgets: a quick-access toolbar, an application
// button, a row of tabs and, under it, the groups of the active tab. A group
// holds large buttons (icon above the caption, the full height of the group)
// and small ones, stacked three to a column. Every item is a QAction, so
// the item follows its command's caption, hint, check state and enabled
// state. A tab may be hidden: it keeps its groups but shows no tab.
//
// Items are never squeezed below the room their captions need. When a tab's
// groups do not fit the window, groups collapse from the right, each into
// one large button with the group's caption that drops the whole group
// down; they open again as the window grows.
//
// The user shapes the ribbon from its context menu: a command under the
// mouse goes on or off the quick-access toolbar, the toolbar stands above
// or below the ribbon, the customise dialogs choose the toolbar's commands
// and the tabs shown, and the ribbon minimises to its tabs.

#include <QFrame>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class QAction;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QVBoxLayout;

class TuiRibbonGroup : public QFrame
{
    Q_OBJECT

public:
    explicit TuiRibbonGroup(const QString& ACaption, QWidget* AParent = nullptr);

    QString Caption() const;
    // A button as tall as the group; an action with a menu drops it down.
    QToolButton* AddLargeButton(QAction* AAction);
    // A button in the current column of small items.
    QToolButton* AddSmallButton(QAction* AAction);
    // Any control in the current column of small items.
    void AddSmallWidget(QWidget* AWidget);
    // Several small items side by side as one row of the current column.
    void AddSmallRow(const std::vector<QWidget*>& AWidgets);
    // The next small item starts a new column.
    void BeginColumn();
    // The items of the group, in order.
    std::vector<QWidget*> Items() const { return FItems; }

    // Collapsed, the group shows one button that drops its items down.
    bool Collapsed() const { return FCollapsed; }
    void SetCollapsed(bool AValue);
    // The width the group takes open and collapsed.
    int ExpandedWidth() const;
    int CollapsedWidth() const;
    QToolButton* CollapsedButton() const { return FCollapsedButton; }

protected:
    // A right click in the drop-down of a collapsed group opens the
    // ribbon's context menu, as it does on the open group.
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
    void AddToColumn(QWidget* AWidget);
    QToolButton* CreateButton(QAction* AAction, bool ALarge);
    // Lists an item and keeps it from being squeezed.
    void NoteItem(QWidget* AWidget);
    void ShowPopup();

    QVBoxLayout* FOuter = nullptr;
    // The items, in the group or, collapsed, in the drop-down.
    QWidget* FContent = nullptr;
    QToolButton* FCollapsedButton = nullptr;
    QFrame* FPopup = nullptr;
    bool FCollapsed = false;
    QHBoxLayout* FItemsLayout = nullptr;
    QVBoxLayout* FColumn = nullptr;
    int FRowsInColumn = 0;
    QLabel* FCaption = nullptr;
    std::vector<QWidget*> FItems;
};

class TuiRibbonTab : public QWidget
{
    Q_OBJECT

public:
    TuiRibbonTab(const QString& ACaption, bool AVisible, QWidget* AParent = nullptr);

    QString Caption() const { return FCaption; }
    bool IsTabVisible() const { return FVisible; }
    TuiRibbonGroup* AddGroup(const QString& ACaption);
    const std::vector<TuiRibbonGroup*>& Groups() const { return FGroups; }
    // Collapses groups from the right until the rest fit AWidth, and opens
    // those that fit again.
    void FitGroups(int AWidth);

protected:
    void resizeEvent(QResizeEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;
    bool event(QEvent* AEvent) override;

private:
    QString FCaption;
    bool FVisible;
    QHBoxLayout* FLayout;
    std::vector<TuiRibbonGroup*> FGroups;
    // The line after each group.
    std::vector<QFrame*> FLines;
};

// Where the quick-access toolbar stands.
enum TuiQuickAccessPosition : quint8 { qapAboveRibbon, qapBelowRibbon };

class TuiRibbon : public QWidget
{
    Q_OBJECT

public:
    explicit TuiRibbon(QWidget* AParent = nullptr);

    QToolButton* ApplicationButton() const { return FApplicationButton; }
    void SetApplicationButtonCaption(const QString& ACaption);

    // The quick-access toolbar; a command stands on it once.
    void AddQuickAccessItem(QAction* AAction);
    void RemoveQuickAccessItem(QAction* AAction);
    bool IsQuickAccessItem(QAction* AAction) const;
    void SetQuickAccessItems(const std::vector<QAction*>& AActions);
    std::vector<QAction*> QuickAccessItems() const { return FQuickAccess; }
    TuiQuickAccessPosition QuickAccessPosition() const { return FQuickAccessPosition; }
    void SetQuickAccessPosition(TuiQuickAccessPosition AValue);
    // The toolbar's commands by object name, to keep them between sessions;
    // names of commands the ribbon does not offer are passed over.
    QStringList QuickAccessItemNames() const;
    void SetQuickAccessItemNames(const QStringList& ANames);

    // Every command the ribbon offers: its tabs' items in order (a menu,
    // then its items) and every command the toolbar has held, each once.
    std::vector<QAction*> Commands() const;

    TuiRibbonTab* AddTab(const QString& ACaption, bool AVisible = true);
    int TabCount() const { return int(FTabs.size()); }
    TuiRibbonTab* Tab(int AIndex) const { return FTabs[size_t(AIndex)]; }
    // The captions of the tabs the user sees, in order.
    QStringList VisibleTabCaptions() const;
    TuiRibbonTab* ActiveTab() const;
    void SetActiveTab(TuiRibbonTab* ATab);

    // A minimised ribbon shows its tabs only (a double click on a tab or the
    // context menu switches it).
    bool Minimized() const { return FMinimized; }
    void SetMinimized(bool AValue);

    // Whether the user shows a tab; a tab made hidden stays hidden.
    bool IsTabShown(const TuiRibbonTab* ATab) const;
    void SetTabShown(TuiRibbonTab* ATab, bool AValue);

    // The context menu for a point of the ribbon (its own coordinates), or
    // for a widget of it (a collapsed group's drop-down included).
    std::unique_ptr<QMenu> CreateContextMenu(const QPoint& APos);
    std::unique_ptr<QMenu> CreateContextMenuFor(QWidget* AWidget);
    // The customise dialogs; OK applies what was chosen.
    void CustomizeQuickAccessToolbar();
    void CustomizeRibbon();

Q_SIGNALS:
    void ApplicationButtonClicked();

protected:
    void contextMenuEvent(QContextMenuEvent* AEvent) override;

private:
    // The command of the button that is or holds AWidget, and whether it is
    // the toolbar's.
    QAction* CommandOf(QWidget* AWidget, bool& AOnToolbar) const;
    int TabBarIndex(const TuiRibbonTab* ATab) const;

    std::vector<TuiRibbonTab*> FTabs;
    std::vector<QAction*> FQuickAccess;
    // Every command put on the toolbar, so that one found nowhere else (as
    // Print Preview) can come back after it was taken off.
    std::vector<QPointer<QAction>> FQuickAccessOffered;
    TuiQuickAccessPosition FQuickAccessPosition = qapAboveRibbon;
    QVBoxLayout* FLayout = nullptr;
    QWidget* FQuickAccessBar = nullptr;
    QHBoxLayout* FQuickAccessLayout = nullptr;
    QToolButton* FApplicationButton = nullptr;
    QTabBar* FTabBar = nullptr;
    QStackedWidget* FPages = nullptr;
    bool FMinimized = false;
};
