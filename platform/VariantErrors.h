#pragma once
// The exceptions that variant conversions and operations raise (Variant.h
// says which raises what). Apart from the variant itself, since few callers
// catch them.

#include "platform/Exception.h"

GM_DECLARE_EXCEPTION(EuiVariantError, EgmException);
// A value that cannot become the type asked for ("abc" as a number).
GM_DECLARE_EXCEPTION(EuiVariantTypeCastError, EuiVariantError);
// An operation that the operand types do not allow (arithmetic on arrays).
GM_DECLARE_EXCEPTION(EuiVariantInvalidOpError, EuiVariantError);
// A result outside the range of its type.
GM_DECLARE_EXCEPTION(EuiVariantOverflowError, EuiVariantError);
GM_DECLARE_EXCEPTION(EuiVariantZeroDivideError, EuiVariantError);
GM_DECLARE_EXCEPTION(EuiVariantArrayBoundsError, EuiVariantError);
