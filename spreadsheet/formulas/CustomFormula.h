#pragma once
// One parsed formula: its token chain, source text, anchor cell, array area,
// parse error and cached result. The bases of the workbook's cell formulas,
// defined-name formulas, rule expressions and the file formats' formulas.
//
// Evaluation: Calculate runs a chain on a fresh result; ResultValue caches
// the result for the running recalculation and follows the iteration rules
// of circular references (see CustomFormulaController.h).

#include "platform/Geometry.h"

#include <QPoint>
#include <QSize>
#include "platform/Variant.h"
#include "spreadsheet/formulas/FormulaCachedValue.h"
#include "spreadsheet/formulas/FormulaMemory.h"
#include "spreadsheet/formulas/FormulaToken.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/base/FormulaErrors.h"

#include <QString>
#include <functional>
#include <memory>

class TgmSpreadSheetCustomFormulaController;
class TgmSpreadSheetCustomView;
class TgmSpreadSheetFormatSettings;
class TgmSpreadSheetFormulaProgram;
class TgmSpreadSheetFormulaResult;

// The size limits of a formula.
constexpr int gmSpreadSheetFormulaMaxTextLength = 8192;
constexpr int gmSpreadSheetFormulaMaxReferenceCount = 2048;
constexpr int gmSpreadSheetFormulaMaxChainLength = 254;
constexpr int gmSpreadSheetFormulaMaxDepth = 64;
// Tokens keep their places in the text in 16 bits.
static_assert(gmSpreadSheetFormulaMaxTextLength < 32767);
// The formula keeps its error codes in three bits each, and its anchor's
// column in sixteen.
static_assert(gmSpreadSheetFormulaErrorCodeCount <= 8);
static_assert(gmSpreadSheetMaxColumnIndex < 32767);

class TgmSpreadSheetCustomFormula
{
public:
    TgmSpreadSheetCustomFormula() = default;
    // Frees the result and the tokens; the controller forgets the formula.
    virtual ~TgmSpreadSheetCustomFormula();
    TgmSpreadSheetCustomFormula(const TgmSpreadSheetCustomFormula&) = delete;
    TgmSpreadSheetCustomFormula& operator=(const TgmSpreadSheetCustomFormula&) = delete;
    // Formulas live in the formula memory pool, as their tokens do.
    static void* operator new(std::size_t ASize) { return TgmSpreadSheetFormulaMemoryPool::New(ASize); }
    static void operator delete(void* AFormula, std::size_t ASize) noexcept
    {
        TgmSpreadSheetFormulaMemoryPool::Delete(AFormula, ASize);
    }

    // Evaluates a chain into a new result owned by the caller. An exception
    // inside a token ends the evaluation; the result keeps what it has.
    // AArrayContext: operations work element by element (see
    // TgmSpreadSheetFormulaResult::ArrayContext).
    std::unique_ptr<TgmSpreadSheetFormulaResult> Calculate(TgmSpreadSheetFormulaToken* AToken,
                                                           bool AArrayContext = false);
    virtual void ClearResult();
    // The result the formula shows until it is next calculated (the value a
    // file kept for it): AValue, or the error when AErrorCode is not ecNone.
    // A recalculation that reaches the formula replaces it.
    void SetStartingValue(const TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode AErrorCode = ecNone);
    // The same for a number, as a double variant would be kept: a load
    // gives millions of formulas the numbers their cells were read with.
    void SetStartingNumber(double AValue);
    // The same with a whole result (an array formula's: the array of the
    // values kept for its cells), which the formula takes over.
    void SetStartingResult(std::unique_ptr<TgmSpreadSheetFormulaResult> AResult);
    // The cached result of the running recalculation (calculated on first
    // request); outside a recalculation the cached one, or 0.
    virtual TgmSpreadSheetFormulaResult* ResultValue();
    // Reads a reference on top of AResult into the value it gives.
    void ResolveReferenceResult(TgmSpreadSheetFormulaResult& AResult);
    // The same without asking for the result object: a starting value
    // (read from a file) stays a value until it is recalculated.
    void EnsureResult();
    // The result is a plain value, kept without a result object: Value()
    // answers it and the error code is ecNone.
    bool HasPlainResult() const { return FHasStartingValue && FStartingError == ecNone && !FResultValue; }
    virtual TuiVariant Value();
    // Value with a blank read as Integer 0.
    TuiVariant ActualValue();
    virtual bool HasOwnerCell() const { return false; }
    // References written without a sheet read the formula's own sheet
    // (View()) rather than keeping a sheet of their own: cell formulas and
    // conditional-formatting rule formulas.
    virtual bool HasOwnSheet() const { return HasOwnerCell(); }
    virtual void UpdateArrayFormulaArea();
    virtual TgmSpreadSheetCustomFormulaController* Controller() const { return nullptr; }
    virtual int GetMaxIterationCount() const { return 1; }
    virtual TgmSpreadSheetCustomView* View() const { return nullptr; }
    virtual bool UpdateReferences(TgmSpreadSheetCustomView* AView, const TRect& AArea,
                                  TgmSpreadSheetFormulaUpdateReferencesMode AMode, const QPoint& ATargetOrigin);

