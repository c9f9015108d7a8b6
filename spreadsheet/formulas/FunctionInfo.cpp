/*
 * Keeps the program's table of worksheet function rows and answers lookups by name or number. A
 * lookup by name strips the file prefix, brings the sorted row list and the hash index up to date
 * if they are stale, then probes the index. Two flags tie these structures together: changes that
 * may disturb the order clear FSorted, and those that rename or remove rows clear FNameIndexValid,
 * so the work is put off until needed. Rows are held by unique_ptr, so a row keeps its address
 * while the list is sorted or grows. Registered groups fill the one shared repository when it is
 * first asked for.
 */
#include "spreadsheet/formulas/FunctionInfo.h"

#include "platform/Localizer.h"
#include "spreadsheet/formulas/FunctionNames.h"
#include "spreadsheet/model/base/FormatSettings.h"

#include <algorithm>

namespace {

// Indexed by a row's PrefixID; entry 1 is also the prefix that StripPrefix removes, and the length
// below must match it.
const QLatin1StringView gmFunctionPrefixes[] = {QLatin1StringView(""), QLatin1StringView("_xlfn.")};
constexpr qsizetype gmFunctionPrefixLength = 6;

// Any letter without a case of its own, 'V' included, counts as a required value.
TgmSpreadSheetFunctionParamKind ParamKindFromCode(char code)
{
    switch (code) {
    case 'A': return fpkArray;
    case 'U': return fpkUnlimited;
    case 'v': return fpkNonRequiredValue;
    case 'a': return fpkNonRequiredArray;
    case 'u': return fpkNonRequiredUnlimited;
    default: return fpkValue;
    }
}

// Function names are compared ignoring case, the same way for sorting and
// for the search, so that the binary search agrees with the order.
int CompareNames(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive);
}

// CompareNames(a, b) == 0, with the all-ASCII names of the table and the
// parser compared directly.
bool SameName(QStringView a, QStringView b)
{
    // A difference in length does not settle inequality here; the full comparison decides.
    if (a.size() != b.size())
        return CompareNames(a, b) == 0;
    auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; };
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        // Tested before the letters are compared, because a non-ASCII character can fold to an
        // ASCII one: the Kelvin sign equals k when case is ignored.
        if (x >= 0x80 || y >= 0x80)
            return CompareNames(a, b) == 0;
        if (fold(x) != fold(y))
            return false;
    }
    return true;
}

} // namespace

// Every kind starts as a required value, and whatever the array held before is discarded.
void InitParamInfo(int AParamCount, int& AOutCount, TgmSpreadSheetFunctionParamKindInfo& AParamKind)
{
    AOutCount = AParamCount;
    AParamKind.assign(size_t(std::max(AParamCount, 0)), fpkValue);
}

void TgmSpreadSheetFunctionParamInfo::operator()(int& AParamCount,
                                                 TgmSpreadSheetFunctionParamKindInfo& AParamKind) const
{
    // The length of the code is the parameter count, so "VAu" gives three: value, array, optional
    // unlimited. A row without a code yields zero parameters.
    const int count = FCode ? int(qstrlen(FCode)) : 0;
    InitParamInfo(count, AParamCount, AParamKind);
    for (int i = 0; i < count; ++i)
        AParamKind[size_t(i)] = ParamKindFromCode(FCode[i]);
}

// TgmSpreadSheetFunctionInfo

QString TgmSpreadSheetFunctionInfo::GetPrefix() const
{
    if (PrefixID < 0 || PrefixID >= int(std::size(gmFunctionPrefixes)))
        return QString();
    return gmFunctionPrefixes[PrefixID];
}

QString TgmSpreadSheetFunctionInfo::ToString() const
{
    QString result = Name;
    if (!ParamInfo)
        return result + QLatin1String("(?)");
    int count = 0;
    TgmSpreadSheetFunctionParamKindInfo kinds;
    ParamInfo(count, kinds);
    result += u'(';
    const QString arrayWord = sfnParamArray.Text();
    const QString valueWord = sfnParamValue.Text();
    for (int i = 0; i < count; ++i) {
        const TgmSpreadSheetFunctionParamKind kind = kinds[size_t(i)];
        const bool optional =
            kind == fpkNonRequiredValue || kind == fpkNonRequiredArray || kind == fpkNonRequiredUnlimited;
        // Parameters are numbered by position across both words, so an array in second place reads
        // array2 even when it is the only array.
        QString text = (kind == fpkArray || kind == fpkNonRequiredArray ? arrayWord : valueWord) +
                       QString::number(i + 1);
        if (optional)
            text = u'[' + text + u']';
        result += text;
        if (kind == fpkUnlimited || kind == fpkNonRequiredUnlimited)
            result += QLatin1String(", ...");
        else if (i < count - 1)
            result += QLatin1String(", ");
    }
    return result + u')';
}

