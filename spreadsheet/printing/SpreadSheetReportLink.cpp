/*
 * Answers a grid report's questions about the active table sheet: for each report column and row
 * its text, font, colours, alignment, borders and size. Index 0 is the heading, so report indexes
 * are one above the sheet's, which is where the conversions by 1 come from. Style queries meet in
 * GetCellStyleHandle, which puts a conditional format before the sheet's own style, and
 * InitializeItem writes flags and borders into the report item. BeforeBuild resets counts and
 * caches and has to come first; AfterBuildRows then runs the passes over the built grid, and
 * AfterBuild drops the build's state.
 */
#include "spreadsheet/printing/SpreadSheetReportLink.h"

#include "platform/printing/ReportRenderer.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/conditional/ConditionalFormatting.h"
#include "spreadsheet/model/conditional/ConditionalFormattingIconSet.h"
#include "spreadsheet/model/references/ReferenceText.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/printing/ExcelPatterns.h"
#include "spreadsheet/view/ControlTarget.h"
#include "spreadsheet/view/FakeCellStyle.h"
#include "spreadsheet/view/ViewInfo.h"

#include <QFontDatabase>
#include <algorithm>

namespace {

constexpr int HeadingsColumnWidth = 50;
constexpr int HeadingsRowHeight = 22;

} // namespace

TgmSpreadSheetAbstractReportLink::TgmSpreadSheetAbstractReportLink()
{
    gmPSRegisterExcelPatterns();
    gmPSRegisterSpreadSheetReportItems();
}

TgmSpreadSheetAbstractReportLink::~TgmSpreadSheetAbstractReportLink() = default;

void TgmSpreadSheetAbstractReportLink::SetComponent(TgmCustomSpreadSheet* AValue)
{
    FSpreadSheet = AValue;
    LinkModified();
}

// Can be null. The methods for sizes, visibility and merged areas use the result unchecked, so
// they count on DataProviderPresent being true.
TgmSpreadSheetTableView* TgmSpreadSheetAbstractReportLink::Sheet() const
{
    return FSpreadSheet ? FSpreadSheet->ActiveSheetAsTable() : nullptr;
}

bool TgmSpreadSheetAbstractReportLink::DataProviderPresent() const
{
    return Sheet() != nullptr;
}

// Turns a zero-based sheet area into report indexes, with its corners put in order: columns 3 to 1
// become 2 to 4. Indexes are clamped to the sheet before the 1 is added, so the result never
// touches the headings.
TRect TgmSpreadSheetAbstractReportLink::SheetAreaToReportArea(const TRect& AArea)
{
    TRect R(std::min(AArea.Left, AArea.Right), std::min(AArea.Top, AArea.Bottom), std::max(AArea.Left, AArea.Right),
            std::max(AArea.Top, AArea.Bottom));
    R.Left = std::clamp(R.Left, 0, gmSpreadSheetMaxColumnIndex) + 1;
    R.Right = std::clamp(R.Right, 0, gmSpreadSheetMaxColumnIndex) + 1;
    R.Top = std::clamp(R.Top, 0, gmSpreadSheetMaxRowIndex) + 1;
    R.Bottom = std::clamp(R.Bottom, 0, gmSpreadSheetMaxRowIndex) + 1;
    return R;
}

TRect TgmSpreadSheetAbstractReportLink::ReportAreaToSheetArea(const TRect& AArea)
{
    return TRect(AArea.Left - 1, AArea.Top - 1, AArea.Right - 1, AArea.Bottom - 1);
}

TgmSpreadSheetCellStyleHandle* TgmSpreadSheetAbstractReportLink::DefaultStyleHandle() const
{
    return FSpreadSheet->CellStyles()->DefaultStyle();
}

// Takes the row first, unlike GetCellText and the GetSource methods, and returns null for
// headings. During a build the row objects come from a small cache, since border queries keep
// returning to neighbouring rows. Its pointers are not renewed, so the sheet's rows must stay in
// place until AfterBuild.
TgmSpreadSheetCell* TgmSpreadSheetAbstractReportLink::GetCell(int ARow, int ACol)
{
    TgmSpreadSheetTableView* sheet = FBuildSheet ? FBuildSheet : Sheet();
    if (!sheet || ARow < 1 || ACol < 1)
        return nullptr;
    if (!FBuildSheet)
        return sheet->GetCell(ARow - 1, ACol - 1);
    for (const TRowCellsCache& entry : FRowCells)
        if (entry.Row == ARow - 1)
            return entry.Cells ? entry.Cells->GetItem(ACol - 1) : nullptr;
    // Slots are reused in turn, so the row loaded longest ago gives way. A row without cells is
    // stored as null, which saves looking it up again.
    TRowCellsCache& entry = FRowCells[FNextRowCellsSlot];
    FNextRowCellsSlot = (FNextRowCellsSlot + 1) % FRowCells.size();
    entry.Row = ARow - 1;
    entry.Cells = sheet->Rows()->FindRowCells(ARow - 1);
    return entry.Cells ? entry.Cells->GetItem(ACol - 1) : nullptr;
}

