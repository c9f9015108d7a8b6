#pragma once
// The pictures of the conditional-formatting galleries and of their ribbon
// commands, drawn by the program from what the rules themselves use: the
// bar colours of the data-bar items, the colours of the colour scales, the
// icon strip of the icon-set presets, and for Top/Bottom Rules a column of
// cells with the cells the rule picks filled. The names are the ones the
// gallery items carry ("Data Bars\GradientBlueDataBar.png",
// "Icon Sets\3Arrows.png", ...) and the ones of the commands
// ("Conditional Formatting\TopBottomRules.png",
// "Conditional Formatting\IconSetArrows4.png").
//
// Pictures are 32 x 32 pixels, except a row of icons: 16 pixels high, 18
// pixels wide per icon.

#include <QImage>
#include <QString>

// The picture of AImageName; a null image for any other name.
QImage gmSpreadSheetConditionalFormattingGalleryImage(const QString& AImageName);
