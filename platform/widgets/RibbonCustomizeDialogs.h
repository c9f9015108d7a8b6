#pragma once
// The ribbon's customise dialogs. The quick-access toolbar's: the commands
// the ribbon offers on the left, the toolbar's on the right, in order, with
// buttons that move a command across or up and down. The ribbon's: a check
// list of the tabs to show. Neither changes the ribbon itself: the ribbon
// reads the choice when the dialog is accepted.

#include <QDialog>
#include <vector>

class QAction;
class QListWidget;
class QListWidgetItem;

class TuiQuickAccessCustomizeDialog : public QDialog
{
    Q_OBJECT

public:
    TuiQuickAccessCustomizeDialog(const std::vector<QAction*>& ACommands, const std::vector<QAction*>& AChosen,
                                  QWidget* AParent = nullptr);

    QListWidget* CommandList() const { return FCommands; }
    QListWidget* ChosenList() const { return FChosen; }
    // The selected command of the left list goes to the toolbar's, after
    // its selected one; Remove takes the selected one back.
    void AddSelected();
    void RemoveSelected();
    void MoveSelected(int ADelta);
    std::vector<QAction*> Chosen() const;

private:
    static QListWidgetItem* ItemOf(QAction* AAction);

    std::vector<QAction*> FAll;
    QListWidget* FCommands;
    QListWidget* FChosen;
};

class TuiRibbonCustomizeDialog : public QDialog
{
    Q_OBJECT

public:
    // ACaptions and AShown go together, a tab each.
    TuiRibbonCustomizeDialog(const QStringList& ACaptions, const std::vector<bool>& AShown,
                             QWidget* AParent = nullptr);

    QListWidget* TabList() const { return FTabs; }
    std::vector<bool> Shown() const;

private:
    QListWidget* FTabs;
};