// Returns the cell's look under conditional formatting, or null when there are no rules, source
// formats are suppressed, or the cell is a heading or an appended one. One object serves all
// cells: asking for another cell overwrites it, so a caller has to take what it needs first.
const TgmSpreadSheetCellDisplayStyle* TgmSpreadSheetAbstractReportLink::GetCellDisplayStyle(int ARow, int ACol)
{
    TgmSpreadSheetTableView* sheet = Sheet();
    TgmSpreadSheetConditionalFormatting* formatting = sheet ? sheet->ConditionalFormatting() : nullptr;
    if (FAppendingExtraColumns || !formatting || formatting->RuleCount() == 0 || GetSuppressSourceFormats() ||
        ARow < 1 || ACol < 1)
        return nullptr;
    if (!FDisplayStyleOwner)
        FDisplayStyleOwner = std::make_unique<TgmSpreadSheetFakeCellStyleOwner>(sheet);
    TgmPSSpreadSheetCellDisplayStyleCache* cache = FCachedDisplayCellStyle.get();
    if (cache && cache->Row == ARow - 1 && cache->Column == ACol - 1)
        return cache;
    TgmSpreadSheetCell* cell = GetCell(ARow, ACol);
    // Without a cell, the row's style unless it is the default, else the
    // column's: an empty cell of a styled row prints that row's look.
    TgmSpreadSheetCellStyleHandle* base = sheet->GetCellStyleHandle(ARow - 1, ACol - 1, cell);
    if (!cache)
    {
        FCachedDisplayCellStyle =
            std::make_unique<TgmPSSpreadSheetCellDisplayStyleCache>(FDisplayStyleOwner.get(), base);
        cache = FCachedDisplayCellStyle.get();
    }
    else
        cache->SetHandle(base);
    cache->Reset();
    cache->Row = ARow - 1;
    cache->Column = ACol - 1;
    formatting->CalculateStyle(*cache, ARow - 1, cell, ACol - 1);
    return cache;
}

// The order of precedence is the default style for appended columns, then the conditional look,
// then the sheet's style. Colours, fonts, alignment and borders all come through here, so a
// conditional format reaches each of them.
TgmSpreadSheetCellStyleHandle* TgmSpreadSheetAbstractReportLink::GetCellStyleHandle(int ARow, int ACol)
{
    if (FAppendingExtraColumns || !Sheet())
        return DefaultStyleHandle();
    if (const TgmSpreadSheetCellDisplayStyle* display = GetCellDisplayStyle(ARow, ACol))
        return display->Handle();
    TgmSpreadSheetCell* cell = GetCell(ARow, ACol);
    // Row and column styles print too, also without conditional formats:
    // a filled row must not print white where it has no cells.
    return Sheet()->GetCellStyleHandle(ARow - 1, ACol - 1, cell);
}

// A blank cell with a style other than the default does not count as empty, so it can extend the
// printed area.
bool TgmSpreadSheetAbstractReportLink::IsCellEmpty(TgmSpreadSheetCell* ACell) const
{
    if (!ACell)
        return true;
    return (ACell->IsEmpty() || ACell->GetAsString().isEmpty()) && ACell->StyleHandle() == DefaultStyleHandle();
}

// True for a cell without text that has the default brush and a border differing from the default
// on ASide and on no other side. Font and alignment are not compared.
bool TgmSpreadSheetAbstractReportLink::DiffersOnlyInBorder(TgmSpreadSheetCell* ACell, TuiBorder ASide) const
{
    if (!ACell || !(ACell->IsEmpty() || ACell->GetAsString().isEmpty()))
        return false;
    const TgmSpreadSheetCellStyleHandle* style = ACell->StyleHandle();
    const TgmSpreadSheetCellStyleHandle* standard = DefaultStyleHandle();
    const TgmSpreadSheetBrushHandle* brush = style->Brush();
    const TgmSpreadSheetBrushHandle* defaultBrush = standard->Brush();
    if (brush->BackgroundColor != defaultBrush->BackgroundColor || brush->ForegroundColor != defaultBrush->ForegroundColor ||
        brush->Style != defaultBrush->Style)
        return false;
    const TgmSpreadSheetBordersHandle* borders = style->Borders();
    const TgmSpreadSheetBordersHandle* defaultBorders = standard->Borders();
    for (TuiBorder side : {bLeft, bTop, bRight, bBottom})
    {
        const bool equal = borders->BorderColor[side] == defaultBorders->BorderColor[side] &&
                           borders->BorderStyle[side] == defaultBorders->BorderStyle[side];
        // Gives up when ASide equals the default or another side does not. With only a left border
        // and ASide = bLeft, the left side compares true with false and the others false with
        // true, so the loop runs through.
        if ((side == ASide) == equal)
            return false;
    }
    return true;
}

