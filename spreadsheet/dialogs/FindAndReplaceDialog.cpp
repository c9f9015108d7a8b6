/*
 * Runs the Find and Replace window from its controls to the engine and back. Execute picks the
 * workbook and page; a button's command then reads the controls through Options, builds a fresh
 * engine for the workbook served and runs inside Guarded. FindAll keeps the found references in a
 * vector, and the list's rows hold indexes into it, which RowClicked and DataChanged use to get
 * back to the cell. So vector and rows have to be cleared together, and Listen(false) has to run
 * before the workbook served is exchanged, because it unregisters from the current one.
 */
#include "spreadsheet/dialogs/FindAndReplaceDialog.h"

#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "spreadsheet/dialogs/controllers/DialogMessages.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/DialogServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QHideEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Set by Execute and reset by the destructor, so after the window is freed the next Execute makes
// a new one.
TgmSpreadSheetFindAndReplaceDialogForm* FInstance = nullptr;

// The order of AItems matters: Options tests the current index, so the entry at index 1 has to
// stay the whole spreadsheet, by columns and values respectively.
QComboBox* ChoiceBox(QWidget* AParent, std::initializer_list<const TuiResourceString*> AItems)
{
    auto* box = new QComboBox(AParent);
    for (const TuiResourceString* item : AItems)
        box->addItem(item->Text());
    box->setCurrentIndex(0);
    return box;
}

