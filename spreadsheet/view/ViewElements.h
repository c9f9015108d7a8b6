#pragma once
// Layout elements: everything a sheet layout draws or hit-tests is an element
// with a rectangle (a cell, a header, a merged area, an outline button, a
// separator). Elements draw in two stages: a list draws all its elements in
// the first stage and then all in the second, so that what an element draws
// late (text, explicit borders) is never covered by what a later element
// draws early (fills, grid lines).
//
// Rectangles are layout pixels with exclusive right and bottom edges (TRect).
// An element is clipped to its screen clip rectangle; outside it the element
// is invisible, never drawn and never hit.

#include "platform/Canvas.h"
#include "platform/Geometry.h"
#include "spreadsheet/view/HitTest.h"
#include "spreadsheet/model/base/StyleEnums.h"

#include <climits>
#include <memory>
#include <unordered_map>
#include <vector>

class TgmCustomSpreadSheet;
class TgmSpreadSheetCustomView;
class TgmSpreadSheetTableView;
class TgmSpreadSheetTableViewInfo;
class TgmSpreadSheetTableViewPainter;
class TgmSpreadSheetTableViewCellViewInfo;

// --- rectangle helpers -------------------------------------------------------------

constexpr TRect gmNoClipRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX);

inline TRect gmRectIntersect(const TRect& A, const TRect& B)
{
    const TRect r(std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
                  std::min(A.Bottom, B.Bottom));
    return r.IsEmpty() ? TRect() : r;
}

inline TRect gmRectUnion(const TRect& A, const TRect& B)
{
    if (A.IsEmpty())
        return B;
    if (B.IsEmpty())
        return A;
    return TRect(std::min(A.Left, B.Left), std::min(A.Top, B.Top), std::max(A.Right, B.Right),
                 std::max(A.Bottom, B.Bottom));
}

inline TRect gmRectInflate(const TRect& R, int DX, int DY)
{
    return TRect(R.Left - DX, R.Top - DY, R.Right + DX, R.Bottom + DY);
}

// Left and top edges inside, right and bottom outside.
inline bool gmRectContains(const TRect& R, const QPoint& P)
{
    return P.x() >= R.Left && P.x() < R.Right && P.y() >= R.Top && P.y() < R.Bottom;
}

// Mirrored horizontally inside AClient: x becomes Left + Right - x.
inline TRect gmRectMirror(const TRect& R, const TRect& AClient)
{
    const int sum = AClient.Left + AClient.Right;
    return TRect(sum - R.Right, R.Top, sum - R.Left, R.Bottom);
}

inline QRect gmQRect(const TRect& R)
{
    return R.IsEmpty() ? QRect() : R.ToQRect();
}

// --- elements -------------------------------------------------------------------------

class TgmSpreadSheetCustomCellViewInfo
{
public:
    explicit TgmSpreadSheetCustomCellViewInfo(const void* AOwner) : FOwner(AOwner) {}
    virtual ~TgmSpreadSheetCustomCellViewInfo() = default;
    TgmSpreadSheetCustomCellViewInfo(const TgmSpreadSheetCustomCellViewInfo&) = delete;
    TgmSpreadSheetCustomCellViewInfo& operator=(const TgmSpreadSheetCustomCellViewInfo&) = delete;

    // The object the element stands for (a layout, a row list, a group).
    const void* Owner() const { return FOwner; }
    TgmSpreadSheetDrawingStage DrawingStage() const { return FDrawingStage; }

