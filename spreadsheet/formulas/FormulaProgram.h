#pragma once
// The compact form of a formula copied down a column: the form its copies
// share, so that a column of a million copies holds it once.
//
// A program is the formula's token tree kept once, as a prototype, for
// every formula of its shape: the references as offsets from the anchor
// (absolute ones as indexes). The formulas of a column of copies hold one
// program between them, and each keeps only its anchor, its result and its
// flags. A formula makes its token tree from the prototype when something
// needs the tree (the full evaluation, an edit, a writer); each copy of the
// tree is what copying the formula's tokens to that anchor gives, so the
// text and the evaluation are the same as a tree of its own would give.
//
// Plain arithmetic over cells and numbers ("=A1*2+B1") is kept as a postfix
// chain of steps too, which evaluates on plain numbers without making the
// tree. Any other shape (functions, areas, texts) is evaluated on the
// prototype itself, lent to one formula at a time: its tokens resolve their
// references against that formula's anchor while it runs, as the formula's
// own copy would. A formula of the program met while the prototype is lent
// (one reading another of its column), and a prototype whose tree a call
// may rearrange while it runs (a function evaluated element by element),
// make a tree of their own for the full evaluation and let it go after the
// pass.
//
// What a program may hold: references to cells and areas of the formula's
// own sheet, constants, operators, parentheses, lists, calls of functions
// that are neither volatile nor unknown, and names of the workbook written
// without a sheet (found again from the formula's sheet on every use, as a
// tree's name is). Left out on purpose, because their tokens follow the
// workbook rather than the formula's cell: references to other sheets or
// workbooks, names written with a sheet, and names the workbook does not
// hold.
//
// Programs are shared by reference count and never change once made: a
// formula whose references change takes its own tree and leaves the program.

#include "platform/Geometry.h"
#include "spreadsheet/formulas/FormulaToken.h"
#include "spreadsheet/model/references/References.h"

#include <QPoint>
#include <functional>
#include <vector>

class TgmSpreadSheetCustomFormula;
class TgmSpreadSheetCustomFormulaController;
class TgmSpreadSheetFormulaDefinedNameToken;
class TgmSpreadSheetCustomView;

class TgmSpreadSheetFormulaProgram
{
public:
    ~TgmSpreadSheetFormulaProgram();
    TgmSpreadSheetFormulaProgram(const TgmSpreadSheetFormulaProgram&) = delete;
    TgmSpreadSheetFormulaProgram& operator=(const TgmSpreadSheetFormulaProgram&) = delete;

    // The program of a chain read at its anchor; nil when the chain holds
    // what a program may not (see above), or a reference of it is invalid.
    // The new program holds one reference, the caller's.
    static TgmSpreadSheetFormulaProgram* Compile(const TgmSpreadSheetFormulaToken* AChain, int AAnchorRow,
                                                 int AAnchorColumn);

    // Counting changes nothing the formulas see: a shared program is const.
    void AddReference() const { ++FReferences; }
    // Frees the program with its last reference.
    void Release() const
    {
        if (--FReferences == 0)
            delete this;
    }

