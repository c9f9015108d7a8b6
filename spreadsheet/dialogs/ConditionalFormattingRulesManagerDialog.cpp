/*
 * Shows a working copy of a sheet's conditional formatting rules as rows and turns clicks, keys,
 * drops and in-place edits into calls on that copy, held by FHelper. Initialize has to run before
 * the dialog is used, since it creates FHelper and fills the list. Buttons, menu and keys go
 * through shared QAction objects, whose enabled state UpdateActions sets. The helper answers
 * changes through RulesChanged and HasChangesChanged; the first throws the rows away and builds
 * them again, keeping focus and scroll position. Rows hold bare pointers to the helper's entries,
 * so a pointer kept across a rebuild or an event loop turn must be checked before it is used.
 */
#include "spreadsheet/dialogs/ConditionalFormattingRulesManagerDialog.h"

#include "platform/Canvas.h"
#include "spreadsheet/dialogs/ConditionalFormattingRuleEditDialog.h"
#include "spreadsheet/dialogs/DialogControls.h"
#include "spreadsheet/dialogs/controllers/DialogMessages.h"
#include "spreadsheet/model/conditional/ConditionalFormatting.h"
#include "spreadsheet/model/conditional/ConditionalFormattingRule.h"

#include <QAction>
#include <QComboBox>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>
#include <climits>

namespace {

// The row data: the working copy's entry.
constexpr int RuleInfoRole = Qt::UserRole + 1;

// The Format column's sample keeps this many pixels off the cell's edges.
constexpr int PreviewMargin = 2;
// Tall enough for a sample of a font and a fill.
constexpr int RowHeight = 30;
// Both the starting size and the floor for resizing; FitColumnsToCaptions may raise the minimum
// width above this value but never sets it lower.
constexpr int MinimumWidth = 700;
constexpr int MinimumHeight = 420;
// The columns' widths at the designed size; the list shares its width among
// them in these proportions.
const std::vector<int> DesignColumnWidths = {321, 132, 130, 123};

} // namespace

// The list: a dropped row is handed to the form (which moves the rule in
// the working copy) instead of being moved by the view; Delete outside
// in-place editing deletes the focused rule.
class TfrmSpreadSheetConditionalFormattingRulesManagerDialog::TRulesView : public QTreeView
{
public:
    explicit TRulesView(TfrmSpreadSheetConditionalFormattingRulesManagerDialog* AForm) : QTreeView(AForm), FForm(AForm)
    {
    }

