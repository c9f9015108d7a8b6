/*
 * Implements a worksheet cell that packs its place, a type tag, a few value bytes and one style
 * word, and finds its sheet through a row key instead of a pointer. The usual setters record
 * history, release the old value, store the new one and end in Changed, which marks dependents and
 * drops the cached display text kept by the sheet. Getters convert the stored bytes by the type
 * tag. Strings and style handles are reference counted, so each store needs its matching release,
 * while formulas go back to the formula controller. While a document is read, shorter paths skip
 * the history and the release of old values where nothing can need them.
 */
#include "spreadsheet/model/Cells.h"

#include "platform/Currency.h"
#include "platform/DateTime.h"
#include "platform/Exception.h"
#include "platform/FloatText.h"
#include "platform/LocaleFormatSettings.h"
#include "platform/Localizer.h"
#include "platform/Stream.h"
#include "platform/VariantErrors.h"
#include "spreadsheet/model/numberformat/NumberFormatCodeBuilders.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/storage/CellPool.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/model/CellTextService.h"
#include "spreadsheet/model/CellsHistory.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/ValueUtils.h"
#include "spreadsheet/model/history/History.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The spreadsheet's number of a variant: Booleans are 1 and 0 (the run-time
// would give -1), texts that read as numbers their number, anything else 0.
double VariantToNumber(const TuiVariant& AValue)
{
    if (AValue.IsBoolean())
        return AValue.BooleanValue() ? 1 : 0;
    double result = 0;
    return AValue.TryToDouble(result) ? result : 0;
}

// The limits are tested before the cast because converting a double outside the 32-bit range is
// undefined in C++. NaN fails every comparison, so it needs its own test. For example 3.9 gives 3,
// -3.9 gives -3 and 3000000000 gives 2147483647.
qint32 SaturatedTrunc(double AValue)
{
    if (std::isnan(AValue))
        return 0;
    if (AValue >= 2147483647.0)
        return std::numeric_limits<qint32>::max();
    if (AValue <= -2147483648.0)
        return std::numeric_limits<qint32>::min();
    return qint32(AValue);
}

// Beyond this magnitude the amount x 10,000 leaves the 64-bit range.
constexpr double MaxCurrencyAmount = 922337203685477.0;

// The raw value is the amount times 10,000 in 64 bits, so an amount at or beyond the limit is
// pinned to the end of that range instead of wrapping. An amount of 1e15 gives the largest raw
// value, NaN gives zero.
TCurrency SaturatedCurrency(double AValue)
{
    if (std::isnan(AValue))
        return TCurrency();
    if (AValue >= MaxCurrencyAmount)
        return TCurrency::FromRaw(std::numeric_limits<qint64>::max());
    if (AValue <= -MaxCurrencyAmount)
        return TCurrency::FromRaw(std::numeric_limits<qint64>::min());
    return TCurrency::FromDouble(AValue);
}

} // namespace

// ---------------------------------------------------------------------------
// Life and position

namespace {

// The owner a cell's style facade reports to: the cell carries no interface
// pointer of its own, the facade (made for the few cells whose style is
// edited) carries it instead.
class TCellStyleOwner : public IgmSpreadSheetCellStyleOwner
{
public:
    // The pointer does not own the cell. It stays valid because the cell deletes its facade
    // itself, in its destructor or in ReleaseStyleObject.
    explicit TCellStyleOwner(TgmSpreadSheetCell* ACell) : FCell(ACell) {}

    TgmSpreadSheetFormatSettings* GetFormatSettings() const override { return FCell->GetFormatSettings(); }
    void CellStyleChanged() override { FCell->CellStyleChanged(); }
    void CellStyleChanging() override { FCell->CellStyleChanging(); }
    void ProcessStyleChanges(TgmSpreadSheetCellStyleHandle* APrevStyle,
                             TgmSpreadSheetCellStyleHandle* ANewStyle) override
    {
        FCell->ProcessStyleChanges(APrevStyle, ANewStyle);
    }
    TgmSpreadSheetCellStyles* GetCellStyles() const override { return FCell->GetCellStyles(); }

protected:
    // Protected, so that outside code cannot delete the owner part alone; it goes with the facade
    // it is a base of.
    ~TCellStyleOwner() = default;

private:
    TgmSpreadSheetCell* FCell;
};

// The owner comes first, so that it is whole when the style takes it.
class TCellStyleFacade final : private TCellStyleOwner, public TgmSpreadSheetCellStyle
{
public:
    TCellStyleFacade(TgmSpreadSheetCell* ACell, TgmSpreadSheetCellStyleHandle* AHandle)
        : TCellStyleOwner(ACell), TgmSpreadSheetCellStyle(static_cast<TCellStyleOwner*>(this), AHandle)
    {
    }
};

} // namespace

// A field that is added or widened breaks the build here instead of overrunning its slot at run
// time, since operator new below hands out slots of one fixed size.
static_assert(sizeof(TgmSpreadSheetCell) == gmSpreadSheetCellPool::SlotSize,
              "a cell must fill a slot of the cell pool: the cells of a row sit side by side");

namespace {

// The row number of a cell made without a row (tests make such cells).
constexpr quint32 NoRowId = ~quint32(0);

} // namespace

// The key is copied from the row's cells, but the body does not put the cell into the row. The
// column is cut to 16 bits without a check, so the caller must pass one that fits.
TgmSpreadSheetCell::TgmSpreadSheetCell(TgmSpreadSheetTableRow* ARow, qint32 AColumn)
    : FRowId(ARow ? ARow->Cells()->FKey : NoRowId), FColumn(quint16(AColumn))
{
}

// The high part of the key is the slot of the rows object, the low RowKeyBits bits are the row
// index. Were RowKeyBits 20, for instance, the key 0x00300005 would mean slot 3 and row 5.
TgmSpreadSheetTableRows* TgmSpreadSheetCell::Rows() const
{
    return TgmSpreadSheetTableRows::FromSlot(FRowId >> TgmSpreadSheetTableRowCells::RowKeyBits);
}

void* TgmSpreadSheetCell::operator new(std::size_t ASize)
{
    Q_ASSERT(ASize <= gmSpreadSheetCellPool::SlotSize);
    Q_UNUSED(ASize);
    return gmSpreadSheetCellPool::Allocate();
}

void TgmSpreadSheetCell::operator delete(void* APointer)
{
    gmSpreadSheetCellPool::Free(APointer);
}

// Gives a new cell its first style without a history record or a change report. It takes one
// reference; a null style is ignored, and a cell that has a style or a facade keeps it.
void TgmSpreadSheetCell::InitializeStyle(TgmSpreadSheetCellStyleHandle* AStyle)
{
    if (!AStyle || FStyleObject)
        return;
    AStyle->AddRef();
    FStyleObject = reinterpret_cast<quintptr>(AStyle);
}

// Does the work of InitializeStyle for a run of cells but adds the references in one call: of five
// cells with two already styled, three take the style and the count grows by three. The pointers
// are stored before the references are added, so the caller must keep the style alive meanwhile.
void TgmSpreadSheetCell::InitializeStyles(TgmSpreadSheetCell* const* ACells, qint32 ACount,
                                          TgmSpreadSheetCellStyleHandle* AStyle)
{
    if (!AStyle)
        return;
    qint32 taken = 0;
    for (qint32 i = 0; i < ACount; ++i)
        if (!ACells[i]->FStyleObject) {
            ACells[i]->FStyleObject = reinterpret_cast<quintptr>(AStyle);
            ++taken;
        }
    if (taken > 0)
        AStyle->AddRefs(taken);
}