// Returns the number of sheet columns to print, without the heading: the largest index among
// cells, merged areas and floating objects, plus 1. As result starts at 0, an empty sheet still
// gives one column.
int TgmSpreadSheetAbstractReportLink::CalculateColumnCount()
{
    TgmSpreadSheetTableView* sheet = Sheet();
    if (!sheet)
        return 0;
    const TRect dimensions = sheet->Dimensions();
    int result = 0;
    sheet->Rows()->ForEachRowCells(0, dimensions.Bottom, [&](TgmSpreadSheetTableRowCells& ARowCells) {
        // Goes from the right, so the first cell that counts settles the row, and a column not
        // beyond the result so far ends it. A cell in column 5 with only a left border raises the
        // result to 4.
        for (qint32 i = ARowCells.ItemCount() - 1; i >= 0; --i)
        {
            TgmSpreadSheetCell* cell = ARowCells.ItemAt(i);
            const int column = cell->ColumnIndex();
            if (column <= result)
                break;
            if (column > dimensions.Right || IsCellEmpty(cell))
                continue;
            // A cell showing only its left border prints it as the right
            // border of the column before.
            result = std::max(result, DiffersOnlyInBorder(cell, bLeft) ? std::max(column - 1, 0) : column);
            break;
        }
    });
    TgmSpreadSheetMergedCellList* merged = sheet->MergedCells();
    for (int i = 0; i < merged->Count(); ++i)
        result = std::max(result, merged->Items(i)->Area().Right);
    // Without printable objects the area's Right is 0 and changes nothing.
    result = std::max(result, GetContainersArea().Right);
    return result + 1;
}

// The first row with something to print settles the result, which gives the last such row only
// because the final argument, false, has the rows come from the bottom up. The callback cannot end
// the walk, so it returns at once for the remaining rows.
int TgmSpreadSheetAbstractReportLink::CalculateRowCount()
{
    TgmSpreadSheetTableView* sheet = Sheet();
    if (!sheet)
        return 0;
    const TRect dimensions = sheet->Dimensions();
    int result = -1;
    sheet->Rows()->ForEachRowCells(
        0, dimensions.Bottom,
        [&](TgmSpreadSheetTableRowCells& ARowCells) {
            if (result >= 0)
                return;
            bool printing = false, onlyTopBorders = true;
            for (qint32 i = 0; i < ARowCells.ItemCount(); ++i)
            {
                TgmSpreadSheetCell* cell = ARowCells.ItemAt(i);
                if (IsCellEmpty(cell))
                    continue;
                printing = true;
                if (!DiffersOnlyInBorder(cell, bTop))
                    onlyTopBorders = false;
            }
            // If row 7 holds nothing but top borders, they print as the bottom borders of row 6,
            // and the result is 6.
            if (printing)
                result = onlyTopBorders ? std::max(ARowCells.RowIndex() - 1, 0) : ARowCells.RowIndex();
        },
        false);
    result = std::max(result, 0);
    TgmSpreadSheetMergedCellList* merged = sheet->MergedCells();
    for (int i = 0; i < merged->Count(); ++i)
        result = std::max(result, merged->Items(i)->Area().Bottom);
    result = std::max(result, GetContainersArea().Bottom);
    return result + 1;
}

// Counts the heading as well: three sheet columns give 4, a printed range ending at report column
// 5 gives 6. Counting walks the sheet's rows, so the value is kept until BeforeBuild or AfterBuild
// sets it to -1.
int TgmSpreadSheetAbstractReportLink::GetColCount()
{
    if (FColCount <= 0)
        FColCount = IsPrintedRange() ? GetPrintedRange().Right + 1 : CalculateColumnCount() + 1;
    return FColCount;
}

int TgmSpreadSheetAbstractReportLink::GetRowCount()
{
    if (FRowCount <= 0)
        FRowCount = IsPrintedRange() ? GetPrintedRange().Bottom + 1 : CalculateRowCount() + 1;
    return FRowCount;
}

