/*
 * Lets the user pick a worksheet function by category and search text and hands its name back to
 * the caller. Initialize fills the category box; from then on a change of category or search text
 * ends in PopulateFunctions, which asks the filter for the matches, rebuilds the list and selects
 * its first row. A move of the selection leads to RefreshDetails, which shows the signature and
 * description. Double click and Enter in the search box go through the OK button, and
 * ShowInsertFunctionDialog reads the selection once the dialog has closed but still exists.
 */
#include "spreadsheet/dialogs/InsertFunctionDialog.h"

#include "spreadsheet/dialogs/controllers/DialogMessages.h"
#include "spreadsheet/formulas/FunctionNames.h"
#include "spreadsheet/model/SpreadSheet.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The list's items carry their function; the category box its category.
constexpr int FunctionRole = Qt::UserRole;

// The role is written as void* in PopulateFunctions and has to be read back as the same type, or
// the variant yields a null pointer. No item gives nullptr, so an empty list needs no check by the
// caller.
TgmSpreadSheetFunctionInfo* FunctionOf(const QListWidgetItem* AItem)
{
    return AItem ? static_cast<TgmSpreadSheetFunctionInfo*>(AItem->data(FunctionRole).value<void*>()) : nullptr;
}

// The widget that shows the workbook: its window owns the dialog and its
// look is the dialog's.
QWidget* ControlOf(TgmCustomSpreadSheet* ASpreadSheet)
{
    // A null workbook and a host that is not a widget both give nullptr; the dialog then opens
    // without an owner and keeps its default look.
    return ASpreadSheet ? dynamic_cast<QWidget*>(ASpreadSheet->Host()) : nullptr;
}

} // namespace

TgmSpreadSheetInsertFunctionDialogForm::TgmSpreadSheetInsertFunctionDialogForm(QWidget* AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("InsertFunctionDialog"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(424, 361);
    setMinimumSize(440, 400);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    cbCategory = new QComboBox(this);
    cbCategory->setObjectName(QStringLiteral("cbCategory"));
    form->addRow(sgmInsertFunctionDialogCategory.Text(), cbCategory);
    layout->addLayout(form);

    // The label's access key takes the user to the list.
    auto* functionsLabel = new QLabel(sgmInsertFunctionDialogFunctions.Text(), this);
    functionsLabel->setObjectName(QStringLiteral("lblFunctions"));
    layout->addWidget(functionsLabel);
    teSearchBox = new QLineEdit(this);
    teSearchBox->setObjectName(QStringLiteral("teSearchBox"));
    FSearchGlyph = teSearchBox->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                          QLineEdit::TrailingPosition);
    FClearGlyph = teSearchBox->addAction(style()->standardIcon(QStyle::SP_LineEditClearButton),
                                         QLineEdit::TrailingPosition);
    FClearGlyph->setVisible(false);
    connect(FClearGlyph, &QAction::triggered, teSearchBox, &QLineEdit::clear);
    // The filter sees the box's keys before the line edit does, so Up, Down and Enter can act on
    // the list while the text cursor stays here.
    teSearchBox->installEventFilter(this);
    layout->addWidget(teSearchBox);

    lbFunctions = new QListWidget(this);
    lbFunctions->setObjectName(QStringLiteral("lbFunctions"));
    lbFunctions->setUniformItemSizes(true);
    functionsLabel->setBuddy(lbFunctions);
    layout->addWidget(lbFunctions, 1);

    lliFunctionDefinition = new QLabel(this);
    lliFunctionDefinition->setObjectName(QStringLiteral("lliFunctionDefinition"));
    QFont bold = lliFunctionDefinition->font();
    bold.setBold(true);
    lliFunctionDefinition->setFont(bold);
    lliFunctionDefinition->setWordWrap(true);
    layout->addWidget(lliFunctionDefinition);
    lliFunctionDescription = new QLabel(this);
    lliFunctionDescription->setObjectName(QStringLiteral("lliFunctionDescription"));
    lliFunctionDescription->setWordWrap(true);
    lliFunctionDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lliFunctionDescription->setMinimumHeight(74);
    lliFunctionDescription->setContentsMargins(0, 8, 0, 0);
    layout->addWidget(lliFunctionDescription);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    layout->addWidget(line);

    auto* buttons = new QDialogButtonBox(this);
    btnOk = buttons->addButton(QDialogButtonBox::Ok);
    btnCancel = buttons->addButton(QDialogButtonBox::Cancel);
    btnOk->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    acFind = new QAction(this);
    acFind->setShortcuts({QKeySequence(Qt::Key_F3), QKeySequence(Qt::CTRL | Qt::Key_F)});
    acFind->setShortcutContext(Qt::WindowShortcut);
    addAction(acFind);
    connect(acFind, &QAction::triggered, this, [this] {
        if (!teSearchBox->hasFocus())
            teSearchBox->setFocus(Qt::ShortcutFocusReason);
    });

    connect(cbCategory, &QComboBox::currentIndexChanged, this, [this] { PopulateFunctions(); });
    connect(teSearchBox, &QLineEdit::textChanged, this, [this] { SearchTextChanged(); });
    connect(lbFunctions, &QListWidget::currentRowChanged, this, [this] { RefreshDetails(); });
    connect(lbFunctions, &QListWidget::itemDoubleClicked, this, [this] { FunctionsDblClick(); });
    lbFunctions->setFocus();
}