    // Every reference lands on the sheet from this anchor (a copy that
    // does not reads #REF! and keeps its tree).
    bool FitsAt(int ARow, int AColumn) const;
    // The same asked of every read in turn (what FitsAt's bounds stand
    // for; checks compare the two).
    bool FitsAtByReads(int ARow, int AColumn) const;
    // The token chain for a formula anchored at (ARow, AColumn), owned by
    // the caller and not yet owned by any formula.
    TgmSpreadSheetFormulaToken* MakeTokens(int ARow, int AColumn) const;
    // The chain is plain arithmetic (over cells, numbers and sums of one
    // area each), evaluated by CalculatePlain.
    bool IsPlain() const { return !FSteps.empty(); }
    // The prototype tree (owner nil), for readers that look at the kind of
    // its tokens (which functions it calls) without resolving references.
    const TgmSpreadSheetFormulaToken* Prototype() const { return FPrototype; }
    // The prototype lent to AFormula for one full evaluation (owned by it
    // until ReturnPrototype); nil while it is lent, or where the formula
    // must evaluate a tree of its own (see above).
    TgmSpreadSheetFormulaToken* LendPrototype(TgmSpreadSheetCustomFormula& AFormula) const;
    // Takes the lent prototype back: it forgets what the evaluation cached
    // in its tokens and has no owner again.
    void ReturnPrototype() const;
    // The chain evaluated on plain numbers for AFormula, as
    // TgmSpreadSheetCustomFormula::CalculatePlain does it on the tree; false
    // at once for a program that is not plain.
    bool CalculatePlain(TgmSpreadSheetCustomFormula& AFormula, TgmSpreadSheetCustomFormulaController& AController,
                        TgmSpreadSheetPlainValues& AValues) const;
    // The references at the anchor, as the tree's tokens report them (the
    // token passed is the prototype's: its source range is the copy's).
    // The names' references are not among them (EnumNameReferences).
    void EnumReferences(int AAnchorRow, int AAnchorColumn,
                        const TgmSpreadSheetFormulaEnumReferenceTokensProc& AProc) const;
    // The program reads defined names: what it reads follows their
    // definitions, not only its offsets.
    bool ReadsNames() const { return !FNames.empty(); }
    // Calls AProc with a copy of each name token of the program, owned by
    // AFormula for the call (a name is found from its formula's sheet).
    void ForEachName(TgmSpreadSheetCustomFormula& AFormula,
                     const std::function<void(TgmSpreadSheetFormulaDefinedNameToken& AName)>& AProc) const;
    // The references of the names AFormula reads through the program, as
    // their tokens in its tree report them.
    void EnumNameReferences(TgmSpreadSheetCustomFormula& AFormula,
                            const TgmSpreadSheetFormulaEnumReferenceTokensProc& AProc) const;
    // A reference the program reads: a cell (the second corner equal to the
    // first) or an area between two corners, each coordinate an offset from
    // the anchor when relative, an index when absolute.
    struct TRead
    {
        TgmSpreadSheetReference Row;
        TgmSpreadSheetReference Column;
        TgmSpreadSheetReference Row2;
        TgmSpreadSheetReference Column2;
        TgmSpreadSheetFormulaToken* Token;
        bool IsArea;
        // The rectangle read from the anchor (ordered, whole rows and
        // columns from 0); false when a bound is negative.
        bool AreaAt(int AAnchorRow, int AAnchorColumn, TRect& AArea) const;
    };
    // Calls AProc(const TRead&) for every reference the program reads.
    template <typename TProc>
    void ForEachRead(TProc AProc) const
    {
        for (const TRead& read : FReads)
            AProc(read);
    }
    // Whether a formula of this program at AAnchor on ASheet keeps its
    // tokens unchanged while the cells of AArea of AView are inserted,
    // deleted or moved (the anchor may move: the offsets stay). False when
    // a reference would change, or the formula's own cell is in the band.
    bool KeepsShape(const QPoint& AAnchor, TgmSpreadSheetCustomView* ASheet, TgmSpreadSheetCustomView* AView,
                    const TRect& AArea, TgmSpreadSheetFormulaUpdateReferencesMode AMode,
                    const QPoint& ATargetOrigin) const;

private:
    TgmSpreadSheetFormulaProgram() = default;

    // One step of the postfix chain: a cell read at the anchor, the sum of
    // an area read at the anchor (SUM of one area), or a token of the
    // prototype that calculates without its owner (a number, an operator).
    enum TStepKind : quint8
    {
        skToken,
        skCell,
        skAreaSum
    };
    struct TStep
    {
        TgmSpreadSheetFormulaToken* Token;
        TgmSpreadSheetReference Row;
        TgmSpreadSheetReference Column;
        TgmSpreadSheetReference Row2;
        TgmSpreadSheetReference Column2;
        TStepKind Kind;
    };
    QPoint Target(const TStep& AStep, int AAnchorRow, int AAnchorColumn) const
    {
        return QPoint(AStep.Column.ActualValue(AAnchorColumn), AStep.Row.ActualValue(AAnchorRow));
    }

    // The program of a plain chain, or nil.
    static TgmSpreadSheetFormulaProgram* CompilePlain(const TgmSpreadSheetFormulaToken* AChain, int AAnchorRow,
                                                      int AAnchorColumn);
    // The program of any other chain a program may hold, or nil.
    static TgmSpreadSheetFormulaProgram* CompileTree(const TgmSpreadSheetFormulaToken* AChain, int AAnchorRow,
                                                     int AAnchorColumn);
    // Lists the references of the prototype in FReads.
    // A program holding a copy of the chain at the anchor; null when the
    // chain cannot be copied there.
    static TgmSpreadSheetFormulaProgram* WithPrototype(const TgmSpreadSheetFormulaToken* AChain, int AAnchorRow,
                                                       int AAnchorColumn);
    // Collects the reads; the program, or null (and it is freed) when it
    // does not fit its own anchor.
    static TgmSpreadSheetFormulaProgram* Finished(TgmSpreadSheetFormulaProgram* AProgram, int AAnchorRow,
                                                  int AAnchorColumn);
    void CollectReads();
    // Whether the prototype may be lent (FLendable).
    bool IsLendable() const;

    // Empty for a program that is not plain.
    std::vector<TStep> FSteps;
    std::vector<TRead> FReads;
    // The anchors at which every read stays on the sheet (FitsAt), from
    // FReads; empty when there is none.
    int FFitTop = 0;
    int FFitBottom = -1;
    int FFitLeft = 0;
    int FFitRight = -1;
    // The prototype's name tokens.
    std::vector<TgmSpreadSheetFormulaDefinedNameToken*> FNames;
    // The chain copies are made from (owner nil but while it is lent).
    TgmSpreadSheetFormulaToken* FPrototype = nullptr;
    mutable int FReferences = 1;
    // No call in the prototype rearranges its tokens while it runs: it may
    // be lent.
    bool FLendable = false;
    mutable bool FLent = false;
};
