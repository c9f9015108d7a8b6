/*
 * Lays out, paints and hit-tests the outline bands beside the headers. A shared base area holds
 * the list of button elements and the mark rectangles, and leaves to a columns and a rows subclass
 * what depends on direction: which items to read and where groups, marks and level buttons go.
 * Groups and level buttons are elements of their own and take their button state from a common
 * base. A group's rectangles and expanded flag are layout results, so their getters run
 * Calculate() first. Cells() and Marks() of an area do not, and hand out what the last layout
 * left.
 */
#pragma once
// The outline grouping areas above the column headers and left of the row
// headers: a bracket with an expand button per group, level buttons in the
// corner between the header bands, and dots on the items a group holds
// directly.

#include "platform/LookAndFeel.h"
#include "spreadsheet/view/ViewElements.h"

#include <vector>

class TgmSpreadSheetTableItemGroup;
class TgmSpreadSheetTableItems;

class TgmSpreadSheetTableViewGroupCustomExpandButtonViewInfo : public TgmSpreadSheetTableViewAbstractCellViewInfo
{
public:
    using TgmSpreadSheetTableViewAbstractCellViewInfo::TgmSpreadSheetTableViewAbstractCellViewInfo;
    TuiButtonState State() const { return FState; }
    void SetState(TuiButtonState AValue);

private:
    // Private, so the derived buttons can change it only through SetState.
    TuiButtonState FState = uibsNormal;
};

// A level button: expands the outline to its level.
class TgmSpreadSheetTableViewGroupLevelExpandButtonViewInfo : public TgmSpreadSheetTableViewGroupCustomExpandButtonViewInfo
{
public:
    // The items go to the base class and only the level is kept here. There is no setter, so a
    // button serves one level for its whole life.
    TgmSpreadSheetTableViewGroupLevelExpandButtonViewInfo(TgmSpreadSheetTableItems* AItems,
                                                         TgmSpreadSheetTableViewInfo* AViewInfo, int ALevel)
        : TgmSpreadSheetTableViewGroupCustomExpandButtonViewInfo(AItems, AViewInfo), FLevel(ALevel)
    {
    }
    int Level() const { return FLevel; }
    bool InitHitTest(TgmSpreadSheetCustomHitTest& AHitTest) override;

protected:
    void DoDraw(TuiCanvas& ACanvas) override;

private:
    int FLevel;
};

// One group's bracket and expand button.
class TgmSpreadSheetTableViewGroupViewInfo : public TgmSpreadSheetTableViewGroupCustomExpandButtonViewInfo
{
public:
    TgmSpreadSheetTableViewGroupViewInfo(TgmSpreadSheetTableItemGroup* AGroup, TgmSpreadSheetTableViewInfo* AViewInfo,
                                        bool AVertical);
    TgmSpreadSheetTableItemGroup* Group() const { return FGroup; }
    // The comma operator runs Calculate() and then yields the member, which is why these getters
    // are not const while Group() and Vertical() are. The rectangles come back by reference: a
    // caller that keeps one sees whatever a later layout writes there, so copy it to hold on to
    // the old value.
    const TRect& ExpandButtonRect() { return Calculate(), FExpandButtonRect; }
    const TRect& LineRect() { return Calculate(), FLineRect; }
    const TRect& LineTailRect() { return Calculate(), FLineTailRect; }
    bool Expanded() { return Calculate(), FExpanded; }
    bool Vertical() const { return FVertical; }
    bool InitHitTest(TgmSpreadSheetCustomHitTest& AHitTest) override;
    // The element keeps three rectangles besides its own bounds, and they have to move and mirror
    // together with it.
    void Offset(int DX, int DY) override;
    void RightToLeftConversion(const TRect& AClientBounds) override;

protected:
    void DoCalculate() override;
    void DoDraw(TuiCanvas& ACanvas) override;

private:
    TgmSpreadSheetTableItemGroup* FGroup;
    bool FVertical;
    bool FExpanded = true;
    TRect FExpandButtonRect;
    TRect FLineRect;
    TRect FLineTailRect;
};

