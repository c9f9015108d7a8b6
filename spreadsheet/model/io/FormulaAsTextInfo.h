#pragma once
// Formulas handed over as text: readers (and pastes) meet a formula before
// the sheets and names it refers to exist, so each is kept as a record and
// parsed once the whole document is present (ResolveReferences).
//
// The record is also the native format's payload of a formula cell:
// the value when written (version 8 on), the anchor cell, the text, the
// array and shared flags and the array or shared area.

#include "platform/Geometry.h"
#include "platform/HugePageAllocator.h"
#include "platform/Variant.h"

#include <QByteArrayView>
#include <QPoint>
#include <QString>
#include <algorithm>
#include <atomic>
#include <climits>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

class TgmCustomSpreadSheet;
class TgmSpreadSheetCell;
class TuiReader;
class TuiWriter;

struct TgmSpreadSheetFormulaAsTextInfo
{
    // The native payload; AFormulaResult is the value stored with the
    // formula (kept beside the record: only the native format has one).
    void LoadFromStream(TuiReader& AReader, TuiVariant& AFormulaResult);
    void SaveToStream(TuiWriter& AWriter, const TuiVariant& AFormulaResult) const;

    // A large sheet has a record per formula cell: the fields are ordered
    // to waste no padding.
    TgmSpreadSheetCell* Cell = nullptr;
    QString Formula;
    TRect Reference;
    // The cell the text was written for (X column, Y row).
    QPoint Anchor;
    // The record whose formula this one repeats at its own cell (a member of
    // a group sharing one formula), -1 for none. Formula and Anchor are the
    // master's, so that the text read at this cell with the relative parts
    // moved by the offset means the same; the formula engine gives the cell
    // a copy of the master's parsed tokens instead.
    int Master = -1;
    bool IsArray = false;
    bool IsShared = false;
    // Later records repeat this one's formula (Master names it): set by a
    // reader that knows so before it adds them, so that placing the records
    // in their order keeps the parsed formula for them.
    bool IsRepeated = false;
    // A document reader's text, UTF-8 with "=" first, in place of Formula:
    // a large sheet's formulas then cost no string each while they wait to
    // be parsed. The reader keeps the bytes until the list is resolved.
    QByteArrayView FormulaUtf8;

    bool HasFormula() const { return !Formula.isEmpty() || !FormulaUtf8.isEmpty(); }
    QString FormulaText() const { return FormulaUtf8.isEmpty() ? Formula : QString::fromUtf8(FormulaUtf8); }
};

// The keys of a list's record texts (the formula engine's, FormulaTextKey.h)
// worked out on other threads while a reader adds the records and while
// they are placed.
class IgmSpreadSheetFormulaRecordKeys
{
public:
    // The records keyed: the list's count when the keys were handed over.
    virtual int Records() const = 0;
    // By record, its key's number (-1 for none): final for the records
    // before what KeysThrough returned last.
    virtual const int* KeyOf() const = 0;
    // Makes the keys final for record AIndex on, in stretches in the order
    // of the records, and returns the record before which they are (past
    // AIndex); ACounts takes each key's count of records among those that
    // became final. The keys are numbered in the order they first appear.
    // Waits for the stretches other threads key; raises what keying raised.
    virtual int KeysThrough(int AIndex, std::vector<std::pair<int, int>>& ACounts) = 0;

protected:
    ~IgmSpreadSheetFormulaRecordKeys() = default;
};

class TgmSpreadSheetFormulaAsTextInfoList
{
public:
    explicit TgmSpreadSheetFormulaAsTextInfoList(TgmCustomSpreadSheet* ASpreadSheet);
    virtual ~TgmSpreadSheetFormulaAsTextInfoList();
    TgmSpreadSheetFormulaAsTextInfoList(const TgmSpreadSheetFormulaAsTextInfoList&) = delete;
    TgmSpreadSheetFormulaAsTextInfoList& operator=(const TgmSpreadSheetFormulaAsTextInfoList&) = delete;

