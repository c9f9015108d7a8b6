/*
 * Builds, compares, keys and streams the interned texts of cells. A string is filled first, by its
 * constructor or by LoadFromStream, then keyed by CalculateHash and handed to the hash table,
 * which answers the instance that stays. Its content must not change after that, because its key
 * would no longer fit. Formatted strings extend the plain record, key and comparison with their
 * runs, and a run that names a font holds a counted reference to it.
 */
#include "spreadsheet/model/SharedStrings.h"

#include "platform/Exception.h"
#include "platform/Stream.h"

#include <QtEndian>
#include <typeinfo>

namespace {

// The stored length counts UTF-16 code units, not bytes: a length of 3 reads 6 bytes, and the
// product is formed in 64 bits so that it cannot overflow. A zero or negative length gives a null
// QString and consumes nothing after the length itself.
QString ReadText(TuiReader& AReader)
{
    const qint32 length = AReader.ReadInteger();
    if (length <= 0)
        return QString();
    // ReadBytes refuses a length beyond the data before allocating.
    const QByteArray raw = AReader.ReadBytes(qint64(length) * 2);
    QString result(length, Qt::Uninitialized);
    // The stored units are little-endian. They are swapped on a big-endian host and merely copied
    // on a little-endian one, filling the whole uninitialised result.
    qFromLittleEndian<quint16>(raw.constData(), length, result.data());
    return result;
}

} // namespace

// TgmSpreadSheetFormattedSharedStringRun

TgmSpreadSheetFormattedSharedStringRun::TgmSpreadSheetFormattedSharedStringRun(qint32 AStartIndex,
                                                                               TgmSpreadSheetFontHandle* AFontHandle,
                                                                               quintptr ATag)
    : StartIndex(AStartIndex), Tag(ATag)
{
    SetFontHandle(AFontHandle);
}

TgmSpreadSheetFormattedSharedStringRun::TgmSpreadSheetFormattedSharedStringRun(
    const TgmSpreadSheetFormattedSharedStringRun& ASource)
    : StartIndex(ASource.StartIndex), Tag(ASource.Tag)
{
    // The copy shares the font object but takes a reference of its own, since both destructors
    // will give one up.
    SetFontHandle(ASource.FFontHandle);
}

// Takes over the source's reference without touching the count. Being noexcept lets std::vector
// move runs rather than copy them when it grows.
TgmSpreadSheetFormattedSharedStringRun::TgmSpreadSheetFormattedSharedStringRun(
    TgmSpreadSheetFormattedSharedStringRun&& ASource) noexcept
    : StartIndex(ASource.StartIndex), Tag(ASource.Tag), FFontHandle(ASource.FFontHandle)
{
    // Otherwise the source's destructor would give up a reference that now belongs to this run.
    ASource.FFontHandle = nullptr;
}

TgmSpreadSheetFormattedSharedStringRun& TgmSpreadSheetFormattedSharedStringRun::operator=(
    const TgmSpreadSheetFormattedSharedStringRun& ASource)
{
    StartIndex = ASource.StartIndex;
    Tag = ASource.Tag;
    SetFontHandle(ASource.FFontHandle);
    return *this;
}

TgmSpreadSheetFormattedSharedStringRun& TgmSpreadSheetFormattedSharedStringRun::operator=(
    TgmSpreadSheetFormattedSharedStringRun&& ASource) noexcept
{
    // Moving a run onto itself would release its font and then leave the handle null.
    if (this != &ASource) {
        StartIndex = ASource.StartIndex;
        Tag = ASource.Tag;
        if (FFontHandle)
            FFontHandle->Release();
        FFontHandle = ASource.FFontHandle;
        ASource.FFontHandle = nullptr;
    }
    return *this;
}

TgmSpreadSheetFormattedSharedStringRun::~TgmSpreadSheetFormattedSharedStringRun()
{
    SetFontHandle(nullptr);
}

// TgmSpreadSheetFormattedSharedStringRuns

TgmSpreadSheetFormattedSharedStringRun& TgmSpreadSheetFormattedSharedStringRuns::Items(int AIndex)
{
    // The check has to come before the cast to size_t, which would turn -1 into a huge index.
    uiCheckIndex(AIndex, Count());
    return FItems[size_t(AIndex)];
}

const TgmSpreadSheetFormattedSharedStringRun& TgmSpreadSheetFormattedSharedStringRuns::Items(int AIndex) const
{
    uiCheckIndex(AIndex, Count());
    return FItems[size_t(AIndex)];
}

TgmSpreadSheetFormattedSharedStringRun& TgmSpreadSheetFormattedSharedStringRuns::Add()
{
    // The reference returned lasts until the next Add, Append, Assign or Clear, which may move or
    // destroy the runs.
    return FItems.emplace_back();
}

