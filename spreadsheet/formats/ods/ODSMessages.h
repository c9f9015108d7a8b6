#pragma once
// The message table of the ODS reader.

#include "platform/Localizer.h"

// A file asks for more cells by repeats than a load makes.
extern const TuiResourceString sgmODSErrorTooManyRepeatedCells;
// A style name met twice; %s is the name. A warning: the later style wins.
extern const TuiResourceString sgmODSWarningDuplicateStyle;
