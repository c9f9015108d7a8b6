#pragma once
// The messages of the formula engine.

#include "platform/Localizer.h"

extern const TuiResourceString sgmErrorViewDataNotSupported;
