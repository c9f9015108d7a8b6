#pragma once
// The password prompt: a masked box, OK and Cancel. Three modes: a new
// password (typed twice; OK only while both agree), a query (typed once) and
// a confirmation (typed again; the caller's password must be matched).
//
// Typed passwords are not left lying in memory: the boxes are emptied when
// the prompt closes and the copies the prompt made are overwritten before
// they are freed (gmWipeString). What the caller receives is the caller's
// to wipe. Nothing here logs or shows a password.

#include "platform/WipeString.h"

#include <QDialog>
#include <QString>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
struct TuiResourceString;

enum TgmPasswordDialogFormMode : quint8 { pdmNew, pdmQuery, pdmConfirmation };

extern const TuiResourceString suiPasswordDialogCaption;
extern const TuiResourceString suiPasswordDialogConfirmCaption;
extern const TuiResourceString suiPasswordDialogPassword;
extern const TuiResourceString suiPasswordDialogConfirmPassword;
extern const TuiResourceString suiPasswordDialogButtonOK;
extern const TuiResourceString suiPasswordDialogButtonCancel;

// Takes the text out of a password box, leaving the box empty (its editing
// history goes with it), so that the string returned is the last holder of
// the characters.
QString gmTakePasswordText(QLineEdit* ABox);

class TgmPasswordDialogForm : public QDialog
{
public:
    TgmPasswordDialogForm(QWidget* AOwner, TgmPasswordDialogFormMode AMode);
    ~TgmPasswordDialogForm() override;

    TgmPasswordDialogFormMode Mode() const { return FMode; }
    QLineEdit* PasswordEdit() const { return FPassword; }
    // The second box of a new password; nullptr in the other modes.
    QLineEdit* ConfirmationEdit() const { return FConfirmation; }
    QDialogButtonBox* Buttons() const { return FButtons; }

    // Runs the prompt; True with the typed password when confirmed. APassword
    // is emptied first.
    static bool Execute(QWidget* AOwner, QString& APassword, TgmPasswordDialogFormMode AMode);
    // Asks for APassword again; True when the same text was typed.
    static bool ExecuteConfirmation(QWidget* AOwner, const QString& APassword);

protected:
    // Texts and look; called once the form is built, before it is shown.
    virtual void Initialize();
    // Runs the prompt already built (see Execute).
    bool Run(QString& APassword);
    bool RunConfirmation(const QString& APassword);

private:
    void WipeBoxes();
    void UpdateButtons();

    TgmPasswordDialogFormMode FMode;
    QLabel* FPasswordLabel;
    QLineEdit* FPassword;
    QLabel* FConfirmationLabel = nullptr;
    QLineEdit* FConfirmation = nullptr;
    QDialogButtonBox* FButtons;
};
