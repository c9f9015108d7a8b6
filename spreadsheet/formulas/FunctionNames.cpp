/*
 * Holds the built-in English and Russian texts of the category captions and parameter words, and
 * picks the caption for a category. LoadFunctionCategoryCaption goes through
 * FunctionCategoryCaption, so the choice of resource is made in one switch and the text is read
 * from that resource only when asked for.
 */
#include "spreadsheet/formulas/FunctionNames.h"

// The captions first, then the parameter words: the localizer lists texts in
// the order they register.
GM_RESOURCESTRING(sfnCategoryCommon, "Common", "Общие");
GM_RESOURCESTRING(sfnCategoryCompatibility, "Compatibility", "Совместимость");
GM_RESOURCESTRING(sfnCategoryCube, "Cube", "Аналитические");
GM_RESOURCESTRING(sfnCategoryDatabase, "Database", "Работа с базой данных");
GM_RESOURCESTRING(sfnCategoryDateTime, "Date & Time", "Дата и время");
GM_RESOURCESTRING(sfnCategoryEngineering, "Engineering", "Инженерные");
GM_RESOURCESTRING(sfnCategoryFinancial, "Financial", "Финансовые");
GM_RESOURCESTRING(sfnCategoryInformation, "Information", "Проверка значений");
GM_RESOURCESTRING(sfnCategoryLogical, "Logical", "Логические");
GM_RESOURCESTRING(sfnCategoryLookupAndReference, "Lookup & Reference", "Ссылки и массивы");
GM_RESOURCESTRING(sfnCategoryMath, "Math & Trig", "Математические");
GM_RESOURCESTRING(sfnCategoryStatistical, "Statistical", "Статистические");
GM_RESOURCESTRING(sfnCategoryText, "Text", "Текстовые");

GM_RESOURCESTRING(sfnParamArray, "array", "массив");
GM_RESOURCESTRING(sfnParamValue, "value", "значение");

const TuiResourceString& FunctionCategoryCaption(TgmSpreadSheetFunctionType AType)
{
    // There is no default label, so a compiler that checks enum switches can report a new category
    // without a case.
    switch (AType) {
    case ftCompatibility: return sfnCategoryCompatibility;
    case ftDateTime: return sfnCategoryDateTime;
    case ftMath: return sfnCategoryMath;
    case ftFinancial: return sfnCategoryFinancial;
    case ftInformation: return sfnCategoryInformation;
    case ftLookupAndReference: return sfnCategoryLookupAndReference;
    case ftLogical: return sfnCategoryLogical;
    case ftStatistical: return sfnCategoryStatistical;
    case ftText: return sfnCategoryText;
    case ftCube: return sfnCategoryCube;
    case ftDatabase: return sfnCategoryDatabase;
    case ftEngineering: return sfnCategoryEngineering;
    // Leaves the switch for the shared return below, which also serves values outside the enum;
    // the function thus has a resource to refer to for any input.
    case ftCommon: break;
    }
    return sfnCategoryCommon;
}

QString LoadFunctionCategoryCaption(TgmSpreadSheetFunctionType AType)
{
    // The text is fetched anew on each call and returned by value, so a caller that keeps it does
    // not follow later changes.
    return FunctionCategoryCaption(AType).Text();
}
