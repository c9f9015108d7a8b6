#pragma once
// What BIFF8 files say about functions beyond the function table's rows:
// the argument counts of built-in functions whose rows carry no parameter
// list (and the few built-in functions without a row), which a ptgFunc
// token leaves to the reader; and the functions of the Analysis ToolPak
// add-in, which binary files call by their plain names through an external
// name, while functions newer than the format carry the "_xlfn." prefix.

#include <QStringView>
#include <QtGlobal>

struct TgmXLSBuiltInFunction
{
    quint16 ID;
    const char* Name;
    // The number of arguments a ptgFunc token of the function takes.
    int FixedArguments;
};

// The entry of a BIFF8 function number or name (case-insensitive); null
// when the function is not one of them.
const TgmXLSBuiltInFunction* gmXLSFindBuiltInFunction(int AID);
const TgmXLSBuiltInFunction* gmXLSFindBuiltInFunction(QStringView AName);

// Whether AName (without a prefix) is a function of the Analysis ToolPak.
bool gmXLSIsAddInFunction(QStringView AName);
