#pragma once
// The function repository: the one table of worksheet functions the whole
// program shares. The formula parser binds function tokens to its rows by
// name, the XLS format by BIFF8 number, the Insert Function dialog and the
// ribbon galleries list rows by category. A row without a handler is a known
// name that evaluates to #NAME?.
//
// The formulas layer has no functions of its own: the rows (names, numbers,
// kinds, handlers, descriptions) are one table in the functions layer
// (spreadsheet/functions/FunctionTable.cpp), which registers its groups of
// rows here at start-up (gmSpreadSheetRegisterFunctionGroup), the way the
// document formats register with the formats registry. The repository adds
// the groups on first use.

#include <QString>
#include <QStringView>
#include <memory>
#include <vector>

struct TuiResourceString;
class TgmSpreadSheetFormatSettings;
class TgmSpreadSheetFormulaResult;
class TgmSpreadSheetFormulaToken;

enum TgmSpreadSheetFunctionType : quint8 {
    ftCommon,
    ftCompatibility,
    ftDateTime,
    ftMath,
    ftFinancial,
    ftInformation,
    ftLookupAndReference,
    ftLogical,
    ftStatistical,
    ftText,
    ftCube,
    ftDatabase,
    ftEngineering
};
constexpr int gmSpreadSheetFunctionTypeCount = ftEngineering + 1;

enum TgmSpreadSheetFunctionResultKind : quint8 {
    frkValue,         // scalar; called element by element inside array formulas
    frkArray,         // returns an array or a reference as a whole
    frkNonArrayValue, // scalar, always called once with whole arguments
    frkParamValue     // returns one of its arguments, which it evaluates itself
};

enum TgmSpreadSheetFunctionParamKind : quint8 {
    fpkValue,
    fpkArray,
    fpkUnlimited,
    fpkNonRequiredValue,
    fpkNonRequiredArray,
    fpkNonRequiredUnlimited
};
using TgmSpreadSheetFunctionParamKindInfo = std::vector<TgmSpreadSheetFunctionParamKind>;

// A handler: reads its arguments (the holder chain starting at AParams, null
// for a call without arguments) through Sender and leaves one value or one
// error code on it.
using TgmSpreadSheetFunction = void (*)(TgmSpreadSheetFormulaResult* Sender, TgmSpreadSheetFormulaToken* AParams);

// Sets the count and sizes the kind array of a parameter description.
void InitParamInfo(int AParamCount, int& AOutCount, TgmSpreadSheetFunctionParamKindInfo& AParamKind);

// The parameter description of a row, kept as data: one letter a parameter
// (V value, A array, U unlimited; lower case for the optional kinds). Called
// like the procedure it stands for; false in a condition when the row has
// none.
class TgmSpreadSheetFunctionParamInfo
{
public:
    constexpr TgmSpreadSheetFunctionParamInfo() = default;
    constexpr explicit TgmSpreadSheetFunctionParamInfo(const char* code) : FCode(code) {}

    explicit operator bool() const { return FCode != nullptr; }
    void operator()(int& AParamCount, TgmSpreadSheetFunctionParamKindInfo& AParamKind) const;
    const char* Code() const { return FCode; }

private:
    const char* FCode = nullptr;
};

class TgmSpreadSheetFunctionInfo
{
public:
    // "" or "_xlfn.", the text written before the name in files.
    QString GetPrefix() const;
    bool IsValid() const { return Proc != nullptr; }
    // The signature shown in hints: SUM(value1, ...), VLOOKUP(value1,
    // array2, value3, [value4]), PI(); NAME(?) without parameter information.
    QString ToString() const;
    // Recomputes Name from NamePtr: the settings' function name, or without
    // settings the localizer's text in upper case. Rows without NamePtr keep
    // their name.
    void UpdateInfo(const TgmSpreadSheetFormatSettings* AFormatSettings = nullptr);

    bool AvailableInContainerControls = false;
    const TuiResourceString* DescriptionPtr = nullptr;
    const TuiResourceString* NamePtr = nullptr;
    QString Name;
    int PrefixID = 0;
    TgmSpreadSheetFunction Proc = nullptr;
    TgmSpreadSheetFunctionParamInfo ParamInfo;
    TgmSpreadSheetFunctionResultKind ResultKind = frkValue;
    quint16 Token = 255;
    TgmSpreadSheetFunctionType TypeID = ftCommon;
};

// The BIFF8 number of a function that has none.
constexpr quint16 gmSpreadSheetFunctionNoToken = 255;