TgmSpreadSheetFormattedSharedStringRun& TgmSpreadSheetFormattedSharedStringRuns::Add(
    qint32 AStartIndex, TgmSpreadSheetFontHandle* AFontHandle, quintptr ATag)
{
    return FItems.emplace_back(AStartIndex, AFontHandle, ATag);
}

// Starts are copied unchanged, so the caller keeps the ascending order: runs to be joined behind a
// text of 5 characters need Offset(5) first, which turns a start of 1 into 6.
void TgmSpreadSheetFormattedSharedStringRuns::Append(const TgmSpreadSheetFormattedSharedStringRuns& ASource)
{
    // A vector must not insert a range of its own elements, as growing invalidates the source
    // iterators. With the copy, runs A, B become A, B, A, B.
    if (&ASource == this) {
        const std::vector<TgmSpreadSheetFormattedSharedStringRun> copy = FItems;
        FItems.insert(FItems.end(), copy.begin(), copy.end());
        return;
    }
    FItems.insert(FItems.end(), ASource.FItems.begin(), ASource.FItems.end());
}

void TgmSpreadSheetFormattedSharedStringRuns::Assign(const TgmSpreadSheetFormattedSharedStringRuns& ASource)
{
    if (&ASource != this)
        FItems = ASource.FItems;
}

void TgmSpreadSheetFormattedSharedStringRuns::Offset(qint32 ADelta)
{
    for (TgmSpreadSheetFormattedSharedStringRun& run : FItems)
        run.Offset(ADelta);
}

// TgmSpreadSheetSharedString

void TgmSpreadSheetSharedString::LoadFromStream(TuiReader& AReader, TgmSpreadSheetFonts&)
{
    // The key is left as it was; the table calculates it when the string is added.
    FValue = ReadText(AReader);
}

void TgmSpreadSheetSharedString::SaveToStream(TuiWriter& AWriter) const
{
    // StreamKind is virtual, so the formatted class writes its own kind through this same method.
    AWriter.WriteInteger(StreamKind());
    AWriter.WriteWideString(FValue);
}

// Static, so the table can look up a text before a string object exists. CalculateHash uses it
// too: if the two differed, the lookup would miss plain strings already stored.
quint32 TgmSpreadSheetSharedString::KeyOf(const QString& AValue)
{
    quint32 hash = 0;
    AddToHash(hash, AValue);
    return hash;
}

void TgmSpreadSheetSharedString::CalculateHash()
{
    SetHashKey(KeyOf(FValue));
}

bool TgmSpreadSheetSharedString::IsEqualContent(const TgmHashTableItem& AItem) const
{
    // Exact, as the key is: texts differing in case are different texts.
    return FValue == static_cast<const TgmSpreadSheetSharedString&>(AItem).FValue;
}

// TgmSpreadSheetFormattedSharedString

void TgmSpreadSheetFormattedSharedString::LoadFromStream(TuiReader& AReader, TgmSpreadSheetFonts& AFonts)
{
    TgmSpreadSheetSharedString::LoadFromStream(AReader, AFonts);
    // Loading replaces the runs; old ones would otherwise stay in front of those read.
    FRuns.Clear();
    // Every run takes at least its start and a font record from the data,
    // so a hostile count cannot grow the list past what the stream holds.
    const qint32 count = AReader.ReadInteger();
    for (qint32 i = 0; i < count; ++i) {
        // Read in a statement of its own, because the evaluation order of call arguments is
        // unspecified and the start precedes the font in the record.
        const qint32 start = AReader.ReadInteger();
        FRuns.Add(start, AFonts.CreateFromStream(AReader));
    }
}

void TgmSpreadSheetFormattedSharedString::SaveToStream(TuiWriter& AWriter) const
{
    TgmSpreadSheetSharedString::SaveToStream(AWriter);
    AWriter.WriteInteger(FRuns.Count());
    for (const TgmSpreadSheetFormattedSharedStringRun& run : FRuns) {
        AWriter.WriteInteger(run.StartIndex);
        if (run.FontHandle()) {
            run.FontHandle()->SaveToStream(AWriter);
        } else {
            // The record has no way to say "the cell's font": such a run is
            // stored in the default font.
            TgmSpreadSheetFontHandle().SaveToStream(AWriter);
        }
    }
}

// Without runs the key equals that of a plain string with the same text. Tag enters neither the
// key nor the comparison, so strings differing just in tags count as equal.
void TgmSpreadSheetFormattedSharedString::CalculateHash()
{
    quint32 hash = 0;
    AddToHash(hash, Value());
    for (const TgmSpreadSheetFormattedSharedStringRun& run : FRuns) {
        AddToHash(hash, run.StartIndex);
        AddToHash(hash, run.FontHandle() ? run.FontHandle()->HashKey() : quint32(0));
    }
    SetHashKey(hash);
}

