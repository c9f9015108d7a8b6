#pragma once
// The workbook's history as the parts of the model see it. Cells, rows and
// columns, merged areas, outline groups and conditional formatting each
// record their changes
// through an interface of their own, which they find by asking the
// workbook's history for it (a dynamic_cast); this class implements them all
// by building the matching commands. The workbook creates its history as
// one of these.

#include "spreadsheet/model/CellsHistory.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/OutlineGroups.h"
#include "spreadsheet/model/SheetConditionalFormatting.h"
#include "spreadsheet/model/TableItems.h"
#include "spreadsheet/model/history/History.h"

class TgmSpreadSheetRecordingHistory : public TgmSpreadSheetHistory,
                                       public IgmSpreadSheetCellsHistory,
                                       public IgmSpreadSheetMergedCellsHistory,
                                       public IgmSpreadSheetTableItemsHistory,
                                       public IgmSpreadSheetTableItemGroupsHistory,
                                       public IgmSpreadSheetConditionalFormattingHistory
{
public:
    using TgmSpreadSheetHistory::TgmSpreadSheetHistory;

    // Shared by every interface.
    bool CanAddCommand() const override { return TgmSpreadSheetHistory::CanAddCommand(); }
    bool IsProcessing() const override { return InProcess(); }
    void EndAction(bool ACanceled) override { TgmSpreadSheetHistory::EndAction(ACanceled); }

    // Cells
    void AddChangeCellCommand(TgmSpreadSheetCell& ACell) override;
    void AddChangeCellStyleCommand(TgmSpreadSheetCell& ACell) override;
    void AddCreateCellCommand(TgmSpreadSheetTableView& AView, int ARow, int AColumn) override;
    void AddDeleteCellCommand(TgmSpreadSheetCell& ACell) override;

    // Merged areas
    void BeginMergeCellsAction() override;
    void EndMergeCellsAction() override { TgmSpreadSheetHistory::EndAction(false); }
    void AddMergeCellsCommand(TgmSpreadSheetMergedCell* ACell, const TRect& AArea) override;
    void AddMergeCellsCommand(TgmSpreadSheetMergedCellList& AList, TgmSpreadSheetMergedCell* ACell,
                              const TRect& AArea) override;

    // Rows and columns
    void BeginChangeRowColumnItemAction() override;
    void BeginUnrecorded() override { TgmSpreadSheetHistory::BeginUnrecorded(); }
    void EndUnrecorded() override { TgmSpreadSheetHistory::EndUnrecorded(); }
    void AddChangeItemCommand(TgmSpreadSheetTableItem& AItem) override;
    void AddDeleteItemCommand(TgmSpreadSheetTableItem& AItem) override;
    void AddChangeStyleCommand(TgmSpreadSheetTableItem& AItem) override;
    void AddChangeHiddenRunsCommand(TgmSpreadSheetTableItems& AItems, qint32 AStart, qint32 AFinish) override;

    // Outline groups
    void BeginGroupAction(TgmSpreadSheetGroupActionKind AKind) override;
    void EndGroupAction() override { TgmSpreadSheetHistory::EndAction(false); }
    void AddChangeGroupRangeCommand(TgmSpreadSheetTableItemGroup& AGroup) override;
    std::unique_ptr<IgmSpreadSheetGroupParentChange> BeginChangeGroupParent(TgmSpreadSheetTableItemGroup& AGroup) override;

    // Conditional formatting
    void BeginChangeConditionalFormattingAction() override;
    void AddCreateRuleCommand(TgmSpreadSheetConditionalFormatting& AFormatting, TRule& ARule) override;
    void AddChangeRuleCommand(TgmSpreadSheetConditionalFormatting& AFormatting, TRule& ARule) override;
    void AddChangeRuleIndexCommand(TgmSpreadSheetConditionalFormatting& AFormatting, int AOldIndex,
                                   int ANewIndex) override;
    void AddDeleteRuleCommand(TgmSpreadSheetConditionalFormatting& AFormatting, TRule& ARule) override;
};
