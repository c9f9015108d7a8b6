#pragma once
// The texts of the function repository: category captions and the two
// words of the signature hints. Each function's name and description come
// with its row of the function table (spreadsheet/functions/). All are
// resource strings registered with the localizer at start-up, so the
// translation table can replace any of them by identifier; function names
// stay English in the built-in Russian table.

#include "spreadsheet/formulas/FunctionInfo.h"

#include "platform/Localizer.h"

extern const TuiResourceString sfnCategoryCommon;
extern const TuiResourceString sfnCategoryCompatibility;
extern const TuiResourceString sfnCategoryCube;
extern const TuiResourceString sfnCategoryDatabase;
extern const TuiResourceString sfnCategoryDateTime;
extern const TuiResourceString sfnCategoryEngineering;
extern const TuiResourceString sfnCategoryFinancial;
extern const TuiResourceString sfnCategoryInformation;
extern const TuiResourceString sfnCategoryLogical;
extern const TuiResourceString sfnCategoryLookupAndReference;
extern const TuiResourceString sfnCategoryMath;
extern const TuiResourceString sfnCategoryStatistical;
extern const TuiResourceString sfnCategoryText;

extern const TuiResourceString sfnParamArray;
extern const TuiResourceString sfnParamValue;

// The caption resource of a category; ftCommon and unknown values give
// sfnCategoryCommon.
const TuiResourceString& FunctionCategoryCaption(TgmSpreadSheetFunctionType AType);
// The caption's current text.
QString LoadFunctionCategoryCaption(TgmSpreadSheetFunctionType AType);
