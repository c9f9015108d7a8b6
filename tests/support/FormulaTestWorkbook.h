#pragma once
// A workbook with the formula engine and one sheet, for tests and
// benchmarks that put token trees into cells and read what they show.

#include "FormulaTestTokens.h"
#include "GlobalFormatSettingsGuard.h"
#include "spreadsheet/model/base/FormulaErrors.h"

#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/formulas/FormulaResult.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryActions.h"

#include <initializer_list>
#include <memory>
#include <vector>

struct TTestFormulaWorkbook
{
    // Formulas are typed and shown in the C locale's syntax (a point for
    // decimals, a comma between arguments) whatever locale the program runs
    // under: a run under the users' locale still shows where code reads the
    // machine's locale instead of the workbook's settings.
    TLocaleGuard Locale{QLocale::c()};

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
    // Names the test's sheet Sheet1 (the workbook's own first sheet becomes
    // First0), adds sheets with the given captions after it and leaves
    // Sheet1 active; answers the added sheets in order.
    std::vector<TgmSpreadSheetTableView*> NameSheets(std::initializer_list<const char*> ACaptions)
    {
        for (int i = 0; i < Book.SheetCount(); ++i)
            if (Book.Sheets(i) != Sheet)
                Book.Sheets(i)->SetCaption(QStringLiteral("First%1").arg(i));
        Sheet->SetCaption(QStringLiteral("Sheet1"));
        std::vector<TgmSpreadSheetTableView*> added;
        for (const char* caption : ACaptions)
            added.push_back(static_cast<TgmSpreadSheetTableView*>(Book.AddSheet(QString::fromUtf8(caption))));
        Book.SetActiveSheetIndex(Sheet->Index());
        return added;
    }
    // Types the text into the cell as the user does, as one undo step.
    void TypeAsStep(int ARow, int AColumn, const QString& AText)
    {
        TgmSpreadSheetHistoryActionScope action(Book.History(), &TgmSpreadSheetHistoryEditCellAction::Create);
        Sheet->CreateCell(ARow, AColumn)->SetText(AText, true);
    }
    // Puts the error into the cell as a value, as one undo step.
    void PutErrorAsStep(int ARow, int AColumn, TgmSpreadSheetFormulaErrorCode ACode)
    {
        TgmSpreadSheetHistoryActionScope action(Book.History(), &TgmSpreadSheetHistoryEditCellAction::Create);
        Sheet->CreateCell(ARow, AColumn)->SetAsError(ACode);
    }

    // Shifts the cells of the area down (inserting) or up (deleting), as one
    // undo step.
    void InsertCellsAsStep(const TRect& AArea)
    {
        TgmSpreadSheetHistoryActionScope action(Book.History(), &TgmSpreadSheetHistoryInsertCellsAction::Create);
        Sheet->InsertCells(AArea, cmShiftCellsVertically);
    }
    void DeleteCellsAsStep(const TRect& AArea)
    {
        TgmSpreadSheetHistoryActionScope action(Book.History(), &TgmSpreadSheetHistoryDeleteCellsAction::Create);
        Sheet->DeleteCells(AArea, cmShiftCellsVertically);
    }

    // The cell's value, or the text of its error.
    TuiVariant ValueAt(int ARow, int AColumn)
    {
        TuiVariant value;
        TgmSpreadSheetFormulaErrorCode code = ecNone;
        Sheet->GetCellValue(ARow, AColumn, value, code);
        return code == ecNone ? value : TuiVariant(gmSpreadSheetErrorCodeToString(code));
    }

    // What the formula's own token tree gives when evaluated whole, outside
    // a recalculation, as a cell shows it: its value (0 for none) or the
    // text of its error.
    static QString FullEvaluationText(TgmSpreadSheetFormula& AFormula)
    {
        TgmSpreadSheetFormulaErrorCode code = ecNone;
        TuiVariant value;
        AFormula.WithTokens([&](TgmSpreadSheetFormulaToken* ATokens) {
            const std::unique_ptr<TgmSpreadSheetFormulaResult> full = AFormula.Calculate(ATokens);
            code = full->ErrorCode();
            value = full->Value();
        });
        if (code != ecNone)
            return gmSpreadSheetErrorCodeToString(code);
        return value.IsEmptyOrNull() ? QStringLiteral("0") : value.ToString();
    }

    TgmCustomSpreadSheet Book;
    TgmSpreadSheetTableView* Sheet = nullptr;
    TgmSpreadSheetWorkbookFormulaController* Controller = nullptr;
};