    // Anchored at the cell.
    TgmSpreadSheetFormulaAsTextInfo& Add(TgmSpreadSheetCell* ACell, const QString& AFormula, const TRect& AReference,
                                         bool AIsShared, bool AIsArray);
    TgmSpreadSheetFormulaAsTextInfo& Add(TgmSpreadSheetCell* ACell, const QPoint& AAnchor, const TRect& AReference,
                                         bool AIsShared, bool AIsArray, const QString& AFormula);
    // The same with a reader's text (see FormulaUtf8), which the caller
    // keeps until the list is resolved.
    TgmSpreadSheetFormulaAsTextInfo& AddUtf8(TgmSpreadSheetCell* ACell, const QPoint& AAnchor,
                                             const TRect& AReference, bool AIsShared, bool AIsArray,
                                             QByteArrayView AFormula);
    // A record repeating record AMaster's formula at the cell.
    TgmSpreadSheetFormulaAsTextInfo& AddDependent(TgmSpreadSheetCell* ACell, int AMaster);
    // The same with the master's anchor and text as a reader kept them (see
    // FormulaUtf8): the master's record may be placed and forgotten by then.
    TgmSpreadSheetFormulaAsTextInfo& AddDependentUtf8(TgmSpreadSheetCell* ACell, int AMaster, const QPoint& AAnchor,
                                                      QByteArrayView AFormula);
    // Reads a record for the cell.
    TgmSpreadSheetFormulaAsTextInfo& AddFromStream(TgmSpreadSheetCell* ACell, TuiReader& AReader);
    bool HasCell(const TgmSpreadSheetCell* ACell) const;
    // Parses every record with a text and a cell into its cell, in order;
    // raises EgmSpreadSheetError for a text that does not parse.
    void ResolveReferences();

    // The records come from a whole document read into an empty workbook:
    // the formulas are placed in bulk, their dependencies filed without
    // looking for formulas that read their cells (they are all new).
    bool DocumentLoad() const { return FDocumentLoad; }
    void SetDocumentLoad(bool AValue) { FDocumentLoad = AValue; }
    // The cells hold the values the document kept for their formulas (read
    // before the formulas are placed). They stand as the formulas' starting
    // values when every formula kept one and the document does not ask for
    // a full calculation, as other spreadsheets decide: then only the
    // volatile formulas and what reads them are calculated after the load.
    // Otherwise the workbook calculates everything, unless it calculates
    // by hand, when the kept values show until the user calculates.
    bool CellValuesKept() const { return FCellValuesKept; }
    bool FullCalculationRequested() const { return FFullCalculationRequested; }
    void SetCellValuesKept(bool AKept, bool AFullCalculationRequested)
    {
        FCellValuesKept = AKept;
        FFullCalculationRequested = AFullCalculationRequested;
    }

    // The threads the formula engine may use to read the records' texts
    // (a document reader sets the count it reads with); 1: the calling
    // thread alone.
    int Threads() const { return FThreads; }
    void SetThreads(int AValue) { FThreads = std::max(AValue, 1); }

    // The value stored with record AIndex's formula (the native format's),
    // null when none was.
    TuiVariant FormulaResult(int AIndex) const;
    bool HasFormulaResults() const { return !FFormulaResults.empty(); }
    void SetFormulaResult(int AIndex, const TuiVariant& AValue);

    // The records before AIndex are read no more: each becomes an empty
    // record (no cell, no text) and the whole pages they took go back to
    // the system, so that a large document's records do not wait beside
    // the formulas built from them. Later records stay as they are.
    void ForgetRecordsBefore(int AIndex);
    // The records forgotten so far: a pass over the records starts here.
    // Those before it whose pages went back read as zeros, which name
    // record 0 their master, and reading them faults in a page each.
    int Forgotten() const { return int(FForgotten); }
    // Told the count of records forgotten so far each time it grows: a
    // reader that keeps their texts may let those go.
    void SetOnRecordsForgotten(std::function<void(int)> AHandler) { FOnRecordsForgotten = std::move(AHandler); }
    // While another thread forgets the records (placing them beside a
    // reader), the pages they took go back only when the list's own thread
    // calls ReleaseForgottenPages: giving pages back interrupts every core
    // the process runs on, and the placing sets the pace then. Ending it
    // gives back what is due.
    void SetPagesReleasedApart(bool AValue);
    void ReleaseForgottenPages();

