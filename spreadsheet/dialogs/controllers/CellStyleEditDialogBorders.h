#pragma once
// The Border page of Format Cells without its widgets.
//
// The edited cells' sides are seen as six logical borders of the selection:
// the outer left, top, right and bottom edges and the inside vertical and
// horizontal lines. Every cell side maps to one of them by its position in
// its area (GetActualBorderType), both when loading and when saving, so that
// setting the outline changes only the outer sides of the edge cells. A
// border on which the edited sides differ is undefined and written back to
// nobody unless the user sets it.
//
// The preview model lays out a schematic block of one to four text cells
// with the six borders, hit-tests clicks on it and draws it.

#include "platform/Geometry.h"
#include "platform/Graphics.h"
#include "spreadsheet/model/base/StyleEnums.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QPalette;
class TgmSpreadSheetCellStyle;
class TgmSpreadSheetCellStyleEditDialogBordersPreview;

enum TgmSpreadSheetCellStyleEditDialogBorder : quint8 {
    fcdbLeft,
    fcdbTop,
    fcdbRight,
    fcdbBottom,
    fcdbInsideVertical,
    fcdbInsideHorizontal
};
constexpr int gmSpreadSheetCellStyleEditDialogBorderCount = fcdbInsideHorizontal + 1;

// The logical border that side ASide of the position (ARow, AColumn) of
// AArea belongs to: an outer one on the area's edge, else an inside one. A
// whole row's or column's style (-1) maps its sides across to the inside.
TgmSpreadSheetCellStyleEditDialogBorder gmSpreadSheetCellStyleEditDialogGetActualBorderType(TuiBorder ASide, int ARow,
                                                                                           int AColumn,
                                                                                           const TRect& AArea);

class TgmSpreadSheetCellStyleEditDialogBorderInfo
{
public:
    explicit TgmSpreadSheetCellStyleEditDialogBorderInfo(TgmSpreadSheetCellStyleEditDialogBordersPreview* AOwner)
        : FOwner(AOwner)
    {
    }

    // A value was taken or set for this border (a plain flag).
    bool Assigned() const { return FAssigned; }
    void SetAssigned(bool AValue) { FAssigned = AValue; }
    TColor Color() const { return FColor; }
    void SetColor(TColor AValue);
    TgmSpreadSheetCellBorderStyle Style() const { return FStyle; }
    void SetStyle(TgmSpreadSheetCellBorderStyle AValue);
    // The edited cells differ on this border.
    bool Undefined() const { return FUndefined; }
    void SetUndefined(bool AValue);
    // The border exists for the edited areas.
    bool Visible() const { return FVisible; }
    void SetVisible(bool AValue);
    // No line: colour clNone, or style sscbsDefault or sscbsNone.
    bool Empty() const { return FColor == clNone || FStyle == sscbsDefault || FStyle == sscbsNone; }

    // Where the preview draws it (pixel convention).
    TRect Bounds;

private:
    void Changed();

    bool FAssigned = false;
    TColor FColor = clDefault;
    TgmSpreadSheetCellStyleEditDialogBordersPreview* FOwner;
    TgmSpreadSheetCellBorderStyle FStyle = sscbsDefault;
    bool FUndefined = false;
    bool FVisible = true;
};

class TgmSpreadSheetCellStyleEditDialogBordersPreview
{
public:
    // Around the schematic inside the bounds, and the reach of a click.
    static constexpr int ContentIndent = 9;
    static constexpr int HitTestTolerance = 8;
    // The width drawn for an undefined border.
    static constexpr int UndefinedBorderWidth = 3;

    TgmSpreadSheetCellStyleEditDialogBordersPreview();
    ~TgmSpreadSheetCellStyleEditDialogBordersPreview();
    TgmSpreadSheetCellStyleEditDialogBordersPreview(const TgmSpreadSheetCellStyleEditDialogBordersPreview&) = delete;
    TgmSpreadSheetCellStyleEditDialogBordersPreview& operator=(const TgmSpreadSheetCellStyleEditDialogBordersPreview&) =
        delete;

