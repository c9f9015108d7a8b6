#pragma once
// The workbook's exception family. Callers catch EgmSpreadSheetError for model
// failures, EgmSpreadSheetFormatError for unreadable documents and
// EgmSpreadSheetReaderError for problems a reader or writer reported.

#include "platform/Exception.h"

GM_DECLARE_EXCEPTION(EgmSpreadSheetError, EgmException);
GM_DECLARE_EXCEPTION(EgmSpreadSheetFormatError, EgmSpreadSheetError);
GM_DECLARE_EXCEPTION(EgmSpreadSheetReaderError, EgmSpreadSheetFormatError);
GM_DECLARE_EXCEPTION(EgmSpreadSheetCannotChangePartOfArrayError, EgmSpreadSheetError);
GM_DECLARE_EXCEPTION(EgmSpreadSheetInvalidPasswordError, EgmSpreadSheetError);
GM_DECLARE_EXCEPTION(EgmSpreadSheetProtectionError, EgmSpreadSheetError);
GM_DECLARE_EXCEPTION(EgmSpreadSheetCircularReferencesError, EgmSpreadSheetError);
GM_DECLARE_EXCEPTION(EgmSpreadSheetFormulaIsTooLongError, EgmSpreadSheetError);

// Beside the family, on the same base.
GM_DECLARE_EXCEPTION(EgmSpreadSheetNumberFormatError, EgmException);
GM_DECLARE_EXCEPTION(EgmSpreadSheetHyperlinkExecuteError, EgmException);