    // "=" and the text of the tokens; a formula whose parse failed keeps its
    // source text.
    QString AsText() const;
    // Raises EgmSpreadSheetFormulaIsTooLongError when a size limit is passed.
    void Validate();
    void EnumReferences(const TgmSpreadSheetFormulaEnumReferenceTokensProc& AProc, bool AProcessDefinedNames);
    void EnumReferences(const TgmSpreadSheetFormulaEnumReferencesProc& AProc, bool AProcessDefinedNames);
    void SetArrayFormulaSize(const QSize& ASize);
    void SetError(TgmSpreadSheetFormulaErrorCode AErrorCode, int AErrorIndex);
    TgmSpreadSheetFormulaErrorCode GetActualErrorCode() const;
    void OffsetReferences(int ARowOffset, int AColumnOffset);
    // Takes ownership of a chain (the parser and the file readers).
    void SetTokens(TgmSpreadSheetFormulaToken* ATokens);

    // Properties
    QPoint Anchor() const { return QPoint(FAnchorColumn, FAnchorRow); }
    int AnchorColumn() const { return FAnchorColumn; }
    int AnchorRow() const { return FAnchorRow; }
    void SetAnchor(int ARow, int AColumn)
    {
        FAnchorRow = ARow;
        FAnchorColumn = qint16(AColumn);
    }
    TgmSpreadSheetFormulaErrorCode ErrorCode() const { return FErrorCode; }
    // Where the text stopped parsing (1-based); 0 for a formula that parsed.
    int ErrorIndex() const { return FRare ? FRare->ErrorIndex : 0; }
    // The text did not parse and left no chain: the formula evaluates to
    // its parse error (#VALUE! for a syntax error) without reading a cell.
    bool IsUnparsedText() const { return !FTokens && !FProgram && ErrorIndex() != 0; }
    int Iteration() const { return FIteration; }
    const QString& SourceText() const { return FRare ? FRare->SourceText : NullText(); }
    void SetSourceText(const QString& AValue);
    // The token tree; a compact formula makes its own from its program
    // first and keeps it from then on (the caller may change it).
    TgmSpreadSheetFormulaToken* Tokens() const
    {
        if (FProgram)
            const_cast<TgmSpreadSheetCustomFormula*>(this)->TakeOwnTokens();
        return FTokens;
    }
    // The formula is kept as a shared program (FormulaProgram.h), with or
    // without a tree made from it for the full evaluation.
    const TgmSpreadSheetFormulaProgram* Program() const { return FProgram; }
    // Holds no tree: only the program.
    bool IsCompact() const { return FProgram && !FTokens; }
    // Calls AProc with the token tree (nil for none) without keeping one a
    // compact formula would make: that one is made for the call and freed
    // after it. For readers of the tree (texts, writers).
    void WithTokens(const std::function<void(TgmSpreadSheetFormulaToken* ATokens)>& AProc) const;
    // Takes a reference to AProgram in place of its tokens; AProgram must
    // fit the anchor (TgmSpreadSheetFormulaProgram::FitsAt).
    void ShareProgram(const TgmSpreadSheetFormulaProgram* AProgram);
    // A formula with a tree of its own takes AProgram (made from that tree
    // at its anchor) in its place, keeping its result: true when it did.
    // False, changing nothing, where the tree must stay (see
    // DropEvaluationTokens).
    bool CompactTo(const TgmSpreadSheetFormulaProgram* AProgram);
    // A formula whose tree the full evaluation made from its program drops
    // it again: the result object, which may borrow tokens of
    // the tree, is turned into the plain value or error it holds. False
    // when the formula keeps its tree (no program, a result that is not a
    // number or an error, a circle).
    bool DropEvaluationTokens();
    // The cells an array formula fills: from the anchor over the size (an
    // empty size, and so an empty area, for any other formula).
    TRect ArrayFormulaArea() const
    {
        const TArrayPart* array = Array();
        return array ? array->Area : TRect(FAnchorColumn, FAnchorRow, FAnchorColumn - 1, FAnchorRow - 1);
    }
    QSize ArrayFormulaSize() const
    {
        const TArrayPart* array = Array();
        return array ? array->Size : QSize(0, 0);
    }
    bool IsArrayFormula() const { return FIsArrayFormula; }
    void SetIsArrayFormula(bool AValue);
    // The result being filled while an array formula evaluates its chain.
    TgmSpreadSheetFormulaResult* CalculatingSubResult() const
    {
        const TArrayPart* array = Array();
        return array ? array->CalculatingSubResult : nullptr;
    }
    bool HasCachedResult() const { return HasResult(); }
    // The value Value would give when it is already worked out, without an
    // error, and a plain number: read only, changing and building nothing
    // (a writer may call it off the formula's thread while nothing else
    // touches this formula). False for anything else.
    bool TryCachedNumber(double& AValue) const
    {
        return FResultValid && GetActualErrorCode() == ecNone && FResult.TryNumber(AValue);
    }
    // The formula is in its controller's list.
    bool IsInController() const { return FControllerIndex >= 0; }
    // As last registered, a reference of the formula (or of a name it uses)
    // reads a span of sheets.
    bool ReadsSheetSpan() const { return FReadsSheetSpan; }
    const TgmSpreadSheetFormatSettings* FormatSettings() const;

protected:
    friend class TgmSpreadSheetCustomFormulaController;
    friend class TgmSpreadSheetFormulaResult;
    friend class TgmSpreadSheetFormulaDependencies;