// A column without an item of its own counts as visible, and GetSourceColWidth gives it the
// default size. IsDrawRow and GetSourceRowHeight treat rows alike.
bool TgmSpreadSheetAbstractReportLink::IsDrawColumn(int ACol)
{
    if (!TAbstractgmGridReportLink::IsDrawColumn(ACol))
        return false;
    if (ACol == 0)
        return GetShowHeadings();
    TgmSpreadSheetTableColumn* column = Sheet()->Columns()->GetItem(ACol - 1);
    return !column || column->Visible();
}

bool TgmSpreadSheetAbstractReportLink::IsDrawRow(int ARow)
{
    if (!TAbstractgmGridReportLink::IsDrawRow(ARow))
        return false;
    if (ARow == 0)
        return GetShowHeadings();
    TgmSpreadSheetTableItem* row = Sheet()->Rows()->GetItem(ARow - 1);
    return !row || row->Visible();
}

int TgmSpreadSheetAbstractReportLink::GetSourceColWidth(int ACol)
{
    if (ACol == 0)
        return HeadingsColumnWidth;
    TgmSpreadSheetTableColumn* column = Sheet()->Columns()->GetItem(ACol - 1);
    return column ? column->Size() : Sheet()->Columns()->DefaultSize();
}

int TgmSpreadSheetAbstractReportLink::GetSourceRowHeight(int ARow)
{
    if (ARow == 0)
        return HeadingsRowHeight;
    TgmSpreadSheetTableItem* row = Sheet()->Rows()->GetItem(ARow - 1);
    return row ? row->Size() : Sheet()->Rows()->DefaultSize();
}

QString TgmSpreadSheetAbstractReportLink::GetCellDisplayText(TgmSpreadSheetCell& ACell)
{
    return ACell.DisplayText();
}

// Headings get their number or column name, the corner nothing. Cells of a merged area stay blank
// in the grid, because AddMergedCells prints the text above them and sets FProcessingMerges to get
// it from here.
QString TgmSpreadSheetAbstractReportLink::GetCellText(int ACol, int ARow)
{
    if (ACol == 0 || ARow == 0)
    {
        if (ACol == 0 && ARow > 0)
            return QString::number(ARow);
        if (ARow == 0 && ACol > 0)
            return TgmSpreadSheetColumnReferences::NameByIndex(ACol - 1, FSpreadSheet->OptionsView()->R1C1Reference());
        return QString();
    }
    if (FAppendingExtraColumns || (IsMergedCell(ACol, ARow) && !FProcessingMerges))
        return QString();
    TgmSpreadSheetCell* cell = GetCell(ARow, ACol);
    if (!cell)
        return QString();
    if (const TgmSpreadSheetCellDisplayStyle* display = GetCellDisplayStyle(ARow, ACol))
        if (!display->ShowCellValue)
            return QString();
    return GetCellDisplayText(*cell);
}

std::unique_ptr<TgmReportCellString> TgmSpreadSheetAbstractReportLink::CreateDataItem(int, int)
{
    return std::make_unique<TgmReportCellSSString>();
}

TColor TgmSpreadSheetAbstractReportLink::ActualColor(TColor AColor, TColor ADefault) const
{
    return uiColorToRGB(AColor == clDefault ? ADefault : AColor);
}

const TgmPSFillPatternClass* TgmSpreadSheetAbstractReportLink::GetSourceCellContentPattern(int ACol, int ARow)
{
    if (IsFixedCell(ACol, ARow))
        return &TgmPSSolidFillPattern;
    return gmPSFillPatternForFillStyle(GetCellStyleHandle(ARow, ACol)->Brush()->Style);
}

// A solid fill is painted in the brush's background colour. A pattern takes the foreground colour
// here and its background from GetSourceCellContentBkColor.
TColor TgmSpreadSheetAbstractReportLink::GetSourceCellColor(int ACol, int ARow)
{
    if (IsFixedCell(ACol, ARow))
        return uiColorToRGB(FixedColor);
    const TgmSpreadSheetBrushHandle* brush = GetCellStyleHandle(ARow, ACol)->Brush();
    const bool solid = GetSourceCellContentPattern(ACol, ARow) == &TgmPSSolidFillPattern;
    return ActualColor(solid ? brush->BackgroundColor : brush->ForegroundColor, clWindow);
}

TColor TgmSpreadSheetAbstractReportLink::GetSourceCellContentBkColor(int ACol, int ARow)
{
    if (IsFixedCell(ACol, ARow))
        return uiColorToRGB(FixedColor);
    return ActualColor(GetCellStyleHandle(ARow, ACol)->Brush()->BackgroundColor, clWindow);
}