// Changes only Name. The caller has to mark the order and the name index stale when the new name
// may compare differently, as Add and TranslationChanged do.
void TgmSpreadSheetFunctionInfo::UpdateInfo(const TgmSpreadSheetFormatSettings* AFormatSettings)
{
    if (!NamePtr)
        return;
    Name = AFormatSettings ? AFormatSettings->GetFunctionName(*NamePtr) : NamePtr->Text().toUpper();
}

// TgmSpreadSheetFunctionsRepository

TgmSpreadSheetFunctionInfo* TgmSpreadSheetFunctionsRepository::Add(
    const TuiResourceString& AName, TgmSpreadSheetFunction AProc, TgmSpreadSheetFunctionParamInfo AParamInfo,
    TgmSpreadSheetFunctionResultKind AResultKind, quint16 AToken, TgmSpreadSheetFunctionType AType,
    const TuiResourceString* ADescription, int APrefixID, bool AAvailableInContainerControls)
{
    const QString name = AName.Text();
    // This lookup also leaves the table sorted and the index valid, so a row appended below goes
    // straight to its sorted place and into the index.
    TgmSpreadSheetFunctionInfo* info = GetInfoByName(name);
    if (info)
        AToken = info->Token; // a row that exists keeps the number it was registered with
    else
        info = Append(name.toUpper());
    info->NamePtr = &AName;
    info->DescriptionPtr = ADescription;
    info->PrefixID = APrefixID;
    info->Proc = AProc;
    info->ParamInfo = AParamInfo;
    info->ResultKind = AResultKind;
    info->Token = AToken;
    info->TypeID = AType;
    info->AvailableInContainerControls = AAvailableInContainerControls;
    const QString oldName = info->Name;
    info->UpdateInfo();
    // A change of case alone disturbs neither the order nor the hashes, as both ignore case. Any
    // other change leaves the row in the wrong place and under an old hash.
    if (CompareNames(oldName, info->Name) != 0) {
        SetSorted(false);
        FNameIndexValid = false;
    }
    return info;
}

// Does not look for an existing row, so adding a name twice makes two rows. NamePtr stays null,
// which is why a later change of translation leaves the name as it is.
TgmSpreadSheetFunctionInfo* TgmSpreadSheetFunctionsRepository::AddUnknown(const QString& AName,
                                                                          TgmSpreadSheetFunctionType)
{
    TgmSpreadSheetFunctionInfo* info = Append(AName);
    info->Token = gmSpreadSheetFunctionNoToken;
    return info;
}

QStringView TgmSpreadSheetFunctionsRepository::StripPrefix(QStringView AName)
{
    // The prefix is skipped once per level, so a name that carries it twice
    // still finds its row.
    while (AName.size() > gmFunctionPrefixLength && AName.front() == u'_' &&
           AName.startsWith(gmFunctionPrefixes[1], Qt::CaseInsensitive))
        AName = AName.sliced(gmFunctionPrefixLength);
    return AName;
}

// Valid only while FSorted is set. With ABS, MAX, SUM and a search for MIN, MAX moves low to 2,
// SUM moves high to 1, and 2 is returned: the place before SUM. An empty table gives 0.
qsizetype TgmSpreadSheetFunctionsRepository::FindSorted(QStringView AName, bool& AFound) const
{
    qsizetype low = 0;
    qsizetype high = qsizetype(FItems.size()) - 1;
    while (low <= high) {
        const qsizetype middle = (low + high) / 2;
        const int c = CompareNames(FItems[size_t(middle)]->Name, AName);
        if (c < 0)
            low = middle + 1;
        else if (c > 0)
            high = middle - 1;
        else {
            AFound = true;
            return middle;
        }
    }
    AFound = false;
    return low;
}