TgmSpreadSheetCell::~TgmSpreadSheetCell()
{
    // A cell handed out of its row (moving between rows) has no sheet to
    // tell; it only lets go of what it holds.
    if (IsLinked()) {
        Rows()->View()->CellDestroying(*this);
        // Told first, emptied and taken out then: the sheet still finds the
        // cell, and a formula leaves the controller while its cell is
        // still in the sheet (it would otherwise keep a freed cell).
        ReleaseValue();
        // Tested again because the two calls above run code outside the cell, and Owner() is null
        // once the cell is unlinked.
        if (IsLinked())
            Owner()->ExtractItem(this);
    } else if (FDataType == cdtString || FDataType == cdtFormula) {
        // A string gives back its reference here. For a formula, ReleaseValue finds no owning row
        // and only blanks the cell, without calling the controller.
        ReleaseValue();
    }
    // The sheet finds the display value by the cell's address, and the pool may hand that address
    // to a new cell, so the entry must go before the slot is freed.
    if (FBits & DisplayCacheFlag)
        View()->DropCellDisplayValue(this);
    // The style word holds either a tagged facade, which the cell owns and deletes, or a plain
    // handle, of which it holds one reference.
    if (HasStyleObject())
        delete StyleFacade();
    else if (FStyleObject)
        reinterpret_cast<TgmSpreadSheetCellStyleHandle*>(FStyleObject)->Release();
}

// Looked up by row index on every call, since the cell stores no pointer to its row. Null for an
// unlinked cell, so callers must test for it or know the cell is linked.
TgmSpreadSheetTableRowCells* TgmSpreadSheetCell::Owner() const
{
    return IsLinked() ? Rows()->FindRowCells(RowIndex()) : nullptr;
}

TgmSpreadSheetCell* TgmSpreadSheetCell::Next() const
{
    return IsLinked() ? Owner()->NextOf(this) : nullptr;
}

TgmSpreadSheetCell* TgmSpreadSheetCell::Prev() const
{
    return IsLinked() ? Owner()->PrevOf(this) : nullptr;
}

// Changes the column number without moving the cell inside its row and without calling Changed;
// reporting is left to the caller.
void TgmSpreadSheetCell::ShiftIndex(qint32 ADelta)
{
    // Added in 64 bits so that a large delta cannot wrap round before the range check. Column 3
    // with a delta of -5 becomes -2 and, for an unlinked cell, throws below.
    const qint64 column = qint64(FColumn) + ADelta;
    if (IsLinked()) {
        // A linked cell is checked by its row, which knows the other cells; an unlinked one needs
        // only the range check below.
        Owner()->CheckShift(this, column);
        Rows()->DropColumnCounts();
    }
    else if (column < 0 || column > gmSpreadSheetMaxColumnIndex)
        throw EuiArgumentOutOfRange(uiFormat(sgmErrorItemIndexOutOfRange, {QString::number(column)}));
    FColumn = quint16(column);
}

TgmSpreadSheetTableRow* TgmSpreadSheetCell::Row() const
{
    // The marker of a cell made without a row is all ones and names no real slot, so Rows() must
    // not be asked for it.
    return FRowId == NoRowId ? nullptr : Rows()->CreateItem(RowIndex());
}

// Keeps only the low bits of the key. For a cell made without a row the result is the mask itself,
// which is no usable row index.
int TgmSpreadSheetCell::RowIndex() const
{
    return qint32(FRowId & TgmSpreadSheetTableRowCells::RowKeyMask);
}

TgmSpreadSheetTableColumn* TgmSpreadSheetCell::Column() const
{
    return View()->Columns()->CreateItem(ColumnIndex());
}

TgmSpreadSheetTableView* TgmSpreadSheetCell::View() const
{
    // Only the worksheet makes cells (CreateCellObject), so the owner of the
    // rows is one.
    return static_cast<TgmSpreadSheetTableView*>(Rows()->View());
}

TgmCustomSpreadSheet* TgmSpreadSheetCell::SpreadSheet() const
{
    return View()->SpreadSheet();
}

void TgmSpreadSheetCell::SetRow(const TgmSpreadSheetTableRow* AValue)
{
    if (AValue)
        MoveTo(AValue->Index(), ColumnIndex());
}

void TgmSpreadSheetCell::SetColumn(const TgmSpreadSheetTableColumn* AValue)
{
    if (AValue)
        MoveTo(RowIndex(), AValue->Index());
}

// Places outside the sheet are pulled to its edge, so row -3 becomes row 0, and a move to the
// cell's own place does nothing. An occupied target throws, and at that point nothing has been
// changed yet.
void TgmSpreadSheetCell::MoveTo(int ARow, int AColumn)
{
    ARow = std::clamp(ARow, 0, gmSpreadSheetMaxRowIndex);
    AColumn = std::clamp(AColumn, 0, gmSpreadSheetMaxColumnIndex);
    if (ARow == RowIndex() && AColumn == ColumnIndex())
        return;
    TgmSpreadSheetTableView* view = View();
    TgmSpreadSheetTableRows* rows = view->Rows();
    if (rows->GetCell(ARow, AColumn))
        throw EgmSpreadSheetError(uiFormat(sgmErrorCellAlreadyExists, {QString::number(AColumn)}));
    // The target row and column are made while the cell is still in its old row, so a failure here
    // leaves it where it was.
    TgmSpreadSheetTableRowCells* target = rows->RowCells(ARow);
    view->Columns()->CreateItem(AColumn);
    Owner()->ExtractItem(this);
    // The column changes while the cell is in neither row, so no row holds a cell whose column
    // shifts under it.
    FColumn = quint16(AColumn);
    target->InsertItem(this);
    // Reported after the insertion because Changed reads the row and column from the cell and
    // marks the dependents of that place.
    Changed({sscData, sscLayout, sscDimension, sscModified});
}

QString TgmSpreadSheetCell::GetReference(TgmSpreadSheetCellReferenceOptions AOptions) const
{
    return GetReference(SpreadSheet()->GetR1C1Reference(), AOptions);
}

QString TgmSpreadSheetCell::GetReference(bool AR1C1ReferenceStyle, TgmSpreadSheetCellReferenceOptions AOptions) const
{
    // The rectangle takes left, top, right, bottom, so columns come before rows; equal corners
    // make it a single cell.
    const TRect area(ColumnIndex(), RowIndex(), ColumnIndex(), RowIndex());
    return gmSpreadSheetAreaReferenceToString(area, AR1C1ReferenceStyle, AOptions, View()->Caption());
}

TRect TgmSpreadSheetCell::GetAbsoluteBounds() const
{
    return View()->GetCellAbsoluteBounds(RowIndex(), ColumnIndex(), false);
}

bool TgmSpreadSheetCell::GetAsRTF(QString& AText) const
{
    // Cleared first because a service without rich text returns false and leaves the text as it
    // was.
    AText.clear();
    return gmSpreadSheetTextService(*this).GetAsRTF(*this, AText, false);
}

void TgmSpreadSheetCell::SetAsRTF(const QString& AText)
{
    gmSpreadSheetTextService(*this).SetAsRTF(*this, AText);
}

// ---------------------------------------------------------------------------
// State

void TgmSpreadSheetCell::SetIsEmpty(bool AValue)
{
    // False is ignored: a cell becomes non-empty only by being given a value.
    if (AValue)
        Clear();
}

bool TgmSpreadSheetCell::HasValue() const
{
    // A formula counts whatever its result is, even an empty one. A string counts only with text
    // in it, and blank and error cells both fall to the default and answer false.
    switch (FDataType) {
    case cdtBoolean:
    case cdtCurrency:
    case cdtFloat:
    case cdtDateTime:
    case cdtInteger:
    case cdtFormula:
        return true;
    case cdtString:
        return !GetAsString().isEmpty();
    default:
        return false;
    }
}

