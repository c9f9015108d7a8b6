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
#include "spreadsheet/model/ClipboardData.h"
#include "spreadsheet/view/InputController.h"
#include "spreadsheet/view/TableViewPainter.h"
#include "spreadsheet/view/ViewTimer.h"

#include <functional>
#include <memory>
#include <vector>

class TgmCustomSpreadSheet;
class TgmSpreadSheetCommentContainer;
class IgmSpreadSheetInplaceEdit;
class TgmSpreadSheetCustomController;
class TgmSpreadSheetPageControlViewSide;
class TuiDragAndDropObject;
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
    // The clipboard copy and paste go through: the system clipboard that
    // the widget installs (not owned), else one of this process only.
    IgmSpreadSheetClipboard& Clipboard() { return FClipboard ? *FClipboard : FMemoryClipboard; }
    void SetClipboard(IgmSpreadSheetClipboard* AClipboard) { FClipboard = AClipboard; }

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

    // Input. The widget hands its mouse and keys here; they go to the active
    // sheet's controller. A press captures the controller under it until
    // the release, so that a drag keeps its controller.
    IgmSpreadSheetInputController* ActiveController() const;
    TgmSpreadSheetCustomController* CapturedController() const { return FCapturedController; }
    bool MouseDown(const TgmMouseEventRecord& ARecord);
    bool MouseMove(const TgmMouseEventRecord& ARecord);
    bool MouseUp(const TgmMouseEventRecord& ARecord);
    bool MouseWheel(const TgmMouseEventRecord& ARecord, int ADelta);
    bool KeyDown(const TgmKeyEventRecord& ARecord);
    bool KeyUp(const TgmKeyEventRecord& ARecord);
    bool KeyPress(const TgmKeyEventRecord& ARecord);
    bool ContextMenu(const QPoint& AClientPoint);
    TgmCursor Cursor(const QPoint& AClientPoint);
    void FocusChanged(bool AFocused);
    // A controller going away releases the capture it holds.
    void ControllerDestroyed(TgmSpreadSheetCustomController* AController);

    // The context menu of cells and headers (set by the widget).
    TgmSpreadSheetPopupMenuClass CellsPopupMenuClass = nullptr;
    // The context menu of the sheet tabs (set by the widget).
    TgmSpreadSheetPopupMenuClass PageControlTabPopupMenuClass = nullptr;

    // The sheet tab bar below the sheet.
    TgmSpreadSheetPageControlViewSide* PageControl() const { return FPageControl.get(); }
    // The controller under a client point: the tab bar's over the bar, else
    // the active sheet's.
    IgmSpreadSheetInputController* ControllerAt(const QPoint& AClientPoint) const;
    // The drag running in any of the control's controllers, or nullptr.
    TuiDragAndDropObject* DragAndDropObject() const;
    // Ends a running drag (not accepted) and releases the mouse capture.
    void FinishDragAndDrop();
    // The active sheet shows a horizontal scroll bar.
    bool HorizontalScrollBarVisible() const;
    // The sheet tabs changed their width: the widget places its scroll
    // bar again.
    std::function<void()> OnLayoutScrollBars;
    // Moves the mouse cursor to a client point (the widget's; nothing
    // without one).
    std::function<void(const QPoint&)> OnSetMousePos;
    // The in-place editor of the control, made on first use (set by the
    // widget; without one cells are not edited in place).
    std::function<std::unique_ptr<IgmSpreadSheetInplaceEdit>()> OnCreateInplaceEdit;
    IgmSpreadSheetInplaceEdit* InplaceEdit();
    // Whether the control has the keyboard focus (True without a widget).
    std::function<bool()> OnHasFocus;
    bool HasFocus() const { return !OnHasFocus || OnHasFocus(); }
    // The held modifier keys now (the widget's; none without one).
    std::function<TgmShiftState()> OnKeyboardState;
    TgmShiftState KeyboardState() const { return OnKeyboardState ? OnKeyboardState() : TgmShiftState(); }
    // The mouse position in client coordinates now.
    std::function<QPoint()> OnMousePos;
    QPoint MousePos() const { return OnMousePos ? OnMousePos() : QPoint(); }

    // Shows a cell's hint near the mouse; an empty text hides it.
    std::function<void(const QString& AText)> OnShowCellHint;
    // A hidden comment shows while the mouse rests on its cell (set
    // AHandled to show it yourself), and hides when the mouse leaves.
    std::function<void(TgmSpreadSheetCommentContainer* AComment, bool& AHandled)> OnCommentShow;
    std::function<void(TgmSpreadSheetCommentContainer* AComment)> OnCommentHide;
    bool DoCommentShow(TgmSpreadSheetCommentContainer* AComment) const
    {
        bool handled = false;
        if (OnCommentShow)
            OnCommentShow(AComment, handled);
        return handled;
    }
    void DoCommentHide(TgmSpreadSheetCommentContainer* AComment) const
    {
        if (OnCommentHide)
            OnCommentHide(AComment);
    }
    // A new one-shot timer (the widget's; a timer that only a caller fires
    // without one).
    std::function<std::unique_ptr<TgmSpreadSheetViewTimer>()> OnCreateTimer;
    std::unique_ptr<TgmSpreadSheetViewTimer> CreateTimer() const
    {
        return OnCreateTimer ? OnCreateTimer() : std::make_unique<TgmSpreadSheetViewTimer>();
    }
    // The system's double-click time and hint pause, in milliseconds.
    std::function<int()> OnDoubleClickTime;
    int DoubleClickTime() const { return OnDoubleClickTime ? OnDoubleClickTime() : 500; }
    std::function<int()> OnHintPause;
    int HintPause() const { return OnHintPause ? OnHintPause() : 500; }

    // Dotted guide lines drawn over everything (client rectangles, one
    // pixel thick), as resizing shows the new edge.
    const std::vector<QRect>& GuideLines() const { return FGuideLines; }
    void SetGuideLines(std::vector<QRect> ALines);

private:
    TgmCustomSpreadSheet* FSpreadSheet;
    TgmSpreadSheetStyles FStyles;
    TuiLookAndFeelPainter FFlatLookAndFeel;
    const TuiLookAndFeelPainter* FLookAndFeel = nullptr;
    TuiFont FFont;
    TgmSpreadSheetClipboardArea FClipboardArea;
    IgmSpreadSheetClipboard* FClipboard = nullptr;
    TgmSpreadSheetMemoryClipboard FMemoryClipboard;
    TgmSpreadSheetCustomController* FCapturedController = nullptr;
    std::unique_ptr<IgmSpreadSheetInplaceEdit> FInplaceEdit;
    std::vector<QRect> FGuideLines;
    std::unique_ptr<TgmSpreadSheetPageControlViewSide> FPageControl;
};
