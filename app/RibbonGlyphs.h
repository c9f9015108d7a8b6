#pragma once
// The pictures of the ribbon: glyphs drawn for this program as SVG, so that
// they stay sharp at every size and screen scale (the icon draws the vector
// at the size asked for), and the colour galleries' pictures with their
// colour strip.

#include <QByteArray>
#include <QIcon>
#include <QImage>

class QColor;

// One glyph per picture the ribbon shows: the commands, the menus of the
// ribbon's large buttons and the quick-access toolbar.
enum TRibbonGlyph : quint8 {
    rgNewDocument,
    rgOpenDocument,
    rgSaveDocument,
    rgSaveDocumentAs,
    rgPrint,
    rgPrintPreview,
    rgPageSetup,
    rgUndo,
    rgRedo,
    rgPaste,
    rgCut,
    rgCopy,
    rgIncreaseFontSize,
    rgDecreaseFontSize,
    rgBold,
    rgItalic,
    rgUnderline,
    rgStrikeout,
    rgBorders,
    rgAlignTop,
    rgAlignMiddle,
    rgAlignBottom,
    rgAlignLeft,
    rgAlignCenter,
    rgAlignRight,
    rgIndentLess,
    rgIndentMore,
    rgWrapText,
    rgMergeCells,
    rgInsertCells,
    rgDeleteCells,
    rgFormatCells,
    rgClear,
    rgFind,
    rgConditionalFormatting,
    rgPicture,
    rgHyperlink,
    rgMargins,
    rgOrientation,
    rgPaperSize,
    rgPrintArea,
    rgPageBreaks,
    rgPrintTitles,
    rgAutoSum,
    rgFinancialFunctions,
    rgLogicalFunctions,
    rgTextFunctions,
    rgDateTimeFunctions,
    rgLookupFunctions,
    rgMathFunctions,
    rgMoreFunctions,
    rgSortAscending,
    rgSortDescending,
    rgGroup,
    rgUngroup,
    rgNewComment,
    rgEditComment,
    rgDeleteComment,
    rgPreviousComment,
    rgNextComment,
    rgShowComments,
    rgProtectSheet,
    rgProtectWorkbook,
    rgZoomOut,
    rgZoomIn,
    rgZoomDefault,
    rgFreezePanes,
    rgShowHeaders,
    rgShowGrid,
    rgGlyphCount
};

// The glyph's SVG text (a 32 x 32 view box).
QByteArray gmRibbonGlyphSvg(TRibbonGlyph AGlyph);
// An icon that draws the glyph at whatever size and scale it is asked for;
// disabled, it is drawn the way the style greys pictures.
QIcon gmRibbonGlyph(TRibbonGlyph AGlyph);

// The picture of a colour gallery: a letter for the font colour, a paint
// bucket for the fill. The bottom quarter stays transparent, where the
// colour strip shows.
enum TColorGalleryPicture : quint8 { cgpFill, cgpFont };

QImage gmColorGalleryPicture(TColorGalleryPicture AKind);

// The glyph of a colour gallery item: the picture (32 x 32) with a strip of
// the colour under it, showing through where the picture is transparent;
// made for 192 dots per inch, so it shows as 16 x 16 at 96.
QImage gmDrawColorGlyph(const QImage& APicture, const QColor& AColor);
