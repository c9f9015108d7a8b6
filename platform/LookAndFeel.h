#pragma once
// The look and feel of the sheet: the colours and metrics the sheet layout
// and its painters take from the desktop, and the drawing of header cells,
// outline buttons and glyphs.
//
// This base paints flat, from the application palette, and needs no
// widgets, so that layouts and painting work headless (tests, printing,
// benchmarks). The widget side installs a subclass that draws through the
// Qt style (platform/widgets/StyleLookAndFeel.h), so the sheet looks native.
// The workbook's view side holds the painter in use.
//
// Sizes are unscaled pixels at 96 dpi; the canvas transform does the scaling.

#include <QFont>
#include <QString>

#include "platform/Canvas.h"
#include "platform/Graphics.h"

// The state of a header cell or a button.
enum TuiButtonState : quint8 { uibsDefault, uibsNormal, uibsHot, uibsPressed, uibsDisabled };

struct TuiMargins
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

class TuiLookAndFeelPainter
{
public:
    virtual ~TuiLookAndFeelPainter() = default;

    // Header metrics: the width a row header needs to show AText, and the
    // height a column header needs for a font whose text is AFontHeight high.
    virtual int HeaderWidth(const QFont& AFont, const QString& AText) const;
    virtual int HeaderHeight(int AFontHeight) const;

    // Colours.
    virtual TColor DefaultContentColor() const;
    virtual TColor DefaultContentTextColor() const;
    virtual TColor SpreadSheetContentColor() const;
    virtual TColor SpreadSheetContentTextColor() const;
    virtual TColor DefaultHeaderColor() const;
    virtual TColor DefaultHeaderTextColor() const;
    virtual TColor DefaultTabColor() const;
    virtual TColor NavigatorButtonTextColor() const;
    virtual TColor SpreadSheetSelectionColor() const;
    virtual TColor DefaultGridLineColor() const;
    virtual TColor FrozenPaneSeparatorColor() const;
    virtual TColor GroupLineColor() const;
    virtual TColor GroupButtonTextColor(TuiButtonState AState) const;
    // The lines between header cells.
    virtual TColor HeaderBorderColor() const;

    // Outline buttons.
    virtual TuiMargins GroupButtonContentOffsets() const { return {2, 2, 2, 2}; }
    virtual QSize GroupButtonGlyphSize() const { return QSize(7, 7); }
    virtual QSize GroupLevelMarkSize() const { return QSize(2, 2); }

    // Draws a header cell: background, the lines on ABorders, the text
    // centred in ABounds. AState uibsHot marks a selected row or column.
    virtual void DrawHeader(TuiCanvas& ACanvas, const QRect& ABounds, TuiBorders ABorders, TuiButtonState AState,
                            const QString& AText, const QFont& AFont, TColor ATextColor, TColor ABackgroundColor) const;
    virtual void DrawGroupButton(TuiCanvas& ACanvas, const QRect& R, TuiButtonState AState) const;
    // The plus (collapsed) or minus (expanded) glyph centred in R.
    virtual void DrawGroupExpandGlyph(TuiCanvas& ACanvas, const QRect& R, bool AExpanded) const;

    // The sheet tab bar: its height follows the size grip of the scroll
    // bars and the navigator buttons; its splitter and background are those
    // of a scroll bar.
    virtual QSize SizeGripSize() const { return QSize(17, 17); }
    virtual int NavigatorButtonMinHeight() const { return 17; }
    // Neighbouring navigator buttons share their border line.
    virtual bool NavigatorBorderOverlap() const { return true; }
    virtual int NavigatorBorderSize() const { return 1; }
    virtual QSize NavigatorGlyphSize() const { return QSize(7, 7); }
    virtual QPoint NavigatorButtonPressedGlyphOffset() const { return QPoint(1, 1); }
    // 0: the skin has none of its own.
    virtual int ScrollBarSplitterSize() const { return 0; }
    virtual void DrawScrollBarBackground(TuiCanvas& ACanvas, const QRect& R) const;
    virtual void DrawScrollBarSplitter(TuiCanvas& ACanvas, const QRect& R, TuiButtonState AState) const;
    virtual void DrawNavigatorButton(TuiCanvas& ACanvas, const QRect& R, TuiButtonState AState, TColor AColor) const;
    virtual void DrawNavigatorBorder(TuiCanvas& ACanvas, const QRect& R, bool ASelected) const;
    // The navigator glyphs by index: 0 first, 2 previous, 3 next, 5 last,
    // 7 add.
    virtual void DrawNavigatorGlyph(TuiCanvas& ACanvas, const QRect& R, int AIndex, bool AEnabled) const;
};
