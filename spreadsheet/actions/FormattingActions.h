#pragma once
// The ribbon's Font and Alignment commands and Clear Formats: each changes
// the styles of the selection through FormatCells, one undo step over every
// cell, row and column style of every selected area. The check buttons
// (bold, alignment, wrap) show the focused cell's state; a lit button that
// is pressed again sets its state off (for horizontal alignment: back to
// general). The value commands carry the font name, size or colour picked
// in the ribbon. While a cell is edited in place the font commands (name,
// size and its steps, colour, bold, italic, underline, strike-out) format
// the editor's selected text instead and show its state; the rest are
// disabled then.
//
// Border presets put lines on the outer edges of the selection: an edge is
// outer where the neighbouring cell is not selected (or the sheet ends).
// A whole row's style takes its top and bottom edges by the rows above and
// below and never a left or right line, which would reach every cell of the
// row: those belong to the cells of the first and last column. Whole
// columns likewise. Outside Borders on rows 2 to 4 is one frame.

#include "spreadsheet/actions/SpreadSheetAction.h"
#include "spreadsheet/model/base/StyleEnums.h"

#include "platform/Font.h"

class TgmSpreadSheetCustomToggleFontStyleAction : public TgmSpreadSheetCustomFormatCellsAction
{
public:
    TgmSpreadSheetCustomToggleFontStyleAction(QObject* AOwner, TuiFontStyle AStyle);

protected:
    bool SupportsInplaceEditing() const override { return true; }
    void DoUpdateState() override;
    void DoResetState() override;
    void DoExecute() override;

private:
    TuiFontStyle FStyle;
};

#define GM_DECLARE_TOGGLE_FONT_STYLE(Name)                                                                             \
    class TgmSpreadSheet##Name : public TgmSpreadSheetCustomToggleFontStyleAction                                    \
    {                                                                                                                  \
    public:                                                                                                            \
        explicit TgmSpreadSheet##Name(QObject* AOwner);                                                                \
    }
GM_DECLARE_TOGGLE_FONT_STYLE(ToggleFontBold);
GM_DECLARE_TOGGLE_FONT_STYLE(ToggleFontItalic);
GM_DECLARE_TOGGLE_FONT_STYLE(ToggleFontUnderline);
GM_DECLARE_TOGGLE_FONT_STYLE(ToggleFontStrikeout);
#undef GM_DECLARE_TOGGLE_FONT_STYLE

// Larger or smaller font by the steps of the ribbon's size box, each style
// from its own size.
class TgmSpreadSheetCustomFontSizeStepAction : public TgmSpreadSheetCustomFormatCellsAction
{
public:
    TgmSpreadSheetCustomFontSizeStepAction(QObject* AOwner, bool AIncrease);
    // The next step above (below) ASize; ASize itself past the last step.
    static int NextSize(int ASize, bool AIncrease);

protected:
    bool SupportsInplaceEditing() const override { return true; }
    void DoExecute() override;

private:
    bool FIncrease;
};

class TgmSpreadSheetIncreaseFontSize : public TgmSpreadSheetCustomFontSizeStepAction
{
public:
    explicit TgmSpreadSheetIncreaseFontSize(QObject* AOwner);
};

class TgmSpreadSheetDecreaseFontSize : public TgmSpreadSheetCustomFontSizeStepAction
{
public:
    explicit TgmSpreadSheetDecreaseFontSize(QObject* AOwner);
};

// What a border preset does to each side: nothing, a line on the outer
// edges, or a line on every cell (sscbsDefault there means none).
struct TgmSpreadSheetBordersPreset
{
    enum TReach : quint8 { brKeep, brOuterEdges, brEveryCell };
    TReach Reach[4] = {brKeep, brKeep, brKeep, brKeep};
    TgmSpreadSheetCellBorderStyle Style[4] = {sscbsDefault, sscbsDefault, sscbsDefault, sscbsDefault};
};

class TgmSpreadSheetCustomLineStyleBordersAction : public TgmSpreadSheetCustomFormatCellsAction
{
public:
    TgmSpreadSheetCustomLineStyleBordersAction(QObject* AOwner, const TgmSpreadSheetBordersPreset& APreset);

    // The sides (bit per TuiBorder) on which the position lies on the
    // selection's outer edge; ARow or AColumn -1 for a whole column or row.
    static quint32 OuterEdges(const TgmSpreadSheetTableViewSelection& ASelection, int ARow, int AColumn);

protected:
    void DoExecute() override;

private:
    TgmSpreadSheetBordersPreset FPreset;
};

#define GM_DECLARE_BORDERS_PRESET(Name)                                                                                \
    class TgmSpreadSheet##Name : public TgmSpreadSheetCustomLineStyleBordersAction                                   \
    {                                                                                                                  \
    public:                                                                                                            \
        explicit TgmSpreadSheet##Name(QObject* AOwner);                                                                \
    }
GM_DECLARE_BORDERS_PRESET(BordersBottom);
GM_DECLARE_BORDERS_PRESET(BordersTop);
GM_DECLARE_BORDERS_PRESET(BordersLeft);
GM_DECLARE_BORDERS_PRESET(BordersRight);
GM_DECLARE_BORDERS_PRESET(BordersNone);
GM_DECLARE_BORDERS_PRESET(BordersAll);
GM_DECLARE_BORDERS_PRESET(BordersOutside);
GM_DECLARE_BORDERS_PRESET(BordersOutsideThick);
GM_DECLARE_BORDERS_PRESET(BordersBottomDouble);
GM_DECLARE_BORDERS_PRESET(BordersBottomThick);
GM_DECLARE_BORDERS_PRESET(BordersTopAndBottom);
GM_DECLARE_BORDERS_PRESET(BordersTopAndBottomThick);
GM_DECLARE_BORDERS_PRESET(BordersTopAndBottomDouble);
#undef GM_DECLARE_BORDERS_PRESET

