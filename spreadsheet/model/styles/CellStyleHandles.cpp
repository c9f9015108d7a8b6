/*
 * Copies, streams, hashes and compares the values that make up a cell's look, so that equal ones
 * can be found and shared. An edit takes a Clone, changes it, and CalculateHash must then run
 * again, because setters and Assign leave the key alone; IsEqualContent settles whether two items
 * with one key really match. Fonts and number formats also keep a lazily built object that is
 * dropped when their values are replaced through the methods here. The cell style handle owns no
 * part values, only counted references, and its key is built from the parts' addresses.
 */
#include "spreadsheet/model/styles/CellStyleHandles.h"

#include "platform/Localizer.h"
#include "platform/Stream.h"
#include "spreadsheet/model/numberformat/NumberFormatFacade.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/base/Messages.h"

#include <algorithm>
#include <typeinfo>

namespace {

// A stored enumeration byte; values past ALast mean a damaged record.
template <typename E>
E ReadEnum(TuiReader& AReader, E ALast)
{
    const quint8 value = AReader.ReadByte();
    // The check comes before the cast, so no out-of-range value ever exists as an E. ALast itself
    // is accepted: with a last value of 4, a stored 4 passes and 5 raises.
    if (value > quint8(ALast))
        throw EgmSpreadSheetFormatError(sgmErrorDocumentIsCorrupted.Text());
    return E(value);
}

} // namespace

// Folds only a-z by subtracting 32, so "Arial" matches "ARIAL" ('r' 114 becomes 'R' 82), while
// accented letters must match exactly. No locale is involved, so the answer is the same on every
// system.
bool gmSpreadSheetSameFontName(const QString& A, const QString& B)
{
    if (A.size() != B.size())
        return false;
    for (qsizetype i = 0; i < A.size(); ++i) {
        char16_t a = A[i].unicode();
        char16_t b = B[i].unicode();
        if (a >= u'a' && a <= u'z')
            a -= 32;
        if (b >= u'a' && b <= u'z')
            b -= 32;
        if (a != b)
            return false;
    }
    return true;
}

namespace {

// Parts are the same when they are one object or equal in content.
bool SamePart(const TgmHashTableItem* A, const TgmHashTableItem* B)
{
    // The pointer test answers first, which is the usual case for interned parts and also makes
    // two nulls equal. The content test lets styles match whose parts are equal but separate
    // objects.
    return A == B || (A && A->IsEqual(B));
}

} // namespace

// TgmSpreadSheetFontHandle

TgmSpreadSheetFontHandle::TgmSpreadSheetFontHandle() = default;
TgmSpreadSheetFontHandle::~TgmSpreadSheetFontHandle() = default;

// The font is built completely before it is stored, so an exception leaves the cache empty. The
// value fields are public and writing one does not drop the cache: call FlushCache after a direct
// change. The returned reference ends with the next FlushCache, Assign or LoadFromStream.
const TuiFont& TgmSpreadSheetFontHandle::GraphicObject() const
{
    if (!FGraphicObject) {
        auto font = std::make_unique<TuiFont>();
        AssignToFont(*font);
        FGraphicObject = std::move(font);
    }
    return *FGraphicObject;
}

void TgmSpreadSheetFontHandle::FlushCache()
{
    FGraphicObject.reset();
}

// Pitch and Script are not passed on, so handles that differ only in these give the same graphic
// font; code that draws superscript or subscript has to read Script from the handle.
void TgmSpreadSheetFontHandle::AssignToFont(TuiFont& ATarget) const
{
    ATarget.SetPixelsPerInch(TuiFont::DefaultPixelsPerInch);
    ATarget.Charset = Charset;
    ATarget.Color = Color;
    ATarget.Size = Size;
    ATarget.Name = Name;
    ATarget.Style = Style;
}

void TgmSpreadSheetFontHandle::Assign(const TgmSpreadSheetFontHandle& ASource)
{
    Charset = ASource.Charset;
    Color = ASource.Color;
    Name = ASource.Name;
    Pitch = ASource.Pitch;
    Script = ASource.Script;
    Size = ASource.Size;
    Style = ASource.Style;
    FlushCache();
}

