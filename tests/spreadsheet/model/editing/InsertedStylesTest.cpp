// Inserted cells, rows and columns take their look from their neighbours:
// the style of the row above or the column to the left, with default
// borders except the shared line, and cell shifts keep the look of styled
// whole columns. Undo gives the sheet back exactly.
#include "EditingFixture.h"
#include "support/QtPrinters.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/model/styles/StyleAccessors.h"
#include "spreadsheet/model/TableItems.h"
#include "spreadsheet/model/history/History.h"

namespace {

class TInsertedStyles : public TEditingFixture
{
protected:
    static void Fill(TgmSpreadSheetCellStyle& AStyle, TColor AColor)
    {
        AStyle.Brush()->SetBackgroundColor(AColor);
    }
    static void Border(TgmSpreadSheetCellStyle& AStyle, TuiBorder ASide, TgmSpreadSheetCellBorderStyle AKind)
    {
        AStyle.Borders(ASide)->SetStyle(AKind);
    }
    // "fill L T R B" of a style handle: its colour and the four borders.
    static QString Look(const TgmSpreadSheetCellStyleHandle* AHandle)
    {
        if (!AHandle)
            return QStringLiteral("none");
        QString text = AHandle->Brush()->BackgroundColor == clDefault
                           ? QStringLiteral("plain")
                           : QStringLiteral("%1").arg(quint32(AHandle->Brush()->BackgroundColor), 0, 16);
        for (TuiBorder side : {bLeft, bTop, bRight, bBottom})
            text += QLatin1Char(' ') + QString::number(int(AHandle->Borders()->BorderStyle[side]));
        return text;
    }
    QString CellLook(const QString& AReference)
    {
        const QPoint p = Cell(AReference);
        TgmSpreadSheetCell* cell = Sheet->GetCell(p.y(), p.x());
        return cell ? Look(cell->StyleHandle()) : QStringLiteral("no cell");
    }
    QString ColumnLook(int AColumn)
    {
        TgmSpreadSheetTableItem* item = Sheet->Columns()->GetItem(AColumn);
        return item ? Look(item->StyleHandle()) : QStringLiteral("no item");
    }
    QString RowLook(int ARow)
    {
        TgmSpreadSheetTableItem* item = Sheet->Rows()->GetItem(ARow);
        return item ? Look(item->StyleHandle()) : QStringLiteral("no item");
    }
};

TEST_F(TInsertedStyles, ColumnsRightOfABorderedColumnTakeItsStyleAndTheSharedLine)
{
    // Column B red with a thick right border; B3 green with a thick right
    // and a thin bottom border.
    TgmSpreadSheetTableItem* b = Sheet->Columns()->CreateItem(1);
    Fill(*b->Style(), clRed);
    Border(*b->Style(), bRight, sscbsThick);
    b->SetSize(120);
    TgmSpreadSheetCell* b3 = Sheet->CreateCell(2, 1);
    b3->SetAsFloat(3);
    Fill(*b3->Style(), clGreen);
    Border(*b3->Style(), bRight, sscbsThick);
    Border(*b3->Style(), bBottom, sscbsThin);
    Sheet->CreateCell(6, 2)->SetAsFloat(7); // C7, pushed to E7
    Book.History()->Clear();
    const QString red = QString::number(quint32(clRed), 16);
    const QString green = QString::number(quint32(clGreen), 16);
    const int thick = int(sscbsThick);
    auto look = [](const QString& AFill, int ALeft, int ATop, int ARight, int ABottom) {
        return QStringLiteral("%1 %2 %3 %4 %5").arg(AFill).arg(ALeft).arg(ATop).arg(ARight).arg(ABottom);
    };

    Sheet->InsertCells(TRect(2, 0, 3, gmSpreadSheetMaxRowIndex), cmShiftColumns); // C:D
    EXPECT_EQ(ColumnLook(2), look(red, thick, 0, 0, 0)) << "the first takes the shared line as its left border";
    EXPECT_EQ(ColumnLook(3), look(red, 0, 0, 0, 0));
    EXPECT_EQ(Sheet->Columns()->GetItem(2)->Size(), 120);
    EXPECT_EQ(CellLook("C3"), look(green, thick, 0, 0, 0)) << "a cell beside a styled cell takes its style";
    EXPECT_EQ(CellLook("D3"), look(green, 0, 0, 0, 0));
    EXPECT_EQ(CellLook("C5"), QStringLiteral("no cell")) << "the column's own style covers the rest";
    EXPECT_EQ(Sheet->GetCell(6, 4)->GetAsFloat(), 7);

    Book.History()->Undo(1);
    EXPECT_EQ(ColumnLook(2), QStringLiteral("none")) << "column C is the old one again";
    EXPECT_EQ(CellLook("C3"), QStringLiteral("no cell"));
    EXPECT_EQ(Sheet->GetCell(6, 2)->GetAsFloat(), 7);
    EXPECT_EQ(CellLook("B3"), look(green, 0, 0, thick, int(sscbsThin)));
    Book.History()->Redo(1);
    EXPECT_EQ(ColumnLook(3), look(red, 0, 0, 0, 0));
    EXPECT_EQ(CellLook("C3"), look(green, thick, 0, 0, 0));
}

TEST_F(TInsertedStyles, AnInsertedRowTakesTheStyleOfTheRowAbove)
{
    TgmSpreadSheetTableItem* row3 = Sheet->Rows()->CreateItem(2);
    Fill(*row3->Style(), clBlue);
    row3->SetSize(30);
    Sheet->CreateCell(3, 0)->SetAsFloat(4); // A4, below: no style
    Book.History()->Clear();
    Sheet->InsertCells(TRect(0, 3, gmSpreadSheetMaxColumnIndex, 3), cmShiftRows); // at row 4
    EXPECT_EQ(RowLook(3), QStringLiteral("%1 0 0 0 0").arg(quint32(clBlue), 0, 16));
    EXPECT_EQ(Sheet->Rows()->GetItem(3)->Size(), 30);
    EXPECT_EQ(Sheet->GetCell(4, 0)->GetAsFloat(), 4);
    EXPECT_EQ(CellLook("A5"), QStringLiteral("plain 0 0 0 0"));
    // A row inserted at the top has nothing above it.
    Sheet->InsertCells(TRect(0, 0, gmSpreadSheetMaxColumnIndex, 0), cmShiftRows);
    EXPECT_EQ(RowLook(0), QStringLiteral("no item"));
    Book.History()->Undo(2);
    EXPECT_EQ(RowLook(3), QStringLiteral("no item"));
    EXPECT_EQ(Sheet->GetCell(3, 0)->GetAsFloat(), 4);
}

TEST_F(TInsertedStyles, ShiftedCellsKeepTheLookOfAStyledColumn)
{
    // Column D yellow; row 2 exists (A2 holds a value) with the default style.
    Fill(*Sheet->Columns()->CreateItem(3)->Style(), clYellow);
    Sheet->CreateCell(1, 0)->SetAsFloat(1);
    Sheet->CreateCell(1, 1)->SetAsFloat(2); // B2, pushed to C2
    Book.History()->Clear();
    const QString yellow = QStringLiteral("%1 0 0 0 0").arg(quint32(clYellow), 0, 16);

    Sheet->InsertCells(TRect(1, 1, 1, 1), cmShiftCellsHorizontally); // B2, shift right
    EXPECT_EQ(Sheet->GetCell(1, 2)->GetAsFloat(), 2);
    EXPECT_EQ(CellLook("E2"), yellow) << "the yellow of D2 moved with the band";
    EXPECT_EQ(CellLook("D2"), QStringLiteral("plain 0 0 0 0")) << "D2 now shows what moved there";
    EXPECT_EQ(CellLook("D3"), QStringLiteral("no cell"));

    Book.History()->Undo(1);
    EXPECT_EQ(CellLook("E2"), QStringLiteral("no cell"));
    EXPECT_EQ(CellLook("D2"), QStringLiteral("no cell"));
    EXPECT_EQ(Sheet->GetCell(1, 1)->GetAsFloat(), 2);
    Book.History()->Redo(1);
    EXPECT_EQ(CellLook("E2"), yellow);
}

} // namespace
