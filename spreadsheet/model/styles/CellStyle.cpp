/*
 * Edits a cell style whose handle may be shared, by working on a private clone. The outermost
 * BeginUpdate keeps the old handle and puts the clone in its place, setters and part facades write
 * into the clone, and the outermost EndUpdate swaps it for an interned handle, or puts the old one
 * back when nothing differs. The owner is told before the handle changes and, after a real change,
 * again with both handles. The facades read through the style's current handle each time.
 * SetHandle and ReplayEdit switch to a finished handle without cloning.
 */
#include "spreadsheet/model/styles/CellStyle.h"

#include "spreadsheet/model/numberformat/NumberFormatFacade.h"
#include "spreadsheet/model/base/FormatSettings.h"

namespace {

// Holds one reference for the duration of a part change, so that a part
// nobody else keeps is freed when the change turns out to be no change.
template <typename T>
class THeldHandle
{
public:
    explicit THeldHandle(T* AHandle) : FHandle(AHandle)
    {
        if (FHandle)
            FHandle->AddRef();
    }
    ~THeldHandle()
    {
        if (FHandle)
            FHandle->Release();
    }
    THeldHandle(const THeldHandle&) = delete;
    THeldHandle& operator=(const THeldHandle&) = delete;

private:
    T* FHandle;
};

// Stores a part into the owning style's (cloned) handle inside one update.
template <typename T, typename TStore>
void ReplacePart(TgmSpreadSheetCellStyle* AStyle, T* ACurrent, T* AValue, TStore AStore)
{
    // Handles are compared by address: storing the part already in place causes no clone and no
    // notice.
    if (AValue == ACurrent)
        return;
    THeldHandle<T> hold(AValue);
    // Handle() is asked inside the update, because by then the style points at its clone; a handle
    // fetched earlier would be the shared one.
    AStyle->Update([&] { AStore(AStyle->Handle(), AValue); });
}

} // namespace

// TgmSpreadSheetCellBorder

TColor TgmSpreadSheetCellBorder::Color() const
{
    return FOwner->Handle()->Borders()->BorderColor[FKind];
}

TgmSpreadSheetCellBorderStyle TgmSpreadSheetCellBorder::Style() const
{
    return FOwner->Handle()->Borders()->BorderStyle[FKind];
}

void TgmSpreadSheetCellBorder::Assign(const TgmSpreadSheetBordersHandle& ASource)
{
    ChangeBorder(ASource.BorderStyle[FKind], ASource.BorderColor[FKind]);
}

void TgmSpreadSheetCellBorder::ChangeBorder(TgmSpreadSheetCellBorderStyle AStyle, TColor AColor)
{
    const TgmSpreadSheetBordersHandle* shown = FOwner->Handle()->Borders();
    if (shown->BorderStyle[FKind] == AStyle && shown->BorderColor[FKind] == AColor)
        return;
    // The borders may be shared by other styles, so one side is changed on a copy that keeps the
    // other sides as they are.
    std::unique_ptr<TgmSpreadSheetBordersHandle> borders = shown->Clone();
    borders->BorderStyle[FKind] = AStyle;
    borders->BorderColor[FKind] = AColor;
    FOwner->Update([&] {
        TgmSpreadSheetBordersHandle* interned = FOwner->CellStyles()->Borders()->AddBorders(std::move(borders));
        FOwner->Handle()->SetBorders(interned);
    });
}

// TgmSpreadSheetCellBrush, TgmSpreadSheetCellFont, TgmSpreadSheetCellDataFormat

TgmSpreadSheetCellBrush::TgmSpreadSheetCellBrush(TgmSpreadSheetCellStyle* AOwner)
    : TgmSpreadSheetCustomBrush(AOwner->CellStyles()->Brushes()), FOwner(AOwner)
{
}

TgmSpreadSheetBrushHandle* TgmSpreadSheetCellBrush::Handle() const
{
    return FOwner->Handle()->Brush();
}

void TgmSpreadSheetCellBrush::SetHandle(TgmSpreadSheetBrushHandle* AValue)
{
    ReplacePart(FOwner, Handle(), AValue,
                [](TgmSpreadSheetCellStyleHandle* AStyle, TgmSpreadSheetBrushHandle* AValue) { AStyle->SetBrush(AValue); });
}

