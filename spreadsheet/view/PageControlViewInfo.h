#pragma once
// The sheet tab bar's layout: below the sheet, at the left end of the row
// that also holds the horizontal scroll bar, the navigation buttons (first,
// previous, next, last), one tab per visible sheet, the button that adds a
// sheet and, when the scroll bar shares the row, a splitter between the bar
// and the scroll bar. The layout is rebuilt whole whenever the bar changes;
// its elements live until the next rebuild.
//
// Coordinates are the control's client pixels; the bar is not zoomed.

#include "platform/PlaceArrows.h"
#include "spreadsheet/model/PageControl.h"
#include "spreadsheet/view/TableViewPainter.h"
#include "spreadsheet/view/ViewElements.h"

#include <vector>

class TgmSpreadSheetPageControlController;
class TgmSpreadSheetPageControlViewInfo;
class TgmSpreadSheetViewInfo;

// The hit-code bits of the tab bar.
constexpr quint32 gmPageControlHitAtBackground = 0x1;
constexpr quint32 gmPageControlHitAtButton = 0x2;
constexpr quint32 gmPageControlHitAtSplitter = 0x4;
constexpr quint32 gmPageControlHitAtPageTab = 0x8;

// The text of a tab: left aligned, at the bottom; the right-to-left flag
// makes it read and align from the right.
constexpr int gmPageControlTextFlags = 0x20;
constexpr int gmPageControlTextRightToLeft = 1 << 26;

// --- elements ----------------------------------------------------------------------

class TgmSpreadSheetPageControlBackgroundCellViewInfo : public TgmSpreadSheetCellViewInfo
{
public:
    explicit TgmSpreadSheetPageControlBackgroundCellViewInfo(TgmSpreadSheetPageControlViewInfo* AOwner);

    TgmSpreadSheetPageControlViewInfo* ViewInfo() const { return FViewInfo; }
    TuiButtonState State() const { return GetState(); }
    const TgmSpreadSheetViewParams& ViewParams() const { return FViewParams; }

    virtual quint32 GetHitCode() const { return gmPageControlHitAtBackground; }
    virtual TuiButtonState GetState() const { return FState; }
    // Takes the colours and font of the bar.
    virtual void CalculateViewParams();

    TgmCustomSpreadSheet* GetOwnerControl() const override;
    bool InitHitTest(TgmSpreadSheetCustomHitTest& AHitTest) override;
    void UpdateState() override;

protected:
    // The element's look: the bar's font and colours, bold when pressed. It
    // never draws the element itself.
    bool DoCustomDraw(TuiCanvas& ACanvas) override;
    void DoDraw(TuiCanvas& ACanvas) override;
    void InvalidateRect(const TRect& R) override;
    const TuiLookAndFeelPainter& Skin() const;
    // Stores a new state and repaints the element; a disabled element keeps
    // its state until the next layout.
    void SetState(TuiButtonState AState);

    TuiButtonState FState = uibsNormal;
    TgmSpreadSheetViewParams FViewParams;

private:
    TgmSpreadSheetPageControlViewInfo* FViewInfo;
};

class TgmSpreadSheetPageControlButtonCellViewInfo : public TgmSpreadSheetPageControlBackgroundCellViewInfo
{
public:
    TgmSpreadSheetPageControlButtonCellViewInfo(TgmSpreadSheetPageControlViewInfo* AOwner,
                                                TgmSpreadSheetPageControlButton AButtonType);

    TgmSpreadSheetPageControlButton ButtonType() const { return FButtonType; }
    quint32 GetHitCode() const override { return gmPageControlHitAtButton; }
    void UpdateState() override;

protected:
    void DoDraw(TuiCanvas& ACanvas) override;

private:
    TgmSpreadSheetPageControlButton FButtonType;
};

class TgmSpreadSheetPageControlTabCellViewInfo : public TgmSpreadSheetPageControlBackgroundCellViewInfo
{
public:
    TgmSpreadSheetPageControlTabCellViewInfo(TgmSpreadSheetPageControlViewInfo* AOwner,
                                             TgmSpreadSheetCustomView* AView);

    TgmSpreadSheetCustomView* View() const { return FView; }
    int TextFlags() const { return FTextFlags; }
    // The size of a tab showing AText; the active tab is measured in bold.
    static QSize MeasureSize(bool AActive, const TuiFont& AFont, const QString& AText);
    static TRect GetContentOffsets() { return TRect(10, 4, 10, 4); }

    quint32 GetHitCode() const override { return gmPageControlHitAtPageTab; }
    TuiButtonState GetState() const override;
    TgmSpreadSheetDragAndDropObjectClass GetDragAndDropObjectClass(const TgmSpreadSheetCustomHitTest&) const override;
    TgmSpreadSheetPopupMenuClass GetPopupMenuClass(const TgmSpreadSheetCustomHitTest&) const override;
    void RightToLeftConversion(const TRect& AClientBounds) override;

protected:
    // The active tab lies on top of its neighbours: it draws in the second
    // stage, the others in the first.
    bool CanDraw(TuiCanvas& ACanvas, TgmSpreadSheetDrawingStage AStage) override;
    void DoDraw(TuiCanvas& ACanvas) override;

private:
    TgmSpreadSheetCustomView* FView;
    int FTextFlags = gmPageControlTextFlags;
};

class TgmSpreadSheetPageControlSplitterCellViewInfo : public TgmSpreadSheetPageControlBackgroundCellViewInfo
{
public:
    using TgmSpreadSheetPageControlBackgroundCellViewInfo::TgmSpreadSheetPageControlBackgroundCellViewInfo;