    // Draws when CanDraw allows, by DoDraw unless DoCustomDraw did.
    virtual void Draw(TuiCanvas& ACanvas, TgmSpreadSheetDrawingStage AStage);
    virtual TgmCursor GetCursor(const TgmSpreadSheetCustomHitTest& AHitTest) const { return crDefault; }
    // The drag a press on the element starts, and its context menu; none by
    // default.
    virtual TgmSpreadSheetDragAndDropObjectClass GetDragAndDropObjectClass(const TgmSpreadSheetCustomHitTest&) const
    {
        return nullptr;
    }
    virtual TgmSpreadSheetPopupMenuClass GetPopupMenuClass(const TgmSpreadSheetCustomHitTest&) const
    {
        return nullptr;
    }
    virtual bool InitHitTest(TgmSpreadSheetCustomHitTest& AHitTest) { return false; }
    virtual void Offset(int DX, int DY) {}
    virtual void RightToLeftConversion(const TRect& AClientBounds) {}
    // The workbook whose control shows the element.
    virtual TgmCustomSpreadSheet* GetOwnerControl() const = 0;

protected:
    virtual bool CanDraw(TuiCanvas& ACanvas, TgmSpreadSheetDrawingStage AStage) { return AStage == dsFirst; }
    virtual void DoDraw(TuiCanvas& ACanvas) {}
    // True when a custom-draw handler drew the element.
    virtual bool DoCustomDraw(TuiCanvas& ACanvas) { return false; }

private:
    const void* FOwner;
    TgmSpreadSheetDrawingStage FDrawingStage = dsFirst;
};

class TgmSpreadSheetCellViewInfo : public TgmSpreadSheetCustomCellViewInfo
{
public:
    using TgmSpreadSheetCustomCellViewInfo::TgmSpreadSheetCustomCellViewInfo;

    void Calculate()
    {
        if (!FCalculated)
            DoCalculate();
    }
    void Recalculate()
    {
        FCalculated = false;
        DoCalculate();
    }
    // Reading the bounds calculates the element first.
    const TRect& Bounds()
    {
        Calculate();
        return FBounds;
    }
    const TRect& ClipRect()
    {
        Calculate();
        return FClipRect;
    }
    bool Visible()
    {
        Calculate();
        return FVisible;
    }
    const TRect& ScreenClipRect() const { return FScreenClipRect; }
    bool IsInScreenClipRect(const QPoint& P) const { return gmRectContains(FScreenClipRect, P); }
    TgmSpreadSheetDrawingStages SupportedDrawingStages() const { return FSupportedDrawingStages; }

    // Both keep the element uncalculated until it is next used.
    virtual void SetBounds(const TRect& ABounds);
    virtual void SetBounds(const TRect& ABounds, const TRect& AScreenClipRect);

    bool InitHitTest(TgmSpreadSheetCustomHitTest& AHitTest) override;
    void Invalidate();
    virtual bool IsKeptOnClear() const { return false; }
    void Offset(int DX, int DY) override;
    void RightToLeftConversion(const TRect& AClientBounds) override;
    virtual void UpdateState() {}

protected:
    bool CanDraw(TuiCanvas& ACanvas, TgmSpreadSheetDrawingStage AStage) override;
    virtual void CalculateBounds();
    virtual void DoCalculate();
    virtual void InvalidateRect(const TRect& R) {}
    // The element needs calculating again (its data changed).
    void SetUncalculated() { FCalculated = false; }

    TRect FBounds;
    bool FCalculated = false;
    TRect FClipRect;
    TRect FScreenClipRect = gmNoClipRect;
    TgmSpreadSheetDrawingStages FSupportedDrawingStages{dsFirst};
    bool FVisible = false;
};

// An element of a sheet: it invalidates through the sheet.
class TgmSpreadSheetViewAbstractCellViewInfo : public TgmSpreadSheetCellViewInfo
{
public:
    using TgmSpreadSheetCellViewInfo::TgmSpreadSheetCellViewInfo;
    virtual TgmSpreadSheetCustomView* GetView() const = 0;
    TgmCustomSpreadSheet* GetOwnerControl() const override;

protected:
    void InvalidateRect(const TRect& R) override;
};