TgmSpreadSheetCellFont::TgmSpreadSheetCellFont(TgmSpreadSheetCellStyle* AOwner)
    : TgmSpreadSheetCustomFont(AOwner->CellStyles()->Fonts()), FOwner(AOwner)
{
}

TgmSpreadSheetFontHandle* TgmSpreadSheetCellFont::Handle() const
{
    return FOwner->Handle()->Font();
}

void TgmSpreadSheetCellFont::SetHandle(TgmSpreadSheetFontHandle* AValue)
{
    ReplacePart(FOwner, Handle(), AValue,
                [](TgmSpreadSheetCellStyleHandle* AStyle, TgmSpreadSheetFontHandle* AValue) { AStyle->SetFont(AValue); });
}

TgmSpreadSheetCellDataFormat::TgmSpreadSheetCellDataFormat(TgmSpreadSheetCellStyle* AOwner)
    : TgmSpreadSheetCustomDataFormat(AOwner->CellStyles()->Formats()), FOwner(AOwner)
{
}

TgmSpreadSheetFormatHandle* TgmSpreadSheetCellDataFormat::Handle() const
{
    return FOwner->Handle()->DataFormat();
}

void TgmSpreadSheetCellDataFormat::SetHandle(TgmSpreadSheetFormatHandle* AValue)
{
    ReplacePart(FOwner, Handle(), AValue, [](TgmSpreadSheetCellStyleHandle* AStyle, TgmSpreadSheetFormatHandle* AValue) {
        AStyle->SetDataFormat(AValue);
    });
}

void TgmSpreadSheetCellDataFormat::Format(const TuiVariant& AValue, TgmSpreadSheetCellDataType AValueType,
                                          TgmSpreadSheetNumberFormatResult& AResult) const
{
    Handle()->Format(AValue, AValueType, *FOwner->Owner()->GetFormatSettings(), AResult);
}

// TgmSpreadSheetCellStyle

TgmSpreadSheetCellStyle::TgmSpreadSheetCellStyle(IgmSpreadSheetCellStyleOwner* AOwner)
    : TgmSpreadSheetCellStyle(AOwner, AOwner->GetCellStyles()->DefaultStyle())
{
}

TgmSpreadSheetCellStyle::TgmSpreadSheetCellStyle(IgmSpreadSheetCellStyleOwner* AOwner,
                                                 TgmSpreadSheetCellStyleHandle* AHandle)
    : FOwner(AOwner)
{
    gmSpreadSheetReplaceHandle(FHandle, AHandle);
}

TgmSpreadSheetCellStyle::~TgmSpreadSheetCellStyle()
{
    // The part facades only point at the handle; they go first.
    FBrush.reset();
    FDataFormat.reset();
    FFont.reset();
    for (auto& border : FBorders)
        border.reset();
    // Still set only if the style is destroyed inside an update.
    gmSpreadSheetReplaceHandle(FPrevHandle, static_cast<TgmSpreadSheetCellStyleHandle*>(nullptr));
    gmSpreadSheetReplaceHandle(FHandle, static_cast<TgmSpreadSheetCellStyleHandle*>(nullptr));
}

void TgmSpreadSheetCellStyle::SetHandle(TgmSpreadSheetCellStyleHandle* AValue)
{
    // The owner is told beforehand only when one handle replaces a different one. This happens
    // during an update too, while StoreHandle holds back the change notice until the update ends.
    if (AValue && AValue != FHandle && FHandle) {
        ++FChangingCount;
        FOwner->CellStyleChanging();
    }
    StoreHandle(AValue);
}

// Applies the known outcome of an edit without cloning or comparing content again. The counters
// and notices go in the same order as in a real update.
void TgmSpreadSheetCellStyle::ReplayEdit(TgmSpreadSheetCellStyleHandle* AResult)
{
    Q_ASSERT(FLockCount == 0 && AResult && FHandle);
    ++FUpdateCount;
    ++FChangingCount;
    // Told while the handle is still the one the edit starts from, as when
    // the update shows its clone.
    FOwner->CellStyleChanging();
    // Matches set and set back in Changed: the owner got the first notice and gets no second one.
    if (AResult == FHandle)
        return;
    TgmSpreadSheetCellStyleHandle* prev = FHandle;
    THeldHandle<TgmSpreadSheetCellStyleHandle> hold(prev); // the owner hears of it after the switch
    ShowEditResult(prev, AResult);
}

