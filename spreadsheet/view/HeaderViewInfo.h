/*
 * The base class holds one header cell's text, index, item, borders and button state, and the row
 * and column classes supply what depends on direction: the edges along the band, the hit code, the
 * cursors and the side of a hidden neighbour. An element is constructed blank and gets its
 * identity from Initialize, so the accessors give only default values before that call. Cursor,
 * drag, menu and hit-test queries are declared once in the base, with the direction-specific
 * answers as virtual methods beneath them. Elements can also be chained through plain
 * next-neighbour pointers.
 */
#pragma once
// Row and column header elements and the corner where both header bands
// meet: drawn through the skin, highlighted while their row or column holds
// part of the selection, with a resize zone at their far edge and the
// cursors that select whole rows, columns or the sheet.

#include "platform/LookAndFeel.h"
#include "spreadsheet/view/ViewElements.h"

#include <QString>
#include <utility>

class TgmSpreadSheetTableItem;
class TgmSpreadSheetTableItems;

class TgmSpreadSheetTableViewHeaderCellViewInfo : public TgmSpreadSheetTableViewCustomCellViewInfo
{
public:
    using TgmSpreadSheetTableViewCustomCellViewInfo::TgmSpreadSheetTableViewCustomCellViewInfo;

    // The item, index, text and neighbours are private and have no setters, so outside code can
    // set them only through the methods of this class.
    void Initialize(TgmSpreadSheetTableItem* AItem, int AIndex, const QString& AText, TuiBorders ANeighbors);

    const QString& DisplayText() const { return FDisplayText; }
    int Index() const { return FIndex; }
    // The test is for index -1, not 0: the header of the item at index 0 answers false. An element
    // whose index was never set also answers true, because FIndex starts at -1.
    bool IsFirst() const { return FIndex == -1; }
    // Both sides are tested so that one method serves both directions: a column header with bRight
    // in its set, or a row header with bBottom, is not the last. Only a set with neither side
    // answers true.
    bool IsLast() const { return !FNeighbors.Contains(bRight) && !FNeighbors.Contains(bBottom); }
    TgmSpreadSheetTableItem* Item() const { return FItem; }
    TuiBorders Neighbors() const { return FNeighbors; }
    TuiBorders Borders() const { return FBorders; }
    TuiButtonState State() const { return FState; }
    TgmSpreadSheetTableViewHeaderCellViewInfo* NextNeighbor() const { return FNextNeighbor; }
    // The link is a plain pointer that this class does not own, so the neighbour must outlive its
    // use here. Null, the start value, means that no neighbour was linked.
    void SetNextNeighbor(TgmSpreadSheetTableViewHeaderCellViewInfo* AValue) { FNextNeighbor = AValue; }

    // The base refuses resizing and gives a default rectangle from GetResizeArea; a class that
    // allows resizing has to override both together, as the row and column headers do.
    virtual bool CanResize() const { return false; }
    virtual TgmSpreadSheetTableItems* GetItems() const = 0;
    // The two edges along the band (left and right for columns, top and
    // bottom for rows).
    virtual std::pair<int, int> GetRectEdges(const TRect& R) const = 0;
    virtual TRect GetResizeArea(int AWidth) const { return TRect(); }
    TColor GetTextColor() const;

