#pragma once
// The object properties dialog's own texts beside the dialog table: the
// texture file choices and their failures.

#include "platform/Localizer.h"

extern const TuiResourceString sgmContainerCustomizationDialogAllPictures;
extern const TuiResourceString sgmContainerCustomizationDialogImageFilter;
extern const TuiResourceString sgmContainerCustomizationDialogCannotReadPicture;
extern const TuiResourceString sgmContainerCustomizationDialogCannotSavePicture;
extern const TuiResourceString sgmContainerCustomizationDialogReplaceFile;
