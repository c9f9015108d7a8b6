#include "spreadsheet/formulas/FormulaBatchResolver.h"

#include "platform/Localizer.h"
#include "spreadsheet/formulas/FormulaProgram.h"

#include "platform/HugePageAllocator.h"
#include "platform/ScopeExit.h"
#include "platform/ThreadPriority.h"
#include "spreadsheet/formulas/ArrayTokens.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/formulas/ConstantTokens.h"
#include "spreadsheet/formulas/FormulaMemory.h"
#include "spreadsheet/formulas/FormulaResult.h"
#include "spreadsheet/formulas/FormulaTextKey.h"
#include "spreadsheet/formulas/FunctionToken.h"
#include "spreadsheet/formulas/OperationToken.h"
#include "spreadsheet/formulas/ReferenceTokens.h"
#include "spreadsheet/formulas/UnknownTokens.h"
#include "spreadsheet/formulas/UncalculableTokens.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/io/FormulaAsTextInfo.h"

#include <QHash>
#include <algorithm>
#include <atomic>
#include <climits>
#include <exception>
#include <optional>
#include <system_error>
#include <thread>
#include <typeinfo>

namespace {

constexpr int DefaultKeyStretch = 16384;
// Records placed between two calls forgetting them.
constexpr int ForgetStretch = 1024;
std::atomic<int> MinimumKeyStretch{DefaultKeyStretch};
std::atomic<bool> KeyTexts{true};

// The value a formula's cell holds before the formula takes it, which a
// reader put there: the value the document kept for the formula. False for
// none.
bool CellHasKeptValue(const TgmSpreadSheetCell& ACell)
{
    return ACell.DataType() != cdtBlank && ACell.DataType() != cdtFormula;
}

bool CellKeptValue(const TgmSpreadSheetCell& ACell, TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    if (!CellHasKeptValue(ACell))
        return false;
    switch (ACell.DataType()) {
    case cdtError:
        AErrorCode = ACell.GetAsError();
        return true;
    default:
        AValue = ACell.GetAsVariant();
        return true;
    }
}

// The size of an array formula placed over the record's area.
QSize ArrayFormulaSizeOf(const TRect& AReference)
{
    const TRect area = gmSpreadSheetValidateArea(AReference);
    return QSize(area.Right - area.Left + 1, area.Bottom - area.Top + 1);
}

// The cells of the array of ASize anchored at AAnchor, the anchor's
// included, all hold values the document kept.
bool ArrayCellsHoldKeptValues(const TgmSpreadSheetCell& AAnchor, const QSize& ASize)
{
    const auto* view = static_cast<const TgmSpreadSheetTableView*>(AAnchor.View());
    for (int row = AAnchor.RowIndex(); row < AAnchor.RowIndex() + ASize.height(); ++row)
        for (int column = AAnchor.ColumnIndex(); column < AAnchor.ColumnIndex() + ASize.width(); ++column) {
            const TgmSpreadSheetCell* cell = view->GetCell(row, column);
            if (!cell || !CellHasKeptValue(*cell))
                return false;
        }
    return true;
}

// The values the document kept for an array formula's cells, as the array
// its calculation gives: what the cells show and what formulas reading them
// see agree until the array calculates. The anchor's is AValue (or the
// error AErrorCode); a cell without one is blank.
std::unique_ptr<TgmSpreadSheetFormulaArrayToken> KeptArrayOfCells(const TgmSpreadSheetCell& AAnchor, const QSize& ASize,
                                                                  const TuiVariant& AValue,
                                                                  TgmSpreadSheetFormulaErrorCode AErrorCode)
{
    const auto* view = static_cast<const TgmSpreadSheetTableView*>(AAnchor.View());
    const int top = AAnchor.RowIndex();
    const int left = AAnchor.ColumnIndex();
    return TgmSpreadSheetFormulaArrayToken::Build(
        ASize.height(), ASize.width(),
        [&](int ARow, int AColumn, TuiVariant& AElement, TgmSpreadSheetFormulaErrorCode& ACode) {
            if (ARow == 0 && AColumn == 0) {
                AElement = AValue;
                ACode = AErrorCode;
            } else if (const TgmSpreadSheetCell* cell = view->GetCell(top + ARow, left + AColumn)) {
                CellKeptValue(*cell, AElement, ACode);
            }
        });
}

// Whether tokens read the same whatever sheets, names, tables and links a
// document brings after them: references to cells of the formula's own
// sheet, constants, operators and built-in functions, nothing else (a name
// not defined yet reads as unknown now, and as the name later).
bool ReadsOwnSheetOnly(TgmSpreadSheetFormulaToken* ATokens)
{
    if (gmSpreadSheetHasUncalculableToken(ATokens))
        return false;
    return gmSpreadSheetForEachToken(ATokens, [](TgmSpreadSheetFormulaToken* AToken) {
        const std::type_info& type = typeid(*AToken);
        // A plain token holds a function's argument.
        return type == typeid(TgmSpreadSheetFormulaToken) || type == typeid(TgmSpreadSheetFormulaReferenceToken) ||
               type == typeid(TgmSpreadSheetFormulaAreaReferenceToken) ||
               type == typeid(TgmSpreadSheetFormulaOperationToken) ||
               type == typeid(TgmSpreadSheetFormulaParenthesesToken) ||
               type == typeid(TgmSpreadSheetFormulaFunctionToken) || type == typeid(TgmSpreadSheetFormulaNullToken) ||
               type == typeid(TgmSpreadSheetFormulaStringValueToken) ||
               type == typeid(TgmSpreadSheetFormulaTextValueToken) ||
               type == typeid(TgmSpreadSheetFormulaBooleanValueToken) ||
               type == typeid(TgmSpreadSheetFormulaIntegerValueToken) ||
               type == typeid(TgmSpreadSheetFormulaFloatValueToken) ||
               type == typeid(TgmSpreadSheetFormulaErrorValueToken) ||
               type == typeid(TgmSpreadSheetFormulaAreaListToken) || type == typeid(TgmSpreadSheetFormulaArrayToken) ||
               type == typeid(TgmSpreadSheetFormulaArrayRowSeparator);
    });
}

} // namespace

