#pragma once
// While a formula is typed into a cell, every reference to the formula's own
// sheet is shown twice: coloured in the editor's text and as a coloured
// frame around the referenced cells. The references are read again from the
// text on every change (tolerantly: a half-typed formula still shows what it
// has), except while one of the frames is dragged, when the drag edits its
// reference in place and keeps the list in step with the text.
//
// Colours: seven hues, each at the saturation and lightness of the skin's
// selection colour (kept in a readable band), so that the frames follow the
// skin's tone. Equal areas share a colour: the one of their last
// occurrence in the text.
//
// The frames are an element of the sheet layout: drawn over the cells in
// the second stage, asked first in the hit test. A corner square resizes
// its reference, the border band moves it.

#include "platform/Graphics.h"
#include "spreadsheet/formulas/WorkbookFormulaParser.h"
#include "spreadsheet/view/ViewElements.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

class IgmSpreadSheetInplaceEdit;
class TgmSpreadSheetCell;
class TgmSpreadSheetTableView;
class TgmSpreadSheetTableViewEditingController;
class TgmSpreadSheetTableViewInfo;

// An area with its corners in order (a reference typed as C3:B2, a frame
// dragged over its opposite corner).
inline TRect gmSpreadSheetNormalizedArea(const TRect& AArea)
{
    return TRect(std::min(AArea.Left, AArea.Right), std::min(AArea.Top, AArea.Bottom),
                 std::max(AArea.Left, AArea.Right), std::max(AArea.Top, AArea.Bottom));
}

// The hit data of the border band (the high half of the hit data; the low
// half is the reference's index). Corners 0 to 3 are top-left, top-right,
// bottom-left and bottom-right.
constexpr int gmReferenceHighlighterBorderHit = 0xFFFF;

class TgmSpreadSheetTableViewReferenceHighlighter : public TgmSpreadSheetCustomCellViewInfo
{
public:
    // The seven base hues of the palette, as red, green, blue.
    static constexpr int PaletteSize = 7;

    explicit TgmSpreadSheetTableViewReferenceHighlighter(TgmSpreadSheetTableView* AView);

    TgmSpreadSheetTableView* View() const { return FView; }
    TgmSpreadSheetTableViewInfo* Layout() const;
    // The cell whose formula is edited; nullptr when none.
    virtual TgmSpreadSheetCell* GetCell() { return nullptr; }

    // The references in text order, with their display bounds.
    int ReferenceCount() const { return int(FReferences.size()); }
    TgmSpreadSheetFormulaReferenceInfo* References(int AIndex) const { return FReferences[size_t(AIndex)].get(); }
    // A new reference at AIndex (a reference being added by a drag).
    void InsertReference(int AIndex, std::unique_ptr<TgmSpreadSheetFormulaReferenceInfo> AReference);
    // The colour of each distinct referenced area.
    TColor ReferenceColor(const TRect& AArea) const;
    // The palette, prepared on first use.
    const std::vector<TColor>& Colors();
    // Palette colour AIndex mod 7.
    TColor GetColor(int AIndex);

    // Reads the references of the editor's text and colours them there
    // (nothing while an input method composes).
    virtual void Calculate(IgmSpreadSheetInplaceEdit* AEdit);
    void Calculate(const QString& AFormulaText);
    void CalculateColors();
    // The display bounds of every reference again (the sheet scrolled).
    void CalculateDisplayBounds();
    void Clear();
    virtual void HighlightReferences(IgmSpreadSheetInplaceEdit* AEdit);
    virtual void PrepareColorPalette();
    // Repaints the frames.
    void Invalidate();

    // The element
    TgmCursor GetCursor(const TgmSpreadSheetCustomHitTest& AHitTest) const override;
    TgmSpreadSheetDragAndDropObjectClass GetDragAndDropObjectClass(
        const TgmSpreadSheetCustomHitTest& AHitTest) const override;
    bool InitHitTest(TgmSpreadSheetCustomHitTest& AHitTest) override;
    TgmCustomSpreadSheet* GetOwnerControl() const override;

protected:
    bool CanDraw(TuiCanvas& ACanvas, TgmSpreadSheetDrawingStage AStage) override;
    void DoDraw(TuiCanvas& ACanvas) override;

private:
    TgmSpreadSheetTableView* FView;
    std::vector<TColor> FColorPalette;
    std::vector<std::unique_ptr<TgmSpreadSheetFormulaReferenceInfo>> FReferences;
    std::map<std::tuple<int, int, int, int>, TColor> FReferenceColors;
    // The editor's text is coloured: a text that stops being a formula
    // loses its colours once.
    bool FTextColored = false;
};

// The highlighter of the in-place editor: its cell is the edited one while
// editing runs.
class TgmSpreadSheetTableViewEditingCellReferenceHighlighter : public TgmSpreadSheetTableViewReferenceHighlighter
{
public:
    explicit TgmSpreadSheetTableViewEditingCellReferenceHighlighter(
        TgmSpreadSheetTableViewEditingController* AEditingController);

    TgmSpreadSheetTableViewEditingController* EditingController() const { return FEditingController; }
    TgmSpreadSheetCell* GetCell() override;

private:
    TgmSpreadSheetTableViewEditingController* FEditingController;
};
