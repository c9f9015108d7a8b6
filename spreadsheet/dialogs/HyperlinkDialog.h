#pragma once
// Edit Hyperlink: inserts a hyperlink on the selected cells, or edits or
// removes an existing one. The dialog edits a detached copy
// (TgmSpreadSheetEditingHyperlink); OK hands it to the sheet's hyperlink list
// as one undo step, Remove link deletes the edited hyperlink (undoable too),
// Cancel changes nothing. The texts it builds from its boxes are
// HyperlinkEditing.h's.

#include "spreadsheet/dialogs/controllers/HyperlinkEditing.h"

#include <QDialog>
#include <memory>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TgmSpreadSheetTableView;

class TgmSpreadSheetEditHyperlinkDialogForm : public QDialog
{
public:
    // The answer of Remove link (besides Accepted and Rejected).
    static constexpr int RemoveLinkResult = 2;

    TgmSpreadSheetEditHyperlinkDialogForm(QWidget* AOwner);
    ~TgmSpreadSheetEditHyperlinkDialogForm() override;

    virtual std::unique_ptr<TgmSpreadSheetEditingHyperlink> CreateEditingHyperlink();
    virtual void Initialize(TgmSpreadSheetTableView* ASheet, TgmSpreadSheetHyperlink* AHyperlink);

    TgmSpreadSheetEditingHyperlink* EditingHyperlink() const { return FEditingHyperlink.get(); }
    TgmSpreadSheetHyperlinkValueType ActivePage() const { return FActivePage; }
    void SetActivePage(TgmSpreadSheetHyperlinkValueType APage);

    QLineEdit* DisplayTextEdit() const { return FDisplayText; }
    QLineEdit* ScreenTipEdit() const { return FScreenTip; }
    QLineEdit* AddressEdit() const { return FAddress; }
    QLineEdit* CellReferenceEdit() const { return FCellReference; }
    QTreeWidget* PlaceTree() const { return FPlaces; }
    QLineEdit* EMailEdit() const { return FEMail; }
    QLineEdit* SubjectEdit() const { return FSubject; }
    QToolButton* PageButton(TgmSpreadSheetHyperlinkValueType APage) const { return FPageButtons[APage]; }
    QPushButton* OKButton() const;
    QPushButton* RemoveLinkButton() const { return FRemoveLink; }

private:
    void CreatePages();
    void ApplyLocalizations();
    void FillPlaceTree();
    QTreeWidgetItem* TargetNode() const;
    void Load();
    bool IsDisplayTextEnabled() const;
    // The value of the active page into the working copy, then the automatic
    // display text and OK.
    void UpdateValue();
    void UpdateOK();
    void AddressEdited(const QString& AText);
    void EMailEdited(const QString& AText);
    void EMailFinished();
    void DisplayTextEdited(const QString& AText);
    void BrowseForFile();

    TgmSpreadSheetTableView* FSheet = nullptr;
    TgmSpreadSheetHyperlink* FHyperlink = nullptr;
    std::unique_ptr<TgmSpreadSheetEditingHyperlink> FEditingHyperlink;
    TgmSpreadSheetHyperlinkValueType FActivePage = hvtFileOrWebPage;
    bool FDisplayTextChanged = false;
    bool FIsUpdating = false;
    QString FPrevText;
    QTreeWidgetItem* FSheets = nullptr;
    QTreeWidgetItem* FNames = nullptr;

    QLabel* FLinkToLabel;
    QToolButton* FPageButtons[3];
    QStackedWidget* FPages;
    QLabel* FDisplayTextLabel;
    QLineEdit* FDisplayText;
    QLabel* FScreenTipLabel;
    QLineEdit* FScreenTip;
    QLabel* FAddressLabel;
    QLineEdit* FAddress;
    QToolButton* FBrowse;
    QLabel* FCellReferenceLabel;
    QLineEdit* FCellReference;
    QLabel* FPlacesLabel;
    QTreeWidget* FPlaces;
    QLabel* FEMailLabel;
    QLineEdit* FEMail;
    QLabel* FSubjectLabel;
    QLineEdit* FSubject;
    QDialogButtonBox* FButtons;
    QPushButton* FRemoveLink;
};

void ShowEditHyperlinkDialog(TgmSpreadSheetTableView* ASheet, TgmSpreadSheetHyperlink* AHyperlink);
