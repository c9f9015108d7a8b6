#pragma once
// A workbook with the formula engine and one sheet, for tests and
// benchmarks that put token trees into cells and read what they show.

#include "FormulaTestTokens.h"

#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

struct TTestFormulaWorkbook
{
    TTestFormulaWorkbook()
    {
        gmSpreadSheetInstallFormulaEngine(Book);
        Sheet = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet());
        Controller = static_cast<TgmSpreadSheetWorkbookFormulaController*>(Book.FormulaController());
    }
    // Puts the chain into the cell as its formula.
    TgmSpreadSheetFormula* Put(int ARow, int AColumn, TgmSpreadSheetFormulaToken* AChain)
    {
        auto formula = Controller->CreateFormula();
        formula->SetTokens(AChain);
        return Controller->SetCellFormula(Sheet, ARow, AColumn, std::move(formula));
    }
    // The cell's value, or the text of its error.
    TuiVariant ValueAt(int ARow, int AColumn)
    {
        TuiVariant value;
        TgmSpreadSheetFormulaErrorCode code = ecNone;
        Sheet->GetCellValue(ARow, AColumn, value, code);
        return code == ecNone ? value : TuiVariant(gmSpreadSheetErrorCodeToString(code));
    }

    TgmCustomSpreadSheet Book;
    TgmSpreadSheetTableView* Sheet = nullptr;
    TgmSpreadSheetWorkbookFormulaController* Controller = nullptr;
};
