#pragma once
// Variants in stored records: one tag byte, then the payload.
//   0 Null; 13 Empty; 2 Int8; 3 Int16; 4 Int32; 19 Int64 (an integer takes
//   the smallest that holds it); 15 Single; 5 Double as a 10-byte extended;
//   16 Currency (8 bytes); 17 Date (8-byte double); 18 WideString;
//   8 False; 9 True; 6 short text (1-byte length, 8-bit characters) and
//   12 long text (Integer length, 8-bit characters), read only, in code page
//   1251; 1 one-dimensional array: its element count as an integer variant,
//   then each element as a variant.
// Read integers are Integer variants up to 32 bits, Int64 beyond.
//
// Reading distrusts the data: an unknown tag, a negative count, a count
// larger than the bytes left or arrays nested deeper than
// uiMaxVariantArrayDepth raise EuiStreamError. Writing raises
// EuiStreamError for what the record cannot hold (errors, two-dimensional
// arrays).

#include "platform/Stream.h"
#include "platform/Variant.h"

// Arrays inside arrays are legal, but no stored record needs more than a few
// levels; the cap keeps a hostile file from exhausting the stack.
constexpr int uiMaxVariantArrayDepth = 16;

void uiWriteVariant(TuiWriter& writer, const TuiVariant& value);
TuiVariant uiReadVariant(TuiReader& reader);
