#pragma once
// Copy, cut and paste of sheet cells through the clipboard formats.
//
// The helper writes every format that has something to offer on copy (in
// the order of preference) and pastes the first format on the clipboard
// that loads. A paste tiles the copied block over the selection: a single
// copied cell fills every selected cell, a block fills an area that is a
// whole multiple of it, anything else is pasted once at the top-left. A cut
// leaves its cells in place until they are pasted; the paste then clears
// what the pasted block does not cover and empties the clipboard, so that
// a cut is pasted once.
//
// The clipboard commands bind this to a workbook's view side: the copied
// area outlined on its sheet, the undo step, and the checks of the target.

#include "spreadsheet/model/ClipboardData.h"

#include <QSize>
#include <functional>
#include <vector>

class TgmSpreadSheetContainer;
class TgmSpreadSheetViewInfo;

// The selection a paste tiles, widened so that each area holds the copied
// block at least once.
class TgmSpreadSheetTableViewPasteSelection
{
public:
    void Store(TgmSpreadSheetTableView& AView, const QSize& AMinSize);
    // Selects the stored areas again (the stored focused cell with the last)
    // and forgets them.
    void Restore(TgmSpreadSheetTableView& AView);
    const std::vector<TRect>& Areas() const { return FAreas; }
    void Add(const TRect& AArea) { FAreas.push_back(AArea); }

    int FFocusedColumn = -1;
    int FFocusedRow = -1;

private:
    std::vector<TRect> FAreas;
};

using TgmSpreadSheetClipboardFormatEnumProc = std::function<void(const TgmSpreadSheetCustomClipboardFormat&)>;

class TgmSpreadSheetTableViewClipboardHelper
{
public:
    // Every registered format in the order of writing and of preference on
    // paste (the order of registration).
    static void EnumFormats(const TgmSpreadSheetClipboardFormatEnumProc& AProc);
    // The same; for a paste special only the formats that honour options.
    static void EnumFormatsForPaste(const TgmSpreadSheetClipboardFormatEnumProc& AProc, bool AIsPasteSpecial);
    static bool CanPaste(const IgmSpreadSheetClipboard& AClipboard, TgmSpreadSheetClipboardPasteOptions AOptions);
    static void Copy(IgmSpreadSheetClipboard& AClipboard, TgmSpreadSheetTableView& AView);
    static void Cut(IgmSpreadSheetClipboard& AClipboard, TgmSpreadSheetTableView& AView);
    // The source sheet, copy mode and area of the native data on the
    // clipboard; empty, ccmNone and the invalid area when there is none.
    static void GetDataInfoFromClipboard(const IgmSpreadSheetClipboard& AClipboard, QString& AViewGUID,
                                         TgmSpreadSheetClipboardCopyMode& ACopyMode, TRect& AArea);
    static void Paste(IgmSpreadSheetClipboard& AClipboard, TgmSpreadSheetTableView& AView, const TRect& AClipboardArea,
                      TgmSpreadSheetClipboardCopyMode AClipboardCopyMode, const QString& AViewGUID,
                      TgmSpreadSheetClipboardPasteOptions AOptions);
    // Pastes given data over the selection. Raises
    // EgmSpreadSheetCannotChangePartOfArrayError when a tile would cut an
    // array formula (the tiles before it stay, a cut source stays).
    static void PasteData(IgmSpreadSheetClipboard& AClipboard, TgmSpreadSheetTableView& AView,
                          IgmSpreadSheetClipboardData& AData, const TRect& AClipboardArea,
                          TgmSpreadSheetClipboardCopyMode AClipboardCopyMode, const QString& AViewGUID,
                          TgmSpreadSheetClipboardPasteOptions AOptions);
    // The top-left cells (X column, Y row) where copies of the block go.
    static std::vector<QPoint> CalculatePastePoints(const TgmSpreadSheetTableViewPasteSelection& ASelection,
                                                    const TRect& ASourceArea, TgmSpreadSheetClipboardCopyMode AMode);

private:
    // The focused object that a copy or cut takes instead of the cells.
    static TgmSpreadSheetContainer* ClipboardContainer(TgmSpreadSheetTableView& AView);
    static void CopyDataToClipboard(IgmSpreadSheetClipboard& AClipboard, TgmSpreadSheetTableView& AView,
                                    TgmSpreadSheetClipboardCopyMode AMode);
    static TgmSpreadSheetClipboardDataRef ReadDataFromClipboard(const IgmSpreadSheetClipboard& AClipboard,
                                                                TgmSpreadSheetClipboardPasteOptions AOptions);
    static void ClearCutSource(IgmSpreadSheetClipboard& AClipboard, TgmSpreadSheetTableView& AView,
                               const TRect& AClipboardArea, const QString& AViewGUID, const TRect& ALastPasted);
};

// The worksheet's copy, cut and paste with the workbook's view side: the
// outlined copied area, the undo step and the checks of the target.
class TgmSpreadSheetTableViewClipboardCommands
{
public:
    static void CopyToClipboard(TgmSpreadSheetViewInfo& AControl, TgmSpreadSheetTableView& AView);
    // Raises when the selection cannot be cut (several areas, protected or
    // array cells).
    static void CutToClipboard(TgmSpreadSheetViewInfo& AControl, TgmSpreadSheetTableView& AView);
    static bool CanPasteFromClipboard(TgmSpreadSheetViewInfo& AControl, TgmSpreadSheetTableView& AView,
                                      TgmSpreadSheetClipboardPasteOptions AOptions = gmSpreadSheetPasteOptionsDefault);
    // The plain paste: column widths too when whole columns were copied.
    static void PasteFromClipboard(TgmSpreadSheetViewInfo& AControl, TgmSpreadSheetTableView& AView);
    static void PasteFromClipboard(TgmSpreadSheetViewInfo& AControl, TgmSpreadSheetTableView& AView,
                                   TgmSpreadSheetClipboardPasteOptions AOptions);
    // Paste Special: the clipboard read as AFormat, as one undo step. The
    // source area and copy mode come from the native data only; the target
    // is checked against them before anything changes.
    static void PasteFromClipboardAs(TgmSpreadSheetViewInfo& AControl, TgmSpreadSheetTableView& AView,
                                     const TgmSpreadSheetCustomClipboardFormat& AFormat,
                                     TgmSpreadSheetClipboardPasteOptions AOptions);
    // The clipboard changed: our own data outlines its area on its sheet,
    // anything else drops the outline.
    static void ClipboardChanged(TgmSpreadSheetViewInfo& AControl);
    // Empties the clipboard when it holds our copy (editing starts, a sheet
    // holding the copied area goes).
    static void ReleaseClipboard(TgmSpreadSheetViewInfo& AControl);
    static TgmSpreadSheetTableView* FindTableViewByGUID(TgmCustomSpreadSheet& ASpreadSheet, const QString& AGUID);

private:
    static void DoPasteFromClipboard(TgmSpreadSheetViewInfo& AControl, TgmSpreadSheetTableView& AView,
                                     TgmSpreadSheetClipboardPasteOptions AOptions, const QString& AViewGUID,
                                     TgmSpreadSheetClipboardCopyMode ACopyMode, const TRect& ACopiedArea,
                                     const TgmSpreadSheetCustomClipboardFormat* AFormat = nullptr);
};