class TgmSpreadSheetFunctionsRepository
{
public:
    TgmSpreadSheetFunctionsRepository() = default;
    TgmSpreadSheetFunctionsRepository(const TgmSpreadSheetFunctionsRepository&) = delete;
    TgmSpreadSheetFunctionsRepository& operator=(const TgmSpreadSheetFunctionsRepository&) = delete;

    // Adds a row, or updates the row that already has this name (which keeps
    // its Token).
    TgmSpreadSheetFunctionInfo* Add(const TuiResourceString& AName, TgmSpreadSheetFunction AProc,
                                    TgmSpreadSheetFunctionParamInfo AParamInfo,
                                    TgmSpreadSheetFunctionResultKind AResultKind, quint16 AToken,
                                    TgmSpreadSheetFunctionType AType, const TuiResourceString* ADescription,
                                    int APrefixID, bool AAvailableInContainerControls);
    // A row for a name a file uses and the table does not know: no handler,
    // no BIFF8 number. AType is not stored.
    TgmSpreadSheetFunctionInfo* AddUnknown(const QString& AName, TgmSpreadSheetFunctionType AType);

    // The row with this name ignoring case, a leading "_xlfn." skipped; null
    // when there is none. Sorts the table first when it is not sorted.
    TgmSpreadSheetFunctionInfo* GetInfoByName(QStringView AName);
    TgmSpreadSheetFunctionInfo* GetInfoByName(const QString& AName) { return GetInfoByName(QStringView(AName)); }
    // ALength -1: the whole zero-terminated text.
    TgmSpreadSheetFunctionInfo* GetInfoByName(const QChar* AName, qsizetype ALength);
    // The first row in the current order with this BIFF8 number; null when
    // none has it, and always for 255, which means "no number".
    TgmSpreadSheetFunctionInfo* GetInfoByID(int AID) const;

    int Count() const { return int(FItems.size()); }
    TgmSpreadSheetFunctionInfo* GetItem(int AIndex) const { return FItems[size_t(AIndex)].get(); }
    TgmSpreadSheetFunctionInfo* Items(int AIndex) const { return GetItem(AIndex); }

    void Remove(const TuiResourceString& AName);
    // Whether some row of the category has a handler.
    bool HasFunctions(TgmSpreadSheetFunctionType AType) const;
    // Gives every row its name under the settings and sorts again.
    void TranslationChanged(const TgmSpreadSheetFormatSettings* AFormatSettings);

    bool Sorted() const { return FSorted; }
    void SetSorted(bool AValue);

private:
    static QStringView StripPrefix(QStringView AName);
    // The index of the row with this name in the sorted table, or where it
    // would go.
    qsizetype FindSorted(QStringView AName, bool& AFound) const;
    TgmSpreadSheetFunctionInfo* Append(const QString& AName);

    // The name index: every row under the hash of its case-folded name, in
    // an open-addressed table, so that the parser's lookups compare one
    // name, not a dozen, and allocate nothing. Rebuilt on the next lookup
    // after rows are removed or renamed; added rows go in at once.
    struct TNameSlot
    {
        quint32 Hash = 0;
        TgmSpreadSheetFunctionInfo* Info = nullptr;
    };
    static quint32 NameHash(QStringView AName);
    void IndexName(TgmSpreadSheetFunctionInfo* AInfo);
    void RebuildNameIndex();
    TgmSpreadSheetFunctionInfo* FindIndexed(QStringView AName) const;

    std::vector<std::unique_ptr<TgmSpreadSheetFunctionInfo>> FItems;
    bool FSorted = false;
    std::vector<TNameSlot> FNameIndex;
    qsizetype FNameIndexCount = 0;
    bool FNameIndexValid = false;
};

// The single repository of the process, created on first use and filled by
// the groups registered until then.
TgmSpreadSheetFunctionsRepository& FunctionsRepository();

// A group of rows (one category of the function table): adds its rows.
using TgmSpreadSheetFunctionGroup = void (*)(TgmSpreadSheetFunctionsRepository& ARepository);
// The registration point of the function table. The modules of worksheet
// functions register their groups from static objects at start-up, in the
// order their rows are to be added; each group once. The repository adds
// the groups registered before its first use in that order, and a group
// registered later at once.
//
// Static objects rather than an explicit call from each entry point: the
// program, every test program and every benchmark get the table without
// naming the functions layer (nothing outside it includes its headers) and
// without a call to forget. A static library drops an object file that no
// one references, so the build makes every program linking the engine
// require the table's anchor symbol (CMakeLists.txt): the link fails,
// rather than the table staying empty, should the anchor ever go.
void gmSpreadSheetRegisterFunctionGroup(TgmSpreadSheetFunctionGroup AGroup);
