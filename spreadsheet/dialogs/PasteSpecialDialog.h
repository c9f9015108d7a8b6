#pragma once
// Paste Special: the clipboard pasted into the active sheet with chosen
// parts of the copied cells (when it holds data that honours paste options)
// or as a chosen clipboard format (otherwise). The choice of parts is
// TgmSpreadSheetPasteSpecialChoice's; the paste is the clipboard commands'
// (one undo step, the target checked first).

#include "spreadsheet/dialogs/DialogControls.h"
#include "spreadsheet/dialogs/controllers/PasteSpecialOptions.h"

#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QWidget;
class TgmSpreadSheetViewInfo;

class TgmSpreadSheetPasteSpecialDialogForm : public TgmSpreadSheetOkCancelDialogForm
{
public:
    TgmSpreadSheetPasteSpecialDialogForm();

    void Initialize(TgmSpreadSheetViewInfo& AControl);
    // The options the controls stand for.
    TgmSpreadSheetClipboardPasteOptions Options() const;
    // Pastes with the selected format and the options (after OK).
    void Apply();

    bool OptionsShown() const { return FOptionsShown; }
    QListWidget* Formats() const { return FFormats; }
    QCheckBox* Values() const { return FValues; }
    QCheckBox* Formulas() const { return FFormulas; }
    QCheckBox* Comments() const { return FComments; }
    QCheckBox* Styles() const { return FStyles; }
    QRadioButton* StylesAll() const { return FStylesAll; }
    QRadioButton* StylesNumberFormatting() const { return FStylesNumberFormatting; }
    QCheckBox* ColumnWidths() const { return FColumnWidths; }
    QCheckBox* SkipBlanks() const { return FSkipBlanks; }

private:
    TgmSpreadSheetPasteSpecialChoice Choice() const;
    void ApplyLocalizations();
    void UpdateControls();

    TgmSpreadSheetViewInfo* FControl = nullptr;
    bool FOptionsShown = false;
    std::vector<const TgmSpreadSheetCustomClipboardFormat*> FFormatClasses;
    QWidget* FOptionsGroup;
    QLabel* FOptionsLabel;
    QCheckBox* FValues;
    QCheckBox* FFormulas;
    QCheckBox* FComments;
    QCheckBox* FStyles;
    QRadioButton* FStylesAll;
    QRadioButton* FStylesNumberFormatting;
    QCheckBox* FColumnWidths;
    QCheckBox* FSkipBlanks;
    QWidget* FFormatsGroup;
    QLabel* FFormatsLabel;
    QListWidget* FFormats;
};

void ShowPasteSpecialDialog(TgmSpreadSheetViewInfo& AControl);