bool gmSpreadSheetDocumentValue(const TuiVariant& AStoredValue, const TgmSpreadSheetCell& ACell, TuiVariant& AValue,
                                TgmSpreadSheetFormulaErrorCode& AErrorCode)
{
    AValue = AStoredValue;
    AErrorCode = ecNone;
    if (AValue.IsError()) {
        AErrorCode = TgmSpreadSheetFormulaErrorCode(std::clamp<quint32>(AValue.ErrorValue(), ecNull, ecNA));
    } else if (AValue.IsString()) {
        // The native format stores an error result as its text.
        gmSpreadSheetTryTextToErrorCode(AValue.StringValue(), AErrorCode);
    } else if (AValue.IsEmptyOrNull()) {
        CellKeptValue(ACell, AValue, AErrorCode);
    }
    // Readers hand an empty text where the file has an empty value element
    // or none: no value the formula could stand on.
    if (AErrorCode == ecNone && AValue.IsString() && AValue.StringValue().isEmpty())
        return false;
    return AErrorCode != ecNone || !AValue.IsEmptyOrNull();
}

void gmSpreadSheetKeepDocumentValue(TgmSpreadSheetFormula& AFormula, const TuiVariant& AStoredValue,
                                    const TgmSpreadSheetCell& ACell)
{
    TuiVariant value;
    TgmSpreadSheetFormulaErrorCode error = ecNone;
    if (gmSpreadSheetDocumentValue(AStoredValue, ACell, value, error)) {
        // The document's value stands for the formula, not the parser's
        // complaint (a table column reference read as an unknown name).
        AFormula.SetError(ecNone, AFormula.ErrorIndex());
    } else {
        error = ecValue;
    }
    if (error != ecNone)
        AFormula.SetTokens(new TgmSpreadSheetFormulaErrorValueToken(error));
    else
        AFormula.SetTokens(new TgmSpreadSheetFormulaVariantToken(value));
}

// ---------------------------------------------------------------------------

namespace {

// Fewer records than this make their formulas' memory as they go.
constexpr int MinimumRecordsAhead = 65536;

} // namespace

// A large document's formulas take fresh memory, whose pages cost the
// load thread more than placing them: a thread to spare makes the pages of
// the controller's lists that the formulas fill, then the memory of a
// formula per record ahead, and what the records did not take goes back
// once they are placed.
class TgmSpreadSheetFormulaBatchResolver::TFormulaMemoryAhead
{
public:
    TFormulaMemoryAhead(int AThreads, int ACount, std::vector<std::pair<char*, size_t>> ARoom)
    {
        if (AThreads < 2 || ACount < MinimumRecordsAhead)
            return;
        try {
            FThread = std::thread([this, ACount, room = std::move(ARoom)] {
                gmRunBehindPacingThread();
                MakePages(room);
                TgmSpreadSheetFormulaMemoryPool::MakeAhead(sizeof(TgmSpreadSheetFormula), size_t(ACount), &FStop);
            });
        } catch (const std::system_error&) {
            // The placing makes its own.
        }
    }
    ~TFormulaMemoryAhead()
    {
        if (!FThread.joinable())
            return;
        FStop = true;
        TgmSpreadSheetFormulaMemoryPool::WakeAhead(sizeof(TgmSpreadSheetFormula));
        FThread.join();
        TgmSpreadSheetFormulaMemoryPool::ReleaseAhead(sizeof(TgmSpreadSheetFormula));
    }
    TFormulaMemoryAhead(const TFormulaMemoryAhead&) = delete;
    TFormulaMemoryAhead& operator=(const TFormulaMemoryAhead&) = delete;

private:
    // The ranges a piece at a time each, in turn, as the placing fills them
    // side by side.
    void MakePages(std::vector<std::pair<char*, size_t>> ARoom)
    {
        constexpr size_t Piece = size_t(1) << 20;
        for (bool more = true; more && !FStop;) {
            more = false;
            for (auto& [next, bytes] : ARoom)
                if (bytes > 0 && !FStop) {
                    // Pieces end at piece boundaries, so that no page is
                    // cut between two.
                    const size_t length = std::min(Piece - reinterpret_cast<uintptr_t>(next) % Piece, bytes);
                    gmMakePages(next, length);
                    next += length;
                    bytes -= length;
                    more = more || bytes > 0;
                }
        }
    }

    std::atomic<bool> FStop{false};
    std::thread FThread;
};

TgmSpreadSheetFormulaBatchResolver::TgmSpreadSheetFormulaBatchResolver(
    TgmSpreadSheetWorkbookFormulaController& AController, TgmSpreadSheetFormulaAsTextInfoList& AList)
    : FController(AController), FList(AList), FCount(AList.Count()), FFirstRepeating(FCount),
      FBulk(AList.DocumentLoad()),
      FAutomatic(AController.SpreadSheet()->OptionsBehavior()->AutomaticCalculation()),
      FParser(AController.SpreadSheet())
{
}

TgmSpreadSheetFormulaBatchResolver::~TgmSpreadSheetFormulaBatchResolver()
{
    // A load that failed after formulas were placed ahead.
    if (FBulkBegun)
        FController.EndBulkLoad();
}

void TgmSpreadSheetFormulaBatchResolver::Run()
{
    FAheadEnded = true;
    FCount = FList.Count();
    FFirstRepeating = FCount;
    if (FCount == 0)
        return;
    if (FBulk) {
        FController.BeginBulkLoad(FCount - FNext);
        FBulkBegun = true;
    }
    TuiScopeExit endBulk([this] {
        if (FBulk)
            FController.EndBulkLoad();
        FBulkBegun = false;
    });
    ScanRecords();
    // The kept values given ahead do not stand after all: a later formula
    // kept none, and the workbook calculates them all, as it would have.
    if (FPlacedAhead > 0 && !FUseKept)
        FController.DropStartingValues();
    {
        if (!FMemoryAhead)
            FMemoryAhead = std::make_unique<TFormulaMemoryAhead>(FBulk ? FList.Threads() : 1, FCount,
                                                                 FController.BulkLoadRoom(!FUseKept));
        TuiScopeExit memoryAhead([this] { FMemoryAhead.reset(); });
        // A formula object per record, on this thread alone.
        TgmSpreadSheetFormulaMemoryPool::TRun formulas(TgmSpreadSheetFormulaMemoryPool::Shared(),
                                                       sizeof(TgmSpreadSheetFormula));
        PlaceIndependentRecords();
        PlaceRepeatingRecords();
    }
    Finish();
}