// No style change: the Format Cells dialog on its border page.
class TgmSpreadSheetBordersMore : public TgmSpreadSheetCustomFormatCellsAction
{
public:
    explicit TgmSpreadSheetBordersMore(QObject* AOwner);
    bool IsEnabled() override;

protected:
    void DoExecute() override;
};

class TgmSpreadSheetCustomAlignHorizontalAction : public TgmSpreadSheetCustomFormatCellsAction
{
public:
    TgmSpreadSheetCustomAlignHorizontalAction(QObject* AOwner, TgmSpreadSheetDataAlignHorz AAlign);

protected:
    void DoUpdateState() override;
    void DoResetState() override;
    void DoExecute() override;

private:
    TgmSpreadSheetDataAlignHorz FAlignHorizontal;
};

class TgmSpreadSheetCustomAlignVerticalAction : public TgmSpreadSheetCustomFormatCellsAction
{
public:
    TgmSpreadSheetCustomAlignVerticalAction(QObject* AOwner, TgmSpreadSheetDataAlignVert AAlign);

protected:
    void DoUpdateState() override;
    void DoResetState() override;
    void DoExecute() override;

private:
    TgmSpreadSheetDataAlignVert FAlignVertical;
};

#define GM_DECLARE_ALIGN(Name, Base)                                                                                   \
    class TgmSpreadSheet##Name : public Base                                                                           \
    {                                                                                                                  \
    public:                                                                                                            \
        explicit TgmSpreadSheet##Name(QObject* AOwner);                                                                \
    }
GM_DECLARE_ALIGN(AlignHorizontalLeft, TgmSpreadSheetCustomAlignHorizontalAction);
GM_DECLARE_ALIGN(AlignHorizontalCenter, TgmSpreadSheetCustomAlignHorizontalAction);
GM_DECLARE_ALIGN(AlignHorizontalRight, TgmSpreadSheetCustomAlignHorizontalAction);
GM_DECLARE_ALIGN(AlignVerticalTop, TgmSpreadSheetCustomAlignVerticalAction);
GM_DECLARE_ALIGN(AlignVerticalCenter, TgmSpreadSheetCustomAlignVerticalAction);
GM_DECLARE_ALIGN(AlignVerticalBottom, TgmSpreadSheetCustomAlignVerticalAction);
#undef GM_DECLARE_ALIGN

// Indent by two steps up or down (never below 0).
class TgmSpreadSheetCustomTextIndentAction : public TgmSpreadSheetCustomFormatCellsAction
{
public:
    TgmSpreadSheetCustomTextIndentAction(QObject* AOwner, bool AIncrease);

protected:
    void DoExecute() override;

private:
    bool FIncrease;
};

class TgmSpreadSheetTextIndentDecrease : public TgmSpreadSheetCustomTextIndentAction
{
public:
    explicit TgmSpreadSheetTextIndentDecrease(QObject* AOwner);
};

class TgmSpreadSheetTextIndentIncrease : public TgmSpreadSheetCustomTextIndentAction
{
public:
    explicit TgmSpreadSheetTextIndentIncrease(QObject* AOwner);
};

class TgmSpreadSheetTextWrap : public TgmSpreadSheetCustomFormatCellsAction
{
public:
    explicit TgmSpreadSheetTextWrap(QObject* AOwner);

protected:
    void DoUpdateState() override;
    void DoResetState() override;
    void DoExecute() override;
};

// The default style for every existing cell of the selection; the styles
// of whole rows and columns stay.
class TgmSpreadSheetClearFormats : public TgmSpreadSheetCustomFormatCellsAction
{
public:
    explicit TgmSpreadSheetClearFormats(QObject* AOwner);

protected:
    void DoExecute() override;
};

// The value commands: the value is a colour (TColor as an integer), a font
// name or a size in points.
class TgmSpreadSheetChangeFillColor : public TgmSpreadSheetValueAction
{
public:
    explicit TgmSpreadSheetChangeFillColor(QObject* AOwner);

protected:
    void DoUpdateState() override;
    void DoExecute() override;
};

class TgmSpreadSheetChangeFontColor : public TgmSpreadSheetValueAction
{
public:
    explicit TgmSpreadSheetChangeFontColor(QObject* AOwner);

protected:
    bool SupportsInplaceEditing() const override { return true; }
    void DoUpdateState() override;
    void DoExecute() override;
};

class TgmSpreadSheetChangeFontName : public TgmSpreadSheetValueAction
{
public:
    explicit TgmSpreadSheetChangeFontName(QObject* AOwner);

protected:
    bool SupportsInplaceEditing() const override { return true; }
    void DoUpdateState() override;
    void DoExecute() override;
};

class TgmSpreadSheetChangeFontSize : public TgmSpreadSheetValueAction
{
public:
    explicit TgmSpreadSheetChangeFontSize(QObject* AOwner);

protected:
    bool SupportsInplaceEditing() const override { return true; }
    void DoUpdateState() override;
    void DoExecute() override;
};