    // The width of each column's caption, which no column goes below.
    std::vector<int> CaptionWidths() const
    {
        // The result has one entry per design width, in column order, so index i means the same
        // column in both lists passed to gmDialogFitColumns.
        std::vector<int> widths;
        for (int i = 0; i < int(DesignColumnWidths.size()); ++i)
            widths.push_back(header()->sectionSizeHint(i));
        return widths;
    }
    // Shares the list's width among the columns.
    void FitColumns()
    {
        const std::vector<int> widths =
            gmDialogFitColumns(DesignColumnWidths, CaptionWidths(), viewport()->width());
        // The check against header()->count() keeps resizeSection away from sections that do not
        // exist, as when a resize arrives before the view has its model.
        for (int i = 0; i < int(widths.size()) && i < header()->count(); ++i)
            header()->resizeSection(i, widths[size_t(i)]);
    }

protected:
    void resizeEvent(QResizeEvent* AEvent) override
    {
        // The base class goes first, so that the viewport has its new width when FitColumns reads
        // it.
        QTreeView::resizeEvent(AEvent);
        FitColumns();
    }
    void dropEvent(QDropEvent* AEvent) override
    {
        // In single selection mode the dragged row is the current one, so the source comes from
        // currentIndex() and not from the event's data.
        const QModelIndex source = currentIndex();
        const QModelIndex target = indexAt(AEvent->position().toPoint());
        const DropIndicatorPosition position = dropIndicatorPosition();
        // The view moves nothing itself.
        AEvent->setDropAction(Qt::IgnoreAction);
        // The event is accepted with IgnoreAction set: a drag that ended as MoveAction would make
        // the view delete the source row from the model by itself. The base dropEvent is not
        // called, so the dragging state and the drop indicator are cleared by hand in the next two
        // lines.
        AEvent->accept();
        setState(NoState);
        viewport()->update();
        // A drop onto a row or onto the empty part of the list names no place between two rules
        // and changes nothing.
        if (!source.isValid() || !target.isValid() || (position != AboveItem && position != BelowItem))
            return;
        const int sourceRow = source.row();
        const int targetRow = target.row();
        const bool after = position == BelowItem;
        // Row numbers are passed, not entry pointers: RowDropped looks them up when it runs, and a
        // row that is gone by then gives nullptr. FForm as the context object cancels the call if
        // the form is destroyed first.
        QMetaObject::invokeMethod(
            FForm, [form = FForm, sourceRow, targetRow, after] { form->RowDropped(sourceRow, targetRow, after); },
            Qt::QueuedConnection);
    }
    void keyPressEvent(QKeyEvent* AEvent) override
    {
        // Only a plain Delete is taken; with Shift or Ctrl it goes to the base class. While a cell
        // is being edited the key must stay with the text. Going through the action means that a
        // disabled Delete does nothing.
        if (AEvent->key() == Qt::Key_Delete && AEvent->modifiers() == Qt::NoModifier && state() != EditingState) {
            FForm->acDelete()->trigger();
            return;
        }
        QTreeView::keyPressEvent(AEvent);
    }

private:
    // Not owned: the form is also the view's Qt parent and deletes it.
    TfrmSpreadSheetConditionalFormattingRulesManagerDialog* FForm;
};

// Draws the Format column with the rule's own sample; only rows on the
// screen are painted, so a sheet of many rules costs no more to show.
class TfrmSpreadSheetConditionalFormattingRulesManagerDialog::TPreviewDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
    {
        // A tree view row is as tall as the largest hint among its cells, so the fixed height from
        // this one column is enough to give whole rows at least RowHeight.
        return QSize(QStyledItemDelegate::sizeHint(AOption, AIndex).width(), RowHeight);
    }

    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
    {
        // A cell without RuleInfoRole data yields 0 here and so a null pointer, which falls back
        // to the ordinary painting.
        auto* info = reinterpret_cast<TRuleInfo*>(AIndex.data(RuleInfoRole).value<quintptr>());
        if (!info) {
            QStyledItemDelegate::paint(APainter, AOption, AIndex);
            return;
        }
        // TRect is given left plus width as its right side, because QRect::right() is one pixel
        // less. A cell of 132 by 30 at (0, 0) shrinks to a width of 128 and a height of 26, and
        // the sample gets (2, 2, 130, 28).
        const QRect r = AOption.rect.adjusted(PreviewMargin, PreviewMargin, -PreviewMargin, -PreviewMargin);
        APainter->save();
        APainter->setClipRect(AOption.rect);
        {
            // The inner block ends the canvas before restore(), so whatever the canvas does to the
            // painter comes before the saved state is put back.
            TuiCanvas canvas(*APainter);
            info->DrawPreview(canvas, TRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()));
        }
        APainter->restore();
    }
};

// Builds the controls without captions or rows. FHelper stays null until Initialize, which is why
// several handlers test it.
TfrmSpreadSheetConditionalFormattingRulesManagerDialog::TfrmSpreadSheetConditionalFormattingRulesManagerDialog(
    QWidget* AOwner)
    : QDialog(AOwner)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    CreateControls();
}

TfrmSpreadSheetConditionalFormattingRulesManagerDialog::~TfrmSpreadSheetConditionalFormattingRulesManagerDialog()
{
    // The working copy reports to this form while it frees what was not
    // applied: the list goes first.
    FIsInitializing = true;
    // With FIsInitializing set, RebuildList returns at once. reset() also clears the pointer
    // before it deletes the helper, so a HasChangesChanged call made during the deletion finds
    // FHelper null and leaves the Apply button alone.
    FHelper.reset();
}

