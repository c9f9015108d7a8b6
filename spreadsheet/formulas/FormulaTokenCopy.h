#pragma once
// Copies of parsed token trees: a formula that many cells share (a column
// of "=A1+B1", "=A2+B2"...) is parsed once and each cell takes a copy of its
// tokens. Relative coordinates are offsets from the owner formula's anchor,
// so the copy placed at another cell reads the cells at the same offsets
// from there; absolute ones stay.

class TgmSpreadSheetFormulaToken;

// A new chain equal to AChain with all its descendants, owned by the
// caller and not yet owned by any formula; nil for an empty chain or when
// a token of it cannot be copied (array constants, tokens only evaluation
// makes): parse the text again then.
TgmSpreadSheetFormulaToken* gmSpreadSheetCopyTokens(const TgmSpreadSheetFormulaToken* AChain);