// The casts are unchecked: AItem must be a formatted string as well.
bool TgmSpreadSheetFormattedSharedString::IsEqualContent(const TgmHashTableItem& AItem) const
{
    if (!TgmSpreadSheetSharedString::IsEqualContent(AItem))
        return false;
    const auto& other = static_cast<const TgmSpreadSheetFormattedSharedString&>(AItem);
    if (FRuns.Count() != other.FRuns.Count())
        return false;
    for (int i = 0; i < FRuns.Count(); ++i) {
        const TgmSpreadSheetFormattedSharedStringRun& a = FRuns.Items(i);
        const TgmSpreadSheetFormattedSharedStringRun& b = other.FRuns.Items(i);
        // Comparing addresses is enough for interned fonts, provided that both strings took them
        // from the same font table.
        if (a.StartIndex != b.StartIndex || a.FontHandle() != b.FontHandle())
            return false;
    }
    return true;
}

std::unique_ptr<TgmSpreadSheetFormattedSharedString> TgmSpreadSheetFormattedSharedString::ProcessFontChanges(
    const TgmSpreadSheetFontHandle& APrevFont, const TgmSpreadSheetFontHandle& ANewFont,
    TgmSpreadSheetFonts& AFonts) const
{
    auto result = std::make_unique<TgmSpreadSheetFormattedSharedString>(Value());
    result->FRuns.Assign(FRuns);
    // If the cell goes from bold to italic, added holds italic and removed holds bold: a bold,
    // underlined run ends up italic and underlined.
    const TuiFontStyles added = ANewFont.Style - APrevFont.Style;
    const TuiFontStyles removed = APrevFont.Style - ANewFont.Style;
    for (int i = 0; i < result->FRuns.Count(); ++i) {
        TgmSpreadSheetFormattedSharedStringRun& run = result->FRuns.Items(i);
        if (!run.FontHandle())
            continue; // follows the cell's font already
        // An interned font may be shared by other holders and is filed under its key, so the
        // change goes into a clone.
        std::unique_ptr<TgmSpreadSheetFontHandle> font = run.FontHandle()->Clone();
        if (APrevFont.Charset != ANewFont.Charset)
            font->Charset = ANewFont.Charset;
        if (APrevFont.Color != ANewFont.Color)
            font->Color = ANewFont.Color;
        if (APrevFont.Pitch != ANewFont.Pitch)
            font->Pitch = ANewFont.Pitch;
        if (APrevFont.Script != ANewFont.Script)
            font->Script = ANewFont.Script;
        if (APrevFont.Size != ANewFont.Size)
            font->Size = ANewFont.Size;
        if (!gmSpreadSheetSameFontName(APrevFont.Name, ANewFont.Name))
            font->Name = ANewFont.Name;
        font->Style = (font->Style + added) - removed;
        // AddFont may answer an equal font that was there before instead of the clone, so the run
        // takes what it answers.
        run.SetFontHandle(AFonts.AddFont(std::move(font)));
    }
    return result;
}

// TgmSpreadSheetSharedStringTable

TgmSpreadSheetSharedString* TgmSpreadSheetSharedStringTable::Add(const QString& AValue)
{
    // The key alone proves nothing: other texts may share it, and a formatted string without runs
    // has the same key as the plain one. Hence class and text are both tested.
    TgmHashTableItem* found = FindItem(TgmSpreadSheetSharedString::KeyOf(AValue), [&AValue](TgmHashTableItem* AItem) {
        return typeid(*AItem) == typeid(TgmSpreadSheetSharedString) &&
               static_cast<TgmSpreadSheetSharedString*>(AItem)->Value() == AValue;
    });
    if (found)
        return static_cast<TgmSpreadSheetSharedString*>(found);
    return Add(std::make_unique<TgmSpreadSheetSharedString>(AValue));
}

TgmSpreadSheetSharedString* TgmSpreadSheetSharedStringTable::Add(std::unique_ptr<TgmSpreadSheetSharedString> AString)
{
    // The key must be set before the table files the string, and the runs must be complete by now.
    AString->CalculateHash();
    // Qualified, because a plain Add would choose this overload again and recurse without end.
    return TgmHashTable::Add(std::move(AString));
}

int TgmSpreadSheetSharedStringTable::UniqueCount()
{
    return ItemCount();
}

TgmSpreadSheetSharedString* TgmSpreadSheetSharedStringTable::LoadItemFromStream(TuiReader& AReader)
{
    // The kind picks the class that can read the rest of the record. If reading throws, the item
    // is freed and the table stays as it was.
    std::unique_ptr<TgmSpreadSheetSharedString> item = CreateItem(AReader.ReadInteger());
    item->LoadFromStream(AReader, *FFontTable);
    return Add(std::move(item));
}

std::unique_ptr<TgmSpreadSheetSharedString> TgmSpreadSheetSharedStringTable::CreateItem(qint32 AKind)
{
    if (AKind == 0)
        return std::make_unique<TgmSpreadSheetSharedString>();
    return std::make_unique<TgmSpreadSheetFormattedSharedString>();
}
