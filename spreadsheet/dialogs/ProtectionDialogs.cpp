/*
 * Runs the password prompt and the two dialogs that switch on protection for a sheet or for the
 * workbook structure. Both dialogs share a frame that holds the Protect box, the optional password
 * row and the password's path: accept has it confirmed, done moves it out of the edit box, Save
 * turns it into protection info through CreateProtectionInfo, and the destructor wipes what is
 * left. Callers go through Initialize, Load, exec and, only after OK, Save. The sheet dialog edits
 * a private copy of the options, so a cancelled dialog changes nothing.
 */
#include "spreadsheet/dialogs/ProtectionDialogs.h"

#include "platform/Localizer.h"
#include "platform/ScopeExit.h"
#include "spreadsheet/dialogs/controllers/DialogMessages.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

// The host is not known to be a widget, hence the dynamic cast. If there is no spreadsheet or its
// host is no widget, the active window serves, and that may be null, which gives a dialog without
// a parent.
QWidget* gmSpreadSheetDialogOwner(TgmCustomSpreadSheet* ASpreadSheet)
{
    if (ASpreadSheet)
        if (auto* control = dynamic_cast<QWidget*>(ASpreadSheet->Host()))
            return control->window();
    return QApplication::activeWindow();
}

// Password prompt

TgmSpreadSheetPasswordDialogForm::TgmSpreadSheetPasswordDialogForm(QWidget* AOwner,
                                                                   TgmCustomSpreadSheet* ASpreadSheet,
                                                                   TgmPasswordDialogFormMode AMode)
    : TgmPasswordDialogForm(AOwner, AMode), FSpreadSheet(ASpreadSheet)
{
}

// The palette is taken over after the base set-up. With no spreadsheet, or a host that is no
// widget, the prompt keeps its own palette.
void TgmSpreadSheetPasswordDialogForm::Initialize()
{
    TgmPasswordDialogForm::Initialize();
    if (QWidget* control = FSpreadSheet ? dynamic_cast<QWidget*>(FSpreadSheet->Host()) : nullptr)
        setPalette(control->palette());
}

bool TgmSpreadSheetPasswordDialogForm::Execute(QWidget* AOwner, TgmCustomSpreadSheet* ASpreadSheet,
                                               QString& APassword, TgmPasswordDialogFormMode AMode)
{
    TgmSpreadSheetPasswordDialogForm form(AOwner, ASpreadSheet, AMode);
    return form.Run(APassword);
}

bool TgmSpreadSheetPasswordDialogForm::ExecuteConfirmation(QWidget* AOwner, TgmCustomSpreadSheet* ASpreadSheet,
                                                           const QString& APassword)
{
    // The mode is fixed here, as RunConfirmation compares a new entry with a password already
    // given rather than returning one.
    TgmSpreadSheetPasswordDialogForm form(AOwner, ASpreadSheet, pdmConfirmation);
    return form.RunConfirmation(APassword);
}

bool ShowPasswordDialog(TgmCustomSpreadSheet* ASpreadSheet, TgmPasswordDialogFormMode AMode, QString& APassword)
{
    return TgmSpreadSheetPasswordDialogForm::Execute(gmSpreadSheetDialogOwner(ASpreadSheet), ASpreadSheet, APassword,
                                                     AMode);
}

// The frame of both protection dialogs

TgmSpreadSheetCustomProtectDialogForm::TgmSpreadSheetCustomProtectDialogForm(QWidget* AOwner)
    : TgmSpreadSheetOkCancelDialogForm(AOwner), FProtect(new QCheckBox(this))
{
    // Ticked before the connection is made, so no signal fires yet. The box is not placed in a
    // layout here: each derived dialog adds it where it wants it.
    FProtect->setChecked(true);
    connect(FProtect, &QCheckBox::toggled, this, &TgmSpreadSheetCustomProtectDialogForm::UpdateButtons);
}

// Covers a form destroyed without passing through done, when typed text may still sit in the edit
// box. The child widgets are deleted later, by the base destructor, so FPassword can still be used
// here; it is null if no password row was added.
TgmSpreadSheetCustomProtectDialogForm::~TgmSpreadSheetCustomProtectDialogForm()
{
    gmWipeString(FAcceptedPassword);
    if (FPassword) {
        QString typed = gmTakePasswordText(FPassword);
        gmWipeString(typed);
    }
}

