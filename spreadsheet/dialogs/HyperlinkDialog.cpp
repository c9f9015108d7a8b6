/*
 * Edits a hyperlink through a working copy, so the sheet stays unchanged until the dialog is
 * accepted. Initialize makes the copy, fills the place tree and loads the fields; from then on the
 * edits rebuild the copy's value in UpdateValue from the active page, and UpdateOK decides whether
 * it may be accepted. FIsUpdating is raised while the code fills controls, so that their signals
 * do not write half-loaded fields back. ShowEditHyperlinkDialog finally adds, changes or deletes
 * the link according to the dialog's result.
 */
#include "spreadsheet/dialogs/HyperlinkDialog.h"

#include "spreadsheet/dialogs/ProtectionDialogs.h"
#include "spreadsheet/dialogs/controllers/DialogMessages.h"
#include "spreadsheet/formulas/AbstractFormulaParser.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/references/ReferenceText.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// What a node of the place tree stands for.
constexpr int NodeSheetRole = Qt::UserRole;
// Holds the address of a defined name, as NodeSheetRole holds that of a sheet. A child node
// carries one of the two; the two headings carry neither.
constexpr int NodeNameRole = Qt::UserRole + 1;

// The label starts without text; ApplyLocalizations supplies it, including the mnemonic that moves
// the focus to the buddy.
QLabel* BuddyLabel(QWidget* AParent, QWidget* ABuddy)
{
    auto* label = new QLabel(AParent);
    label->setBuddy(ABuddy);
    return label;
}

} // namespace