// Resolves a formula to the type of its result, or to cdtError when the controller holds an error
// for it, and then lets the display decide. Not const, because DisplayValue may fill the cache.
TgmSpreadSheetCellDataType TgmSpreadSheetCell::GetActualDataType()
{
    TgmSpreadSheetCellDataType result = FDataType;
    if (result == cdtFormula) {
        TgmSpreadSheetFormula* formula = GetAsFormula();
        result = formula && View()->FormulaController()->FormulaErrorCode(formula) != ecNone
                     ? cdtError
                     : gmSpreadSheetGetCellDataType(FormulaValue());
    }
    // Whatever shows as text is reported as a string. A number 0 on a sheet that hides zero
    // values, for example, is marked as text by DisplayValue and so gives cdtString here.
    if (DisplayValue().IsText == bTrue)
        result = cdtString;
    return result;
}

// The kind of the value itself, without asking the number format: the formula
// engine asks this of every cell it reads, and a number stays a number for
// it whatever it looks like on the screen.
bool TgmSpreadSheetCell::IsNumericValue() const
{
    TgmSpreadSheetCellDataType type = FDataType;
    if (type == cdtFormula) {
        TgmSpreadSheetFormula* formula = GetAsFormula();
        // The error is asked for first, so a formula in error is not numeric whatever value it
        // still holds.
        if (!formula || View()->FormulaController()->FormulaErrorCode(formula) != ecNone)
            return false;
        type = gmSpreadSheetGetCellDataType(FormulaValue());
    }
    return type == cdtCurrency || type == cdtFloat || type == cdtDateTime || type == cdtInteger;
}

void TgmSpreadSheetCell::SetShowFormula(TgmDefaultBoolean AValue)
{
    if (ShowFormula() == AValue)
        return;
    // The setting is stored unshifted beside the display cache flag, so the mask has to cover the
    // lowest bits and stay clear of that flag.
    FBits = quint8((FBits & ~ShowFormulaMask) | (AValue & ShowFormulaMask));
    Changed({sscData});
}

bool TgmSpreadSheetCell::IsFormulaTextShown() const
{
    return gmActualBoolean(ShowFormula(), View()->Options()->ActualShowFormulas());
}

int TgmSpreadSheetCell::IsPartOfArrayFormula(TgmSpreadSheetFormula** AFormula) const
{
    return View()->FormulaController()->IsPartOfArrayFormula(this, AFormula);
}

bool TgmSpreadSheetCell::IsMerged() const
{
    const TgmSpreadSheetMergedCellList* merged = View()->MergedCells();
    return merged && merged->FindCell(RowIndex(), ColumnIndex()) != nullptr;
}

bool TgmSpreadSheetCell::IsMultiline() const
{
    const TgmSpreadSheetCellStyleHandle* style = StyleHandle();
    // Numbers stay on one line even when the style wraps or justifies. For a formula the result
    // counts, so one that gives text may wrap and one that gives a number does not.
    return (style->States().Contains(csWordWrap) || style->AlignVert() == ssavJustify ||
            style->AlignVert() == ssavDistributed) &&
           !IsNumericValue();
}

// ---------------------------------------------------------------------------
// Style

TgmSpreadSheetCellStyle* TgmSpreadSheetCell::StyleFacade() const
{
    // The tag sits in a bit that pointer alignment leaves zero and is masked off before use. The
    // result is meaningful only when HasStyleObject() is true.
    return reinterpret_cast<TgmSpreadSheetCellStyle*>(FStyleObject & ~StyleFacadeTag);
}

// Works for both forms of the style word and adds no reference; a caller that keeps the handle
// must add its own.
TgmSpreadSheetCellStyleHandle* TgmSpreadSheetCell::StyleHandle() const
{
    if (HasStyleObject())
        return StyleFacade()->Handle();
    return reinterpret_cast<TgmSpreadSheetCellStyleHandle*>(FStyleObject);
}

void TgmSpreadSheetCell::SetStyleHandle(TgmSpreadSheetCellStyleHandle* AValue)
{
    if (HasStyleObject()) {
        // With a facade in place the change goes through it, and it reports back to the cell
        // through the owner interface.
        StyleFacade()->SetHandle(AValue);
        return;
    }
    auto* old = reinterpret_cast<TgmSpreadSheetCellStyleHandle*>(FStyleObject);
    if (old == AValue)
        return;
    // Must run before the style word changes, because the history takes the present state from the
    // cell. A first style, or a style being removed, is not recorded.
    if (old && AValue)
        CellStyleChanging();
    // The new reference is taken before the old one goes, and the cell already points to the new
    // handle when the old one may be freed.
    if (AValue)
        AValue->AddRef();
    FStyleObject = reinterpret_cast<quintptr>(AValue);
    if (old)
        old->Release();
    StyleChanged();
}

// Turns the plain handle into a facade on first use. The facade stays until ReleaseStyleObject or
// the destructor, so code that only reads the style should use StyleHandle() and spare the memory.
TgmSpreadSheetCellStyle* TgmSpreadSheetCell::Style()
{
    if (!HasStyleObject()) {
        auto* handle = reinterpret_cast<TgmSpreadSheetCellStyleHandle*>(FStyleObject);
        // The facade takes its own reference; the cell's goes.
        TgmSpreadSheetCellStyle* facade = new TCellStyleFacade(this, handle);
        FStyleObject = reinterpret_cast<quintptr>(facade) | StyleFacadeTag;
        // Released only now: with a single reference the count goes from 1 to 2 to 1, and the
        // handle is not freed in between.
        if (handle)
            handle->Release();
    }
    return StyleFacade();
}

// Turns a facade back into a plain handle. Pointers obtained from Style(), such as its borders,
// are invalid afterwards.
void TgmSpreadSheetCell::ReleaseStyleObject()
{
    if (!HasStyleObject())
        return;
    std::unique_ptr<TgmSpreadSheetCellStyle> facade(StyleFacade());
    TgmSpreadSheetCellStyleHandle* handle = facade->Handle();
    // The facade's own reference goes when it is deleted at the end of this method, so the cell
    // takes one for itself first.
    if (handle)
        handle->AddRef();
    FStyleObject = reinterpret_cast<quintptr>(handle);
}

TgmSpreadSheetFormatSettings* TgmSpreadSheetCell::GetFormatSettings() const
{
    return View()->FormatSettings();
}

TgmSpreadSheetCellStyles* TgmSpreadSheetCell::GetCellStyles() const
{
    return SpreadSheet()->CellStyles();
}

// Has to be called before the style changes, since the commands record the cell as it stands.
// Without a recording history it does nothing.
void TgmSpreadSheetCell::CellStyleChanging()
{
    IgmSpreadSheetCellsHistory* history = View()->RecordingHistory();
    if (!history)
        return;
    // A rich text follows the font of the style: its runs may change too.
    if (dynamic_cast<TgmSpreadSheetFormattedSharedString*>(GetAsSharedString()))
        history->AddChangeCellCommand(*this);
    history->AddChangeCellStyleCommand(*this);
}

