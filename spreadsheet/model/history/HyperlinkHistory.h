#pragma once
// The undo command of hyperlinks: a hyperlink made, changed or removed. It
// keeps the list, the hyperlink's position and a copy of its data and area;
// undo and redo exchange that state with the list's.

#include "platform/Geometry.h"
#include "spreadsheet/model/history/History.h"

#include <memory>

class TgmSpreadSheetHyperlink;
class TgmSpreadSheetHyperlinkData;
class TgmSpreadSheetHyperlinks;

class TgmSpreadSheetHistoryChangeHyperlinkCommand : public TgmSpreadSheetHistoryCustomCommand
{
public:
    bool Rebind(const TgmSpreadSheetHistoryRebinder& ARebinder) override { return ARebinder.Map(FList); }
    enum TKind : quint8 { hckNew, hckChange, hckDelete };

    // The state of AHyperlink before a change or a removal; for hckNew the
    // hyperlink was just appended (its position is recorded).
    TgmSpreadSheetHistoryChangeHyperlinkCommand(TgmSpreadSheetHyperlink& AHyperlink, TKind AKind);
    ~TgmSpreadSheetHistoryChangeHyperlinkCommand() override;

    TgmSpreadSheetHistoryActionClass ActionClass() const override;
    void Redo() override { Swap(false); }
    void Undo() override { Swap(true); }

private:
    void Swap(bool AUndo);
    // Appends a hyperlink holding the recorded state at the recorded place.
    void Restore();
    // Takes the hyperlink at the recorded place back into the command.
    void Take();

    TgmSpreadSheetHyperlinks* FList;
    TKind FKind;
    int FItemIndex;
    // Position among the sheet's floating objects; -1 for a cell hyperlink.
    int FContainerIndex = -1;
    std::unique_ptr<TgmSpreadSheetHyperlinkData> FData;
    TRect FArea;
};
