#pragma once
// The report items of a printed sheet: the text item that can draw a data
// bar and a conditional-formatting icon, has an indent and runs into its
// neighbours (TgmReportCellBaseSSString),
// the item of one sheet cell with four borders of its own, corner
// resolution where borders of different weight meet and mitred double
// lines (TgmReportCellSSString), the arrow line of a printed comment, and
// the adapter through which the link walks the report as a grid.

#include "platform/printing/ReportCells.h"
#include "spreadsheet/model/styles/CellDisplayStyle.h"

#include <array>

struct TgmPSCellBorder
{
    TColor Color = clBlack;
    // nullptr: no line.
    const TgmPSEdgePatternClass* Pattern = nullptr;
};

enum TgmPSCellBorderCorner : quint8 { cbcTopLeft, cbcTopRight, cbcBottomRight, cbcBottomLeft };
enum TgmPSCellBorderEnd : quint8 { cbsTopLeft, cbsBottomRight };
// How far a line reaches past its cell edge, outwards or inwards.
enum TgmPSBorderSalientType : quint8 { bstOuter, bstInner };

// In line thicknesses.
int gmPSBorderSalient(const TgmPSEdgePatternClass* APattern, TgmPSBorderSalientType AType);

class TgmPSGridCellsAdapter;
class TgmReportCellSSString;

class TgmReportCellBaseSSString : public TgmReportCellString
{
public:
    TgmReportCellBaseSSString() { TextAlignY = taBottom; }

    TgmSpreadSheetCellDataBar DataBar;
    int IconIndex = -1;
    int IconSize = 0;
    int TextAlignHorzIndent = 0;
    // Absolute left and right ends of text running into the neighbours; 0
    // means none.
    int TextExtentLeft = 0;
    int TextExtentRight = 0;

    TRect GetTextRect(const TRect& AAbsoluteBounds) const override;
    std::unique_ptr<TgmReportCustomItem> Clone() const override;
    void Assign(const TgmReportCustomItem& ASource) override;
    const char* ClassName() const override { return "TgmReportCellBaseSSString"; }
    void WriteData(TgmReportWriter& AWriter) const override;
    void ReadData(TgmReportReader& AReader) override;

    // The bar and its axis within the inner bounds AInner.
    void CalculateDataBarBounds(const TRect& AInner, int AThickness, TRect& ABar, TRect& AAxis) const;
    // The icon's square within the inner bounds AInner, centred vertically;
    // without an icon, a zero-width rectangle at their left.
    TRect CalculateIconBounds(const TRect& AInner) const;

protected:
    // What this item adds to the stored text item; the indent, the icon and
    // the data bar only for the builds that had them.
    virtual void WriteSpreadSheetData(TgmReportWriter& AWriter) const;
    virtual void ReadSpreadSheetData(TgmReportReader& AReader);
    void DrawBackground(TgmReportRenderer& ARenderer, const TRect& R) override;
    void DrawDataBar(TgmReportRenderer& ARenderer, const TRect& R);
    void DrawIcon(TgmReportRenderer& ARenderer, const TRect& R);
};

class TgmReportCellSSString : public TgmReportCellBaseSSString
{
public:
    static constexpr quint32 fIsNearMostTop = 0x1000;
    static constexpr quint32 fFill = 0x2000;
    static constexpr quint32 fIsNearMostLeft = 0x4000;
    static constexpr quint32 fIsFixed = 0x8000;
    static constexpr quint32 fClipContent = 0x1000000;
    static constexpr quint32 fIsMerged = 0x2000000;
    static constexpr quint32 fIsRTF = 0x4000000;
    // A bit of its own: sharing the merged flag's bit would leave merged
    // items out of corner resolution.
    static constexpr quint32 fIsVirtual = 0x8000000;

    int RealCol = 0;
    int RealRow = 0;

    bool GetFlag(quint32 AMask) const { return (FFormat & AMask) != 0; }
    void SetFlag(quint32 AMask, bool AValue) { FFormat = AValue ? FFormat | AMask : FFormat & ~AMask; }
    bool IsFixed() const { return GetFlag(fIsFixed); }
    bool IsMerged() const { return GetFlag(fIsMerged); }
    bool IsVirtual() const { return GetFlag(fIsVirtual); }
    bool IsNearMostLeft() const { return GetFlag(fIsNearMostLeft); }
    bool IsNearMostTop() const { return GetFlag(fIsNearMostTop); }
    bool Fill() const { return GetFlag(fFill); }
    bool ClipContent() const { return GetFlag(fClipContent); }

    const TgmPSCellBorder& Border(TgmCellSide ASide) const { return FBorders[ASide]; }
    void SetBorder(TgmCellSide ASide, const TgmPSCellBorder& AValue) { FBorders[ASide] = AValue; }
    void SetBorders(TColor AColor, const TgmPSEdgePatternClass* APattern);