void TgmSpreadSheetCellStyle::ShowEditResult(TgmSpreadSheetCellStyleHandle* APrevHandle,
                                             TgmSpreadSheetCellStyleHandle* ANewHandle)
{
    // The switch comes first so that the owner, when called, already sees the new handle. The
    // caller must hold a reference to APrevHandle, or this line could free it before it is passed
    // on.
    gmSpreadSheetReplaceHandle(FHandle, ANewHandle);
    DoChanged();
    DoHandleChanged(APrevHandle, ANewHandle);
}

void TgmSpreadSheetCellStyle::StoreHandle(TgmSpreadSheetCellStyleHandle* AValue)
{
    if (gmSpreadSheetReplaceHandle(FHandle, AValue) && FLockCount == 0)
        DoChanged();
}

void TgmSpreadSheetCellStyle::BeginUpdate()
{
    // Only the outermost call starts an edit. The lock is already 1 when Changing runs, which
    // keeps the switch to the clone from being reported as a finished change.
    if (FLockCount++ == 0) {
        ++FUpdateCount;
        Changing();
    }
}

void TgmSpreadSheetCellStyle::EndUpdate()
{
    // The lock is back at 0 before Changed runs, so an owner that edits the style from a notice
    // opens a new update of its own.
    if (--FLockCount == 0)
        Changed();
}

void TgmSpreadSheetCellStyle::Changing()
{
    gmSpreadSheetReplaceHandle(FPrevHandle, FHandle);
    // The owner records its undo state here, while the handle it is told
    // about is still the one the edit starts from.
    SetHandle(FHandle->Clone().release());
}

void TgmSpreadSheetCellStyle::Changed()
{
    // FPrevHandle is emptied before anyone is called, so an update started from a notice can use
    // it while prev still keeps the old handle alive.
    TgmSpreadSheetCellStyleHandle* prev = FPrevHandle;
    FPrevHandle = nullptr; // the reference moves to prev
    try {
        // Compared by content, since the clone is a different object even when untouched.
        if (FHandle->IsEqual(prev)) {
            // Set and set back: nothing changed, nobody needs to hear of it.
            gmSpreadSheetReplaceHandle(FHandle, prev);
        } else {
            // The table is given a copy because FHandle still holds the working clone until
            // ShowEditResult replaces it.
            TgmSpreadSheetCellStyleHandle* interned = CellStyles()->AddStyle(FHandle->Clone());
            // Told also when a handle set inside the update is already the
            // interned one: the content did change.
            ShowEditResult(prev, interned);
        }
    } catch (...) {
        prev->Release();
        throw;
    }
    prev->Release();
}

void TgmSpreadSheetCellStyle::DoChanged()
{
    FOwner->CellStyleChanged();
}

void TgmSpreadSheetCellStyle::DoHandleChanged(TgmSpreadSheetCellStyleHandle* APrevHandle,
                                              TgmSpreadSheetCellStyleHandle* ANewHandle)
{
    FOwner->ProcessStyleChanges(APrevHandle, ANewHandle);
}

void TgmSpreadSheetCellStyle::SetAlignHorz(TgmSpreadSheetDataAlignHorz AValue)
{
    // Without the check, setting the same value would clone the handle and send CellStyleChanging
    // for nothing. The setters that follow test first for the same reason.
    if (AValue != AlignHorz())
        Update([&] { FHandle->SetAlignHorz(AValue); });
}

void TgmSpreadSheetCellStyle::SetAlignHorzIndent(qint32 AValue)
{
    if (AValue != AlignHorzIndent())
        Update([&] { FHandle->SetAlignHorzIndent(AValue); });
}

void TgmSpreadSheetCellStyle::SetAlignVert(TgmSpreadSheetDataAlignVert AValue)
{
    if (AValue != AlignVert())
        Update([&] { FHandle->SetAlignVert(AValue); });
}

void TgmSpreadSheetCellStyle::SetRotation(qint32 AValue)
{
    if (AValue != Rotation())
        Update([&] { FHandle->SetRotation(AValue); });
}

