#pragma once
// The sheet tab bar's settings, owned by the workbook: whether the bar is
// shown, which of its buttons, how wide it is beside the horizontal scroll
// bar, which tab it shows first and the colour of the drop arrows of a
// dragged tab. The document formats that keep the bar's visibility (XLSX
// and the native format) read and write Visible, and so does the restore
// point taken before a load.
//
// The bar's layout, hit test and controller belong to the view side of the
// control that shows the workbook; it attaches them here through
// IgmSpreadSheetPageControlView, so that the settings can lay the bar out
// again when they change. A workbook shown by no control has no bar: its
// Bounds are empty and MakeVisible does nothing.

#include "platform/Graphics.h"
#include "platform/Set.h"
#include "spreadsheet/model/base/PersistentObject.h"

#include <QRect>

class TgmSpreadSheetCustomView;

enum TgmSpreadSheetPageControlButton : quint8 { sspcbFirst, sspcbPrev, sspcbNext, sspcbLast, sspcbNew };
using TgmSpreadSheetPageControlButtons = TuiSet<TgmSpreadSheetPageControlButton>;

inline constexpr TgmSpreadSheetPageControlButtons gmAllPageControlButtons{sspcbFirst, sspcbPrev, sspcbNext,
                                                                          sspcbLast, sspcbNew};

// The bar as the control's view side shows it.
class IgmSpreadSheetPageControlView
{
public:
    virtual ~IgmSpreadSheetPageControlView() = default;
    // Lays the bar out again and refreshes its element states.
    virtual void UpdateLayout() = 0;
    // The bar's rectangle in the control's client coordinates.
    virtual QRect Bounds() const = 0;
    // The position of APage among the tabs (-1 when it has none) and the
    // last tab wholly shown, as last laid out.
    virtual int PageIndex(const TgmSpreadSheetCustomView* APage) const = 0;
    virtual int LastVisiblePageIndex() const = 0;
    // The right edge of the control's client area.
    virtual int ControlWidth() const = 0;
    // The bar's width changed: the control places its scroll bar again.
    virtual void WidthChanged() = 0;
};

class TgmSpreadSheetPageControl : public TgmSpreadSheetPersistentObject
{
public:
    explicit TgmSpreadSheetPageControl(TgmCustomSpreadSheet* spreadSheet) : TgmSpreadSheetPersistentObject(spreadSheet)
    {
    }

    // The buttons shown; all five on creation.
    TgmSpreadSheetPageControlButtons Buttons() const { return FButtons; }
    void SetButtons(TgmSpreadSheetPageControlButtons value);
    // The fill of the arrows that mark where a dragged tab would drop.
    TColor DropArrowColor() const { return FDropArrowColor; }
    void SetDropArrowColor(TColor value) { FDropArrowColor = value; }
    // The index, among the visible sheets, of the first tab shown; kept in
    // 0..VisiblePageCount (a value equal to the count shows no tab).
    int FirstVisiblePageIndex() const { return FFirstVisiblePageIndex; }
    void SetFirstVisiblePageIndex(int value);
    // The bar is shown; True on creation. A change lays the workbook out
    // again and marks the document modified.
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    // The bar's width beside the horizontal scroll bar; 0 (the default)
    // gives two thirds of the row. Negative values become 0.
    int Width() const { return FWidth; }
    void SetWidth(int value);
    // Copies the settings of another bar.
    void Assign(const TgmSpreadSheetPageControl& source);

    // The bar's rectangle; empty while it is hidden or not shown by a control.
    QRect Bounds() const;
    int VisiblePageCount() const;
    TgmSpreadSheetCustomView* VisiblePages(int index) const;
    // Scrolls the tabs until the tab of APage is wholly shown.
    void MakeVisible(TgmSpreadSheetCustomView* APage);

    // Lays the bar out again and repaints it.
    void Changed();
    void Recalculate() { Changed(); }
    void UpdateLayout();
    // Repaints the bar's row, from its left edge to the control's right.
    void Invalidate();
    bool UseRightToLeftAlignment() const;

    // The view side of the control that shows the bar (not owned).
    IgmSpreadSheetPageControlView* View() const { return FView; }
    void SetView(IgmSpreadSheetPageControlView* view) { FView = view; }

private:
    TgmSpreadSheetPageControlButtons FButtons = gmAllPageControlButtons;
    TColor FDropArrowColor = clGreen;
    int FFirstVisiblePageIndex = 0;
    bool FVisible = true;
    int FWidth = 0;
    IgmSpreadSheetPageControlView* FView = nullptr;
    bool FMakeVisiblePending = false;
};
