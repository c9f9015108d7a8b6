#pragma once
// The Conditional Formatting Rules Manager: the rules of a sheet in priority
// order, those touching the selection or all of them, with a sample of each
// rule's format, its cells and its Stop If True flag. Rules are created,
// edited, cloned, deleted and moved (Ctrl+Up/Down or by dragging rows) in
// the working copy (TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper);
// Apply and OK carry it into the sheet, one undo step each, Cancel drops
// what was not applied.
//
// The rows are rebuilt from the working copy whenever it reports a change.
// Edits typed into the list (cells, Stop If True) and drops are handled on a
// later turn of the event loop, so that the list is never rebuilt while the
// view is still inside its own editing or dropping code.
//
// New and Edit need the rule editor, given through OnEditRule; without one
// they stay disabled.

#include "spreadsheet/dialogs/controllers/ConditionalFormattingRulesManager.h"

#include <QDialog>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QModelIndex;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTreeView;
class TgmSpreadSheetCustomConditionalFormatting;
class TgmSpreadSheetCustomConditionalFormattingRule;

class TfrmSpreadSheetConditionalFormattingRulesManagerDialog
    : public QDialog,
      public IgmSpreadSheetConditionalFormattingRulesManagerDialogHelperListener
{
public:
    using THelper = TgmSpreadSheetConditionalFormattingRulesManagerDialogHelper;
    using TRuleInfo = TgmSpreadSheetConditionalFormattingRulesManagerDialogRuleInfo;
    using TRule = TgmSpreadSheetCustomConditionalFormattingRule;

    // The columns of the list.
    enum TColumn { ColumnName, ColumnFormat, ColumnArea, ColumnStopIfTrue, ColumnCount };
    // The display modes, in the order of the drop-down list.
    enum TDisplayMode { DisplayModeSelectedArea, DisplayModeSheet };

    explicit TfrmSpreadSheetConditionalFormattingRulesManagerDialog(QWidget* AOwner);
    ~TfrmSpreadSheetConditionalFormattingRulesManagerDialog() override;

    // Opens the working copy on AConditionalFormatting and fills the list.
    void Initialize(TgmSpreadSheetCustomConditionalFormatting* AConditionalFormatting);

    THelper* Helper() const { return FHelper.get(); }
    // The entry of the focused row; nullptr when no row is focused.
    TRuleInfo* FocusedRuleInfo() const;
    // The entry shown in ARow of the list.
    TRuleInfo* RuleInfoOfRow(int ARow) const;

    // The rule editor: ARule is the rule to edit (a copy the dialog made) or
    // nullptr for a new rule; true with the rule to keep in ARule (which may
    // be a new object of another class) when the user confirmed.
    std::function<bool(TgmSpreadSheetCustomConditionalFormatting*, TRule*&)> OnEditRule;

    QComboBox* DisplayMode() const { return FDisplayMode; }
    QTreeView* Rules() const { return FRules; }
    QStandardItemModel* RulesModel() const { return FModel; }
    QPushButton* ApplyButton() const { return FApply; }
    QAction* acCreate() const { return FCreate; }
    QAction* acEdit() const { return FEdit; }
    QAction* acClone() const { return FClone; }
    QAction* acDelete() const { return FDelete; }
    QAction* acMoveUp() const { return FMoveUp; }
    QAction* acMoveDown() const { return FMoveDown; }

protected:
    virtual void ApplyLocalizations();
    virtual void DoInitialize() {}
    virtual void PopulateRules();
    virtual void PopulateRulesInArea(const TRect& AArea);

private:
    class TRulesView;
    class TPreviewDelegate;

    // IgmSpreadSheetConditionalFormattingRulesManagerDialogHelperListener
    void RulesChanged() override;
    void HasChangesChanged() override;

    void CreateControls();
    void FitColumnsToCaptions();
    void AddRow(TRuleInfo* AInfo);
    void RebuildList();
    void UpdateActions();
    void FocusRow(int ARow);
    int FocusedRow() const;
    void ItemChanged(QStandardItem* AItem);
    void AreaEdited(TRuleInfo* AInfo, const QString& AText);
    // A dragged row dropped before (AAfter false) or behind ATarget's row.
    void RowDropped(int ASourceRow, int ATargetRow, bool AAfter);

    void CreateExecute();
    void EditExecute();
    void CloneExecute();
    void DeleteExecute();
    void MoveExecute(int ADelta);

    std::unique_ptr<THelper> FHelper;
    bool FIsInitializing = false;
    bool FIsPopulating = false;

    QLabel* FDisplayModeLabel;
    QComboBox* FDisplayMode;
    QPushButton* FCreateButton;
    QPushButton* FEditButton;
    QPushButton* FRemoveButton;
    QPushButton* FMoveUpButton;
    QPushButton* FMoveDownButton;
    QTreeView* FRules;
    QStandardItemModel* FModel;
    QPushButton* FOk;
    QPushButton* FCancel;
    QPushButton* FApply;
    QAction* FCreate;
    QAction* FEdit;
    QAction* FClone;
    QAction* FDelete;
    QAction* FMoveUp;
    QAction* FMoveDown;
};

// The rules manager over AFormatting, modal over AOwner: OK applies the
// working copy, Cancel drops what was not applied.
void ShowConditionalFormattingRulesManagerDialog(QWidget* AOwner, TgmSpreadSheetCustomConditionalFormatting* AFormatting);
