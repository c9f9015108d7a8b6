#pragma once
// Protect Sheet, Protect Structure and the workbook's password prompt.
//
// The protection dialogs edit a working copy of the options; nothing reaches
// the model before Save. A typed password must be typed again (the
// confirmation prompt) before OK closes the dialog; the password then
// becomes a record of the model's protection-info class, which keeps only its
// hash. The password box is emptied when the dialog closes and every copy the
// dialog took is overwritten (gmWipeString); no password is logged.

#include "platform/widgets/PasswordDialog.h"
#include "spreadsheet/dialogs/DialogControls.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class TgmCustomSpreadSheet;
class TgmSpreadSheetTableView;
struct TuiResourceString;

// The password prompt of a workbook: the platform's prompt, owned by the
// workbook's window.
class TgmSpreadSheetPasswordDialogForm : public TgmPasswordDialogForm
{
public:
    TgmSpreadSheetPasswordDialogForm(QWidget* AOwner, TgmCustomSpreadSheet* ASpreadSheet,
                                     TgmPasswordDialogFormMode AMode);

    static bool Execute(QWidget* AOwner, TgmCustomSpreadSheet* ASpreadSheet, QString& APassword,
                        TgmPasswordDialogFormMode AMode);
    static bool ExecuteConfirmation(QWidget* AOwner, TgmCustomSpreadSheet* ASpreadSheet, const QString& APassword);

protected:
    void Initialize() override;

private:
    TgmCustomSpreadSheet* FSpreadSheet;
};

// The window that owns the workbook's dialogs: the one holding its control,
// else the active window.
QWidget* gmSpreadSheetDialogOwner(TgmCustomSpreadSheet* ASpreadSheet);

// The password box and the OK rule both protection dialogs share.
class TgmSpreadSheetCustomProtectDialogForm : public TgmSpreadSheetOkCancelDialogForm
{
public:
    explicit TgmSpreadSheetCustomProtectDialogForm(QWidget* AOwner);
    ~TgmSpreadSheetCustomProtectDialogForm() override;

    QLineEdit* PasswordEdit() const { return FPassword; }
    QCheckBox* ProtectCheck() const { return FProtect; }

    // A typed password must be confirmed before the dialog closes with OK.
    void accept() override;
    void done(int AResult) override;

protected:
    // The password row, hidden when the model makes no password records.
    void AddPasswordRow();
    void SetPasswordCaption(const TuiResourceString& AText);
    // OK is enabled only while the protect box is ticked.
    void UpdateButtons();
    // The typed password as a record (nullptr when none was typed).
    std::unique_ptr<IgmSpreadSheetProtectionInfo> CreateProtectionInfo() const;

    TgmCustomSpreadSheet* FSpreadSheet = nullptr;
    QCheckBox* FProtect;

private:
    QLabel* FPasswordLabel = nullptr;
    QLineEdit* FPassword = nullptr;
    // The password taken out of its box when the dialog closed with OK.
    QString FAcceptedPassword;
};

class TgmSpreadSheetProtectSheetDialogForm : public TgmSpreadSheetCustomProtectDialogForm
{
public:
    struct TPermission
    {
        TgmSpreadSheetSheetProtectionPermission Permission;
        const TuiResourceString* Text;
    };
    // The permissions in the order the list shows them.
    static const std::array<TPermission, TgmSpreadSheetSheetProtectionOptions::PermissionCount> Permissions;

    explicit TgmSpreadSheetProtectSheetDialogForm(QWidget* AOwner);

    virtual void ApplyLocalizations();
    virtual void Initialize(TgmSpreadSheetTableView* ASheet);
    virtual void Load(const TgmSpreadSheetSheetProtectionOptions& AOptions);
    virtual void Save(TgmSpreadSheetSheetProtectionOptions& AOptions);

    QListWidget* PermissionList() const { return FList; }

private:
    void PermissionClicked(QListWidgetItem* AItem);
    void LoadPermissions();

    TgmSpreadSheetTableView* FSheet = nullptr;
    TgmSpreadSheetSheetProtectionOptions FOptions;
    QLabel* FListLabel;
    QListWidget* FList;
};

class TgmSpreadSheetProtectWorkbookDialogForm : public TgmSpreadSheetCustomProtectDialogForm
{
public:
    explicit TgmSpreadSheetProtectWorkbookDialogForm(QWidget* AOwner);

    virtual void ApplyLocalizations();
    virtual void Initialize(TgmCustomSpreadSheet* ASpreadSheet);
    virtual void Load(const TgmSpreadSheetWorkbookProtectionOptions& AOptions);
    virtual void Save(TgmSpreadSheetWorkbookProtectionOptions& AOptions);

private:
    QLabel* FHeading;
};

void ShowProtectSheetDialog(TgmSpreadSheetTableView* ASheet);
void ShowProtectWorkbookDialog(TgmCustomSpreadSheet* ASpreadSheet);
bool ShowPasswordDialog(TgmCustomSpreadSheet* ASpreadSheet, TgmPasswordDialogFormMode AMode, QString& APassword);
