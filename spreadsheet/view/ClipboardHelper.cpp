/*
 * Moves cells and floating objects between a table view and the clipboard. The command functions
 * check the view, open an update lock (cut and paste also a history action) and hand over to the
 * helper, which walks the registered formats in repository order. A paste reads the source sheet,
 * copy mode and area from the native format, turns the selection into paste points, and drops the
 * data at each. A cut leaves its cells in place until a paste clears them, so that source
 * information must be read before pasting, which ends by emptying the clipboard. The outline
 * around the copied area follows the clipboard's state.
 */
#include "spreadsheet/view/ClipboardHelper.h"

#include "platform/Localizer.h"
#include "spreadsheet/model/Containers.h"

#include "platform/BusyCursor.h"
#include "platform/ScopeExit.h"
#include "spreadsheet/formats/text/NativeClipboardFormat.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "spreadsheet/view/ViewInfo.h"

#include <algorithm>

namespace {

bool Contains(const TRect& AArea, int AColumn, int ARow)
{
    // Right and Bottom are the last cells inside the area, not one past it, so both ends compare
    // inclusively. The tiling loop and the fit test below depend on this.
    return AColumn >= AArea.Left && AColumn <= AArea.Right && ARow >= AArea.Top && ARow <= AArea.Bottom;
}

// Width counts columns and height counts rows. The area must be a real one: callers test for the
// invalid area first.
QSize BlockSize(const TRect& AArea)
{
    return QSize(int(gmSpreadSheetAreaColumnCount(AArea)), int(gmSpreadSheetAreaRowCount(AArea)));
}

// The block's top-left cell is APoint, and the far edges are inclusive: a block 3 columns by 2
// rows placed at column 2, row 3 covers columns 2 to 4 and rows 3 to 4. A block that would pass
// the sheet's last column or row is cut off there.
TRect PlaceBlock(const QPoint& APoint, const QSize& ASize)
{
    return TRect(APoint.x(), APoint.y(), std::min(APoint.x() + ASize.width() - 1, gmSpreadSheetMaxColumnIndex),
                 std::min(APoint.y() + ASize.height() - 1, gmSpreadSheetMaxRowIndex));
}

// The clear options of a cut source: values, hyperlinks, comments, styles.
const TgmSpreadSheetTableViewClearCellsOptions CutSourceClearOptions{ccoValues, ccoHyperlinks, ccoComments,
                                                                    ccoStyles};

} // namespace

// --- paste selection -----------------------------------------------------------------------

void TgmSpreadSheetTableViewPasteSelection::Store(TgmSpreadSheetTableView& AView, const QSize& AMinSize)
{
    // Remembers the focus and the selected areas before PasteData clears the selection. Each area
    // is grown to at least AMinSize, so selecting one cell is enough to receive a whole block.
    TgmSpreadSheetTableViewSelection* selection = AView.Selection();
    FFocusedColumn = selection->FocusedColumn();
    FFocusedRow = selection->FocusedRow();
    FAreas.clear();
    for (int i = 0; i < selection->Count(); ++i) {
        TRect area = selection->Items(i);
        // With a block 3 columns wide, an area of column 1 alone grows to columns 1 to 3, while an
        // area of columns 1 to 6 stays as it is. The sheet limit is applied last, so near the edge
        // the area can end up smaller than the block.
        area.Right = std::min(std::max(area.Right, area.Left + AMinSize.width() - 1), gmSpreadSheetMaxColumnIndex);
        area.Bottom = std::min(std::max(area.Bottom, area.Top + AMinSize.height() - 1), gmSpreadSheetMaxRowIndex);
        FAreas.push_back(area);
    }
}

