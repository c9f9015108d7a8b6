#pragma once
// The message table of the XLSX formats.

#include "platform/Localizer.h"

// The descriptions of the formats in the open and save dialogs.
extern const TuiResourceString sgmXLSXFormatDescription;
extern const TuiResourceString sgmXLTXFormatDescription;
