/*
 * Gives other source files access to constants that are defined once, in XLSMessages.cpp, so a
 * text can be reworded there without touching its users. A new message needs a declaration here
 * and a definition there under the same name; without the definition, code that uses it fails to
 * link.
 */
#pragma once
// The texts of the XLS reader's and writer's errors and warnings.

#include "platform/Localizer.h"

extern const TuiResourceString sgmXLSErrorUnsupportedStreamFormat;
extern const TuiResourceString sgmXLSErrorUnsupportedStreamVersion;
extern const TuiResourceString sgmXLSErrorUnsupportedEncryption;
extern const TuiResourceString sgmXLSErrorDamagedRecord;
extern const TuiResourceString sgmXLSErrorNoFonts;
extern const TuiResourceString sgmXLSErrorStringIndex;
extern const TuiResourceString sgmXLSWarningUnreadableFormula;
extern const TuiResourceString sgmXLSWarningUnreadableHyperlink;
extern const TuiResourceString sgmXLSErrorUnreadableTheme;
extern const TuiResourceString sgmXLSErrorRecordTooLarge;
// Takes two values in this order: the number of cells, then the sheets.
extern const TuiResourceString sgmXLSWarningBeyondLimits;
extern const TuiResourceString sgmXLSWarningTooManyStyles;
// Its value names what is protected; the next constant words that for the workbook itself.
extern const TuiResourceString sgmXLSWarningProtectionPassword;
extern const TuiResourceString sgmXLSWorkbookProtection;
extern const TuiResourceString sgmXLSWarningUnreadableRuleFormula;
extern const TuiResourceString sgmXLSWarningRulesLeftOut;
extern const TuiResourceString sgmXLSWarningObjectsLeftOut;
extern const TuiResourceString sgmXLSWarningObjectsOutsideSheet;
extern const TuiResourceString sgmXLSWarningDamagedDrawing;
extern const TuiResourceString sgmXLSWarningCommentsBeyondLimits;
// The descriptions of the formats in the open and save dialogs.
extern const TuiResourceString sgmXLSFormatDescription;
extern const TuiResourceString sgmXLTFormatDescription;