// Selects the stored areas again, in their enlarged form, and gives the focus back. The stored
// list is used up, so a second call without a new Store adds nothing.
void TgmSpreadSheetTableViewPasteSelection::Restore(TgmSpreadSheetTableView& AView)
{
    TgmSpreadSheetTableViewSelection* selection = AView.Selection();
    for (size_t i = 0; i < FAreas.size(); ++i) {
        // The first area is added without a modifier and the others as with Ctrl held, so that
        // they join the selection instead of replacing it.
        const TgmShiftState shift = i == 0 ? TgmShiftState{} : TgmShiftState{ssCtrl};
        // The focused cell goes in with the last area; passing it earlier would let the following
        // additions move the focus.
        if (i + 1 == FAreas.size())
            selection->Add(FAreas[i], shift, FFocusedRow, FFocusedColumn);
        else
            selection->Add(FAreas[i], shift);
    }
    FAreas.clear();
}

// --- helper --------------------------------------------------------------------------------

void TgmSpreadSheetTableViewClipboardHelper::EnumFormats(const TgmSpreadSheetClipboardFormatEnumProc& AProc)
{
    // The repository order is also the order of preference when reading: ReadDataFromClipboard
    // takes the first format that yields data.
    const TgmSpreadSheetClipboardFormatsRepository& formats = *gmSpreadSheetClipboardFormatsRepository();
    for (int i = 0; i < formats.Count(); ++i)
        AProc(formats.Items(i));
}

// An ordinary paste considers every registered format. Paste special leaves out formats that can't
// honour paste options.
void TgmSpreadSheetTableViewClipboardHelper::EnumFormatsForPaste(const TgmSpreadSheetClipboardFormatEnumProc& AProc,
                                                                 bool AIsPasteSpecial)
{
    EnumFormats([&](const TgmSpreadSheetCustomClipboardFormat& AFormat) {
        if (!AIsPasteSpecial || AFormat.IsPasteOptionsSupported())
            AProc(AFormat);
    });
}

bool TgmSpreadSheetTableViewClipboardHelper::CanPaste(const IgmSpreadSheetClipboard& AClipboard,
                                                      TgmSpreadSheetClipboardPasteOptions AOptions)
{
    bool result = false;
    EnumFormatsForPaste(
        [&](const TgmSpreadSheetCustomClipboardFormat& AFormat) {
            // Once one format has accepted the clipboard, the short circuit keeps the remaining
            // ones from being asked, though the enumeration itself runs on.
            result = result || AFormat.CanLoadFromClipboard(AClipboard);
        },
        gmSpreadSheetIsPasteSpecial(AOptions));
    return result;
}

void TgmSpreadSheetTableViewClipboardHelper::Copy(IgmSpreadSheetClipboard& AClipboard, TgmSpreadSheetTableView& AView)
{
    CopyDataToClipboard(AClipboard, AView, ccmCopy);
}

void TgmSpreadSheetTableViewClipboardHelper::Cut(IgmSpreadSheetClipboard& AClipboard, TgmSpreadSheetTableView& AView)
{
    // The cells stay until the cut is pasted; a focused floating object is
    // copied and deleted at once.
    TgmSpreadSheetContainer* container = ClipboardContainer(AView);
    // An object goes out as a plain copy because it is deleted here: a cut mode would make the
    // later paste clear cells at the source as well. Deleting comes after copying, so an exception
    // while copying leaves the object in place.
    CopyDataToClipboard(AClipboard, AView, container ? ccmCopy : ccmCut);
    if (container)
        AView.Containers()->Delete(container);
}

TgmSpreadSheetContainer* TgmSpreadSheetTableViewClipboardHelper::ClipboardContainer(TgmSpreadSheetTableView& AView)
{
    // A view may have no container collection. A null result means that the selected cells are
    // what is being copied.
    TgmSpreadSheetContainer* focused = AView.Containers() ? AView.Containers()->Focused() : nullptr;
    // Comments are copied with their cells, never on their own.
    return focused && focused->CanClone() ? focused : nullptr;
}