void TfrmSpreadSheetConditionalFormattingRulesManagerDialog::CreateControls()
{
    auto* layout = new QVBoxLayout(this);

    auto* modeRow = new QHBoxLayout;
    FDisplayMode = new QComboBox(this);
    // Empty entries that ApplyLocalizations names later by TDisplayMode index, so there must be
    // one for each mode. Adding them makes index 0 current, and the dialog therefore opens on the
    // rules of the selected area. The change signal is connected further down and does not fire
    // for this.
    FDisplayMode->addItems({QString(), QString()});
    // Widths are the least the layout gives; translated captions may need more.
    FDisplayMode->setMinimumWidth(143);
    FDisplayMode->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    FDisplayModeLabel = new QLabel(this);
    FDisplayModeLabel->setBuddy(FDisplayMode);
    modeRow->addWidget(FDisplayModeLabel);
    modeRow->addWidget(FDisplayMode);
    modeRow->addStretch();
    layout->addLayout(modeRow);

    FCreate = new QAction(this);
    FEdit = new QAction(this);
    FClone = new QAction(this);
    FDelete = new QAction(this);
    FMoveUp = new QAction(style()->standardIcon(QStyle::SP_ArrowUp), QString(), this);
    FMoveDown = new QAction(style()->standardIcon(QStyle::SP_ArrowDown), QString(), this);
    FMoveUp->setShortcut(Qt::CTRL | Qt::Key_Up);
    FMoveDown->setShortcut(Qt::CTRL | Qt::Key_Down);
    // A shortcut works only if its action belongs to a widget. The move buttons merely trigger the
    // actions, so the dialog itself takes them, and the context makes Ctrl+Up and Ctrl+Down work
    // from any of its child controls.
    for (QAction* action : {FMoveUp, FMoveDown}) {
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
    connect(FCreate, &QAction::triggered, this, [this] { CreateExecute(); });
    connect(FEdit, &QAction::triggered, this, [this] { EditExecute(); });
    connect(FClone, &QAction::triggered, this, [this] { CloneExecute(); });
    connect(FDelete, &QAction::triggered, this, [this] { DeleteExecute(); });
    connect(FMoveUp, &QAction::triggered, this, [this] { MoveExecute(-1); });
    connect(FMoveDown, &QAction::triggered, this, [this] { MoveExecute(1); });

    // Makes a button that triggers AAction and follows its enabled state. The icon is copied once,
    // so it has to be set on the action beforehand; the caption is not copied, and
    // ApplyLocalizations sets it on the action and the button separately.
    const auto button = [this](QAction* AAction, int AWidth) {
        auto* result = new QPushButton(this);
        result->setMinimumWidth(AWidth);
        result->setFixedHeight(25);
        result->setIcon(AAction->icon());
        connect(result, &QPushButton::clicked, AAction, &QAction::trigger);
        connect(AAction, &QAction::changed, result, [result, AAction] { result->setEnabled(AAction->isEnabled()); });
        return result;
    };
    auto* commandRow = new QHBoxLayout;
    FCreateButton = button(FCreate, 125);
    FEditButton = button(FEdit, 125);
    FRemoveButton = button(FDelete, 125);
    FMoveUpButton = button(FMoveUp, 30);
    FMoveDownButton = button(FMoveDown, 30);
    FMoveUpButton->setFixedWidth(30);
    FMoveDownButton->setFixedWidth(30);
    for (QPushButton* b : {FCreateButton, FEditButton, FRemoveButton})
        commandRow->addWidget(b);
    commandRow->addStretch();
    commandRow->addWidget(FMoveUpButton);
    commandRow->addWidget(FMoveDownButton);
    layout->addLayout(commandRow);

    FModel = new QStandardItemModel(0, ColumnCount, this);
    FRules = new TRulesView(this);
    FRules->setModel(FModel);
    FRules->setRootIsDecorated(false);
    FRules->setItemsExpandable(false);
    FRules->setSortingEnabled(false);
    FRules->setWordWrap(false);
    FRules->setSelectionMode(QAbstractItemView::SingleSelection);
    FRules->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Double click is left out of the edit triggers because it opens the rule editor. In-place
    // editing starts with a click on the selected row or the edit key, and only in cells that
    // AddRow marks as editable.
    FRules->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    FRules->setDragDropMode(QAbstractItemView::DragDrop);
    FRules->setDefaultDropAction(Qt::MoveAction);
    FRules->setDropIndicatorShown(true);
    // The delegate gets the view as its parent, since setItemDelegateForColumn does not take
    // ownership.
    FRules->setItemDelegateForColumn(ColumnFormat, new TPreviewDelegate(FRules));
    FRules->header()->setSectionsMovable(false);
    // Fixed: the user neither moves nor sizes the columns; the list fits
    // them to its width.
    FRules->header()->setStretchLastSection(false);
    FRules->header()->setSectionResizeMode(QHeaderView::Fixed);
    FRules->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(FRules, 1);
    connect(FModel, &QStandardItemModel::itemChanged, this, [this](QStandardItem* AItem) { ItemChanged(AItem); });
    // The selection model exists only after setModel, and a later setModel would replace it and
    // lose this connection.
    connect(FRules->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateActions(); });
    // Triggers the action instead of calling EditExecute, so a double click does nothing while
    // Edit is disabled.
    connect(FRules, &QTreeView::doubleClicked, this, [this] { FEdit->trigger(); });
    connect(FRules, &QWidget::customContextMenuRequested, this, [this](const QPoint& APosition) {
        QMenu menu(this);
        menu.addAction(FEdit);
        menu.setDefaultAction(FEdit);
        menu.addAction(FClone);
        menu.addSeparator();
        menu.addAction(FDelete);
        menu.exec(FRules->viewport()->mapToGlobal(APosition));
    });
    // A change of mode only chooses other rows; the working copy stays as it is.
    connect(FDisplayMode, &QComboBox::currentIndexChanged, this, [this] { RebuildList(); });

    auto* buttonRow = new QHBoxLayout;
    FOk = new QPushButton(this);
    FCancel = new QPushButton(this);
    FApply = new QPushButton(this);
    for (QPushButton* b : {FOk, FCancel, FApply}) {
        b->setMinimumWidth(85);
        b->setFixedHeight(25);
        // With autoDefault on, Cancel or Apply would become the default button on getting the
        // focus, and Enter would press it in place of OK.
        b->setAutoDefault(false);
    }
    FOk->setDefault(true);
    // Accepting only closes the dialog. Whoever called exec() must then call ApplyChanges, as
    // ShowConditionalFormattingRulesManagerDialog does.
    connect(FOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(FApply, &QPushButton::clicked, this, [this] {
        if (FHelper)
            FHelper->ApplyChanges();
    });
    buttonRow->addStretch();
    buttonRow->addWidget(FOk);
    buttonRow->addWidget(FCancel);
    buttonRow->addWidget(FApply);
    layout->addLayout(buttonRow);

    setMinimumSize(MinimumWidth, MinimumHeight);
    resize(MinimumWidth, MinimumHeight);
}

// Set OnEditRule before this call: the rebuild at the end runs UpdateActions, which disables New
// and Edit if there is no editor. The flag holds back rebuilds while the helper, the captions and
// DoInitialize of a derived class are being set up, so the list is filled once, after it is
// cleared.
void TfrmSpreadSheetConditionalFormattingRulesManagerDialog::Initialize(
    TgmSpreadSheetCustomConditionalFormatting* AConditionalFormatting)
{
    FIsInitializing = true;
    FHelper = std::make_unique<THelper>(AConditionalFormatting, this);
    ApplyLocalizations();
    DoInitialize();
    FIsInitializing = false;
    RebuildList();
    FApply->setEnabled(FHelper->HasChanges());
}

void TfrmSpreadSheetConditionalFormattingRulesManagerDialog::ApplyLocalizations()
{
    setWindowTitle(sgmConditionalFormattingRulesManagerDialogCaption.Text());
    FDisplayModeLabel->setText(sgmConditionalFormattingRulesManagerDialogDisplayMode.Text());
    FDisplayMode->setItemText(DisplayModeSelectedArea,
                              sgmConditionalFormattingRulesManagerDialogDisplayModeSelectedArea.Text());
    FDisplayMode->setItemText(DisplayModeSheet, sgmConditionalFormattingRulesManagerDialogDisplayModeSheet.Text());
    FCreate->setText(sgmConditionalFormattingRulesManagerDialogActionCreate.Text());
    FDelete->setText(sgmConditionalFormattingRulesManagerDialogActionDelete.Text());
    FEdit->setText(sgmConditionalFormattingRulesManagerDialogActionEdit.Text());
    FClone->setText(sgmConditionalFormattingRulesManagerDialogActionClone.Text());
    FCreateButton->setText(FCreate->text());
    FEditButton->setText(FEdit->text());
    FRemoveButton->setText(FDelete->text());
    // The labels must follow the order of TColumn. They are set before FitColumnsToCaptions, which
    // measures them.
    FModel->setHorizontalHeaderLabels({sgmConditionalFormattingRulesManagerDialogColumnName.Text(),
                                       sgmConditionalFormattingRulesManagerDialogColumnFormat.Text(),
                                       sgmConditionalFormattingRulesManagerDialogColumnArea.Text(),
                                       sgmConditionalFormattingRulesManagerDialogColumnStopIfTrue.Text()});
    FitColumnsToCaptions();
    FOk->setText(sgmConditionalFormattingRulesManagerDialogButtonOk.Text());
    FCancel->setText(sgmConditionalFormattingRulesManagerDialogButtonCancel.Text());
    FApply->setText(sgmConditionalFormattingRulesManagerDialogButtonApply.Text());
}

void TfrmSpreadSheetConditionalFormattingRulesManagerDialog::FitColumnsToCaptions()
{
    auto* rules = static_cast<TRulesView*>(FRules);
    // Long captions (the Russian ones) widen the dialog until every column
    // shows its caption whole.
    int captions = 0;
    for (const int width : rules->CaptionWidths())
        captions += width;
    const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
    // Space beside the columns: layout margins, both frame edges and a vertical scroll bar,
    // counted even when hidden so that its appearance does not squeeze a caption.
    const int around = margins.left() + margins.right() + 2 * rules->frameWidth() +
                       rules->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, rules);
    // Captions of 720 pixels with 40 around them give a minimum of 760; captions of 600 would need
    // 640, so MinimumWidth, 700, stays.
    setMinimumWidth(std::max(MinimumWidth, captions + around));
    if (width() < minimumWidth())
        resize(minimumWidth(), height());
    // Called directly because new captions need new column widths even when the dialog keeps its
    // size and no resize event comes.
    rules->FitColumns();
}

