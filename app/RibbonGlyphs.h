#pragma once
// The pictures of the ribbon items the program draws itself: letters for
// the font commands, lines of text for the alignment commands, and the
// colour galleries' pictures with their colour strip.

#include <QIcon>
#include <QImage>

class QColor;

// The style of the letters of a font command's glyph.
enum TLetterGlyphStyle : quint8 { lgsPlain, lgsBold, lgsItalic, lgsUnderline, lgsStrikeOut };

// A small glyph showing a few letters, for items the program has no
// picture for.
QIcon gmLetterIcon(const QString& AText, TLetterGlyphStyle AStyle);

// Alignment glyphs: lines of text set the way the command sets them.
enum TAlignGlyph : quint8 { agTop, agMiddle, agBottom, agLeft, agCenter, agRight, agIndentLess, agIndentMore, agWrap };

QIcon gmAlignIcon(TAlignGlyph AKind);

// The picture of a colour gallery: a letter for the font colour, a paint
// bucket for the fill. The bottom quarter stays transparent, where the
// colour strip shows.
enum TColorGalleryPicture : quint8 { cgpFill, cgpFont };

QImage gmColorGalleryPicture(TColorGalleryPicture AKind);

// The glyph of a colour gallery item: the picture (32 x 32) with a strip of
// the colour under it, showing through where the picture is transparent;
// made for 192 dots per inch, so it shows as 16 x 16 at 96.
QImage gmDrawColorGlyph(const QImage& APicture, const QColor& AColor);