// Offers the same selection in every format that can express it, so that the receiving program can
// choose. AMode is passed to each format's Build, and the paste later reads it back through the
// native format.
void TgmSpreadSheetTableViewClipboardHelper::CopyDataToClipboard(IgmSpreadSheetClipboard& AClipboard,
                                                                 TgmSpreadSheetTableView& AView,
                                                                 TgmSpreadSheetClipboardCopyMode AMode)
{
    AClipboard.Open();
    // Closes the clipboard on every way out, including an exception from a format while building
    // or saving.
    TuiScopeExit close([&AClipboard] { AClipboard.Close(); });
    // Old contents go before the first format is saved; clearing any later would drop formats
    // already written.
    AClipboard.Clear();
    const TRect area = AView.Selection()->Area();
    TgmSpreadSheetContainer* container = ClipboardContainer(AView);
    EnumFormats([&](const TgmSpreadSheetCustomClipboardFormat& AFormat) {
        // A format that has nothing to offer for this selection returns no data and is skipped.
        if (TgmSpreadSheetClipboardDataRef data = AFormat.Build(area, container, AView, AMode))
            AFormat.SaveToClipboard(AClipboard, *data);
    });
}

TgmSpreadSheetClipboardDataRef
TgmSpreadSheetTableViewClipboardHelper::ReadDataFromClipboard(const IgmSpreadSheetClipboard& AClipboard,
                                                              TgmSpreadSheetClipboardPasteOptions AOptions)
{
    TgmSpreadSheetClipboardDataRef result;
    EnumFormatsForPaste(
        [&](const TgmSpreadSheetCustomClipboardFormat& AFormat) {
            // A format that returns no data leaves the turn to the next one; after the first
            // success the others are not read.
            if (!result)
                result = AFormat.LoadFromClipboard(AClipboard);
        },
        gmSpreadSheetIsPasteSpecial(AOptions));
    return result;
}

// Reads where the clipboard's cells came from. An empty GUID, ccmNone and the invalid area
// together mean that the source is unknown, which is also the result when no native data is
// present.
void TgmSpreadSheetTableViewClipboardHelper::GetDataInfoFromClipboard(const IgmSpreadSheetClipboard& AClipboard,
                                                                      QString& AViewGUID,
                                                                      TgmSpreadSheetClipboardCopyMode& ACopyMode,
                                                                      TRect& AArea)
{
    AViewGUID.clear();
    ACopyMode = ccmNone;
    AArea = gmSpreadSheetInvalidArea();
    bool found = false;
    EnumFormats([&](const TgmSpreadSheetCustomClipboardFormat& AFormat) {
        auto* native = dynamic_cast<const TgmSpreadSheetNativeClipboardFormat*>(&AFormat);
        if (found || !native || !native->CanLoadFromClipboard(AClipboard))
            return;
        // Set before the information is read, so that a failed read ends the search instead of
        // trying another native format.
        found = true;
        // A failed read puts all three outputs back to unknown, whatever it had filled in by then,
        // so callers never see a half-read source.
        if (!native->GetInfoFromClipboard(AClipboard, AViewGUID, ACopyMode, AArea)) {
            AViewGUID.clear();
            ACopyMode = ccmNone;
            AArea = gmSpreadSheetInvalidArea();
        }
    });
}

void TgmSpreadSheetTableViewClipboardHelper::Paste(IgmSpreadSheetClipboard& AClipboard, TgmSpreadSheetTableView& AView,
                                                   const TRect& AClipboardArea,
                                                   TgmSpreadSheetClipboardCopyMode AClipboardCopyMode,
                                                   const QString& AViewGUID,
                                                   TgmSpreadSheetClipboardPasteOptions AOptions)
{
    // When no format yields data, the paste ends quietly with the view unchanged.
    if (TgmSpreadSheetClipboardDataRef data = ReadDataFromClipboard(AClipboard, AOptions))
        PasteData(AClipboard, AView, *data, AClipboardArea, AClipboardCopyMode, AViewGUID, AOptions);
}