// --- the list -----------------------------------------------------------------------------------

TfrmSpreadSheetConditionalFormattingRulesManagerDialog::TRuleInfo*
TfrmSpreadSheetConditionalFormattingRulesManagerDialog::RuleInfoOfRow(int ARow) const
{
    // Callers rely on nullptr for rows out of range: FocusedRow gives -1 when nothing is focused,
    // and MoveExecute asks for the row before the first or after the last.
    if (ARow < 0 || ARow >= FModel->rowCount())
        return nullptr;
    return reinterpret_cast<TRuleInfo*>(FModel->item(ARow, ColumnName)->data(RuleInfoRole).value<quintptr>());
}

int TfrmSpreadSheetConditionalFormattingRulesManagerDialog::FocusedRow() const
{
    const QModelIndex index = FRules->currentIndex();
    return index.isValid() ? index.row() : -1;
}

TfrmSpreadSheetConditionalFormattingRulesManagerDialog::TRuleInfo*
TfrmSpreadSheetConditionalFormattingRulesManagerDialog::FocusedRuleInfo() const
{
    return RuleInfoOfRow(FocusedRow());
}

void TfrmSpreadSheetConditionalFormattingRulesManagerDialog::FocusRow(int ARow)
{
    const QModelIndex index = FModel->index(ARow, ColumnName);
    // Moving the current index also selects the row and, through currentChanged, refreshes the
    // actions.
    FRules->setCurrentIndex(index);
    FRules->scrollTo(index);
}