// Carries a change of style over to what depends on it: the facing borders of the neighbours and
// the fonts of a rich text in this cell. Without both a previous and a new style there is nothing
// to compare.
void TgmSpreadSheetCell::ProcessStyleChanges(TgmSpreadSheetCellStyleHandle* APrevStyle,
                                             TgmSpreadSheetCellStyleHandle* ANewStyle)
{
    if (!APrevStyle || !ANewStyle)
        return;
    TgmSpreadSheetTableView* view = View();
    const int row = RowIndex();
    const int column = ColumnIndex();
    // A border between two cells belongs to both: the neighbour's facing side
    // takes the new border.
    struct TSide
    {
        TuiBorder Side;
        TuiBorder Facing;
        int RowDelta;
        int ColumnDelta;
    };
    // Each row names a side, the side facing it on the neighbour, and the way there. The right
    // border of the cell in row 2, column 3 thus becomes the left border of the cell in row 2,
    // column 4.
    static constexpr TSide Sides[] = {
        {bLeft, bRight, 0, -1}, {bTop, bBottom, -1, 0}, {bRight, bLeft, 0, 1}, {bBottom, bTop, 1, 0}};
    const TgmSpreadSheetBordersHandle* prevBorders = APrevStyle->Borders();
    const TgmSpreadSheetBordersHandle* newBorders = ANewStyle->Borders();
    for (const TSide& side : Sides) {
        // Unchanged sides are skipped, so changing one border does not touch the other three
        // neighbours or make facades for them.
        if (prevBorders->BorderStyle[side.Side] == newBorders->BorderStyle[side.Side] &&
            prevBorders->BorderColor[side.Side] == newBorders->BorderColor[side.Side])
            continue;
        TgmSpreadSheetCell* neighbour = view->GetCell(row + side.RowDelta, column + side.ColumnDelta);
        if (!neighbour)
            continue;
        // Remembered so that a facade made only for this border is dropped again below, while one
        // that was there before survives for whoever uses it.
        const bool hadFacade = neighbour->HasStyleObject();
        TgmSpreadSheetCellBorder* border = neighbour->Style()->Borders(side.Facing);
        border->Assign(*Style()->Borders(side.Side));
        if (!hadFacade)
            neighbour->ReleaseStyleObject();
    }
    auto* rich = dynamic_cast<TgmSpreadSheetFormattedSharedString*>(GetAsSharedString());
    // The cast gives null for plain texts and for cells without text, so only rich texts get here,
    // and their runs are adapted only when the font handle itself differs.
    if (rich && APrevStyle->Font() != ANewStyle->Font()) {
        TgmSpreadSheetSharedStringTable* strings = SpreadSheet()->StringTable();
        std::unique_ptr<TgmSpreadSheetFormattedSharedString> adapted =
            rich->ProcessFontChanges(*APrevStyle->Font(), *ANewStyle->Font(), *GetCellStyles()->Fonts());
        ReplaceSharedString(strings->Add(std::move(adapted)));
    }
}

// Needs a cell that has a style: the handle is dereferenced without a test.
const TgmSpreadSheetFormatHandle& TgmSpreadSheetCell::NumberFormat() const
{
    return *StyleHandle()->DataFormat();
}

void TgmSpreadSheetCell::ApplyNumberFormat(TgmSpreadSheetFormatHandle* AFormat)
{
    if (!AFormat || StyleHandle()->DataFormat() == AFormat)
        return;
    if (HasStyleObject()) {
        StyleFacade()->DataFormat()->SetHandle(AFormat);
        return;
    }
    // Straight on the handle: a facade per formatted cell would cost memory
    // for nothing.
    std::unique_ptr<TgmSpreadSheetCellStyleHandle> style = StyleHandle()->Clone();
    // The clone is edited and not the cell's handle, which other cells may share. AddStyle takes
    // the clone over and returns the handle to use.
    style->SetDataFormat(AFormat);
    SetStyleHandle(GetCellStyles()->AddStyle(std::move(style)));
}

// Currency takes format id 7 whatever format the cell had, while a date-time keeps a format that
// already shows dates. Both the type tag and the data must be stored before the call, since both
// are read here.
void TgmSpreadSheetCell::ApplyDefaultNumberFormat()
{
    TgmSpreadSheetFormats* formats = GetCellStyles()->Formats();
    if (FDataType == cdtCurrency) {
        ApplyNumberFormat(formats->PredefinedFormats().GetFormatHandleByID(7));
        return;
    }
    if (FDataType != cdtDateTime || NumberFormat().IsDateTime())
        return;
    const double value = Data<double>();
    // Whole days other than 0 take id 14 below, so 45000 shows as a plain date, while 45000.5 and
    // 0 get the format the helper picks for the value.
    if (value == 0 || value != std::floor(value)) {
        // The user's locale, as for the short date of id 14: while a file
        // loads, the workbook's settings are the reader's own (invariant,
        // month first), and a date-time read then would show another order
        // than the plain dates beside it.
        const QString code = TgmSpreadSheetDateTimeFormatHelper::GetDefaultFormat(value);
        // A negative id means the code is not predefined, and it is then added as a format of its
        // own.
        const qint32 id = formats->PredefinedFormats().GetIDByFormatCode(code);
        ApplyNumberFormat(id >= 0 ? formats->PredefinedFormats().GetFormatHandleByID(id)
                                  : formats->AddFormat(code, -1));
    } else {
        ApplyNumberFormat(formats->PredefinedFormats().GetFormatHandleByID(14));
    }
}

// Reports a change that has already been made, so the new value and position must be in place
// before the call. An unlinked cell has no row whose best fit could be stale.
void TgmSpreadSheetCell::Changed(TgmSpreadSheetChanges AChanges)
{
    // The rows and the sheet are looked up once: every value set outside a
    // load comes here.
    TgmSpreadSheetTableRows* rows = Rows();
    auto* view = static_cast<TgmSpreadSheetTableView*>(rows->View());
    if (IsLinked())
        rows->RowBestFitChanged(RowIndex());
    // Dependents are marked before the changes are reported: outside an
    // update bracket reporting them recalculates at once.
    if (AChanges.Contains(sscData))
        view->FormulaController()->CellValueChanged(view, RowIndex(), ColumnIndex());
    // The inner cells of an array formula are rewritten by every calculation
    // of the array: they must not start another one.
    if (view->FormulaController()->IsPartOfArrayFormula(this, nullptr) != 2)
        view->AddChanges(AChanges);
    if (FBits & DisplayCacheFlag) {
        // The flag goes together with the sheet's entry; left set, it would make DisplayValueCache
        // ask for an entry that is gone.
        FBits &= ~DisplayCacheFlag;
        view->DropCellDisplayValue(this);
    }
}

// Drops the cached text without reporting a change, for callers such as ExchangeValues that alter
// the data directly.
void TgmSpreadSheetCell::ResetDisplayValue()
{
    if (FBits & DisplayCacheFlag) {
        FBits &= ~DisplayCacheFlag;
        View()->DropCellDisplayValue(this);
    }
}

TgmSpreadSheetCellDisplayValue* TgmSpreadSheetCell::DisplayValueCache() const
{
    return (FBits & DisplayCacheFlag) ? View()->CellDisplayValue(this) : nullptr;
}

// ---------------------------------------------------------------------------
// Display

