#pragma once
// References in formulas: a cell (A1), an area (A1:B5, A:A, 3:3), and both
// on another sheet or workbook (Sheet2!A1, 'My sheet'!A1:B2, [1]Sheet1!A1).
//
// Each coordinate is a TgmSpreadSheetReference record, absolute or relative
// to the owner formula's anchor cell, so one token tree serves every cell
// that shares the formula. Everything that resolves a coordinate does so
// against the anchor; a token without owner resolves from (0, 0).
//
// Areas may be whole columns or rows: their enumeration jumps over runs of
// blank cells with the sheet's next-non-empty search and folds each run into
// the caller's counters (see gmSpreadSheetRegisterBlankRunFolding) instead of
// visiting a million empty cells.
//
// Reference updating follows cells that are inserted, deleted or moved. A
// reference into the shifted band follows its cells wherever the formula
// stands; the formula's own relative offsets follow the formula's cell when
// it moves with the band.

#include "spreadsheet/formulas/FormulaToken.h"
#include "spreadsheet/formulas/ReferenceLinks.h"
#include "spreadsheet/model/references/References.h"
#include "spreadsheet/formulas/Vectors.h"

#include <memory>
#include <vector>

class IgmSpreadSheetViewData;
class TgmSpreadSheetCustomFormulaController;
enum TgmSpreadSheetFormulaErrorCode : quint8;

// Marks a relative coordinate that lies off the sheet from the anchor as
// invalid, and the cell (a reference, or one corner of an area) as invalid
// in both coordinates once either is.
void gmSpreadSheetMarkGoneCorner(TgmSpreadSheetReference& ARow, TgmSpreadSheetReference& AColumn, int AAnchorRow,
                                 int AAnchorColumn);

// One cell.
// Both ends of a span of rows or columns read at AOrigin, in order, as an
// area token resolves them (a whole record spans 0..ALimit); false where
// the bounds are invalid.
bool gmSpreadSheetResolveSpan(const TgmSpreadSheetReference& A1, const TgmSpreadSheetReference& A2, int AOrigin,
                              int ALimit, int& AFirst, int& ALast);

class TgmSpreadSheetFormulaReferenceToken : public TgmSpreadSheetFormulaToken
{
public:
    TgmSpreadSheetFormulaToken* CopyToken(int ATargetRow, int ATargetColumn) const override;
    TgmSpreadSheetFormulaReferenceToken(const TgmSpreadSheetReference& ARow, const TgmSpreadSheetReference& AColumn)
        : FColumn(AColumn), FRow(ARow)
    {
    }

    // The referenced rectangle (whole columns start at row 0, whole rows at
    // column 0, their far end is 2147483647) and the sheet: nil for a plain
    // token, the live target of a 3-D one. False when a bound is negative or
    // a 3-D target is gone.
    bool ExtractReference(TgmSpreadSheetCustomView*& AView, TRect& AArea) override;
    bool IsReference() const override { return true; }
    // The resolved cell (both corners for an area) lies on the sheet.
    virtual bool IsCellValid();
    // The token reads cells of AView (its own sheet, or one of a span).
    virtual bool RefersToView(TgmSpreadSheetCustomView* AView) const { return View() == AView; }
    virtual QString ReferenceToString();
    // A column vector of ALength cells down from the cell (AIsVertical) or a
    // row vector to the right; a whole column or row gives all of it.
    std::unique_ptr<TgmSpreadSheetVector> ExtractVector(int ALength, bool AIsVertical);

