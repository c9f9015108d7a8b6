#pragma once
// The style a cell is painted with after conditional formatting: a cell
// style facade plus what the rules add on top of the style (a data bar, an
// icon, hiding the value).

#include "spreadsheet/model/styles/CellStyle.h"

class TuiReader;
class TuiWriter;

class TgmSpreadSheetCellDataBar
{
public:
    TColor AxisColor = clNone;
    float AxisPosition = 0;
    TColor Border = clNone;
    TColor Color1 = clNone;
    TColor Color2 = clNone;
    float Position = 0;

    void Reset() { *this = TgmSpreadSheetCellDataBar(); }
    void Assign(const TgmSpreadSheetCellDataBar& ASource) { *this = ASource; }
    bool IsEmpty() const { return Color1 == clNone; }

    // The saved form of the printing link's report cells: version (1), axis
    // colour, axis position, border, colour 1, colour 2, position. A record
    // of a version below 1 is left at its version and changes nothing.
    void ReadData(TuiReader& AReader);
    void WriteData(TuiWriter& AWriter) const;
};

class TgmSpreadSheetCellDisplayStyle : public TgmSpreadSheetCellStyle
{
public:
    using TgmSpreadSheetCellStyle::TgmSpreadSheetCellStyle;

    TgmSpreadSheetCellDataBar* DataBar();
    // -1: no icon.
    int IconIndex = -1;
    bool ShowCellValue = true;

    // No icon, the value shown, an empty data bar.
    void Reset();

protected:
    virtual std::unique_ptr<TgmSpreadSheetCellDataBar> CreateDataBar();

private:
    std::unique_ptr<TgmSpreadSheetCellDataBar> FDataBar;
};
