/*
 * Stores and restores a data bar as a flat sequence of values, and gives a display style its data
 * bar on first use.
 */
#include "spreadsheet/model/styles/CellDisplayStyle.h"

#include "platform/Stream.h"

namespace {
constexpr qint32 DataBarDataVersion = 1;
} // namespace

void TgmSpreadSheetCellDataBar::ReadData(TuiReader& AReader)
{
    if (AReader.ReadInteger() < DataBarDataVersion)
        return;
    // The values carry no names, so this order must match WriteData step for step.
    AxisColor = TColor(AReader.ReadInteger());
    AxisPosition = AReader.ReadSingle();
    Border = TColor(AReader.ReadInteger());
    Color1 = TColor(AReader.ReadInteger());
    Color2 = TColor(AReader.ReadInteger());
    Position = AReader.ReadSingle();
}

void TgmSpreadSheetCellDataBar::WriteData(TuiWriter& AWriter) const
{
    AWriter.WriteInteger(DataBarDataVersion);
    AWriter.WriteInteger(qint32(AxisColor));
    AWriter.WriteSingle(AxisPosition);
    AWriter.WriteInteger(qint32(Border));
    AWriter.WriteInteger(qint32(Color1));
    AWriter.WriteInteger(qint32(Color2));
    AWriter.WriteSingle(Position);
}

TgmSpreadSheetCellDataBar* TgmSpreadSheetCellDisplayStyle::DataBar()
{
    if (!FDataBar)
        FDataBar = CreateDataBar();
    return FDataBar.get();
}

void TgmSpreadSheetCellDisplayStyle::Reset()
{
    IconIndex = -1;
    ShowCellValue = true;
    // Going through DataBar() creates the bar if there is none yet.
    DataBar()->Reset();
}

// Called on first use rather than from a constructor, where an override would not be reached.
std::unique_ptr<TgmSpreadSheetCellDataBar> TgmSpreadSheetCellDisplayStyle::CreateDataBar()
{
    return std::make_unique<TgmSpreadSheetCellDataBar>();
}
