#pragma once
// A stand-in for the parser's function token, so that tests and benchmarks
// call repository rows from token trees: its children are the argument
// holders, and calculating it runs the row's handler through the calling
// frame.

#include "FormulaTestTokens.h"

#include "spreadsheet/formulas/FunctionFrame.h"
#include "spreadsheet/formulas/FunctionInfo.h"

#include <vector>

class TTestFunctionToken : public TgmSpreadSheetFormulaToken
{
public:
    explicit TTestFunctionToken(const TgmSpreadSheetFunctionInfo* AInfo) : FInfo(AInfo) {}
    void Calculate(TgmSpreadSheetFormulaResult& AResult) override
    {
        gmSpreadSheetCallFunction(FInfo, AResult, FirstChild());
    }
    const TgmSpreadSheetFunctionInfo* Info() const { return FInfo; }
    // The row it calls, for the library's search of nested calls.
    const TgmSpreadSheetFunctionInfo* CalledFunction() const override { return FInfo; }

private:
    const TgmSpreadSheetFunctionInfo* FInfo;
};

// NAME(arguments...): one holder per argument, each holding its chain (an
// empty holder for a null chain).
inline TgmSpreadSheetFormulaToken* gmTestCall(const QString& AName,
                                              const std::vector<TgmSpreadSheetFormulaToken*>& AArguments)
{
    auto* call = new TTestFunctionToken(FunctionsRepository().GetInfoByName(AName));
    for (TgmSpreadSheetFormulaToken* argument : AArguments) {
        auto* holder = new TgmSpreadSheetFormulaToken();
        if (argument)
            TgmSpreadSheetFormulaToken::AddChild(holder, argument);
        TgmSpreadSheetFormulaToken::AddChild(call, holder);
    }
    return call;
}