const TgmSpreadSheetNumberFormatResult& TgmSpreadSheetCell::DisplayValue()
{
    // The text is kept in the sheet's cache and formatted again only when needed. The returned
    // reference points into that cache, so it must not be kept beyond the next change of the cell.
    TgmSpreadSheetTableView* view = View();
    TgmSpreadSheetCellDisplayValue* displayValue = DisplayValueCache();
    if (!displayValue) {
        displayValue = &view->MakeCellDisplayValue(this);
        FBits |= DisplayCacheFlag;
        displayValue->Generation = view->DisplayGeneration();
    } else if (displayValue->Generation != view->DisplayGeneration()) {
        // The sheet can make all cached texts stale by changing one number. An entry made at
        // generation 4 is marked dirty the first time it is read at generation 5, and then
        // compared again.
        displayValue->Generation = view->DisplayGeneration();
        displayValue->IsDirty = true;
    }
    TgmSpreadSheetCellDisplayValue& cache = *displayValue;
    TgmSpreadSheetNumberFormatResult& result = cache.FFormattedValue;
    if (!cache.IsDirty)
        return result;
    cache.IsDirty = false;

    if (IsFormula() && IsFormulaTextShown()) {
        result.Reset();
        result.Text = GetAsString();
        result.IsText = bTrue;
        // Code and value are reset so that, once formula texts are switched off, a result that is
        // not Null differs from the cache and is formatted.
        cache.FFormatCode.clear();
        cache.FValue = TuiVariant::Null();
        return result;
    }

    const TuiVariant value = GetAsVariant();
    const TgmSpreadSheetFormatHandle& format = NumberFormat();
    const QString& code = format.FormatCode();
    // The types are compared as well, so an integer 1 replaced by a date with the serial 1 is
    // formatted again even if the two values compare equal.
    const bool changed = code != cache.FFormatCode || value.VarType() != cache.FValue.VarType() || value != cache.FValue;
    if (changed) {
        cache.FFormatCode = code;
        cache.FValue = value;
    }
    bool formatZero = false;
    // Boolean cells are left out, because FALSE counts as 0 here and would vanish with the hidden
    // zeros.
    if (gmSpreadSheetIsNumericValue(value) && FDataType != cdtBoolean && VariantToNumber(value) == 0) {
        if (!view->Options()->ActualZeroValues()) {
            result.Reset();
            result.IsText = bTrue;
            return result;
        }
        // A zero is formatted again even when nothing changed. If zeros were hidden before, the
        // cache holds this value with an emptied result, and the comparison alone would leave it
        // empty once zeros are shown.
        formatZero = true;
    }
    if (changed || formatZero)
        format.Format(value, FDataType, *view->FormatSettings(), result);
    return result;
}

// ---------------------------------------------------------------------------
// Getters

double TgmSpreadSheetCell::GetAsFloat() const
{
    switch (FDataType) {
    case cdtBoolean:
        return FData[0] ? 1 : 0;
    case cdtCurrency:
        // The raw value is the amount times 10,000, so a raw 12345 gives 1.2345.
        return TCurrency::FromRaw(Data<qint64>()).ToDouble();
    case cdtFloat:
    case cdtDateTime:
        return Data<double>();
    case cdtInteger:
        return Data<qint32>();
    case cdtFormula:
        // A formula whose result is the text 12 counts as 12 here, while a string cell with the
        // same text falls to the default and gives 0.
        return VariantToNumber(FormulaValue());
    default:
        return 0;
    }
}

bool TgmSpreadSheetCell::GetAsBoolean() const
{
    switch (FDataType) {
    case cdtBoolean:
        return FData[0] != 0;
    case cdtBlank:
    case cdtError:
    case cdtString:
        return false;
    default:
        return GetAsFloat() != 0;
    }
}

TCurrency TgmSpreadSheetCell::GetAsCurrency() const
{
    switch (FDataType) {
    case cdtCurrency:
        // Taken from the raw value, so that a currency cell does not lose digits on a way through
        // double.
        return TCurrency::FromRaw(Data<qint64>());
    case cdtBlank:
    case cdtError:
    case cdtString:
        return TCurrency();
    default:
        return SaturatedCurrency(GetAsFloat());
    }
}

double TgmSpreadSheetCell::GetAsDateTime() const
{
    // This is the sheet's serial as stored, not a run-time date; SerialToDateTime makes the
    // conversion where a date text is written.
    return GetAsFloat();
}

qint32 TgmSpreadSheetCell::GetAsInteger() const
{
    switch (FDataType) {
    case cdtInteger:
        return Data<qint32>();
    case cdtBlank:
    case cdtError:
    case cdtString:
        return 0;
    default:
        // The other types go through double and drop their fraction, so 3.9 gives 3 and TRUE gives
        // 1, and numbers too large for 32 bits stop at the limits.
        return SaturatedTrunc(GetAsFloat());
    }
}

TgmSpreadSheetFormulaErrorCode TgmSpreadSheetCell::GetAsError() const
{
    switch (FDataType) {
    case cdtError:
        return TgmSpreadSheetFormulaErrorCode(FData[0]);
    case cdtBlank:
    case cdtString:
        return ecNone;
    case cdtFormula:
        if (TgmSpreadSheetFormula* formula = GetAsFormula()) {
            // An error held by the controller comes first. Without one, the formula's result is
            // tested as a number below.
            const TgmSpreadSheetFormulaErrorCode code = View()->FormulaController()->FormulaErrorCode(formula);
            if (code != ecNone)
                return code;
        }
        break;
    default:
        break;
    }
    // A number read as an error code: only the numbers of codes are codes.
    const qint32 value = GetAsInteger();
    return value >= ecNone && value <= ecNA ? TgmSpreadSheetFormulaErrorCode(value) : ecNone;
}

TgmSpreadSheetFormula* TgmSpreadSheetCell::GetAsFormula() const
{
    return FDataType == cdtFormula ? Data<TgmSpreadSheetFormula*>() : nullptr;
}

TuiVariant TgmSpreadSheetCell::GetAsVariant() const
{
    switch (FDataType) {
    case cdtBoolean:
        return TuiVariant(FData[0] != 0);
    case cdtError:
        // The error leaves as a plain integer, so a caller that must tell it from a number has to
        // ask for the data type as well.
        return TuiVariant(int(FData[0]));
    case cdtCurrency:
        return TuiVariant(TCurrency::FromRaw(Data<qint64>()));
    case cdtFloat:
        return TuiVariant(Data<double>());
    case cdtDateTime:
        return TuiVariant::FromDate(Data<double>());
    case cdtInteger:
        return TuiVariant(int(Data<qint32>()));
    case cdtString:
        return TuiVariant(GetAsString());
    case cdtFormula:
        return FormulaValue();
    default:
        return TuiVariant::Null();
    }
}

QString TgmSpreadSheetCell::GetAsString() const
{
    switch (FDataType) {
    case cdtBoolean:
        // Fixed texts: formulas and files read them in every language.
        return FData[0] ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case cdtCurrency:
        return uiCurrToStr(Data<qint64>(), View()->FormatSettings()->Data);
    case cdtFloat:
        // A number under a date format reads as a date text, the same as a cell of the date type.
        if (NumberFormat().IsDateTime())
            return DateTimeText(Data<double>());
        return uiFloatToStr(Data<double>(), View()->FormatSettings()->Data);
    case cdtDateTime:
        return DateTimeText(Data<double>());
    case cdtInteger:
        return QString::number(Data<qint32>());
    case cdtFormula: {
        TgmSpreadSheetFormula* formula = GetAsFormula();
        // When formulas are shown, the text is the formula itself and its result is not asked for.
        if (formula && IsFormulaTextShown())
            return View()->FormulaController()->FormulaText(formula);
        const TuiVariant value = FormulaValue();
        if (value.IsBoolean())
            return value.BooleanValue() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        try {
            return value.ToString(View()->FormatSettings()->Data);
        } catch (const EuiVariantError&) {
            // A result that has no text form gives an empty text, so the exception does not reach
            // callers that only want something to show.
            return QString();
        }
    }
    default:
        // Blank and error cells get here too. They hold no shared string, so their text is empty.
        return StringValue();
    }
}

TgmSpreadSheetSharedString* TgmSpreadSheetCell::GetAsSharedString() const
{
    return FDataType == cdtString ? Data<TgmSpreadSheetSharedString*>() : nullptr;
}

QString TgmSpreadSheetCell::StringValue() const
{
    const TgmSpreadSheetSharedString* text = GetAsSharedString();
    return text ? text->Value() : QString();
}

