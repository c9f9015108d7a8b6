#pragma once
// The interned values behind a cell's look: a font, a brush (fill), a set of
// four borders, a number format, and the cell style handle that ties one of
// each together with the alignment, rotation and protection states.
//
// Every handle is a TgmHashTableItem: equal values are interned once per
// workbook (CellStyles.h holds the tables) and shared by reference counting,
// so a million formatted cells cost as many style objects as there are
// distinct looks. A handle may be changed freely until it is interned and
// never afterwards: an edit clones, changes the clone and interns that.
//
// Each handle writes its own stream record (the native format, undo
// snapshots and clipboard data); reading one back that holds values outside
// their enumerations raises EgmSpreadSheetFormatError, so no stored byte can
// index past a drawing table later.
//
// Left out on purpose: pitch and character set are stored and compared but
// do not reach the font engine (it picks glyphs by Unicode).

#include "platform/Font.h"
#include "platform/Graphics.h"
#include "spreadsheet/model/storage/HashTable.h"
#include "spreadsheet/model/base/StyleEnums.h"

#include <QString>
#include <array>
#include <memory>

enum TgmSpreadSheetCellDataType : quint8;
class TuiReader;
class TuiWriter;
class TuiVariant;
class TgmSpreadSheetCustomFormatSettings;
class TgmSpreadSheetNumberFormat;
struct TgmSpreadSheetNumberFormatResult;

// Stores a counted reference to an interned item: when ANewHandle is already
// stored answers False and changes nothing; otherwise stores it, takes a
// reference to it and gives one back on the old item (either may be null).
// Every counted reference of the style model is written through here.
template <typename T>
bool gmSpreadSheetReplaceHandle(T*& AVariable, T* ANewHandle)
{
    if (AVariable == ANewHandle)
        return false;
    T* old = AVariable;
    AVariable = ANewHandle;
    if (ANewHandle)
        ANewHandle->AddRef();
    if (old)
        old->Release();
    return true;
}

// Font names are the same when only ASCII letters differ in case (the font
// engine's own rule for face names).
bool gmSpreadSheetSameFontName(const QString& A, const QString& B);

// The protection and text-flow states of a cell (bit n is value n).
enum TgmSpreadSheetCellState : quint8 { csLocked, csHidden, csShrinkToFit, csWordWrap };
using TgmSpreadSheetCellStates = TuiSet<TgmSpreadSheetCellState, 8>;

class TgmSpreadSheetFontHandle : public TgmHashTableItem
{
public:
    TgmSpreadSheetFontHandle();
    ~TgmSpreadSheetFontHandle() override;

    quint8 Charset = 1;
    TColor Color = clDefault;
    QString Name = QStringLiteral("Calibri");
    TuiFontPitch Pitch = fpDefault;
    TuiFontScript Script = fsNone;
    qint32 Size = 11; // points
    TuiFontStyles Style;

    // A font made from the values on first use, at 96 pixels per inch.
    const TuiFont& GraphicObject() const;
    // Drops the cached GraphicObject.
    void FlushCache();
    // Sets ATarget's pixels-per-inch to 96, then its charset, colour, size,
    // name and style.
    void AssignToFont(TuiFont& ATarget) const;

    void Assign(const TgmSpreadSheetFontHandle& ASource);
    std::unique_ptr<TgmSpreadSheetFontHandle> Clone() const;
    void LoadFromStream(TuiReader& AReader);
    void SaveToStream(TuiWriter& AWriter) const;

    void CalculateHash() override;
    // Names compare ignoring ASCII case; every other value exactly.
    bool IsEqualContent(const TgmHashTableItem& AItem) const override;

private:
    mutable std::unique_ptr<TuiFont> FGraphicObject;
};

class TgmSpreadSheetBrushHandle : public TgmHashTableItem
{
public:
    // The colour of a solid fill and of the 1-bits of a pattern.
    TColor BackgroundColor = clDefault;
    // The colour of the 0-bits of a pattern.
    TColor ForegroundColor = clDefault;
    TgmSpreadSheetCellFillStyle Style = sscfsSolid;

    void Assign(const TgmSpreadSheetBrushHandle& ASource);
    std::unique_ptr<TgmSpreadSheetBrushHandle> Clone() const;
    void LoadFromStream(TuiReader& AReader);
    void SaveToStream(TuiWriter& AWriter) const;

    void CalculateHash() override;
    bool IsEqualContent(const TgmHashTableItem& AItem) const override;
};

class TgmSpreadSheetBordersHandle : public TgmHashTableItem
{
public:
    TgmSpreadSheetBordersHandle();

    // By side, indexed by TuiBorder.
    std::array<TColor, 4> BorderColor;
    TgmSpreadSheetCellBordersStyles BorderStyle;

    void Assign(const TgmSpreadSheetBordersHandle& ASource);
    std::unique_ptr<TgmSpreadSheetBordersHandle> Clone() const;
    void LoadFromStream(TuiReader& AReader);
    void SaveToStream(TuiWriter& AWriter) const;

    void CalculateHash() override;
    bool IsEqualContent(const TgmHashTableItem& AItem) const override;
};

class TgmSpreadSheetFormatHandle : public TgmHashTableItem
{
public:
    TgmSpreadSheetFormatHandle();
    TgmSpreadSheetFormatHandle(const QString& AFormatCode, qint32 AFormatCodeID);
    ~TgmSpreadSheetFormatHandle() override;

