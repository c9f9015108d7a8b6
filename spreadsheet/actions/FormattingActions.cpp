/*
 * Applies cell formatting from the ribbon to the selection and shows the current formatting back
 * on the buttons and boxes. Each command hands a small function to FormatCells, which gives it a
 * style with its row and column, or to FormatFont, which gives it the font properties. The
 * functions capture plain values taken before the call, so every cell gets the same treatment
 * whatever happens to the button meanwhile. In the other direction, DoUpdateState reads the active
 * cell's style or the current font and sets the check mark or publishes the value. Families of
 * similar commands differ only in constructor arguments, and macros write most of those
 * constructors.
 */
#include "spreadsheet/actions/FormattingActions.h"

#include "spreadsheet/actions/ActionMessages.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/base/DialogServices.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/model/TableView.h"

#include <algorithm>
#include <iterator>

namespace {

// The steps of the ribbon's font size box.
constexpr int FontSizeSteps[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// One bit for each side, so that several sides fit in one number: a top left corner cell has
// EdgeBit(bTop) | EdgeBit(bLeft).
constexpr quint32 EdgeBit(TuiBorder ABorder)
{
    return 1u << ABorder;
}

} // namespace

// ---------------------------------------------------------------------------
// Font styles

TgmSpreadSheetCustomToggleFontStyleAction::TgmSpreadSheetCustomToggleFontStyleAction(QObject* AOwner,
                                                                                     TuiFontStyle AStyle)
    : TgmSpreadSheetCustomFormatCellsAction(AOwner), FStyle(AStyle)
{
    // Qt flips a checkable action before it reports the trigger, so DoExecute can read isChecked()
    // as the state the user wants.
    setCheckable(true);
}

// The base class goes first; the check mark then follows the current font, which also corrects a
// mark that a press has flipped without the font changing.
void TgmSpreadSheetCustomToggleFontStyleAction::DoUpdateState()
{
    TgmSpreadSheetCustomFormatCellsAction::DoUpdateState();
    setChecked(CurrentFont().Style.Contains(FStyle));
}

// Puts the button out, so that it does not go on showing the style of a cell that is no longer
// current.
void TgmSpreadSheetCustomToggleFontStyleAction::DoResetState()
{
    TgmSpreadSheetCustomFormatCellsAction::DoResetState();
    setChecked(false);
}

// The wanted state is read once and set on every font, rather than each font being toggled. With a
// bold and a plain cell selected, one press makes both bold or both plain, never swapped.
void TgmSpreadSheetCustomToggleFontStyleAction::DoExecute()
{
    const bool add = isChecked();
    const TuiFontStyle flag = FStyle;
    FormatFont([add, flag](TgmFormattedTextCharacterProperties& AFont) {
        if (add)
            AFont.Style.Include(flag);
        else
            AFont.Style.Exclude(flag);
    });
}

// Name is pasted into the class name and both text names, so ToggleFontBold needs a declared class
// TgmSpreadSheetToggleFontBold and the texts sgmSpreadSheetActionToggleFontBoldCaption and
// sgmSpreadSheetActionToggleFontBoldHint. Renaming any one of them breaks the build here.
#define GM_DEFINE_TOGGLE_FONT_STYLE(Name, Flag)                                                                        \
    TgmSpreadSheet##Name::TgmSpreadSheet##Name(QObject* AOwner)                                                        \
        : TgmSpreadSheetCustomToggleFontStyleAction(AOwner, Flag)                                                      \
    {                                                                                                                  \
        SetDefaultTexts(&sgmSpreadSheetAction##Name##Caption, &sgmSpreadSheetAction##Name##Hint);                      \
    }
GM_DEFINE_TOGGLE_FONT_STYLE(ToggleFontBold, fsBold)
GM_DEFINE_TOGGLE_FONT_STYLE(ToggleFontItalic, fsItalic)
GM_DEFINE_TOGGLE_FONT_STYLE(ToggleFontUnderline, fsUnderline)
GM_DEFINE_TOGGLE_FONT_STYLE(ToggleFontStrikeout, fsStrikeOut)
#undef GM_DEFINE_TOGGLE_FONT_STYLE

// ---------------------------------------------------------------------------
// Font size steps

TgmSpreadSheetCustomFontSizeStepAction::TgmSpreadSheetCustomFontSizeStepAction(QObject* AOwner, bool AIncrease)
    : TgmSpreadSheetCustomFormatCellsAction(AOwner), FIncrease(AIncrease)
{
}

// Finds the neighbouring step by binary search, so FontSizeSteps must stay in ascending order. A
// size between steps moves to the nearest step in the chosen direction: 13 goes up to 14 or down
// to 12.
int TgmSpreadSheetCustomFontSizeStepAction::NextSize(int ASize, bool AIncrease)
{
    if (AIncrease) {
        // The first step greater than the size: 11 gives 12 and 5 gives 8. From 72 on there is
        // none, so 72 and 80 stay as they are.
        const auto* next = std::upper_bound(std::begin(FontSizeSteps), std::end(FontSizeSteps), ASize);
        return next == std::end(FontSizeSteps) ? ASize : *next;
    }
    // The first step not less than the size; the one before it is the next smaller. For 11 that is
    // 10, and for 80 the search ends past the table and gives 72. At 8 or below nothing is smaller
    // and the size stays.
    const auto* notLess = std::lower_bound(std::begin(FontSizeSteps), std::end(FontSizeSteps), ASize);
    return notLess == std::begin(FontSizeSteps) ? ASize : *(notLess - 1);
}

// Each font steps from its own size, so mixed text keeps its differences: sizes 10 and 20 become
// 11 and 22 in one press.
void TgmSpreadSheetCustomFontSizeStepAction::DoExecute()
{
    const bool increase = FIncrease;
    FormatFont([increase](TgmFormattedTextCharacterProperties& AFont) { AFont.Size = NextSize(AFont.Size, increase); });
}

TgmSpreadSheetIncreaseFontSize::TgmSpreadSheetIncreaseFontSize(QObject* AOwner)
    : TgmSpreadSheetCustomFontSizeStepAction(AOwner, true)
{
    SetDefaultTexts(&sgmSpreadSheetActionIncreaseFontSizeCaption, &sgmSpreadSheetActionIncreaseFontSizeHint);
}

TgmSpreadSheetDecreaseFontSize::TgmSpreadSheetDecreaseFontSize(QObject* AOwner)
    : TgmSpreadSheetCustomFontSizeStepAction(AOwner, false)
{
    SetDefaultTexts(&sgmSpreadSheetActionDecreaseFontSizeCaption, &sgmSpreadSheetActionDecreaseFontSizeHint);
}

// ---------------------------------------------------------------------------
// Borders

TgmSpreadSheetCustomLineStyleBordersAction::TgmSpreadSheetCustomLineStyleBordersAction(
    QObject* AOwner, const TgmSpreadSheetBordersPreset& APreset)
    : TgmSpreadSheetCustomFormatCellsAction(AOwner), FPreset(APreset)
{
}

// Tells which sides of a cell, entire row or entire column lie on the border of the selection. A
// negative column stands for an entire row, a negative row for an entire column, and both together
// for the whole sheet, which gets no outer edges. A side is outer when the neighbour there is not
// selected or the sheet ends.
quint32 TgmSpreadSheetCustomLineStyleBordersAction::OuterEdges(const TgmSpreadSheetTableViewSelection& ASelection,
                                                               int ARow, int AColumn)
{
    quint32 edges = 0;
    if (ARow < 0 && AColumn < 0)
        return edges;
    if (AColumn < 0) {
        // A whole row: its left and right lines would reach every cell.
        if (ARow == 0 || !ASelection.IsEntireRowSelected(ARow - 1))
            edges |= EdgeBit(bTop);
        // The sheet limit is tested before the neighbour, so the selection is never asked about a
        // row past the last one. The same holds for the other sides below.
        if (ARow == gmSpreadSheetMaxRowIndex || !ASelection.IsEntireRowSelected(ARow + 1))
            edges |= EdgeBit(bBottom);
        return edges;
    }
    // An entire column has only left and right edges: a top or bottom line in its style would show
    // in every cell of it.
    if (ARow < 0) {
        if (AColumn == 0 || !ASelection.IsEntireColumnSelected(AColumn - 1))
            edges |= EdgeBit(bLeft);
        if (AColumn == gmSpreadSheetMaxColumnIndex || !ASelection.IsEntireColumnSelected(AColumn + 1))
            edges |= EdgeBit(bRight);
        return edges;
    }
    // Neighbours are looked up in the whole selection, not in one rectangle of it, so areas that
    // touch share one outline. With B2:C3 selected, B2 gets top and left, C2 top and right, B3
    // bottom and left, and C3 bottom and right.
    if (ARow == 0 || !ASelection.IsCellSelected(ARow - 1, AColumn))
        edges |= EdgeBit(bTop);
    if (ARow == gmSpreadSheetMaxRowIndex || !ASelection.IsCellSelected(ARow + 1, AColumn))
        edges |= EdgeBit(bBottom);
    if (AColumn == 0 || !ASelection.IsCellSelected(ARow, AColumn - 1))
        edges |= EdgeBit(bLeft);
    if (AColumn == gmSpreadSheetMaxColumnIndex || !ASelection.IsCellSelected(ARow, AColumn + 1))
        edges |= EdgeBit(bRight);
    return edges;
}

void TgmSpreadSheetCustomLineStyleBordersAction::DoExecute()
{
    const TgmSpreadSheetTableViewSelection& selection = *FActiveSelection;
    const TgmSpreadSheetBordersPreset preset = FPreset;
    // Gives FormatCells the edge mask of each place, the one thing besides the preset on which the
    // style change below depends: places with equal masks get the same borders. If the change ever
    // comes to depend on more, this function must tell that apart too.
    auto edgesOf = [&selection](int ARow, int AColumn, const TRect&) { return OuterEdges(selection, ARow, AColumn); };
    FormatCells(
        [&selection, preset](TgmSpreadSheetCellStyle* AStyle, int ARow, int AColumn, const TRect&) {
            const quint32 edges = OuterEdges(selection, ARow, AColumn);
            for (TuiBorder side : {bLeft, bTop, bRight, bBottom}) {
                // The reach is decided for each side on its own. For the bottom border preset on
                // B2:B4, B2 and B3 have no outer bottom edge and are left alone, and only B4 gets
                // the line. A side marked brKeep meets neither condition, so its present line
                // survives.
                const auto reach = preset.Reach[side];
                if (reach == TgmSpreadSheetBordersPreset::brEveryCell ||
                    (reach == TgmSpreadSheetBordersPreset::brOuterEdges && (edges & EdgeBit(side))))
                    AStyle->Borders(side)->SetStyle(preset.Style[side]);
            }
        },
        edgesOf);
}

namespace {

using P = TgmSpreadSheetBordersPreset;

// A preset of lines on outer edges: the style of each side, sscbsDefault
// for a side it leaves alone.
P OuterPreset(TgmSpreadSheetCellBorderStyle ALeft, TgmSpreadSheetCellBorderStyle ATop,
              TgmSpreadSheetCellBorderStyle ARight, TgmSpreadSheetCellBorderStyle ABottom)
{
    P preset;
    // The array order left, top, right, bottom must match the values of TuiBorder, because
    // DoExecute reads the preset with bLeft, bTop, bRight and bBottom as indices.
    const TgmSpreadSheetCellBorderStyle styles[4] = {ALeft, ATop, ARight, ABottom};
    for (int side = 0; side < 4; ++side) {
        preset.Style[side] = styles[side];
        // Because sscbsDefault means "leave alone" here, a preset built this way can add or
        // replace lines but not remove them.
        preset.Reach[side] = styles[side] == sscbsDefault ? P::brKeep : P::brOuterEdges;
    }
    return preset;
}

// Sets all four sides in every cell, inner lines included. Unlike OuterPreset it takes
// sscbsDefault as a style to be written, and that is how the command for no borders takes existing
// lines away.
P EveryCellPreset(TgmSpreadSheetCellBorderStyle AStyle)
{
    P preset;
    for (int side = 0; side < 4; ++side) {
        preset.Style[side] = AStyle;
        preset.Reach[side] = P::brEveryCell;
    }
    return preset;
}

// Short names so that the calls below read as a row of four sides: OuterPreset(N, T, N, T) is a
// thin line at the top and bottom, with left and right kept.
constexpr auto N = sscbsDefault;
constexpr auto T = sscbsThin;

} // namespace

// The preset is a call with commas of its own; the parentheses around its arguments keep it a
// single macro argument. It is evaluated when the action is constructed and stored in FPreset.
#define GM_DEFINE_BORDERS_PRESET(Name, Preset)                                                                         \
    TgmSpreadSheet##Name::TgmSpreadSheet##Name(QObject* AOwner)                                                        \
        : TgmSpreadSheetCustomLineStyleBordersAction(AOwner, Preset)                                                   \
    {                                                                                                                  \
        SetDefaultTexts(&sgmSpreadSheetAction##Name##Caption, &sgmSpreadSheetAction##Name##Hint);                      \
    }
GM_DEFINE_BORDERS_PRESET(BordersBottom, OuterPreset(N, N, N, T))
GM_DEFINE_BORDERS_PRESET(BordersTop, OuterPreset(N, T, N, N))
GM_DEFINE_BORDERS_PRESET(BordersLeft, OuterPreset(T, N, N, N))
GM_DEFINE_BORDERS_PRESET(BordersRight, OuterPreset(N, N, T, N))
GM_DEFINE_BORDERS_PRESET(BordersNone, EveryCellPreset(sscbsDefault))
GM_DEFINE_BORDERS_PRESET(BordersAll, EveryCellPreset(sscbsThin))
GM_DEFINE_BORDERS_PRESET(BordersOutside, OuterPreset(T, T, T, T))
GM_DEFINE_BORDERS_PRESET(BordersOutsideThick, OuterPreset(sscbsThick, sscbsThick, sscbsThick, sscbsThick))
GM_DEFINE_BORDERS_PRESET(BordersBottomDouble, OuterPreset(N, N, N, sscbsDouble))
GM_DEFINE_BORDERS_PRESET(BordersBottomThick, OuterPreset(N, N, N, sscbsThick))
GM_DEFINE_BORDERS_PRESET(BordersTopAndBottom, OuterPreset(N, T, N, T))
GM_DEFINE_BORDERS_PRESET(BordersTopAndBottomThick, OuterPreset(N, T, N, sscbsThick))
GM_DEFINE_BORDERS_PRESET(BordersTopAndBottomDouble, OuterPreset(N, T, N, sscbsDouble))
#undef GM_DEFINE_BORDERS_PRESET

TgmSpreadSheetBordersMore::TgmSpreadSheetBordersMore(QObject* AOwner) : TgmSpreadSheetCustomFormatCellsAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionBordersMoreCaption, &sgmSpreadSheetActionBordersMoreHint);
}

// Needs dialog services, as DoExecute only opens the Format Cells dialog and changes no style
// itself.
bool TgmSpreadSheetBordersMore::IsEnabled()
{
    return TgmSpreadSheetCustomFormatCellsAction::IsEnabled() && SpreadSheet()->Dialogs();
}

void TgmSpreadSheetBordersMore::DoExecute()
{
    // The border page of Format Cells.
    constexpr int BorderPage = 3;
    SpreadSheet()->Dialogs()->ShowFormatCellsDialog(FActiveTable, BorderPage);
}

// ---------------------------------------------------------------------------
// Alignment

TgmSpreadSheetCustomAlignHorizontalAction::TgmSpreadSheetCustomAlignHorizontalAction(
    QObject* AOwner, TgmSpreadSheetDataAlignHorz AAlign)
    : TgmSpreadSheetCustomFormatCellsAction(AOwner), FAlignHorizontal(AAlign)
{
    setCheckable(true);
}

// Without an active cell style no alignment button is lit. Since a style has one horizontal
// alignment, at most one of the left, center and right buttons matches it, and under general
// alignment none does.
void TgmSpreadSheetCustomAlignHorizontalAction::DoUpdateState()
{
    TgmSpreadSheetCustomFormatCellsAction::DoUpdateState();
    TgmSpreadSheetCellStyle* style = ActiveCellStyle();
    setChecked(style && style->AlignHorz() == FAlignHorizontal);
}

void TgmSpreadSheetCustomAlignHorizontalAction::DoResetState()
{
    TgmSpreadSheetCustomFormatCellsAction::DoResetState();
    setChecked(false);
}

void TgmSpreadSheetCustomAlignHorizontalAction::DoExecute()
{
    // Pressing the lit button returns the cells to general alignment.
    const TgmSpreadSheetDataAlignHorz align = isChecked() ? FAlignHorizontal : ssahGeneral;
    FormatCells([align](TgmSpreadSheetCellStyle* AStyle, int, int, const TRect&) { AStyle->SetAlignHorz(align); });
}

TgmSpreadSheetCustomAlignVerticalAction::TgmSpreadSheetCustomAlignVerticalAction(QObject* AOwner,
                                                                                 TgmSpreadSheetDataAlignVert AAlign)
    : TgmSpreadSheetCustomFormatCellsAction(AOwner), FAlignVertical(AAlign)
{
    setCheckable(true);
}

// Works as for the horizontal buttons: the style's alignment is compared with this command's own,
// and no style means not lit.
void TgmSpreadSheetCustomAlignVerticalAction::DoUpdateState()
{
    TgmSpreadSheetCustomFormatCellsAction::DoUpdateState();
    TgmSpreadSheetCellStyle* style = ActiveCellStyle();
    setChecked(style && style->AlignVert() == FAlignVertical);
}

void TgmSpreadSheetCustomAlignVerticalAction::DoResetState()
{
    TgmSpreadSheetCustomFormatCellsAction::DoResetState();
    setChecked(false);
}

void TgmSpreadSheetCustomAlignVerticalAction::DoExecute()
{
    // A cell has always some vertical alignment: the lit button stays lit.
    const TgmSpreadSheetDataAlignVert align = FAlignVertical;
    // A press on a lit button has already cleared its check mark, so the mark is set again before
    // the cells are formatted. setChecked does not trigger the action, so this does not run the
    // command twice.
    setChecked(true);
    FormatCells([align](TgmSpreadSheetCellStyle* AStyle, int, int, const TRect&) { AStyle->SetAlignVert(align); });
}

// Base selects the horizontal or vertical family, and Value must be of the alignment type which
// that family's constructor takes.
#define GM_DEFINE_ALIGN(Name, Base, Value)                                                                             \
    TgmSpreadSheet##Name::TgmSpreadSheet##Name(QObject* AOwner) : Base(AOwner, Value)                                 \
    {                                                                                                                  \
        SetDefaultTexts(&sgmSpreadSheetAction##Name##Caption, &sgmSpreadSheetAction##Name##Hint);                      \
    }
GM_DEFINE_ALIGN(AlignHorizontalLeft, TgmSpreadSheetCustomAlignHorizontalAction, ssahLeft)
GM_DEFINE_ALIGN(AlignHorizontalCenter, TgmSpreadSheetCustomAlignHorizontalAction, ssahCenter)
GM_DEFINE_ALIGN(AlignHorizontalRight, TgmSpreadSheetCustomAlignHorizontalAction, ssahRight)
GM_DEFINE_ALIGN(AlignVerticalTop, TgmSpreadSheetCustomAlignVerticalAction, ssavTop)
GM_DEFINE_ALIGN(AlignVerticalCenter, TgmSpreadSheetCustomAlignVerticalAction, ssavCenter)
GM_DEFINE_ALIGN(AlignVerticalBottom, TgmSpreadSheetCustomAlignVerticalAction, ssavBottom)
#undef GM_DEFINE_ALIGN

TgmSpreadSheetCustomTextIndentAction::TgmSpreadSheetCustomTextIndentAction(QObject* AOwner, bool AIncrease)
    : TgmSpreadSheetCustomFormatCellsAction(AOwner), FIncrease(AIncrease)
{
}

// Each cell moves from its own indent by two: 3 becomes 5 or 1, and a decrease from 1 stops at 0
// instead of going to -1. Decreasing never touches the alignment, so a cell that an increase made
// left aligned stays left aligned when its indent is back at 0.
void TgmSpreadSheetCustomTextIndentAction::DoExecute()
{
    constexpr int Step = 2;
    const bool increase = FIncrease;
    FormatCells([increase](TgmSpreadSheetCellStyle* AStyle, int, int, const TRect&) {
        const int indent = AStyle->AlignHorzIndent();
        AStyle->SetAlignHorzIndent(increase ? indent + Step : std::max(0, indent - Step));
        // Text aligned by its kind takes no indent: an indented cell keeps
        // to the left, as the indent box of Format Cells shows it.
        if (increase && AStyle->AlignHorz() == ssahGeneral)
            AStyle->SetAlignHorz(ssahLeft);
    });
}

TgmSpreadSheetTextIndentDecrease::TgmSpreadSheetTextIndentDecrease(QObject* AOwner)
    : TgmSpreadSheetCustomTextIndentAction(AOwner, false)
{
    SetDefaultTexts(&sgmSpreadSheetActionTextIndentDecreaseCaption, &sgmSpreadSheetActionTextIndentDecreaseHint);
}

TgmSpreadSheetTextIndentIncrease::TgmSpreadSheetTextIndentIncrease(QObject* AOwner)
    : TgmSpreadSheetCustomTextIndentAction(AOwner, true)
{
    SetDefaultTexts(&sgmSpreadSheetActionTextIndentIncreaseCaption, &sgmSpreadSheetActionTextIndentIncreaseHint);
}

TgmSpreadSheetTextWrap::TgmSpreadSheetTextWrap(QObject* AOwner) : TgmSpreadSheetCustomFormatCellsAction(AOwner)
{
    setCheckable(true);
    SetDefaultTexts(&sgmSpreadSheetActionTextWrapCaption, &sgmSpreadSheetActionTextWrapHint);
}

// Lit when the active cell's style wraps its text; without a style the button is not lit.
void TgmSpreadSheetTextWrap::DoUpdateState()
{
    TgmSpreadSheetCustomFormatCellsAction::DoUpdateState();
    TgmSpreadSheetCellStyle* style = ActiveCellStyle();
    setChecked(style && style->WordWrap());
}

void TgmSpreadSheetTextWrap::DoResetState()
{
    TgmSpreadSheetCustomFormatCellsAction::DoResetState();
    setChecked(false);
}

void TgmSpreadSheetTextWrap::DoExecute()
{
    // The new state of the button goes to all the cells, so a selection that wraps only in part
    // becomes uniform.
    const bool wrap = isChecked();
    FormatCells([wrap](TgmSpreadSheetCellStyle* AStyle, int, int, const TRect&) { AStyle->SetWordWrap(wrap); });
}

// ---------------------------------------------------------------------------
// Clear Formats

TgmSpreadSheetClearFormats::TgmSpreadSheetClearFormats(QObject* AOwner)
    : TgmSpreadSheetCustomFormatCellsAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionClearFormatsCaption, &sgmSpreadSheetActionClearFormatsHint);
}

