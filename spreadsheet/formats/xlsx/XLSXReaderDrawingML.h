#pragma once
// DrawingML fills and lines: a fill element (a:solidFill, a:gradFill,
// a:pattFill, a:blipFill, a:noFill) into a brush and a line element (a:ln or
// a theme line style) into a pen. The theme's style lists use them, and so
// do the shapes, pictures and text runs of drawings.
//
// Colours: the first colour child of an element (a:srgbClr, a:schemeClr,
// a:sysClr) as an alpha colour; a scheme colour is the theme's, with its
// luminance modulation and offset and its shade applied. An element without
// a colour child is transparent. Other colour transforms (tint, saturation)
// are not applied.

#include "spreadsheet/formats/xlsx/XLSXReaderParsers.h"

class TgmSpreadSheetXLSXReaderBrushParser : public TgmSpreadSheetXLSXReaderCustomDocumentSubParser
{
public:
    // ABrush is filled, not owned; an element of another kind leaves it as
    // it was.
    TgmSpreadSheetXLSXReaderBrushParser(const TgmXMLNode& ANode,
                                        TgmSpreadSheetXLSXReaderCustomDocumentParser& AOwnerParser,
                                        TgmGPBrush& ABrush);
    void Execute() override;

    // The first colour child of AElement; 0 (transparent) without one.
    TgmAlphaColor ReadFillColor(const TgmXMLNode& AElement);
    // The a:alpha child of a colour element in 0..255; 255 without one.
    static int ReadAlpha(const TgmXMLNode& AElement);
    // A scheme colour through the theme's colour map; clNone when the theme
    // has no colour of that name.
    TColor ReadSchemeColor(const TgmXMLNode& AElement);

protected:
    virtual void ReadGradientStop(const TgmXMLNode& AStop, TgmGPBrush& ABrush);
    virtual void ReadGradientBrushParameters();
    virtual void ReadPatternBrushParameters();
    virtual void ReadSolidBrushParameters();
    virtual void ReadTextureBrushParameters();

    TgmGPBrush& FBrush;
};

class TgmSpreadSheetXLSXReaderPenParser : public TgmSpreadSheetXLSXReaderCustomDocumentSubParser
{
public:
    TgmSpreadSheetXLSXReaderPenParser(const TgmXMLNode& ANode,
                                      TgmSpreadSheetXLSXReaderCustomDocumentParser& AOwnerParser, TgmGPPen& APen);
    // Width, dash and the brush of the first child; caps, joins and arrow
    // heads are not read.
    void Execute() override;

protected:
    TgmGPPen& FPen;
};
