#pragma once
// The report of the printing system: a tree of report cells holding data
// items, built by a report link and drawn page by page by the renderer.
//
// Rows of a grid report are the child cells of the root cell; the data
// items of a row are its columns. Overlays are further roots drawn over the
// body (merged areas, the comments block); the header, row-header and
// corner containers hold the blocks repeated on every page. All bounds are
// in report units (pixels at 96 per inch before the page's scaling), with
// exclusive right and bottom edges, relative to the parent cell.
//
// The font pool keeps each distinct font once; items name fonts by index.

#include "platform/Geometry.h"
#include "platform/Graphics.h"
#include "platform/TextOutput.h"
#include "platform/printing/PrintingPatterns.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <memory>
#include <vector>

enum TgmCellSide : quint8 { csLeft, csTop, csRight, csBottom };
// A set of cell sides, one bit per TgmCellSide.
using TgmCellSides = quint8;
constexpr TgmCellSides csAll = 0x0F;
constexpr TgmCellSides gmCellSideBit(TgmCellSide ASide) { return TgmCellSides(1u << ASide); }

// The two passes of drawing: every background first, then texts and lines,
// so that no cell's background covers its neighbour's border.
enum TgmReportDrawStage : quint8 { rdsBackground, rdsForeground };

class TgmReportCell;
class TgmReportReader;
class TgmReportRenderer;
class TgmReportWriter;

class TgmPSFontPool
{
public:
    // The index of a font equal to AFont in ATextColor, added when new.
    int Add(const QFont& AFont, TColor ATextColor);
    int Count() const { return int(FFonts.size()); }
    const QFont& Font(int AIndex) const;
    TColor TextColor(int AIndex) const;

private:
    struct TEntry
    {
        QFont Font;
        TColor TextColor;
    };
    std::vector<TEntry> FFonts;
};

class TgmReportCustomItem
{
public:
    virtual ~TgmReportCustomItem() = default;
    TgmReportCustomItem() = default;
    TgmReportCustomItem(const TgmReportCustomItem&) = delete;
    TgmReportCustomItem& operator=(const TgmReportCustomItem&) = delete;

    TgmReportCell* Parent() const { return FParent; }

    TRect BoundsRect;
    TColor Color = clWhite;
    bool Transparent = true;
    TgmCellSides CellSides = csAll;
    int FontIndex = 0;

    int Left() const { return BoundsRect.Left; }
    int Top() const { return BoundsRect.Top; }
    int Width() const { return BoundsRect.Width(); }
    int Height() const { return BoundsRect.Height(); }
    bool HasSide(TgmCellSide ASide) const { return (CellSides & gmCellSideBit(ASide)) != 0; }
    void SetSide(TgmCellSide ASide, bool AValue);
    // The bounds in the coordinates of the root.
    TRect AbsoluteRect() const;

    virtual void Draw(TgmReportRenderer& ARenderer, TgmReportDrawStage AStage) = 0;
    // An item of one cell of a grid report, which the grid's walkers may
    // take for their own item class (cheaper than a dynamic cast per visit).
    virtual bool IsGridCellItem() const { return false; }
    // A copy without parent.
    virtual std::unique_ptr<TgmReportCustomItem> Clone() const = 0;
    // Copies the look (not the parent).
    virtual void Assign(const TgmReportCustomItem& ASource);

    // The stored form (ReportStream.h): the name the class is registered
    // under, and its data after its base's.
    virtual const char* ClassName() const = 0;
    virtual void WriteData(TgmReportWriter& AWriter) const;
    virtual void ReadData(TgmReportReader& AReader);

private:
    friend class TgmReportCell;
    TgmReportCell* FParent = nullptr;
};

class TgmReportCell : public TgmReportCustomItem
{
public:
    TgmReportCell() { CellSides = 0; }

    // Rows keep their report row index here.
    int Data = 0;
    // Nothing of the cell's items and children shows outside its bounds.
    bool ClipChildren = false;

    const std::vector<std::unique_ptr<TgmReportCell>>& Cells() const { return FCells; }
    const std::vector<std::unique_ptr<TgmReportCustomItem>>& DataItems() const { return FDataItems; }
    int CellCount() const { return int(FCells.size()); }
    int DataItemCount() const { return int(FDataItems.size()); }
    TgmReportCell* Cell(int AIndex) const { return FCells[size_t(AIndex)].get(); }
    TgmReportCustomItem* DataItem(int AIndex) const { return FDataItems[size_t(AIndex)].get(); }

    TgmReportCell* AddCell(std::unique_ptr<TgmReportCell> ACell = nullptr);
    // Takes the child cell at AIndex out, without its parent.
    std::unique_ptr<TgmReportCell> ExtractCell(int AIndex);
    TgmReportCustomItem* AddDataItem(std::unique_ptr<TgmReportCustomItem> AItem);
    template <typename T>
    T* AddDataItem()
    {
        return static_cast<T*>(AddDataItem(std::make_unique<T>()));
    }
    void RemoveDataItemsFrom(int AIndex);
    void RemoveDataItems(int AFirst, int ALast);
    void ClearCells();
    // Moves every child cell and data item by (ADX, ADY).
    void OffsetChildren(int ADX, int ADY);
    // Sets the bounds to the union of the children's (origin kept).
    void AdjustBoundsToChildren();

    // Whether the child cells were added top to bottom (rows are), so that
    // drawing a page can find its rows by bisection.
    bool CellsSortedByTop() const { return FCellsSortedByTop; }