void TfrmSpreadSheetConditionalFormattingRulesManagerDialog::AddRow(TRuleInfo* AInfo)
{
    // Every cell of the row carries the entry's address as a number, so the delegate finds it in
    // the Format cell and RuleInfoOfRow in the first. The helper keeps ownership of the entry.
    const QVariant data = QVariant::fromValue(reinterpret_cast<quintptr>(AInfo));
    QList<QStandardItem*> items;
    for (int column = 0; column < ColumnCount; ++column) {
        auto* item = new QStandardItem;
        item->setData(data, RuleInfoRole);
        // Replaces the default flags of QStandardItem, which would make every cell editable.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
        items << item;
    }
    items[ColumnName]->setText(AInfo->Details());
    items[ColumnArea]->setText(FHelper->ConditionalFormatting()->ReferencesToString(AInfo->Rule()->Areas()));
    items[ColumnArea]->setFlags(items[ColumnArea]->flags() | Qt::ItemIsEditable);
    // A cell without a check state shows no box, so rules that do not support the flag have an
    // empty cell here.
    if (AInfo->StopIfTrueSupported()) {
        items[ColumnStopIfTrue]->setFlags(items[ColumnStopIfTrue]->flags() | Qt::ItemIsUserCheckable);
        items[ColumnStopIfTrue]->setCheckState(AInfo->StopIfTrue() ? Qt::Checked : Qt::Unchecked);
    }
    // The items join the model only when complete, so filling them in raises no itemChanged.
    FModel->appendRow(items);
}