// Returns the top-left cell of each place where the block lands, row by row within each area. A 2
// by 2 block over columns 0 to 3 and rows 0 to 3 gives (0,0), (2,0), (0,2) and (2,2), as column
// and row. The areas are expected as Store enlarged them.
std::vector<QPoint>
TgmSpreadSheetTableViewClipboardHelper::CalculatePastePoints(const TgmSpreadSheetTableViewPasteSelection& ASelection,
                                                             const TRect& ASourceArea,
                                                             TgmSpreadSheetClipboardCopyMode AMode)
{
    std::vector<QPoint> result;
    const std::vector<TRect>& areas = ASelection.Areas();
    if (areas.empty())
        return result;
    // Without a source area the block's size is unknown and can't be tiled, so the data lands
    // once, at the last selected area.
    if (ASourceArea == gmSpreadSheetInvalidArea()) {
        result.push_back(areas.back().TopLeft());
        return result;
    }
    const QSize size = BlockSize(ASourceArea);
    const bool single = size.width() == 1 && size.height() == 1;
    for (const TRect& area : areas) {
        QPoint tile = area.TopLeft();
        while (Contains(area, tile.x(), tile.y())) {
            result.push_back(tile);
            // A cut moves its cells rather than repeating them, so it takes only the first tile of
            // an area.
            if (AMode == ccmCut)
                break;
            // The tile's own start is inside the area, so testing the opposite corner is enough to
            // know that the whole block is inside.
            const bool fits = Contains(area, tile.x() + size.width() - 1, tile.y() + size.height() - 1);
            // With several areas, a tile that overruns ends only its own area, and the loop goes
            // on with the next. A single cell can't overrun.
            if (!single && areas.size() > 1 && !fits)
                break;
            // Reached with one area only. For a 2-column block over columns 0 to 2, the tile at
            // column 2 would need column 3, so the list shrinks to the first tile.
            if (!fits) {
                // Not a whole multiple of the block: it is pasted once.
                result.resize(1);
                return result;
            }
            tile.rx() += size.width();
            // Past the right edge the next tile starts again at the area's left column, one block
            // height lower; once that row lies below the area, the loop ends.
            if (tile.x() > area.Right)
                tile = QPoint(area.Left, tile.y() + size.height());
        }
    }
    return result;
}

void TgmSpreadSheetTableViewClipboardHelper::PasteData(IgmSpreadSheetClipboard& AClipboard,
                                                       TgmSpreadSheetTableView& AView,
                                                       IgmSpreadSheetClipboardData& AData, const TRect& AClipboardArea,
                                                       TgmSpreadSheetClipboardCopyMode AClipboardCopyMode,
                                                       const QString& AViewGUID,
                                                       TgmSpreadSheetClipboardPasteOptions AOptions)
{
    const bool hasSourceArea = AClipboardArea != gmSpreadSheetInvalidArea();
    // Data without a source area counts as one cell, which leaves the stored areas at their
    // selected size.
    const QSize size = hasSourceArea ? BlockSize(AClipboardArea) : QSize(1, 1);
    TgmSpreadSheetTableViewPasteSelection pasteSelection;
    // Must come before the selection is cleared below, since the paste points are computed from
    // the stored areas.
    pasteSelection.Store(AView, size);
    const std::vector<QPoint> points = CalculatePastePoints(pasteSelection, AClipboardArea, AClipboardCopyMode);

    // Every tile is checked before the first one lands: a refused paste
    // changes nothing.
    if (hasSourceArea)
        for (const QPoint& point : points)
            if (!AView.CanModifyDataInArrayFormulaArea(PlaceBlock(point, size), cmmReplace))
                throw EgmSpreadSheetCannotChangePartOfArrayError(sgmErrorCannotChangePartOfArray.Text());

    TgmSpreadSheetTableViewSelection* selection = AView.Selection();
    // From here the selection itself carries the target: each tile is selected, and the data is
    // pasted at the top-left of the selected area.
    selection->Clear();
    for (const QPoint& point : points) {
        selection->Add(PlaceBlock(point, size));
        AData.Paste(AView, selection->Area().TopLeft(), AOptions);
    }
    // After a tiled paste the user's areas are selected again; after a single one the pasted block
    // stays selected.
    if (points.size() > 1)
        pasteSelection.Restore(AView);
    // The source is cleared only after pasting, and the last pasted block is passed along so that
    // an overlap with the source can be spared.
    if (AClipboardCopyMode == ccmCut && !points.empty())
        ClearCutSource(AClipboard, AView, AClipboardArea, AViewGUID, PlaceBlock(points.back(), size));
}