TuiVariant TgmSpreadSheetCell::FormulaValue() const
{
    TgmSpreadSheetFormula* formula = GetAsFormula();
    return formula ? View()->FormulaController()->FormulaValue(formula) : TuiVariant();
}

bool TgmSpreadSheetCell::Uses1900DateSystem() const
{
    // Any setting other than the 1904 system counts as the 1900 one.
    return SpreadSheet()->GetActualDateTimeSystem() != dts1904;
}

double TgmSpreadSheetCell::SerialToDateTime(double ASerial) const
{
    // The serials below 1 March 1900 are a day behind the run-time's dates.
    return Uses1900DateSystem() ? gmSpreadSheetSerial1900ToDateTime(ASerial)
                                : gmSpreadSheetSerialToDateTime(dts1904, ASerial);
}

QString TgmSpreadSheetCell::DateTimeText(double ASerial) const
{
    const TuiFormatSettings& settings = View()->FormatSettings()->Data;
    const double value = SerialToDateTime(ASerial);
    // Under a pure time format only the time of day is written, so a serial of 0.5 reads as noon
    // without a date.
    if (NumberFormat().IsTime())
        return uiTimeToStr(value, settings);
    return uiDateTimeToStr(value, settings);
}

// ---------------------------------------------------------------------------
// Setters

void TgmSpreadSheetCell::RecordChange()
{
    // Must come before the value is touched, because the command records the cell as it is now.
    // When no history is recording, nothing is stored.
    if (IgmSpreadSheetCellsHistory* history = View()->RecordingHistory())
        history->AddChangeCellCommand(*this);
}

// Leaves the cell blank with zeroed data. The caller has to store the new data next and finish
// with EndValueChange.
void TgmSpreadSheetCell::BeginValueChange()
{
    RecordChange();
    ReleaseValue();
}

void TgmSpreadSheetCell::EndValueChange(TgmSpreadSheetCellDataType AType)
{
    // The type is set first because ApplyDefaultNumberFormat reads it together with the data. The
    // format is then in place before Changed tells anyone of the value.
    FDataType = AType;
    if (AType == cdtCurrency || AType == cdtDateTime)
        ApplyDefaultNumberFormat();
    Changed({sscData, sscModified});
}

// The short path is open only to a linked blank cell without a cached text while the document is
// being read: there is then nothing to release and no display text to drop.
bool TgmSpreadSheetCell::TakesLoadedValue() const
{
    return FDataType == cdtBlank && !(FBits & DisplayCacheFlag) && IsLinked() && View()->IsReadingDocument();
}

void TgmSpreadSheetCell::LoadedValueChanged()
{
    TgmSpreadSheetTableRows* rows = Rows();
    auto* view = static_cast<TgmSpreadSheetTableView*>(rows->View());
    LoadedValueChanged(*rows, *view->FormulaController());
}

// For callers that have already looked up the rows and the controller, as SetLoadedFormula has.
void TgmSpreadSheetCell::LoadedValueChanged(TgmSpreadSheetTableRows& ARows,
                                            TgmSpreadSheetFormulaController& AController)
{
    // What Changed reports for a new value, less what cannot apply yet.
    const int row = RowIndex();
    LoadedValuesChanged(ARows, row);
    // The document's formulas are placed after its cells: while none is,
    // no formula reads the value.
    if (AController.WatchesCellValues())
        AController.CellValueChanged(static_cast<TgmSpreadSheetTableView*>(ARows.View()), row, ColumnIndex());
}

// When this is true, LoadedValueChanged would do no more than LoadedValuesChanged, so one report
// can stand for many values of a row.
bool TgmSpreadSheetCell::TakesLoadedValues(const TgmSpreadSheetTableRows& ARows)
{
    // Whatever watches values is told cell by cell.
    auto* view = static_cast<const TgmSpreadSheetTableView*>(ARows.View());
    return !view->FormulaController()->WatchesCellValues();
}

void TgmSpreadSheetCell::LoadedValuesChanged(TgmSpreadSheetTableRows& ARows, qint32 ARow)
{
    ARows.LoadedRowBestFitChanged(ARow);
    static_cast<TgmSpreadSheetTableView*>(ARows.View())->AddChanges({sscData, sscModified});
}

void TgmSpreadSheetCell::LoadedValuesChanged(TgmSpreadSheetTableRows& ARows, TgmSpreadSheetTableRowCells& ACells,
                                             TgmSpreadSheetTableRow* AItem)
{
    ARows.LoadedRowBestFitChanged(ACells, AItem);
    static_cast<TgmSpreadSheetTableView*>(ARows.View())->AddChanges({sscData, sscModified});
}

void TgmSpreadSheetCell::SetLoadedFloat(double AValue)
{
    // Outside the short path the value takes the full way, with history record and release of the
    // old value.
    if (!TakesLoadedValue()) {
        SetAsFloat(AValue);
        return;
    }
    // The cell is known to be blank, so nothing is released first, and a float gets no default
    // format that would have to be applied.
    SetData(AValue);
    FDataType = cdtFloat;
    LoadedValueChanged();
}

void TgmSpreadSheetCell::SetLoadedSharedString(TgmSpreadSheetSharedString* AValue)
{
    if (!AValue || !TakesLoadedValue()) {
        SetAsSharedString(AValue);
        return;
    }
    // The cell holds one reference of its own, which ReleaseValue gives back.
    AValue->AddRef();
    SetData(AValue);
    FDataType = cdtString;
    LoadedValueChanged();
}

void TgmSpreadSheetCell::SetAsBoolean(bool AValue)
{
    // Stored as a single byte, since the getters read only the first byte of the data.
    StoreInlineValue(cdtBoolean, quint8(AValue ? 1 : 0));
}

void TgmSpreadSheetCell::SetAsCurrency(TCurrency AValue)
{
    StoreInlineValue(cdtCurrency, AValue.Value);
}

void TgmSpreadSheetCell::SetAsDateTime(double AValue)
{
    // Only the 1900 system has the leap day that never was.
    StoreInlineValue(cdtDateTime, Uses1900DateSystem() ? gmSpreadSheetDateTimeToSerial1900(AValue) : AValue);
}

void TgmSpreadSheetCell::SetAsError(TgmSpreadSheetFormulaErrorCode AValue)
{
    StoreInlineValue(cdtError, quint8(AValue));
}

void TgmSpreadSheetCell::SetAsFloat(double AValue)
{
    StoreInlineValue(cdtFloat, AValue);
}

void TgmSpreadSheetCell::SetAsInteger(qint32 AValue)
{
    StoreInlineValue(cdtInteger, AValue);
}

void TgmSpreadSheetCell::SetAsFormula(TgmSpreadSheetFormula* AValue)
{
    if (!AValue) {
        Clear();
        return;
    }
    // Must return here: BeginValueChange would release the very formula that is about to be
    // stored.
    if (GetAsFormula() == AValue)
        return;
    BeginValueChange();
    SetData(AValue);
    // The type is set ahead of EndValueChange so that GetAsFormula already gives the new formula
    // when the controller is told of it.
    FDataType = cdtFormula;
    View()->FormulaController()->FormulaAssigned(*this, AValue);
    EndValueChange(cdtFormula);
}