void TfrmSpreadSheetConditionalFormattingRulesManagerDialog::PopulateRules()
{
    if (FDisplayMode->currentIndex() == DisplayModeSheet) {
        // Every rule, those without areas too: they touch no cell, yet must
        // stay within reach to be edited or deleted.
        FHelper->PopulateRules([this](TRuleInfo* AInfo) { AddRow(AInfo); });
        return;
    }
    const IgmSpreadSheetConditionalFormattingOwner* owner = FHelper->ConditionalFormatting()->Owner();
    // Without an owner there is no selection to ask for; the area then runs from 0 to INT_MAX both
    // ways.
    PopulateRulesInArea(owner ? owner->GetSelectionArea() : TRect(0, 0, INT_MAX, INT_MAX));
}

void TfrmSpreadSheetConditionalFormattingRulesManagerDialog::PopulateRulesInArea(const TRect& AArea)
{
    FHelper->PopulateRulesInArea(AArea, [this](TRuleInfo* AInfo) { AddRow(AInfo); });
}

// Refills the list while keeping the user's place. The focused rule is found again by its entry,
// wherever it has moved; if it is gone, the old row number is used. With row 2 of 5 deleted, focus
// stays on row 2, now the next rule; with row 4 deleted, 4 is clamped to 3. With no focus before,
// -1 becomes 0.
void TfrmSpreadSheetConditionalFormattingRulesManagerDialog::RebuildList()
{
    if (FIsInitializing || !FHelper)
        return;
    const QModelIndex top = FRules->indexAt(QPoint(0, 0));
    const int topRow = top.isValid() ? top.row() : -1;
    // Used only for comparing addresses below, never dereferenced, because the entry may already
    // have been deleted.
    const TRuleInfo* focused = FocusedRuleInfo();
    int wanted = FocusedRow();

    FIsPopulating = true;
    FRules->setUpdatesEnabled(false);
    FModel->removeRows(0, FModel->rowCount());
    PopulateRules();
    FIsPopulating = false;

    for (int row = 0; row < FModel->rowCount(); ++row)
        if (focused && RuleInfoOfRow(row) == focused)
            wanted = row;
    // The old top row is restored before the focus, so that FocusRow scrolls further only if the
    // focused row would be out of sight.
    if (topRow >= 0 && topRow < FModel->rowCount())
        FRules->scrollTo(FModel->index(topRow, 0), QAbstractItemView::PositionAtTop);
    wanted = std::clamp(wanted, 0, std::max(0, FModel->rowCount() - 1));
    if (FModel->rowCount() > 0)
        FocusRow(wanted);
    FRules->setUpdatesEnabled(true);
    // Needed besides currentChanged, which says nothing when only the number of rows has changed,
    // although Move Down depends on it.
    UpdateActions();
}