    // Keys handed over with the records, which the handing side keeps
    // until the list is resolved; the formula engine takes them when they
    // cover every record, and keys the records itself otherwise.
    void SetRecordKeys(IgmSpreadSheetFormulaRecordKeys* AKeys) { FRecordKeys = AKeys; }
    IgmSpreadSheetFormulaRecordKeys* RecordKeys() const { return FRecordKeys; }

    int Count() const { return int(FItems.size()); }
    // The records made room for by Reserve: they stay in place while the
    // list holds no more, so another thread may read those added.
    int Room() const { return int(std::min<size_t>(FItems.capacity(), INT_MAX)); }
    const TgmSpreadSheetFormulaAsTextInfo* Records() const { return FItems.data(); }
    // Room for ACount records. A large document's records fill fresh
    // memory whose pages the system clears as they are first written: with
    // threads to spare (Threads), another thread has them made ahead of the
    // records.
    void Reserve(int ACount);
    TgmSpreadSheetFormulaAsTextInfo& Items(int AIndex) { return FItems[size_t(AIndex)]; }
    void Clear()
    {
        StopMakingPages();
        DropItems();
        FFormulaResults.clear();
        FRecordKeys = nullptr;
        FForgotten = FReleasedBytes = 0;
        FForgottenTold = 0;
    }
    TgmCustomSpreadSheet* SpreadSheet() const { return FSpreadSheet; }

    // Waits for the threads making the records' pages, if they run, and
    // gives back the pages they made past the last record.
    void StopMakingPages();

private:
    // The records' block, whose records the list ends itself (DropItems):
    // the vector ends none, not even those it moves from as it grows
    // (a moved record holds nothing).
    template <typename T>
    struct TRecordAllocator : TgmHugePageAllocator<T>
    {
        template <typename U>
        struct rebind
        {
            using other = TRecordAllocator<U>;
        };
        TRecordAllocator() = default;
        template <typename U>
        TRecordAllocator(const TRecordAllocator<U>&) noexcept
        {
        }
        template <typename U>
        void destroy(U*) noexcept
        {
        }
    };
    static_assert(std::is_nothrow_move_constructible_v<TgmSpreadSheetFormulaAsTextInfo>);

    // Ends the records and empties the list. Only those not forgotten hold
    // anything: the others' pages went back, and touching them would only
    // fault in zeros.
    void DropItems();
    // Gives back the whole pages of the records before AIndex not given
    // back yet.
    void ReleasePagesBefore(size_t AIndex);

    TgmCustomSpreadSheet* FSpreadSheet;
    struct TPageMaker;
    std::unique_ptr<TPageMaker> FPageMaker;
    // A large document's records fill tens of megabytes once: in huge pages,
    // where the system gives them, they cost a page fault per 2 MiB rather
    // than per 4 KiB.
    std::vector<TgmSpreadSheetFormulaAsTextInfo, TRecordAllocator<TgmSpreadSheetFormulaAsTextInfo>> FItems;
    // Records before this one were forgotten; the bytes of the records'
    // block before FReleasedBytes went back to the system.
    size_t FForgotten = 0;
    size_t FReleasedBytes = 0;
    // FForgotten as the forgetting thread tells it, while pages are released
    // apart.
    std::atomic<size_t> FForgottenTold{0};
    bool FPagesReleasedApart = false;
    std::function<void(int)> FOnRecordsForgotten;
    // By record index; empty unless a record has a stored value.
    std::vector<TuiVariant> FFormulaResults;
    IgmSpreadSheetFormulaRecordKeys* FRecordKeys = nullptr;
    int FThreads = 1;
    bool FCellValuesKept = false;
    bool FDocumentLoad = false;
    bool FFullCalculationRequested = false;
};
