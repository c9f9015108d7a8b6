#pragma once
// A workbook with fixed format settings (invariant locale, "$" currency) and
// a history recorder that logs the cell commands it is handed, for the cell
// and worksheet tests.

#include "platform/LocaleFormatSettings.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/model/CellsHistory.h"
#include "spreadsheet/model/styles/DefaultCellStyle.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/history/History.h"

#include "support/GlobalFormatSettingsGuard.h"
#include "support/QtPrinters.h"

#include <QStringList>
#include <gtest/gtest.h>

class TRecordingCellsHistory : public IgmSpreadSheetCellsHistory
{
public:
    // "change A1", "style A1", "create A1", "delete A1".
    QStringList Log;

    bool CanAddCommand() const override { return true; }
    void AddChangeCellCommand(TgmSpreadSheetCell& ACell) override { Log << "change " + ACell.GetReference(); }
    void AddChangeCellStyleCommand(TgmSpreadSheetCell& ACell) override { Log << "style " + ACell.GetReference(); }
    void AddCreateCellCommand(TgmSpreadSheetTableView&, int ARow, int AColumn) override
    {
        Log << "create " + gmSpreadSheetAreaReferenceToString(TRect(AColumn, ARow, AColumn, ARow), false);
    }
    void AddDeleteCellCommand(TgmSpreadSheetCell& ACell) override { Log << "delete " + ACell.GetReference(); }
};

struct TWorkbookTest : ::testing::Test
{
    TWorkbookTest()
    {
        UseFixedSettings();
        Sheet = Book.ActiveSheetAsTable();
        Sheet->SetCellsHistory(&Recorder);
    }

    // The workbook's settings follow the machine's locale: fix them.
    void UseFixedSettings()
    {
        TgmSpreadSheetFormatSettings* settings = Book.FormatSettings();
        settings->Data = TuiFormatSettings::Invariant();
        settings->CurrencyFormat = QStringLiteral("$");
        settings->UpdateOperations();
    }
    // Records from now on (the history of a new workbook records nothing).
    void StartRecording()
    {
        Book.History()->SetEnabled(true);
        Recorder.Log.clear();
    }

    TgmSpreadSheetCell* Cell(int ARow, int AColumn) { return Sheet->CreateCell(ARow, AColumn); }
    qint32 FormatID(const TgmSpreadSheetCell* ACell) const { return ACell->StyleHandle()->DataFormat()->FormatCodeID(); }
    QString FormatCode(const TgmSpreadSheetCell* ACell) const
    {
        return ACell->StyleHandle()->DataFormat()->FormatCode();
    }
    // The cell's style with the number format of a built-in id.
    void SetFormatID(TgmSpreadSheetCell* ACell, qint32 AID) { ACell->Style()->DataFormat()->SetFormatCodeID(AID); }

    TGlobalFormatSettingsGuard Guard{TuiFormatSettings::Invariant()};
    TRecordingCellsHistory Recorder;
    TgmSpreadSheet Book;
    TgmSpreadSheetTableView* Sheet = nullptr;
};