// Moves go by the rows shown: the first cannot go up, the last cannot go down, and a single row
// can do neither.
void TfrmSpreadSheetConditionalFormattingRulesManagerDialog::UpdateActions()
{
    const int row = FocusedRow();
    const bool focused = row >= 0;
    FCreate->setEnabled(bool(OnEditRule));
    FEdit->setEnabled(focused && OnEditRule);
    FClone->setEnabled(focused);
    FDelete->setEnabled(focused);
    FMoveUp->setEnabled(focused && row > 0);
    FMoveDown->setEnabled(focused && row < FModel->rowCount() - 1);
}

void TfrmSpreadSheetConditionalFormattingRulesManagerDialog::RulesChanged()
{
    RebuildList();
}

void TfrmSpreadSheetConditionalFormattingRulesManagerDialog::HasChangesChanged()
{
    // FHelper is still null if the helper reports from within its own constructor; Initialize sets
    // the button itself at the end.
    if (FHelper)
        FApply->setEnabled(FHelper->HasChanges());
}

// --- edits in the list --------------------------------------------------------------------------

void TfrmSpreadSheetConditionalFormattingRulesManagerDialog::ItemChanged(QStandardItem* AItem)
{
    // itemChanged does not tell the user's edits from changes made by code, so those made while
    // the list is being filled are skipped.
    if (FIsPopulating)
        return;
    TRuleInfo* info = RuleInfoOfRow(AItem->row());
    if (!info)
        return;
    // The check box already shows the new state, so the flag goes straight to the entry, and the
    // working copy is then marked as changed.
    if (AItem->column() == ColumnStopIfTrue && info->StopIfTrueSupported()) {
        info->SetStopIfTrue(AItem->checkState() == Qt::Checked);
        FHelper->SetHasChanges(true);
    } else if (AItem->column() == ColumnArea) {
        // Handled once the view has finished its editing: the list may be
        // rebuilt.
        QMetaObject::invokeMethod(
            this, [this, info, text = AItem->text()] { AreaEdited(info, text); }, Qt::QueuedConnection);
    }
}

void TfrmSpreadSheetConditionalFormattingRulesManagerDialog::AreaEdited(TRuleInfo* AInfo, const QString& AText)
{
    if (!FHelper)
        return;
    // The entry may have gone in the meantime.
    bool listed = false;
    // AInfo is only compared by address until it is found. The search covers the whole working
    // copy, not just the rows shown, so a switch of display mode in between does not lose the
    // edit.
    FHelper->PopulateRules([&listed, AInfo](TRuleInfo* AEach) { listed = listed || AEach == AInfo; });
    if (!listed)
        return;
    TgmSpreadSheetAreaList areas;
    // Absolute markers are dropped before parsing: "$A$1:$B$5" is read as "A1:B5".
    areas.AssignFromString(QString(AText).remove(QLatin1Char('$')));
    // Text that yields no area, or the same areas, changes nothing in the rule; the rebuild puts
    // the entry's own text back in the cell.
    if (areas.IsEmpty() || areas == AInfo->Rule()->Areas())
        RebuildList();
    else
        FHelper->SetAreas(AInfo, areas);
}

void TfrmSpreadSheetConditionalFormattingRulesManagerDialog::RowDropped(int ASourceRow, int ATargetRow, bool AAfter)
{
    TRuleInfo* source = RuleInfoOfRow(ASourceRow);
    TRuleInfo* target = RuleInfoOfRow(ATargetRow);
    // A row dropped on its own edge gives the same entry twice and is no move.
    if (source && target && source != target)
        FHelper->MoveTo(source, target, AAfter);
    if (FocusedRow() < 0 && FModel->rowCount() > 0)
        FocusRow(0);
}

