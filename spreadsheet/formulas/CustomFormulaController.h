#pragma once
// The list of all formulas of a workbook and their recalculation: cell values
// for the evaluator, array formulas of every sheet (their elements written
// into the cells of their areas), circular-reference detection and
// iteration.
//
// Recalculation runs in dependency order without recursion along reference
// chains: before a formula is evaluated, the formulas it refers to are
// calculated from an explicit stack, so evaluating it only reads cached
// results. A formula met again while it waits on that stack closes a circle.
// A dependency index (FormulaDependencies.h) maps cells to the formulas that
// read them, so that a changed cell recalculates only what depends on it.

#include "platform/LocalizerListeners.h"
#include "spreadsheet/formulas/AbstractFormulaParser.h"
#include "spreadsheet/formulas/ColumnSums.h"
#include "spreadsheet/formulas/CustomFormula.h"
#include "spreadsheet/formulas/FormulaDependencies.h"
#include "spreadsheet/formulas/LookupReads.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/formulas/ReferencePath.h"
#include "spreadsheet/model/base/FormulaErrors.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class IgmSpreadSheetCellData;
class IgmSpreadSheetViewData;
class TgmSpreadSheetFormatSettings;

// The formulas of one sheet, in the order they were added (array formulas).
class TgmSpreadSheetCustomFormulaList
{
public:
    void Add(TgmSpreadSheetCustomFormula* AFormula) { FItems.push_back(AFormula); }
    bool Remove(TgmSpreadSheetCustomFormula* AFormula);
    int Count() const { return int(FItems.size()); }
    TgmSpreadSheetCustomFormula* Items(int AIndex) const { return FItems[size_t(AIndex)]; }

private:
    std::vector<TgmSpreadSheetCustomFormula*> FItems;
};

using TgmSpreadSheetEnumFormulasFunc = std::function<bool(TgmSpreadSheetCustomFormula* AFormula)>;

