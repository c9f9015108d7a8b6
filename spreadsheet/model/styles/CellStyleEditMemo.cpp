/*
 * Runs a style procedure and, when its outcome can be repeated, answers later calls for the same
 * handle and key from FOutcomes. On a miss, Edit compares the style's update and changing counters
 * before and after the procedure to decide whether to keep the outcome. Each entry owns a
 * reference to its key handle and one to a non-null result; the destructor gives both back.
 */
#include "spreadsheet/model/styles/CellStyleEditMemo.h"

TgmSpreadSheetCellStyleEditMemo::TgmSpreadSheetCellStyleEditMemo(TKeyOf AKeyOf) : FKeyOf(std::move(AKeyOf)) {}

TgmSpreadSheetCellStyleEditMemo::~TgmSpreadSheetCellStyleEditMemo()
{
    for (auto& [key, outcome] : FOutcomes) {
        const_cast<TgmSpreadSheetCellStyleHandle*>(key.Handle)->Release();
        if (outcome.Result)
            outcome.Result->Release();
    }
}

void TgmSpreadSheetCellStyleEditMemo::Edit(TgmSpreadSheetCellStyle& AStyle, int ARow, int AColumn,
                                           const TRect& AArea, const TgmSpreadSheetCellStyleEnumProcRef& AProc)
{
    TgmSpreadSheetCellStyleHandle* before = AStyle.Handle();
    // Inside an update the shown handle is a private clone, which cannot serve as a key.
    if (AStyle.IsUpdateLocked() || !before) {
        AProc(&AStyle, ARow, AColumn, AArea);
        return;
    }
    const TKey key{before, FKeyOf ? FKeyOf(ARow, AColumn, AArea) : 0u};
    if (const auto found = FOutcomes.find(key); found != FOutcomes.end()) {
        ++FReplayCount;
        if (found->second.Result)
            AStyle.ReplayEdit(found->second.Result);
        return;
    }
    // Kept alive by the memo from here on, also while AProc runs.
    before->AddRef();
    const quint32 updates = AStyle.UpdateCount();
    const quint32 changings = AStyle.ChangingCount();
    try {
        AProc(&AStyle, ARow, AColumn, AArea);
    } catch (...) {
        before->Release();
        throw;
    }
    const quint32 newUpdates = AStyle.UpdateCount() - updates;
    const quint32 newChangings = AStyle.ChangingCount() - changings;
    TgmSpreadSheetCellStyleHandle* after = AStyle.Handle();
    TgmSpreadSheetCellStyleHandle* result = nullptr;
    if (newUpdates == 0 && newChangings == 0 && after == before) {
        result = nullptr;
    } else if (newUpdates == 1 && newChangings == 1 && !AStyle.IsUpdateLocked()) {
        // This can be the starting handle again, after a value was set and set back; the entry
        // then holds two references to it.
        result = after;
        result->AddRef();
    } else {
        before->Release();
        return;
    }
    FOutcomes.emplace(key, TOutcome{result});
}