void TgmSpreadSheetFormulaBatchResolver::ScanRecords()
{
    FRepeated.assign(size_t(FCount), false);
    bool allKept = FList.CellValuesKept();
    bool anyStored = false;
    const bool stored = FList.HasFormulaResults();
    // The records forgotten were placed. Their pages went back: reading
    // them costs a fault a page, and a page of zeros reads as records
    // naming the first one their master.
    for (int i = FList.Forgotten(); i < FCount; ++i) {
        const TgmSpreadSheetFormulaAsTextInfo& info = FList.Items(i);
        if (stored && !anyStored && info.Cell)
            anyStored = !FList.FormulaResult(i).IsEmptyOrNull();
        // Those placed ahead held kept values (and hold their formulas now).
        if (allKept && info.Cell && i >= FNext)
            allKept = info.IsArray && info.HasFormula()
                          ? ArrayCellsHoldKeptValues(*info.Cell, ArrayFormulaSizeOf(info.Reference))
                          : CellHasKeptValue(*info.Cell);
        // Those placed ahead took copies of their masters already.
        if (info.Master >= 0 && info.Master < FCount && i >= FNext)
            FRepeated[size_t(info.Master)] = true;
        if (info.Master >= 0 && FFirstRepeating == FCount && i >= FNext)
            FFirstRepeating = i;
    }
    if (FBulk && !FParser.R1C1Reference() && KeyTexts && !TakeRecordKeys())
        KeyRecords();
    if (FList.CellValuesKept())
        FUseKept = (allKept && !FList.FullCalculationRequested()) || !FAutomatic;
    else if (anyStored && FBulk)
        // The values a document stored with its formulas (the native
        // format's) show until the user calculates; otherwise the load
        // calculates them. A paste's formulas moved from where they were
        // calculated.
        FUseKept = !FAutomatic;
}

namespace {

// The records of one stretch of the list keyed on their own (a thread
// each): their keys, numbered in the order they first appear in it.
struct TKeyStretch
{
    int Begin = 0;
    int End = 0;
    struct TKey
    {
        const TgmSpreadSheetCustomView* View;
        QByteArray Text;
        int Count;
    };
    std::vector<TKey> Keys;
    std::exception_ptr Error;
};

bool MayHaveKey(const TgmSpreadSheetFormulaAsTextInfo& AInfo)
{
    return AInfo.Cell && AInfo.HasFormula() && AInfo.Master < 0 && !AInfo.IsArray && !AInfo.IsShared &&
           AInfo.Anchor == QPoint(AInfo.Cell->ColumnIndex(), AInfo.Cell->RowIndex());
}

// The key of a record's text, in UTF-8 (see gmSpreadSheetFormulaTextKey): a
// reader's ASCII text (nearly every formula) is keyed as it stands, any
// other through a string. A text has the same key either way, and keying a
// large list widens no text and makes no string per record.
bool KeyOfRecord(const TgmSpreadSheetFormulaAsTextInfo& AInfo, QByteArray& AKey, QString& AText, QString& AWideKey,
                 std::vector<int>& AEnds)
{
    const int row = AInfo.Cell->RowIndex();
    const int column = AInfo.Cell->ColumnIndex();
    const QByteArrayView utf8 = AInfo.FormulaUtf8;
    if (!utf8.isEmpty()) {
        // The byte form refuses a text beyond ASCII itself: only then is
        // the text looked at again.
        if (gmSpreadSheetFormulaTextKey(utf8, row, column, AKey, AEnds))
            return true;
        if (std::all_of(utf8.begin(), utf8.end(), [](char AChar) { return quint8(AChar) < 0x80; }))
            return false;
        AText = QString::fromUtf8(utf8);
    }
    if (!gmSpreadSheetFormulaTextKey(utf8.isEmpty() ? QStringView(AInfo.Formula) : QStringView(AText), row, column,
                                     AWideKey, AEnds))
        return false;
    AKey = AWideKey.toUtf8();
    return true;
}

// Writes the stretch's own key numbers into AKeyOf (-1 for none). It reads
// the records and their cells, and writes nothing else that another thread
// reads: the texts are the same cells' on every thread.
void KeyStretch(const TgmSpreadSheetFormulaAsTextInfo* ARecords, TKeyStretch& AStretch, int* AKeyOf)
{
    try {
        // Names resolve in their sheet: keys hold within one sheet.
        std::unordered_map<const TgmSpreadSheetCustomView*, QHash<QByteArray, int>> sheets;
        const TgmSpreadSheetCustomView* lastView = nullptr;
        QHash<QByteArray, int>* lastKeys = nullptr;
        QByteArray key;
        QString text, wideKey;
        std::vector<int> ends;
        for (int i = AStretch.Begin; i < AStretch.End; ++i) {
            const TgmSpreadSheetFormulaAsTextInfo& info = ARecords[i];
            AKeyOf[i] = -1;
            if (!MayHaveKey(info) || !KeyOfRecord(info, key, text, wideKey, ends))
                continue;
            const TgmSpreadSheetCustomView* view = info.Cell->View();
            if (view != lastView || !lastKeys) {
                lastView = view;
                lastKeys = &sheets[view];
            }
            auto it = lastKeys->find(key);
            if (it == lastKeys->end()) {
                it = lastKeys->insert(key, int(AStretch.Keys.size()));
                AStretch.Keys.push_back({view, key, 0});
            }
            AKeyOf[i] = *it;
            ++AStretch.Keys[size_t(*it)].Count;
        }
    } catch (...) {
        AStretch.Error = std::current_exception();
    }
}

// The stretches, keyed apart, agree on one number per key, in the order
// the keys first appear in the list, as one thread numbers them: each
// stretch merged in list order has its records' numbers in AKeyOf made the
// agreed ones, and tells AOnKey (number, count) for every key it holds.
struct TKeyNumbering
{
    std::unordered_map<const TgmSpreadSheetCustomView*, QHash<QByteArray, int>> Sheets;
    int KeyCount = 0;
    std::vector<int> Numbers;