class TgmSpreadSheetTableViewCustomGroupingAreaViewInfo : public TgmSpreadSheetTableViewCustomCellViewInfo
{
public:
    // ABorder names the side of the band that faces the headers: the columns area passes bBottom,
    // the rows area bRight.
    TgmSpreadSheetTableViewCustomGroupingAreaViewInfo(TgmSpreadSheetTableViewInfo* AViewInfo, TuiBorder ABorder);

    TgmSpreadSheetCellViewInfoList& Cells() { return FCells; }
    const std::vector<TRect>& Marks() const { return FMarks; }
    int GroupLevelSize() const;
    // The band's height (columns) or width (rows).
    int MeasureSize() const;
    TRect GroupCellsArea();
    // Gives the shared code its column or row items, so that it need not know the direction.
    virtual TgmSpreadSheetTableItems* Items() const = 0;

    bool InitHitTest(TgmSpreadSheetCustomHitTest& AHitTest) override;
    void Offset(int DX, int DY) override;
    void RightToLeftConversion(const TRect& AClientBounds) override;
    void UpdateState() override;

protected:
    void DoCalculate() override;
    void DoDraw(TuiCanvas& ACanvas) override;
    // The parent's finish index comes before its start index. Both are plain ints, so a call with
    // the two swapped still compiles.
    virtual void CalculateGroup(TgmSpreadSheetTableItemGroup* AGroup, const TRect& R, int AParentFinishIndex,
                                int AParentStartIndex) = 0;
    virtual TRect CalculateMarkBounds(const TRect& R, int AStartIndex, int AIndex) = 0;
    virtual void CalculateLevelButtons() = 0;
    virtual void CalculateGroups();
    void CalculateMarks(TgmSpreadSheetTableItemGroup* AGroup, const TRect& R);
    // What the band fills with the background before drawing its buttons.
    virtual TRect BackgroundBounds() const;
    // The painter's level-mark size centred in ACell.
    TRect CenterMark(const TRect& ACell) const;
    int Depth() const;

    TgmSpreadSheetCellViewInfoList FCells;
    // Marks are bare rectangles, not elements, so they carry no state and do not appear in
    // Cells().
    std::vector<TRect> FMarks;
    TuiBorder FBorder;
};

class TgmSpreadSheetTableViewColumnsGroupingAreaViewInfo : public TgmSpreadSheetTableViewCustomGroupingAreaViewInfo
{
public:
    explicit TgmSpreadSheetTableViewColumnsGroupingAreaViewInfo(TgmSpreadSheetTableViewInfo* AViewInfo)
        : TgmSpreadSheetTableViewCustomGroupingAreaViewInfo(AViewInfo, bBottom)
    {
    }
    TgmSpreadSheetTableItems* Items() const override;

protected:
    void CalculateGroup(TgmSpreadSheetTableItemGroup* AGroup, const TRect& R, int AParentFinishIndex,
                        int AParentStartIndex) override;
    TRect CalculateMarkBounds(const TRect& R, int AStartIndex, int AIndex) override;
    void CalculateLevelButtons() override;
};

class TgmSpreadSheetTableViewRowsGroupingAreaViewInfo : public TgmSpreadSheetTableViewCustomGroupingAreaViewInfo
{
public:
    explicit TgmSpreadSheetTableViewRowsGroupingAreaViewInfo(TgmSpreadSheetTableViewInfo* AViewInfo)
        : TgmSpreadSheetTableViewCustomGroupingAreaViewInfo(AViewInfo, bRight)
    {
    }
    TgmSpreadSheetTableItems* Items() const override;

protected:
    void CalculateGroup(TgmSpreadSheetTableItemGroup* AGroup, const TRect& R, int AParentFinishIndex,
                        int AParentStartIndex) override;
    TRect CalculateMarkBounds(const TRect& R, int AStartIndex, int AIndex) override;
    void CalculateLevelButtons() override;
    // The columns area keeps the base rectangle; of the two, only the rows area needs its own.
    TRect BackgroundBounds() const override;
};