void TgmSpreadSheetCell::SetLoadedFormula(TgmSpreadSheetFormula* AValue)
{
    // Wider than TakesLoadedValue: the cell may already hold a plain value, which is released
    // below. A cell with a formula or a cached text takes the full way.
    if (!AValue || FDataType == cdtFormula || (FBits & DisplayCacheFlag) || !IsLinked()) {
        SetAsFormula(AValue);
        return;
    }
    // A load places millions: the sheet is looked up once.
    TgmSpreadSheetTableRows* rows = Rows();
    auto* view = static_cast<TgmSpreadSheetTableView*>(rows->View());
    if (!view->IsReadingDocument()) {
        SetAsFormula(AValue);
        return;
    }
    ReleaseValue();
    SetData(AValue);
    FDataType = cdtFormula;
    TgmSpreadSheetFormulaController* controller = view->FormulaController();
    controller->FormulaAssigned(*this, AValue);
    LoadedValueChanged(*rows, *controller);
}

void TgmSpreadSheetCell::SetAsSharedString(TgmSpreadSheetSharedString* AValue)
{
    if (!AValue) {
        Clear();
        return;
    }
    if (GetAsSharedString() == AValue)
        return;
    // The reference first: the old value may hold the last one to the same
    // text.
    AValue->AddRef();
    BeginValueChange();
    SetData(AValue);
    EndValueChange(cdtString);
}

void TgmSpreadSheetCell::SetAsString(const QString& AValue)
{
    // The table interns texts, so typing the plain text a cell already holds yields the same
    // pointer, and SetAsSharedString returns without a change.
    SetAsSharedString(SpreadSheet()->StringTable()->Add(AValue));
}

// Like SetAsSharedString, but it makes no history record and ignores null. The caller must have
// recorded the cell already, as CellStyleChanging does for rich texts.
void TgmSpreadSheetCell::ReplaceSharedString(TgmSpreadSheetSharedString* AValue)
{
    if (!AValue || GetAsSharedString() == AValue)
        return;
    AValue->AddRef();
    ReleaseValue();
    SetData(AValue);
    FDataType = cdtString;
    Changed({sscData, sscModified});
}

void TgmSpreadSheetCell::SetAsVariant(const TuiVariant& AValue)
{
    switch (AValue.VarType()) {
    case varEmpty:
    case varNull:
        Clear();
        break;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
        SetAsInteger(qint32(AValue.IntegerValue()));
        break;
    case varSingle:
    case varDouble:
        SetAsFloat(AValue.DoubleValue());
        break;
    // These types can exceed 32 bits, so they become floats: 3000000000 would not fit an integer
    // cell. Beyond 2 to the power of 53 a double no longer holds every whole number.
    case varLongWord:
    case varInt64:
        SetAsFloat(double(AValue.IntegerValue()));
        break;
    case varCurrency:
        SetAsCurrency(AValue.CurrencyValue());
        break;
    case varDate:
        SetAsDateTime(AValue.DoubleValue());
        break;
    case varBoolean:
        SetAsBoolean(AValue.BooleanValue());
        break;
    default:
        // Texts (and whatever converts to one) are typed input.
        SetText(AValue.ToString(View()->FormatSettings()->Data), true);
        break;
    }
}

void TgmSpreadSheetCell::Clear()
{
    // Clearing a blank cell makes no history record and does not mark the document as modified,
    // but it still reports the data as changed.
    const bool wasBlank = IsEmpty();
    if (!wasBlank)
        BeginValueChange();
    FDataType = cdtBlank;
    std::memset(FData, 0, sizeof(FData));
    Changed(wasBlank ? TgmSpreadSheetChanges{sscData} : TgmSpreadSheetChanges{sscData, sscModified});
}

// Lets the value go without recording or reporting. Afterwards every data byte is zero, so a
// shorter value stored next leaves no old bytes behind it; AssignData relies on this when it
// compares the whole data block.
void TgmSpreadSheetCell::ReleaseValue()
{
    if (FDataType == cdtFormula) {
        TgmSpreadSheetFormula* formula = Data<TgmSpreadSheetFormula*>();
        // Set blank first: the controller may ask the cell while it frees.
        FDataType = cdtBlank;
        std::memset(FData, 0, sizeof(FData));
        if (formula && Owner())
            View()->FormulaController()->ReleaseFormula(formula);
        return;
    }
    if (FDataType == cdtString)
        if (TgmSpreadSheetSharedString* text = Data<TgmSpreadSheetSharedString*>())
            text->Release();
    FDataType = cdtBlank;
    std::memset(FData, 0, sizeof(FData));
}

// Refuses any cell of an array formula, the top one included, because the array can only change as
// a whole. The controller itself may write while it fills the array.
void TgmSpreadSheetCell::SetText(const QString& AText, bool AFormulaChecking)
{
    TgmSpreadSheetFormulaController* controller = View()->FormulaController();
    if (!controller->ArrayFormulaFilling() && IsPartOfArrayFormula() != 0)
        throw EgmSpreadSheetCannotChangePartOfArrayError(sgmErrorCannotChangePartOfArray.Text());
    DoSetText(AText, AFormulaChecking);
}

// Tries the readings in a fixed order: error text, text format, typed value, formula, and last a
// plain string. An error text therefore becomes an error even in a cell formatted as text.
void TgmSpreadSheetCell::DoSetText(const QString& AText, bool AFormulaChecking)
{
    TgmSpreadSheetTableView* view = View();
    // Holds the view's updates until the end, so that a value and the format set after it do not
    // each start a recalculation.
    TgmSpreadSheetViewUpdateLock lock(view);
    TgmSpreadSheetFormulaErrorCode code = ecNone;
    if (gmSpreadSheetTryTextToErrorCode(AText, code)) {
        SetAsError(code);
        return;
    }
    // A cell formatted as text keeps what is typed as it stands.
    if (NumberFormat().IsText()) {
        SetAsString(AText);
        return;
    }
    TuiVariant value;
    TgmSpreadSheetTypedNumberForm form = tnfPlain;
    if (gmSpreadSheetTryTextToValue(AText, value, *view->FormatSettings(), &form)) {
        // The value goes in before the percent format. In a cell whose format has id 0, a typed
        // 12% then takes id 9 and 12.5% takes id 10.
        SetAsVariant(value);
        // A typed percentage shows as one where the cell has no format of
        // its own, as a typed currency or date does.
        if ((form == tnfPercent || form == tnfPercentWithDecimals) && NumberFormat().FormatCodeID() == 0)
            ApplyNumberFormat(GetCellStyles()->Formats()->PredefinedFormats().GetFormatHandleByID(
                form == tnfPercent ? 9 : 10));
        return;
    }
    if (AFormulaChecking) {
        TgmSpreadSheetFormulaController* controller = view->FormulaController();
        // An undo or redo puts the formula back as it was recorded.
        if (TgmSpreadSheetFormula* formula = GetAsFormula(); formula && !SpreadSheet()->History()->InProcess()) {
            QString source = controller->FormulaSourceText(formula);
            // The source may come without its equals sign. A1+B1 is compared as =A1+B1, and when
            // that is what was typed the formula stays untouched, with no history record.
            if (!source.startsWith(u'='))
                source.prepend(u'=');
            if (source == AText)
                return;
        }
        // False means the text was not taken as a formula, and it is then stored as a string
        // below.
        if (controller->SetCellFormulaText(*this, AText))
            return;
    }
    SetAsString(AText);
}

// ---------------------------------------------------------------------------
// Copying