    template <typename F>
    void Merge(const TKeyStretch& AStretch, int* AKeyOf, F AOnKey)
    {
        if (AStretch.Error)
            std::rethrow_exception(AStretch.Error);
        Numbers.resize(AStretch.Keys.size());
        bool same = true; // the first stretch's numbers stand
        for (size_t k = 0; k < AStretch.Keys.size(); ++k) {
            QHash<QByteArray, int>& sheetKeys = Sheets[AStretch.Keys[k].View];
            auto it = sheetKeys.find(AStretch.Keys[k].Text);
            if (it == sheetKeys.end())
                it = sheetKeys.insert(AStretch.Keys[k].Text, KeyCount++);
            Numbers[k] = *it;
            same = same && *it == int(k);
            AOnKey(*it, AStretch.Keys[k].Count);
        }
        if (same)
            return;
        for (int i = AStretch.Begin; i < AStretch.End; ++i)
            if (int& key = AKeyOf[i]; key >= 0)
                key = Numbers[size_t(key)];
    }
};

// Every stretch merged (see TKeyNumbering): the result is each key's count.
// Raises what a stretch raised.
std::vector<int> MergeStretches(const std::vector<TKeyStretch>& AStretches, int* AKeyOf)
{
    std::vector<int> counts;
    TKeyNumbering numbering;
    for (const TKeyStretch& stretch : AStretches)
        numbering.Merge(stretch, AKeyOf, [&counts](int AKey, int ACount) {
            if (size_t(AKey) >= counts.size())
                counts.resize(size_t(AKey) + 1);
            counts[size_t(AKey)] += ACount;
        });
    return counts;
}

// Fewer records than this are keyed by the batch itself.
constexpr int MinimumStretchesWhileAdded = 2;

} // namespace

void TgmSpreadSheetFormulaBatchResolver::SetMinimumKeyStretch(int ACount)
{
    MinimumKeyStretch = ACount > 0 ? ACount : DefaultKeyStretch;
}

void TgmSpreadSheetFormulaBatchResolver::SetKeyTexts(bool AValue)
{
    KeyTexts = AValue;
}

bool TgmSpreadSheetFormulaBatchResolver::TakeRecordKeys()
{
    IgmSpreadSheetFormulaRecordKeys* keys = FList.RecordKeys();
    if (!keys || keys->Records() != FCount || !keys->KeyOf())
        return false;
    FHandedKeys = keys;
    FKeyOf = keys->KeyOf();
    FKeysThrough = FPullKeysAt = 0;
    return true;
}

void TgmSpreadSheetFormulaBatchResolver::PullKeys(int AIndex)
{
    FNewCounts.clear();
    FKeysThrough = FHandedKeys->KeysThrough(AIndex, FNewCounts);
    FPullKeysAt = AIndex + std::max(1, (FKeysThrough - AIndex) / 2);
    CountNewKeys();
}

void TgmSpreadSheetFormulaBatchResolver::CountNewKeys()
{
    for (const auto& [key, count] : FNewCounts) {
        if (size_t(key) >= FKeys.size())
            FKeys.resize(size_t(key) + 1);
        FKeys[size_t(key)].Remaining += count;
    }
}

void TgmSpreadSheetFormulaBatchResolver::KeyRecords()
{
    TgmSpreadSheetFormulaRecordKeys keys = gmSpreadSheetKeyFormulaRecords(FList, FList.Threads());
    FOwnKeyOf = std::move(keys.KeyOf);
    FKeyOf = FOwnKeyOf.get();
    // Numbered afresh: any numbering of keys handed ahead is gone.
    FKeys.clear();
    FKeys.resize(keys.Counts.size());
    for (size_t k = 0; k < keys.Counts.size(); ++k)
        FKeys[k].Remaining = keys.Counts[k];
}

TgmSpreadSheetFormulaRecordKeys gmSpreadSheetKeyFormulaRecords(const TgmSpreadSheetFormulaAsTextInfoList& AList,
                                                               int AThreads)
{
    TgmSpreadSheetFormulaRecordKeys keys;
    const int count = AList.Count();
    keys.Records = count;
    // Written by the stretches, each its own records.
    keys.KeyOf.reset(new int[size_t(std::max(count, 1))]);
    if (count == 0)
        return keys;
    // Keying reads every text: a large document's are keyed in stretches on
    // several threads.
    const int threads = std::clamp(count / MinimumKeyStretch, 1, std::max(AThreads, 1));
    std::vector<TKeyStretch> stretches(static_cast<size_t>(threads));
    for (int t = 0; t < threads; ++t) {
        stretches[size_t(t)].Begin = int(qint64(count) * t / threads);
        stretches[size_t(t)].End = int(qint64(count) * (t + 1) / threads);
    }
    const TgmSpreadSheetFormulaAsTextInfo* records = AList.Records();
    int* keyOf = keys.KeyOf.get();
    std::vector<std::thread> workers;
    {
        TuiScopeExit join([&workers] {
            for (std::thread& worker : workers)
                worker.join();
        });
        size_t started = 1;
        for (; started < stretches.size(); ++started) {
            try {
                workers.emplace_back(KeyStretch, records, std::ref(stretches[started]), keyOf);
            } catch (const std::system_error&) {
                break; // the stretches left are keyed here
            }
        }
        KeyStretch(records, stretches[0], keyOf);
        for (size_t t = started; t < stretches.size(); ++t)
            KeyStretch(records, stretches[t], keyOf);
    }
    keys.Counts = MergeStretches(stretches, keyOf);
    return keys;
}

// ---------------------------------------------------------------------------

struct TgmSpreadSheetFormulaRecordKeyer::TState
{
    TState(TgmSpreadSheetFormulaAsTextInfoList& AList, int ARoom, int AStretch)
        : List(AList), Records(AList.Records()), Room(ARoom), Stretch(AStretch),
          StretchCount(size_t((qint64(ARoom) + AStretch - 1) / AStretch)), KeyOf(new int[size_t(ARoom)]),
          Stretches(StretchCount), Done(new std::atomic<bool>[StretchCount]),
          Ready(new std::atomic<int>[StretchCount])
    {
        for (size_t i = 0; i < StretchCount; ++i) {
            Done[i].store(false, std::memory_order_relaxed);
            Ready[i].store(0, std::memory_order_relaxed);
        }
    }

    TgmSpreadSheetFormulaAsTextInfoList& List;
    const TgmSpreadSheetFormulaAsTextInfo* Records;
    const int Room;
    const int Stretch;
    const size_t StretchCount;
    std::unique_ptr<int[]> KeyOf;
    // A stretch per Stretch records of the room, each keyed by the thread
    // that took its number from Next, which then marks it Done.
    std::vector<TKeyStretch> Stretches;
    std::unique_ptr<std::atomic<bool>[]> Done;
    std::atomic<int> Next{0};
    // The records added so far; INT_MAX once every one is, Final of them.
    std::atomic<int> Told{0};
    std::atomic<int> Final{0};
    // By stretch, 1 once its records are all in (or no more come): a
    // thread waits on its own stretch's, so that a stretch told wakes the
    // thread that took it alone, not every thread waiting. Set by the
    // thread that tells, which alone touches ReadyBefore.
    std::unique_ptr<std::atomic<int>[]> Ready;
    size_t ReadyBefore = 0;