    TgmSpreadSheetCellStyleEditDialogBorderInfo* BordersInfo(TgmSpreadSheetCellStyleEditDialogBorder AIndex) const
    {
        return FBordersInfo[AIndex].get();
    }
    bool BiDiMode() const { return FBiDiMode; }
    void SetBiDiMode(bool AValue);
    const TRect& Bounds() const { return FBounds; }
    void SetBounds(const TRect& AValue);
    bool HasHorzInsideBorder() const { return BordersInfo(fcdbInsideHorizontal)->Visible(); }
    void SetHasHorzInsideBorder(bool AValue) { BordersInfo(fcdbInsideHorizontal)->SetVisible(AValue); }
    bool HasVertInsideBorder() const { return BordersInfo(fcdbInsideVertical)->Visible(); }
    void SetHasVertInsideBorder(bool AValue) { BordersInfo(fcdbInsideVertical)->SetVisible(AValue); }
    const QString& PreviewText() const { return FPreviewText; }
    void SetPreviewText(const QString& AValue) { FPreviewText = AValue; }
    // Where the preview text is drawn.
    const std::vector<TRect>& TextBounds() const { return FTextBounds; }

    // After every change of a border's look or of the layout.
    std::function<void()> OnChanged;

    // Lays out the borders and the text cells in the bounds.
    void Calculate();
    // The background in the palette's base colour framed in its dark
    // colour, the borders (undefined ones as a halftone), the texts.
    void Draw(QPainter& APainter, const QPalette& APalette) const;
    // The first visible border whose rectangle, grown by the tolerance,
    // holds APoint.
    bool HitTest(const QPoint& APoint, TgmSpreadSheetCellStyleEditDialogBorder& ABorder) const;

private:
    friend class TgmSpreadSheetCellStyleEditDialogBorderInfo;
    void BorderChanged();
    int BorderWidth(TgmSpreadSheetCellStyleEditDialogBorder ABorder) const;

    bool FBiDiMode = false;
    std::array<std::unique_ptr<TgmSpreadSheetCellStyleEditDialogBorderInfo>, gmSpreadSheetCellStyleEditDialogBorderCount>
        FBordersInfo;
    TRect FBounds;
    QString FPreviewText;
    std::vector<TRect> FTextBounds;
};

// The page's state: the six borders, the chosen line style and colour.
class TgmSpreadSheetCellStyleEditDialogBorderPage
{
public:
    TgmSpreadSheetCellStyleEditDialogBorderPage();

    TgmSpreadSheetCellStyleEditDialogBordersPreview& Preview() { return FPreview; }
    const TgmSpreadSheetCellStyleEditDialogBordersPreview& Preview() const { return FPreview; }
    TgmSpreadSheetCellStyleEditDialogBorderInfo* Info(TgmSpreadSheetCellStyleEditDialogBorder ABorder) const
    {
        return FPreview.BordersInfo(ABorder);
    }

    // The line style the presets and buttons apply; none selected: nothing.
    std::optional<TgmSpreadSheetCellBorderStyle> LineStyle;
    // The line colour; empty when its edit shows nothing (Null).
    std::optional<TColor> LineColor = clDefault;
    // The line colour as applied: never clDefault (the automatic colour
    // applies as the window-text colour, so that it can be told apart from
    // a border loaded with the default colour).
    TColor GetActualColor() const;

    // Before loading: which inside borders the edited areas have.
    void Prepare(bool AHasMultipleCellsAreaAtHorz, bool AHasMultipleCellsAreaAtVert);
    // The first style after Prepare forgets what a previous load took.
    void Take(const TgmSpreadSheetCellStyle& AStyle, int ARow, int AColumn, const TRect& AArea);
    void Merge(const TgmSpreadSheetCellStyle& AStyle, int ARow, int AColumn, const TRect& AArea);
    // After loading: the line style and colour of the first border shown.
    void PreselectLine();
    void Write(TgmSpreadSheetCellStyle& AStyle, int ARow, int AColumn, const TRect& AArea) const;

    // A toggle button or a click on the preview: applies the line to
    // ABorder, or removes it when the same line is there already.
    void ToggleBorder(TgmSpreadSheetCellStyleEditDialogBorder ABorder);
    void ApplyPresetNone();
    void ApplyPresetOutline();
    void ApplyPresetInside();
    // A button is down while its border has a defined line.
    bool IsBorderDown(TgmSpreadSheetCellStyleEditDialogBorder ABorder) const;

private:
    void ApplyToBorders(std::initializer_list<TgmSpreadSheetCellStyleEditDialogBorder> ABorders,
                        TgmSpreadSheetCellBorderStyle AStyle);

    TgmSpreadSheetCellStyleEditDialogBordersPreview FPreview;
};