void TgmSpreadSheetCell::AssignData(const TgmSpreadSheetCell& ASource)
{
    if (&ASource == this)
        return;
    switch (ASource.FDataType) {
    case cdtBlank:
        Clear();
        break;
    case cdtString: {
        TgmSpreadSheetSharedString* text = ASource.GetAsSharedString();
        TgmSpreadSheetSharedStringTable* strings = SpreadSheet()->StringTable();
        // A text of another workbook dies with that workbook's table: it is
        // interned here through its record (the runs' fonts with it).
        if (text->HashTable() != strings) {
            const QByteArray record =
                gmSpreadSheetHistoryWriteSnapshot([text](TuiWriter& AWriter) { text->SaveToStream(AWriter); });
            // The reader replaces the pointer captured by reference, so from here on it names this
            // workbook's string.
            gmSpreadSheetHistoryReadSnapshot(
                record, [&text, strings](TuiReader& AReader) { text = strings->LoadItemFromStream(AReader); });
        }
        SetAsSharedString(text);
        break;
    }
    case cdtFormula: {
        TgmSpreadSheetFormula* formula = ASource.GetAsFormula();
        // The formula is cloned for this cell, since each cell releases its own. A null formula
        // clears the cell.
        SetAsFormula(formula ? View()->FormulaController()->CloneFormula(formula, *this) : nullptr);
        break;
    }
    default:
        // The stored value as it stands: going through a variant would shift
        // an early 1900 serial by a day again and turn an error into a
        // number.
        if (FDataType == ASource.FDataType && std::memcmp(FData, ASource.FData, sizeof(FData)) == 0)
            return;
        BeginValueChange();
        std::memcpy(FData, ASource.FData, sizeof(FData));
        EndValueChange(ASource.FDataType);
        break;
    }
}

// The data goes first: it may give a currency or date cell its default format, and the source's
// style set afterwards then wins. The source must have a style.
void TgmSpreadSheetCell::Assign(const TgmSpreadSheetCell& ASource)
{
    AssignData(ASource);
    TgmSpreadSheetCellStyleHandle* style = ASource.StyleHandle();
    TgmSpreadSheetCellStyles* styles = GetCellStyles();
    // A handle of another workbook is interned in this one first.
    if (style->HashTable() != styles)
        style = styles->AddClone(style);
    SetStyleHandle(style);
}

// Swaps the stored bytes; the references move with them, so no count changes. Nothing is recorded
// or reported, which is left to the caller. Both cells must be on one sheet, because only the
// first cell's controller is used.
void TgmSpreadSheetCell::ExchangeValues(TgmSpreadSheetCell& ACell1, TgmSpreadSheetCell& ACell2)
{
    std::swap(ACell1.FDataType, ACell2.FDataType);
    std::swap(ACell1.FData, ACell2.FData);
    TgmSpreadSheetFormulaController* controller = ACell1.View()->FormulaController();
    for (TgmSpreadSheetCell* cell : {&ACell1, &ACell2}) {
        // The formula now sits in the other cell, and the controller has to learn its new place.
        if (TgmSpreadSheetFormula* formula = cell->GetAsFormula())
            controller->FormulaMoved(formula, *cell);
        cell->ResetDisplayValue();
    }
}

// ---------------------------------------------------------------------------
// Stream record

void TgmSpreadSheetCell::LoadFromStream(TuiReader& AReader, TgmSpreadSheetFormulaAsTextInfoList* AFormulas)
{
    // A paste into a cell made for it: the cell's record from before the
    // value is what a redo takes the value back from (a clear records only a
    // cell that holds something).
    RecordChange();
    Clear();
    const quint8 type = AReader.ReadByte();
    // Relies on cdtFormula being the last type. The cell is already blank when this throws.
    if (type > cdtFormula)
        throw EgmSpreadSheetFormatError(sgmErrorDocumentIsCorrupted.Text());
    std::memset(FData, 0, sizeof(FData));
    switch (type) {
    case cdtString:
        SetAsSharedString(SpreadSheet()->StringTable()->LoadItemFromStream(AReader));
        break;
    case cdtFormula:
        // Formula records of version 3 and below are refused.
        if (AReader.Version() <= 3)
            throw EgmSpreadSheetFormatError(QString());
        View()->FormulaController()->ReadCellFormula(AReader, *this, AFormulas);
        break;
    case cdtBlank:
        // Up to version 8 a blank cell carried a data block too. It has to be read past, or
        // everything after it would be read from the wrong place.
        if (AReader.Version() <= 8)
            AReader.ReadBytes(StreamDataSize);
        break;
    default: {
        quint8 data[StreamDataSize] = {};
        // The record's block has a fixed size of its own, and the cell keeps as many of its
        // leading bytes as it has room for. EndValueChange is not called, so no default format is
        // applied.
        AReader.ReadBuffer(data, StreamDataSize);
        std::memcpy(FData, data, sizeof(FData));
        // The data of a damaged record must not become a value no cell can
        // hold.
        if (type == cdtBoolean)
            SetData(quint8(FData[0] != 0));
        else if (type == cdtError && FData[0] > ecNA)
            throw EgmSpreadSheetFormatError(sgmErrorDocumentIsCorrupted.Text());
        break;
    }
    }
    // A string has its type from SetAsSharedString, which leaves the cell blank when it is given
    // null; setting the type here would undo that.
    if (type != cdtString)
        FDataType = TgmSpreadSheetCellDataType(type);
    Changed({sscData});
}

// Writes the type byte and then what LoadFromStream expects for that type. The two must change
// together, with a new stream version where the layout differs.
void TgmSpreadSheetCell::SaveToStream(TuiWriter& AWriter) const
{
    AWriter.WriteByte(FDataType);
    switch (FDataType) {
    case cdtBlank:
        break;
    case cdtString:
        GetAsSharedString()->SaveToStream(AWriter);
        break;
    case cdtFormula:
        View()->FormulaController()->WriteCellFormula(AWriter, GetAsFormula());
        break;
    default: {
        // Zeroed first, so that bytes of the block beyond the cell's own data are written as
        // zeros.
        quint8 data[StreamDataSize] = {};
        std::memcpy(data, FData, sizeof(FData));
        AWriter.WriteBuffer(data, StreamDataSize);
        break;
    }
    }
}

// The cell data view answers the cell's functions.

TgmSpreadSheetFormulaErrorCode IgmSpreadSheetCellData::GetAsError() const
{
    // The cast is unchecked here and in the functions below. It holds only as long as every object
    // behind this interface is a TgmSpreadSheetCell.
    return static_cast<const TgmSpreadSheetCell*>(this)->GetAsError();
}

double IgmSpreadSheetCellData::GetAsFloat() const
{
    return static_cast<const TgmSpreadSheetCell*>(this)->GetAsFloat();
}

TgmSpreadSheetFormula* IgmSpreadSheetCellData::GetAsFormula() const
{
    return static_cast<const TgmSpreadSheetCell*>(this)->GetAsFormula();
}

TuiVariant IgmSpreadSheetCellData::GetAsVariant() const
{
    return static_cast<const TgmSpreadSheetCell*>(this)->GetAsVariant();
}

TgmSpreadSheetCellDataType IgmSpreadSheetCellData::GetDataType() const
{
    return static_cast<const TgmSpreadSheetCell*>(this)->GetDataType();
}

bool IgmSpreadSheetCellData::GetIsEmpty() const
{
    return static_cast<const TgmSpreadSheetCell*>(this)->GetIsEmpty();
}

bool IgmSpreadSheetCellData::GetIsNumericValue() const
{
    return static_cast<const TgmSpreadSheetCell*>(this)->GetIsNumericValue();
}

// All four edges belong to the area: with left and top 1 and right and bottom 2, the cell in
// column 2, row 2 is inside and one in column 3 is not. A null cell is in no area.
bool gmSpreadSheetIsCellInArea(const TRect& AArea, const TgmSpreadSheetCell* ACell)
{
    if (!ACell)
        return false;
    const int column = ACell->ColumnIndex();
    const int row = ACell->RowIndex();
    return column >= AArea.Left && column <= AArea.Right && row >= AArea.Top && row <= AArea.Bottom;
}