    bool GetBorderSlant(TgmCellSide ASide, TgmPSCellBorderCorner ACorner) const;
    void SetBorderSlant(TgmCellSide ASide, TgmPSCellBorderCorner ACorner, bool AValue);
    int GetBorderSub(TgmCellSide ASide, TgmPSCellBorderEnd AEnd) const;
    // Writes the value into its own two bits only.
    void SetBorderSub(TgmCellSide ASide, TgmPSCellBorderEnd AEnd, int AValue);
    quint32 BorderSlants() const { return FBorderSlants; }
    quint32 BorderSubs() const { return FBorderSubs; }

    bool HasDoubleLineBorder(TgmCellSide ASide) const;

    // Corner resolution against the neighbours at (ACol, ARow) of AAdapter.
    void CalculateBorderSubs(const TgmPSGridCellsAdapter& AAdapter, int ACol, int ARow);
    void CalculateBorderSlants(const TgmPSGridCellsAdapter& AAdapter, int ACol, int ARow);

    bool IsGridCellItem() const override { return true; }
    // The border's pattern; the solid one for a side without (which a
    // cell's item does not draw, see DrawBorders).
    const TgmPSEdgePatternClass* BorderPattern(TgmCellSide ASide) const override;
    // Headings take the item's line colour, cells their border's.
    TColor GetBorderColor(TgmCellSide ASide) const override
    {
        return IsFixed() ? BorderColor : FBorders[ASide].Color;
    }
    std::unique_ptr<TgmReportCustomItem> Clone() const override;
    void Assign(const TgmReportCustomItem& ASource) override;
    const char* ClassName() const override { return "TgmReportCellSSString"; }

    // The polygon of a double line with its mitred ends.
    QPolygon CreateDoubleLineBorderRegion(TgmCellSide ASide, const TRect& R, int AThickness) const;

protected:
    // The flags, the borders with their pattern class names, the corner
    // bits and the sheet cell, before the base's spreadsheet data.
    void WriteSpreadSheetData(TgmReportWriter& AWriter) const override;
    void ReadSpreadSheetData(TgmReportReader& AReader) override;
    TRect GetBorderBounds(TgmCellSide ASide, const TRect& R, int AThickness) const override;
    void DrawBorders(TgmReportRenderer& ARenderer, const TRect& R) override;

private:
    std::array<TgmPSCellBorder, 4> FBorders;
    quint32 FBorderSlants = 0;
    quint32 FBorderSubs = 0;
    quint32 FFormat = 0;
};

// A line with an arrow head at LinePoint1, tying a printed comment to its
// cell.
class TgmReportCellConnectionLine : public TgmReportCell
{
public:
    TgmReportCellConnectionLine();
    QPoint LinePoint1() const { return FLinePoints[0]; }
    QPoint LinePoint2() const { return FLinePoints[1]; }
    void SetLinePoint1(const QPoint& P);
    void SetLinePoint2(const QPoint& P);
    const std::array<QPoint, 3>& ArrowPoints() const { return FArrowPoints; }

    void Draw(TgmReportRenderer& ARenderer, TgmReportDrawStage AStage) override;
    std::unique_ptr<TgmReportCustomItem> Clone() const override;
    const char* ClassName() const override { return "TgmReportCellConnectionLine"; }
    void WriteData(TgmReportWriter& AWriter) const override;
    void ReadData(TgmReportReader& AReader) override;

private:
    void Recalculate();
    std::array<QPoint, 3> FArrowPoints;
    int FArrowSize = 6;
    std::array<QPoint, 2> FLinePoints;
};

// The item classes above in the registry of stored reports (idempotent),
// and out of it again.
void gmPSRegisterSpreadSheetReportItems();
void gmPSUnregisterSpreadSheetReportItems();

// Grid access over the report's rows: columns are the data items of a row,
// offsets and widths come from the first row.
class TgmPSGridCellsAdapter
{
public:
    explicit TgmPSGridCellsAdapter(TgmReportCells* AReportCells = nullptr) : FReportCells(AReportCells) {}
    void SetReportCells(TgmReportCells* AValue) { FReportCells = AValue; }
    TgmReportCells* ReportCells() const { return FReportCells; }

    int ColCount() const;
    int RowCount() const;
    TgmReportCell* GetRow(int AIndex) const;
    int GetRowIndex(int AIndex) const { return GetRow(AIndex)->Data; }
    TgmReportCellSSString* GetCell(int ACol, int ARow) const;
    int GetColWidth(int AIndex) const;
    int GetRowHeight(int AIndex) const;
    int GetColOffset(int AIndex) const;
    int GetRowOffset(int AIndex) const;
    // The item one column or row away in the direction of ASide, or nullptr.
    TgmReportCellSSString* GetNeighborCell(int ACol, int ARow, TgmCellSide ASide) const;

private:
    TgmReportCells* FReportCells;
};
