// Formula text typed into a cell of a known workbook: it becomes a formula,
// a value, or fails with our error; the cell is shown and the sheet
// recalculated either way.
#include "FuzzSupport.h"

#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv)
{
    gmFuzzStart(AArgc, AArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
    TgmSpreadSheet book;
    gmFuzzFillKnownWorkbook(book);
    auto* sheet = static_cast<TgmSpreadSheetTableView*>(book.Sheets(0));
    QString text = QString::fromUtf8(reinterpret_cast<const char*>(AData), qsizetype(ASize));
    if (!text.startsWith(u'='))
        text.prepend(u'=');
    gmFuzzRunExpectingCleanOutcome([&] {
        TgmSpreadSheetCell* cell = sheet->CreateCell(4, 4);
        cell->SetText(text);
        cell->DisplayText();
        cell->GetAsString();
        sheet->ForEachCell([](TgmSpreadSheetCell* ACell) { ACell->DisplayText(); });
    });
    return 0;
}
