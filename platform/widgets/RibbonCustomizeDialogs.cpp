/*
 * Keeps the user's choice in the list items themselves: a toolbar item carries its QAction under
 * Qt::UserRole, a tab item its check state. The toolbar dialog's constructor deals the commands
 * out between two lists, the button handlers shift items across or within them, and Chosen reads
 * the right-hand list from top to bottom. FAll holds the full order, by which a removed command
 * finds its place again. The tab dialog pairs captions and flags by position, so Shown answers in
 * the order the captions were given.
 */
#include "platform/widgets/RibbonCustomizeDialogs.h"

#include "platform/widgets/RibbonMessages.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Null for a null item or one without an action. The items hold plain pointers, so the actions
// must outlive the dialog.
QAction* ActionOf(const QListWidgetItem* AItem)
{
    return AItem ? qobject_cast<QAction*>(AItem->data(Qt::UserRole).value<QObject*>()) : nullptr;
}

QDialogButtonBox* OkCancelButtons(QDialog* ADialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, ADialog);
    // The captions come from the ribbon's own texts instead of Qt's standard ones.
    buttons->button(QDialogButtonBox::Ok)->setText(suiRibbonButtonOK.Text());
    buttons->button(QDialogButtonBox::Cancel)->setText(suiRibbonButtonCancel.Text());
    // The button box only emits signals; without these two connections neither button would close
    // the dialog.
    QObject::connect(buttons, &QDialogButtonBox::accepted, ADialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, ADialog, &QDialog::reject);
    return buttons;
}

} // namespace

TuiQuickAccessCustomizeDialog::TuiQuickAccessCustomizeDialog(const std::vector<QAction*>& ACommands,
                                                             const std::vector<QAction*>& AChosen, QWidget* AParent)
    : QDialog(AParent), FAll(ACommands), FCommands(new QListWidget(this)), FChosen(new QListWidget(this))
{
    setWindowTitle(suiRibbonCustomizeQuickAccessToolbarCaption.Text());
    // A chosen command that ACommands lacks is added at the end of FAll, so that it has a rank
    // when it is removed. With commands A, B, C and chosen D, B, FAll becomes A, B, C, D, the left
    // list A, C and the right one D, B.
    for (QAction* action : AChosen)
        if (std::find(FAll.begin(), FAll.end(), action) == FAll.end())
            FAll.push_back(action);
    for (QAction* action : FAll)
        if (std::find(AChosen.begin(), AChosen.end(), action) == AChosen.end())
            FCommands->addItem(ItemOf(action));
    for (QAction* action : AChosen)
        FChosen->addItem(ItemOf(action));

    auto* add = new QPushButton(suiRibbonAdd.Text(), this);
    auto* remove = new QPushButton(suiRibbonRemove.Text(), this);
    auto* up = new QPushButton(suiRibbonMoveUp.Text(), this);
    auto* down = new QPushButton(suiRibbonMoveDown.Text(), this);
    connect(add, &QPushButton::clicked, this, &TuiQuickAccessCustomizeDialog::AddSelected);
    connect(remove, &QPushButton::clicked, this, &TuiQuickAccessCustomizeDialog::RemoveSelected);
    connect(up, &QPushButton::clicked, this, [this] { MoveSelected(-1); });
    connect(down, &QPushButton::clicked, this, [this] { MoveSelected(1); });
    // The double-clicked item is the list's current one by then, so the handlers need no argument.
    connect(FCommands, &QListWidget::itemDoubleClicked, this, &TuiQuickAccessCustomizeDialog::AddSelected);
    connect(FChosen, &QListWidget::itemDoubleClicked, this, &TuiQuickAccessCustomizeDialog::RemoveSelected);

    auto* moves = new QVBoxLayout;
    moves->addStretch();
    for (QPushButton* button : {add, remove, up, down})
        moves->addWidget(button);
    moves->addStretch();
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(suiRibbonCommands.Text(), this), 0, 0);
    grid->addWidget(new QLabel(suiRibbonQuickAccessToolbarCommands.Text(), this), 0, 2);
    grid->addWidget(FCommands, 1, 0);
    grid->addLayout(moves, 1, 1);
    grid->addWidget(FChosen, 1, 2);
    grid->addWidget(OkCancelButtons(this), 2, 0, 1, 3);
}

