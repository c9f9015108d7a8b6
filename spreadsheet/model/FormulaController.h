#pragma once
// The owner of every cell formula: what change processing and the cells need
// of it. Recalculation, circular-reference detection, array formulas and the
// formula list extend this class; the idle base knows no formulas, so a cell
// formula reads as an empty value and no cell belongs to an array formula.

#include "platform/Geometry.h"
#include "platform/Variant.h"

#include <QString>
#include <functional>

class TgmCustomSpreadSheet;
class TgmSpreadSheetCustomView;
class TgmSpreadSheetCell;
class TgmSpreadSheetDefinedName;
class TgmSpreadSheetFormula;
class TgmSpreadSheetFormulaAsTextInfoList;
enum TgmSpreadSheetFormulaErrorCode : quint8;
class TgmSpreadSheetTableView;
class TuiReader;
class TuiWriter;

// How cell insertions, deletions and moves are told to formulas.
enum TgmSpreadSheetFormulaUpdateReferencesMode : quint8 { urmInsert, urmDelete, urmMove };

class TgmSpreadSheetFormulaController
{
public:
    explicit TgmSpreadSheetFormulaController(TgmCustomSpreadSheet* spreadSheet) : FSpreadSheet(spreadSheet) {}
    virtual ~TgmSpreadSheetFormulaController() = default;
    TgmSpreadSheetFormulaController(const TgmSpreadSheetFormulaController&) = delete;
    TgmSpreadSheetFormulaController& operator=(const TgmSpreadSheetFormulaController&) = delete;

    TgmCustomSpreadSheet* SpreadSheet() const { return FSpreadSheet; }

    // True while a calculation runs; sheets hold their change processing back.
    virtual bool CalculationInProcess() const { return false; }
    // Recalculates when automatic calculation is on (change processing).
    virtual void AutomaticCalculation() {}
    // Recalculates every formula, whatever the calculation mode (F9).
    virtual void Calculate() {}
    // Raises the circular-reference warning the first time a calculation found
    // circular paths.
    virtual void CheckCircularReferences() {}
    // The workbook's format settings changed (separators, function names).
    virtual void FormatSettingsChanged() {}

    // Cell formulas
    // The formula's current value (Empty before it has one).
    virtual TuiVariant FormulaValue(const TgmSpreadSheetFormula* AFormula) const { return TuiVariant(); }
    // The error code of the formula or of its result; ecNone for none.
    virtual TgmSpreadSheetFormulaErrorCode FormulaErrorCode(const TgmSpreadSheetFormula* AFormula) const;
    // The formula as text with the workbook's settings, "=" first.
    virtual QString FormulaText(const TgmSpreadSheetFormula* AFormula) const { return QString(); }
    // The text the formula was parsed from ("=" first), for the same-text test
    // of typed input.
    virtual QString FormulaSourceText(const TgmSpreadSheetFormula* AFormula) const { return QString(); }
    // Parses AText into the formula of ACell; false, changing nothing, when
    // the text is no formula.
    virtual bool SetCellFormulaText(TgmSpreadSheetCell& ACell, const QString& AText) { return false; }
    // Undo of a reference rewrite: ACell's formula gets AText (the text from
    // before) back, an array formula staying one.
    virtual void RestoreCellFormulaText(TgmSpreadSheetCell& ACell, const QString& AText);
    // A cell took AFormula as its value: the controller registers it and
    // makes ACell its owner.
    virtual void FormulaAssigned(TgmSpreadSheetCell& ACell, TgmSpreadSheetFormula* AFormula) {}
    // The value of a cell changed, or the cell is going: formulas reading it
    // must be calculated again.
    virtual void CellValueChanged(TgmSpreadSheetTableView* AView, int ARow, int AColumn) {}
    // Whether CellValueChanged can have anything to do: a load files its
    // values without telling a controller that holds nothing about them.
    virtual bool WatchesCellValues() const { return true; }
    // The formula moved to another cell (cells exchanged their values).
    virtual void FormulaMoved(TgmSpreadSheetFormula* AFormula, TgmSpreadSheetCell& ACell) {}
    // A formula object leaves its cell (the cell is cleared or destroyed):
    // the controller unregisters and frees it.
    virtual void ReleaseFormula(TgmSpreadSheetFormula* AFormula) {}
    // Cells of AArea on AView are about to be inserted (urmInsert: the band
    // AArea is inserted and the cells from its start move to ATargetOrigin,
    // the first row or column after it), deleted (urmDelete: ATargetOrigin
    // is -1 in the shifted direction and the band's start in the other) or
    // moved (urmMove: the block goes to ATargetOrigin). Every formula's
    // references follow the cells they name, #REF! where those are deleted,
    // and formulas in the shifted cells take their new places. Called before
    // the cells shift.
    virtual void UpdateReferences(TgmSpreadSheetCustomView* AView, const TRect& AArea,
                                  TgmSpreadSheetFormulaUpdateReferencesMode AMode, const QPoint& ATargetOrigin)
    {
    }
    // Cells were inserted, deleted or moved: every formula takes its anchor
    // from the cell that now holds it, and an array formula its area.
    virtual void UpdateAnchorsAndBounds() {}
    // The cells of AArea on AView moved in or out while the references to
    // the area stayed as they are (a shift of cells beside it, a move): the
    // formulas reading the area are calculated again.
    virtual void CellsMoved(TgmSpreadSheetCustomView* AView, const TRect& AArea) {}
    // Sheets
    // ASheet is about to be deleted and still stands in the workbook: a span
    // of sheets (Sheet1:Sheet3!A1) that ends on it narrows to the next sheet
    // inward. References to ASheet alone turn to #REF! when it is gone.
    virtual void SheetRemoving(TgmSpreadSheetCustomView* ASheet) {}
    // Sheets were inserted, moved or deleted: formulas reading spans of
    // sheets read the sheets now between the ends, and are calculated again.
    virtual void SheetsReordered() {}
    // Every sheet is about to go, the workbook freed or emptied for the next
    // document: the formulas go with the cells they read, so until
    // AllSheetsRemoved no change of a cell needs following.
    virtual void AllSheetsRemoving() {}
    virtual void AllSheetsRemoved() {}
    // A copy of AFormula for ATarget, relative references keeping their
    // offsets; nullptr when there is none.
    virtual TgmSpreadSheetFormula* CloneFormula(const TgmSpreadSheetFormula* AFormula, TgmSpreadSheetCell& ATarget)
    {
        return nullptr;
    }
    // A copy of AFormula, which stands in a cell, for ATarget on the same
    // sheet as if the formula had moved there (cut and pasted): its
    // references name the cells they named. Another sheet's cell, or an
    // array formula, takes a copy as CloneFormula makes it.
    virtual TgmSpreadSheetFormula* MoveFormula(const TgmSpreadSheetFormula* AFormula, TgmSpreadSheetCell& ATarget)
    {
        return CloneFormula(AFormula, ATarget);
    }
    // The formula record of a cell in the native format and undo snapshots.
    // Without a formula engine a formula record cannot be read back.
    virtual void ReadCellFormula(TuiReader& AReader, TgmSpreadSheetCell& ACell,
                                 TgmSpreadSheetFormulaAsTextInfoList* AFormulas);
    virtual void WriteCellFormula(TuiWriter& AWriter, const TgmSpreadSheetFormula* AFormula) const;
    // Parses the records of formulas read as text into their cells, once
    // the whole document is present.
    virtual void ResolveFormulas(TgmSpreadSheetFormulaAsTextInfoList& AList);

