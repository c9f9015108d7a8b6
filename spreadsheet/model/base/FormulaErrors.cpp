/*
 * Maps error codes to their localized texts and back; the reverse search compares with the forward
 * mapping's results, so the two directions share one set of texts.
 */
#include "spreadsheet/model/base/FormulaErrors.h"

#include "platform/Localizer.h"
#include "platform/TextCompare.h"
#include "spreadsheet/model/base/Messages.h"

QString gmSpreadSheetErrorCodeToString(TgmSpreadSheetFormulaErrorCode code)
{
    switch (code) {
    case ecNull: return serNullError.Text();
    case ecDivByZero: return serDivZeroError.Text();
    case ecValue: return serValueError.Text();
    case ecRefErr: return serRefError.Text();
    case ecName: return serNameError.Text();
    case ecNUM: return serNumError.Text();
    case ecNA: return serNAError.Text();
    case ecNone: break;
    }
    return QString();
}

bool gmSpreadSheetTryTextToErrorCode(const QString& text, TgmSpreadSheetFormulaErrorCode& code)
{
    if (text.isEmpty())
        return false;
    // Starts after ecNone, whose text is empty and names no error. When nothing matches, code
    // keeps the value the caller gave it.
    for (int i = ecNull; i < gmSpreadSheetFormulaErrorCodeCount; ++i) {
        const auto candidate = TgmSpreadSheetFormulaErrorCode(i);
        if (uiSameText(text, gmSpreadSheetErrorCodeToString(candidate))) {
            code = candidate;
            return true;
        }
    }
    return false;
}
