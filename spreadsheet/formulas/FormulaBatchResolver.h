#pragma once
// The formula placement of the load road: the records a reader (or a paste,
// or an undo snapshot) kept as text, parsed once the whole document is
// present and put into their cells in one batch.
//
// A batch runs in phases, one member function each:
//   ScanRecords          one pass over the records (a large document's are
//                        many): whether every cell holds the value the
//                        document kept for its formula, which records
//                        others repeat, and the keys of texts that repeat
//                        with shifted references;
//   PlaceIndependentRecords  the records that repeat none, so that every
//                        repeating one finds its master parsed, wherever the
//                        document put it;
//   PlaceRepeatingRecords    the records repeating a master: copies of the
//                        master's tokens;
//   Finish               ends the bulk load and marks the volatile formulas.
//
// Parsing is the cost of a load: a text is parsed once per key and the other
// cells of the key take copies of its tokens (CopyOf), the same for a
// document's shared-formula groups. A document's formula that parsed keeps
// no source text (a string per formula adds up in a large sheet).

#include "spreadsheet/formulas/WorkbookFormulaParser.h"
#include "spreadsheet/model/io/FormulaAsTextInfo.h"

#include "platform/Geometry.h"
#include "platform/Variant.h"

#include <QString>
#include <climits>
#include <memory>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

class TgmSpreadSheetCell;
class TgmSpreadSheetFormula;
class TgmSpreadSheetWorkbookFormulaController;
enum TgmSpreadSheetFormulaErrorCode : quint8;

class TgmSpreadSheetFormulaBatchResolver
{
public:
    TgmSpreadSheetFormulaBatchResolver(TgmSpreadSheetWorkbookFormulaController& AController,
                                       TgmSpreadSheetFormulaAsTextInfoList& AList);
    ~TgmSpreadSheetFormulaBatchResolver();
    TgmSpreadSheetFormulaBatchResolver(const TgmSpreadSheetFormulaBatchResolver&) = delete;
    TgmSpreadSheetFormulaBatchResolver& operator=(const TgmSpreadSheetFormulaBatchResolver&) = delete;

    // Parses every record with a text and a cell into its cell; raises
    // EgmSpreadSheetError for a text that is no formula at all. Goes on
    // after the records PlaceAhead placed.
    void Run();
    // While a reader still adds records (their keys worked out by AKeys),
    // places up to ABudget more of those added, in order, as Run would, as
    // long as each reads the same whatever the document brings later: a
    // formula of references to its own sheet's cells, constants, operators
    // and built-in functions, whose cell holds the value the document kept.
    // The first record that is not so ends it for good (Run goes on from
    // there), as does a list whose formulas Run would not give their kept
    // values. The reader adds no record that repeats one added before the
    // last call, nor a cell to a sheet whose records it handed. False once
    // placing ahead has ended.
    // PlaceAhead may run on a thread of its own while the reader files
    // cells into later sheets: it touches nothing of theirs, and no record
    // whose cell keeps a text (texts are counted by the workbook).
    bool PlaceAhead(class TgmSpreadSheetFormulaRecordKeyer& AKeys, int ABudget);
    // Readies placing ahead on the calling thread (the controller's bulk
    // load, the formulas' memory), so that a thread of its own then only
    // places; PlaceAhead calls it first too. False when nothing will be
    // placed ahead.
    bool BeginAhead(class TgmSpreadSheetFormulaRecordKeyer& AKeys);
    // The record placing ahead goes on from.
    int NextAhead() const { return FNext; }
    // Nothing more will be placed ahead: Run places the rest.
    bool AheadEnded() const { return FAheadEnded; }
    // The keys handed to PlaceAhead are gone (their keyer stopped before the
    // records moved): placing ahead ends, and Run keys the records itself.
    void DropKeysAhead();
    // The records placed ahead so far.
    int PlacedAhead() const { return FPlacedAhead; }

    // The fewest records a thread keys (0: the default), a switch for
    // checks: small lists then key on several threads too.
    static void SetMinimumKeyStretch(int ACount);
    // Whether a document's texts are keyed at all (a switch for checks:
    // without keys every text is parsed at its own cell).
    static void SetKeyTexts(bool AValue);

private:
    class TFormulaMemoryAhead;
    // Texts that repeat with shifted references ("=A2*B2" in C2, "=A3*B3"
    // in C3): the first of a key is parsed, the others take copies.
    struct TKeyEntry
    {
        int Remaining = 0;
        bool Failed = false;
        // The parse reads the same wherever the document is (see PlaceAhead).
        bool Placeable = false;
        std::unique_ptr<TgmSpreadSheetFormula> Parsed;
    };

