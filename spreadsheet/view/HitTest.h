#pragma once
// What lies under a point of an input surface: the layout element under it,
// the kinds of place hit (a set of bits) and one integer the element adds.
// The layout elements fill it in while the layout walks them; the
// controllers read it.

#include <QPoint>
#include <cstdint>
#include <memory>

class IgmSpreadSheetPopupMenu;
class TgmSpreadSheetCustomCellViewInfo;
class TgmSpreadSheetTableView;
class TgmSpreadSheetViewInfo;
class TuiDragAndDropObject;

// A kind of drag (moving the selection, resizing a row) or of context menu,
// named by the function that makes one for the control's view side; two
// places ask for the same kind when they answer the same function.
using TgmSpreadSheetDragAndDropObjectClass = std::unique_ptr<TuiDragAndDropObject> (*)(TgmSpreadSheetViewInfo* AControl);
using TgmSpreadSheetPopupMenuClass = std::unique_ptr<IgmSpreadSheetPopupMenu> (*)(TgmSpreadSheetViewInfo* AControl);

// The hit-code bits of the worksheet.
constexpr quint32 gmHitAtBackground = 0x1;
constexpr quint32 gmHitAtColumnHeader = 0x2;
constexpr quint32 gmHitAtRowHeader = 0x4;
constexpr quint32 gmHitAtResizeArea = 0x8;
constexpr quint32 gmHitAtCell = 0x10;
constexpr quint32 gmHitAtFrozenPaneSeparator = 0x20;
constexpr quint32 gmHitAtContainer = 0x40;
constexpr quint32 gmHitAtContainerSelection = 0x80;
constexpr quint32 gmHitAtExpandButton = 0x100;
constexpr quint32 gmHitAtGroup = 0x200;
constexpr quint32 gmHitAtGroupingArea = 0x400;
constexpr quint32 gmHitAtHyperlink = 0x800;
constexpr quint32 gmHitAtSelectionFrame = 0x1000;

// Mouse cursors by id: 0 the default one, negative ids the standard shapes,
// 3201-3206 the spreadsheet's own and 2109/2110 the sizing arrows.
using TgmCursor = int;
constexpr TgmCursor crDefault = 0;
constexpr TgmCursor crHandPoint = -21;
constexpr TgmCursor crDrag = -12;
constexpr TgmCursor crNoDrop = -13;
constexpr TgmCursor crSizeNESW = -6;
constexpr TgmCursor crSizeNS = -7;
constexpr TgmCursor crSizeNWSE = -8;
constexpr TgmCursor crSizeWE = -9;
constexpr TgmCursor crSizeAll = -22;
constexpr TgmCursor crUiVertSize = 2109;
constexpr TgmCursor crUiHorzSize = 2110;
// Over the rotation handle of a focused object, and while it turns.
constexpr TgmCursor crgmSpreadSheetRotate = 3201;
constexpr TgmCursor crgmSpreadSheetRotation = 3202;
constexpr TgmCursor crgmSpreadSheetDownArrow = 3203;
constexpr TgmCursor crgmSpreadSheetLeftArrow = 3204;
constexpr TgmCursor crgmSpreadSheetRightArrow = 3205;
constexpr TgmCursor crgmSpreadSheetCross = 3206;

class TgmSpreadSheetCustomHitTest
{
public:
    virtual ~TgmSpreadSheetCustomHitTest() = default;

    // Finds what lies under P (client coordinates).
    virtual void Calculate(const QPoint& P)
    {
        Clear();
        FHitPoint = P;
        FActualHitPoint = CalculateActualHitPoint();
    }
    void Recalculate() { Calculate(FHitPoint); }
    // What the element under P answers; the defaults when nothing is there.
    TgmCursor GetCursor(const QPoint& P);
    TgmSpreadSheetDragAndDropObjectClass GetDragAndDropObjectClass(const QPoint& P);
    TgmSpreadSheetPopupMenuClass GetPopupMenuClass(const QPoint& P);

    void Clear()
    {
        FHitCode = 0;
        FHitObject = nullptr;
        FHitObjectData = 0;
    }

    QPoint HitPoint() const { return FHitPoint; }
    // The hit point in layout coordinates (unzoomed).
    QPoint ActualHitPoint() const { return FActualHitPoint; }
    // Elements move the point into their pane's coordinates and back.
    void SetActualHitPoint(const QPoint& AValue) { FActualHitPoint = AValue; }

    quint32 HitCode() const { return FHitCode; }
    bool GetHitCode(quint32 ABits) const { return (FHitCode & ABits) != 0; }
    void SetHitCode(quint32 ABits, bool AValue)
    {
        if (AValue)
            FHitCode |= ABits;
        else
            FHitCode &= ~ABits;
    }

    TgmSpreadSheetCustomCellViewInfo* HitObject() const { return FHitObject; }
    void SetHitObject(TgmSpreadSheetCustomCellViewInfo* AValue) { FHitObject = AValue; }
    std::intptr_t HitObjectData() const { return FHitObjectData; }
    void SetHitObjectData(std::intptr_t AValue) { FHitObjectData = AValue; }

protected:
    // The hit point in layout coordinates; the base takes it as it is.
    virtual QPoint CalculateActualHitPoint() const { return FHitPoint; }
    void SetHitPoint(const QPoint& AValue) { FHitPoint = AValue; }

private:
    quint32 FHitCode = 0;
    TgmSpreadSheetCustomCellViewInfo* FHitObject = nullptr;
    std::intptr_t FHitObjectData = 0;
    QPoint FHitPoint;
    QPoint FActualHitPoint;
};

// The worksheet's hit test: the point is taken in the control's client
// coordinates, unzoomed and handed to the sheet's layout.
class TgmSpreadSheetTableViewHitTest : public TgmSpreadSheetCustomHitTest
{
public:
    explicit TgmSpreadSheetTableViewHitTest(TgmSpreadSheetTableView* AView) : FView(AView) {}

    TgmSpreadSheetTableView* View() const { return FView; }
    // Lays the sheet out when it is due and lets its elements fill the hit.
    void Calculate(const QPoint& P) override;
    // The floating object under the point; the sheet holds none yet.
    void* Container() const { return nullptr; }

    bool HitAtBackground() const { return GetHitCode(gmHitAtBackground); }
    bool HitAtColumnHeader() const { return GetHitCode(gmHitAtColumnHeader); }
    bool HitAtRowHeader() const { return GetHitCode(gmHitAtRowHeader); }
    bool HitAtResizeArea() const { return GetHitCode(gmHitAtResizeArea); }
    bool HitAtCell() const { return GetHitCode(gmHitAtCell); }
    bool HitAtFrozenPaneSeparator() const { return GetHitCode(gmHitAtFrozenPaneSeparator); }
    bool HitAtContainer() const { return GetHitCode(gmHitAtContainer); }
    bool HitAtContainerSelection() const { return GetHitCode(gmHitAtContainerSelection); }
    bool HitAtExpandButton() const { return GetHitCode(gmHitAtExpandButton); }
    bool HitAtGroup() const { return GetHitCode(gmHitAtGroup); }
    bool HitAtGroupingArea() const { return GetHitCode(gmHitAtGroupingArea); }
    bool HitAtHyperlink() const { return GetHitCode(gmHitAtHyperlink); }
    bool HitAtSelectionFrame() const { return GetHitCode(gmHitAtSelectionFrame); }

protected:
    // Unzoomed by the sheet's zoom, as the controllers unzoom.
    QPoint CalculateActualHitPoint() const override;

private:
    TgmSpreadSheetTableView* FView;
};
