#pragma once
// The workbook control's own view side: what the sheet layouts take from the
// control beyond the model (styles, skin, font, custom-draw events, the
// copied area's frame, the scroll bars), and the painting of the control's
// client area: the active sheet's layout, then the background beyond it.
//
// Creating it installs the worksheet layouts into the workbook; destroying
// it puts the empty base layouts back. The widget owns one; tests and
// benchmarks make their own and paint into images.

#include "platform/Canvas.h"
#include "platform/LookAndFeel.h"
#include "spreadsheet/model/ClipboardArea.h"
#include "spreadsheet/view/TableViewPainter.h"

#include <functional>
#include <memory>

class TgmCustomSpreadSheet;
class TgmSpreadSheetCustomView;
class TgmSpreadSheetTableView;
class TgmSpreadSheetTableViewCustomCellViewInfo;
class TgmSpreadSheetTableViewCellViewInfo;
class TgmSpreadSheetTableViewHeaderCellViewInfo;

// The values a scroll bar gets from the active sheet's layout.
struct TgmScrollBarParameters
{
    int Min = 0;
    int Max = 0;
    int PageSize = 1;
    int SmallChange = 1;
    int Position = 0;
    bool Visible = true;
};

// Scroll codes of the scroll bars.
enum TgmScrollCode : quint8 {
    scLineUp,
    scLineDown,
    scPageUp,
    scPageDown,
    scPosition,
    scTrack,
    scTop,
    scBottom,
    scEndScroll
};

class TgmSpreadSheetViewInfo
{
public:
    explicit TgmSpreadSheetViewInfo(TgmCustomSpreadSheet* ASpreadSheet);
    ~TgmSpreadSheetViewInfo();
    TgmSpreadSheetViewInfo(const TgmSpreadSheetViewInfo&) = delete;
    TgmSpreadSheetViewInfo& operator=(const TgmSpreadSheetViewInfo&) = delete;

    TgmCustomSpreadSheet* SpreadSheet() const { return FSpreadSheet; }
    TgmSpreadSheetStyles& Styles() { return FStyles; }
    const TgmSpreadSheetStyles& Styles() const { return FStyles; }
    TgmSpreadSheetViewParams BackgroundParams() const { return FStyles.GetBackgroundStyle(); }

    // The skin in use (not owned); nullptr puts the flat one back.
    const TuiLookAndFeelPainter& LookAndFeelPainter() const { return FLookAndFeel ? *FLookAndFeel : FFlatLookAndFeel; }
    void SetLookAndFeelPainter(const TuiLookAndFeelPainter* APainter);

    // The control's font: headers, outline buttons and the default of the
    // styles.
    const TuiFont& Font() const { return FFont; }
    void SetFont(const TuiFont& AFont);

    // The copied or cut area, outlined on its sheet until it is reset.
    TgmSpreadSheetClipboardArea& ClipboardArea() { return FClipboardArea; }

    // Paints the client area: the active sheet, then the background where
    // the sheet's cells end. Layout failures leave the background only.
    void Paint(TuiCanvas& ACanvas, const QRect& AClientRect);

    // The active sheet's scroll bars changed (set by the widget).
    std::function<void(bool AVertical, const TgmScrollBarParameters& AParams)> OnUpdateScrollBar;
    void UpdateScrollBar(bool AVertical, const TgmScrollBarParameters& AParams) const
    {
        if (OnUpdateScrollBar)
            OnUpdateScrollBar(AVertical, AParams);
    }
    // A sheet's first scrollable row (AVertical) or column changed.
    std::function<void(TgmSpreadSheetCustomView* AView, bool AVertical, int AIndex)> OnScroll;
    void DoScroll(TgmSpreadSheetCustomView* AView, bool AVertical, int AIndex) const
    {
        if (OnScroll)
            OnScroll(AView, AVertical, AIndex);
    }

    // Custom drawing: a handler sets AHandled to skip the element's own
    // drawing.
    std::function<void(TgmSpreadSheetTableView*, TuiCanvas&, TgmSpreadSheetTableViewCustomCellViewInfo*, bool& AHandled)>
        OnCustomDrawTableViewCommonCell;
    std::function<void(TgmSpreadSheetTableView*, TuiCanvas&, TgmSpreadSheetTableViewCellViewInfo*, bool& AHandled)>
        OnCustomDrawTableViewCell;
    std::function<void(TgmSpreadSheetTableView*, TuiCanvas&, TgmSpreadSheetTableViewHeaderCellViewInfo*, bool& AHandled)>
        OnCustomDrawTableViewHeaderCell;

    // The styles or the skin changed: every sheet lays out again.
    void Changed();

private:
    TgmCustomSpreadSheet* FSpreadSheet;
    TgmSpreadSheetStyles FStyles;
    TuiLookAndFeelPainter FFlatLookAndFeel;
    const TuiLookAndFeelPainter* FLookAndFeel = nullptr;
    TuiFont FFont;
    TgmSpreadSheetClipboardArea FClipboardArea;
};