// Builds and connects the controls but leaves them without captions or data. Initialize has to run
// before the dialog is shown, because the handlers work on the copy it creates.
TgmSpreadSheetEditHyperlinkDialogForm::TgmSpreadSheetEditHyperlinkDialogForm(QWidget* AOwner)
    : QDialog(AOwner),
      FLinkToLabel(new QLabel(this)),
      FPages(new QStackedWidget(this)),
      FDisplayText(new QLineEdit(this)),
      FScreenTip(new QLineEdit(this)),
      FAddress(new QLineEdit(this)),
      FBrowse(new QToolButton(this)),
      FCellReference(new QLineEdit(this)),
      FPlaces(new QTreeWidget(this)),
      FEMail(new QLineEdit(this)),
      FSubject(new QLineEdit(this)),
      FButtons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)),
      FRemoveLink(new QPushButton(this))
{
    FDisplayTextLabel = BuddyLabel(this, FDisplayText);
    FScreenTipLabel = BuddyLabel(this, FScreenTip);
    FAddressLabel = BuddyLabel(this, FAddress);
    FCellReferenceLabel = BuddyLabel(this, FCellReference);
    FPlacesLabel = BuddyLabel(this, FPlaces);
    FEMailLabel = BuddyLabel(this, FEMail);
    FSubjectLabel = BuddyLabel(this, FSubject);
    CreatePages();
    // A button with the destructive role triggers neither accepted nor rejected, so its click is
    // connected separately and ends the dialog with a result of its own.
    FButtons->addButton(FRemoveLink, QDialogButtonBox::DestructiveRole);
    FButtons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(FButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(FButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(FRemoveLink, &QPushButton::clicked, this, [this] { done(RemoveLinkResult); });

    // textEdited reports typing but not setText, so the handlers may correct the text without
    // calling themselves again. The tree's currentItemChanged also fires on changes made by code,
    // which is where UpdateValue needs its FIsUpdating check.
    connect(FAddress, &QLineEdit::textEdited, this, &TgmSpreadSheetEditHyperlinkDialogForm::AddressEdited);
    connect(FCellReference, &QLineEdit::textEdited, this, &TgmSpreadSheetEditHyperlinkDialogForm::UpdateValue);
    connect(FEMail, &QLineEdit::textEdited, this, &TgmSpreadSheetEditHyperlinkDialogForm::EMailEdited);
    connect(FEMail, &QLineEdit::editingFinished, this, &TgmSpreadSheetEditHyperlinkDialogForm::EMailFinished);
    connect(FSubject, &QLineEdit::textEdited, this, &TgmSpreadSheetEditHyperlinkDialogForm::UpdateValue);
    connect(FPlaces, &QTreeWidget::currentItemChanged, this, &TgmSpreadSheetEditHyperlinkDialogForm::UpdateValue);
    connect(FDisplayText, &QLineEdit::textEdited, this, &TgmSpreadSheetEditHyperlinkDialogForm::DisplayTextEdited);
    connect(FScreenTip, &QLineEdit::textEdited, this, [this](const QString& AText) {
        // The tip is no part of the link's value, so it goes straight into the copy without
        // UpdateValue.
        if (!FIsUpdating)
            FEditingHyperlink->SetScreenTip(AText);
    });
    connect(FBrowse, &QToolButton::clicked, this, &TgmSpreadSheetEditHyperlinkDialogForm::BrowseForFile);
}

TgmSpreadSheetEditHyperlinkDialogForm::~TgmSpreadSheetEditHyperlinkDialogForm() = default;

// The pages have to enter FPages in the order file, place, e-mail: SetActivePage uses the hvt
// value as the page index, and the same value indexes FPageButtons.
void TgmSpreadSheetEditHyperlinkDialogForm::CreatePages()
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QFormLayout();
    top->addRow(FDisplayTextLabel, FDisplayText);
    top->addRow(FScreenTipLabel, FScreenTip);
    layout->addLayout(top);

    auto* body = new QHBoxLayout();
    auto* bar = new QVBoxLayout();
    bar->addWidget(FLinkToLabel);
    for (int page = hvtFileOrWebPage; page <= hvtEMail; ++page) {
        FPageButtons[page] = new QToolButton(this);
        FPageButtons[page]->setCheckable(true);
        FPageButtons[page]->setAutoExclusive(true);
        FPageButtons[page]->setToolButtonStyle(Qt::ToolButtonTextOnly);
        FPageButtons[page]->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // clicked is emitted for the user's click and not for setChecked, so SetActivePage can set
        // the buttons without being called again.
        connect(FPageButtons[page], &QToolButton::clicked, this,
                [this, page] { SetActivePage(TgmSpreadSheetHyperlinkValueType(page)); });
        bar->addWidget(FPageButtons[page]);
    }
    bar->addStretch();
    body->addLayout(bar);
    body->addWidget(FPages, 1);
    layout->addLayout(body);
    layout->addWidget(FButtons);

    auto* file = new QWidget(FPages);
    auto* fileLayout = new QVBoxLayout(file);
    fileLayout->addWidget(FAddressLabel);
    auto* addressRow = new QHBoxLayout();
    addressRow->addWidget(FAddress);
    FBrowse->setText(QStringLiteral("…"));
    addressRow->addWidget(FBrowse);
    fileLayout->addLayout(addressRow);
    fileLayout->addStretch();
    FPages->addWidget(file);

    auto* place = new QWidget(FPages);
    auto* placeLayout = new QVBoxLayout(place);
    placeLayout->addWidget(FCellReferenceLabel);
    placeLayout->addWidget(FCellReference);
    placeLayout->addWidget(FPlacesLabel);
    FPlaces->setHeaderHidden(true);
    placeLayout->addWidget(FPlaces);
    FPages->addWidget(place);

    auto* mail = new QWidget(FPages);
    auto* mailLayout = new QVBoxLayout(mail);
    mailLayout->addWidget(FEMailLabel);
    mailLayout->addWidget(FEMail);
    mailLayout->addWidget(FSubjectLabel);
    mailLayout->addWidget(FSubject);
    mailLayout->addStretch();
    FPages->addWidget(mail);
}

QPushButton* TgmSpreadSheetEditHyperlinkDialogForm::OKButton() const
{
    return FButtons->button(QDialogButtonBox::Ok);
}

// The copy is created for the sheet's collection, but the link reaches the sheet through
// AddOrChange after OK.
std::unique_ptr<TgmSpreadSheetEditingHyperlink> TgmSpreadSheetEditHyperlinkDialogForm::CreateEditingHyperlink()
{
    return std::make_unique<TgmSpreadSheetEditingHyperlink>(FSheet->Hyperlinks());
}

// The order matters: the copy comes first because the tree selection and the fields are read from
// it, and Load precedes SetActivePage, which builds the value from the fields. Without AHyperlink
// the dialog describes a new link for the selected area.
void TgmSpreadSheetEditHyperlinkDialogForm::Initialize(TgmSpreadSheetTableView* ASheet,
                                                       TgmSpreadSheetHyperlink* AHyperlink)
{
    FSheet = ASheet;
    FHyperlink = AHyperlink;
    FEditingHyperlink = CreateEditingHyperlink();
    if (AHyperlink)
        FEditingHyperlink->Assign(AHyperlink);
    else
        FEditingHyperlink->SetArea(ASheet->Selection()->Area());
    FillPlaceTree();
    const bool r1c1 = ASheet->SpreadSheet()->OptionsView()->R1C1Reference();
    const TRect target = FEditingHyperlink->GetReferenceArea();
    // The link's own area is used when an existing link points to cells directly, not through a
    // defined name, and has no negative left or top. Otherwise the field starts with the area at
    // row 0, column 0, so the place page has a reference to begin with.
    const bool hasTargetArea = AHyperlink && FEditingHyperlink->ValueType() == hvtReference &&
                               !FEditingHyperlink->GetReferenceDefinedName() && target.Left >= 0 && target.Top >= 0;
    FCellReference->setText(gmSpreadSheetAreaReferenceToString(hasTargetArea ? target : TRect(0, 0, 0, 0), r1c1));
    Load();
    // An existing link opens on the page of its kind, a new one on the file page.
    SetActivePage(AHyperlink ? FEditingHyperlink->ValueType() : hvtFileOrWebPage);
    UpdateOK();
    ApplyLocalizations();
}

void TgmSpreadSheetEditHyperlinkDialogForm::ApplyLocalizations()
{
    setWindowTitle((FHyperlink ? sgmHyperlinkEditorEditCaption : sgmHyperlinkEditorInsertCaption).Text());
    FButtons->button(QDialogButtonBox::Ok)->setText(sgmHyperlinkEditorOK.Text());
    FButtons->button(QDialogButtonBox::Cancel)->setText(sgmHyperlinkEditorCancel.Text());
    FRemoveLink->setText(sgmHyperlinkEditorRemoveLink.Text());
    // There is nothing to remove while a new link is being made.
    FRemoveLink->setVisible(FHyperlink != nullptr);
    FLinkToLabel->setText(sgmHyperlinkEditorLinkTo.Text());
    FPageButtons[hvtFileOrWebPage]->setText(sgmHyperlinkEditorFileOrWebPageLink.Text());
    FPageButtons[hvtReference]->setText(sgmHyperlinkEditorPlaceInThisDocumentLink.Text());
    FPageButtons[hvtEMail]->setText(sgmHyperlinkEditorEmailAddressLink.Text());
    FDisplayTextLabel->setText(sgmHyperlinkEditorTextToDisplay.Text());
    FScreenTipLabel->setText(sgmHyperlinkEditorScreenTip.Text());
    FAddressLabel->setText(sgmHyperlinkEditorAddress.Text());
    FEMailLabel->setText(sgmHyperlinkEditorEmailAddress.Text());
    FSubjectLabel->setText(sgmHyperlinkEditorSubject.Text());
    FCellReferenceLabel->setText(sgmHyperlinkEditorCellReference.Text());
    FPlacesLabel->setText(sgmHyperlinkEditorSelectPlace.Text());
}

void TgmSpreadSheetEditHyperlinkDialogForm::FillPlaceTree()
{
    // Clearing and filling the tree can change its current item, which would call UpdateValue
    // before the fields are loaded.
    FIsUpdating = true;
    FPlaces->clear();
    TgmCustomSpreadSheet* book = FSheet->SpreadSheet();
    FSheets = new QTreeWidgetItem(FPlaces, {sgmHyperlinkEditorCellReferenceNode.Text()});
    for (int i = 0; i < book->SheetCount(); ++i) {
        // The node shows the caption in the form used in references. UpdateValue therefore takes
        // the plain caption from the stored sheet and not from the node's text.
        auto* node = new QTreeWidgetItem(FSheets, {gmHyperlinkSheetReferenceName(book->Sheets(i)->Caption())});
        node->setData(0, NodeSheetRole, QVariant::fromValue<void*>(book->Sheets(i)));
    }
    FNames = new QTreeWidgetItem(FPlaces, {sgmHyperlinkEditorDefinedNamesNode.Text()});
    TgmSpreadSheetDefinedNames* names = book->DefinedNames();
    for (int i = 0; i < names->Count(); ++i)
        if (TgmSpreadSheetDefinedName* name = names->GetItem(i); name->IsCellReference()) {
            auto* node = new QTreeWidgetItem(FNames, {name->Caption()});
            node->setData(0, NodeNameRole, QVariant::fromValue<void*>(name));
        }
    FPlaces->expandAll();
    FIsUpdating = false;
}

// Finds the tree node for the copy's target by comparing stored addresses. A defined name missing
// from the tree gives the names heading, which UpdateOK does not accept as a place. A reference
// without a sheet, or with one that is not in the tree, gives the first sheet.
QTreeWidgetItem* TgmSpreadSheetEditHyperlinkDialogForm::TargetNode() const
{
    if (TgmSpreadSheetDefinedName* name = FEditingHyperlink->GetReferenceDefinedName()) {
        for (int i = 0; i < FNames->childCount(); ++i)
            if (FNames->child(i)->data(0, NodeNameRole).value<void*>() == name)
                return FNames->child(i);
        return FNames;
    }
    TgmSpreadSheetCustomView* sheet = FEditingHyperlink->GetReferenceSheet();
    for (int i = 0; sheet && i < FSheets->childCount(); ++i)
        if (FSheets->child(i)->data(0, NodeSheetRole).value<void*>() == sheet)
            return FSheets->child(i);
    return FSheets->childCount() > 0 ? FSheets->child(0) : FSheets;
}

// The text can be edited when the focus is on the top left cell of the link's area and that cell
// is missing, empty or holds a string. For an area from row 1, column 1 the focus has to be at row
// 1, column 1; a number in that cell disables the field, as typed text would take its place.
bool TgmSpreadSheetEditHyperlinkDialogForm::IsDisplayTextEnabled() const
{
    const TRect area = FEditingHyperlink->Area();
    const TgmSpreadSheetTableViewSelection* selection = FSheet->Selection();
    if (selection->FocusedRow() != area.Top || selection->FocusedColumn() != area.Left)
        return false;
    const TgmSpreadSheetCell* cell = FSheet->GetCell(area.Top, area.Left);
    return !cell || cell->IsEmpty() || cell->DataType() == cdtString;
}

void TgmSpreadSheetEditHyperlinkDialogForm::Load()
{
    FIsUpdating = true;
    const TRect area = FEditingHyperlink->Area();
    TgmSpreadSheetCell* cell = FSheet->GetCell(area.Top, area.Left);
    const bool enabled = IsDisplayTextEnabled();
    FDisplayText->setEnabled(enabled);
    // Three sources: a fixed notice when the text cannot be edited, the link's own text for an
    // existing link or a missing cell, and the cell's text when a new link is put on an existing
    // cell.
    if (!enabled)
        FDisplayText->setText(suiSelectionInDocument.Text());
    else if (FHyperlink || !cell)
        FDisplayText->setText(FEditingHyperlink->DisplayText());
    else
        FDisplayText->setText(cell->DisplayText());
    FScreenTip->setText(FEditingHyperlink->ScreenTip());
    switch (FEditingHyperlink->ValueType()) {
    case hvtFileOrWebPage:
        FAddress->setText(FEditingHyperlink->GetStoredValue());
        break;
    case hvtReference:
        if (!FEditingHyperlink->GetReferenceDefinedName())
            FCellReference->setText(gmSpreadSheetAreaReferenceToString(
                FEditingHyperlink->GetReferenceArea(), FSheet->SpreadSheet()->OptionsView()->R1C1Reference()));
        break;
    case hvtEMail:
        FSubject->setText(FEditingHyperlink->GetEMailSubject());
        // The field shows the address with its scheme, so a stored a@b appears as mailto:a@b.
        FEMail->setText(QStringLiteral("mailto:") + FEditingHyperlink->GetStoredValue());
        break;
    }
    // setText does not run EMailEdited, so the text the typing aid will compare with is recorded
    // here.
    FPrevText = FEMail->text();
    QTreeWidgetItem* current = FPlaces->currentItem();
    // A sheet or name that is already selected is kept unless the link is a reference. With no
    // selection, or with a heading, which has no parent, the target's node is selected.
    if (!current || !current->parent() || FEditingHyperlink->ValueType() == hvtReference)
        FPlaces->setCurrentItem(TargetNode());
    // Decides whether the text belongs to the user. An empty text, or one equal to what the value
    // would produce, goes on following the value; a new link on a cell holding a different text
    // keeps that text.
    FDisplayTextChanged = !FDisplayText->text().isEmpty() &&
                          FDisplayText->text() != gmHyperlinkAutomaticDisplayText(FEditingHyperlink->Value());
    FIsUpdating = false;
}

// Shows the page, marks its button and moves the focus to its first field. The value is rebuilt at
// once from the new page, while the fields of the other pages keep their texts for a return to
// them.
void TgmSpreadSheetEditHyperlinkDialogForm::SetActivePage(TgmSpreadSheetHyperlinkValueType APage)
{
    FActivePage = APage;
    for (int page = hvtFileOrWebPage; page <= hvtEMail; ++page) {
        QFont font = FPageButtons[page]->font();
        font.setUnderline(page == APage);
        FPageButtons[page]->setFont(font);
        FPageButtons[page]->setChecked(page == APage);
    }
    FPages->setCurrentIndex(APage);
    QLineEdit* first = APage == hvtFileOrWebPage ? FAddress : APage == hvtReference ? FCellReference : FEMail;
    first->setFocus();
    UpdateValue();
}

void TgmSpreadSheetEditHyperlinkDialogForm::UpdateValue()
{
    // Skips signals raised while controls are being filled and those that come before Initialize
    // has made the copy.
    if (FIsUpdating || !FEditingHyperlink)
        return;
    QString value;
    switch (FActivePage) {
    case hvtFileOrWebPage:
        value = FAddress->text();
        break;
    case hvtReference: {
        const QTreeWidgetItem* node = FPlaces->currentItem();
        // The parent tells the kind of node. A name is used alone and the cell reference field is
        // ignored; a sheet is combined with that field. With a heading or no node, the reference
        // stands without a sheet, and UpdateOK keeps OK disabled.
        if (node && node->parent() == FNames)
            value = gmHyperlinkNameValue(node->text(0));
        else if (node && node->parent() == FSheets)
            value = gmHyperlinkPlaceValue(
                static_cast<TgmSpreadSheetCustomView*>(node->data(0, NodeSheetRole).value<void*>())->Caption(),
                FCellReference->text());
        else
            value = EnsureFormulaEqualSign(FCellReference->text());
        break;
    }
    case hvtEMail:
        value = gmHyperlinkEMailValue(FEMail->text(), FSubject->text());
        break;
    }
    FEditingHyperlink->SetValue(value);
    // Until the user types a text of their own, the display text follows the value. A disabled
    // field holds the notice from Load and must not be overwritten.
    if (!FDisplayTextChanged && FDisplayText->isEnabled()) {
        FIsUpdating = true;
        FDisplayText->setText(gmHyperlinkAutomaticDisplayText(value));
        FIsUpdating = false;
    }
    UpdateOK();
}

// On the place page a valid value is not enough: the selected node must have a parent, that is, be
// a sheet or a name and not a heading.
void TgmSpreadSheetEditHyperlinkDialogForm::UpdateOK()
{
    bool enabled = FEditingHyperlink && FEditingHyperlink->IsValid();
    if (FActivePage == hvtReference) {
        const QTreeWidgetItem* node = FPlaces->currentItem();
        enabled = enabled && node && node->parent();
    }
    OKButton()->setEnabled(enabled);
}

void TgmSpreadSheetEditHyperlinkDialogForm::AddressEdited(const QString& AText)
{
    QString text = AText;
    int caret = FAddress->cursorPosition();
    // The aid may rewrite both text and caret. The caret is set after setText, which moves it to
    // the end, and UpdateValue runs last so that it reads the corrected text.
    if (gmHyperlinkAddressTypingAid(text, caret)) {
        FAddress->setText(text);
        FAddress->setCursorPosition(caret);
    }
    UpdateValue();
}

void TgmSpreadSheetEditHyperlinkDialogForm::EMailEdited(const QString& AText)
{
    QString text = AText;
    int caret = FEMail->cursorPosition();
    // FPrevText is the text before this keystroke, from which the aid can tell what changed. It is
    // renewed below from the field, after a possible correction, so the next call compares with
    // what the user really saw.
    if (gmHyperlinkEMailTypingAid(text, caret, FPrevText)) {
        FEMail->setText(text);
        FEMail->setCursorPosition(caret);
    }
    FPrevText = FEMail->text();
    UpdateValue();
}

// Runs when Enter is pressed or the field loses the focus. The aid gets an empty previous text, so
// the address is looked at without regard to the last edit. When it changes nothing, the value is
// already up to date from EMailEdited.
void TgmSpreadSheetEditHyperlinkDialogForm::EMailFinished()
{
    QString text = FEMail->text();
    int caret = FEMail->cursorPosition();
    if (gmHyperlinkEMailTypingAid(text, caret, QString())) {
        FEMail->setText(text);
        FPrevText = text;
        UpdateValue();
    }
}

void TgmSpreadSheetEditHyperlinkDialogForm::DisplayTextEdited(const QString& AText)
{
    if (FIsUpdating)
        return;
    // From here on UpdateValue leaves the display text alone, even if the user has emptied it.
    FDisplayTextChanged = true;
    FEditingHyperlink->SetDisplayText(AText);
    UpdateOK();
}

void TgmSpreadSheetEditHyperlinkDialogForm::BrowseForFile()
{
    const QString fileName = QFileDialog::getOpenFileName(this);
    // Cancelling the file dialog gives an empty name and leaves the address as it was.
    if (fileName.isEmpty())
        return;
    FAddress->setText(fileName);
    // setText does not emit textEdited, so the chosen file has to be carried into the value here.
    UpdateValue();
}

// Runs the dialog and applies its result. OK hands over the copy together with AHyperlink, which
// is null for a new link. Other results, such as Cancel, leave the sheet's links as they were.
// RemoveLinkResult has to differ from both standard results, or closing the dialog could delete
// the link.
void ShowEditHyperlinkDialog(TgmSpreadSheetTableView* ASheet, TgmSpreadSheetHyperlink* AHyperlink)
{
    TgmSpreadSheetEditHyperlinkDialogForm form(gmSpreadSheetDialogOwner(ASheet->SpreadSheet()));
    form.Initialize(ASheet, AHyperlink);
    switch (form.exec()) {
    case QDialog::Accepted:
        ASheet->Hyperlinks()->AddOrChange(form.EditingHyperlink(), AHyperlink);
        break;
    case TgmSpreadSheetEditHyperlinkDialogForm::RemoveLinkResult:
        if (AHyperlink)
            ASheet->Hyperlinks()->Delete(AHyperlink);
        break;
    default:
        break;
    }
}