    // The records before ACount are in (INT_MAX: every one is): the
    // stretches they complete are ready.
    void TellRecords(int ACount)
    {
        Told.store(ACount, std::memory_order_release);
        for (; ReadyBefore < StretchCount; ++ReadyBefore) {
            const qint64 end = std::min<qint64>(qint64(ReadyBefore + 1) * Stretch, Room);
            if (ACount != INT_MAX && ACount < end)
                break;
            Ready[ReadyBefore].store(1, std::memory_order_release);
            Ready[ReadyBefore].notify_all();
        }
    }

    // The stretch's records once they are in; false when there are none.
    bool Bounds(int ANumber, int& ABegin, int& AEnd)
    {
        const qint64 begin = qint64(ANumber) * Stretch;
        if (begin >= Room)
            return false;
        int end = int(std::min<qint64>(begin + Stretch, Room));
        std::atomic<int>& ready = Ready[size_t(ANumber)];
        while (ready.load(std::memory_order_acquire) == 0)
            ready.wait(0, std::memory_order_acquire);
        if (Told.load(std::memory_order_acquire) == INT_MAX)
            end = std::min(end, Final.load());
        ABegin = int(begin);
        AEnd = end;
        return begin < end;
    }
    // Keys the next stretch no thread took; false when none is left.
    bool KeyNext()
    {
        const int number = Next.fetch_add(1);
        if (size_t(number) >= StretchCount)
            return false;
        Key(number);
        return true;
    }
    // The same for a stretch up to AThrough alone (whose records are all
    // in): false when every one of them was taken.
    bool KeyNextThrough(size_t AThrough)
    {
        int number = Next.load();
        while (size_t(number) <= AThrough && !Next.compare_exchange_weak(number, number + 1)) {
        }
        if (size_t(number) > AThrough)
            return false;
        Key(number);
        return true;
    }
    void Key(int ANumber)
    {
        TKeyStretch& stretch = Stretches[size_t(ANumber)];
        int begin = 0, end = 0;
        if (Bounds(ANumber, begin, end)) {
            stretch.Begin = begin;
            stretch.End = end;
            KeyStretch(Records, stretch, KeyOf.get());
        }
        Done[size_t(ANumber)].store(true, std::memory_order_release);
        Done[size_t(ANumber)].notify_all();
    }

    // The numbering agreed so far: the stretches before Merged have their
    // keys' numbers in KeyOf.
    TKeyNumbering Numbering;
    size_t Merged = 0;
    // AComplete: the stretches through ANumber have all their records, not
    // all of the later ones may (this thread keys none of those then).
    void Merge(size_t ANumber, std::vector<std::pair<int, int>>& ACounts, bool AComplete = false)
    {
        // Keyed here when no thread is at it yet.
        while (!Done[ANumber].load(std::memory_order_acquire) && (AComplete ? KeyNextThrough(ANumber) : KeyNext())) {
        }
        Done[ANumber].wait(false, std::memory_order_acquire);
        TKeyStretch& stretch = Stretches[ANumber];
        Numbering.Merge(stretch, KeyOf.get(),
                        [&ACounts](int AKey, int ACount) { ACounts.emplace_back(AKey, ACount); });
        stretch.Keys = {};
    }
};

TgmSpreadSheetFormulaRecordKeyer::TgmSpreadSheetFormulaRecordKeyer(TgmSpreadSheetFormulaAsTextInfoList& AList)
{
    const int stretch = MinimumKeyStretch;
    const int room = AList.Room();
    if (!KeyTexts || !AList.DocumentLoad() || AList.Threads() < 2 || AList.Count() != 0 ||
        room / stretch < MinimumStretchesWhileAdded)
        return;
    FState = std::make_unique<TState>(AList, room, stretch);
    // The calling thread adds the records and places them, which sets the
    // pace: the keying leaves it a core (and one for the thread making the
    // formulas' memory ahead), and it keys only a stretch no thread took.
    const int helpers = std::max(AList.Threads() - 2, 1);
    for (int t = 0; t < helpers; ++t) {
        try {
            FThreads.emplace_back([state = FState.get()] {
                gmRunBehindPacingThread();
                while (state->KeyNext()) {
                }
            });
        } catch (const std::system_error&) {
            break;
        }
    }
    FNextTell = stretch;
}

TgmSpreadSheetFormulaRecordKeyer::~TgmSpreadSheetFormulaRecordKeyer()
{
    Stop();
}

void TgmSpreadSheetFormulaRecordKeyer::Tell(int ACount)
{
    FState->TellRecords(ACount);
    FNextTell = (ACount / FState->Stretch + 1) * FState->Stretch;
}

void TgmSpreadSheetFormulaRecordKeyer::Close()
{
    if (!FState || FState->Told.load() == INT_MAX)
        return;
    const int count = FState->List.Count();
    // Past the room the records moved: the batch keys them itself.
    const bool inPlace = count <= FState->Room && FState->List.Records() == FState->Records;
    FState->Final = inPlace ? count : 0;
    FState->TellRecords(INT_MAX);
    FNextTell = INT_MAX;
    if (inPlace && count > 0)
        FState->List.SetRecordKeys(this);
}

void TgmSpreadSheetFormulaRecordKeyer::Stop()
{
    if (!FState)
        return;
    if (FState->Told.load() != INT_MAX) {
        // Ended early (a failed read): no more records come.
        FState->Final = 0;
        FState->TellRecords(INT_MAX);
    }
    if (FState->List.RecordKeys() == this)
        FState->List.SetRecordKeys(nullptr);
    // No stretch is asked for any more: the threads take the rest as empty.
    FState->Final = 0;
    for (std::thread& thread : FThreads)
        thread.join();
    FThreads.clear();
    FNextTell = INT_MAX;
}

int TgmSpreadSheetFormulaRecordKeyer::Records() const
{
    return FState ? FState->Final.load() : 0;
}

const int* TgmSpreadSheetFormulaRecordKeyer::KeyOf() const
{
    return FState ? FState->KeyOf.get() : nullptr;
}