    void ScanRecords();
    // The keys of the records (FKeys, FKeyOf), on the list's threads.
    void KeyRecords();
    // The keys the list was handed with its records, when they cover them.
    bool TakeRecordKeys();
    // Makes the handed keys final for record AIndex on (FKeysThrough).
    void PullKeys(int AIndex);
    // Each key's records among those that became final (FNewCounts).
    void CountNewKeys();
    void PlaceIndependentRecords();
    // Keeps AFormula, record AIndex's as parsed, for the records repeating
    // it, and leaves a copy for its own cell in AFormula (the formula itself
    // when its tokens cannot be copied: the others then parse the text).
    void KeepMaster(int AIndex, const TgmSpreadSheetCell& ACell, std::unique_ptr<TgmSpreadSheetFormula>& AFormula);
    void PlaceRepeatingRecords();
    void Finish();
    // The formula record AIndex parses to (keyed or not), as the placing
    // takes it.
    std::unique_ptr<TgmSpreadSheetFormula> FormulaOf(int AIndex);
    // The formula record FNext (AInfo, with a cell and a text) takes when
    // placed ahead; nil where placing ahead must end, leaving the record
    // to Run.
    std::unique_ptr<TgmSpreadSheetFormula> FormulaAhead(const TgmSpreadSheetFormulaAsTextInfo& AInfo);
    bool EndAhead();

    // The record's text parsed at ACell: text written for the anchor means
    // the same cells seen from here.
    std::unique_ptr<TgmSpreadSheetFormula> Parse(const TgmSpreadSheetFormulaAsTextInfo& AInfo,
                                                 TgmSpreadSheetCell& ACell);
    // The formula for a record with a key: a copy of the key's first parse.
    std::unique_ptr<TgmSpreadSheetFormula> ParseKeyed(const TgmSpreadSheetFormulaAsTextInfo& AInfo,
                                                      TgmSpreadSheetCell& ACell, TKeyEntry& AKey);
    // A formula with a copy of AMaster's tokens at ACell; nil when the
    // master did not parse or its tokens cannot be copied. A plain master
    // becomes a program on its first copy (its tokens go), and the copies
    // share the program (FormulaProgram.h).
    std::unique_ptr<TgmSpreadSheetFormula> CopyOf(TgmSpreadSheetFormula& AMaster, const TgmSpreadSheetCell& ACell);
    // Puts record AIndex's formula into ACell: as an array formula over its
    // area, with the value the document kept as its starting value, and
    // copied over its shared area.
    void Place(int AIndex, TgmSpreadSheetCell& ACell, std::unique_ptr<TgmSpreadSheetFormula> AFormula);
    // Copies of APlaced into the cells of a shared area that the sheet uses
    // (a damaged record cannot make a whole-column area create a million
    // formulas).
    void FillSharedArea(TgmSpreadSheetFormula& APlaced, const TgmSpreadSheetCell& ACell, const TRect& AArea);

    TgmSpreadSheetWorkbookFormulaController& FController;
    TgmSpreadSheetFormulaAsTextInfoList& FList;
    // The records: those added so far while placing ahead.
    int FCount;
    // The first record that repeats a master (FCount for none): the records
    // before it are forgotten as they are placed (a large document's
    // records need not wait beside its formulas).
    int FFirstRepeating;
    // The records come from a whole document read into an empty workbook.
    const bool FBulk;
    const bool FAutomatic;
    // The cells' kept values stand as the formulas' starting values; decided
    // by ScanRecords, before any record is placed.
    bool FUseKept = false;
    TgmSpreadSheetFormulaParser FParser;

    // Records that others repeat, parsed once at their own cell: each cell
    // repeating one takes a copy of its tokens.
    std::vector<bool> FRepeated;
    std::unordered_map<int, std::unique_ptr<TgmSpreadSheetFormula>> FMasters;

    std::vector<TKeyEntry> FKeys;
    // By record: its key, -1 for none; nil when no record is keyed. The
    // keys handed with the list's records become final as the placing
    // reaches them: those of the records before FKeysThrough are.
    std::unique_ptr<int[]> FOwnKeyOf;
    const int* FKeyOf = nullptr;
    IgmSpreadSheetFormulaRecordKeys* FHandedKeys = nullptr;
    int FKeysThrough = INT_MAX;
    // The record from which the handed keys are asked again: halfway to
    // FKeysThrough, so that a key's count always reaches past the records
    // being placed and its first parse stays for its records in the next
    // stretch, rather than going with the last record counted so far.
    int FPullKeysAt = INT_MAX;
    std::vector<std::pair<int, int>> FNewCounts;
    // Scratch of the key computation, reused for every record.
    QString FKey;
    std::vector<int> FEnds;