std::unique_ptr<TgmSpreadSheetFontHandle> TgmSpreadSheetFontHandle::Clone() const
{
    auto result = std::make_unique<TgmSpreadSheetFontHandle>();
    result->Assign(*this);
    return result;
}

// The order of reads must mirror SaveToStream, since the record carries no field tags.
void TgmSpreadSheetFontHandle::LoadFromStream(TuiReader& AReader)
{
    Charset = AReader.ReadByte();
    Color = TColor(AReader.ReadInteger());
    Size = AReader.ReadInteger();
    Name = AReader.ReadWideString();
    Pitch = ReadEnum(AReader, fpVariable);
    // Unknown style bits are dropped instead of raising: a stored 0x13 becomes 0x03.
    Style = TuiFontStyles::FromMask(AReader.ReadByte() & 0x0F);
    // Records up to version 9 have no script byte; reading one there would swallow the first byte
    // of whatever follows.
    Script = AReader.Version() > 9 ? ReadEnum(AReader, fsSubscript) : fsNone;
    FlushCache();
}

void TgmSpreadSheetFontHandle::SaveToStream(TuiWriter& AWriter) const
{
    AWriter.WriteByte(Charset);
    AWriter.WriteInteger(qint32(Color));
    AWriter.WriteInteger(Size);
    AWriter.WriteWideString(Name);
    AWriter.WriteByte(Pitch);
    AWriter.WriteByte(quint8(Style.Mask()));
    // Written unconditionally, so the stream must be read back with a version above 9.
    AWriter.WriteByte(Script);
}

void TgmSpreadSheetFontHandle::CalculateHash()
{
    quint32 hash = 0;
    // The exact name: names that differ in case only are merged when their
    // keys happen to coincide.
    AddToHash(hash, Name);
    AddToHash(hash, Charset);
    AddToHash(hash, Color);
    AddToHash(hash, Size);
    AddToHash(hash, quint8(Pitch));
    AddToHash(hash, quint8(Style.Mask()));
    AddToHash(hash, quint8(Script));
    SetHashKey(hash);
}

bool TgmSpreadSheetFontHandle::IsEqualContent(const TgmHashTableItem& AItem) const
{
    // The cast is unchecked: AItem must be a font handle. The same holds for the other
    // IsEqualContent methods, each with its own type.
    const auto& other = static_cast<const TgmSpreadSheetFontHandle&>(AItem);
    return Charset == other.Charset && Color == other.Color && Size == other.Size && Pitch == other.Pitch &&
           Style == other.Style && Script == other.Script && gmSpreadSheetSameFontName(Name, other.Name);
}

// TgmSpreadSheetBrushHandle

void TgmSpreadSheetBrushHandle::Assign(const TgmSpreadSheetBrushHandle& ASource)
{
    BackgroundColor = ASource.BackgroundColor;
    ForegroundColor = ASource.ForegroundColor;
    Style = ASource.Style;
}

std::unique_ptr<TgmSpreadSheetBrushHandle> TgmSpreadSheetBrushHandle::Clone() const
{
    auto result = std::make_unique<TgmSpreadSheetBrushHandle>();
    result->Assign(*this);
    return result;
}

void TgmSpreadSheetBrushHandle::LoadFromStream(TuiReader& AReader)
{
    // Background comes before foreground in the record. CalculateHash takes them the other way
    // round, which does no harm because the key is never compared with the stored order.
    BackgroundColor = TColor(AReader.ReadInteger());
    ForegroundColor = TColor(AReader.ReadInteger());
    Style = ReadEnum(AReader, sscfsThinThickCrossHatch);
}

void TgmSpreadSheetBrushHandle::SaveToStream(TuiWriter& AWriter) const
{
    AWriter.WriteInteger(qint32(BackgroundColor));
    AWriter.WriteInteger(qint32(ForegroundColor));
    AWriter.WriteByte(Style);
}

