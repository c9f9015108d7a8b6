/*
 * Offers one of two panels for a paste: check boxes for the parts of the cells, or a list of
 * clipboard formats. Initialize tests the clipboard against the active sheet, picks the panel and
 * fills the list; it has to run before the form is shown. Each change of a control passes through
 * UpdateControls, which decides whether OK is available. After OK, Apply turns the controls into
 * options and hands them, with a format, to the clipboard commands. The visible list and the
 * vector of format pointers run in parallel, row for row.
 */
#include "spreadsheet/dialogs/PasteSpecialDialog.h"

#include "spreadsheet/dialogs/controllers/DialogMessages.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/view/ClipboardHelper.h"
#include "spreadsheet/view/ViewInfo.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Members are initialised in the order the class declares them, so each group widget must stay
// declared ahead of the controls that take it as parent. The two radio buttons share one parent,
// which makes them exclude each other without a button group.
TgmSpreadSheetPasteSpecialDialogForm::TgmSpreadSheetPasteSpecialDialogForm()
    : TgmSpreadSheetOkCancelDialogForm(nullptr),
      FOptionsGroup(new QWidget(this)),
      FOptionsLabel(new QLabel(FOptionsGroup)),
      FValues(new QCheckBox(FOptionsGroup)),
      FFormulas(new QCheckBox(FOptionsGroup)),
      FComments(new QCheckBox(FOptionsGroup)),
      FStyles(new QCheckBox(FOptionsGroup)),
      FStylesAll(new QRadioButton(FOptionsGroup)),
      FStylesNumberFormatting(new QRadioButton(FOptionsGroup)),
      FColumnWidths(new QCheckBox(FOptionsGroup)),
      FSkipBlanks(new QCheckBox(FOptionsGroup)),
      FFormatsGroup(new QWidget(this)),
      FFormatsLabel(new QLabel(FFormatsGroup)),
      FFormats(new QListWidget(FFormatsGroup))
{
    auto* options = new QVBoxLayout(FOptionsGroup);
    options->setContentsMargins(0, 0, 0, 0);
    options->addWidget(FOptionsLabel);
    for (QWidget* control : std::initializer_list<QWidget*>{FValues, FFormulas, FComments, FStyles})
        options->addWidget(control);
    // The indent is only a nested layout; the radio buttons remain children of the options group,
    // so their exclusivity is unaffected.
    for (QRadioButton* radio : {FStylesAll, FStylesNumberFormatting}) {
        auto* indented = new QHBoxLayout();
        indented->addSpacing(20);
        indented->addWidget(radio);
        options->addLayout(indented);
    }
    options->addWidget(FColumnWidths);
    options->addWidget(FSkipBlanks);
    auto* formats = new QVBoxLayout(FFormatsGroup);
    formats->setContentsMargins(0, 0, 0, 0);
    FFormatsLabel->setBuddy(FFormats);
    formats->addWidget(FFormatsLabel);
    formats->addWidget(FFormats);
    Content()->addWidget(FOptionsGroup);
    Content()->addWidget(FFormatsGroup);

    // The defaults are set before the signals are connected, so they do not trigger
    // UpdateControls; Initialize makes the first call that matters.
    FValues->setChecked(true);
    FFormulas->setChecked(true);
    FComments->setChecked(true);
    FStyles->setChecked(true);
    FStylesAll->setChecked(true);
    for (QCheckBox* box : {FValues, FFormulas, FComments, FStyles, FColumnWidths, FSkipBlanks})
        connect(box, &QCheckBox::toggled, this, &TgmSpreadSheetPasteSpecialDialogForm::UpdateControls);
    // One radio button is enough: switching to the other always toggles this one too.
    connect(FStylesAll, &QRadioButton::toggled, this, &TgmSpreadSheetPasteSpecialDialogForm::UpdateControls);
    connect(FFormats, &QListWidget::currentRowChanged, this, &TgmSpreadSheetPasteSpecialDialogForm::UpdateControls);
    connect(FFormats, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

void TgmSpreadSheetPasteSpecialDialogForm::Initialize(TgmSpreadSheetViewInfo& AControl)
{
    FControl = &AControl;
    TgmSpreadSheetTableView* sheet = AControl.SpreadSheet()->ActiveSheetAsTable();
    // Without an active table sheet the test is skipped and the format list is shown.
    FOptionsShown =
        sheet && TgmSpreadSheetTableViewClipboardCommands::CanPasteFromClipboard(AControl, *sheet, {});
    FOptionsGroup->setVisible(FOptionsShown);
    FFormatsGroup->setVisible(!FOptionsShown);
    // Both containers are emptied together, so a second call starts again with matching rows.
    FFormatClasses.clear();
    FFormats->clear();
    // Formats the clipboard cannot supply are left out of both containers. If the second of three
    // is refused, the third gets row 1 in each. Only the address of a format is kept, so the
    // enumerated objects must outlive the form's use of them.
    TgmSpreadSheetTableViewClipboardHelper::EnumFormatsForPaste(
        [this, &AControl](const TgmSpreadSheetCustomClipboardFormat& AFormat) {
            if (!AFormat.CanLoadFromClipboard(AControl.Clipboard()))
                return;
            FFormatClasses.push_back(&AFormat);
            FFormats->addItem(AFormat.GetDescription());
        },
        FOptionsShown);
    // A row is selected even when the list is hidden, because UpdateControls requires one in both
    // modes. With no usable format the current row stays -1 and OK stays disabled.
    if (FFormats->count() > 0)
        FFormats->setCurrentRow(0);
    ApplyLocalizations();
    // Called outright, since an empty list may send no row change that would do it.
    UpdateControls();
}

void TgmSpreadSheetPasteSpecialDialogForm::ApplyLocalizations()
{
    setWindowTitle(sgmPasteSpecialDialogCaption.Text());
    SetButtonTexts(sgmPasteSpecialDialogButtonOK, sgmPasteSpecialDialogButtonCancel);
    FFormatsLabel->setText(sgmPasteSpecialDialogPasteFormat.Text());
    FOptionsLabel->setText(sgmPasteSpecialDialogPasteOptions.Text());
    FColumnWidths->setText(sgmPasteSpecialDialogPasteColumnWidths.Text());
    FComments->setText(sgmPasteSpecialDialogPasteComments.Text());
    FFormulas->setText(sgmPasteSpecialDialogPasteFormulas.Text());
    FSkipBlanks->setText(sgmPasteSpecialDialogPasteSkinBlanks.Text());
    FStyles->setText(sgmPasteSpecialDialogPasteStyles.Text());
    FValues->setText(sgmPasteSpecialDialogPasteValues.Text());
    FStylesAll->setText(sgmPasteSpecialDialogPasteStylesAll.Text());
    FStylesNumberFormatting->setText(sgmPasteSpecialDialogPasteStylesNumberFormatting.Text());
}

// Takes the check marks as they are, disabled controls included. With Values cleared and Formulas
// still ticked, the result holds Values false and Formulas true; weighing the combination is left
// to the choice object.
TgmSpreadSheetPasteSpecialChoice TgmSpreadSheetPasteSpecialDialogForm::Choice() const
{
    TgmSpreadSheetPasteSpecialChoice choice;
    choice.Values = FValues->isChecked();
    choice.Formulas = FFormulas->isChecked();
    choice.Comments = FComments->isChecked();
    choice.Styles = FStyles->isChecked();
    choice.NumberFormattingOnly = FStylesNumberFormatting->isChecked();
    choice.ColumnWidths = FColumnWidths->isChecked();
    choice.SkipBlanks = FSkipBlanks->isChecked();
    return choice;
}

TgmSpreadSheetClipboardPasteOptions TgmSpreadSheetPasteSpecialDialogForm::Options() const
{
    // In format mode the hidden check boxes have no say and the default options apply.
    return FOptionsShown ? Choice().Options() : gmSpreadSheetPasteOptionsDefault;
}

void TgmSpreadSheetPasteSpecialDialogForm::UpdateControls()
{
    FStylesAll->setEnabled(FStyles->isChecked());
    FStylesNumberFormatting->setEnabled(FStyles->isChecked());
    FFormulas->setEnabled(FValues->isChecked());
    // The parts are judged only while their panel is shown; in format mode a selected row is
    // sufficient.
    const bool canPaste = !FOptionsShown || Choice().CanPaste();
    Buttons()->button(QDialogButtonBox::Ok)->setEnabled(FFormats->currentRow() >= 0 && canPaste);
}

void TgmSpreadSheetPasteSpecialDialogForm::Apply()
{
    // With the options panel up the user sees no list, so the first usable format in enumeration
    // order is taken.
    const int row = FOptionsShown ? 0 : FFormats->currentRow();
    // The active sheet is asked for again here rather than remembered from Initialize. A null
    // FControl means Initialize never ran.
    TgmSpreadSheetTableView* sheet = FControl ? FControl->SpreadSheet()->ActiveSheetAsTable() : nullptr;
    const TgmSpreadSheetClipboardPasteOptions options = Options();
    // Nothing is pasted without a table sheet, without a valid row (-1 when none is selected) or
    // with empty options. The bounds check also covers row 0 of an empty vector in options mode.
    if (!sheet || row < 0 || size_t(row) >= FFormatClasses.size() || options.IsEmpty())
        return;
    TgmSpreadSheetTableViewClipboardCommands::PasteFromClipboardAs(*FControl, *sheet, *FFormatClasses[size_t(row)],
                                                                   options);
}

void ShowPasteSpecialDialog(TgmSpreadSheetViewInfo& AControl)
{
    TgmSpreadSheetPasteSpecialDialogForm form;
    // Initialize comes before exec because it chooses the panel and sets the state of OK; Apply
    // needs the form still alive, as it reads the controls.
    form.Initialize(AControl);
    if (form.exec() == QDialog::Accepted)
        form.Apply();
}