// NoInsert keeps Enter from adding the typed text by itself; the list is filled by AddEarlierText,
// which checks for duplicates. The size policy takes the width from 28 characters rather than from
// the longest entry, so a long earlier text does not widen the window.
QComboBox* TextBox(QWidget* AParent)
{
    auto* box = new QComboBox(AParent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumContentsLength(28);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

} // namespace

TgmSpreadSheetFindAndReplaceDialogForm* TgmSpreadSheetFindAndReplaceDialogForm::Instance()
{
    return FInstance;
}

TgmSpreadSheetFindAndReplaceDialogForm::TgmSpreadSheetFindAndReplaceDialogForm() : QDialog(nullptr)
{
    setWindowTitle(sgmFindAndReplaceDialogCaption.Text());
    // The window has no parent, so without this flag it could fall behind the main window while
    // the user works in the sheet.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(false);
    // A window left open keeps no program running once its main window
    // closes; it goes with the workbook control.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto* root = new QVBoxLayout(this);
    FInputArea = new QWidget(this);
    auto* input = new QVBoxLayout(FInputArea);
    input->setContentsMargins(0, 0, 0, 0);

    FTabs = new QTabBar(FInputArea);
    FTabs->addTab(sgmFindAndReplaceDialogFindTabCaption.Text());
    FTabs->addTab(sgmFindAndReplaceDialogReplaceTabCaption.Text());
    FTabs->setExpanding(false);
    input->addWidget(FTabs);

    auto* texts = new QGridLayout();
    auto* findLabel = new QLabel(sgmFindAndReplaceDialogFindWhat.Text(), FInputArea);
    FFindText = TextBox(FInputArea);
    findLabel->setBuddy(FFindText);
    FReplaceLabel = new QLabel(sgmFindAndReplaceDialogReplaceWith.Text(), FInputArea);
    FReplaceText = TextBox(FInputArea);
    FReplaceLabel->setBuddy(FReplaceText);
    texts->addWidget(findLabel, 0, 0);
    texts->addWidget(FFindText, 0, 1);
    texts->addWidget(FReplaceLabel, 1, 0);
    texts->addWidget(FReplaceText, 1, 1);
    texts->setColumnStretch(1, 1);
    // The find box stands at the same place on both pages.
    texts->setColumnMinimumWidth(0, std::max(findLabel->sizeHint().width(), FReplaceLabel->sizeHint().width()));
    input->addLayout(texts);

    FOptions = new QWidget(FInputArea);
    auto* options = new QGridLayout(FOptions);
    options->setContentsMargins(0, 0, 0, 0);
    FWithin = ChoiceBox(FOptions, {&sgmFindAndReplaceDialogWithinRangeSheet,
                                   &sgmFindAndReplaceDialogWithinRangeSpreadsheet});
    FSearchMode = ChoiceBox(FOptions, {&sgmFindAndReplaceDialogSearchModeByRows,
                                       &sgmFindAndReplaceDialogSearchModeByColumns});
    FLookIn = ChoiceBox(FOptions, {&sgmFindAndReplaceDialogLookInFormulas, &sgmFindAndReplaceDialogLookInValues});
    FReplaceLookIn = ChoiceBox(FOptions, {&sgmFindAndReplaceDialogLookInFormulas});
    const std::pair<const TuiResourceString*, QWidget*> rows[] = {
        {&sgmFindAndReplaceDialogWithinRange, FWithin},
        {&sgmFindAndReplaceDialogSearchMode, FSearchMode},
        {&sgmFindAndReplaceDialogLookIn, FLookIn},
    };
    int row = 0;
    for (const auto& [caption, box] : rows) {
        auto* label = new QLabel(caption->Text(), FOptions);
        label->setBuddy(box);
        options->addWidget(label, row, 0);
        // The row number advances here, after label and box were both placed, so they share a row:
        // 0 for Within, 1 for Search, 2 for Look in.
        options->addWidget(box, row++, 1);
    }
    // Row 2, column 1 is the cell FLookIn already takes; as one of the two is hidden at a time,
    // they appear as one control.
    options->addWidget(FReplaceLookIn, 2, 1);
    FMatchCase = new QCheckBox(sgmFindAndReplaceDialogMatchCase.Text(), FOptions);
    FMatchEntireCell = new QCheckBox(sgmFindAndReplaceDialogMatchEntireCell.Text(), FOptions);
    options->addWidget(FMatchCase, 0, 2);
    options->addWidget(FMatchEntireCell, 1, 2);
    options->setColumnStretch(3, 1);
    // Hidden explicitly, because ToggleOptions decides by isHidden, which reports this flag even
    // before the window is shown.
    FOptions->hide();
    input->addWidget(FOptions);

    auto* buttons = new QHBoxLayout();
    FOptionsButton = new QPushButton(sgmFindAndReplaceDialogMoreOptions.Text(), FInputArea);
    buttons->addWidget(FOptionsButton);
    buttons->addStretch(1);
    FReplaceAllButton = new QPushButton(sgmFindAndReplaceDialogButtonReplaceAll.Text(), FInputArea);
    FReplaceButton = new QPushButton(sgmFindAndReplaceDialogButtonReplace.Text(), FInputArea);
    FFindAllButton = new QPushButton(sgmFindAndReplaceDialogButtonFindAll.Text(), FInputArea);
    FFindNextButton = new QPushButton(sgmFindAndReplaceDialogButtonFindNext.Text(), FInputArea);
    auto* close = new QPushButton(sgmFindAndReplaceDialogButtonClose.Text(), FInputArea);
    for (QPushButton* button : {FReplaceAllButton, FReplaceButton, FFindAllButton, FFindNextButton, close}) {
        // Push buttons in a QDialog are auto-default, so the focused one would take over Enter.
        // With that off, Enter in a text box runs Find Next, the default set below.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    FFindNextButton->setDefault(true);
    input->addLayout(buttons);
    root->addWidget(FInputArea);

    FResults = new QTreeWidget(this);
    FResults->setColumnCount(5);
    FResults->setHeaderLabels({sgmFindAndReplaceDialogColumnSheetCaption.Text(),
                               sgmFindAndReplaceDialogColumnNameCaption.Text(),
                               sgmFindAndReplaceDialogColumnCellCaption.Text(),
                               sgmFindAndReplaceDialogColumnValueCaption.Text(),
                               sgmFindAndReplaceDialogColumnFormulaCaption.Text()});
    FResults->setRootIsDecorated(false);
    FResults->setUniformRowHeights(true);
    FResults->setSortingEnabled(true);
    // Column -1 means no sort column: rows keep the order in which the engine found them until the
    // user clicks a header.
    FResults->sortByColumn(-1, Qt::AscendingOrder);
    FResults->setSelectionMode(QAbstractItemView::SingleSelection);
    root->addWidget(FResults, 1);
    FStatus = new QLabel(this);
    root->addWidget(FStatus);
    ShowResults(false);

    // Connected after the controls are built: QTabBar emits currentChanged when its first tab is
    // added, and PageChanged would then reach controls that do not exist yet.
    connect(FTabs, &QTabBar::currentChanged, this, [this] { PageChanged(); });
    connect(FOptionsButton, &QPushButton::clicked, this, [this] { ToggleOptions(); });
    connect(FFindNextButton, &QPushButton::clicked, this, [this] { FindNext(); });
    connect(FFindAllButton, &QPushButton::clicked, this, [this] { FindAll(); });
    connect(FReplaceButton, &QPushButton::clicked, this, [this] { Replace(); });
    connect(FReplaceAllButton, &QPushButton::clicked, this, [this] { ReplaceAll(); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(FResults, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* AItem) { RowClicked(AItem); });

    PageChanged();
    FitToLayout();
}

TgmSpreadSheetFindAndReplaceDialogForm::~TgmSpreadSheetFindAndReplaceDialogForm()
{
    if (FInstance == this)
        FInstance = nullptr;
}

void TgmSpreadSheetFindAndReplaceDialogForm::Execute(TgmCustomSpreadSheet* ASpreadSheet, int APage)
{
    if (!ASpreadSheet)
        return;
    if (!FInstance)
        FInstance = new TgmSpreadSheetFindAndReplaceDialogForm();
    TgmSpreadSheetFindAndReplaceDialogForm* form = FInstance;
    form->RegisterSpreadSheet(ASpreadSheet);
    // Changing workbook: the listener is removed while FSpreadSheet still points to the old
    // workbook, and the rows go because their references lead to the old workbook's sheets.
    if (form->FSpreadSheet != ASpreadSheet) {
        form->Listen(false);
        form->ClearResults();
        form->FSpreadSheet = ASpreadSheet;
    }
    // Needed for the same workbook too, since hiding the window stopped the listening. When it
    // already listens, this does nothing.
    form->Listen(true);
    form->SetActivePage(APage);
    form->show();
    form->raise();
    form->activateWindow();
    // Comes after SetActivePage, which may have put the focus in the replacement box; on opening,
    // the find text gets it.
    form->FFindText->setFocus();
}

void TgmSpreadSheetFindAndReplaceDialogForm::RegisterSpreadSheet(TgmCustomSpreadSheet* ASpreadSheet)
{
    // A workbook is registered once however often it opens the window, so its control gets a
    // single destroyed connection.
    if (std::find(FSpreadSheets.begin(), FSpreadSheets.end(), ASpreadSheet) != FSpreadSheets.end())
        return;
    FSpreadSheets.push_back(ASpreadSheet);
    // The control's widget owns the workbook; by the time it reports its end
    // the workbook is gone, so it is only forgotten, never touched.
    if (auto* control = dynamic_cast<QObject*>(ASpreadSheet->Host()))
        connect(control, &QObject::destroyed, this, [ASpreadSheet] { SpreadSheetDestroyed(ASpreadSheet); });
}

void TgmSpreadSheetFindAndReplaceDialogForm::SpreadSheetDestroyed(TgmCustomSpreadSheet* ASpreadSheet)
{
    TgmSpreadSheetFindAndReplaceDialogForm* form = FInstance;
    if (!form)
        return;
    auto it = std::find(form->FSpreadSheets.begin(), form->FSpreadSheets.end(), ASpreadSheet);
    if (it == form->FSpreadSheets.end())
        return;
    form->FSpreadSheets.erase(it);
    if (form->FSpreadSheet == ASpreadSheet) {
        // Every row belongs to the workbook served.
        form->FListening = false;
        // The flag was cleared directly instead of through Listen(false), which would call
        // RemoveListener on the workbook that is gone. Clearing the pointer before hide() matters
        // as well: hideEvent calls Listen, which returns at once without a workbook.
        form->FSpreadSheet = nullptr;
        form->FFoundReferences.clear();
        form->FResults->clear();
        form->hide();
    }
    // The destructor resets FInstance. Nothing may use form after this line.
    if (form->FSpreadSheets.empty())
        delete form;
}

// FListening mirrors the registration at FSpreadSheet, so repeated calls neither add the listener
// twice nor remove it twice. Without a workbook the call has no effect.
void TgmSpreadSheetFindAndReplaceDialogForm::Listen(bool AListen)
{
    if (!FSpreadSheet || FListening == AListen)
        return;
    FListening = AListen;
    if (AListen)
        FSpreadSheet->AddListener(this);
    else
        FSpreadSheet->RemoveListener(this);
}

void TgmSpreadSheetFindAndReplaceDialogForm::hideEvent(QHideEvent* AEvent)
{
    // Closing (Close, Esc or the frame) only hides: options and earlier
    // texts stay for the next show.
    if (!AEvent->spontaneous()) {
        Listen(false);
        ClearResults();
    }
    QDialog::hideEvent(AEvent);
}

int TgmSpreadSheetFindAndReplaceDialogForm::ActivePage() const
{
    return FTabs->currentIndex();
}

void TgmSpreadSheetFindAndReplaceDialogForm::SetActivePage(int APage)
{
    // A page number other than pgReplace opens the Find page.
    FTabs->setCurrentIndex(APage == pgReplace ? pgReplace : pgFind);
    // Called directly because currentChanged is not emitted when the page is already the current
    // one, and the focus still has to be set then.
    PageChanged();
}

void TgmSpreadSheetFindAndReplaceDialogForm::PageChanged()
{
    const bool replacing = ActivePage() == pgReplace;
    FReplaceLabel->setVisible(replacing);
    FReplaceText->setVisible(replacing);
    FReplaceButton->setVisible(replacing);
    FReplaceAllButton->setVisible(replacing);
    FLookIn->setVisible(!replacing);
    FReplaceLookIn->setVisible(replacing);
    // Puts the caret behind the text and drops the selection, so further typing extends the text
    // instead of replacing it.
    if (QLineEdit* edit = FFindText->lineEdit())
        edit->end(false);
    // With a find text already there the replacement is what is left to type, so the focus goes to
    // it.
    if (replacing && !FFindText->currentText().isEmpty())
        FReplaceText->setFocus();
    else
        FFindText->setFocus();
    FitToLayout();
}

void TgmSpreadSheetFindAndReplaceDialogForm::ToggleOptions()
{
    // isHidden looks at the widget's own flag; isVisible would also be false whenever the window
    // itself is not shown.
    const bool show = FOptions->isHidden();
    FOptions->setVisible(show);
    FOptionsButton->setText(show ? sgmFindAndReplaceDialogLessOptions.Text() : sgmFindAndReplaceDialogMoreOptions.Text());
    FitToLayout();
}

void TgmSpreadSheetFindAndReplaceDialogForm::FitToLayout()
{
    // Never narrower or lower than the layout needs; without results the
    // window is cut to its input area.
    layout()->activate();
    const QSize needed = layout()->minimumSize();
    if (FResults->isHidden())
        resize(std::max(width(), needed.width()), needed.height());
    else
        resize(std::max(width(), needed.width()), std::max(height(), needed.height()));
}

void TgmSpreadSheetFindAndReplaceDialogForm::ShowResults(bool AShow)
{
    FResults->setVisible(AShow);
    FStatus->setVisible(AShow);
}

void TgmSpreadSheetFindAndReplaceDialogForm::resizeEvent(QResizeEvent* AEvent)
{
    QDialog::resizeEvent(AEvent);
    // No room below the input area: the list and the status line go.
    if (!FFoundReferences.empty() || FResults->isVisible()) {
        const int room = height() - FInputArea->sizeHint().height();
        const bool fits = room >= FStatus->sizeHint().height() * 3;
        if (FResults->isVisible() != fits)
            ShowResults(fits);
    }
}

// Reads the controls anew for each engine, so a change to an option takes effect with the next
// command. Index 1 is the second entry given to ChoiceBox in the constructor.
TgmFindAndReplaceOptions TgmSpreadSheetFindAndReplaceDialogForm::Options() const
{
    TgmFindAndReplaceOptions options;
    options.FindText = FFindText->currentText();
    options.ReplaceText = FReplaceText->currentText();
    options.WithinSpreadsheet = FWithin->currentIndex() == 1;
    options.SearchMode = FSearchMode->currentIndex() == 1 ? fsmByColumns : fsmByRows;
    // A replacement is typed back into the cell: the Replace page compares
    // the formula texts.
    options.LookIn = ActivePage() == pgFind && FLookIn->currentIndex() == 1 ? fliValues : fliFormulas;
    options.MatchCase = FMatchCase->isChecked();
    options.MatchEntireCell = FMatchEntireCell->isChecked();
    return options;
}

TgmSpreadSheetFindAndReplaceEngine TgmSpreadSheetFindAndReplaceDialogForm::Engine() const
{
    return TgmSpreadSheetFindAndReplaceEngine(FSpreadSheet, Options());
}

// The comparison ignores case: with "total" in the list, "Total" is not added and the order stays
// as it was. A new text goes to the top and becomes the current entry, so the box goes on showing
// what was typed.
void TgmSpreadSheetFindAndReplaceDialogForm::AddEarlierText(QComboBox* ABox, const QString& AText)
{
    for (int i = 0; i < ABox->count(); ++i)
        if (ABox->itemText(i).compare(AText, Qt::CaseInsensitive) == 0)
            return;
    ABox->insertItem(0, AText);
    ABox->setCurrentIndex(0);
}

// Shows nothing when there is no workbook or the workbook has no dialog service.
void TgmSpreadSheetFindAndReplaceDialogForm::ShowMessage(const QString& AText, bool AWarning)
{
    if (IgmSpreadSheetDialogs* dialogs = FSpreadSheet ? FSpreadSheet->Dialogs() : nullptr)
        dialogs->ShowMessage(this, AText, QApplication::applicationName(), AWarning ? mdkWarning : mdkInformation,
                             mdbOk);
}

// Does nothing without a workbook, so the commands may use FSpreadSheet unchecked. EgmException
// and its descendants become an error message; other exceptions pass through to the caller. The
// template is defined here because its uses are in this file.
template <typename TProc>
void TgmSpreadSheetFindAndReplaceDialogForm::Guarded(TProc&& AProc)
{
    if (!FSpreadSheet)
        return;
    try {
        AProc();
    } catch (const EgmException& e) {
        if (IgmSpreadSheetDialogs* dialogs = FSpreadSheet->Dialogs())
            dialogs->ShowMessage(this, e.Message(), QApplication::applicationName(), mdkError, mdbOk);
    }
}

void TgmSpreadSheetFindAndReplaceDialogForm::FindNext()
{
    Guarded([this] {
        AddEarlierText(FFindText, FFindText->currentText());
        // The window keeps no search position between calls; it hands the engine the workbook and
        // the options and learns whether a match was found.
        if (!Engine().FindNext())
            ShowMessage(sgmFindAndReplaceDialogFindMatchNotFound.Text(), true);
    });
}

void TgmSpreadSheetFindAndReplaceDialogForm::ClearResults()
{
    // References and rows go together: a row left behind would hold an index into an emptied or
    // refilled vector.
    FFoundReferences.clear();
    FResults->clear();
    // A new list starts unsorted.
    FResults->sortByColumn(-1, Qt::AscendingOrder);
    FStatus->clear();
}

void TgmSpreadSheetFindAndReplaceDialogForm::FillRow(QTreeWidgetItem* AItem, const TgmFindAndReplaceFoundRow& ARow)
{
    // The order has to match the header labels set in the constructor. Unchanged texts are not
    // written again, which spares repaints and re-sorting; the comparison is case-sensitive so
    // that a change of case alone reaches the list.
    const QString texts[] = {ARow.Sheet, ARow.Name, ARow.Cell, ARow.Value, ARow.Formula};
    for (int column = 0; column < 5; ++column)
        if (AItem->text(column).compare(texts[column], Qt::CaseSensitive) != 0)
            AItem->setText(column, texts[column]);
}

void TgmSpreadSheetFindAndReplaceDialogForm::FindAll()
{
    Guarded([this] {
        AddEarlierText(FFindText, FFindText->currentText());
        ClearResults();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const TgmSpreadSheetFindAndReplaceEngine engine = Engine();
        FFoundReferences = engine.FindAll();
        // Off while the rows are added, so the list does not sort during the filling. Turning it
        // on again sorts by the current indicator, which ClearResults set to -1, so the found
        // order holds.
        FResults->setSortingEnabled(false);
        QList<QTreeWidgetItem*> items;
        items.reserve(qsizetype(FFoundReferences.size()));
        for (size_t i = 0; i < FFoundReferences.size(); ++i) {
            auto* item = new QTreeWidgetItem();
            // The index into FFoundReferences travels with the row, because a click on a header
            // moves rows and a row's position then says nothing about its reference.
            item->setData(0, Qt::UserRole, qulonglong(i));
            FillRow(item, engine.RowTexts(FFoundReferences[i]));
            items.append(item);
        }
        FResults->addTopLevelItems(items);
        FResults->setSortingEnabled(true);
        QApplication::restoreOverrideCursor();
        FStatus->setText(uiFormat(sgmFindAndReplaceDialogStatusBarCellsFound, {QString::number(items.size())}));
        if (items.isEmpty()) {
            ShowMessage(sgmFindAndReplaceDialogFindMatchNotFound.Text(), true);
            return;
        }
        if (FResults->isHidden()) {
            ShowResults(true);
            // The window grows by half its height or by the list's preferred height, whichever is
            // more. With a preferred height of 192, a window of 200 becomes 392 and one of 500
            // becomes 750.
            resize(width(), height() + std::max(height() / 2, FResults->sizeHint().height()));
        }
        FResults->resizeColumnToContents(4);
        FResults->setCurrentItem(items.front());
        // setCurrentItem does not emit itemClicked, so the step to the first found cell is made by
        // hand.
        RowClicked(items.front());
    });
}

void TgmSpreadSheetFindAndReplaceDialogForm::RowClicked(QTreeWidgetItem* AItem)
{
    if (!AItem || !FSpreadSheet)
        return;
    const size_t index = AItem->data(0, Qt::UserRole).toULongLong();
    // The sheet may have been deleted since the search; its address is checked against the
    // workbook before found.Sheet is used.
    if (index >= FFoundReferences.size() || !BelongsToSpreadSheet(FFoundReferences[index].Sheet))
        return;
    const TgmFindAndReplaceDialogFoundReference& found = FFoundReferences[index];
    FSpreadSheet->SetActiveSheet(found.Sheet);
    found.Sheet->Selection()->SetFocused(found.RowIndex, found.ColumnIndex, {});
}

bool TgmSpreadSheetFindAndReplaceDialogForm::BelongsToSpreadSheet(const TgmSpreadSheetTableView* ASheet) const
{
    // Compared by address only: a deleted sheet is never followed.
    for (int i = 0; FSpreadSheet && i < FSpreadSheet->SheetCount(); ++i)
        if (FSpreadSheet->Sheets(i) == ASheet)
            return true;
    return false;
}

// Refreshes the texts of the rows and drops those whose sheet has left the workbook. It does not
// search again: a cell that no longer matches keeps its row with its new texts, and new matches
// are not added.
void TgmSpreadSheetFindAndReplaceDialogForm::DataChanged(TgmCustomSpreadSheet* ASender)
{
    if (ASender != FSpreadSheet || FFoundReferences.empty())
        return;
    const TgmSpreadSheetFindAndReplaceEngine engine = Engine();
    // Runs from the end because deleting an item shifts the rows after it. The reference itself
    // stays in FFoundReferences, since erasing it would make the indexes held by other rows point
    // to the wrong cells.
    for (int i = FResults->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* item = FResults->topLevelItem(i);
        const size_t index = item->data(0, Qt::UserRole).toULongLong();
        if (index >= FFoundReferences.size() || !BelongsToSpreadSheet(FFoundReferences[index].Sheet))
            delete item;
        else
            FillRow(item, engine.RowTexts(FFoundReferences[index]));
    }
    // Counts the rows left in the list, as FFoundReferences still holds the references of deleted
    // rows.
    FStatus->setText(uiFormat(sgmFindAndReplaceDialogStatusBarCellsFound,
                              {QString::number(FResults->topLevelItemCount())}));
}

void TgmSpreadSheetFindAndReplaceDialogForm::Replace()
{
    // Reset before the command starts, so after an exception or without a workbook the count reads
    // 0 and not the previous result.
    FReplacementCount = 0;
    Guarded([this] {
        AddEarlierText(FReplaceText, FReplaceText->currentText());
        FReplacementCount = Engine().Replace();
        if (FReplacementCount == 0)
            ShowMessage(sgmFindAndReplaceDialogReplaceMatchNotFound.Text(), true);
    });
}

void TgmSpreadSheetFindAndReplaceDialogForm::ReplaceAll()
{
    FReplacementCount = 0;
    Guarded([this] {
        AddEarlierText(FReplaceText, FReplaceText->currentText());
        // The result is kept in the field for ReplacementCount as well as shown. Zero gives a
        // warning, another count an information message with the number.
        FReplacementCount = Engine().ReplaceAll();
        if (FReplacementCount == 0)
            ShowMessage(sgmFindAndReplaceDialogReplaceMatchNotFound.Text(), true);
        else
            ShowMessage(uiFormat(sgmFindAndReplaceDialogReplacementResult, {QString::number(FReplacementCount)}),
                        false);
    });
}

void ShowFindAndReplaceDialog(TgmCustomSpreadSheet* ASpreadSheet, int APage)
{
    TgmSpreadSheetFindAndReplaceDialogForm::Execute(ASpreadSheet, APage);
}