// Ignores the style that FormatCells offers and gives the cell the workbook's default style handle
// instead, which drops all its formatting in one go without naming the single properties.
void TgmSpreadSheetClearFormats::DoExecute()
{
    TgmSpreadSheetTableView* sheet = FActiveTable;
    TgmSpreadSheetCellStyleHandle* defaultStyle = SpreadSheet()->CellStyles()->DefaultStyle();
    FormatCells([sheet, defaultStyle](TgmSpreadSheetCellStyle*, int ARow, int AColumn, const TRect&) {
        // A negative index means an entire row, an entire column or the sheet, and there is no
        // single cell to fetch for it.
        if (ARow < 0 || AColumn < 0)
            return;
        // GetCell may give no cell at this position; there is then no handle to replace, and none
        // is created.
        if (TgmSpreadSheetCell* cell = sheet->GetCell(ARow, AColumn))
            cell->SetStyleHandle(defaultStyle);
    });
}

// ---------------------------------------------------------------------------
// Value commands

TgmSpreadSheetChangeFillColor::TgmSpreadSheetChangeFillColor(QObject* AOwner) : TgmSpreadSheetValueAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionChangeFillColorCaption, &sgmSpreadSheetActionChangeFillColorHint);
}

// With no active style nothing is published, so the value published before remains.
void TgmSpreadSheetChangeFillColor::DoUpdateState()
{
    TgmSpreadSheetValueAction::DoUpdateState();
    if (TgmSpreadSheetCellStyle* style = ActiveCellStyle())
        PublishValue(QVariant::fromValue<TColor>(style->Brush()->BackgroundColor()));
}