// Called by the derived constructors rather than by the frame's own, so that the row follows
// whatever they have already put into the content layout.
void TgmSpreadSheetCustomProtectDialogForm::AddPasswordRow()
{
    FPasswordLabel = new QLabel(this);
    FPassword = new QLineEdit(this);
    FPassword->setEchoMode(QLineEdit::Password);
    FPasswordLabel->setBuddy(FPassword);
    Content()->addWidget(FPasswordLabel);
    Content()->addWidget(FPassword);
    // Without a registered protection info class a password could not be turned into anything, so
    // the row is hidden. It still exists, so captions can be set, and its empty text makes accept
    // skip the confirmation.
    const bool visible = gmSpreadSheetProtectionInfoClass() != nullptr;
    FPasswordLabel->setVisible(visible);
    FPassword->setVisible(visible);
}

// AddPasswordRow must have run, as the label is used without a check.
void TgmSpreadSheetCustomProtectDialogForm::SetPasswordCaption(const TuiResourceString& AText)
{
    FPasswordLabel->setText(AText.Text());
}

void TgmSpreadSheetCustomProtectDialogForm::UpdateButtons()
{
    // Since OK needs the tick, Save after a click on OK finds the Protect box checked.
    Buttons()->button(QDialogButtonBox::Ok)->setEnabled(FProtect->isChecked());
}

// An empty password means protection without one and needs no confirmation. A failed or cancelled
// confirmation returns before the base call, so the dialog stays open with the typed text still in
// its box for another try.
void TgmSpreadSheetCustomProtectDialogForm::accept()
{
    if (FPassword && !FPassword->text().isEmpty()) {
        QString typed = FPassword->text();
        const bool confirmed = TgmSpreadSheetPasswordDialogForm::ExecuteConfirmation(this, FSpreadSheet, typed);
        gmWipeString(typed);
        if (!confirmed)
            return;
    }
    // The base call leads to done with Accepted, and that is where the password is taken out of
    // the box.
    QDialog::accept();
}

// QDialog sends both accept and reject through this virtual method, which makes it the one place
// to empty the box.
void TgmSpreadSheetCustomProtectDialogForm::done(int AResult)
{
    // The box is emptied whatever the answer; the password stays only as
    // long as Save may need it.
    if (FPassword) {
        QString typed = gmTakePasswordText(FPassword);
        // On OK the text passes to FAcceptedPassword, which the destructor wipes; on any other
        // result it is wiped at once.
        if (AResult == QDialog::Accepted)
            FAcceptedPassword = typed;
        else
            gmWipeString(typed);
    }
    // Comes last because it hides the dialog and emits its result signals; a slot connected to
    // them already finds the password stored.
    QDialog::done(AResult);
}

// Reads the stored password, not the edit box, which done has emptied by now. It is therefore of
// use only after OK; before that, or with an empty password, the result is null and Save passes
// that null on.
std::unique_ptr<IgmSpreadSheetProtectionInfo> TgmSpreadSheetCustomProtectDialogForm::CreateProtectionInfo() const
{
    const TgmSpreadSheetProtectionInfoClass infoClass = gmSpreadSheetProtectionInfoClass();
    if (FAcceptedPassword.isEmpty() || !infoClass)
        return nullptr;
    return infoClass(FAcceptedPassword);
}

// Protect Sheet