    // Placing ahead: the next record to place (Run goes on from it).
    int FNext = 0;
    // The formulas' memory made ahead, from the first record placed ahead
    // to the last one placed.
    std::unique_ptr<TFormulaMemoryAhead> FMemoryAhead;
    int FPlacedAhead = 0;
    bool FAheadBegun = false;
    bool FAheadEnded = false;
    bool FBulkBegun = false;
    // Set by Parse while placing ahead (see TKeyEntry::Placeable).
    bool FPlaceable = false;
};

// The keys of a list's record texts, for the records before Records: by
// record, its key's number (-1 for none), and by key, its count of records.
struct TgmSpreadSheetFormulaRecordKeys
{
    std::unique_ptr<int[]> KeyOf;
    int Records = 0;
    std::vector<int> Counts;
};

// The keys of the list's record texts, keyed on up to AThreads threads:
// the batch's own keying.
TgmSpreadSheetFormulaRecordKeys gmSpreadSheetKeyFormulaRecords(const TgmSpreadSheetFormulaAsTextInfoList& AList,
                                                               int AThreads);

// Keys a document's formula records on threads of their own while a reader
// adds them to a list and while the batch places them, and hands the list
// the keys the batch would find, stretch by stretch: a large document's
// keying then overlaps the reader's and the batch's own work, and the batch
// starts placing at once. The list's room is made first (Reserve) and the
// reader adds no more than that, so the records the threads read stay in
// place. A list that is small, has records already, or reads on one thread
// is left to the batch. The keyer lives until the list is resolved.
class TgmSpreadSheetFormulaRecordKeyer final : public IgmSpreadSheetFormulaRecordKeys
{
public:
    explicit TgmSpreadSheetFormulaRecordKeyer(TgmSpreadSheetFormulaAsTextInfoList& AList);
    // Stops.
    ~TgmSpreadSheetFormulaRecordKeyer();
    TgmSpreadSheetFormulaRecordKeyer(const TgmSpreadSheetFormulaRecordKeyer&) = delete;
    TgmSpreadSheetFormulaRecordKeyer& operator=(const TgmSpreadSheetFormulaRecordKeyer&) = delete;

    // The list's records before ACount are complete; called as they are
    // added, it costs a comparison in most calls.
    void Added(int ACount)
    {
        if (ACount >= FNextTell)
            Tell(ACount);
    }
    // Every record is in: the list takes the keys, which the batch asks
    // for as it places the records.
    void Close();
    // Ends the threads before what they read goes (the list resolved, or
    // the read failed); the list's keys go with them.
    void Stop();
    // Makes final the keys of the stretches keyed so far, in order (ACounts
    // as KeysThrough), with AWait those of every stretch whose records are
    // all added too, keying them here or waiting for the threads keying
    // them; returns the record before which the keys are final with a
    // stretch merged ahead, as KeysThrough keeps it.
    int KeysReady(std::vector<std::pair<int, int>>& ACounts, bool AWait);

    int Records() const override;
    const int* KeyOf() const override;
    int KeysThrough(int AIndex, std::vector<std::pair<int, int>>& ACounts) override;

private:
    struct TState;
    void Tell(int ACount);

    std::unique_ptr<TState> FState;
    std::vector<std::thread> FThreads;
    int FNextTell = INT_MAX;
};

// A formula of a document that does not parse keeps its text and holds, as
// a constant, the value the document had for it: AStoredValue (stored with
// the formula; an error may come as its text), else the value ACell was read
// with (a file's cached value), else #VALUE!. So the cell holds a real value,
// an error one included, that references, ISERROR and the error styling
// see, and a save writes the text back unchanged.
void gmSpreadSheetKeepDocumentValue(TgmSpreadSheetFormula& AFormula, const TuiVariant& AStoredValue,
                                    const TgmSpreadSheetCell& ACell);
// The value a document had for a formula, as above: AStoredValue, else the
// value ACell was read with; false when it had none.
bool gmSpreadSheetDocumentValue(const TuiVariant& AStoredValue, const TgmSpreadSheetCell& ACell, TuiVariant& AValue,
                                TgmSpreadSheetFormulaErrorCode& AErrorCode);
