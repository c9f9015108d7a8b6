#pragma once
// The editable view of one interned cell style handle.
//
// An owner (a cell, a row or column, the workbook's default style, a
// conditional-formatting rule, an editing operation's temporary style) keeps
// a handle; TgmSpreadSheetCellStyle gives properties for every attribute and
// edits copy-on-write:
// - BeginUpdate (outermost) keeps the current handle as the previous one and
//   shows a private clone; the owner hears CellStyleChanging now, before
//   anything changes, and records its undo state;
// - setters write into the clone (scalars directly, parts by storing another
//   interned part);
// - EndUpdate (outermost) interns the result: a clone equal to the previous
//   handle gives the previous handle back quietly; otherwise the interned
//   handle is shown, the owner hears CellStyleChanged and then
//   ProcessStyleChanges(previous, new).
// A setter outside an update brackets itself, so one property change is one
// edit; a value equal to the current one changes nothing.
//
// The part facades (font, brush, number format, the four border sides)
// always show the owning style's current part and change it through the
// owning style's update.
//
// Left out on purpose: a virtual "release handle" step. The facade gives its
// references back quietly when it is destroyed; an owner that keeps the
// handle without the facade takes its own reference first.

#include "platform/Geometry.h"
#include "spreadsheet/model/styles/CellStyleOwner.h"
#include "spreadsheet/model/styles/StyleAccessors.h"

#include <array>
#include <functional>
#include <memory>

enum TgmSpreadSheetCellDataType : quint8;
class TgmSpreadSheetCellStyle;
class TuiVariant;

// The callback of style enumerations over areas: the style, the row and
// column it stands for (-1 for a whole column's or row's style; both -1 the
// workbook default) and the area being processed.
using TgmSpreadSheetCellStyleEnumProcRef =
    std::function<void(TgmSpreadSheetCellStyle* AStyle, int ARow, int AColumn, const TRect& AArea)>;

// One side of the style's borders.
class TgmSpreadSheetCellBorder
{
public:
    TgmSpreadSheetCellBorder(TgmSpreadSheetCellStyle* AOwner, TuiBorder AKind) : FOwner(AOwner), FKind(AKind) {}
    virtual ~TgmSpreadSheetCellBorder() = default;
    TgmSpreadSheetCellBorder(const TgmSpreadSheetCellBorder&) = delete;
    TgmSpreadSheetCellBorder& operator=(const TgmSpreadSheetCellBorder&) = delete;

    TgmSpreadSheetCellStyle* Owner() const { return FOwner; }
    TuiBorder Kind() const { return FKind; }

    TColor Color() const;
    void SetColor(TColor AValue) { ChangeBorder(Style(), AValue); }
    TgmSpreadSheetCellBorderStyle Style() const;
    void SetStyle(TgmSpreadSheetCellBorderStyle AValue) { ChangeBorder(AValue, Color()); }
    // Style sscbsDefault, colour clDefault.
    void Reset() { ChangeBorder(sscbsDefault, clDefault); }

    // Both values in one change.
    virtual void Assign(const TgmSpreadSheetCellBorder& ASource) { ChangeBorder(ASource.Style(), ASource.Color()); }
    // The values of ASource's side Kind.
    virtual void Assign(const TgmSpreadSheetBordersHandle& ASource);

protected:
    void ChangeBorder(TgmSpreadSheetCellBorderStyle AStyle, TColor AColor);

private:
    TgmSpreadSheetCellStyle* FOwner;
    TuiBorder FKind;
};

class TgmSpreadSheetCellBrush : public TgmSpreadSheetCustomBrush
{
public:
    explicit TgmSpreadSheetCellBrush(TgmSpreadSheetCellStyle* AOwner);
    TgmSpreadSheetCellStyle* Owner() const { return FOwner; }
    TgmSpreadSheetBrushHandle* Handle() const override;
    void SetHandle(TgmSpreadSheetBrushHandle* AValue) override;

private:
    TgmSpreadSheetCellStyle* FOwner;
};