void TgmSpreadSheetTableViewClipboardHelper::ClearCutSource(IgmSpreadSheetClipboard& AClipboard,
                                                            TgmSpreadSheetTableView& AView,
                                                            const TRect& AClipboardArea, const QString& AViewGUID,
                                                            const TRect& ALastPasted)
{
    // No sheet is found when the GUID is empty or belongs to another workbook. Nothing is cleared
    // then, but the clipboard is still emptied.
    TgmSpreadSheetTableView* source =
        TgmSpreadSheetTableViewClipboardCommands::FindTableViewByGUID(*AView.SpreadSheet(), AViewGUID);
    // On the same sheet the pasted block may overlap the source. Cutting columns 0 to 1, rows 0 to
    // 1 and pasting at column 1, row 1 makes that one cell both source and target, and clearing
    // the whole source would erase what was just pasted.
    if (source == &AView)
        AView.ClearCellsOutsideArea(AClipboardArea, ALastPasted, CutSourceClearOptions);
    else if (source)
        source->ClearCells(AClipboardArea, CutSourceClearOptions);
    // A cut is pasted once.
    AClipboard.Clear();
}

// --- commands ------------------------------------------------------------------------------

TgmSpreadSheetTableView* TgmSpreadSheetTableViewClipboardCommands::FindTableViewByGUID(TgmCustomSpreadSheet& ASpreadSheet,
                                                                                       const QString& AGUID)
{
    // An empty GUID stands for an unknown source and must not match a view whose own GUID is
    // empty.
    if (AGUID.isEmpty())
        return nullptr;
    for (int i = 0; i < ASpreadSheet.SheetCount(); ++i)
        if (auto* view = dynamic_cast<TgmSpreadSheetTableView*>(ASpreadSheet.Sheets(i)); view && view->GUID() == AGUID)
            return view;
    return nullptr;
}

void TgmSpreadSheetTableViewClipboardCommands::CopyToClipboard(TgmSpreadSheetViewInfo& AControl,
                                                               TgmSpreadSheetTableView& AView)
{
    if (!AView.CanCopyToClipboard())
        return;
    TgmSpreadSheetViewUpdateLock lock(&AView);
    AView.CheckSingleSelection();
    TgmSpreadSheetTableViewClipboardHelper::Copy(AControl.Clipboard(), AView);
    ClipboardChanged(AControl);
}

void TgmSpreadSheetTableViewClipboardCommands::CutToClipboard(TgmSpreadSheetViewInfo& AControl,
                                                              TgmSpreadSheetTableView& AView)
{
    // The checks run before the lock and the history action are opened, so a refused cut touches
    // neither the clipboard nor the history.
    AView.CheckSingleSelection();
    AView.CheckCanModifyArea(cmmClear, AView.Selection()->Area());
    if (!AView.CanCopyToClipboard())
        return;
    TgmSpreadSheetViewUpdateLock lock(&AView);
    // The history action covers the immediate deletion of a focused object; cut cells are still
    // unchanged at this point.
    TgmSpreadSheetHistoryActionScope action(AView.SpreadSheet()->History(),
                                            &TgmSpreadSheetHistoryCutToClipboardAction::Create);
    TgmSpreadSheetTableViewClipboardHelper::Cut(AControl.Clipboard(), AView);
    ClipboardChanged(AControl);
}

