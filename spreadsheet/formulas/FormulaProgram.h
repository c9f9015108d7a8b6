#pragma once
// The compact form of a plain formula: arithmetic over cells of its own sheet
// and numbers ("=A1*2+B1"), the kind a column of copies holds a million of.
//
// A program is the formula's postfix chain kept once for every formula of
// its shape: the references as offsets from the anchor (absolute ones as
// indexes), the numbers and operators as one token each. The formulas of a
// column of copies hold one program between them, and each keeps only its
// anchor, its result and its flags. The program keeps a prototype chain too,
// from which a formula makes its token tree when something needs the tree
// (its text, an edit, a writer, anything but the plain evaluation); each
// copy of the tree is what copying the formula's tokens to that anchor
// gives, so the text and the full evaluation are the same as before.
//
// Programs are shared by reference count and never change once made: a
// formula whose references change takes its own tree and leaves the program.

#include "platform/Geometry.h"
#include "spreadsheet/formulas/FormulaToken.h"
#include "spreadsheet/model/references/References.h"

#include <QPoint>
#include <vector>

class TgmSpreadSheetCustomFormula;
class TgmSpreadSheetCustomFormulaController;
class TgmSpreadSheetCustomView;

class TgmSpreadSheetFormulaProgram
{
public:
    ~TgmSpreadSheetFormulaProgram();
    TgmSpreadSheetFormulaProgram(const TgmSpreadSheetFormulaProgram&) = delete;
    TgmSpreadSheetFormulaProgram& operator=(const TgmSpreadSheetFormulaProgram&) = delete;

    // The program of a chain read at its anchor; nil when the chain is not
    // plain arithmetic over own-sheet cells and numbers, or a reference of
    // it is invalid. The new program holds one reference, the caller's.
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
    // The token chain for a formula anchored at (ARow, AColumn), owned by
    // the caller and not yet owned by any formula.
    TgmSpreadSheetFormulaToken* MakeTokens(int ARow, int AColumn) const;
    // The chain evaluated on plain numbers for AFormula, as
    // TgmSpreadSheetCustomFormula::CalculatePlain does it on the tree.
    bool CalculatePlain(TgmSpreadSheetCustomFormula& AFormula, TgmSpreadSheetCustomFormulaController& AController,
                        TgmSpreadSheetPlainValues& AValues) const;
    // The references at the anchor, as the tree's tokens report them (the
    // token passed is the prototype's: its source range is the copy's).
    void EnumReferences(int AAnchorRow, int AAnchorColumn,
                        const TgmSpreadSheetFormulaEnumReferenceTokensProc& AProc) const;
    // Calls AProc(ARow, AColumn) for every cell the program reads: offsets
    // from the anchor for relative coordinates, indexes for absolute ones.
    template <typename TProc>
    void ForEachCellRead(TProc AProc) const
    {
        for (const TStep& step : FSteps)
            if (step.IsCell)
                AProc(step.Row, step.Column);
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

    // One step of the postfix chain: a cell read at the anchor, or a token
    // of the prototype that calculates without its owner (a number, an
    // operator).
    struct TStep
    {
        TgmSpreadSheetFormulaToken* Token;
        TgmSpreadSheetReference Row;
        TgmSpreadSheetReference Column;
        bool IsCell;
    };
    QPoint Target(const TStep& AStep, int AAnchorRow, int AAnchorColumn) const
    {
        return QPoint(AStep.Column.ActualValue(AAnchorColumn), AStep.Row.ActualValue(AAnchorRow));
    }

    std::vector<TStep> FSteps;
    // The chain copies are made from (owner nil).
    TgmSpreadSheetFormulaToken* FPrototype = nullptr;
    mutable int FReferences = 1;
};
