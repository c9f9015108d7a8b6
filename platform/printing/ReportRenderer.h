#pragma once
// Draws report cells onto a QPainter. The painter's transform maps report
// units to the device; the renderer only converts fonts, whose point sizes
// the device would otherwise resolve at its own resolution before the
// transform scales them a second time.
//
// Patterns are painted as texture brushes in report units, so one pattern
// pixel is one line thickness at any resolution.

#include "platform/printing/ReportCells.h"

#include <QHash>
#include <QPainter>
#include <QRegion>
#include <map>

class TgmReportRenderer
{
public:
    TgmReportRenderer(QPainter& APainter, const TgmPSFontPool& AFontPool);

    QPainter& Painter() { return FPainter; }
    // The width of one line in report units.
    int LineThickness() const { return 1; }
    // Grey shading off: colours print as they are.
    bool BlackAndWhite = false;
    // Texts print at this share of their size against the painter's scale.
    double FontScale = 1;

    void FillRect(const TRect& R, TColor AColor);
    void FillPattern(const TRect& R, const TgmPSFillPatternClass* APattern, TColor APatternColor,
                     TColor ABackgroundColor);
    // Fills AArea (the band of one side) with an edge pattern laid from the
    // band's own left and top, turned for vertical sides.
    void FillEdge(const QPolygon& AArea, const TRect& ABand, const TgmPSEdgePatternClass* APattern, TColor AColor,
                  TColor ABackgroundColor, bool AVertical);
    void FillPolygon(const QPolygon& APoints, TColor AColor);
    void Polyline(const QPoint& AFrom, const QPoint& ATo, TColor AColor);
    // AImage stretched over R, smoothed.
    void DrawImage(const TRect& R, const QImage& AImage);

    // The pooled font converted for the painter's device.
    QFont DeviceFont(int AIndex);
    TColor FontColor(int AIndex) const;
    void DrawText(const TRect& R, const QString& AText, int AFontIndex, TuiTextAlignX AAlignX, TuiTextAlignY AAlignY,
                  bool AMultiline, bool AEndEllipsis);

    // A text of runs in their own fonts (text outside every run takes the
    // first run's font).
    void DrawFormattedText(const TRect& R, const QString& AText, const std::vector<TgmReportCellFormattedLabel::TRun>& ARuns,
                           TuiTextAlignX AAlignX, TuiTextAlignY AAlignY, bool AMultiline);
    // The width of such a text on one line, in report units.
    static double FormattedTextWidth(const TgmPSFontPool& AFontPool, const QString& AText,
                                     const std::vector<TgmReportCellFormattedLabel::TRun>& ARuns);

    // Both stages of every item of ARoot (and its children) that meets
    // AVisible, in absolute coordinates.
    void DrawCells(TgmReportCell& ARoot, const TRect& AVisible);

    QColor ToQColor(TColor AColor) const;

private:
    void DrawCellsStage(TgmReportCell& ACell, const TRect& AVisible, TgmReportDrawStage AStage);

    const QFontMetricsF& ReportFontMetrics(int AIndex);

    QPainter& FPainter;
    const TgmPSFontPool& FFontPool;
    QHash<int, QFont> FDeviceFonts;
    std::map<int, QFontMetricsF> FFontMetrics;
    int FCurrentFontIndex = -1;
};

// The corners of R as a polygon whose edges are R's edges.
QPolygon gmPSRectPolygon(const TRect& R);

// A font in report units for measuring: a QFontMetricsF of it gives sizes in
// report units whatever the screen.
QFontMetricsF gmPSReportFontMetrics(const QFont& AFont);
// AText broken into the lines it takes in AWidth report units: at its line
// ends, and between words where a line runs out of room (within a word
// when one word is wider). An empty text is one empty line.
QStringList gmPSWrapText(const QFont& AFont, const QString& AText, double AWidth);