TgmSpreadSheetFunctionInfo* TgmSpreadSheetFunctionsRepository::GetInfoByName(QStringView AName)
{
    AName = StripPrefix(AName);
    // The hash probe needs no order; sorting here is what lets later additions be inserted in
    // place.
    SetSorted(true);
    if (!FNameIndexValid)
        RebuildNameIndex();
    return FindIndexed(AName);
}

quint32 TgmSpreadSheetFunctionsRepository::NameHash(QStringView AName)
{
    // FNV-1a over the case-folded code points: folded as the comparison of
    // names folds them, so that names equal ignoring case hash alike.
    quint32 hash = 2166136261u;
    const qsizetype size = AName.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = AName[i].unicode();
        if (c < 0x80) {
            if (c >= 'A' && c <= 'Z')
                c += 'a' - 'A';
        } else {
            // A surrogate pair is joined and hashed as one code point, and the increment skips its
            // second half; a lone surrogate is hashed as it stands.
            if (QChar::isHighSurrogate(c) && i + 1 < size && AName[i + 1].isLowSurrogate())
                c = QChar::surrogateToUcs4(char16_t(c), AName[++i].unicode());
            c = QChar::toCaseFolded(c);
        }
        hash = (hash ^ quint32(c)) * 16777619u;
    }
    return hash;
}

// The row must already be in FItems, since a rebuild started here indexes the rows from that list
// and nothing else.
void TgmSpreadSheetFunctionsRepository::IndexName(TgmSpreadSheetFunctionInfo* AInfo)
{
    // With 64 slots the 32nd row still fits (64 is not above 64), and the 33rd forces a rebuild.
    // The slots left empty are what end the probe loops.
    if (size_t(FNameIndexCount + 1) * 2 > FNameIndex.size()) {
        RebuildNameIndex();
        return;
    }
    const quint32 hash = NameHash(AInfo->Name);
    // The table size is a power of two, so the mask acts as a remainder and wraps the probe from
    // the last slot to the first.
    const size_t mask = FNameIndex.size() - 1;
    size_t slot = hash & mask;
    while (FNameIndex[slot].Info)
        slot = (slot + 1) & mask;
    FNameIndex[slot] = {hash, AInfo};
    ++FNameIndexCount;
}

void TgmSpreadSheetFunctionsRepository::RebuildNameIndex()
{
    // At most half full, so that probe runs stay short.
    size_t size = 64;
    // Four slots a row leaves room to grow: 16 rows take 64 slots, 17 take 128. It also keeps
    // IndexName below its limit in the loop below, so it cannot start another rebuild.
    while (size < FItems.size() * 4)
        size *= 2;
    FNameIndex.assign(size, TNameSlot());
    FNameIndexCount = 0;
    FNameIndexValid = true;
    for (const auto& info : FItems)
        IndexName(info.get());
}

TgmSpreadSheetFunctionInfo* TgmSpreadSheetFunctionsRepository::FindIndexed(QStringView AName) const
{
    if (FNameIndex.empty())
        return nullptr;
    const quint32 hash = NameHash(AName);
    const size_t mask = FNameIndex.size() - 1;
    // The first empty slot proves the name absent, which holds because slots are never emptied
    // singly. Of rows with equal names, the one indexed first is found.
    for (size_t slot = hash & mask; FNameIndex[slot].Info; slot = (slot + 1) & mask) {
        const TNameSlot& entry = FNameIndex[slot];
        // Equal hashes may belong to different names, so the text decides; comparing hashes first
        // skips most of that work.
        if (entry.Hash == hash && SameName(entry.Info->Name, AName))
            return entry.Info;
    }
    return nullptr;
}

TgmSpreadSheetFunctionInfo* TgmSpreadSheetFunctionsRepository::Append(const QString& AName)
{
    // A new row goes where the next lookup would sort it, so the table stays
    // sorted through a batch of additions instead of being sorted again after
    // each one; while it is not sorted the row is appended.
    auto info = std::make_unique<TgmSpreadSheetFunctionInfo>();
    TgmSpreadSheetFunctionInfo* result = info.get();
    result->Name = AName;
    if (FSorted) {
        bool found = false;
        const qsizetype index = FindSorted(AName, found);
        FItems.insert(FItems.begin() + index, std::move(info));
    } else {
        FItems.push_back(std::move(info));
    }
    // A stale index is left alone, as the next lookup rebuilds it with this row included.
    if (FNameIndexValid)
        IndexName(result);
    return result;
}