// An element of a worksheet (its owner may be another object of the sheet).
class TgmSpreadSheetTableViewAbstractCellViewInfo : public TgmSpreadSheetViewAbstractCellViewInfo
{
public:
    TgmSpreadSheetTableViewAbstractCellViewInfo(const void* AOwner, TgmSpreadSheetTableViewInfo* AViewInfo)
        : TgmSpreadSheetViewAbstractCellViewInfo(AOwner), FViewInfo(AViewInfo)
    {
    }
    TgmSpreadSheetCustomView* GetView() const override;
    TgmSpreadSheetTableView* TableView() const;
    // The layout the element belongs to.
    TgmSpreadSheetTableViewInfo* ViewInfo() const { return FViewInfo; }
    TgmSpreadSheetTableViewPainter* Painter() const;

private:
    TgmSpreadSheetTableViewInfo* FViewInfo;
};

// An element owned by the worksheet layout; its custom drawing goes through
// the control's common custom-draw event.
class TgmSpreadSheetTableViewCustomCellViewInfo : public TgmSpreadSheetTableViewAbstractCellViewInfo
{
public:
    explicit TgmSpreadSheetTableViewCustomCellViewInfo(TgmSpreadSheetTableViewInfo* AViewInfo)
        : TgmSpreadSheetTableViewAbstractCellViewInfo(AViewInfo, AViewInfo)
    {
    }

protected:
    bool DoCustomDraw(TuiCanvas& ACanvas) override;
};

// --- lists ------------------------------------------------------------------------------

// The elements of one layer, in drawing order; the list owns them.
class TgmSpreadSheetCellViewInfoList
{
public:
    TgmSpreadSheetCellViewInfoList() = default;
    virtual ~TgmSpreadSheetCellViewInfoList() = default;
    TgmSpreadSheetCellViewInfoList(const TgmSpreadSheetCellViewInfoList&) = delete;
    TgmSpreadSheetCellViewInfoList& operator=(const TgmSpreadSheetCellViewInfoList&) = delete;

    int Count() const { return int(FItems.size()); }
    // The element, calculated.
    TgmSpreadSheetCellViewInfo* Items(int AIndex) const
    {
        TgmSpreadSheetCellViewInfo* item = FItems[size_t(AIndex)].get();
        item->Calculate();
        return item;
    }
    TgmSpreadSheetCellViewInfo* Last() const { return FItems.empty() ? nullptr : FItems.back().get(); }

    virtual TgmSpreadSheetCellViewInfo* Add(std::unique_ptr<TgmSpreadSheetCellViewInfo> AViewInfo);
    // Frees every element except those kept on clear, which stay in order.
    virtual void Clear();
    bool CalculateHitTest(TgmSpreadSheetCustomHitTest& AHitTest, bool AReverse = false);
    // Every element in the first stage, then every element in the second.
    void Draw(TuiCanvas& ACanvas);
    void Draw(TuiCanvas& ACanvas, TgmSpreadSheetDrawingStage AStage);
    // The first element that stands for AItemOwner, with its index.
    bool Find(const void* AItemOwner, TgmSpreadSheetCellViewInfo*& AItem, int& AIndex) const;
    void Offset(int DX, int DY);
    void RightToLeftConversion(const TRect& AClientBounds);
    void UpdateState();

protected:
    std::vector<std::unique_ptr<TgmSpreadSheetCellViewInfo>> FItems;
};

// The cell elements of a worksheet layout, found by position.
class TgmSpreadSheetTableViewCellViewInfoList : public TgmSpreadSheetCellViewInfoList
{
public:
    static quint64 Key(int ARow, int AColumn) { return (quint64(quint32(ARow)) << 32) | quint32(AColumn); }

    TgmSpreadSheetTableViewCellViewInfo* Cell(int AIndex) const;
    // Adds a cell element (other elements are refused) and indexes it by its
    // row and column.
    TgmSpreadSheetCellViewInfo* Add(std::unique_ptr<TgmSpreadSheetCellViewInfo> AViewInfo) override;
    void Clear() override;
    bool FindItemForCell(int ARow, int AColumn, TgmSpreadSheetTableViewCellViewInfo*& AViewInfo) const;

private:
    std::unordered_map<quint64, TgmSpreadSheetTableViewCellViewInfo*> FIndex;
};