int TgmSpreadSheetFormulaRecordKeyer::KeysReady(std::vector<std::pair<int, int>>& ACounts, bool AWait)
{
    if (!FState)
        return 0;
    TState& state = *FState;
    const int told = state.Told.load(std::memory_order_acquire);
    // A stretch all of whose records are in is keyed soon (here, when no
    // thread took it yet); one still filling waits for more records.
    auto complete = [&](size_t ANumber) { return told == INT_MAX || qint64(ANumber + 1) * state.Stretch <= told; };
    while (state.Merged < state.StretchCount &&
           (state.Done[state.Merged].load(std::memory_order_acquire) || (AWait && complete(state.Merged))))
        state.Merge(state.Merged++, ACounts, told != INT_MAX);
    if (state.Merged < 2)
        return 0;
    return int(std::min<qint64>(qint64(state.Merged - 1) * state.Stretch, state.Room));
}

int TgmSpreadSheetFormulaRecordKeyer::KeysThrough(int AIndex, std::vector<std::pair<int, int>>& ACounts)
{
    TState& state = *FState;
    const size_t number = size_t(AIndex / state.Stretch);
    // A stretch ahead of the record: a key's count then covers the records
    // that follow the placing closely, so that its first parse stays
    // for them.
    const int final = state.Final;
    const size_t last = std::min(number + 1, size_t((qint64(final) - 1) / state.Stretch));
    for (; state.Merged <= last; ++state.Merged)
        state.Merge(state.Merged, ACounts);
    return int(std::min<qint64>(qint64(last + 1) * state.Stretch, final));
}

std::unique_ptr<TgmSpreadSheetFormula> TgmSpreadSheetFormulaBatchResolver::FormulaOf(int AIndex)
{
    const TgmSpreadSheetFormulaAsTextInfo& info = FList.Items(AIndex);
    if (AIndex >= FPullKeysAt)
        PullKeys(AIndex);
    const int keyIndex = FKeyOf ? FKeyOf[size_t(AIndex)] : -1;
    return keyIndex >= 0 ? ParseKeyed(info, *info.Cell, FKeys[size_t(keyIndex)]) : Parse(info, *info.Cell);
}

bool TgmSpreadSheetFormulaBatchResolver::EndAhead()
{
    FAheadEnded = true;
    return false;
}

bool TgmSpreadSheetFormulaBatchResolver::BeginAhead(TgmSpreadSheetFormulaRecordKeyer& AKeys)
{
    if (FAheadEnded)
        return false;
    if (FAheadBegun)
        return true;
    FAheadBegun = true;
    // Run gives the formulas the values their cells kept (ScanRecords)
    // unless a later one kept none (then it drops them again).
    const bool keptStand = FList.CellValuesKept() && !FList.HasFormulaResults() &&
                           (!FList.FullCalculationRequested() || !FAutomatic);
    if (!FBulk || FParser.R1C1Reference() || !KeyTexts || !keptStand || !AKeys.KeyOf())
        return EndAhead();
    FHandedKeys = &AKeys;
    FKeyOf = AKeys.KeyOf();
    FUseKept = true;
    FController.BeginBulkLoad(FList.Room());
    FBulkBegun = true;
    // A controller that follows values (block totals, facts about areas)
    // would be told of the cells the reader files beside the placing.
    if (FController.WatchesCellValues())
        return EndAhead();
    FMemoryAhead =
        std::make_unique<TFormulaMemoryAhead>(FList.Threads(), FList.Room(), FController.BulkLoadRoom(!FUseKept));
    return true;
}

bool TgmSpreadSheetFormulaBatchResolver::PlaceAhead(TgmSpreadSheetFormulaRecordKeyer& AKeys, int ABudget)
{
    if (!BeginAhead(AKeys))
        return false;
    // The keys keyed so far; once the placing caught up with them, those
    // of every record added, waited for.
    auto keysReady = [&](bool AWait) {
        FNewCounts.clear();
        const int ready = std::min(AKeys.KeysReady(FNewCounts, AWait), FList.Count());
        CountNewKeys();
        return ready;
    };
    int ready = keysReady(false);
    if (ready <= FNext)
        ready = keysReady(true);
    FKeysThrough = std::max(FKeysThrough == INT_MAX ? 0 : FKeysThrough, ready);
    FPullKeysAt = FKeysThrough;
    if (FNext >= ready || ABudget <= 0)
        return true;
    TgmSpreadSheetFormulaMemoryPool::TRun formulas(TgmSpreadSheetFormulaMemoryPool::Shared(),
                                                   sizeof(TgmSpreadSheetFormula));
    for (; FNext < ready && ABudget > 0; ++FNext) {
        const TgmSpreadSheetFormulaAsTextInfo& info = FList.Items(FNext);
        if (info.Cell) {
            // What Run would decide otherwise than here, or cannot place
            // before the rest: the list's own order goes on from there.
            // A kept text is let go of as the formula takes the cell, and
            // texts are counted by the whole workbook, whose reader files
            // other cells meanwhile.
            if (!CellHasKeptValue(*info.Cell) || info.Cell->DataType() == cdtString)
                return EndAhead();
            if (info.HasFormula()) {
                std::unique_ptr<TgmSpreadSheetFormula> formula = FormulaAhead(info);
                if (!formula)
                    return EndAhead();
                Place(FNext, *info.Cell, std::move(formula));
                ++FPlacedAhead;
                --ABudget;
            }
        }
        if ((FNext + 1) % ForgetStretch == 0)
            FList.ForgetRecordsBefore(FNext + 1);
    }
    return true;
}

std::unique_ptr<TgmSpreadSheetFormula> TgmSpreadSheetFormulaBatchResolver::FormulaAhead(
    const TgmSpreadSheetFormulaAsTextInfo& AInfo)
{
    if (AInfo.IsArray || AInfo.IsShared)
        return nullptr;
    if (AInfo.Master >= 0) {
        // A member of a group takes a copy of its master, which came before
        // it: a master placed ahead read its own sheet alone, and so do the
        // copies.
        const auto master = FMasters.find(AInfo.Master);
        return master != FMasters.end() ? CopyOf(*master->second, *AInfo.Cell) : nullptr;
    }
    const int keyIndex = FKeyOf ? FKeyOf[size_t(FNext)] : -1;
    TKeyEntry* key = keyIndex >= 0 ? &FKeys[size_t(keyIndex)] : nullptr;
    std::unique_ptr<TgmSpreadSheetFormula> formula;
    try {
        formula = key ? ParseKeyed(AInfo, *AInfo.Cell, *key) : Parse(AInfo, *AInfo.Cell);
    } catch (const EgmSpreadSheetError&) {
        // Run fails on it in its turn.
        if (key)
            ++key->Remaining;
        return nullptr;
    }
    if (!FPlaceable) {
        // Read before the names and sheets it may name exist: Run reads it
        // again in its turn, and its key's first record with it.
        if (key) {
            ++key->Remaining;
            if (!key->Placeable)
                key->Parsed.reset();
        }
        return nullptr;
    }
    if (AInfo.IsRepeated)
        KeepMaster(FNext, *AInfo.Cell, formula);
    return formula;
}

