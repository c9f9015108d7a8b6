#pragma once
// Cell elements: how one laid-out cell position looks on screen. The
// element takes the cell's effective style (after conditional formatting and
// a merged area's style), its colours and the text to show, places the text
// (alignment, indent, wrapping, shrink-to-fit), resolves the line drawn on
// each side against the neighbour (the heavier border wins; no grid line
// along a fill), lets text overflow into empty neighbours, and draws in two
// stages: fill and grid lines first, then explicit borders and text.
//
// The merged-area element (MergedCellViewInfo.h) shares the data-cell base.

#include "platform/TextOutput.h"
#include "spreadsheet/model/styles/CellDisplayStyle.h"
#include "spreadsheet/view/ViewElements.h"

#include <QFont>
#include <QString>
#include <array>
#include <memory>

class TgmFormattedText;
class TgmSpreadSheetCell;
class TgmSpreadSheetConditionalFormattingStyleViewInfo;
class TgmSpreadSheetSharedString;
class TgmSpreadSheetCellStyleHandle;
class TgmSpreadSheetFontHandle;
class TgmSpreadSheetTableViewMergedCellViewInfo;

// The style a cell element is painted with.
class TgmSpreadSheetTableViewCellDisplayStyle : public TgmSpreadSheetCellDisplayStyle
{
public:
    using TgmSpreadSheetCellDisplayStyle::TgmSpreadSheetCellDisplayStyle;
};

class TgmSpreadSheetTableViewCustomDataCellViewInfo : public TgmSpreadSheetTableViewCustomCellViewInfo
{
public:
    explicit TgmSpreadSheetTableViewCustomDataCellViewInfo(TgmSpreadSheetTableViewInfo* AViewInfo);
    ~TgmSpreadSheetTableViewCustomDataCellViewInfo() override;

    TuiTextAlignX AlignHorz() const { return FAlignHorz; }
    TuiTextAlignY AlignVert() const { return FAlignVert; }
    TColor BackgroundColor() const { return FBackgroundColor; }
    TColor ForegroundColor() const { return FForegroundColor; }
    TgmSpreadSheetCell* Cell() const { return FCell; }
    void SetCell(TgmSpreadSheetCell* ACell) { FCell = ACell; }
    const TRect& ContentBounds() const { return FContentBounds; }
    const QString& DisplayText() const { return FDisplayText; }
    int FontSize() const { return FFontSize; }
    bool IsNumeric() const { return FIsNumeric; }
    bool Multiline() const { return FMultiline; }
    TgmSpreadSheetTableViewCellDisplayStyle* Style() const { return FStyle.get(); }
    const TRect& TextBounds() const { return FTextBounds; }
    TColor TextColor() const { return FTextColor; }
    // The handle the element is painted with.
    TgmSpreadSheetCellStyleHandle* DisplayHandle() const;

    virtual void SetStyleHandle(TgmSpreadSheetCellStyleHandle* AHandle);
    // Places the text and everything depending on it; the layout runs it
    // after SetBounds.
    virtual void CalculateContent() = 0;
    virtual bool IsEditing() const { return false; }
    int GetTextOutFormat() const;

    void Draw(TuiCanvas& ACanvas, TgmSpreadSheetDrawingStage AStage) override;
    void Offset(int DX, int DY) override;
    void RightToLeftConversion(const TRect& AClientBounds) override;

protected:
    void DoCalculate() override;
    virtual void CalculateDisplayStyle() {}
    virtual void CalculateDisplayValue(TgmSpreadSheetCell* ACell);
    virtual void CalculateTextBounds(const TRect& R, TgmSpreadSheetCell* ACell);
    virtual void DrawText(TuiCanvas& ACanvas);
    virtual void PrepareCanvasFont(TuiCanvas& ACanvas);
    const TgmSpreadSheetFontHandle* StyleFont() const;
    // The laid-out runs of the rich text the element shows, from the
    // workbook's cache; nullptr for plain text.
    TgmFormattedText* RichRender() const;
    // Holds ACell's rich text when the element shows it as it is (its
    // display text set), else holds none.
    void HoldShownRichText(TgmSpreadSheetCell& ACell);
    // The size a rich text needs in R, at R's left and at its top or bottom
    // by the vertical alignment.
    QRect MeasureRichText(const TgmFormattedText& ARender, const TRect& R) const;
    // A measured text placed in R by the element's alignment.
    TRect PlaceText(const QRect& AMeasured, const TRect& R) const;

    TuiTextAlignX FAlignHorz = taLeft;
    TuiTextAlignY FAlignVert = taBottom;
    TColor FBackgroundColor = clWhite;
    TColor FForegroundColor = clBlack;
    TgmSpreadSheetCell* FCell = nullptr;
    TRect FContentBounds;
    QString FDisplayText;
    int FFontSize = 11;
    bool FIsNumeric = false;
    bool FMultiline = false;
    std::unique_ptr<TgmSpreadSheetTableViewCellDisplayStyle> FStyle;
    TRect FTextBounds;
    TColor FTextColor = clBlack;
    bool FCanvasFontPrepared = false;
    // The text is always drawn clipped to its content area (merged text,
    // whose text area is not measured).
    bool FAlwaysClipText = false;
    // The conditional formats are in FStyle for its current handle.
    bool FDisplayStyleCalculated = false;

