#pragma once
// A workbook with an active worksheet and its undo history on, for the tests
// of inserting, deleting and moving cells, with cells named as "A1".

#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/references/ReferenceParser.h"
#include "spreadsheet/model/references/ReferenceText.h"

#include <gtest/gtest.h>

class TEditingFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Sheet = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet());
        Sheet->SetActive(true);
        Book.OptionsBehavior()->SetHistory(true);
    }

    // "A1" -> (column, row).
    static QPoint Cell(const QString& AReference)
    {
        int row = 0, column = 0;
        EXPECT_TRUE(gmSpreadSheetTryParseCellReference(AReference, false, row, column)) << AReference.toStdString();
        return QPoint(column, row);
    }
    static QString Name(int ARow, int AColumn)
    {
        return gmSpreadSheetAreaReferenceToString(TRect(AColumn, ARow, AColumn, ARow), false);
    }
    // What the cell holds as the user would edit it: a formula's text, a
    // string as it stands, anything else as shown.
    static QString EditValue(TgmSpreadSheetCell* ACell)
    {
        if (ACell->IsFormula())
            return ACell->View()->FormulaController()->FormulaText(ACell->GetAsFormula());
        if (ACell->DataType() == cdtString)
            return ACell->GetAsString();
        return ACell->IsEmpty() ? QString() : ACell->DisplayText();
    }

    TgmSpreadSheet Book;
    TgmSpreadSheetTableView* Sheet = nullptr;
};