void TgmSpreadSheetFormulaBatchResolver::DropKeysAhead()
{
    FHandedKeys = nullptr;
    FKeyOf = nullptr;
    FKeys.clear();
    FKeysThrough = FPullKeysAt = INT_MAX;
    EndAhead();
}

void TgmSpreadSheetFormulaBatchResolver::PlaceIndependentRecords()
{
    for (int i = FNext; i < FCount; ++i) {
        const TgmSpreadSheetFormulaAsTextInfo& info = FList.Items(i);
        if (!info.Cell || !info.HasFormula() || info.Master >= 0)
            continue;
        std::unique_ptr<TgmSpreadSheetFormula> formula = FormulaOf(i);
        if (FRepeated[size_t(i)] && !info.IsArray && !info.IsShared)
            KeepMaster(i, *info.Cell, formula);
        Place(i, *info.Cell, std::move(formula));
        // No later pass reads a record before the first repeating one. The
        // records go in stretches: one at a time costs a call each.
        if (i < FFirstRepeating && ((i + 1) % ForgetStretch == 0 || i + 1 == FFirstRepeating))
            FList.ForgetRecordsBefore(i + 1);
    }
    // The records left are forgotten below, texts and all: no thread may
    // still be keying them.
    while (FKeysThrough < FCount)
        PullKeys(FKeysThrough);
    FList.ForgetRecordsBefore(FFirstRepeating);
}

void TgmSpreadSheetFormulaBatchResolver::KeepMaster(int AIndex, const TgmSpreadSheetCell& ACell,
                                                     std::unique_ptr<TgmSpreadSheetFormula>& AFormula)
{
    // The master stays as parsed; its cell takes a copy too.
    if (std::unique_ptr<TgmSpreadSheetFormula> copy = CopyOf(*AFormula, ACell)) {
        copy->SetSourceText(AFormula->SourceText());
        FMasters[AIndex] = std::move(AFormula);
        AFormula = std::move(copy);
    }
}

void TgmSpreadSheetFormulaBatchResolver::PlaceRepeatingRecords()
{
    for (int i = FFirstRepeating; i < FCount; ++i) {
        const TgmSpreadSheetFormulaAsTextInfo& info = FList.Items(i);
        if (!info.Cell || !info.HasFormula() || info.Master < 0)
            continue;
        std::unique_ptr<TgmSpreadSheetFormula> formula;
        if (const auto master = FMasters.find(info.Master); master != FMasters.end())
            formula = CopyOf(*master->second, *info.Cell);
        // Without a copy the master's text is read here.
        Place(i, *info.Cell, formula ? std::move(formula) : Parse(info, *info.Cell));
        if ((i + 1) % ForgetStretch == 0)
            FList.ForgetRecordsBefore(i + 1);
    }
    FList.ForgetRecordsBefore(FCount);
}

void TgmSpreadSheetFormulaBatchResolver::Finish()
{
    if (FBulk)
        FController.EndBulkLoad(); // before the volatile ones are marked; ending twice is harmless
    // Volatile formulas change without their cells changing: they and what
    // reads them are calculated again, kept values or not.
    if (FUseKept && FAutomatic)
        FController.InvalidateVolatileFormulas();
}

std::unique_ptr<TgmSpreadSheetFormula> TgmSpreadSheetFormulaBatchResolver::Parse(
    const TgmSpreadSheetFormulaAsTextInfo& AInfo, TgmSpreadSheetCell& ACell)
{
    auto formula = FController.CreateFormula();
    formula->SetCell(&ACell);
    // A formula kept with its parse error (typed so) comes back the same;
    // only a text that is no formula at all fails the document.
    const QString text = AInfo.FormulaText();
    const bool parsed = FParser.ParseFormula(text, formula.get());
    formula->SetCell(nullptr);
    if (!parsed)
        throw EgmSpreadSheetError(uiFormat(sgmErrorInvalidFormula, {text}));
    const int rowOffset = ACell.RowIndex() - AInfo.Anchor.y();
    const int columnOffset = ACell.ColumnIndex() - AInfo.Anchor.x();
    const bool moved = (rowOffset != 0 || columnOffset != 0) && !FParser.R1C1Reference();
    if (moved)
        formula->OffsetReferences(rowOffset, columnOffset);
    // A document's formula that parsed keeps no text of its own: its text
    // is its tokens'.
    formula->SetSourceText(FBulk && formula->ErrorIndex() == 0 ? QString() : formula->AsText());
    if (FAheadBegun && !FAheadEnded)
        FPlaceable = !moved && formula->ErrorIndex() == 0 && ReadsOwnSheetOnly(formula->Tokens());
    return formula;
}

std::unique_ptr<TgmSpreadSheetFormula> TgmSpreadSheetFormulaBatchResolver::ParseKeyed(
    const TgmSpreadSheetFormulaAsTextInfo& AInfo, TgmSpreadSheetCell& ACell, TKeyEntry& AKey)
{
    --AKey.Remaining;
    if (AKey.Failed)
        return Parse(AInfo, ACell);
    if (AKey.Parsed) {
        std::unique_ptr<TgmSpreadSheetFormula> copy = CopyOf(*AKey.Parsed, ACell);
        FPlaceable = AKey.Placeable;
        if (AKey.Remaining == 0)
            AKey.Parsed.reset();
        return copy ? std::move(copy) : Parse(AInfo, ACell);
    }
    std::unique_ptr<TgmSpreadSheetFormula> formula = Parse(AInfo, ACell);
    // The first of a key stands for the others only when the parser read
    // the references where the key did.
    if (AKey.Remaining == 0 || formula->ErrorIndex() != 0 ||
        !gmSpreadSheetFormulaTextKey(AInfo.FormulaText(), ACell.RowIndex(), ACell.ColumnIndex(), FKey, FEnds) ||
        !gmSpreadSheetReferencesEndAt(formula->Tokens(), FEnds)) {
        AKey.Failed = true;
        return formula;
    }
    std::unique_ptr<TgmSpreadSheetFormula> copy = CopyOf(*formula, ACell);
    if (!copy) {
        AKey.Failed = true;
        return formula;
    }
    AKey.Placeable = FPlaceable;
    AKey.Parsed = std::move(formula);
    return copy;
}