    const QString& FormatCode() const { return FFormatCode; }
    void SetFormatCode(const QString& AValue);
    // The built-in id 0-49, or -1 for a code of the user's own.
    qint32 FormatCodeID() const { return FFormatCodeID; }
    void SetFormatCodeID(qint32 AValue);

    bool IsDateTime() const;
    bool IsText() const;
    bool IsTime() const;
    // Only the short date (14) follows the regional settings as it renders.
    bool IsDependedFromRegionalSettings() const { return FFormatCodeID == 14; }
    // The currency codes (5-8, 41-44) were built from the locale.
    bool IsLocalized() const;

    // The parsed format, made on first use.
    const TgmSpreadSheetNumberFormat& Formatter() const;
    void Format(const TuiVariant& AValue, TgmSpreadSheetCellDataType AValueType,
                const TgmSpreadSheetCustomFormatSettings& AFormatSettings,
                TgmSpreadSheetNumberFormatResult& AResult) const;

    void Assign(const TgmSpreadSheetFormatHandle& ASource);
    std::unique_ptr<TgmSpreadSheetFormatHandle> Clone() const;
    void LoadFromStream(TuiReader& AReader);
    void SaveToStream(TuiWriter& AWriter) const;

    // The key is the code alone; equality also asks for the same id.
    void CalculateHash() override;
    bool IsEqualContent(const TgmHashTableItem& AItem) const override;

private:
    QString FFormatCode;
    qint32 FFormatCodeID = -1;
    mutable std::unique_ptr<TgmSpreadSheetNumberFormat> FFormatter;
};

class TgmSpreadSheetCellStyles;

class TgmSpreadSheetCellStyleHandle : public TgmHashTableItem
{
public:
    static constexpr qint32 MaxAlignHorzIndent = 250;

    TgmSpreadSheetCellStyleHandle() = default;
    // Gives back the references to the four parts.
    ~TgmSpreadSheetCellStyleHandle() override;

    TgmSpreadSheetDataAlignHorz AlignHorz() const { return FAlignHorz; }
    void SetAlignHorz(TgmSpreadSheetDataAlignHorz AValue) { FAlignHorz = AValue; }
    qint32 AlignHorzIndent() const { return FAlignHorzIndent; }
    // Clamped to 0..250.
    void SetAlignHorzIndent(qint32 AValue);
    TgmSpreadSheetDataAlignVert AlignVert() const { return FAlignVert; }
    void SetAlignVert(TgmSpreadSheetDataAlignVert AValue) { FAlignVert = AValue; }
    // Text rotation as the file formats give it; not interpreted here.
    qint32 Rotation() const { return FRotation; }
    void SetRotation(qint32 AValue) { FRotation = AValue; }
    TgmSpreadSheetCellStates States() const { return FStates; }
    void SetStates(TgmSpreadSheetCellStates AValue) { FStates = AValue; }

    // The interned parts; each is held by one reference.
    TgmSpreadSheetBordersHandle* Borders() const { return FBorders; }
    void SetBorders(TgmSpreadSheetBordersHandle* AValue) { gmSpreadSheetReplaceHandle(FBorders, AValue); }
    TgmSpreadSheetBrushHandle* Brush() const { return FBrush; }
    void SetBrush(TgmSpreadSheetBrushHandle* AValue) { gmSpreadSheetReplaceHandle(FBrush, AValue); }
    TgmSpreadSheetFormatHandle* DataFormat() const { return FDataFormat; }
    void SetDataFormat(TgmSpreadSheetFormatHandle* AValue) { gmSpreadSheetReplaceHandle(FDataFormat, AValue); }
    TgmSpreadSheetFontHandle* Font() const { return FFont; }
    void SetFont(TgmSpreadSheetFontHandle* AValue) { gmSpreadSheetReplaceHandle(FFont, AValue); }

    // True only for the default style of a style table.
    bool IsDefault() const { return FIsDefault; }

    // Copies alignment, indent, states and rotation.
    void AssignAttributes(const TgmSpreadSheetCellStyleHandle& ASource);
    // AssignAttributes, then the four parts.
    void Assign(const TgmSpreadSheetCellStyleHandle& ASource);
    // A new, not interned handle with the same values (never the default).
    std::unique_ptr<TgmSpreadSheetCellStyleHandle> Clone() const;

    // The whole record: the four part records, then the attributes.
    void SaveToStream(TuiWriter& AWriter) const;
    // Reads the attributes that follow the part records (the style table
    // reads and interns the parts, CreateStyleFromStream).
    void LoadAttributesFromStream(TuiReader& AReader);

    void CalculateHash() override;
    bool IsEqualContent(const TgmHashTableItem& AItem) const override;

private:
    friend class TgmSpreadSheetCellStyles;

    TgmSpreadSheetDataAlignHorz FAlignHorz = ssahGeneral;
    qint32 FAlignHorzIndent = 0;
    TgmSpreadSheetDataAlignVert FAlignVert = ssavBottom;
    qint32 FRotation = 0;
    TgmSpreadSheetCellStates FStates{csLocked};
    TgmSpreadSheetBordersHandle* FBorders = nullptr;
    TgmSpreadSheetBrushHandle* FBrush = nullptr;
    TgmSpreadSheetFormatHandle* FDataFormat = nullptr;
    TgmSpreadSheetFontHandle* FFont = nullptr;
    bool FIsDefault = false;
};
