#pragma once
// The message table of the ODS reader.

#include "platform/Localizer.h"

// A file asks for more cells by repeats than a load makes.
extern const TuiResourceString sgmODSErrorTooManyRepeatedCells;
// A style name met twice; %s is the name. A warning: the later style wins.
extern const TuiResourceString sgmODSWarningDuplicateStyle;
// A conditional format of a kind the workbook has no rule for; %s the kind
// (a condition's text or the element's name), %s the sheet. A warning.
extern const TuiResourceString sgmODSWarningConditionalFormatSkipped;
// A conditional format whose rule could not be built; %s the kind, %s the
// sheet, %s the reason. A warning: the rule is left out.
extern const TuiResourceString sgmODSWarningConditionalFormatFailed;
// An icon set with fewer entries than icons; %s the sheet. A warning.
extern const TuiResourceString sgmODSWarningIconSetTooFewValues;
// The conditions of a cell style cover more separate areas of a sheet than
// are kept; %s the sheet. A warning: those conditions are left out.
extern const TuiResourceString sgmODSWarningStyleMapTooManyAreas;
// The description of the format in the open dialog.
extern const TuiResourceString sgmODSFormatDescription;