const std::array<TgmSpreadSheetProtectSheetDialogForm::TPermission, TgmSpreadSheetSheetProtectionOptions::PermissionCount>
    TgmSpreadSheetProtectSheetDialogForm::Permissions = {{
        {sppSelectLockedCells, &sgmProtectSheetDialogAllowSelectLockedCells},
        {sppSelectUnlockedCells, &sgmProtectSheetDialogAllowSelectUnlockedCells},
        {sppFormatCells, &sgmProtectSheetDialogAllowFormatCells},
        {sppResizeColumns, &sgmProtectSheetDialogAllowResizeColumns},
        {sppResizeRows, &sgmProtectSheetDialogAllowResizeRows},
        {sppEditContainers, &sgmProtectSheetDialogAllowEditContainers},
        {sppEditHyperlinks, &sgmProtectSheetDialogAllowEditHyperlinks},
        {sppInsertColumns, &sgmProtectSheetDialogAllowInsertColumns},
        {sppInsertRows, &sgmProtectSheetDialogAllowInsertRows},
        {sppDeleteColumns, &sgmProtectSheetDialogAllowDeleteColumns},
        {sppDeleteRows, &sgmProtectSheetDialogAllowDeleteRows},
        {sppSort, &sgmProtectSheetDialogAllowSort},
    }};

TgmSpreadSheetProtectSheetDialogForm::TgmSpreadSheetProtectSheetDialogForm(QWidget* AOwner)
    : TgmSpreadSheetCustomProtectDialogForm(AOwner), FListLabel(new QLabel(this)), FList(new QListWidget(this))
{
    Content()->addWidget(FProtect);
    AddPasswordRow();
    FListLabel->setBuddy(FList);
    Content()->addWidget(FListLabel);
    Content()->addWidget(FList);
    // Permission rows do not exist yet; Initialize creates them, so until then the list sends
    // nothing.
    connect(FList, &QListWidget::itemChanged, this, &TgmSpreadSheetProtectSheetDialogForm::PermissionClicked);
}

void TgmSpreadSheetProtectSheetDialogForm::ApplyLocalizations()
{
    setWindowTitle(sgmProtectSheetDialogCaption.Text());
    SetButtonTexts(sgmProtectSheetDialogButtonOK, sgmProtectSheetDialogButtonCancel);
    SetPasswordCaption(sgmProtectSheetDialogPassword);
    FListLabel->setText(sgmProtectSheetDialogPermissions.Text());
    FProtect->setText(sgmProtectSheetDialogProtect.Text());
    // Row i stands for Permissions[i] throughout this dialog, so the list must never be sorted or
    // reordered.
    for (int i = 0; i < FList->count(); ++i)
        FList->item(i)->setText(Permissions[size_t(i)].Text->Text());
}