    int MeasureWidth() const;
    quint32 GetHitCode() const override { return gmPageControlHitAtSplitter; }
    TuiButtonState GetState() const override;
    TgmCursor GetCursor(const TgmSpreadSheetCustomHitTest& AHitTest) const override;
    TgmSpreadSheetDragAndDropObjectClass GetDragAndDropObjectClass(const TgmSpreadSheetCustomHitTest&) const override;

protected:
    void DoDraw(TuiCanvas& ACanvas) override;
};

// --- hit test ------------------------------------------------------------------------

class TgmSpreadSheetPageControlHitTest : public TgmSpreadSheetCustomHitTest
{
public:
    explicit TgmSpreadSheetPageControlHitTest(TgmSpreadSheetPageControlViewInfo* AViewInfo) : FViewInfo(AViewInfo) {}

    void Calculate(const QPoint& P) override;

    bool HitAtBackground() const { return GetHitCode(gmPageControlHitAtBackground); }
    bool HitAtButton() const { return GetHitCode(gmPageControlHitAtButton); }
    bool HitAtSplitter() const { return GetHitCode(gmPageControlHitAtSplitter); }
    bool HitAtPageTab() const { return GetHitCode(gmPageControlHitAtPageTab); }

private:
    TgmSpreadSheetPageControlViewInfo* FViewInfo;
};

// --- layout ------------------------------------------------------------------------

class TgmSpreadSheetPageControlViewInfo
{
public:
    TgmSpreadSheetPageControlViewInfo(TgmSpreadSheetPageControl* APageControl, TgmSpreadSheetViewInfo* AControl);
    virtual ~TgmSpreadSheetPageControlViewInfo() = default;
    TgmSpreadSheetPageControlViewInfo(const TgmSpreadSheetPageControlViewInfo&) = delete;
    TgmSpreadSheetPageControlViewInfo& operator=(const TgmSpreadSheetPageControlViewInfo&) = delete;

    TgmSpreadSheetPageControl* PageControl() const { return FPageControl; }
    TgmSpreadSheetViewInfo* Control() const { return FControl; }
    TgmCustomSpreadSheet* SpreadSheet() const;
    // The controller and hit test of the bar, set by their owner.
    TgmSpreadSheetPageControlController* Controller() const { return FController; }
    TgmSpreadSheetPageControlHitTest* HitTest() const { return FHitTest; }
    void SetController(TgmSpreadSheetPageControlController* AValue) { FController = AValue; }
    void SetHitTest(TgmSpreadSheetPageControlHitTest* AValue) { FHitTest = AValue; }

    const TRect& Bounds() const { return FBounds; }
    const TRect& ClipRect() const { return FClipRect; }
    const TRect& LeftScrollArea() const { return FLeftScrollArea; }
    const TRect& RightScrollArea() const { return FRightScrollArea; }
    int LastVisiblePageIndex() const { return FLastVisiblePageIndex; }
    const TgmSpreadSheetViewParams& ViewParams() const { return FViewParams; }
    TgmSpreadSheetCellViewInfoList& Cells() { return FCells; }
    TgmSpreadSheetCustomView* Pages(int AIndex) const { return FPages[size_t(AIndex)]; }
    int PageCount() const { return int(FPages.size()); }
    int PageIndex(const TgmSpreadSheetCustomView* APage) const;
    bool FindTab(const TgmSpreadSheetCustomView* APage, TgmSpreadSheetPageControlTabCellViewInfo*& ATab);
    bool FindButton(TgmSpreadSheetPageControlButton AButton, TgmSpreadSheetPageControlButtonCellViewInfo*& AElement);

    // The horizontal scroll bar is shown, and the scroll bars are the
    // classic kind that shares its row with the bar (touch bars float over
    // the sheet instead).
    bool HorizontalScrollBarVisible() const;
    bool ClassicScrollBars = true;

    // The arrows that mark the drop place of a dragged tab (not owned; set
    // while a tab is dragged).
    TuiPlaceArrows* DropArrows = nullptr;

    virtual void Calculate();
    // Draws the bar and takes its rectangle out of the canvas's clip region.
    virtual void Draw(TuiCanvas& ACanvas);
    virtual void InitHitTest(TgmSpreadSheetCustomHitTest& AHitTest);
    virtual int MeasureHeight();
    virtual int MeasureWidth();

protected:
    virtual void CalculateCells();
    virtual void AddButton(TRect& R, TgmSpreadSheetPageControlButton AButtonType);
    virtual void AddTab(TRect& R, TgmSpreadSheetCustomView* APage);
    virtual void RightToLeftConversion(const TRect& ABounds);
    virtual void CalculateViewParams();
    virtual void CalculatePages();

private:
    // The navigator border, shared by neighbouring buttons and tabs.
    int BorderOverlap(const TRect& R) const;

    TgmSpreadSheetPageControl* FPageControl;
    TgmSpreadSheetViewInfo* FControl;
    TgmSpreadSheetPageControlController* FController = nullptr;
    TgmSpreadSheetPageControlHitTest* FHitTest = nullptr;
    std::vector<TgmSpreadSheetCustomView*> FPages;
    TgmSpreadSheetCellViewInfoList FCells;
    TRect FBounds;
    TRect FClipRect;
    TRect FLeftScrollArea;
    TRect FRightScrollArea;
    int FLastVisiblePageIndex = 0;
    TgmSpreadSheetViewParams FViewParams;
};