class TgmSpreadSheetCellFont : public TgmSpreadSheetCustomFont
{
public:
    explicit TgmSpreadSheetCellFont(TgmSpreadSheetCellStyle* AOwner);
    TgmSpreadSheetCellStyle* Owner() const { return FOwner; }
    TgmSpreadSheetFontHandle* Handle() const override;
    void SetHandle(TgmSpreadSheetFontHandle* AValue) override;

private:
    TgmSpreadSheetCellStyle* FOwner;
};

class TgmSpreadSheetCellDataFormat : public TgmSpreadSheetCustomDataFormat
{
public:
    explicit TgmSpreadSheetCellDataFormat(TgmSpreadSheetCellStyle* AOwner);
    TgmSpreadSheetCellStyle* Owner() const { return FOwner; }
    TgmSpreadSheetFormatHandle* Handle() const override;
    void SetHandle(TgmSpreadSheetFormatHandle* AValue) override;

    bool IsDateTime() const { return Handle()->IsDateTime(); }
    bool IsText() const { return Handle()->IsText(); }
    bool IsTime() const { return Handle()->IsTime(); }
    // Renders the value with the number format and the owner's settings.
    void Format(const TuiVariant& AValue, TgmSpreadSheetCellDataType AValueType,
                TgmSpreadSheetNumberFormatResult& AResult) const;

private:
    TgmSpreadSheetCellStyle* FOwner;
};

class TgmSpreadSheetCellStyle
{
public:
    // Shows the workbook's default style.
    explicit TgmSpreadSheetCellStyle(IgmSpreadSheetCellStyleOwner* AOwner);
    // Shows AHandle; the owner hears nothing of this first assignment.
    TgmSpreadSheetCellStyle(IgmSpreadSheetCellStyleOwner* AOwner, TgmSpreadSheetCellStyleHandle* AHandle);
    // Gives its references back without telling the owner.
    virtual ~TgmSpreadSheetCellStyle();
    TgmSpreadSheetCellStyle(const TgmSpreadSheetCellStyle&) = delete;
    TgmSpreadSheetCellStyle& operator=(const TgmSpreadSheetCellStyle&) = delete;

    IgmSpreadSheetCellStyleOwner* Owner() const { return FOwner; }
    TgmSpreadSheetCellStyles* CellStyles() const { return FOwner->GetCellStyles(); }

    // The shown handle: interned outside updates, a private clone inside.
    TgmSpreadSheetCellStyleHandle* Handle() const { return FHandle; }
    // Shows another handle; the owner hears CellStyleChanging before and,
    // outside updates, CellStyleChanged after a real replacement.
    virtual void SetHandle(TgmSpreadSheetCellStyleHandle* AValue);

    void BeginUpdate();
    void EndUpdate();
    bool IsUpdateLocked() const { return FLockCount > 0; }

    // How often an outermost update began, and how often the owner heard
    // CellStyleChanging: a caller that watches both around an edit learns
    // whether the edit was one plain copy-on-write change (see ReplayEdit).
    quint32 UpdateCount() const { return FUpdateCount; }
    quint32 ChangingCount() const { return FChangingCount; }
    // Gives the owner, outside updates, what one outermost update that ends
    // on AResult tells it, without cloning or interning: CellStyleChanging
    // first; then, unless AResult is the shown handle (set and set back),
    // AResult is shown, DoChanged and DoHandleChanged(previous, AResult).
    // AResult must be interned. Only for a facade whose Changing and Changed
    // are the ones of this class.
    void ReplayEdit(TgmSpreadSheetCellStyleHandle* AResult);

    TgmSpreadSheetDataAlignHorz AlignHorz() const { return FHandle->AlignHorz(); }
    void SetAlignHorz(TgmSpreadSheetDataAlignHorz AValue);
    qint32 AlignHorzIndent() const { return FHandle->AlignHorzIndent(); }
    // Clamped to 0..250.
    void SetAlignHorzIndent(qint32 AValue);
    TgmSpreadSheetDataAlignVert AlignVert() const { return FHandle->AlignVert(); }
    void SetAlignVert(TgmSpreadSheetDataAlignVert AValue);
    qint32 Rotation() const { return FHandle->Rotation(); }
    void SetRotation(qint32 AValue);
    TgmSpreadSheetCellStates States() const { return FHandle->States(); }
    void SetStates(TgmSpreadSheetCellStates AValue);
    bool Hidden() const { return States().Contains(csHidden); }
    void SetHidden(bool AValue) { SetState(csHidden, AValue); }
    bool Locked() const { return States().Contains(csLocked); }
    void SetLocked(bool AValue) { SetState(csLocked, AValue); }
    bool ShrinkToFit() const { return States().Contains(csShrinkToFit); }
    void SetShrinkToFit(bool AValue) { SetState(csShrinkToFit, AValue); }
    bool WordWrap() const { return States().Contains(csWordWrap); }
    void SetWordWrap(bool AValue) { SetState(csWordWrap, AValue); }