std::unique_ptr<TgmSpreadSheetFormula> TgmSpreadSheetFormulaBatchResolver::CopyOf(TgmSpreadSheetFormula& AMaster,
                                                                                  const TgmSpreadSheetCell& ACell)
{
    if (AMaster.ErrorIndex() != 0)
        return nullptr;
    const int row = ACell.RowIndex();
    const int column = ACell.ColumnIndex();
    if (!AMaster.Program() && AMaster.Tokens() && !AMaster.IsArrayFormula())
        if (const TgmSpreadSheetFormulaProgram* program = TgmSpreadSheetFormulaProgram::Compile(
                AMaster.Tokens(), AMaster.AnchorRow(), AMaster.AnchorColumn())) {
            AMaster.ShareProgram(program);
            program->Release();
        }
    auto formula = FController.CreateFormula();
    if (const TgmSpreadSheetFormulaProgram* program = AMaster.Program()) {
        if (program->FitsAt(row, column)) {
            formula->ShareProgram(program);
            return formula;
        }
        // A copy whose reference leaves the sheet reads #REF! in a tree of
        // its own.
        TgmSpreadSheetFormulaToken* tokens = program->MakeTokens(row, column);
        if (!tokens)
            return nullptr;
        formula->SetTokens(tokens);
        return formula;
    }
    if (!AMaster.Tokens())
        return nullptr;
    TgmSpreadSheetFormulaToken* tokens = TgmSpreadSheetFormulaToken::CopyTokens(AMaster.Tokens(), row, column);
    if (!tokens)
        return nullptr;
    formula->SetTokens(tokens);
    return formula;
}

void TgmSpreadSheetFormulaBatchResolver::Place(int AIndex, TgmSpreadSheetCell& ACell,
                                               std::unique_ptr<TgmSpreadSheetFormula> AFormula)
{
    const TgmSpreadSheetFormulaAsTextInfo& info = FList.Items(AIndex);
    TuiVariant kept;
    TgmSpreadSheetFormulaErrorCode keptError = ecNone;
    bool hasKept = false;
    // Nearly every formula of a large document kept a number: it goes to
    // the formula without a variant.
    std::optional<double> keptNumber;
    if (FUseKept && AFormula->ErrorIndex() == 0) {
        // A reader's records store no value: the cell holds the kept one.
        if (!FList.HasFormulaResults() && ACell.DataType() == cdtFloat) {
            keptNumber = ACell.StoredNumber();
            hasKept = true;
        } else if (!FList.HasFormulaResults()) {
            hasKept = CellKeptValue(ACell, kept, keptError);
        } else {
            const TuiVariant stored = FList.FormulaResult(AIndex);
            hasKept = stored.IsEmptyOrNull() ? CellKeptValue(ACell, kept, keptError)
                                             : gmSpreadSheetDocumentValue(stored, ACell, kept, keptError);
        }
    }
    if (AFormula->ErrorIndex() != 0)
        gmSpreadSheetKeepDocumentValue(*AFormula, FList.FormulaResult(AIndex), ACell);
    QSize size(0, 0);
    if (info.IsArray)
        size = ArrayFormulaSizeOf(info.Reference);
    // Decided before the cell takes the formula, which replaces the value
    // the reader put in it.
    const bool uncalculable = AFormula->ErrorIndex() == 0 && (!info.IsArray || size == QSize(1, 1)) &&
                              !AFormula->Program() && gmSpreadSheetHasUncalculableToken(AFormula->Tokens());
    // Few formulas have one: most cells make no value for it.
    std::optional<TuiVariant> documentValue;
    TgmSpreadSheetFormulaErrorCode documentError = ecNone;
    if (uncalculable &&
        !gmSpreadSheetDocumentValue(FList.FormulaResult(AIndex), ACell, documentValue.emplace(), documentError))
        documentValue.reset();
    const bool keepsDocumentValue = documentValue.has_value();
    std::unique_ptr<TgmSpreadSheetFormulaArrayToken> keptArray;
    if (hasKept && !uncalculable && info.IsArray)
        keptArray = KeptArrayOfCells(ACell, size, keptNumber ? TuiVariant(*keptNumber) : kept, keptError);
    TgmSpreadSheetFormula* placed = FController.SetCellFormula(ACell, std::move(AFormula), size);
    if (placed && keepsDocumentValue) {
        FController.KeepDocumentValue(placed, *documentValue, documentError);
    } else if (placed && keptArray) {
        auto result = std::make_unique<TgmSpreadSheetFormulaResult>(placed);
        result->AddTemporary(std::move(keptArray));
        placed->SetStartingResult(std::move(result));
        FController.StartingValueGiven(placed);
    } else if (placed && hasKept && !uncalculable) {
        if (keptNumber)
            placed->SetStartingNumber(*keptNumber);
        else
            placed->SetStartingValue(kept, keptError);
        FController.StartingValueGiven(placed);
    }
    if (info.IsShared && placed)
        FillSharedArea(*placed, ACell, gmSpreadSheetValidateArea(info.Reference));
}

void TgmSpreadSheetFormulaBatchResolver::FillSharedArea(TgmSpreadSheetFormula& APlaced,
                                                        const TgmSpreadSheetCell& ACell, const TRect& AArea)
{
    auto* view = static_cast<TgmSpreadSheetTableView*>(ACell.View());
    const TRect used = view->Dimensions();
    const TRect shared(std::max(AArea.Left, used.Left), std::max(AArea.Top, used.Top),
                       std::min(AArea.Right, used.Right), std::min(AArea.Bottom, used.Bottom));
    for (int row = shared.Top; row <= shared.Bottom; ++row)
        for (int column = shared.Left; column <= shared.Right; ++column) {
            if (row == ACell.RowIndex() && column == ACell.ColumnIndex())
                continue;
            TgmSpreadSheetCell* target = view->CreateCell(row, column);
            target->SetAsFormula(FController.CloneFormula(&APlaced, *target));
        }
}
