#pragma once
// The messages of the XLSX drawing, comment and VML readers.

#include "platform/Localizer.h"

// An object anchored to a cell outside the sheet; %s its name. A warning:
// the object is left out.
extern const TuiResourceString sgmXLSXObjectOutsideSheet;
// A comment of a cell outside the sheet; %s the reference. A warning: the
// comment is left out.
extern const TuiResourceString sgmXLSXCommentOutsideSheet;
extern const TuiResourceString sgmXLSXCommentRepeated;
// A note box placed outside the sheet; %s its anchor text. A warning: the
// note is shown at its default place.
extern const TuiResourceString sgmXLSXNoteOutsideSheet;
// A note box whose anchor names a column or row that is not a number; %s
// its anchor text. A warning: the note is shown at its default place.
extern const TuiResourceString sgmXLSXNoteAnchorUnreadable;
// A picture whose declared size is too large to show; %s the part. A
// warning: the picture stays empty.
extern const TuiResourceString sgmXLSXPictureTooLarge;