// Compared after conversion to RGB, so a solid fill set explicitly to the window's colour counts
// as transparent too. GetCellSides relies on this to decide where grid lines show.
bool TgmSpreadSheetAbstractReportLink::GetSourceCellTransparent(int ACol, int ARow)
{
    if (IsFixedCell(ACol, ARow))
        return FixedTransparent;
    return GetCellStyleHandle(ARow, ACol)->Brush()->Style == sscfsSolid &&
           GetSourceCellColor(ACol, ARow) == uiColorToRGB(clWindow);
}

int TgmSpreadSheetAbstractReportLink::GetSourceCellFontIndex(int ACol, int ARow)
{
    if (IsFixedCell(ACol, ARow))
        return FSourceHeaderFontIndex;
    return FontIndexOf(GetCellStyleHandle(ARow, ACol)->Font());
}

// Turns a font handle into an index in the report's font pool, once per handle in a build. A
// family the system lacks is replaced by that of the link's own font, and black and white printing
// gives all text the window text colour.
int TgmSpreadSheetAbstractReportLink::FontIndexOf(const TgmSpreadSheetFontHandle* AHandle)
{
    auto it = FFontIndexes.constFind(AHandle);
    if (it != FFontIndexes.constEnd())
        return *it;
    QFont font(AHandle->Name);
    font.setPointSize(std::max(1, int(AHandle->Size)));
    font.setBold(AHandle->Style.Contains(fsBold));
    font.setItalic(AHandle->Style.Contains(fsItalic));
    font.setUnderline(AHandle->Style.Contains(fsUnderline));
    font.setStrikeOut(AHandle->Style.Contains(fsStrikeOut));
    // Families are asked of the system once per name.
    auto known = FFontFamilyKnown.constFind(AHandle->Name);
    if (known == FFontFamilyKnown.constEnd())
        known = FFontFamilyKnown.insert(AHandle->Name, QFontDatabase::hasFamily(AHandle->Name));
    if (!*known)
        font.setFamily(Font.family());
    TColor color = AHandle->Color;
    if (GetBlackAndWhite() || color == clDefault)
        color = clWindowText;
    const int index = ReportCells().FontPool().Add(font, uiColorToRGB(color));
    FFontIndexes.insert(AHandle, index);
    return index;
}

// General alignment puts numbers right and other content left. Justified and distributed text
// becomes taDistributeX, for which CalculateTextExtents works out no extent.
TuiTextAlignX TgmSpreadSheetAbstractReportLink::GetSourceCellTextAlignX(int ACol, int ARow)
{
    if (IsFixedCell(ACol, ARow))
        return taCenterX;
    switch (GetCellStyleHandle(ARow, ACol)->AlignHorz())
    {
    case ssahGeneral: {
        TgmSpreadSheetCell* cell = GetCell(ARow, ACol);
        return cell && cell->IsNumericValue() ? taRight : taLeft;
    }
    case ssahCenter: return taCenterX;
    case ssahRight: return taRight;
    case ssahJustify:
    case ssahDistributed: return taDistributeX;
    default: return taLeft;
    }
}

TuiTextAlignY TgmSpreadSheetAbstractReportLink::GetSourceCellTextAlignY(int ACol, int ARow)
{
    if (IsFixedCell(ACol, ARow))
        return taBottom;
    switch (GetCellStyleHandle(ARow, ACol)->AlignVert())
    {
    case ssavTop: return taTop;
    case ssavCenter: return taCenterY;
    case ssavJustify:
    case ssavDistributed: return taDistributeY;
    default: return taBottom;
    }
}

bool TgmSpreadSheetAbstractReportLink::GetSourceCellMultiline(int ACol, int ARow)
{
    return !IsFixedCell(ACol, ARow) && GetCellStyleHandle(ARow, ACol)->States().Contains(csWordWrap);
}

bool TgmSpreadSheetAbstractReportLink::IsMergedCell(int ACol, int ARow)
{
    if (ACol < 1 || ARow < 1 || FAppendingExtraColumns)
        return false;
    const TRect area = Sheet()->MergedCells()->ExpandArea(ACol - 1, ARow - 1);
    return area.Right > area.Left || area.Bottom > area.Top;
}

// Tells the first printed column, the one beside the headings: with headings and a range starting
// at report column 4 it is 4, otherwise 1.
bool TgmSpreadSheetAbstractReportLink::IsNearMostLeftCell(int ACol)
{
    if (GetShowHeadings() && IsPrintedRange())
        return ACol == GetPrintedRange().Left;
    return ACol == 1;
}

bool TgmSpreadSheetAbstractReportLink::IsNearMostTopCell(int ARow)
{
    if (GetShowHeadings() && IsPrintedRange())
        return ARow == GetPrintedRange().Top;
    return ARow == 1;
}