    void Draw(TgmReportRenderer& ARenderer, TgmReportDrawStage AStage) override;
    std::unique_ptr<TgmReportCustomItem> Clone() const override;
    void Assign(const TgmReportCustomItem& ASource) override;
    const char* ClassName() const override { return "TgmReportCell"; }
    // The children come after the cell's own data.
    void WriteData(TgmReportWriter& AWriter) const override;
    void ReadData(TgmReportReader& AReader) override;

private:
    bool FCellsSortedByTop = true;
    std::vector<std::unique_ptr<TgmReportCell>> FCells;
    std::vector<std::unique_ptr<TgmReportCustomItem>> FDataItems;
};

// A text item: text in a pooled font, aligned in its bounds, over a
// background of a fill pattern, with lines on its cell sides.
class TgmReportCellString : public TgmReportCustomItem
{
public:
    QString Text;
    TuiTextAlignX TextAlignX = taLeft;
    TuiTextAlignY TextAlignY = taCenterY;
    bool Multiline = false;
    bool EndEllipsis = false;
    // Lines of the base's own items (headings, suppressed formats).
    TColor BorderColor = clBlack;
    // The fill: Color in the pattern's clear bits, ContentBkColor in its set
    // bits; nullptr or the solid pattern fill with Color alone.
    const TgmPSFillPatternClass* ContentPattern = nullptr;
    TColor ContentBkColor = clWhite;
    // A raised bevel inside the lines: one unit wide when soft, two
    // otherwise.
    bool Effects3D = false;
    bool Soft3D = true;

    void Draw(TgmReportRenderer& ARenderer, TgmReportDrawStage AStage) override;
    std::unique_ptr<TgmReportCustomItem> Clone() const override;
    void Assign(const TgmReportCustomItem& ASource) override;
    const char* ClassName() const override { return "TgmReportCellString"; }
    void WriteData(TgmReportWriter& AWriter) const override;
    void ReadData(TgmReportReader& AReader) override;

    // Where the text goes, in absolute coordinates.
    virtual TRect GetTextRect(const TRect& AAbsoluteBounds) const;
    virtual const TgmPSEdgePatternClass* BorderPattern(TgmCellSide ASide) const;
    virtual TColor GetBorderColor(TgmCellSide ASide) const { return BorderColor; }

protected:
    virtual void DrawBackground(TgmReportRenderer& ARenderer, const TRect& R);
    virtual void DrawText(TgmReportRenderer& ARenderer, const TRect& R);
    virtual void DrawBorders(TgmReportRenderer& ARenderer, const TRect& R);
    void Draw3DEffect(TgmReportRenderer& ARenderer, const TRect& R);
    // The line of ASide of the item's bounds R, one line thickness wide.
    virtual TRect GetBorderBounds(TgmCellSide ASide, const TRect& R, int AThickness) const;
};

// A text whose runs each have their own pooled font: a cell with
// formatted runs. It draws its text only; the item under it draws the fill
// and the lines.
class TgmReportCellFormattedLabel : public TgmReportCellString
{
public:
    struct TRun
    {
        int Start = 0; // 0-based
        int Length = 0;
        int FontIndex = 0;
        bool operator==(const TRun&) const = default;
    };
    std::vector<TRun> Runs;

    std::unique_ptr<TgmReportCustomItem> Clone() const override;
    void Assign(const TgmReportCustomItem& ASource) override;
    const char* ClassName() const override { return "TgmReportCellFormattedLabel"; }
    void WriteData(TgmReportWriter& AWriter) const override;
    void ReadData(TgmReportReader& AReader) override;

protected:
    void DrawBackground(TgmReportRenderer&, const TRect&) override {}
    void DrawText(TgmReportRenderer& ARenderer, const TRect& R) override;
    void DrawBorders(TgmReportRenderer&, const TRect&) override {}
};

// An image stretched over its bounds: a floating object of a printed
// sheet. The image is shared, not copied, between the item and its clones.
class TgmReportCellGraphic : public TgmReportCustomItem
{
public:
    TgmReportCellGraphic() { CellSides = 0; }

    QImage Image;

    void Draw(TgmReportRenderer& ARenderer, TgmReportDrawStage AStage) override;
    std::unique_ptr<TgmReportCustomItem> Clone() const override;
    void Assign(const TgmReportCustomItem& ASource) override;
    const char* ClassName() const override { return "TgmReportCellGraphic"; }
    // The image as PNG.
    void WriteData(TgmReportWriter& AWriter) const override;
    void ReadData(TgmReportReader& AReader) override;
};

class TgmReportCells
{
public:
    TgmReportCells();

    TgmReportCell& Cells() { return *FCells; }
    const TgmReportCell& Cells() const { return *FCells; }
    TgmPSFontPool& FontPool() { return FFontPool; }
    const TgmPSFontPool& FontPool() const { return FFontPool; }

    TgmReportCell* AddOverlay();
    const std::vector<std::unique_ptr<TgmReportCell>>& Overlays() const { return FOverlays; }
    // The blocks repeated on pages: rows at the top, columns at the left and
    // their crossing.
    TgmReportCell& HeaderCells() { return *FHeaderCells; }
    TgmReportCell& RowHeaderCells() { return *FRowHeaderCells; }
    TgmReportCell& HeaderCornerCells() { return *FHeaderCornerCells; }

    void Clear();

private:
    std::unique_ptr<TgmReportCell> FCells;
    std::vector<std::unique_ptr<TgmReportCell>> FOverlays;
    std::unique_ptr<TgmReportCell> FHeaderCells;
    std::unique_ptr<TgmReportCell> FRowHeaderCells;
    std::unique_ptr<TgmReportCell> FHeaderCornerCells;
    TgmPSFontPool FFontPool;
};