    // Holds AString and AFont (each may be nullptr) as the rich text shown,
    // giving back what was held before.
    void HoldRichText(TgmSpreadSheetSharedString* AString, TgmSpreadSheetFontHandle* AFont);

private:

    // The rich text shown and the font its runs fall back to, each holding
    // one reference while the element shows them: the element is painted
    // after the cells may have changed.
    TgmSpreadSheetSharedString* FRichString = nullptr;
    TgmSpreadSheetFontHandle* FRichFont = nullptr;
};

class TgmSpreadSheetTableViewCellViewInfo : public TgmSpreadSheetTableViewCustomDataCellViewInfo
{
public:
    explicit TgmSpreadSheetTableViewCellViewInfo(TgmSpreadSheetTableViewInfo* AViewInfo);
    ~TgmSpreadSheetTableViewCellViewInfo() override;

    int Row() const { return FRow; }
    int Column() const { return FColumn; }
    void SetPosition(int ARow, int AColumn)
    {
        FRow = ARow;
        FColumn = AColumn;
    }
    TgmSpreadSheetCellBorderStyle BorderStyle(TuiBorder ASide) const { return FBorderStyle[ASide]; }
    TColor BorderColor(TuiBorder ASide) const { return FBorderColor[ASide]; }
    const TRect& CellBounds() const { return FCellBounds; }
    TgmSpreadSheetTableViewMergedCellViewInfo* MergedCell() const { return FMergedCell; }
    void SetMergedCell(TgmSpreadSheetTableViewMergedCellViewInfo* AValue) { FMergedCell = AValue; }
    bool IsMerged() const { return FMergedCell != nullptr; }
    bool HasComment() const { return FHasComment; }
    void SetHasComment(bool AValue) { FHasComment = AValue; }
    TColor CommentMarkColor() const;
    // The data bar and icon that conditional formats give the cell; nullptr
    // when they give neither.
    TgmSpreadSheetConditionalFormattingStyleViewInfo* ConditionalFormattingViewInfo() const
    {
        return FConditionalFormattingViewInfo.get();
    }

    void CalculateContent() override;
    // Resolves the line of ASide against the neighbour's style ANeighbor.
    void CalculateBorder(TuiBorder ASide, TgmSpreadSheetCellStyleHandle* ANeighbor);
    void SetBorder(TuiBorder ASide, TgmSpreadSheetCellBorderStyle AStyle, TColor AColor);
    void HideBorder(TuiBorder ASide) { SetBorder(ASide, sscbsNone, clNone); }
    // The text reaches beyond the cell's own content rectangle.
    bool HasTextOutside() const;
    TRect GetContentRect(const TRect& R) const;
    // The cell shown (the merged area's active cell for a merged position).
    TgmSpreadSheetCell* GetDisplayCell() const;
    // The position whose style rules apply: the merged area's top-left.
    QPoint GetStylePosition() const;
    // The text may overflow into other positions (set by the layout).
    void SetContentBounds(const TRect& R)
    {
        FContentBounds = R;
        SetUncalculated();
    }

    TgmCursor GetCursor(const TgmSpreadSheetCustomHitTest& AHitTest) const override;
    // While a formula is typed with the caret where a reference may go, a
    // press on a cell adds a reference to it.
    TgmSpreadSheetDragAndDropObjectClass GetDragAndDropObjectClass(
        const TgmSpreadSheetCustomHitTest& AHitTest) const override;
    TgmSpreadSheetPopupMenuClass GetPopupMenuClass(const TgmSpreadSheetCustomHitTest& AHitTest) const override;
    bool InitHitTest(TgmSpreadSheetCustomHitTest& AHitTest) override;
    bool IsKeptOnClear() const override { return IsEditing(); }
    void Offset(int DX, int DY) override;
    void RightToLeftConversion(const TRect& AClientBounds) override;

protected:
    // The cell's rules, evaluated once per style handle.
    void CalculateDisplayStyle() override;
    void CalculateDisplayValue(TgmSpreadSheetCell* ACell) override;
    void CalculateTextBounds(const TRect& R, TgmSpreadSheetCell* ACell) override;
    void DoCalculate() override;
    bool DoCustomDraw(TuiCanvas& ACanvas) override;
    void DoDraw(TuiCanvas& ACanvas) override;
    virtual void CalculateSupportedDrawingStages();
    virtual void DrawBackground(TuiCanvas& ACanvas);
    virtual void DrawBorders(TuiCanvas& ACanvas);
    virtual void DrawCommentMark(TuiCanvas& ACanvas);

private:
    int FRow = 0;
    int FColumn = 0;
    std::array<TgmSpreadSheetCellBorderStyle, 4> FBorderStyle{sscbsDefault, sscbsDefault, sscbsDefault, sscbsDefault};
    std::array<TColor, 4> FBorderColor{clDefault, clDefault, clDefault, clDefault};
    TRect FCellBounds;
    TgmSpreadSheetTableViewMergedCellViewInfo* FMergedCell = nullptr;
    bool FHasComment = false;
    std::unique_ptr<TgmSpreadSheetConditionalFormattingStyleViewInfo> FConditionalFormattingViewInfo;
    // The text area before the icon took its part, for the right-to-left
    // layout.
    TRect FConditionalTextArea;
};