bool TgmSpreadSheetAbstractReportLink::IsRTFCell(int ACol, int ARow)
{
    if (ACol < 1 || ARow < 1 || FAppendingExtraColumns)
        return false;
    TgmSpreadSheetCell* cell = GetCell(ARow, ACol);
    if (!cell || cell->DataType() != cdtString)
        return false;
    auto* formatted = dynamic_cast<const TgmSpreadSheetFormattedSharedString*>(cell->GetAsSharedString());
    return formatted && formatted->Runs().Count() > 0;
}

// Builds a label from the cell's formatted string, with runs laid end to end over the text. The
// cell is found through RealRow and RealCol, so InitializeItem must have run on AItem. Without a
// formatted string the label keeps what it took from the item.
std::unique_ptr<TgmReportCellFormattedLabel>
TgmSpreadSheetAbstractReportLink::CreateFormattedLabel(const TgmReportCellSSString& AItem, const TRect& ABounds)
{
    auto label = std::make_unique<TgmReportCellFormattedLabel>();
    label->Assign(AItem);
    label->BoundsRect = ABounds;
    label->Transparent = true;
    label->CellSides = 0;
    TgmSpreadSheetCell* cell = GetCell(AItem.RealRow, AItem.RealCol);
    const auto* formatted = cell ? dynamic_cast<const TgmSpreadSheetFormattedSharedString*>(cell->GetAsSharedString()) : nullptr;
    if (!formatted)
        return label;
    const QString& text = formatted->Value();
    label->Text = text;
    const auto& runs = formatted->Runs();
    int position = 0;
    for (int i = 0; i < runs.Count(); ++i)
    {
        // StartIndex counts from 1. In a text of 11 characters with one run at 7, start is 6 and
        // end 11: characters 0 to 5 get the cell's font and the 5 from 6 on the run's. The end is
        // clamped from start upwards, so no length is negative.
        const int start = std::clamp(runs.Items(i).StartIndex - 1, 0, int(text.size()));
        const int end = i + 1 < runs.Count() ? std::clamp(runs.Items(i + 1).StartIndex - 1, start, int(text.size()))
                                              : int(text.size());
        // Text before the first run is in the cell's own font.
        if (start > position)
            label->Runs.push_back({position, start - position, AItem.FontIndex});
        const TgmSpreadSheetFontHandle* font = runs.Items(i).FontHandle();
        label->Runs.push_back({start, end - start, font ? FontIndexOf(font) : AItem.FontIndex});
        position = end;
    }
    // The last run always ends at the text's end, so text is left over here only when there are no
    // runs.
    if (position < int(text.size()))
        label->Runs.push_back({position, int(text.size()) - position, AItem.FontIndex});
    return label;
}

// Starts from all four sides and drops those not to be drawn. A border set on the cell is kept, a
// grid line depends on the fills beside it, and in both cases only sides on the outline of a
// merged area remain. The sides also index BorderStyle, so both have to keep the same order.
TgmCellSides TgmSpreadSheetAbstractReportLink::GetCellSides(int ACol, int ARow)
{
    if (IsFixedCell(ACol, ARow) || GetSuppressSourceFormats())
        return TAbstractgmGridReportLink::GetCellSides(ACol, ARow);
    const TgmSpreadSheetCellStyleHandle* style = GetCellStyleHandle(ARow, ACol);
    const bool transparent = GetSourceCellTransparent(ACol, ARow);
    const bool showGridLines = GetShowGridLines();
    const TRect merged = IsMergedCell(ACol, ARow) ? SheetAreaToReportArea(Sheet()->MergedCells()->ExpandArea(ACol - 1, ARow - 1))
                                                  : TRect(ACol, ARow, ACol, ARow);
    TgmCellSides sides = csAll;
    for (TgmCellSide side : {csLeft, csTop, csRight, csBottom})
    {
        const TgmSpreadSheetCellBorderStyle border = style->Borders()->BorderStyle[side];
        bool keep = true;
        if (border == sscbsDefault || border == sscbsNone)
        {
            if (!showGridLines)
                keep = false;
            else
            {
                // A filled cell hides the grid lines around it.
                switch (side)
                {
                // At the outer edge the line is kept whatever the fill, and no neighbour is asked.
                // Elsewhere both cells beside the line have to be transparent.
                case csLeft: keep = IsNearMostLeftCell(ACol) || (transparent && GetSourceCellTransparent(ACol - 1, ARow)); break;
                case csTop: keep = IsNearMostTopCell(ARow) || (transparent && GetSourceCellTransparent(ACol, ARow - 1)); break;
                case csRight: keep = ACol == GetColCount() - 1 || (transparent && GetSourceCellTransparent(ACol + 1, ARow)); break;
                case csBottom: keep = ARow == GetRowCount() - 1 || (transparent && GetSourceCellTransparent(ACol, ARow + 1)); break;
                }
            }
        }
        if (keep)
        {
            // In a merge of report columns 2 to 4, column 3 loses its left and right sides, while
            // 2 keeps its left and 4 its right. An unmerged cell is its own outline.
            const bool onOutline = (side == csLeft && merged.Left == ACol) || (side == csTop && merged.Top == ARow) ||
                                   (side == csRight && merged.Right == ACol) || (side == csBottom && merged.Bottom == ARow);
            keep = onOutline;
        }
        if (!keep)
            sides &= TgmCellSides(~gmCellSideBit(side));
    }
    return sides;
}