    // The part facades, made on first use.
    TgmSpreadSheetCellBrush* Brush() const;
    void SetBrush(const TgmSpreadSheetCustomBrush& AValue) { Brush()->Assign(AValue); }
    TgmSpreadSheetCellDataFormat* DataFormat() const;
    void SetDataFormat(const TgmSpreadSheetCustomDataFormat& AValue) { DataFormat()->Assign(AValue); }
    TgmSpreadSheetCellFont* Font() const;
    void SetFont(const TgmSpreadSheetCustomFont& AValue) { Font()->Assign(AValue); }
    TgmSpreadSheetCellBorder* Borders(TuiBorder ABorder) const;
    void SetBorder(TuiBorder ABorder, const TgmSpreadSheetCellBorder& AValue) { Borders(ABorder)->Assign(AValue); }

    // True when the default style of the tables is shown; setting True shows
    // it, setting False does nothing.
    bool IsDefault() const { return FHandle && FHandle->IsDefault(); }
    void SetIsDefault(bool AValue);

    // Every attribute of AStyle through the setters, in one update; nothing
    // when both show the same handle.
    void Assign(const TgmSpreadSheetCellStyle& AStyle);
    // The style of a cell made from its column's and row's styles: the row
    // style unless it is the default, then the column style; when both are
    // styled, the left and right borders come from the column.
    void Merge(const TgmSpreadSheetCellStyle& AColumnStyle, const TgmSpreadSheetCellStyle& ARowStyle);

    // Runs AProc inside one update; the update ends also when AProc raises.
    template <typename TProc>
    void Update(TProc&& AProc)
    {
        BeginUpdate();
        try {
            AProc();
        } catch (...) {
            EndUpdate();
            throw;
        }
        EndUpdate();
    }

protected:
    // The outermost BeginUpdate: keep the current handle, show a clone.
    virtual void Changing();
    // The outermost EndUpdate: intern the edited clone (see the header).
    virtual void Changed();
    // Tells the owner the edit is final.
    virtual void DoChanged();
    // Tells the owner what an edit changed.
    virtual void DoHandleChanged(TgmSpreadSheetCellStyleHandle* APrevHandle, TgmSpreadSheetCellStyleHandle* ANewHandle);

    void SetState(TgmSpreadSheetCellState AState, bool AValue);
    // Stores the handle; a real replacement outside updates calls DoChanged.
    void StoreHandle(TgmSpreadSheetCellStyleHandle* AValue);
    // The handle kept at the outermost BeginUpdate (nullptr outside).
    TgmSpreadSheetCellStyleHandle* PrevHandle() const { return FPrevHandle; }

private:
    // An edit's interned result is shown and the owner told of it.
    void ShowEditResult(TgmSpreadSheetCellStyleHandle* APrevHandle, TgmSpreadSheetCellStyleHandle* ANewHandle);

    IgmSpreadSheetCellStyleOwner* FOwner;
    TgmSpreadSheetCellStyleHandle* FHandle = nullptr;
    TgmSpreadSheetCellStyleHandle* FPrevHandle = nullptr;
    int FLockCount = 0;
    quint32 FUpdateCount = 0;
    quint32 FChangingCount = 0;
    mutable std::unique_ptr<TgmSpreadSheetCellBrush> FBrush;
    mutable std::unique_ptr<TgmSpreadSheetCellDataFormat> FDataFormat;
    mutable std::unique_ptr<TgmSpreadSheetCellFont> FFont;
    mutable std::array<std::unique_ptr<TgmSpreadSheetCellBorder>, 4> FBorders;
};
