#pragma once
// A function call in a formula, bound to a row of the function repository.
// Its children are the argument holders; calculating it calls the row's
// handler with the value stack and the first holder.
//
// A scalar function (frkValue) given an array where it expects a value, or
// an area inside an array formula or inside an argument that a function
// reads as a whole array (SUMPRODUCT's), is called once per element and
// answers an array of the results. Scalar results are cached for the running
// recalculation, so a function is called once per recalculation of its
// formula; the controller drops the caches afterwards.

#include "spreadsheet/formulas/ArrayTokens.h"
#include "spreadsheet/formulas/FunctionInfo.h"
#include "spreadsheet/model/base/FormulaErrors.h"

#include <memory>
#include <vector>

using TgmSpreadSheetFunctionFakeParams = std::vector<TgmSpreadSheetFormulaToken*>;

class TgmSpreadSheetFormulaFunctionToken : public TgmSpreadSheetListToken
{
public:
    // AInformation nil: a call without row (#NAME?).
    explicit TgmSpreadSheetFormulaFunctionToken(const TgmSpreadSheetFunctionInfo* AInformation);
    ~TgmSpreadSheetFormulaFunctionToken() override;

    TgmSpreadSheetFormulaToken* CopyToken(int ATargetRow, int ATargetColumn) const override { return new TgmSpreadSheetFormulaFunctionToken(FInformation); }
    void CopyCompleted() override { InitializeParamInfo(); }

    void Calculate(TgmSpreadSheetFormulaResult& AResult) override;
    void CalculateDimension(TgmSpreadSheetFormulaTokenDimension& ADimension,
                            TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    bool IsDimensionVolatile() const override { return true; }
    void ClearCachedResult() override;
    bool ForEach(TgmSpreadSheetForEachCallBack AProc, void* AData, TgmSpreadSheetFormulaErrorCode& AErrorCode) override;
    bool IsEnumeration() const override;
    // Functions whose value changes without their arguments changing (the
    // clock, random numbers, references built at run time) make their
    // formula recalculate every time.
    bool IsVolatile() const override;
    const TgmSpreadSheetFunctionInfo* CalledFunction() const override { return FInformation; }
    bool CanCalculate() const override { return FInformation && FInformation->IsValid(); }
    void ToText(QStringList& AStack) override;
    void AppendListText(QString& ABuilder) override;

    // Fetches the parameter kinds of the row and lengthens an unlimited
    // last kind to the arguments given.
    void InitializeParamInfo();
    // The kinds grow to the argument count (the added ones optional
    // repetitions) when a kind is unlimited and there are more arguments
    // than kinds.
    void ExpandUnlimitedParams();
    // Argument AIndex takes a single value.
    bool IsValueParameter(int AIndex);
    // Some argument chain holds an array constant (nested calls included).
    bool HasArrayArgument() const;
    // The name is written with the row's file prefix ("_xlfn.") while the
    // workbook is saved.
    bool HasPrefix() const;

    const TgmSpreadSheetFunctionInfo* Information() const { return FInformation; }
    int MaxParamCount();
    const TgmSpreadSheetFunctionParamKindInfo& ParamKind();

private:
    void CallHandler(TgmSpreadSheetFormulaResult& AResult);
    void StoreCachedResult(TgmSpreadSheetFormulaResult& AResult);
    void CalculatePerElement(TgmSpreadSheetFormulaResult& AResult, bool AArrayContext);
    // The holder to pass for argument AIndex and the size of its value.
    TgmSpreadSheetFormulaToken* PrepareArgument(int AIndex, TgmSpreadSheetFormulaToken* AHolder,
                                                TgmSpreadSheetFormulaTokenDimension& ADimension,
                                                TgmSpreadSheetFormulaErrorCode& AErrorCode);
    void CalculatePerCell(TgmSpreadSheetFormulaResult& AResult, const TgmSpreadSheetFormulaTokenDimension& ADimension);
    void SaveChildrenOrder();
    void EndPerCellEvaluation();
    bool IsArrayFormula() const;

    TgmSpreadSheetFormulaErrorCode FCachedResultErrorCode = ecNone;
    TuiVariant FCachedResultValue;
    std::vector<std::unique_ptr<TgmSpreadSheetFormulaToken>> FCalculatedDataList;
    std::vector<TgmSpreadSheetFormulaToken*> FChildrenOrder;
    // Per argument: the holder whose array value is spread, or nil.
    TgmSpreadSheetFunctionFakeParams FFakeParams;
    // Per argument: the holder handed to the handler in its place.
    std::vector<TgmSpreadSheetFormulaToken*> FPassedParams;
    TgmSpreadSheetFormulaToken* FFirstFakeToken = nullptr;
    const TgmSpreadSheetFunctionInfo* FInformation;
    bool FIsCachedResultPresent = false;
    bool FIsDirtyParamInfo = true;
    bool FPerElement = false;
    // The running per-element pass evaluates its arguments as arrays (in an
    // array formula, or inside an argument read as a whole array): an area
    // given for a value parameter is taken cell by cell.
    bool FArrayContext = false;
    int FMaxParamCount = 0;
    TgmSpreadSheetFunctionParamKindInfo FParamKind;
};