void TgmSpreadSheetCellStyle::SetStates(TgmSpreadSheetCellStates AValue)
{
    if (AValue != States())
        Update([&] { FHandle->SetStates(AValue); });
}

void TgmSpreadSheetCellStyle::SetState(TgmSpreadSheetCellState AState, bool AValue)
{
    TgmSpreadSheetCellStates states = States();
    if (AValue)
        states.Include(AState);
    else
        states.Exclude(AState);
    // SetStates compares the whole set, so including a state that is already there changes
    // nothing.
    SetStates(states);
}

TgmSpreadSheetCellBrush* TgmSpreadSheetCellStyle::Brush() const
{
    // Made on first request and kept, so callers get the same pointer until the style goes. The
    // cast is needed because the facade can edit the style through its owner pointer.
    if (!FBrush)
        FBrush = std::make_unique<TgmSpreadSheetCellBrush>(const_cast<TgmSpreadSheetCellStyle*>(this));
    return FBrush.get();
}

TgmSpreadSheetCellDataFormat* TgmSpreadSheetCellStyle::DataFormat() const
{
    if (!FDataFormat)
        FDataFormat = std::make_unique<TgmSpreadSheetCellDataFormat>(const_cast<TgmSpreadSheetCellStyle*>(this));
    return FDataFormat.get();
}

TgmSpreadSheetCellFont* TgmSpreadSheetCellStyle::Font() const
{
    if (!FFont)
        FFont = std::make_unique<TgmSpreadSheetCellFont>(const_cast<TgmSpreadSheetCellStyle*>(this));
    return FFont.get();
}

TgmSpreadSheetCellBorder* TgmSpreadSheetCellStyle::Borders(TuiBorder ABorder) const
{
    std::unique_ptr<TgmSpreadSheetCellBorder>& border = FBorders.at(ABorder);
    if (!border)
        border = std::make_unique<TgmSpreadSheetCellBorder>(const_cast<TgmSpreadSheetCellStyle*>(this), ABorder);
    return border.get();
}

void TgmSpreadSheetCellStyle::SetIsDefault(bool AValue)
{
    if (AValue)
        SetHandle(CellStyles()->DefaultStyle());
}

void TgmSpreadSheetCellStyle::Assign(const TgmSpreadSheetCellStyle& AStyle)
{
    if (AStyle.Handle() == FHandle)
        return;
    // One update gathers up to twelve part changes, eight values and four borders, into one clone
    // and one round of notices.
    Update([&] {
        SetAlignHorz(AStyle.AlignHorz());
        SetAlignHorzIndent(AStyle.AlignHorzIndent());
        SetAlignVert(AStyle.AlignVert());
        SetRotation(AStyle.Rotation());
        SetBrush(*AStyle.Brush());
        SetDataFormat(*AStyle.DataFormat());
        SetFont(*AStyle.Font());
        SetStates(AStyle.States());
        for (TuiBorder side : {bLeft, bTop, bRight, bBottom})
            SetBorder(side, *AStyle.Borders(side));
    });
}

void TgmSpreadSheetCellStyle::Merge(const TgmSpreadSheetCellStyle& AColumnStyle, const TgmSpreadSheetCellStyle& ARowStyle)
{
    // The row style wins unless it is the default one.
    const TgmSpreadSheetCellStyle& source = ARowStyle.IsDefault() ? AColumnStyle : ARowStyle;
    if (AColumnStyle.Handle() == ARowStyle.Handle()) {
        // Inside an update FHandle is the private clone that later setters write into directly.
        // Putting the shared handle there would let those writes reach other styles using it, so
        // the content is copied instead.
        if (IsUpdateLocked())
            Assign(source);
        else
            SetHandle(source.Handle());
        return;
    }
    Update([&] {
        Assign(source);
        // Only a styled column lends its side borders to a styled row; a
        // default row or column takes nothing away from the other's borders.
        if (&source == &ARowStyle && !AColumnStyle.IsDefault()) {
            // A bold row crossing a column with a red left border gives a bold cell with that left
            // border; top and bottom stay the row's.
            SetBorder(bLeft, *AColumnStyle.Borders(bLeft));
            SetBorder(bRight, *AColumnStyle.Borders(bRight));
        }
    });
}