void TgmSpreadSheetBrushHandle::CalculateHash()
{
    quint32 hash = 0;
    AddToHash(hash, ForegroundColor);
    AddToHash(hash, BackgroundColor);
    AddToHash(hash, quint8(Style));
    SetHashKey(hash);
}

bool TgmSpreadSheetBrushHandle::IsEqualContent(const TgmHashTableItem& AItem) const
{
    const auto& other = static_cast<const TgmSpreadSheetBrushHandle&>(AItem);
    return BackgroundColor == other.BackgroundColor && ForegroundColor == other.ForegroundColor &&
           Style == other.Style;
}

// TgmSpreadSheetBordersHandle

TgmSpreadSheetBordersHandle::TgmSpreadSheetBordersHandle()
{
    // The arrays have no initialisers in the class, so without these fills a new handle would hold
    // indeterminate colours.
    BorderColor.fill(clDefault);
    BorderStyle.fill(sscbsDefault);
}

void TgmSpreadSheetBordersHandle::Assign(const TgmSpreadSheetBordersHandle& ASource)
{
    BorderColor = ASource.BorderColor;
    BorderStyle = ASource.BorderStyle;
}

std::unique_ptr<TgmSpreadSheetBordersHandle> TgmSpreadSheetBordersHandle::Clone() const
{
    auto result = std::make_unique<TgmSpreadSheetBordersHandle>();
    result->Assign(*this);
    return result;
}

void TgmSpreadSheetBordersHandle::LoadFromStream(TuiReader& AReader)
{
    // Sides are stored in TuiBorder order, colour and style together for each, so renumbering that
    // enumeration would change the meaning of existing records.
    for (int side = bLeft; side <= bBottom; ++side) {
        BorderColor[size_t(side)] = TColor(AReader.ReadInteger());
        BorderStyle[size_t(side)] = ReadEnum(AReader, sscbsNone);
    }
}

void TgmSpreadSheetBordersHandle::SaveToStream(TuiWriter& AWriter) const
{
    for (int side = bLeft; side <= bBottom; ++side) {
        AWriter.WriteInteger(qint32(BorderColor[size_t(side)]));
        AWriter.WriteByte(BorderStyle[size_t(side)]);
    }
}

void TgmSpreadSheetBordersHandle::CalculateHash()
{
    quint32 hash = 0;
    for (size_t side = 0; side < 4; ++side) {
        AddToHash(hash, BorderColor[side]);
        AddToHash(hash, quint8(BorderStyle[side]));
    }
    SetHashKey(hash);
}

bool TgmSpreadSheetBordersHandle::IsEqualContent(const TgmHashTableItem& AItem) const
{
    const auto& other = static_cast<const TgmSpreadSheetBordersHandle&>(AItem);
    return BorderColor == other.BorderColor && BorderStyle == other.BorderStyle;
}

// TgmSpreadSheetFormatHandle

TgmSpreadSheetFormatHandle::TgmSpreadSheetFormatHandle() = default;

TgmSpreadSheetFormatHandle::TgmSpreadSheetFormatHandle(const QString& AFormatCode, qint32 AFormatCodeID)
    : FFormatCode(AFormatCode), FFormatCodeID(AFormatCodeID)
{
}

// Defined here because the header only forward-declares TgmSpreadSheetNumberFormat, and the
// unique_ptr needs the complete type to delete it.
TgmSpreadSheetFormatHandle::~TgmSpreadSheetFormatHandle() = default;

// Leaves the id as it was. The formatter is built from both code and id, so a switch to another
// format has to set both; either setter ends references obtained from Formatter.
void TgmSpreadSheetFormatHandle::SetFormatCode(const QString& AValue)
{
    FFormatCode = AValue;
    FFormatter.reset();
}

void TgmSpreadSheetFormatHandle::SetFormatCodeID(qint32 AValue)
{
    FFormatCodeID = AValue;
    FFormatter.reset();
}

bool TgmSpreadSheetFormatHandle::IsLocalized() const
{
    // Both ranges include their ends: 5, 8, 41 and 44 answer True, while 9, 40 and the user code
    // id -1 answer False.
    return (FFormatCodeID >= 5 && FFormatCodeID <= 8) || (FFormatCodeID >= 41 && FFormatCodeID <= 44);
}