    // One evaluation of the chain with the iteration rules, once the formulas
    // it reads have their results; AForceLimit answers 0 at once, as at the
    // iteration limit. Nil when the result is kept as a plain value (never
    // with AForceLimit).
    TgmSpreadSheetFormulaResult* Evaluate(bool AForceLimit);
    // The chain evaluated on plain numbers (TgmSpreadSheetPlainValues): false
    // when it needs the full evaluation, having changed nothing.
    bool CalculatePlain(double& AValue, TgmSpreadSheetCustomFormulaController& AController);
    // Evaluate's first try, for a formula not yet being evaluated: the
    // result of CalculatePlain kept as a plain value, as a starting value
    // is (no result object; one is made if someone asks). It reads only
    // numbers and formulas with their results, so it needs no ordering.
    bool EvaluatePlain(TgmSpreadSheetCustomFormulaController& AController);
    // A result is there: calculated, or the starting value.
    bool HasResult() const { return FResultValue || FHasStartingValue; }
    // The result object, made from the starting value on first request; nil
    // when there is no result.
    TgmSpreadSheetFormulaResult* CachedResult();

    // The tree the full evaluation runs on: a compact formula's made from
    // its program, which it keeps (the tree stays equal to it until
    // TakeOwnTokens).
    // Keeps a result object holding one number or an error as a plain
    // value (FHasStartingValue, FStartingError, FResult) and frees it; false,
    // with the object kept, for anything else.
    bool MakeResultPlain();
    TgmSpreadSheetFormulaToken* EvaluationTokens();
    // The full evaluation of a compact formula on its program's prototype
    // (TgmSpreadSheetFormulaProgram::LendPrototype), making no tree: a
    // result holding no token of the prototype (the plain value or the
    // error it gave, or nothing once a circle was met). Nil, having only
    // read, when the prototype is not lent or its result is more than a
    // plain value or an error: the formula evaluates a tree of its own.
    std::unique_ptr<TgmSpreadSheetFormulaResult> CalculateOnProgram();
    // The formula leaves its program for a tree of its own.
    void TakeOwnTokens();
    void ReleaseProgram();

