/*
 * Runs a modal password prompt whose boxes depend on the mode. The static functions build a form
 * on the stack and hand over to Run, which clears the caller's string, sets the texts, waits for
 * the user, takes the typed text and empties the boxes. RunConfirmation goes through Run as well
 * and compares the result with the expected password.
 */
#include "platform/widgets/PasswordDialog.h"

#include "platform/Localizer.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

GM_RESOURCESTRING(suiPasswordDialogCaption, "Password", "Пароль");
GM_RESOURCESTRING(suiPasswordDialogConfirmCaption, "Confirm Password", "Подтверждение пароля");
GM_RESOURCESTRING(suiPasswordDialogPassword, "&Password:", "&Пароль:");
GM_RESOURCESTRING(suiPasswordDialogConfirmPassword, "&Reenter password to proceed:",
                  "&Введите пароль ещё раз:");
GM_RESOURCESTRING(suiPasswordDialogButtonOK, "OK", "ОК");
GM_RESOURCESTRING(suiPasswordDialogButtonCancel, "Cancel", "Отмена");

QString gmTakePasswordText(QLineEdit* ABox)
{
    QString text = ABox->text();
    ABox->setText(QString());
    return text;
}

TgmPasswordDialogForm::TgmPasswordDialogForm(QWidget* AOwner, TgmPasswordDialogFormMode AMode)
    : QDialog(AOwner),
      FMode(AMode),
      FPasswordLabel(new QLabel(this)),
      FPassword(new QLineEdit(this)),
      FButtons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    layout->addLayout(form);
    layout->addWidget(FButtons);
    FPassword->setEchoMode(QLineEdit::Password);
    FPasswordLabel->setBuddy(FPassword);
    form->addRow(FPasswordLabel, FPassword);
    // The second label and box exist only in this mode. The other methods test these pointers for
    // null instead of asking for the mode.
    if (AMode == pdmNew) {
        FConfirmationLabel = new QLabel(this);
        FConfirmation = new QLineEdit(this);
        FConfirmation->setEchoMode(QLineEdit::Password);
        FConfirmationLabel->setBuddy(FConfirmation);
        form->addRow(FConfirmationLabel, FConfirmation);
        connect(FPassword, &QLineEdit::textChanged, this, &TgmPasswordDialogForm::UpdateButtons);
        connect(FConfirmation, &QLineEdit::textChanged, this, &TgmPasswordDialogForm::UpdateButtons);
    }
    FButtons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(FButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The boxes are child widgets, deleted later by the base class, so they can still be emptied here.
TgmPasswordDialogForm::~TgmPasswordDialogForm()
{
    WipeBoxes();
}

// Run calls this after construction; a call from the constructor would not reach an override in a
// derived class.
void TgmPasswordDialogForm::Initialize()
{
    setWindowTitle((FMode == pdmConfirmation ? suiPasswordDialogConfirmCaption : suiPasswordDialogCaption).Text());
    FPasswordLabel->setText(
        (FMode == pdmConfirmation ? suiPasswordDialogConfirmPassword : suiPasswordDialogPassword).Text());
    if (FConfirmationLabel)
        FConfirmationLabel->setText(suiPasswordDialogConfirmPassword.Text());
    FButtons->button(QDialogButtonBox::Ok)->setText(suiPasswordDialogButtonOK.Text());
    FButtons->button(QDialogButtonBox::Cancel)->setText(suiPasswordDialogButtonCancel.Text());
    UpdateButtons();
}

// Without a second box the OK button stays as it is. Two empty boxes count as equal, so OK is
// enabled when a new-password prompt opens.
void TgmPasswordDialogForm::UpdateButtons()
{
    if (FConfirmation)
        FButtons->button(QDialogButtonBox::Ok)->setEnabled(FPassword->text() == FConfirmation->text());
}

void TgmPasswordDialogForm::WipeBoxes()
{
    for (QLineEdit* box : {FPassword, FConfirmation})
        if (box) {
            // Emptying a box that has text emits textChanged, so in the new-password mode
            // UpdateButtons runs in between.
            QString text = gmTakePasswordText(box);
            gmWipeString(text);
        }
}

bool TgmPasswordDialogForm::Run(QString& APassword)
{
    // This happens before the prompt opens, so after a cancel the caller has an empty string and
    // not its former value.
    gmWipeString(APassword);
    Initialize();
    const bool confirmed = exec() == QDialog::Accepted;
    if (confirmed)
        APassword = gmTakePasswordText(FPassword);
    // After OK the first box is already empty, but the second one still holds its text; after a
    // cancel both may.
    WipeBoxes();
    return confirmed;
}

bool TgmPasswordDialogForm::RunConfirmation(const QString& APassword)
{
    QString typed;
    // A cancelled prompt gives false without comparing. The comparison is exact, including case.
    const bool confirmed = Run(typed) && typed == APassword;
    gmWipeString(typed);
    return confirmed;
}

bool TgmPasswordDialogForm::Execute(QWidget* AOwner, QString& APassword, TgmPasswordDialogFormMode AMode)
{
    TgmPasswordDialogForm form(AOwner, AMode);
    return form.Run(APassword);
}

bool TgmPasswordDialogForm::ExecuteConfirmation(QWidget* AOwner, const QString& APassword)
{
    TgmPasswordDialogForm form(AOwner, pdmConfirmation);
    return form.RunConfirmation(APassword);
}