bool TgmSpreadSheetTableViewClipboardCommands::CanPasteFromClipboard(TgmSpreadSheetViewInfo& AControl,
                                                                     TgmSpreadSheetTableView& AView,
                                                                     TgmSpreadSheetClipboardPasteOptions AOptions)
{
    // The view's state is tested first, so the clipboard is not queried while a cell is being
    // edited or when editing is not allowed.
    return !AView.IsEditing() && AView.IsEditingAllowed() &&
           TgmSpreadSheetTableViewClipboardHelper::CanPaste(AControl.Clipboard(), AOptions);
}

void TgmSpreadSheetTableViewClipboardCommands::PasteFromClipboard(TgmSpreadSheetViewInfo& AControl,
                                                                  TgmSpreadSheetTableView& AView)
{
    if (!CanPasteFromClipboard(AControl, AView))
        return;
    QString guid;
    TgmSpreadSheetClipboardCopyMode mode = ccmNone;
    TRect area;
    TgmSpreadSheetTableViewClipboardHelper::GetDataInfoFromClipboard(AControl.Clipboard(), guid, mode, area);
    TgmSpreadSheetClipboardPasteOptions options = gmSpreadSheetPasteOptionsDefault;
    // A source running from the first row to the last consists of whole columns, so their widths
    // are pasted too. The overload with explicit options leaves that choice to its caller.
    if (area != gmSpreadSheetInvalidArea() && area.Top == 0 && area.Bottom >= gmSpreadSheetMaxRowIndex)
        options.Include(cpoColumnWidths);
    DoPasteFromClipboard(AControl, AView, options, guid, mode, area);
}

void TgmSpreadSheetTableViewClipboardCommands::PasteFromClipboard(TgmSpreadSheetViewInfo& AControl,
                                                                  TgmSpreadSheetTableView& AView,
                                                                  TgmSpreadSheetClipboardPasteOptions AOptions)
{
    if (!CanPasteFromClipboard(AControl, AView, AOptions))
        return;
    QString guid;
    TgmSpreadSheetClipboardCopyMode mode = ccmNone;
    TRect area;
    TgmSpreadSheetTableViewClipboardHelper::GetDataInfoFromClipboard(AControl.Clipboard(), guid, mode, area);
    DoPasteFromClipboard(AControl, AView, AOptions, guid, mode, area);
}

void TgmSpreadSheetTableViewClipboardCommands::PasteFromClipboardAs(TgmSpreadSheetViewInfo& AControl,
                                                                    TgmSpreadSheetTableView& AView,
                                                                    const TgmSpreadSheetCustomClipboardFormat& AFormat,
                                                                    TgmSpreadSheetClipboardPasteOptions AOptions)
{
    if (AOptions.IsEmpty())
        return;
    QString guid;
    TgmSpreadSheetClipboardCopyMode mode = ccmNone;
    TRect area = gmSpreadSheetInvalidArea();
    // Only the native format knows its source. For the others the area stays invalid, so PasteData
    // lands the data once, and ccmNone keeps it from clearing anything.
    if (auto* native = dynamic_cast<const TgmSpreadSheetNativeClipboardFormat*>(&AFormat))
        if (!native->GetInfoFromClipboard(AControl.Clipboard(), guid, mode, area)) {
            guid.clear();
            mode = ccmNone;
            area = gmSpreadSheetInvalidArea();
        }
    DoPasteFromClipboard(AControl, AView, AOptions, guid, mode, area, &AFormat);
}