void TgmSpreadSheetProtectSheetDialogForm::Initialize(TgmSpreadSheetTableView* ASheet)
{
    FSheet = ASheet;
    FSpreadSheet = ASheet->SpreadSheet();
    // Stays in force to the end of the method, covering the captions set by ApplyLocalizations
    // too. Changing an item's flags, check state or text emits itemChanged, and PermissionClicked
    // would take each one for a click and write to FOptions.
    const QSignalBlocker blocker(FList);
    for (size_t i = 0; i < Permissions.size(); ++i) {
        auto* item = new QListWidgetItem(FList);
        // Selection is left out of the flags: a row can be ticked but not highlighted as a choice.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    ApplyLocalizations();
    UpdateButtons();
}

// Call it after Initialize, since it only sets the marks of rows that exist. The Protect box is
// not touched and keeps the tick from the constructor.
void TgmSpreadSheetProtectSheetDialogForm::Load(const TgmSpreadSheetSheetProtectionOptions& AOptions)
{
    FOptions.Assign(AOptions);
    LoadPermissions();
}

void TgmSpreadSheetProtectSheetDialogForm::LoadPermissions()
{
    // Without the blocker, each mark that changes would re-enter PermissionClicked, and through it
    // this method, in the middle of the loop.
    const QSignalBlocker blocker(FList);
    for (int i = 0; i < FList->count(); ++i)
        FList->item(i)->setCheckState(FOptions.GetPermission(Permissions[size_t(i)].Permission) ? Qt::Checked
                                                                                              : Qt::Unchecked);
}

void TgmSpreadSheetProtectSheetDialogForm::PermissionClicked(QListWidgetItem* AItem)
{
    // The item carries no permission of its own; its row leads to the table entry. An item that is
    // not in the list gives -1.
    const int row = FList->row(AItem);
    if (row < 0)
        return;
    FOptions.SetPermission(Permissions[size_t(row)].Permission, AItem->checkState() == Qt::Checked);
    // The options tie the two selection permissions together: show what
    // they made of the click.
    LoadPermissions();
}

// Assign goes first so that, whatever it copies, the protection info and the flag set after it
// have the last word. Protection is switched on only once the permissions and the info are in
// place.
void TgmSpreadSheetProtectSheetDialogForm::Save(TgmSpreadSheetSheetProtectionOptions& AOptions)
{
    AOptions.Assign(FOptions);
    AOptions.SetProtectionInfo(CreateProtectionInfo());
    AOptions.SetProtected(FProtect->isChecked());
}

// ASheet must not be null: it is used before any check. Its options are written only after OK.
void ShowProtectSheetDialog(TgmSpreadSheetTableView* ASheet)
{
    TgmSpreadSheetProtectSheetDialogForm form(gmSpreadSheetDialogOwner(ASheet->SpreadSheet()));
    form.Initialize(ASheet);
    form.Load(*ASheet->OptionsProtection());
    if (form.exec() == QDialog::Accepted)
        form.Save(*ASheet->OptionsProtection());
}

// Protect Structure

TgmSpreadSheetProtectWorkbookDialogForm::TgmSpreadSheetProtectWorkbookDialogForm(QWidget* AOwner)
    : TgmSpreadSheetCustomProtectDialogForm(AOwner), FHeading(new QLabel(this))
{
    // The order of these calls is the order on screen: heading, Protect box, password row.
    Content()->addWidget(FHeading);
    Content()->addWidget(FProtect);
    AddPasswordRow();
}

void TgmSpreadSheetProtectWorkbookDialogForm::ApplyLocalizations()
{
    setWindowTitle(sgmProtectWorkbookDialogCaption.Text());
    SetButtonTexts(sgmProtectWorkbookDialogButtonOK, sgmProtectWorkbookDialogButtonCancel);
    FHeading->setText(sgmProtectWorkbookDialogProtectionOptions.Text());
    FProtect->setText(sgmProtectWorkbookDialogProtectStructure.Text());
    SetPasswordCaption(sgmProtectWorkbookDialogPassword);
}

void TgmSpreadSheetProtectWorkbookDialogForm::Initialize(TgmCustomSpreadSheet* ASpreadSheet)
{
    FSpreadSheet = ASpreadSheet;
    ApplyLocalizations();
}

void TgmSpreadSheetProtectWorkbookDialogForm::Load(const TgmSpreadSheetWorkbookProtectionOptions& AOptions)
{
    // The box is cleared only when protection is on and yet allows structure changes. An
    // unprotected workbook, or one with its structure locked, shows it ticked.
    FProtect->setChecked(!(AOptions.Protected() && AOptions.AllowChangeStructure()));
    // setChecked emits toggled only on a real change, so a box that was already ticked would leave
    // the state of OK unset.
    UpdateButtons();
}

// The box means the opposite of the option: ticked gives AllowChangeStructure false. The protected
// flag goes on last, after the structure setting and the info.
void TgmSpreadSheetProtectWorkbookDialogForm::Save(TgmSpreadSheetWorkbookProtectionOptions& AOptions)
{
    AOptions.SetAllowChangeStructure(!FProtect->isChecked());
    AOptions.SetProtectionInfo(CreateProtectionInfo());
    AOptions.SetProtected(true);
}

void ShowProtectWorkbookDialog(TgmCustomSpreadSheet* ASpreadSheet)
{
    TgmSpreadSheetProtectWorkbookDialogForm form(gmSpreadSheetDialogOwner(ASpreadSheet));
    form.Initialize(ASpreadSheet);
    form.Load(*ASpreadSheet->OptionsProtection());
    if (form.exec() != QDialog::Accepted)
        return;
    // The update starts only after the dialog has closed, so it is not held open while the user
    // decides. It groups the three changes made by Save.
    ASpreadSheet->BeginUpdate(lsimNever);
    // Declared before Save so that EndUpdate runs on every way out of the function, an exception
    // in Save included.
    TuiScopeExit unlock([ASpreadSheet] { ASpreadSheet->EndUpdate(); });
    form.Save(*ASpreadSheet->OptionsProtection());
}