void TgmSpreadSheetChangeFillColor::DoExecute()
{
    // The color is taken out of the variant once, before the cells are visited. Qt returns a
    // default constructed TColor when the variant holds nothing that converts to one.
    const TColor color = FValue.value<TColor>();
    FormatCells(
        [color](TgmSpreadSheetCellStyle* AStyle, int, int, const TRect&) { AStyle->Brush()->SetBackgroundColor(color); });
}

TgmSpreadSheetChangeFontColor::TgmSpreadSheetChangeFontColor(QObject* AOwner) : TgmSpreadSheetValueAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionChangeFontColorCaption, &sgmSpreadSheetActionChangeFontColorHint);
}

void TgmSpreadSheetChangeFontColor::DoUpdateState()
{
    TgmSpreadSheetValueAction::DoUpdateState();
    PublishValue(QVariant::fromValue<TColor>(CurrentFont().Color));
}

// Changes only the color; name, size and style of each font stay as they are, so mixed fonts keep
// their other differences.
void TgmSpreadSheetChangeFontColor::DoExecute()
{
    const TColor color = FValue.value<TColor>();
    FormatFont([color](TgmFormattedTextCharacterProperties& AFont) { AFont.Color = color; });
}

TgmSpreadSheetChangeFontName::TgmSpreadSheetChangeFontName(QObject* AOwner) : TgmSpreadSheetValueAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionChangeFontNameCaption, &sgmSpreadSheetActionChangeFontNameHint);
}

