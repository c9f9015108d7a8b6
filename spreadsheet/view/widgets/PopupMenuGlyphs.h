#pragma once
// The pictures of the context menus' items, drawn for this program as SVG
// on a 16 x 16 grid, the size a menu shows them at (the icon redraws the
// vector for larger sizes and screen scales).

#include <QByteArray>
#include <QIcon>

enum TgmSpreadSheetPopupMenuGlyph : quint8 {
    pmgNone,
    pmgCut,
    pmgCopy,
    pmgPaste,
    pmgMerge,
    pmgUnmerge,
    pmgFormatCells,
    pmgInsertComment,
    pmgEditComment,
    pmgDeleteComment,
    pmgHyperlink,
    pmgDeleteHyperlink,
    pmgBringToFront,
    pmgSendToBack,
    pmgInsertSheet,
    pmgRemoveSheet,
    pmgProtection,
};

// The glyph's SVG text; empty for pmgNone.
QByteArray gmSpreadSheetPopupMenuGlyphSvg(TgmSpreadSheetPopupMenuGlyph AGlyph);
// The glyph as an icon; a null icon for pmgNone.
QIcon gmSpreadSheetPopupMenuGlyph(TgmSpreadSheetPopupMenuGlyph AGlyph);