// Parsing waits until something asks, so formats that are only loaded, compared or saved are never
// parsed. IsDateTime, IsText, IsTime and Format all come through here, and the first of them pays
// for it.
const TgmSpreadSheetNumberFormat& TgmSpreadSheetFormatHandle::Formatter() const
{
    if (!FFormatter)
        FFormatter = std::make_unique<TgmSpreadSheetNumberFormat>(FFormatCode, FFormatCodeID);
    return *FFormatter;
}

bool TgmSpreadSheetFormatHandle::IsDateTime() const
{
    return Formatter().IsDateTime();
}

bool TgmSpreadSheetFormatHandle::IsText() const
{
    return Formatter().IsText();
}

bool TgmSpreadSheetFormatHandle::IsTime() const
{
    return Formatter().IsTime();
}

void TgmSpreadSheetFormatHandle::Format(const TuiVariant& AValue, TgmSpreadSheetCellDataType AValueType,
                                        const TgmSpreadSheetCustomFormatSettings& AFormatSettings,
                                        TgmSpreadSheetNumberFormatResult& AResult) const
{
    // The formatter takes the result before the settings, the reverse of this method's own order.
    Formatter().Format(AValue, AValueType, AResult, AFormatSettings);
}

void TgmSpreadSheetFormatHandle::Assign(const TgmSpreadSheetFormatHandle& ASource)
{
    FFormatCode = ASource.FFormatCode;
    FFormatCodeID = ASource.FFormatCodeID;
    FFormatter.reset();
}

std::unique_ptr<TgmSpreadSheetFormatHandle> TgmSpreadSheetFormatHandle::Clone() const
{
    // The parsed formatter is not shared; the clone parses again when first asked.
    return std::make_unique<TgmSpreadSheetFormatHandle>(FFormatCode, FFormatCodeID);
}

void TgmSpreadSheetFormatHandle::LoadFromStream(TuiReader& AReader)
{
    FFormatCode = AReader.ReadWideString();
    FFormatCodeID = AReader.ReadInteger();
    FFormatter.reset();
}

void TgmSpreadSheetFormatHandle::SaveToStream(TuiWriter& AWriter) const
{
    AWriter.WriteWideString(FFormatCode);
    AWriter.WriteInteger(FFormatCodeID);
}

void TgmSpreadSheetFormatHandle::CalculateHash()
{
    quint32 hash = 0;
    AddToHash(hash, FFormatCode);
    SetHashKey(hash);
}

bool TgmSpreadSheetFormatHandle::IsEqualContent(const TgmHashTableItem& AItem) const
{
    const auto& other = static_cast<const TgmSpreadSheetFormatHandle&>(AItem);
    // A built-in code and the same text with id -1 stay two handles, since IsLocalized and
    // IsDependedFromRegionalSettings answer from the id alone.
    return FFormatCodeID == other.FFormatCodeID && FFormatCode == other.FFormatCode;
}

// TgmSpreadSheetCellStyleHandle

TgmSpreadSheetCellStyleHandle::~TgmSpreadSheetCellStyleHandle()
{
    // Setting null releases the reference through gmSpreadSheetReplaceHandle; a part that was
    // never set is skipped there.
    SetFont(nullptr);
    SetDataFormat(nullptr);
    SetBrush(nullptr);
    SetBorders(nullptr);
}

void TgmSpreadSheetCellStyleHandle::SetAlignHorzIndent(qint32 AValue)
{
    // For example, -3 is stored as 0 and 300 as 250.
    FAlignHorzIndent = std::clamp(AValue, 0, MaxAlignHorzIndent);
}

// FIsDefault is left out on purpose of the copy, so a clone of the default style is an ordinary
// style.
void TgmSpreadSheetCellStyleHandle::AssignAttributes(const TgmSpreadSheetCellStyleHandle& ASource)
{
    FAlignHorz = ASource.FAlignHorz;
    FAlignHorzIndent = ASource.FAlignHorzIndent;
    FAlignVert = ASource.FAlignVert;
    FStates = ASource.FStates;
    FRotation = ASource.FRotation;
}

