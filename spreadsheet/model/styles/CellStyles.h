#pragma once
// The style cache of a workbook: one interning table of cell style handles
// (TgmSpreadSheetCellStyles) over four part tables of fonts, brushes,
// borders and number formats, each with its default handle, the built-in
// number formats and the palette.
//
// Interning answers the instance that stays (the argument may have been
// freed in favour of an equal one) and takes no reference: whoever keeps the
// answer calls AddRef, usually through gmSpreadSheetReplaceHandle. Finding a
// value that is already interned allocates nothing.
//
// The default cell style is kept outside the buckets: a style equal to it
// interns to it (AddStyle), and the workbook's default style facade edits it
// in place, after which it is keyed again (DefaultStyleChanged) so that
// equal styles still find it.
//
// Left out on purpose: replaceable table factories. Subclassing the tables
// is not needed by any caller; the constructor builds them directly.

#include "spreadsheet/model/styles/CellStyleHandles.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TgmSpreadSheetCellStyles;

// The frame the four part tables share: a default handle held by one
// reference, interning of typed handles and the stream and clone roads.
template <typename THandle>
class TgmSpreadSheetStylePartTable : public TgmHashTable
{
public:
    explicit TgmSpreadSheetStylePartTable(TgmSpreadSheetCellStyles* AStyles) : FStyles(AStyles) {}
    ~TgmSpreadSheetStylePartTable() override
    {
        gmSpreadSheetReplaceHandle(FDefault, static_cast<THandle*>(nullptr));
        Clear();
    }

    TgmSpreadSheetCellStyles* Styles() const { return FStyles; }

    // Keys AHandle and interns it; answers the handle that stays.
    THandle* Add(std::unique_ptr<THandle> AHandle)
    {
        AHandle->CalculateHash();
        return TgmHashTable::Add(std::move(AHandle));
    }
    // A handle of this table with AHandle's values (a handle of another
    // workbook brought into this one); nullptr for nullptr.
    THandle* AddClone(const THandle* AHandle)
    {
        if (!AHandle)
            return nullptr;
        std::unique_ptr<THandle> result = CreateHandle();
        result->Assign(*AHandle);
        return Add(std::move(result));
    }
    // A new, not interned copy of the default handle.
    std::unique_ptr<THandle> CreateHandle() const { return FDefault->Clone(); }
    // A handle read from a stored record, interned.
    THandle* CreateFromStream(TuiReader& AReader)
    {
        std::unique_ptr<THandle> result = CreateHandle();
        result->LoadFromStream(AReader);
        return Add(std::move(result));
    }

protected:
    THandle* Default() const { return FDefault; }
    void SetDefault(THandle* AHandle) { gmSpreadSheetReplaceHandle(FDefault, AHandle); }

private:
    TgmSpreadSheetCellStyles* FStyles;
    THandle* FDefault = nullptr;
};

class TgmSpreadSheetFonts : public TgmSpreadSheetStylePartTable<TgmSpreadSheetFontHandle>
{
public:
    // Interns the default font: Calibri, 11 points, charset 1, clDefault.
    explicit TgmSpreadSheetFonts(TgmSpreadSheetCellStyles* AStyles);

    TgmSpreadSheetFontHandle* DefaultFont() const { return Default(); }
    TgmSpreadSheetFontHandle* AddFont(std::unique_ptr<TgmSpreadSheetFontHandle> AHandle) { return Add(std::move(AHandle)); }
    // A not interned copy of the default font with charset 1.
    std::unique_ptr<TgmSpreadSheetFontHandle> CreateFont() const;
};

class TgmSpreadSheetBrushes : public TgmSpreadSheetStylePartTable<TgmSpreadSheetBrushHandle>
{
public:
    explicit TgmSpreadSheetBrushes(TgmSpreadSheetCellStyles* AStyles);

    TgmSpreadSheetBrushHandle* DefaultBrush() const { return Default(); }
    TgmSpreadSheetBrushHandle* AddBrush(std::unique_ptr<TgmSpreadSheetBrushHandle> AHandle) { return Add(std::move(AHandle)); }
    std::unique_ptr<TgmSpreadSheetBrushHandle> CreateBrush() const { return CreateHandle(); }
};

class TgmSpreadSheetBorders : public TgmSpreadSheetStylePartTable<TgmSpreadSheetBordersHandle>
{
public:
    explicit TgmSpreadSheetBorders(TgmSpreadSheetCellStyles* AStyles);

    TgmSpreadSheetBordersHandle* DefaultBorders() const { return Default(); }
    TgmSpreadSheetBordersHandle* AddBorders(std::unique_ptr<TgmSpreadSheetBordersHandle> AHandle)
    {
        return Add(std::move(AHandle));
    }
    std::unique_ptr<TgmSpreadSheetBordersHandle> CreateBorders() const { return CreateHandle(); }
};

// The built-in number formats of a workbook, each held by one reference.
class TgmSpreadSheetPredefinedFormats
{
public:
    TgmSpreadSheetPredefinedFormats() = default;
    ~TgmSpreadSheetPredefinedFormats() { Clear(); }
    TgmSpreadSheetPredefinedFormats(const TgmSpreadSheetPredefinedFormats&) = delete;
    TgmSpreadSheetPredefinedFormats& operator=(const TgmSpreadSheetPredefinedFormats&) = delete;

