/*
 * Gives layout tests a workbook with real view objects but no window behind them. SetUp attaches
 * the stub host before it builds the view info, sets the font on both the view and the default
 * cell style, and adds one active sheet. Tests write cells through SetText and read the result
 * through Layout or Element; both validate the layout first, so a test needs no separate layout
 * call.
 */
#pragma once
// A workbook shown at a fixed client size, laid out by the sheet view, with
// the cell font set to DejaVu Sans so that text measures the same everywhere.

#include "spreadsheet/model/styles/CellStyle.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/styles/DefaultCellStyle.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/CellViewInfo.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/view/TableViewInfo.h"
#include "spreadsheet/view/ViewInfo.h"

#include <gtest/gtest.h>
#include <memory>

class TFixedHost : public IgmSpreadSheetControlHost
{
public:
    QRect ClientBounds() const override { return Client; }
    void InvalidateRect(const QRect&) override {}
    void BoundsChanged() override {}
    // Read anew at each ClientBounds call, so a test can change the client size by assigning it.
    QRect Client{0, 0, 800, 600};
};

class TLayoutFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Book.SetHost(&Host);
        Control = std::make_unique<TgmSpreadSheetViewInfo>(&Book);
        TuiFont font;
        font.Name = QStringLiteral("DejaVu Sans");
        font.Size = 9;
        font.Color = clBlack;
        Control->SetFont(font);
        Book.DefaultCellStyle()->Font()->SetName(QStringLiteral("DejaVu Sans"));
        Sheet = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet());
        Sheet->SetActive(true);
    }
    void TearDown() override
    {
        // The view info was built on a pointer to Book, so it goes while the book is alive and
        // still has its host.
        Control.reset();
        Book.SetHost(nullptr);
    }

    TgmSpreadSheetTableViewInfo* Layout()
    {
        auto* layout = static_cast<TgmSpreadSheetTableViewInfo*>(Sheet->ViewInfo());
        layout->Validate();
        return layout;
    }
    // Headers hidden: the cells start at the client's corner.
    void HideHeaders() { Sheet->Options()->SetHeaders(bFalse); }
    TgmSpreadSheetCell* SetText(int ARow, int AColumn, const QString& AText)
    {
        TgmSpreadSheetCell* cell = Sheet->CreateCell(ARow, AColumn);
        cell->SetText(AText);
        return cell;
    }
    TgmSpreadSheetTableViewCellViewInfo* Element(int ARow, int AColumn)
    {
        // The lookup's result is not checked: null comes back unless the lookup fills in an
        // element.
        TgmSpreadSheetTableViewCellViewInfo* element = nullptr;
        Layout()->Cells().FindItemForCell(ARow, AColumn, element);
        return element;
    }

    TFixedHost Host;
    TgmSpreadSheet Book;
    std::unique_ptr<TgmSpreadSheetViewInfo> Control;
    TgmSpreadSheetTableView* Sheet = nullptr;
};