void TgmSpreadSheetCellStyleHandle::Assign(const TgmSpreadSheetCellStyleHandle& ASource)
{
    AssignAttributes(ASource);
    // Parts are shared, not copied: each setter takes a reference to the source's part before
    // releasing the old one. Assigning a handle to itself changes nothing.
    SetFont(ASource.FFont);
    SetDataFormat(ASource.FDataFormat);
    SetBrush(ASource.FBrush);
    SetBorders(ASource.FBorders);
}

std::unique_ptr<TgmSpreadSheetCellStyleHandle> TgmSpreadSheetCellStyleHandle::Clone() const
{
    auto result = std::make_unique<TgmSpreadSheetCellStyleHandle>();
    result->Assign(*this);
    return result;
}

void TgmSpreadSheetCellStyleHandle::SaveToStream(TuiWriter& AWriter) const
{
    // All four parts must be set, as they are dereferenced without a null check. Their order is
    // part of the format, and whoever loads the record must read the parts in this order.
    FFont->SaveToStream(AWriter);
    FBrush->SaveToStream(AWriter);
    FBorders->SaveToStream(AWriter);
    FDataFormat->SaveToStream(AWriter);
    AWriter.WriteByte(FAlignHorz);
    AWriter.WriteByte(FAlignVert);
    AWriter.WriteInteger(FAlignHorzIndent);
    AWriter.WriteInteger(FRotation);
    AWriter.WriteByte(quint8(FStates.Mask()));
}

void TgmSpreadSheetCellStyleHandle::LoadAttributesFromStream(TuiReader& AReader)
{
    // The reader must stand just behind the four part records.
    FAlignHorz = ReadEnum(AReader, ssahDistributed);
    FAlignVert = ReadEnum(AReader, ssavDistributed);
    // Kept as stored: the indent is clamped only when it is set.
    FAlignHorzIndent = AReader.ReadInteger();
    FRotation = AReader.ReadInteger();
    // Only the bits of the four known states are kept: a stored 0x19 becomes 0x09, which is
    // csLocked and csWordWrap.
    FStates = TgmSpreadSheetCellStates::FromMask(AReader.ReadByte() & 0x0F);
}

void TgmSpreadSheetCellStyleHandle::CalculateHash()
{
    quint32 hash = 0;
    AddToHash(hash, quint8(FAlignHorz));
    AddToHash(hash, FAlignHorzIndent);
    AddToHash(hash, quint8(FAlignVert));
    // The parts are interned, so their identities stand for their values.
    AddToHash(hash, quintptr(FFont));
    // Addresses differ from run to run, so this key has meaning only in memory. The parts must be
    // interned before it is calculated, or equal styles would get different keys.
    AddToHash(hash, quintptr(FDataFormat));
    AddToHash(hash, quintptr(FBrush));
    AddToHash(hash, quintptr(FBorders));
    AddToHash(hash, FRotation);
    // A state missing from this list would only make more keys coincide; IsEqualContent compares
    // the whole set.
    for (TgmSpreadSheetCellState state : {csLocked, csHidden, csShrinkToFit, csWordWrap})
        AddToHash(hash, quint8(FStates.Contains(state) ? 1 : 0));
    SetHashKey(hash);
}

bool TgmSpreadSheetCellStyleHandle::IsEqualContent(const TgmHashTableItem& AItem) const
{
    const auto& other = static_cast<const TgmSpreadSheetCellStyleHandle&>(AItem);
    return FAlignHorz == other.FAlignHorz && FAlignHorzIndent == other.FAlignHorzIndent &&
           FAlignVert == other.FAlignVert && FRotation == other.FRotation && FStates == other.FStates &&
           SamePart(FFont, other.FFont) && SamePart(FDataFormat, other.FDataFormat) &&
           SamePart(FBrush, other.FBrush) && SamePart(FBorders, other.FBorders);
}
