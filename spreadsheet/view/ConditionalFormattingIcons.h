#pragma once
// The strip of 52 icons that icon-set rules show, drawn as vector shapes on
// a 16 x 16 grid and scaled to the rectangle asked for:
//   0-2 arrows up, right, down (green, yellow, red); 3-5 the same in grey
//   outline; 6-8 flags; 9-12 circles green, yellow, red, black; 13-15
//   traffic lights in a black frame; 16 yellow triangle; 17 red diamond;
//   18-20 tick, exclamation point, cross in circles; 21-23 the same plain;
//   24-25 diagonal arrows (yellow), 26-27 the same in grey outline; 28-31
//   circles red, pink, light grey, black; 32-35 circles three quarters, half,
//   one quarter, not filled; 36-40 signal bars with 0-4 bars filled; 41-43
//   stars full, half, empty; 44-46 triangle up, dash, triangle down; 47-51
//   four boxes with 4-0 filled.

#include "platform/Geometry.h"

class TuiCanvas;

// Draws icon AIconIndex into ABounds; nothing for an index outside 0..51.
void gmSpreadSheetDrawConditionalFormattingIcon(TuiCanvas& ACanvas, int AIconIndex, const TRect& ABounds);
// Makes the rules' previews draw with these icons (once at start-up).
void gmSpreadSheetInstallConditionalFormattingIcons();
