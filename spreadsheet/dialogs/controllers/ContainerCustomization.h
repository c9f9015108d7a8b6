#pragma once
// What the object properties dialog reads from a floating object and writes
// back, apart from its widgets: the positioning choice, the fill and line
// choices with the brushes they make, the text box values, and the write-back
// itself, one undo step. The dialog fills a TgmSpreadSheetContainerCustomization
// from its controls and calls Apply.

#include "platform/Font.h"
#include "platform/GPBrush.h"
#include "spreadsheet/model/ContainerKinds.h"

#include <QString>

class TgmSpreadSheetContainerSizeModel;

// How the object follows its cells.
enum TgmSpreadSheetContainerPositioning : quint8 { cpTwoCells, cpOneCell, cpAbsolute };
enum TgmSpreadSheetContainerFillKind : quint8 { cfkNone, cfkSolid, cfkGradient, cfkTexture };
enum TgmSpreadSheetContainerLineKind : quint8 { clkNone, clkSolid, clkGradient };

// The choice an object's anchors stand for: absolute objects and objects
// whose first point is free are absolute; a first point fixed makes it move
// with its cell, and a two-cell object with both fixed also sizes with them.
TgmSpreadSheetContainerPositioning gmSpreadSheetContainerPositioning(const TgmSpreadSheetContainer& AContainer);
// The anchor flags of a choice; the anchors themselves are re-made from the
// bounds afterwards.
void gmSpreadSheetSetContainerPositioning(TgmSpreadSheetContainer& AContainer,
                                          TgmSpreadSheetContainerPositioning AValue);

TgmSpreadSheetContainerFillKind gmSpreadSheetFillKindOf(const TgmGPBrush& ABrush);
// Brushes keep what they held before (a solid brush keeps its stops): only
// the chosen part and the style change. A gradient without stops and a
// texture without a picture paint nothing, and become clear.
void gmSpreadSheetApplyFill(TgmGPBrush& ABrush, TgmSpreadSheetContainerFillKind AKind, TgmAlphaColor AColor,
                            const TgmGPBrushGradientPoints& AStops, TgmGPBrushGradientMode AMode,
                            const TgmSmartImage& ATexture);

// The text box values of the dialog.
struct TgmSpreadSheetContainerTextValues
{
    QString Text;
    QString FontName;
    int FontSize = 11;
    TuiFontStyles FontStyle;
    TgmSpreadSheetTextAlignHorz AlignHorz = taLeftJustify;
    TgmSpreadSheetTextAlignVert AlignVert = taAlignTop;
    // Left, top, right and bottom padding.
    TRect Padding;
    bool AutoSize = false;
    bool WordWrap = false;

    void Load(const TgmSpreadSheetCustomTextBox& ATextBox);
};

// The text of a plain-text editor (lines end in LF) as the text box keeps
// it: the original text when only its line ends differ, else the edited
// text with the original's CR LF line ends when it had them.
QString gmSpreadSheetEditedTextBoxText(const QString& AEdited, const QString& AOriginal);

// Everything the dialog writes back.
struct TgmSpreadSheetContainerCustomization
{
    TgmSpreadSheetContainerPositioning Positioning = cpAbsolute;
    bool LockAspectRatio = false;

    TgmSpreadSheetContainerFillKind FillKind = cfkNone;
    TgmAlphaColor FillColor = 0;
    TgmGPBrushGradientPoints FillStops;
    TgmGPBrushGradientMode FillMode = gpbgmHorizontal;
    TgmSmartImage FillTexture;

    TgmSpreadSheetContainerLineKind LineKind = clkSolid;
    float LineWidth = 1;
    TgmGPPenStyle LineStyle = gppsSolid;
    TgmAlphaColor LineColor = 0;
    TgmGPBrushGradientPoints LineStops;
    TgmGPBrushGradientMode LineMode = gpbgmHorizontal;

    TgmSpreadSheetContainerTextValues TextBox;
};

// The object's text box: a comment's or a text box container's; nullptr for
// pictures and plain shapes.
TgmSpreadSheetCustomTextBox* gmSpreadSheetContainerTextBox(const TgmSpreadSheetContainer& AContainer);

// Writes the values and the Size page into the object as one undo step
// (a snapshot of the object with its content). A failure still closes the
// step and reaches the caller.
void gmSpreadSheetApplyContainerCustomization(TgmSpreadSheetContainer& AContainer,
                                              const TgmSpreadSheetContainerCustomization& AValues,
                                              const TgmSpreadSheetContainerSizeModel& ASize);

// The file extension of the picture's own format ("png", "jpg", ...), empty
// when the bytes are no known picture.
QString gmSpreadSheetImageFileExtension(const TgmSmartImage& AImage);
// The name a texture is saved under: the name the user chose and confirmed,
// with AExtension added only when the name has none. The name is never
// given another extension: a file the user was not asked about must not be
// overwritten.
QString gmSpreadSheetTextureSaveFileName(const QString& AChosenName, const QString& AExtension);