// --- commands -----------------------------------------------------------------------------------

void TfrmSpreadSheetConditionalFormattingRulesManagerDialog::CreateExecute()
{
    // A null rule asks the editor for a new one. It is added only if the user confirmed and the
    // editor really returned a rule.
    TRule* rule = nullptr;
    if (OnEditRule && OnEditRule(FHelper->ConditionalFormatting(), rule) && rule)
        FHelper->Add(rule);
}

void TfrmSpreadSheetConditionalFormattingRulesManagerDialog::EditExecute()
{
    TRuleInfo* info = FocusedRuleInfo();
    if (!info || !OnEditRule)
        return;
    // The editor works on a copy, so that the rule stays as it was until
    // Apply, or for good after Cancel.
    TRule* copy = info->Rule()->Clone();
    if (!copy)
        return;
    // The editor may put another object into edited, so copy keeps the address of the clone for
    // the cleanup below.
    TRule* edited = copy;
    bool confirmed = false;
    try {
        confirmed = OnEditRule(FHelper->ConditionalFormatting(), edited);
    } catch (...) {
        // If the editor throws, the clone must not stay behind as an additional rule. IndexOf is
        // asked first, so Remove is called only for a clone the formatting still lists.
        if (FHelper->ConditionalFormatting()->IndexOf(copy) >= 0)
            FHelper->ConditionalFormatting()->Remove(copy);
        throw;
    }
    // Replace is reached only with a confirmed, non-null rule; otherwise the clone is removed and
    // the entry keeps its rule.
    if (confirmed && edited)
        FHelper->Replace(info, edited);
    else if (FHelper->ConditionalFormatting()->IndexOf(copy) >= 0)
        FHelper->ConditionalFormatting()->Remove(copy);
}

void TfrmSpreadSheetConditionalFormattingRulesManagerDialog::CloneExecute()
{
    TRuleInfo* info = FocusedRuleInfo();
    if (!info)
        return;
    if (TRule* clone = info->Rule()->Clone()) {
        FHelper->Add(clone);
        // A rebuild keeps the focus on the rule that was cloned, so it is moved to the last row
        // afterwards.
        if (FModel->rowCount() > 0)
            FocusRow(FModel->rowCount() - 1);
    }
}

void TfrmSpreadSheetConditionalFormattingRulesManagerDialog::DeleteExecute()
{
    if (TRuleInfo* info = FocusedRuleInfo())
        FHelper->Delete(info);
}

void TfrmSpreadSheetConditionalFormattingRulesManagerDialog::MoveExecute(int ADelta)
{
    const int row = FocusedRow();
    TRuleInfo* source = RuleInfoOfRow(row);
    // The target is the neighbour in the list as shown. From row 2, a delta of -1 gives row 1 and
    // a move before it; a delta of 1 gives row 3 and a move behind it. At either end the target is
    // nullptr and nothing moves.
    TRuleInfo* target = RuleInfoOfRow(row + ADelta);
    if (source && target)
        FHelper->MoveTo(source, target, ADelta > 0);
}

void ShowConditionalFormattingRulesManagerDialog(QWidget* AOwner, TgmSpreadSheetCustomConditionalFormatting* AFormatting)
{
    if (!AFormatting)
        return;
    TfrmSpreadSheetConditionalFormattingRulesManagerDialog form(AOwner);
    // The lambda may hold form by reference because it is stored in form itself and does not
    // outlive it. It makes the manager the owner window of the rule editor.
    form.OnEditRule = [&form](TgmSpreadSheetCustomConditionalFormatting* AEdited,
                              TgmSpreadSheetCustomConditionalFormattingRule*& ARule) {
        return ShowConditionalFormattingRuleEditDialog(&form, AEdited, ARule);
    };
    form.Initialize(AFormatting);
    if (form.exec() == QDialog::Accepted)
        form.Helper()->ApplyChanges();
}