    TgmCursor GetCursor(const TgmSpreadSheetCustomHitTest& AHitTest) const override;
    TgmSpreadSheetDragAndDropObjectClass GetDragAndDropObjectClass(const TgmSpreadSheetCustomHitTest& AHitTest) const override;
    TgmSpreadSheetPopupMenuClass GetPopupMenuClass(const TgmSpreadSheetCustomHitTest& AHitTest) const override;
    bool InitHitTest(TgmSpreadSheetCustomHitTest& AHitTest) override;
    void RightToLeftConversion(const TRect& AClientBounds) override;
    void UpdateState() override;

protected:
    bool DoCustomDraw(TuiCanvas& ACanvas) override;
    void DoDraw(TuiCanvas& ACanvas) override;
    // The answer is one of the gmHitAt bits, so it can be combined with others, such as the
    // resize-area bit, in a single hit code.
    virtual quint32 HitCode() const = 0;
    virtual TgmCursor SelectCursor() const = 0;
    virtual TgmCursor ResizeCursor() const = 0;
    // The side that marks a hidden item just before this one.
    virtual TuiBorder HiddenNeighborSide() const = 0;

private:
    QString FDisplayText;
    int FIndex = -1;
    TgmSpreadSheetTableItem* FItem = nullptr;
    TuiBorders FNeighbors;
    TuiBorders FBorders;
    TuiButtonState FState = uibsDefault;
    TgmSpreadSheetTableViewHeaderCellViewInfo* FNextNeighbor = nullptr;
};

class TgmSpreadSheetTableViewColumnHeaderCellViewInfo : public TgmSpreadSheetTableViewHeaderCellViewInfo
{
public:
    using TgmSpreadSheetTableViewHeaderCellViewInfo::TgmSpreadSheetTableViewHeaderCellViewInfo;
    bool CanResize() const override;
    TgmSpreadSheetTableItems* GetItems() const override;
    // Columns run along the horizontal axis, so a rectangle with Left 10 and Right 74 gives {10,
    // 74}, and its top and bottom play no part.
    std::pair<int, int> GetRectEdges(const TRect& R) const override { return {R.Left, R.Right}; }
    TRect GetResizeArea(int AWidth) const override;

protected:
    quint32 HitCode() const override { return gmHitAtColumnHeader; }
    TgmCursor SelectCursor() const override { return crgmSpreadSheetDownArrow; }
    TgmCursor ResizeCursor() const override { return crUiHorzSize; }
    TuiBorder HiddenNeighborSide() const override { return bLeft; }
};

// The corner is a column header by inheritance: HitCode still answers gmHitAtColumnHeader, and
// GetItems and CanResize come from the column class. Code that handles a column-header hit must
// therefore expect the corner as well.
class TgmSpreadSheetTableViewHeaderCornerCellViewInfo : public TgmSpreadSheetTableViewColumnHeaderCellViewInfo
{
public:
    using TgmSpreadSheetTableViewColumnHeaderCellViewInfo::TgmSpreadSheetTableViewColumnHeaderCellViewInfo;
    // The rectangle is ignored and both edges are 0, so the corner covers no length along the
    // band, whatever its real size.
    std::pair<int, int> GetRectEdges(const TRect&) const override { return {0, 0}; }

protected:
    TgmCursor SelectCursor() const override { return crgmSpreadSheetCross; }
};

class TgmSpreadSheetTableViewRowHeaderCellViewInfo : public TgmSpreadSheetTableViewHeaderCellViewInfo
{
public:
    using TgmSpreadSheetTableViewHeaderCellViewInfo::TgmSpreadSheetTableViewHeaderCellViewInfo;
    bool CanResize() const override;
    TgmSpreadSheetTableItems* GetItems() const override;
    std::pair<int, int> GetRectEdges(const TRect& R) const override { return {R.Top, R.Bottom}; }
    TRect GetResizeArea(int AWidth) const override;

    // The range of this row's cell elements in the layout's cell list.
    int FirstCellIndex() const { return FFirstCellIndex; }
    int LastCellIndex() const { return FLastCellIndex; }
    void SetCellIndexes(int AFirst, int ALast)
    {
        // The two values are stored as given, without a check of their order. The start values 0
        // and -1 describe an empty range: a loop from the first up to and including the last runs
        // zero times.
        FFirstCellIndex = AFirst;
        FLastCellIndex = ALast;
    }

protected:
    quint32 HitCode() const override { return gmHitAtRowHeader; }
    TgmCursor SelectCursor() const override;
    TgmCursor ResizeCursor() const override { return crUiVertSize; }
    TuiBorder HiddenNeighborSide() const override { return bTop; }

private:
    int FFirstCellIndex = 0;
    int FLastCellIndex = -1;
};
