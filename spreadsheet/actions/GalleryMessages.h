/*
 * Gives the gallery code one shared object per text: the declarations are extern, so including
 * this header creates no strings, and each name needs exactly one definition elsewhere in the
 * program.
 */
#pragma once
// The texts of the ribbon's galleries.

#include "platform/Localizer.h"

extern const TuiResourceString sgmGalleryUnitMillimeter;
extern const TuiResourceString sgmGalleryUnitInch;
extern const TuiResourceString sgmGalleryMarginsNormal;
extern const TuiResourceString sgmGalleryMarginsWide;
extern const TuiResourceString sgmGalleryMarginsNarrow;
extern const TuiResourceString sgmGalleryMarginTop;
extern const TuiResourceString sgmGalleryMarginBottom;
extern const TuiResourceString sgmGalleryMarginLeft;
extern const TuiResourceString sgmGalleryMarginRight;
extern const TuiResourceString sgmGalleryMarginHeader;
extern const TuiResourceString sgmGalleryMarginFooter;
extern const TuiResourceString sgmGalleryOrientationPortrait;
extern const TuiResourceString sgmGalleryOrientationLandscape;
// A command's caption and its longer hint are separate strings, paired by the Hint suffix; a new
// command needs both.
extern const TuiResourceString sgmGalleryMorePaperSizes;
extern const TuiResourceString sgmGalleryMorePaperSizesHint;
extern const TuiResourceString sgmGalleryMorePageMargins;
extern const TuiResourceString sgmGalleryMorePageMarginsHint;