void TgmSpreadSheetInsertFunctionDialogForm::Initialize(TgmCustomSpreadSheet* ASpreadSheet)
{
    // The dialogs look as the workbook control does.
    if (QWidget* control = ControlOf(ASpreadSheet)) {
        setPalette(control->palette());
        setFont(control->window()->font());
    }
    setWindowTitle(sgmInsertFunctionDialogCaption.Text());
    btnOk->setText(sgmFormatCellsDialogButtonOK.Text());
    btnCancel->setText(sgmFormatCellsDialogButtonCancel.Text());
    teSearchBox->setPlaceholderText(sgmInsertFunctionDialogSearchBoxTextHint.Text());
    PopulateCategories();
}

void TgmSpreadSheetInsertFunctionDialogForm::PopulateCategories()
{
    // Adding the first item to an empty combo box already changes its current index. With the
    // signals blocked this does not fill the list too early; the call at the end does it once.
    const QSignalBlocker blocker(cbCategory);
    cbCategory->clear();
    cbCategory->addItem(sgmInsertFunctionDialogCategoryAll.Text(), int(ftCommon));
    for (TgmSpreadSheetFunctionType type : TgmSpreadSheetInsertFunctionFilter::Categories())
        cbCategory->addItem(LoadFunctionCategoryCaption(type), int(type));
    cbCategory->setCurrentIndex(0);
    PopulateFunctions();
}

void TgmSpreadSheetInsertFunctionDialogForm::PopulateFunctions()
{
    const auto category = TgmSpreadSheetFunctionType(cbCategory->currentData().toInt());
    lbFunctions->setUpdatesEnabled(false);
    {
        // Clearing, adding and selecting could report changes of the current row in between.
        // Blocked, they lead to a single RefreshDetails once the list is complete.
        const QSignalBlocker blocker(lbFunctions);
        lbFunctions->clear();
        for (TgmSpreadSheetFunctionInfo* info : FFilter.Filter(category, teSearchBox->text())) {
            auto* item = new QListWidgetItem(info->Name, lbFunctions);
            item->setData(FunctionRole, QVariant::fromValue<void*>(info));
        }
        if (lbFunctions->count() > 0)
            lbFunctions->setCurrentRow(0);
    }
    lbFunctions->setUpdatesEnabled(true);
    // Called by hand because the signals were blocked. Without a match there is no selection, and
    // this empties both labels.
    RefreshDetails();
}

TgmSpreadSheetFunctionInfo* TgmSpreadSheetInsertFunctionDialogForm::SelectedFunction() const
{
    return FunctionOf(lbFunctions->currentItem());
}

void TgmSpreadSheetInsertFunctionDialogForm::RefreshDetails()
{
    TgmSpreadSheetFunctionInfo* info = SelectedFunction();
    lliFunctionDescription->setText(info && info->DescriptionPtr ? info->DescriptionPtr->Text() : QString());
    lliFunctionDefinition->setText(info ? info->ToString() : QString());
}

void TgmSpreadSheetInsertFunctionDialogForm::SearchTextChanged()
{
    const bool empty = teSearchBox->text().isEmpty();
    FSearchGlyph->setVisible(empty);
    FClearGlyph->setVisible(!empty);
    PopulateFunctions();
}

// An empty list returns early because its upper bound would be -1, below the lower bound 0, which
// std::clamp does not allow. In a list of 5 rows, Down on row 4 gives clamp(5, 0, 4) = 4, so the
// selection stops at the end instead of wrapping.
void TgmSpreadSheetInsertFunctionDialogForm::MoveSelection(int ADelta)
{
    if (lbFunctions->count() == 0)
        return;
    lbFunctions->setCurrentRow(std::clamp(lbFunctions->currentRow() + ADelta, 0, lbFunctions->count() - 1));
    RefreshDetails();
}

void TgmSpreadSheetInsertFunctionDialogForm::FunctionsDblClick()
{
    // Going through the button takes the same path as a click on OK: the button box emits accepted
    // and the dialog closes. Without a selected function nothing happens and the dialog stays
    // open.
    if (SelectedFunction())
        btnOk->click();
}

// Returning true swallows the key, so the line edit never sees it and Enter does not reach the
// dialog's default button. Other keys, and events of other objects, go on to the base class.
bool TgmSpreadSheetInsertFunctionDialogForm::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == teSearchBox && AEvent->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(AEvent)->key()) {
        case Qt::Key_Up: MoveSelection(-1); return true;
        case Qt::Key_Down: MoveSelection(1); return true;
        // Enter picks the selected function, not the default button.
        case Qt::Key_Return:
        case Qt::Key_Enter: FunctionsDblClick(); return true;
        default: break;
        }
    }
    return QDialog::eventFilter(AWatched, AEvent);
}

bool ShowInsertFunctionDialog(TgmCustomSpreadSheet* ASpreadSheet, QString& AName)
{
    QWidget* control = ControlOf(ASpreadSheet);
    TgmSpreadSheetInsertFunctionDialogForm dialog(control ? control->window() : nullptr);
    dialog.Initialize(ASpreadSheet);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // OK can also close the dialog while the list is empty, so the selection is checked again.
    // AName is written only on success and keeps its old value otherwise.
    TgmSpreadSheetFunctionInfo* info = dialog.SelectedFunction();
    if (!info)
        return false;
    AName = info->Name;
    return true;
}