// Gives each side a colour and a line pattern. The cell's own border wins; sscbsDefault falls back
// on the neighbour's facing border and then on the grid line colour.
void TgmSpreadSheetAbstractReportLink::SetCellBorders(int ACol, int ARow, TgmReportCellSSString& AItem)
{
    if (IsFixedCell(ACol, ARow))
        return;
    const TColor gridColor = uiColorToRGB(GetGridLineColor());
    if (GetSuppressSourceFormats())
    {
        if (AItem.IsMerged())
            AItem.SetBorders(0, nullptr);
        else
            AItem.SetBorders(gridColor, &TgmPSSolidEdgePattern);
        return;
    }
    const TgmSpreadSheetBordersHandle* own = GetCellStyleHandle(ARow, ACol)->Borders();
    for (TgmCellSide side : {csLeft, csTop, csRight, csBottom})
    {
        TColor color = own->BorderColor[side];
        TgmSpreadSheetCellBorderStyle style = own->BorderStyle[side];
        const bool outerEdge = (side == csLeft && IsNearMostLeftCell(ACol)) || (side == csTop && IsNearMostTopCell(ARow));
        if (style == sscbsDefault && !outerEdge)
        {
            // A border set on one cell prints on the facing side of its
            // neighbour as well.
            static const int dx[] = {-1, 0, 1, 0}, dy[] = {0, -1, 0, 1};
            // Indexed by side like dx and dy, in the order left, top, right, bottom: for a cell's
            // left side the neighbour is at dx = -1 and its bRight counts.
            static const TuiBorder opposite[] = {bRight, bBottom, bLeft, bTop};
            const TgmSpreadSheetBordersHandle* neighbor = GetCellStyleHandle(ARow + dy[side], ACol + dx[side])->Borders();
            color = neighbor->BorderColor[opposite[side]];
            style = neighbor->BorderStyle[opposite[side]];
        }
        if (color == clNone || color == clDefault)
            color = style != sscbsDefault ? uiColorToRGB(clWindowText) : gridColor;
        // Neither cell sets a border and the side is not shown, so no line is set. The item's
        // sides must be in place before this is asked.
        if (style == sscbsDefault && !AItem.HasSide(side))
        {
            color = clNone;
            style = sscbsNone;
        }
        AItem.SetBorder(side, {uiColorToRGB(color), gmPSEdgePatternForBorderStyle(style)});
    }
}

// Sets the flags, indexes and borders that the later passes read from an item. Borders come last,
// since SetCellBorders looks at the merged flag set here.
void TgmSpreadSheetAbstractReportLink::InitializeItem(TgmReportCellString& AItem, int ACol, int ARow)
{
    auto* item = dynamic_cast<TgmReportCellSSString*>(&AItem);
    if (!item)
        return;
    const bool fixed = IsFixedCell(ACol, ARow);
    if (!fixed)
    {
        if (!FAppendingExtraColumns && GetCell(ARow, ACol))
        {
            const TgmSpreadSheetCellStyleHandle* style = GetCellStyleHandle(ARow, ACol);
            item->SetFlag(TgmReportCellSSString::fFill, style->AlignHorz() == ssahFill);
            item->TextAlignHorzIndent = style->AlignHorzIndent();
        }
        if (const TgmSpreadSheetCellDisplayStyle* display = GetCellDisplayStyle(ARow, ACol))
        {
            item->DataBar = *const_cast<TgmSpreadSheetCellDisplayStyle*>(display)->DataBar();
            item->IconIndex = display->IconIndex;
            item->IconSize = display->IconIndex >= 0 ? TgmSpreadSheetConditionalFormattingIconSet::IconSize : 0;
        }
    }
    item->SetFlag(TgmReportCellSSString::fIsFixed, fixed);
    item->SetFlag(TgmReportCellSSString::fIsMerged, IsMergedCell(ACol, ARow));
    item->SetFlag(TgmReportCellSSString::fIsNearMostLeft, IsNearMostLeftCell(ACol));
    item->SetFlag(TgmReportCellSSString::fIsNearMostTop, IsNearMostTopCell(ARow));
    // Reads back the two flags set just above, so it has to follow them.
    item->SetFlag(TgmReportCellSSString::fClipContent,
                  GetShowHeadings() && (item->IsNearMostLeft() || item->IsNearMostTop()));
    item->SetFlag(TgmReportCellSSString::fIsRTF, IsRTFCell(ACol, ARow));
    item->RealCol = ACol;
    item->RealRow = ARow;
    SetCellBorders(ACol, ARow, *item);
}