    void Add(TgmSpreadSheetFormatHandle* AHandle);
    void Clear();
    int Count() const { return int(FItems.size()); }
    TgmSpreadSheetFormatHandle* Items(int AIndex) const;
    bool Contains(const TgmSpreadSheetFormatHandle* AHandle) const;

    // The first handle with the id; nullptr when none.
    TgmSpreadSheetFormatHandle* GetFormatHandleByID(qint32 AID) const;
    // The id of the first handle whose code equals AFormatCode exactly
    // (case-sensitive); -1 when none.
    qint32 GetIDByFormatCode(const QString& AFormatCode) const;

private:
    std::vector<TgmSpreadSheetFormatHandle*> FItems;
};

class TgmSpreadSheetFormats : public TgmSpreadSheetStylePartTable<TgmSpreadSheetFormatHandle>
{
public:
    // Builds the built-in formats (the currency ones from the user's locale
    // as it is now); the first, GENERAL (id 0), becomes the default.
    explicit TgmSpreadSheetFormats(TgmSpreadSheetCellStyles* AStyles);
    ~TgmSpreadSheetFormats() override;

    TgmSpreadSheetFormatHandle* DefaultFormat() const { return Default(); }
    TgmSpreadSheetPredefinedFormats& PredefinedFormats() { return FPredefinedFormats; }
    const TgmSpreadSheetPredefinedFormats& PredefinedFormats() const { return FPredefinedFormats; }

    // A new handle with the code and id, interned.
    TgmSpreadSheetFormatHandle* AddFormat(const QString& AFormatCode, qint32 AFormatCodeID);
    // Reads a number-format record and interns it.
    TgmSpreadSheetFormatHandle* CreateFromStream(TuiReader& AReader);
    // True for a code of the user's own, a code built from the locale (the
    // writers store its text), or a handle that is not one of the built-in
    // objects of this workbook.
    bool IsCustom(const TgmSpreadSheetFormatHandle* AFormat) const;

    // The code of a locale-built currency format (ids 5-8 and 41-44) from
    // the user's locale settings; empty for other ids.
    static QString BuildCurrencyFormatCode(qint32 AFormatCodeID);

private:
    void CreatePredefinedFormats();

    TgmSpreadSheetPredefinedFormats FPredefinedFormats;
};

class TgmSpreadSheetCellStyles : public TgmHashTable
{
public:
    TgmSpreadSheetCellStyles();
    // Releases the default style, frees the styles, then the part tables.
    ~TgmSpreadSheetCellStyles() override;

    TgmSpreadSheetBorders* Borders() const { return FBorders.get(); }
    TgmSpreadSheetBrushes* Brushes() const { return FBrushes.get(); }
    TgmSpreadSheetFonts* Fonts() const { return FFonts.get(); }
    TgmSpreadSheetFormats* Formats() const { return FFormats.get(); }
    TgmSpreadSheetCellStyleHandle* DefaultStyle() const { return FDefaultStyle; }

    // Not raised by the tables themselves; the workbook decides.
    std::function<void(TgmSpreadSheetCellStyles*)> OnChange;
    // The colour table of the workbook; empty means the default palette.
    std::vector<TColor> Palette;

    // A not interned handle over the given parts; each nullptr takes the
    // table's default part.
    std::unique_ptr<TgmSpreadSheetCellStyleHandle> CreateStyle(TgmSpreadSheetFontHandle* AFont = nullptr,
                                                               TgmSpreadSheetFormatHandle* AFormat = nullptr,
                                                               TgmSpreadSheetBrushHandle* ABrush = nullptr,
                                                               TgmSpreadSheetBordersHandle* ABorders = nullptr) const;
    // Interns a style: one equal to the default style answers DefaultStyle.
    TgmSpreadSheetCellStyleHandle* AddStyle(std::unique_ptr<TgmSpreadSheetCellStyleHandle> AStyle);
    // A style of this workbook with AStyle's values (AStyle may belong to
    // another workbook); nullptr for nullptr.
    TgmSpreadSheetCellStyleHandle* AddClone(const TgmSpreadSheetCellStyleHandle* AStyle);
    // Reads a whole style record, interning its parts as they are read, and
    // interns the style.
    TgmSpreadSheetCellStyleHandle* CreateStyleFromStream(TuiReader& AReader);

    // The default style was edited in place: key it again, so that equal
    // styles keep interning to it.
    void DefaultStyleChanged();

protected:
    void ItemRemoved(TgmHashTableItem* AItem) override;

private:
    std::unique_ptr<TgmSpreadSheetFonts> FFonts;
    std::unique_ptr<TgmSpreadSheetBrushes> FBrushes;
    std::unique_ptr<TgmSpreadSheetFormats> FFormats;
    std::unique_ptr<TgmSpreadSheetBorders> FBorders;
    TgmSpreadSheetCellStyleHandle* FDefaultStyle = nullptr;
};