    // What only array formulas need, kept apart: a sheet's many plain
    // formulas do without it.
    struct TArrayPart
    {
        TRect Area;
        QSize Size{0, 0};
        TgmSpreadSheetFormulaResult* CalculatingSubResult = nullptr;
    };
    // Made on first use, with the area of an empty size at the anchor.
    TArrayPart& ArrayPart();
    // Nil until ArrayPart made it.
    TArrayPart* Array() const { return FRare && FRare->HasArray ? &FRare->Array : nullptr; }
    void SetCalculatingSubResult(TgmSpreadSheetFormulaResult* AResult)
    {
        if (Array() || AResult)
            ArrayPart().CalculatingSubResult = AResult;
    }
    // What few formulas keep, in one block made on demand: a text of their
    // own, the array part.
    struct TRarePart
    {
        QString SourceText;
        qint32 ErrorIndex = 0;
        bool HasArray = false;
        TArrayPart Array;
    };
    // The rare part, made when missing.
    TRarePart& RarePart();
    // Frees the rare part once it holds nothing.
    void DropEmptyRarePart();
    static const QString& NullText();

    // A sheet holds a formula per formula cell, so the fields are ordered
    // to waste no padding: the error codes, the flags, the iteration and
    // the anchor's column fill the room the cached value's type leaves in
    // its last eight bytes, and the object ends in four bytes that a
    // derived class's pointer cannot use, so that a cell's formula takes 80
    // bytes (static_assert in CellFormula.cpp).
    TgmSpreadSheetFormulaResult* FResultValue = nullptr;
    TgmSpreadSheetFormulaToken* FTokens = nullptr;
    // The shared program of a plain formula (see Program); a formula with
    // both has made its tree from the program for a full evaluation.
    const TgmSpreadSheetFormulaProgram* FProgram = nullptr;
    // Only a formula that keeps a text of its own (a loaded sheet's formulas
    // are written from their tokens), did not parse or is an array formula
    // has one.
    std::unique_ptr<TRarePart> FRare;
    // A starting value is kept without a result object (most formulas of a
    // file that kept their values are never calculated before they change):
    // the value in FResult, or the error (FHasStartingValue, FStartingError).
    [[no_unique_address]] TgmSpreadSheetFormulaCachedValue FResult;
    TgmSpreadSheetFormulaErrorCode FErrorCode : 3 = ecNone;
    TgmSpreadSheetFormulaErrorCode FStartingError : 3 = ecNone;
    bool FIsArrayFormula : 1 = false;
    bool FResultValid : 1 = false;
    bool FHasStartingValue : 1 = false;
    bool FOnCalculationStack : 1 = false;
    // A reference of the formula (or of a name it uses) reads a span of
    // sheets, whose members change when sheets are inserted, moved or
    // deleted.
    bool FReadsSheetSpan : 1 = false;
    bool FIsVolatile : 1 = false;
    // The controller keeps a value of its document for the formula (see
    // TgmSpreadSheetCustomFormulaController::KeepDocumentValue).
    bool FKeepsDocumentValue : 1 = false;
    // The formula's value is being read from its result: a read of its own
    // cell met again on the way is a circle, not a deeper call.
    bool FReadingValue : 1 = false;
    // The formula met a circle while calculated ahead of a formula reading
    // it, or waited to be calculated ahead reading one that did: the running
    // recalculation calculates it only when it is read or has its own turn.
    bool FSetAside : 1 = false;
    // How deep this formula's evaluations are nested now: the controller's
    // evaluation depth bounds it far below the type's range.
    quint16 FIteration = 0;
    // A sheet's columns (and a moved anchor's place before column 0) fit.
    qint16 FAnchorColumn = 0;
    qint32 FAnchorRow = 0;
    // Bookkeeping of the controller: the place in its list, and whether the
    // formula waits on the ordering stack of the running recalculation.
    qint32 FControllerIndex = -1;
    qint32 FDirtyIndex = -1;
    // The first entry of the formula's chain in the dependency index.
    qint32 FDependencyHead = -1;
};

// Where a cell goes when the cells of AArea are inserted, deleted or moved
// (see TgmSpreadSheetFormulaController::UpdateReferences). A cell of a
// deleted band is going away; it answers a place before the band.
QPoint gmSpreadSheetShiftedCell(const QPoint& ACell, const TRect& AArea, TgmSpreadSheetFormulaUpdateReferencesMode AMode,
                                const QPoint& ATargetOrigin);