TgmSpreadSheetFunctionInfo* TgmSpreadSheetFunctionsRepository::GetInfoByName(const QChar* AName,
                                                                             qsizetype ALength)
{
    if (!AName)
        return nullptr;
    // Any negative length, not just -1, means the text runs up to its terminating null character.
    if (ALength < 0) {
        ALength = 0;
        while (!AName[ALength].isNull())
            ++ALength;
    }
    return GetInfoByName(QStringView(AName, ALength));
}

TgmSpreadSheetFunctionInfo* TgmSpreadSheetFunctionsRepository::GetInfoByID(int AID) const
{
    // 255 is "no number": searching for it would answer an arbitrary row.
    if (AID == gmSpreadSheetFunctionNoToken)
        return nullptr;
    for (const auto& info : FItems)
        if (info->Token == AID)
            return info.get();
    return nullptr;
}

// Destroys the row, so pointers to it held elsewhere become invalid. Removing a name that is not
// in the table does nothing.
void TgmSpreadSheetFunctionsRepository::Remove(const TuiResourceString& AName)
{
    TgmSpreadSheetFunctionInfo* info = GetInfoByName(AName.Text());
    if (!info)
        return;
    auto it = std::find_if(FItems.begin(), FItems.end(), [info](const auto& item) { return item.get() == info; });
    FItems.erase(it);
    // The index still points at the destroyed row, and emptying just its slot would cut off rows
    // further along the same probe run. The order of the others is unaffected.
    FNameIndexValid = false;
}

bool TgmSpreadSheetFunctionsRepository::HasFunctions(TgmSpreadSheetFunctionType AType) const
{
    return std::any_of(FItems.begin(), FItems.end(),
                       [AType](const auto& info) { return info->TypeID == AType && info->IsValid(); });
}

void TgmSpreadSheetFunctionsRepository::TranslationChanged(const TgmSpreadSheetFormatSettings* AFormatSettings)
{
    // Clearing the flag first is essential: SetSorted returns early when the value is unchanged,
    // so the call at the end would otherwise skip the sort.
    SetSorted(false);
    FNameIndexValid = false;
    for (const auto& info : FItems)
        info->UpdateInfo(AFormatSettings);
    SetSorted(true);
}

// Passing false only marks the order as unknown and moves nothing; passing true sorts, with equal
// names keeping their relative order.
void TgmSpreadSheetFunctionsRepository::SetSorted(bool AValue)
{
    if (FSorted == AValue)
        return;
    FSorted = AValue;
    if (AValue)
        std::stable_sort(FItems.begin(), FItems.end(), [](const auto& a, const auto& b) {
            return CompareNames(a->Name, b->Name) < 0;
        });
}

namespace {

// The groups registered so far, and the repository once it exists.
struct TgmFunctionGroupRegistry
{
    std::vector<TgmSpreadSheetFunctionGroup> Groups;
    TgmSpreadSheetFunctionsRepository* Repository = nullptr;
};

// A local static is built on first call, so groups can register from static objects in other
// modules whatever order those are initialized in.
TgmFunctionGroupRegistry& FunctionGroupRegistry()
{
    static TgmFunctionGroupRegistry registry;
    return registry;
}

} // namespace

void gmSpreadSheetRegisterFunctionGroup(TgmSpreadSheetFunctionGroup AGroup)
{
    TgmFunctionGroupRegistry& registry = FunctionGroupRegistry();
    // A null group or one already registered is ignored, so its rows are not added a second time.
    if (!AGroup || std::find(registry.Groups.begin(), registry.Groups.end(), AGroup) != registry.Groups.end())
        return;
    registry.Groups.push_back(AGroup);
    if (registry.Repository)
        AGroup(*registry.Repository);
}

// The initializer runs once, even with several threads calling. A group must work on the reference
// it is given: calling this function from inside a group would re-enter the unfinished
// initialization.
TgmSpreadSheetFunctionsRepository& FunctionsRepository()
{
    static TgmSpreadSheetFunctionsRepository* repository = [] {
        static TgmSpreadSheetFunctionsRepository instance;
        TgmFunctionGroupRegistry& registry = FunctionGroupRegistry();
        for (TgmSpreadSheetFunctionGroup group : registry.Groups)
            group(instance);
        // Set once the earlier groups have run; from here on a newly registered group adds its
        // rows immediately.
        registry.Repository = &instance;
        return &instance;
    }();
    return *repository;
}