// Setting FBuildSheet switches GetCell to its row cache, which is emptied here along with the
// rest. The containers' host and the cell index refer to the cells of an earlier build, so they
// must not carry over.
void TgmSpreadSheetAbstractReportLink::BeforeBuild()
{
    FBuildSheet = Sheet();
    FExtraColumnCount = 0;
    FColCount = FRowCount = -1;
    FRowCells = {};
    FFontIndexes.clear();
    // This object was made with a pointer to the owner, so it has to go before it.
    FCachedDisplayCellStyle.reset();
    FDisplayStyleOwner.reset();
    FGridAdapter.SetReportCells(&ReportCells());
    FHostContainers = nullptr;
    FReportCellsIndexed = false;
    FContainerImagePixels = 0;
    TColor headerColor = clBlack;
    const QFont headerFont = GetHeaderFont(headerColor);
    FSourceHeaderFontIndex = ReportCells().FontPool().Add(headerFont, headerColor);
}

// Takes the headings' font and colour from the control that hosts the spreadsheet. With any other
// host it returns false and leaves both arguments as they are, and GetHeaderFont then uses
// FixedFont in black.
bool TgmSpreadSheetAbstractReportLink::GetControlHeaderFont(QFont& AFont, TColor& ATextColor)
{
    auto* control = FSpreadSheet ? dynamic_cast<IgmSpreadSheetControlTarget*>(FSpreadSheet->Host()) : nullptr;
    if (!control)
        return false;
    const TgmSpreadSheetViewParams header = control->TargetViewInfo().Styles().GetHeaderStyle(Sheet());
    // In points, as every font of the report, whatever the screen's pixels.
    AFont = QFont(header.Font.Name);
    AFont.setPointSize(std::max(1, header.Font.Size));
    AFont.setBold(header.Font.Style.Contains(fsBold));
    AFont.setItalic(header.Font.Style.Contains(fsItalic));
    AFont.setUnderline(header.Font.Style.Contains(fsUnderline));
    AFont.setStrikeOut(header.Font.Style.Contains(fsStrikeOut));
    const TColor color = header.TextColor == clDefault ? header.Font.Color : header.TextColor;
    ATextColor = uiColorToRGB(GetBlackAndWhite() || color == clDefault ? clWindowText : color);
    return true;
}

QFont TgmSpreadSheetAbstractReportLink::GetHeaderFont(TColor& ATextColor)
{
    QFont font;
    if (GetControlHeaderFont(font, ATextColor))
        return font;
    ATextColor = clBlack;
    return FixedFont;
}

// The order matters. Extents come before the extra columns, which are counted from them; sides
// after both, so that lines in the new cells are cleared too; the width once all columns are in;
// labels last among the grid's passes, because they add items to the rows that are not columns.
// With a printed range no columns are added, as RightEnd has already cut the text.
void TgmSpreadSheetAbstractReportLink::AfterBuildRows()
{
    if (Sheet()->MergedCells()->Count() > 0)
        AddMergedCells();
    CalculateTextExtents();
    if (!IsPrintedRange())
        AppendExtraColumns();
    UpdateCellSidesForTextExtents();
    UpdateRowsWidth();
    FinalizeReportCells();
    AddContainers(ReportCells());
}

// Lets go of the pointers into the sheet and the report, which may change or disappear after the
// build. With FBuildSheet null, GetCell asks the sheet directly again.
void TgmSpreadSheetAbstractReportLink::AfterBuild()
{
    FColCount = FRowCount = -1;
    FRowCells = {};
    FFontIndexes.clear();
    FCachedDisplayCellStyle.reset();
    FDisplayStyleOwner.reset();
    FBuildSheet = nullptr;
    FHostContainers = nullptr;
    FReportCellsIndexed = false;
    FReportColumns = {};
    FReportRows = {};
}