void TgmSpreadSheetTableViewClipboardCommands::DoPasteFromClipboard(TgmSpreadSheetViewInfo& AControl,
                                                                    TgmSpreadSheetTableView& AView,
                                                                    TgmSpreadSheetClipboardPasteOptions AOptions,
                                                                    const QString& AViewGUID,
                                                                    TgmSpreadSheetClipboardCopyMode ACopyMode,
                                                                    const TRect& ACopiedArea,
                                                                    const TgmSpreadSheetCustomClipboardFormat* AFormat)
{
    // Runs before the lock, the reading state and the history action exist, so a refusal here has
    // nothing to undo.
    AView.CheckPasteArea(ACopiedArea, ACopyMode);
    TuiBusyCursor busy;
    {
        TgmSpreadSheetViewUpdateLock lock(&AView);
        TgmSpreadSheetStates& state = AView.SpreadSheet()->State();
        // The state may already be set by an outer operation; it is removed at the end only if
        // this call set it.
        const bool wasReading = state.Contains(sssReadingFromClipboard);
        state.Include(sssReadingFromClipboard);
        TuiScopeExit restore([&state, wasReading] {
            if (!wasReading)
                state.Exclude(sssReadingFromClipboard);
        });
        TgmSpreadSheetHistoryActionScope action(AView.SpreadSheet()->History(),
                                                &TgmSpreadSheetHistoryPasteFromClipboardAction::Create);
        // Data from another process may fail a check halfway: what was
        // pasted by then is taken back, and the reader's error stands.
        action.UndoOnFailure();
        // Without a given format, the first one that yields data is used. With one, only that
        // format is read, and no data means nothing is pasted.
        try {
            if (!AFormat)
                TgmSpreadSheetTableViewClipboardHelper::Paste(AControl.Clipboard(), AView, ACopiedArea, ACopyMode,
                                                              AViewGUID, AOptions);
            else if (TgmSpreadSheetClipboardDataRef data = AFormat->LoadFromClipboard(AControl.Clipboard()))
                TgmSpreadSheetTableViewClipboardHelper::PasteData(AControl.Clipboard(), AView, *data, ACopiedArea,
                                                                  ACopyMode, AViewGUID, AOptions);
        } catch (const EgmSpreadSheetCircularReferencesError&) {
            // A circle that the pasted formulas close is a warning, as when
            // such a formula is typed: the paste stands.
            action.KeepOnFailure();
            // Passed on so that the caller can still report the circle.
            throw;
        }
    }
    // The cut's clipboard was emptied by the paste, so its outline has to go. After a copy the
    // contents remain for further pastes and the outline stays. The inner block has ended by now,
    // so the update lock is already released.
    if (ACopyMode == ccmCut)
        ClipboardChanged(AControl);
}

// Rebuilds the outline from what the clipboard really holds instead of from what was just copied.
// It appears only when this program owns the clipboard and the native data names an area on a
// sheet of this workbook; otherwise it is removed.
void TgmSpreadSheetTableViewClipboardCommands::ClipboardChanged(TgmSpreadSheetViewInfo& AControl)
{
    IgmSpreadSheetClipboard& clipboard = AControl.Clipboard();
    TgmSpreadSheetClipboardArea& outline = AControl.ClipboardArea();
    if (!clipboard.OwnsClipboard()) {
        outline.Reset();
        return;
    }
    QString guid;
    TgmSpreadSheetClipboardCopyMode mode = ccmNone;
    TRect area;
    TgmSpreadSheetTableViewClipboardHelper::GetDataInfoFromClipboard(clipboard, guid, mode, area);
    TgmSpreadSheetTableView* view = FindTableViewByGUID(*AControl.SpreadSheet(), guid);
    if (view && area != gmSpreadSheetInvalidArea())
        outline.Initialize(view, area);
    else
        outline.Reset();
}

void TgmSpreadSheetTableViewClipboardCommands::ReleaseClipboard(TgmSpreadSheetViewInfo& AControl)
{
    // Read before the reset, which would make the outline look empty in any case. The clipboard is
    // emptied only if an outline was showing and the contents are still this program's own, so
    // another program's data is left alone.
    const bool outlined = !AControl.ClipboardArea().IsEmpty();
    AControl.ClipboardArea().Reset();
    if (outlined && AControl.Clipboard().OwnsClipboard())
        AControl.Clipboard().Clear();
}
