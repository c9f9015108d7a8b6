#pragma once
// The table of worksheet functions (FunctionTable.cpp): it fills the
// function repository of the formulas layer at start-up, and keeps each
// row's name and description as resource strings of the localizer.

#include "spreadsheet/formulas/FunctionNames.h"

#include <vector>

struct TuiResourceString;

// A function text resource by identifier ("sfnSum", "sfnSumDescription",
// "sfnConfidence"); null when there is none.
const TuiResourceString* gmSpreadSheetFunctionResource(const QString& AKey);
// Every function text resource (names and descriptions), in registration
// order.
const std::vector<const TuiResourceString*>& gmSpreadSheetFunctionResources();
