/*
 * Moves cell style values between the controller's enumeration and the six dialog pages, in both
 * directions. Load walks the styles once: the first fills the pages, later ones are merged in, and
 * a shared handle that returns with the same logical borders is skipped. Save walks the styles
 * again, hands each one to the pages to write, and then applies the merge-cells choice to the
 * areas. Load has to come before Save, because it is what puts the cells' own values into the
 * pages.
 */
#include "spreadsheet/dialogs/controllers/CellStyleEditDialogModel.h"

#include "platform/ScopeExit.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"

#include <unordered_set>

namespace {

// A style handle and which logical border each of its four sides took.
struct TMetStyle
{
    const TgmSpreadSheetCellStyleHandle* Handle;
    quint32 Borders;
    bool operator==(const TMetStyle&) const = default;
};

struct TMetStyleHash
{
    // The multiplication spreads the small mapping over the word, so it does not merely flip low
    // bits of the address. A collision costs only time, since equality compares both fields.
    size_t operator()(const TMetStyle& AKey) const
    {
        return std::hash<const void*>()(AKey.Handle) ^ (size_t(AKey.Borders) * 0x9E3779B97F4A7C15ull);
    }
};

// Packs the four logical border types into one number, three bits a side with bBottom lowest, so a
// type must stay below 8 to keep the sides apart. Types 1, 2, 3, 4 build up as 1, 10, 83, 668.
quint32 BorderMapping(int ARow, int AColumn, const TRect& AArea)
{
    quint32 result = 0;
    for (TuiBorder side : {bLeft, bTop, bRight, bBottom})
        result = result << 3 | gmSpreadSheetCellStyleEditDialogGetActualBorderType(side, ARow, AColumn, AArea);
    return result;
}

} // namespace

// Number is declared before FController, so it gets the raw pointer before the move empties
// AController; with the members swapped it would get null.
TgmSpreadSheetCellStyleEditDialogModel::TgmSpreadSheetCellStyleEditDialogModel(
    std::unique_ptr<TgmSpreadSheetCellStyleEditDialogCustomController> AController)
    : Number(AController.get()), FController(std::move(AController))
{
}

TgmSpreadSheetCellStyleEditDialogModel::~TgmSpreadSheetCellStyleEditDialogModel() = default;

void TgmSpreadSheetCellStyleEditDialogModel::Load()
{
    Border.Prepare(FController->HasMultipleCellsAreaAtHorz(), FController->HasMultipleCellsAreaAtVert());
    bool first = true;
    // Only interned handles are remembered: a throw-away style's private
    // handle may be freed and its address reused while the walk goes on.
    std::unordered_set<TMetStyle, TMetStyleHash> met;
    // No enumerated style has a null handle, so the first one cannot pass for a repeat.
    TMetStyle last{nullptr, 0};
    FMergedStyleCount = 0;
    FController->EnumCellStyles(
        [&](TgmSpreadSheetCellStyle* AStyle, int ARow, int AColumn, const TRect& AArea) {
            const TgmSpreadSheetCellStyleHandle* handle = AStyle->Handle();
            if (handle->HashTable()) {
                const TMetStyle key{handle, BorderMapping(ARow, AColumn, AArea)};
                // A run of cells with the newest key stops at the first comparison, without
                // hashing.
                if (key == last || !met.insert(key).second)
                    return;
                last = key;
            }
            ++FMergedStyleCount;
            if (first) {
                TakeStyle(*AStyle, ARow, AColumn, AArea);
                first = false;
            } else {
                MergeStyle(*AStyle, ARow, AColumn, AArea);
            }
        },
        true);
    Alignment.MergeCellsEnabled = FController->CanMergeAreas() &&
                                  (FController->HasMultipleCellsAreaAtHorz() || FController->HasMultipleCellsAreaAtVert());
    Alignment.MergeCells = FController->GetMergeAreasInfo();
    Border.PreselectLine();
    // Has to follow the walk, since the sample is rendered from the format that all merges left.
    Number.EndLoad();
}

void TgmSpreadSheetCellStyleEditDialogModel::TakeStyle(const TgmSpreadSheetCellStyle& AStyle, int ARow, int AColumn,
                                                      const TRect& AArea)
{
    Border.Take(AStyle, ARow, AColumn, AArea);
    Fill.Take(AStyle);
    Font.Take(*AStyle.Handle()->Font());
    Alignment.Take(AStyle);
    Protection.Take(AStyle);
    Number.Take(AStyle);
}

void TgmSpreadSheetCellStyleEditDialogModel::MergeStyle(const TgmSpreadSheetCellStyle& AStyle, int ARow, int AColumn,
                                                       const TRect& AArea)
{
    Border.Merge(AStyle, ARow, AColumn, AArea);
    Fill.Merge(AStyle);
    Font.Merge(*AStyle.Handle()->Font());
    Number.Merge(AStyle);
    Alignment.Merge(AStyle);
    Protection.Merge(AStyle);
}

void TgmSpreadSheetCellStyleEditDialogModel::WriteStyle(TgmSpreadSheetCellStyle& AStyle, int ARow, int AColumn,
                                                       const TRect& AArea) const
{
    AStyle.Update([&] {
        Border.Write(AStyle, ARow, AColumn, AArea);
        Fill.Write(AStyle);
        Alignment.Write(AStyle);
        Number.Write(AStyle);
        Font.Write(AStyle);
        Protection.Write(AStyle);
    });
}

void TgmSpreadSheetCellStyleEditDialogModel::Save()
{
    FController->BeginSaving();
    // Set up right after BeginSaving, so EndSaving runs last, after the areas are changed, and
    // also when a step throws.
    TuiScopeExit endSaving([this] { FController->EndSaving(); });
    FController->PrepareToSave();
    FController->EnumCellStyles(
        [this](TgmSpreadSheetCellStyle* AStyle, int ARow, int AColumn, const TRect& AArea) {
            WriteStyle(*AStyle, ARow, AColumn, AArea);
        },
        false);
    // Any state other than checked or unchecked leaves the areas as they are.
    if (Alignment.MergeCells == cbsUnchecked)
        FController->UnmergeAreas();
    else if (Alignment.MergeCells == cbsChecked)
        FController->MergeAreas();
}