QListWidgetItem* TuiQuickAccessCustomizeDialog::ItemOf(QAction* AAction)
{
    // The caption as the user reads it: no access keys, no closing dots.
    auto* item = new QListWidgetItem(AAction->icon(), AAction->iconText());
    // Stored as QObject*, the very type ActionOf asks the variant for; another type here would
    // make it return null.
    item->setData(Qt::UserRole, QVariant::fromValue<QObject*>(AAction));
    return item;
}

void TuiQuickAccessCustomizeDialog::AddSelected()
{
    QListWidgetItem* item = FCommands->currentItem();
    if (!item)
        return;
    // With no current row the command goes to the end: of three items, no selection gives 3, while
    // row 0 selected gives 1.
    const int at = FChosen->currentRow() < 0 ? FChosen->count() : FChosen->currentRow() + 1;
    // takeItem releases the item from the left list and insertItem gives it to the right one, so
    // the same item moves and nothing is deleted.
    FChosen->insertItem(at, FCommands->takeItem(FCommands->row(item)));
    // Selecting the new item makes the next Add land after it, so commands added in turn keep that
    // turn.
    FChosen->setCurrentRow(at);
}

void TuiQuickAccessCustomizeDialog::RemoveSelected()
{
    QListWidgetItem* item = FChosen->currentItem();
    if (!item)
        return;
    // Read the action before the item that holds it is deleted.
    QAction* action = ActionOf(item);
    delete FChosen->takeItem(FChosen->row(item));
    // The command goes back to its place among the others.
    const auto rank = [this](QAction* A) { return std::find(FAll.begin(), FAll.end(), A) - FAll.begin(); };
    // The left list stays in FAll order, so the first item of no lower rank marks the place. With
    // FAll A, B, C, D and A, D on the left, C has rank 2: A (0) is passed, D (3) stops the walk,
    // and C goes in at 1.
    int at = 0;
    while (at < FCommands->count() && rank(ActionOf(FCommands->item(at))) < rank(action))
        ++at;
    FCommands->insertItem(at, ItemOf(action));
    FCommands->setCurrentRow(at);
}

void TuiQuickAccessCustomizeDialog::MoveSelected(int ADelta)
{
    const int from = FChosen->currentRow();
    const int to = from + ADelta;
    // No selection must be tested by itself: from is then -1, and a move down would give to = 0,
    // which passes the range test.
    if (from < 0 || to < 0 || to >= FChosen->count())
        return;
    // The target row counts in the list without the item. Moving row 1 of three down takes it out,
    // leaves two, and inserts at 2, the end.
    FChosen->insertItem(to, FChosen->takeItem(from));
    FChosen->setCurrentRow(to);
}

std::vector<QAction*> TuiQuickAccessCustomizeDialog::Chosen() const
{
    std::vector<QAction*> result;
    for (int i = 0; i < FChosen->count(); ++i)
        if (QAction* action = ActionOf(FChosen->item(i)))
            result.push_back(action);
    return result;
}

TuiRibbonCustomizeDialog::TuiRibbonCustomizeDialog(const QStringList& ACaptions, const std::vector<bool>& AShown,
                                                   QWidget* AParent)
    : QDialog(AParent), FTabs(new QListWidget(this))
{
    setWindowTitle(suiRibbonCustomizeRibbonCaption.Text());
    for (int i = 0; i < ACaptions.size(); ++i) {
        auto* item = new QListWidgetItem(ACaptions[i], FTabs);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A caption without a matching flag is shown unchecked.
        item->setCheckState(size_t(i) < AShown.size() && AShown[size_t(i)] ? Qt::Checked : Qt::Unchecked);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(suiRibbonTabsShown.Text(), this));
    layout->addWidget(FTabs);
    layout->addWidget(OkCancelButtons(this));
}

std::vector<bool> TuiRibbonCustomizeDialog::Shown() const
{
    std::vector<bool> result;
    for (int i = 0; i < FTabs->count(); ++i)
        result.push_back(FTabs->item(i)->checkState() == Qt::Checked);
    return result;
}
