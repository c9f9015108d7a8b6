#pragma once
// Insert Function: a category box, a search box, the functions that match
// and, below them, the chosen function's signature and description. The
// search box keeps the focus while Up and Down walk the list and Enter picks
// the selected function; F3 and Ctrl+F come back to it.

#include "spreadsheet/dialogs/controllers/InsertFunctionFilter.h"

#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TgmCustomSpreadSheet;

class TgmSpreadSheetInsertFunctionDialogForm : public QDialog
{
public:
    explicit TgmSpreadSheetInsertFunctionDialogForm(QWidget* AOwner);

    // The dialogs' look of the workbook, the categories and the texts.
    void Initialize(TgmCustomSpreadSheet* ASpreadSheet);
    // The selected function (nullptr: none).
    TgmSpreadSheetFunctionInfo* SelectedFunction() const;

    QComboBox* Category() const { return cbCategory; }
    QLineEdit* SearchBox() const { return teSearchBox; }
    QListWidget* Functions() const { return lbFunctions; }
    QLabel* Definition() const { return lliFunctionDefinition; }
    QLabel* Description() const { return lliFunctionDescription; }
    QPushButton* OkButton() const { return btnOk; }

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void PopulateCategories();
    void PopulateFunctions();
    void RefreshDetails();
    void SearchTextChanged();
    // Moves the list's selection by ADelta rows, clamped to the list.
    void MoveSelection(int ADelta);
    // A double click on the list, or Enter in the search box.
    void FunctionsDblClick();

    TgmSpreadSheetInsertFunctionFilter FFilter;
    QComboBox* cbCategory = nullptr;
    QLineEdit* teSearchBox = nullptr;
    QAction* FSearchGlyph = nullptr;
    QAction* FClearGlyph = nullptr;
    QListWidget* lbFunctions = nullptr;
    QLabel* lliFunctionDefinition = nullptr;
    QLabel* lliFunctionDescription = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QAction* acFind = nullptr;
};

// Shows the dialog over the workbook control's window, in the look of the
// control's dialogs; True with AName, the function's name as formulas write
// it, when it closed with OK on a function.
bool ShowInsertFunctionDialog(TgmCustomSpreadSheet* ASpreadSheet, QString& AName);
