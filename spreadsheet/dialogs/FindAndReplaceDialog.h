#pragma once
// The modeless Find and Replace window. The program has one at most: it is
// made on the first show, serves the workbook that showed it last and is
// freed when the last workbook that showed it goes away. The search itself
// is TgmSpreadSheetFindAndReplaceEngine's; the window holds the options, the
// lists of earlier texts and the found-cells list, which follows the
// workbook's data changes while the window is shown.
//
// Both pages share one set of controls, so a change on either page is seen
// on the other; only Look in differs: the Replace page always searches the
// formula texts, since a replacement is typed back into the cell.

#include "spreadsheet/dialogs/controllers/FindAndReplaceEngine.h"
#include "spreadsheet/model/base/Listeners.h"

#include <QDialog>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

class TgmSpreadSheetFindAndReplaceDialogForm : public QDialog, public IgmSpreadSheetListener
{
    Q_OBJECT

public:
    enum TPage { pgFind, pgReplace };

    // The window, or nullptr when none is made.
    static TgmSpreadSheetFindAndReplaceDialogForm* Instance();
    // Makes the window when there is none, registers the workbook, serves it
    // and shows the page, bringing a shown window to the front.
    static void Execute(TgmCustomSpreadSheet* ASpreadSheet, int APage);

    // The workbook goes away (its control is destroyed, or a test ends): it
    // is forgotten without being touched. The window is freed when no
    // workbook is left, and closed when the one it served went.
    static void SpreadSheetDestroyed(TgmCustomSpreadSheet* ASpreadSheet);

    // IgmSpreadSheetListener
    void DataChanged(TgmCustomSpreadSheet* ASender) override;

    // The commands of the buttons.
    void FindNext();
    void FindAll();
    void Replace();
    void ReplaceAll();

    TgmCustomSpreadSheet* SpreadSheet() const { return FSpreadSheet; }
    int ActivePage() const;
    void SetActivePage(int APage);
    const std::vector<TgmFindAndReplaceDialogFoundReference>& FoundReferences() const { return FFoundReferences; }
    int ReplacementCount() const { return FReplacementCount; }

    // The controls, for the program's tests.
    QComboBox* FindTextBox() const { return FFindText; }
    QComboBox* ReplaceTextBox() const { return FReplaceText; }
    QComboBox* WithinBox() const { return FWithin; }
    QComboBox* SearchModeBox() const { return FSearchMode; }
    QComboBox* LookInBox() const { return FLookIn; }
    QCheckBox* MatchCaseBox() const { return FMatchCase; }
    QCheckBox* MatchEntireCellBox() const { return FMatchEntireCell; }
    QPushButton* OptionsButton() const { return FOptionsButton; }
    QTreeWidget* ResultList() const { return FResults; }
    QLabel* StatusLine() const { return FStatus; }

protected:
    void hideEvent(QHideEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    TgmSpreadSheetFindAndReplaceDialogForm();
    ~TgmSpreadSheetFindAndReplaceDialogForm() override;

    void RegisterSpreadSheet(TgmCustomSpreadSheet* ASpreadSheet);
    void Listen(bool AListen);
    TgmFindAndReplaceOptions Options() const;
    TgmSpreadSheetFindAndReplaceEngine Engine() const;
    // Puts the text at the top of the list unless it holds it already.
    static void AddEarlierText(QComboBox* ABox, const QString& AText);
    void ShowMessage(const QString& AText, bool AWarning);
    // Runs a command, showing what it raises.
    template <typename TProc>
    void Guarded(TProc&& AProc);
    void ClearResults();
    void ShowResults(bool AShow);
    void FillRow(QTreeWidgetItem* AItem, const TgmFindAndReplaceFoundRow& ARow);
    bool BelongsToSpreadSheet(const TgmSpreadSheetTableView* ASheet) const;
    void RowClicked(QTreeWidgetItem* AItem);
    void ToggleOptions();
    void PageChanged();
    void FitToLayout();

    TgmCustomSpreadSheet* FSpreadSheet = nullptr;
    std::vector<TgmCustomSpreadSheet*> FSpreadSheets;
    std::vector<TgmFindAndReplaceDialogFoundReference> FFoundReferences;
    int FReplacementCount = 0;
    bool FListening = false;

    QTabBar* FTabs = nullptr;
    QComboBox* FFindText = nullptr;
    QLabel* FReplaceLabel = nullptr;
    QComboBox* FReplaceText = nullptr;
    QWidget* FOptions = nullptr;
    QComboBox* FWithin = nullptr;
    QComboBox* FSearchMode = nullptr;
    QComboBox* FLookIn = nullptr;
    QComboBox* FReplaceLookIn = nullptr;
    QCheckBox* FMatchCase = nullptr;
    QCheckBox* FMatchEntireCell = nullptr;
    QPushButton* FOptionsButton = nullptr;
    QPushButton* FReplaceAllButton = nullptr;
    QPushButton* FReplaceButton = nullptr;
    QPushButton* FFindAllButton = nullptr;
    QPushButton* FFindNextButton = nullptr;
    QTreeWidget* FResults = nullptr;
    QLabel* FStatus = nullptr;
    QWidget* FInputArea = nullptr;
};

// The service entry: the window of ASpreadSheet on page 0 (Find) or 1
// (Replace).
void ShowFindAndReplaceDialog(TgmCustomSpreadSheet* ASpreadSheet, int APage);