    void ToText(QStringList& AStack) override;
    bool ForEach(TgmSpreadSheetForEachCallBack AProc, void* AData, TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    void Offset(int ARowOffset, int AColumnOffset) override;
    void UpdateReferences(TgmSpreadSheetCustomView* AView, const TRect& AArea, bool& AModified,
                          TgmSpreadSheetFormulaUpdateReferencesMode AMode, const QPoint& ATargetOrigin) override;
    bool CanConvertStrToNumber() const override { return false; }
    // An invalid reference is written "#REF!" and calculates as that error
    // literal does: at once, before the operands after it are read.
    void Calculate(TgmSpreadSheetFormulaResult& AResult) override;
    // The number the cell holds (a blank reads as the integer 0).
    bool CalculatePlain(TgmSpreadSheetPlainValues& AValues) override;
    // 1 x 1; #REF! for an invalid cell.
    void CalculateDimension(TgmSpreadSheetFormulaTokenDimension& ADimension,
                            TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    void EnumReferences(const TgmSpreadSheetFormulaEnumReferenceTokensProc& AProc, bool AProcessDefinedNames) override;
    void GetValue(TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode) override;

    // Properties
    const TgmSpreadSheetReference& Column() const { return FColumn; }
    const TgmSpreadSheetReference& Row() const { return FRow; }
    void SetColumn(const TgmSpreadSheetReference& AValue) { FColumn = AValue; ResetDimension(); }
    void SetRow(const TgmSpreadSheetReference& AValue) { FRow = AValue; ResetDimension(); }
    bool AbsoluteColumn() const { return FColumn.IsAbsolute(); }
    bool AbsoluteRow() const { return FRow.IsAbsolute(); }
    // The index for the anchor: -1 when invalid, 2147483647 for whole.
    int ActualColumn() const { return FColumn.ActualValue(AnchorColumn()); }
    int ActualRow() const { return FRow.ActualValue(AnchorRow()); }
    int AnchorColumn() const;
    int AnchorRow() const;
    // The row or the column is invalid, or lies off the sheet from the
    // anchor (a sort gives the formula a new anchor, and its relative parts
    // may land off the sheet there).
    virtual bool IsError() const;
    // Sets or clears the invalid flag of every coordinate.
    virtual void SetIsError(bool AValue);

protected:
    // The adjustment of the coordinates for an insertion, deletion or move.
    virtual void DoUpdateReferences(TgmSpreadSheetCustomView* AView, const TRect& AArea, bool& AModified,
                                    TgmSpreadSheetFormulaUpdateReferencesMode AMode, const QPoint& ATargetOrigin);
    // The owner formula's format settings ask for R1C1 text.
    bool R1C1() const;

    TgmSpreadSheetReference FColumn;
    TgmSpreadSheetReference FRow;
};

// A rectangle between two corners; the first corner is the inherited one.
class TgmSpreadSheetFormulaAreaReferenceToken : public TgmSpreadSheetFormulaReferenceToken
{
public:
    TgmSpreadSheetFormulaToken* CopyToken(int ATargetRow, int ATargetColumn) const override;
    TgmSpreadSheetFormulaAreaReferenceToken(const TgmSpreadSheetReference& ARow, const TgmSpreadSheetReference& AColumn,
                                            const TgmSpreadSheetReference& ARow2,
                                            const TgmSpreadSheetReference& AColumn2)
        : TgmSpreadSheetFormulaReferenceToken(ARow, AColumn), FColumn2(AColumn2), FRow2(ARow2)
    {
    }

    // Puts the corners in order (first row and column the smaller ones, as
    // resolved against the anchor), swapping whole records.
    void Check();
    // The rows and columns the area covers, whole rows and columns spanning
    // the sheet; false for a negative bound.
    bool GetBounds(TRect& AArea) const;

    bool ExtractReference(TgmSpreadSheetCustomView*& AView, TRect& AArea) override;
    bool IsCellValid() override;
    QString ReferenceToString() override;

    void CalculateDimension(TgmSpreadSheetFormulaTokenDimension& ADimension,
                            TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    std::unique_ptr<TgmSpreadSheetVector> ExtractColumn(int AIndex, TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    std::unique_ptr<TgmSpreadSheetVector> ExtractRow(int AIndex, TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    bool ForEach(TgmSpreadSheetForEachCallBack AProc, void* AData, TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    void Offset(int ARowOffset, int AColumnOffset) override;
    bool IsEnumeration() const override { return true; }
    bool CalculatePlain(TgmSpreadSheetPlainValues& AValues) override { return false; }
    void GetValue(TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    void GetValueAsArrayItem(int ARow, int AColumn, TuiVariant& AValue,
                             TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    // Implicit intersection with the formula's cell.
    void GetValueRelatedWithCell(const QPoint& ACell, TuiVariant& AValue,
                                 TgmSpreadSheetFormulaErrorCode& AErrorCode) override;

    const TgmSpreadSheetReference& Column2() const { return FColumn2; }
    const TgmSpreadSheetReference& Row2() const { return FRow2; }
    void SetColumn2(const TgmSpreadSheetReference& AValue) { FColumn2 = AValue; ResetDimension(); }
    void SetRow2(const TgmSpreadSheetReference& AValue) { FRow2 = AValue; ResetDimension(); }
    bool AbsoluteColumn2() const { return FColumn2.IsAbsolute(); }
    bool AbsoluteRow2() const { return FRow2.IsAbsolute(); }
    int ActualColumn2() const { return FColumn2.ActualValue(AnchorColumn()); }
    int ActualRow2() const { return FRow2.ActualValue(AnchorRow()); }
    bool IsError() const override;
    void SetIsError(bool AValue) override;

protected:
    void DoUpdateReferences(TgmSpreadSheetCustomView* AView, const TRect& AArea, bool& AModified,
                            TgmSpreadSheetFormulaUpdateReferencesMode AMode, const QPoint& ATargetOrigin) override;

    TgmSpreadSheetReference FColumn2;
    TgmSpreadSheetReference FRow2;
};

// A cell on a named sheet or in another workbook. Owns its link.
class TgmSpreadSheetFormula3DReferenceToken : public TgmSpreadSheetFormulaReferenceToken
{
public:
    TgmSpreadSheetFormulaToken* CopyToken(int ATargetRow, int ATargetColumn) const override;
    TgmSpreadSheetFormula3DReferenceToken(std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> ALink,
                                          const TgmSpreadSheetReference& ARow, const TgmSpreadSheetReference& AColumn);

    // The link's live sheet; nil for a sheet that is gone or an external one.
    TgmSpreadSheetCustomView* View() const override;
    bool ExtractReference(TgmSpreadSheetCustomView*& AView, TRect& AArea) override;
    bool IsCellValid() override;
    QString ReferenceToString() override;
    void GetValue(TuiVariant& AValue, TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    // Another sheet's cell is read the full way (a sheet that is gone).
    bool CalculatePlain(TgmSpreadSheetPlainValues& AValues) override { return false; }

    TgmSpreadSheet3DReferenceCustomLink* Link() const { return FLink.get(); }
    bool CanCalculate() const override { return !FLink || !FLink->IsExternal(); }

private:
    std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> FLink;
};

// An area whose corners lie on named sheets. Its sheet is the first link's
// live target, else the second's.
//
// Links on two different sheets of the workbook make a sheet span
// (Sheet1:Sheet3!A1:B2): the same area on every sheet from the one to the
// other in workbook order, whichever way round they were written. Functions
// that walk their arguments (SUM, COUNT, AVERAGE, MAX...) walk every sheet
// of it; read as one value a span is #VALUE!. Deleting an end sheet narrows
// the span to the next sheet inward (SheetRemoving); a span whose end sheet
// is gone without that is #REF!. Rows or columns inserted or deleted on any
// sheet of the span shift it.
class TgmSpreadSheetFormula3DAreaReferenceToken : public TgmSpreadSheetFormulaAreaReferenceToken
{
public:
    TgmSpreadSheetFormulaToken* CopyToken(int ATargetRow, int ATargetColumn) const override;
    TgmSpreadSheetFormula3DAreaReferenceToken(std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> ALink,
                                              std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> ALink2,
                                              const TgmSpreadSheetReference& ARow,
                                              const TgmSpreadSheetReference& AColumn,
                                              const TgmSpreadSheetReference& ARow2,
                                              const TgmSpreadSheetReference& AColumn2);

    TgmSpreadSheetCustomView* View() const override;
    bool ExtractReference(TgmSpreadSheetCustomView*& AView, TRect& AArea) override;
    bool IsCellValid() override;
    QString ReferenceToString() override;
    bool RefersToView(TgmSpreadSheetCustomView* AView) const override;

    bool ForEach(TgmSpreadSheetForEachCallBack AProc, void* AData, TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    void EnumReferences(const TgmSpreadSheetFormulaEnumReferenceTokensProc& AProc, bool AProcessDefinedNames) override;
    void GetValueAsArrayItem(int ARow, int AColumn, TuiVariant& AValue,
                             TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    void GetValueRelatedWithCell(const QPoint& ACell, TuiVariant& AValue,
                                 TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    std::unique_ptr<TgmSpreadSheetVector> ExtractColumn(int AIndex, TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    std::unique_ptr<TgmSpreadSheetVector> ExtractRow(int AIndex, TgmSpreadSheetFormulaErrorCode& AErrorCode) override;

    // The links name two different sheets of the workbook (either may be
    // gone).
    bool IsSheetSpan() const;
    // The sheets of a span in workbook order; false when an end is gone or
    // the ends lie in different workbooks.
    bool GetSpanSheets(std::vector<TgmSpreadSheetCustomView*>& ASheets) const;
    // ASheet, still in the workbook, is about to be deleted: when it is an
    // end of the span, that end moves to the next sheet inward, so that
    // Sheet1:Sheet3 becomes Sheet1:Sheet2 without Sheet3 and Sheet2:Sheet3
    // becomes Sheet3 without Sheet2. True when the token changed.
    bool SheetRemoving(TgmSpreadSheetCustomView* ASheet);

    TgmSpreadSheet3DReferenceCustomLink* Link() const { return FLink.get(); }
    TgmSpreadSheet3DReferenceCustomLink* Link2() const { return FLink2.get(); }
    bool CanCalculate() const override
    {
        return (!FLink || !FLink->IsExternal()) && (!FLink2 || !FLink2->IsExternal());
    }

private:
    std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> FLink;
    std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> FLink2;
    // A span of one cell narrowed to a single sheet: still written as one
    // cell (Sheet2!A1), as the span was.
    bool FWrittenAsCell = false;
};

// The cells of one row or column of a sheet seen as a vector; cells are read
// only on request.
class TgmSpreadSheetReferenceVector : public TgmSpreadSheetVector
{
public:
    // AView nil or gone: every element is #REF!. A sheet without cell data
    // raises EgmSpreadSheetError.
    TgmSpreadSheetReferenceVector(TgmSpreadSheetCustomView* AView, TgmSpreadSheetCustomFormulaController* AFormulaController,
                                  bool AIsRow, int ATableItemIndex, int AAnchorItemsIndex, int ALength);

    TgmSpreadSheetVectorValue GetItem(int AIndex) const override;
    int GetLength() const override { return FLength; }
    // The element of the next (previous) non-empty cell along the vector.
    int GetNextItemIndex(int AIndex, bool AForward) const override;

    bool IsRow() const { return FIsRow; }
    TgmSpreadSheetCustomFormulaController* FormulaController() const { return FFormulaController; }
    int TableItemIndex() const { return FTableItemIndex; }
    IgmSpreadSheetViewData* ViewData() const { return FViewData; }

private:
    TgmSpreadSheetCustomView* FView;
    TgmSpreadSheetCustomFormulaController* FFormulaController;
    bool FIsRow;
    int FLength;
    int FTableItemIndex;
    IgmSpreadSheetViewData* FViewData = nullptr;
};

// Pushes onto AResult an owned reference to AArea on ASheet, every
// coordinate absolute: a cell token for one cell, else an area token with
// both links on ASheet. A row from 1048575 or a column from 16383 on becomes
// a whole row or column. ASheet nil: the formula's own sheet, without prefix.
void AddTemporary3DReference(TgmSpreadSheetFormulaResult& AResult, TgmSpreadSheetCustomView* ASheet,
                             const TRect& AArea);
// The same token, not pushed; the caller owns it.
TgmSpreadSheetFormulaToken* gmSpreadSheetCreateReferenceToken(TgmSpreadSheetCustomView* ASheet, const TRect& AArea);

// Enumeration of the cells of an area (ForEach of area tokens): column by
// column, each column top down, AProc once per cell read with a
// TgmSpreadSheetForEachCellInfo. Runs of blank cells are not read: the fold
// registered for AProc takes the run (see below), or it is skipped. Answers
// AProc's last answer (true when never called).
bool EnumCellValues(TgmSpreadSheetFormulaToken* AToken, TgmSpreadSheetCustomView* AView, const TRect& AArea,
                    TgmSpreadSheetForEachCallBack AProc, void* AData, TgmSpreadSheetFormulaErrorCode& AErrorCode);

// How a walk folds a run of ACount blank cells that it did not read, the
// first of them at AInfo. Answers false to stop the walk (AErrorCode may be
// set). The worksheet functions register one per callback whose data counts
// cells (passed-cell counters, conditional aggregates over blanks), once at
// start-up with their table.
using TgmSpreadSheetBlankRunFold = bool (*)(TgmSpreadSheetForEachCallBack AProc, void* AData, int ACount,
                                            const TgmSpreadSheetForEachCellInfo& AInfo,
                                            TgmSpreadSheetFormulaErrorCode& AErrorCode);
void gmSpreadSheetRegisterBlankRunFolding(TgmSpreadSheetForEachCallBack AProc, TgmSpreadSheetBlankRunFold AFold);
TgmSpreadSheetBlankRunFold gmSpreadSheetBlankRunFolding(TgmSpreadSheetForEachCallBack AProc);