class TgmSpreadSheetCustomFormulaController : public TgmSpreadSheetFormulaController,
                                              public IgmLocalizerListener,
                                              public IuiFormatControllerListener
{
public:
    explicit TgmSpreadSheetCustomFormulaController(TgmCustomSpreadSheet* ASpreadSheet = nullptr);
    ~TgmSpreadSheetCustomFormulaController() override;

    // The list (the controller owns its formulas)
    void Add(std::unique_ptr<TgmSpreadSheetCustomFormula> AFormula);
    // Takes AFormula out of the list and the indexes without freeing it.
    void Remove(TgmSpreadSheetCustomFormula* AFormula);
    // Removes and frees AFormula.
    void Delete(TgmSpreadSheetCustomFormula* AFormula);
    int Count() const { return int(FItems.size()); }
    TgmSpreadSheetCustomFormula* Items(int AIndex) const { return FItems[size_t(AIndex)].get(); }
    // Only the list's formulas read cells (and are volatile), and not while
    // a load places them (a changed cell marks none then); the block totals
    // follow every value. The list is not looked at while a load places
    // formulas: they may be placed on another thread than the one asking.
    bool WatchesCellValues() const override
    {
        return (!FBulkLoading && !FItems.empty()) || FColumnSums.HasTotals() || !FAreaFacts.empty();
    }

    // Recalculation
    // Everything, from scratch.
    void Calculate() override;
    // Only the formulas whose cells changed since the last calculation, the
    // formulas depending on them and the volatile ones.
    void CalculateChanged();
    // A cell's value changed (or the cell is gone): the formulas reading it
    // are calculated again by the next CalculateChanged. AData is AView's
    // cells, which the caller knows without a cast (a clear or a close
    // tells of every cell).
    void CellChanged(TgmSpreadSheetCustomView* AView, IgmSpreadSheetViewData* AData, int ARow, int AColumn);
    // The formula's references changed (it is new, edited or re-pointed):
    // the dependency index follows, and the formula is calculated again.
    void FormulaReferencesChanged(TgmSpreadSheetCustomFormula* AFormula);
    // The formulas reading spans of sheets take the sheets now between the
    // ends into their dependencies and are calculated again; after a sheet
    // was removed every formula is.
    void SheetsReordered() override;
    void AllSheetsRemoving() override;
    void AllSheetsRemoved() override;
    virtual void ClearFormulasResults();
    void UpdateAnchorsAndBounds() override;
    void CellsMoved(TgmSpreadSheetCustomView* AView, const TRect& AArea) override
    {
        FColumnSums.ForgetAll();
        FAreaFacts.clear();
        MarkDependentsDirty(AView, AArea);
    }
    // Many formulas placed at once (a file being read): until EndBulkLoad a
    // new formula is filed in the dependency index without looking for the
    // formulas that read its cell, and changed cells mark nothing, since
    // every formula placed meanwhile is dirty itself or keeps the value it
    // was given; nor are changes calculated meanwhile. AExpectedCount sizes
    // the index ahead.
    void BeginBulkLoad(int AExpectedCount);
    void EndBulkLoad();
    // The room BeginBulkLoad made in the lists that every formula placed
    // fills in order (byte ranges, each filled from its start): a thread
    // with time to spare may make their pages ahead of the placing, which
    // does not wait for fresh pages then. A list that outgrows its room
    // moves, and the range then names memory no longer the list's (making
    // pages changes no byte, so that does no harm).
    // Without ADirty the formulas keep values they are given and the dirty
    // list stays short: its room is left alone.
    std::vector<std::pair<char*, std::size_t>> BulkLoadRoom(bool ADirty = true) const;
    // The volatile formulas and every formula reading them, directly or
    // not, lose their results and are calculated by the next
    // CalculateChanged, whatever values they were given.
    void InvalidateVolatileFormulas();
    // Every formula loses the value it was given to start with, but for the
    // document's value of one that cannot be calculated: a load that gave
    // kept values to formulas read early finds that the document's values
    // do not stand after all (every formula placed in bulk is dirty).
    void DropStartingValues();
    // A formula just placed was given a value that stands (its document's)
    // and needs no calculation: it leaves the dirty list, so that a large
    // load's formulas do not wait there for a pass that skips them all.
    void StartingValueGiven(TgmSpreadSheetCustomFormula* AFormula) { TakeOffDirtyList(AFormula); }
    bool CalculationInProcess() const override { return FCalculationInProcess; }
    // How many times a formula of a circle may be evaluated in one
    // calculation: 1 without iteration.
    virtual int IterationLimit() const { return 1; }
    bool NeedsCalculation() const { return FFullCalculationNeeded || FVolatilePending || !FDirtyFormulas.empty(); }
    // Formulas evaluated since the controller was made, plain arithmetic
    // aside: the work of the calculations, for measuring it.
    qint64 EvaluationCount() const { return FEvaluationCount; }
    // A formula of a document that this engine cannot calculate (see
    // UncalculableTokens.h) shows the value the document kept for it (AValue,
    // or the error when AErrorCode is not ecNone) instead of #NAME? or #REF!,
    // through full recalculations too, until a cell it reads changes or its
    // tokens become ones the engine can calculate (a name it missed is
    // defined). Typing a formula into its cell makes a new formula.
    void KeepDocumentValue(TgmSpreadSheetCustomFormula* AFormula, const TuiVariant& AValue,
                           TgmSpreadSheetFormulaErrorCode AErrorCode);

    // Array formulas
    void AddArrayFormula(TgmSpreadSheetCustomFormula* AFormula);
    void EnumArrayFormulas(TgmSpreadSheetCustomView* AView, const TgmSpreadSheetEnumFormulasFunc& AProc) const;
    int IsPartOfArrayFormula(TgmSpreadSheetCustomView* AView, int ARow, int AColumn,
                             TgmSpreadSheetCustomFormula** AFormula) const;
    void UpdateSlaveCells(TgmSpreadSheetCustomView* AView, TgmSpreadSheetCustomFormula* AFormula);
    bool UpdatingSlaveCells() const { return FUpdatingSlaveCells; }

    // Cell values for the evaluator
    void GetCellValue(TgmSpreadSheetCustomView* AView, IgmSpreadSheetViewData* AViewData, int ARow, int AColumn,
                      TgmSpreadSheetFormulaErrorCode& AErrorCode, TuiVariant& AValue);
    // The cell's value as a plain number (see TgmSpreadSheetPlainValues),
    // read as GetCellValue reads it; false for anything else, and for a
    // formula without its result yet, with an error or in a circle: those
    // are read the full way.
    bool GetPlainCellNumber(TgmSpreadSheetCustomView* AView, int ARow, int AColumn, double& AValue, bool& AInteger);
    void GetArrayFormulaCellValue(TgmSpreadSheetCustomFormula* AFormula, TuiVariant& AValue,
                                  TgmSpreadSheetFormulaErrorCode& AErrorCode, int AColumn, int ARow);

    // Circular references
    void CheckCircularReferences() override;
    const std::vector<std::unique_ptr<TgmSpreadSheetReferencePath>>& CircularReferencePaths() const
    {
        return FCircularReferencePaths;
    }
    QString CircularReferencePathsAsString() const;
    bool CircularReference() const { return FCircularReference; }

    // Settings and parsing
    virtual TgmSpreadSheetFormatSettings* FormatSettings() const = 0;
    // A parser bound to the workbook; nil while no parser is available.
    virtual std::unique_ptr<TgmSpreadSheetAbstractFormulaParser> CreateParser() { return nullptr; }
    // True while the workbook is being written (function-name prefixes).
    virtual bool IsWriting() const { return false; }
    virtual void UpdateFormatSettings();
    void FormatSettingsChanged() override;
    void TranslationChanged() override { FormatSettingsChanged(); }
    void FormatChanged() override { UpdateFormatSettings(); }

    // While a recalculation runs: the sum and count of the numbers in
    // AArea of AView, answered from the blocks' totals and running sums
    // (ColumnSums.h); false when the caller must walk the cells.
    bool TrySumArea(TgmSpreadSheetCustomView* AView, const TRect& AArea, long double& ASum, int& ACount);
    // While a recalculation runs: the number of places of AArea of AView
    // whose value meets a criterion, answered from counts kept by block and
    // criterion across passes (see TgmSpreadSheetColumnSums::TryCount);
    // false when the caller must walk the cells.
    bool TryCountArea(TgmSpreadSheetCustomView* AView, const TRect& AArea, const QString& ACriterion,
                      bool ABlankMatches, const std::function<bool(int, int)>& AMatches, qint64& ACount);
    // What a worksheet function derives from the cells of a large area (an
    // index of a lookup's column), kept from one recalculation to the next
    // until a cell of the area changes and the fact cannot follow the
    // change (a formula put into the area; cells move, or a sheet goes).
    // Given while a recalculation runs, for an area that holds no formula
    // and that no array formula writes into; AMake builds it when a pass
    // asks for it the second time (a pass that calculates one lookup again
    // after an edit walks no further than it must). Nil outside a pass, on
    // the first ask, or for any other area.
    class TAreaFact
    {
    public:
        virtual ~TAreaFact() = default;
        // A cell of the area (ARow, AColumn of AView, whose cells AData
        // gives) changed, to a value that is not a formula: true when the
        // fact now holds for the cells as they are, false when it goes.
        virtual bool Follow(TgmSpreadSheetCustomFormulaController&, TgmSpreadSheetCustomView*,
                            IgmSpreadSheetViewData*, int, int)
        {
            return false;
        }
        // The fact as an index of a table's key column; nil for none.
        virtual const TgmSpreadSheetKeyIndex* KeyIndex() const { return nullptr; }
    };
    TAreaFact* AreaFact(TgmSpreadSheetCustomView* AView, const TRect& AArea, int AKind,
                        const std::function<std::unique_ptr<TAreaFact>()>& AMake);
    // While AFormula evaluates: one of its table lookups, whose table
    // argument is the reference token ASite, read the table ATable of AView
    // (nil: the formula's own sheet) only in its keys and on line ALine
    // (see LookupReads.h); AExact: it looked for the first matching key;
    // AText: it looked for a text.
    void LookupRead(TgmSpreadSheetCustomFormula* AFormula, TgmSpreadSheetCustomView* AView, const TRect& ATable,
                    bool AVertical, bool AExact, bool AText, const void* ASite, int ALine);
    // The sheet's cell interface (nil for none), remembered for the last
    // sheet while a recalculation runs.
    IgmSpreadSheetViewData* ViewDataOf(TgmSpreadSheetCustomView* AView);
    // Reference updating: every formula of the list follows the cells of
    // AArea being inserted, deleted or moved (see the base class).
    void UpdateReferences(TgmSpreadSheetCustomView* AView, const TRect& AArea,
                          TgmSpreadSheetFormulaUpdateReferencesMode AMode, const QPoint& ATargetOrigin) override;
    // One formula (nil does nothing); true when its references changed.
    virtual bool UpdateReferences(TgmSpreadSheetCustomFormula* AFormula, TgmSpreadSheetCustomView* AView,
                                  const TRect& AArea, TgmSpreadSheetFormulaUpdateReferencesMode AMode,
                                  const QPoint& ATargetOrigin);
    // A new reference token to AArea on AView (nil: the formula's own sheet),
    // for the results of the reference operators; the caller owns it.
    virtual TgmSpreadSheetFormulaToken* CreateReferenceToken(TgmSpreadSheetCustomView* AView, const TRect& AArea);
    // The formula of a cell, when the cell holds one (nil otherwise).
    static TgmSpreadSheetCustomFormula* CellFormula(IgmSpreadSheetCellData* ACell);

protected:
    // Between BeginBulkLoad and EndBulkLoad.
    bool BulkLoading() const { return FBulkLoading; }
    // Marks the formulas depending on an area (and theirs, transitively).
    // AData: the sheet's cells, where the caller has them at hand.
    void MarkDependentsDirty(TgmSpreadSheetCustomView* AView, const TRect& AArea,
                             IgmSpreadSheetViewData* AData = nullptr);
    // The same for AChange, which the lookups' records are asked about.
    void MarkDependentsDirty(const TgmSpreadSheetLookupReads::TChange& AChange);
    // AChange of AView's area as the lookups' records are asked about it:
    // with the cells to read when there are records and the sheet is not
    // being freed.
    TgmSpreadSheetLookupReads::TChange LookupChange(TgmSpreadSheetCustomView* AView, const TRect& AArea,
                                                    IgmSpreadSheetViewData* AData);
    // A sheet is about to go: SheetsReordered re-files every formula once it
    // is gone (the references to it are dead and read #REF!).
    void SheetRemoved();
    // A cell formula hidden by an array formula leaves; the cell's owner
    // clears the cell.
    virtual void FormulaDropped(TgmSpreadSheetCustomFormula* AFormula);
    // The sheet's cell interface; nil for a sheet without cells.
    static IgmSpreadSheetViewData* ViewData(TgmSpreadSheetCustomView* AView);

private:
    friend class TgmSpreadSheetCustomFormula;

    // Calculates AFormula after the formulas it depends on, from an explicit
    // stack; answers its result.
    // AWantResult false: nil may be answered once the formula has its
    // result (a plain value is not turned into a result object).
    TgmSpreadSheetFormulaResult* EnsureCalculated(TgmSpreadSheetCustomFormula* AFormula, bool AWantResult = true);
    // Drops the circular results of the formulas evaluated from
    // FEvaluated[AFirstEvaluated] on, when a formula calculated ahead met a
    // circle (see EnsureCalculated), and the circle flag.
    void ForgetSpeculativeResults(size_t AFirstEvaluated);
    // Appends to APrecedents the formulas whose cells AFormula reads and that
    // have no result yet.
    void CollectPendingPrecedents(TgmSpreadSheetCustomFormula* AFormula,
                                  std::vector<TgmSpreadSheetCustomFormula*>& APrecedents);
    // One formula of the calculation loop, with the circular-path recording.
    void CalculateFormula(TgmSpreadSheetCustomFormula* AFormula);
    void ForgetRecalculatedPaths(size_t AKnownCount);
    TgmSpreadSheetFormulaResult* PreviousRoundResult(TgmSpreadSheetCustomFormula* AFormula);
    void IterateCircle(TgmSpreadSheetCustomFormula* AFormula, size_t AFirstEvaluated);
    void MarkDirty(TgmSpreadSheetCustomFormula* AFormula);
    // False when no formula reads the cell, as a stretch of rows of its
    // column nothing reads tells; true when one may (look it up).
    bool MayBeRead(TgmSpreadSheetCustomView* AView, int ARow, int AColumn);
    // The stretches asked about live for the outermost marking.
    class TMarking
    {
    public:
        explicit TMarking(TgmSpreadSheetCustomFormulaController& AController);
        ~TMarking();
        TMarking(const TMarking&) = delete;
        TMarking& operator=(const TMarking&) = delete;

    private:
        TgmSpreadSheetCustomFormulaController& FController;
    };
    void RunCalculation(bool AFull);
    // Frees a cell formula that lies inside another array formula's area.
    bool DropFormulaHiddenByArray(int AIndex);
    // A formula finished its outermost evaluation of this recalculation.
    void FormulaEvaluated(TgmSpreadSheetCustomFormula* AFormula);
    // A cell ADependent reads changed: drops what it was given in place of
    // a result; true when it is to be marked dirty (it was not yet).
    bool DependentChanged(TgmSpreadSheetCustomFormula* ADependent);
    void TakeOffDirtyList(TgmSpreadSheetCustomFormula* AFormula);
    // FormulaReferencesChanged for a formula of the list; AListed: it was
    // there before (a formula Add just took is in no index yet).
    void RegisterReferences(TgmSpreadSheetCustomFormula* AFormula, bool AListed);
    // A cell AFormula reads changed: the value its document kept is gone.
    void DropDocumentValue(TgmSpreadSheetCustomFormula* AFormula)
    {
        if (AFormula->FKeepsDocumentValue)
            ForgetDocumentValue(AFormula);
    }
    void ForgetDocumentValue(TgmSpreadSheetCustomFormula* AFormula);
    // The kept value as a result, in place of calculating AFormula; nil when
    // it has none or can be calculated now.
    std::unique_ptr<TgmSpreadSheetFormulaResult> DocumentResult(TgmSpreadSheetCustomFormula* AFormula);

    std::unordered_map<TgmSpreadSheetCustomView*, std::unique_ptr<TgmSpreadSheetCustomFormulaList>> FArrayFormulas;
    bool FCalculationInProcess = false;
    TgmSpreadSheetReferencePath* FCircularPath = nullptr;
    std::unique_ptr<TgmSpreadSheetReferencePath> FCircularPathOwned;
    bool FCircularReference = false;
    std::vector<std::unique_ptr<TgmSpreadSheetReferencePath>> FCircularReferencePaths;
    bool FHasCircularReferences = false;
    bool FUpdatingSlaveCells = false;
    bool FBulkLoading = false;
    // Between AllSheetsRemoving and AllSheetsRemoved.
    bool FAllSheetsGoing = false;

    std::vector<std::unique_ptr<TgmSpreadSheetCustomFormula>> FItems;
    TgmSpreadSheetFormulaDependencies FDependencies;
    bool FSheetRemoved = false;
    std::vector<TgmSpreadSheetCustomFormula*> FDirtyFormulas;
    // MarkDirty's work list.
    std::vector<TgmSpreadSheetCustomFormula*> FMarkPending;
    // A stretch of 1,024 rows of a sheet's column met while marking: how
    // many of its formulas were marked, and once asked, whether a formula
    // reads a cell of it.
    struct TStretchKey
    {
        TgmSpreadSheetCustomView* View;
        qint64 Place;
        bool operator==(const TStretchKey&) const = default;
    };
    struct TStretchKeyHash
    {
        size_t operator()(const TStretchKey& AKey) const
        {
            return size_t((quint64(reinterpret_cast<quintptr>(AKey.View)) ^ quint64(AKey.Place) * 0x9E3779B97F4A7C15ull) *
                              0xC2B2AE3D27D4EB4Full >>
                          16);
        }
    };
    struct TStretch
    {
        int Marked = 0;
        bool Asked = false;
        bool Read = false;
    };
    std::unordered_map<TStretchKey, TStretch, TStretchKeyHash> FStretches;
    TStretch* FLastStretch = nullptr;
    TStretchKey FLastStretchKey{nullptr, 0};
    int FMarkingDepth = 0;
    int FMarkedInMarking = 0;
    std::unordered_set<TgmSpreadSheetCustomFormula*> FVolatileFormulas;
    // The formulas evaluated by the running recalculation (their tokens'
    // caches are cleared at its end).
    std::vector<TgmSpreadSheetCustomFormula*> FEvaluated;
    // Formulas a circle met in another formula's turn, waiting for their own
    // (CalculateFormula), and whether a turn is taking them.
    std::vector<TgmSpreadSheetCustomFormula*> FCircleFollowUps;
    bool FFollowingUpCircles = false;
    // A cell changed since the last pass: the volatile formulas run again.
    bool FVolatilePending = false;
    // Iterative calculation of a circle: whether the round just run met one,
    // what its formulas showed after the round before, and the results read
    // from those values (they live until the rounds end).
    bool FIterationCircle = false;
    std::unordered_map<TgmSpreadSheetCustomFormula*, TuiVariant> FRoundValues;
    std::vector<std::unique_ptr<TgmSpreadSheetFormulaResult>> FRoundResults;
    bool FFullCalculationNeeded = false;
    // Nested evaluations reached through references the ordering could not
    // see (iteration, run-time references); capped to keep the stack small.
    int FEvaluationDepth = 0;
    qint64 FEvaluationCount = 0;
    // Evaluations a calculation may still throw away when a formula
    // calculated ahead met a circle (EnsureCalculated): past it, such a
    // circle is kept, so that a long circle costs no more than once.
    qint64 FSpeculationBudget = 0;
    // The formulas set aside by the running recalculation (FSetAside).
    std::vector<TgmSpreadSheetCustomFormula*> FSetAsideFormulas;
    void ClearSetAside();
    TgmSpreadSheetCustomView* FCachedView = nullptr;
    IgmSpreadSheetViewData* FCachedViewData = nullptr;
    // The ordering stacks of EnsureCalculated: a formula waiting for the
    // formulas it reads (Begin..End in FPending, Next the one to look at).
    struct TCalculationFrame
    {
        TgmSpreadSheetCustomFormula* Formula;
        size_t Begin;
        size_t Next;
        size_t End;
    };
    std::vector<TCalculationFrame> FFrames;
    std::vector<TgmSpreadSheetCustomFormula*> FPending;
    // Block totals of the columns that sums read (kept across passes) and
    // running sums of the running recalculation.
    TgmSpreadSheetColumnSums FColumnSums;
    // The cells of AView's area are the blocks to ask: the area is long
    // enough and no array formula writes into the sheet.
    IgmSpreadSheetViewData* ColumnSumsData(TgmSpreadSheetCustomView* AView, int ATop, int ABottom);
    // True when no cell of AArea holds a formula, as the blocks' totals
    // know it; false when one may.
    bool HoldsNoFormula(TgmSpreadSheetCustomView* AView, const TRect& AArea);
    struct TAreaFactKey
    {
        TgmSpreadSheetCustomView* View;
        int Kind, Left, Top, Right, Bottom;
        auto operator<=>(const TAreaFactKey&) const = default;
    };
    std::map<TAreaFactKey, std::unique_ptr<TAreaFact>> FAreaFacts;
    // The facts missing that the running pass asked for once.
    std::set<TAreaFactKey> FAreaFactsAsked;
    // The cell changed: the facts of areas holding it follow the change or
    // go. Before that, AChange (nil: no marking follows) takes what the
    // indexes of key columns holding it tell of the new key.
    void ForgetAreaFacts(TgmSpreadSheetCustomView* AView, IgmSpreadSheetViewData* AData, int ARow, int AColumn,
                         TgmSpreadSheetLookupReads::TChange* AChange);
    // What each formula's table lookups read of their tables.
    TgmSpreadSheetLookupReads FLookupReads;
    // KeepDocumentValue's values: few formulas of a document have one, so
    // they live here rather than in every formula.
    struct TDocumentValue
    {
        TuiVariant Value;
        TgmSpreadSheetFormulaErrorCode ErrorCode = ecNone;
    };
    std::unordered_map<const TgmSpreadSheetCustomFormula*, TDocumentValue> FDocumentValues;
};

// Parses AText ("=" added when missing) into AFormula with a parser of its
// controller. On failure AFormula is freed and set to nil and
// EgmSpreadSheetError reports the text and the error position.
void ParseFormulaTextInto(const QString& AText, std::unique_ptr<TgmSpreadSheetCustomFormula>& AFormula);