void TgmSpreadSheetChangeFontName::DoUpdateState()
{
    TgmSpreadSheetValueAction::DoUpdateState();
    PublishValue(CurrentFont().Name);
}

// An empty name, as from a box that was cleared, is dropped before FormatFont is called, so no
// font is left without a name.
void TgmSpreadSheetChangeFontName::DoExecute()
{
    const QString name = FValue.toString();
    if (name.isEmpty())
        return;
    FormatFont([name](TgmFormattedTextCharacterProperties& AFont) { AFont.Name = name; });
}

TgmSpreadSheetChangeFontSize::TgmSpreadSheetChangeFontSize(QObject* AOwner) : TgmSpreadSheetValueAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionChangeFontSizeCaption, &sgmSpreadSheetActionChangeFontSizeHint);
}

// Published as a whole number, the same form in which DoExecute reads it back.
void TgmSpreadSheetChangeFontSize::DoUpdateState()
{
    TgmSpreadSheetValueAction::DoUpdateState();
    PublishValue(CurrentFont().Size);
}

void TgmSpreadSheetChangeFontSize::DoExecute()
{
    // A size typed into the box: whole points within what a font may have.
    constexpr int MinSize = 1;
    constexpr int MaxSize = 409;
    // Text that is not a number would convert to 0, and ok tells that case apart. Both limits are
    // allowed: 1 and 409 are applied, while 0, 410 and "abc" leave the fonts untouched.
    bool ok = false;
    const int size = FValue.toInt(&ok);
    if (!ok || size < MinSize || size > MaxSize)
        return;
    FormatFont([size](TgmFormattedTextCharacterProperties& AFont) { AFont.Size = size; });
}
