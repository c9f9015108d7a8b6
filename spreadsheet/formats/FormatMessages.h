#pragma once
// The message table of the file formats: every user-visible text the
// readers and writers under formats/ raise or report themselves, under its
// key with its default English text and its text in the built-in Russian
// table. (The workbook's own messages, which the readers report too, are in
// model/base/Messages.h.)

#include "platform/Localizer.h"

// A number in a file that does not read as one; %s is its text.
extern const TuiResourceString sgmFormatInvalidFloat;
// A shared formula whose master cell is missing: %s is the formula's index,
// the second %s the cell (sheet!RnCn). Reported inside sgmErrorInvalidFormula.
extern const TuiResourceString sgmFormatSharedFormulaWithoutMaster;
// A password record whose hash, salt or key word cannot be read for a
// reason other than its text.
extern const TuiResourceString sgmFormatInvalidPasswordRecord;
// The writer looked up a style, font or other resource it had not listed.
extern const TuiResourceString sgmFormatResourceNotListed;
// A sheet of a kind the format has no part for; %s is its caption.
// Reported inside sgmErrorInternal.
extern const TuiResourceString sgmFormatSheetKindNotSaved;
// An icon set in a file with fewer thresholds than stops: the stop count,
// then how many thresholds the file gives. A warning.
extern const TuiResourceString sgmFormatIconSetStopsMissing;
// An icon set saved with a preset's icons in place of its own, which no
// preset holds; %s is the preset's name. A warning.
extern const TuiResourceString sgmFormatIconSetIconsReplaced;
// A package part whose elements nest deeper than a reader takes: %s is the
// part's name, %d the deepest nesting taken.
extern const TuiResourceString sgmFormatPartNestedTooDeeply;