    // Defined names
    // The reference of AName is about to become AText ("=" first): raises
    // EgmSpreadSheetError when the text does not parse. Without a formula
    // engine every text is taken.
    virtual void CheckDefinedNameReference(TgmSpreadSheetDefinedName* AName, const QString& AText) {}
    // A name came or went, or its reference or scope changed: the formulas
    // using names are calculated again.
    virtual void DefinedNamesChanged() {}
    // AName is going: whatever the controller keeps for it goes too.
    virtual void DefinedNameRemoving(TgmSpreadSheetDefinedName* AName) {}
    // AName is about to take ANewCaption: the name tokens of every formula
    // and every other name that stand for it take the new caption. Called
    // while AName still has its old caption.
    virtual void UpdateDefinedNameTokens(TgmSpreadSheetDefinedName* AName, const QString& ANewCaption) {}
    // AName's reference is parsed anew against the workbook as it is now
    // (names and sheets read after it are found).
    virtual void ReparseDefinedName(TgmSpreadSheetDefinedName* AName) {}
    // The current value of AName's reference; Empty without one.
    virtual TuiVariant DefinedNameValue(TgmSpreadSheetDefinedName* AName) { return TuiVariant(); }
    // Whether AName's reference is made of cell references only (in
    // parentheses or not); AArea and AView receive the last reference's
    // area and sheet, when asked for.
    virtual bool DefinedNameIsCellReference(TgmSpreadSheetDefinedName* AName, TRect* AArea,
                                            TgmSpreadSheetCustomView** AView)
    {
        return false;
    }
    // Calls AProc with every area and sheet AName's reference refers to.
    virtual void EnumDefinedNameReferences(
        TgmSpreadSheetDefinedName* AName,
        const std::function<void(const TRect& AArea, TgmSpreadSheetCustomView* AView)>& AProc)
    {
    }
    // Names keep their text in the document syntax (what files hold, the
    // same under every locale). These turn a name's text written with the
    // workbook's settings in force (the user's; a reader's while it reads)
    // into that syntax, raising EgmSpreadSheetError when it does not parse,
    // and back. Without a formula engine the text stays as it is.
    virtual QString DefinedNameTextToDocument(const QString& AText) { return AText; }
    virtual QString DefinedNameTextFromDocument(const QString& AText) { return AText; }

    // Array formulas
    // 0 when the cell belongs to no array formula, 1 for the anchor cell, 2
    // for another cell of the array; AFormula receives the formula.
    virtual int IsPartOfArrayFormula(const TgmSpreadSheetCell* ACell, TgmSpreadSheetFormula** AFormula) const
    {
        return 0;
    }
    // True while the cells of an array formula are being filled.
    virtual bool ArrayFormulaFilling() const { return false; }
    // Calls AProc with the area of every array formula of AView until it
    // answers false; answers false when one did.
    virtual bool ForEachArrayFormulaArea(const TgmSpreadSheetTableView* AView,
                                         const std::function<bool(const TRect&)>& AProc) const
    {
        return true;
    }

private:
    TgmCustomSpreadSheet* FSpreadSheet;
};
