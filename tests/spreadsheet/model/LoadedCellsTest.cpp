// Cells filed by the load road (cells appended left to right while the
// workbook reads, values set without the per-cell change machinery) must
// leave the same sheet as the same cells set one by one through the public
// setters: values, styles, row items and heights after the fit pass, and an
// empty undo history. The fit pass itself measures one-line cells once per
// style: its heights must equal measuring every cell of every row.
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/CellTextService.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/storage/CellPool.h"
#include "spreadsheet/model/styles/CellStyles.h"

#include <QRandomGenerator>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

struct TLoadedCell
{
    int Row = 0;
    int Column = 0;
    bool IsNumber = false;
    double Number = 0;
    QString Text;
    // The text as rich text, part of it in a large font.
    bool Rich = false;
    int Style = 0; // an index into the styles of ApplyLoadedCellStyle, 0 none
};

constexpr int LoadedCellStyleCount = 7;

// The styles that can give a row another height than the default one, and
// some that cannot.
void ApplyLoadedCellStyle(TgmSpreadSheetCell& ACell, int AStyle)
{
    switch (AStyle) {
    case 1:
        ACell.Style()->SetWordWrap(true);
        break;
    case 2:
        ACell.Style()->Font()->SetSize(20);
        break;
    case 3:
        ACell.Style()->Borders(bBottom)->SetStyle(sscbsThick);
        break;
    case 4:
        ACell.Style()->Font()->SetSize(7);
        ACell.Style()->SetWordWrap(true);
        break;
    case 5:
        ACell.Style()->Font()->SetSize(14);
        ACell.Style()->Borders(bBottom)->SetStyle(sscbsMedium);
        break;
    case 6:
        ACell.Style()->SetAlignHorzIndent(3);
        break;
    default:
        break;
    }
}

std::vector<TLoadedCell> RandomLoadedCells(QRandomGenerator& ARandom)
{
    static const QStringList texts = {
        QStringLiteral("a"),
        QStringLiteral("two\nlines"),
        QStringLiteral("three\nshort\nlines"),
        QStringLiteral("a longer text of several words that wraps in a narrow column"),
        QStringLiteral("x"),
    };
    std::vector<TLoadedCell> cells;
    const int rows = 20 + int(ARandom.bounded(60));
    for (int row = 0; row < rows; ++row) {
        if (ARandom.bounded(5) == 0)
            continue;
        for (int column = 0; column < 8; ++column) {
            if (ARandom.bounded(3) == 0)
                continue;
            TLoadedCell cell;
            cell.Row = row;
            cell.Column = column;
            cell.IsNumber = ARandom.bounded(2) == 0;
            cell.Number = double(ARandom.bounded(100000)) / 8;
            cell.Text = texts[int(ARandom.bounded(texts.size()))];
            cell.Rich = ARandom.bounded(8) == 0;
            // Most cells plain, as in large files.
            cell.Style = ARandom.bounded(3) == 0 ? int(ARandom.bounded(LoadedCellStyleCount)) : 0;
            cells.push_back(cell);
        }
    }
    return cells;
}

// The filed cells and the merged areas of one seed.
struct TLoadedBook
{
    TgmSpreadSheet Book;
    TgmSpreadSheetTableView* Sheet = nullptr;

    // With the formula engine, as the program loads: a controller that
    // holds no formulas yet lets the values skip its notices.
    TLoadedBook()
    {
        gmSpreadSheetInstallFormulaEngine(Book);
        Sheet = Book.ActiveSheetAsTable();
    }

    // The cell's text interned in this workbook.
    TgmSpreadSheetSharedString* String(const TLoadedCell& ACell)
    {
        if (!ACell.Rich)
            return Book.StringTable()->Add(ACell.Text);
        TgmSpreadSheetFonts& fonts = *Book.CellStyles()->Fonts();
        std::unique_ptr<TgmSpreadSheetFontHandle> large = fonts.CreateFont();
        large->Size = 22;
        auto rich = std::make_unique<TgmSpreadSheetFormattedSharedString>(ACell.Text);
        rich->Runs().Add(1, nullptr);
        rich->Runs().Add(2, fonts.AddFont(std::move(large)));
        return Book.StringTable()->Add(std::move(rich));
    }

    void FileBySetters(const std::vector<TLoadedCell>& ACells)
    {
        for (const TLoadedCell& loaded : ACells) {
            TgmSpreadSheetCell* cell = Sheet->CreateCell(loaded.Row, loaded.Column);
            ApplyLoadedCellStyle(*cell, loaded.Style);
            if (loaded.IsNumber)
                cell->SetAsFloat(loaded.Number);
            else
                cell->SetAsSharedString(String(loaded));
        }
    }

    // The styles as a reader has them: interned handles, made on a sheet of
    // their own.
    std::vector<TgmSpreadSheetCellStyleHandle*> LoadedStyleHandles()
    {
        auto* styles = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet(QStringLiteral("Styles")));
        std::vector<TgmSpreadSheetCellStyleHandle*> handles(LoadedCellStyleCount, nullptr);
        for (int style = 1; style < LoadedCellStyleCount; ++style) {
            TgmSpreadSheetCell* prototype = styles->CreateCell(style, 0);
            ApplyLoadedCellStyle(*prototype, style);
            handles[size_t(style)] = prototype->StyleHandle();
        }
        return handles;
    }

    void FileByLoadRoad(const std::vector<TLoadedCell>& ACells)
    {
        const std::vector<TgmSpreadSheetCellStyleHandle*> handles = LoadedStyleHandles();
        TgmSpreadSheetStates& state = Book.State();
        state.Include(sssReading);
        TgmSpreadSheetTableRowCells* row = nullptr;
        int rowIndex = -1;
        for (const TLoadedCell& loaded : ACells) {
            if (loaded.Row != rowIndex) {
                rowIndex = loaded.Row;
                row = Sheet->Rows()->RowCells(rowIndex);
            }
            TgmSpreadSheetCell* cell = row->AppendLoadedCell(loaded.Column, handles[size_t(loaded.Style)]);
            if (loaded.IsNumber)
                cell->SetLoadedFloat(loaded.Number);
            else
                cell->SetLoadedSharedString(String(loaded));
        }
        state.Exclude(sssReading);
    }

    // The cells of each row handed over together, as the file readers hand
    // them: in one to three batches, and now and then a batch out of column
    // order, which must take the road of one cell at a time.
    void FileByRowRoad(const std::vector<TLoadedCell>& ACells, QRandomGenerator& ARandom)
    {
        const std::vector<TgmSpreadSheetCellStyleHandle*> handles = LoadedStyleHandles();
        TgmSpreadSheetStates& state = Book.State();
        state.Include(sssReading);
        state.Include(sssReadingCells);
        for (size_t first = 0; first < ACells.size();) {
            size_t end = first;
            while (end < ACells.size() && ACells[end].Row == ACells[first].Row)
                ++end;
            std::vector<TgmSpreadSheetLoadedCell> row;
            for (size_t i = first; i < end; ++i) {
                const TLoadedCell& loaded = ACells[i];
                TgmSpreadSheetLoadedCell& cell = row.emplace_back();
                cell.Column = loaded.Column;
                cell.Style = handles[size_t(loaded.Style)];
                if (loaded.IsNumber) {
                    cell.Kind = TgmSpreadSheetLoadedCell::lkFloat;
                    cell.Number = loaded.Number;
                } else {
                    cell.Kind = TgmSpreadSheetLoadedCell::lkSharedString;
                    cell.String = String(loaded);
                }
            }
            if (row.size() > 2 && ARandom.bounded(6) == 0)
                std::swap(row.front(), row.back());
            TgmSpreadSheetTableRowCells* cells = Sheet->Rows()->RowCells(ACells[first].Row);
            for (size_t done = 0; done < row.size();) {
                const size_t count = std::max<size_t>(1, ARandom.bounded(quint32(row.size() - done)) + 1);
                cells->AppendLoadedCells(row.data() + done, qint32(count));
                done += count;
            }
            first = end;
        }
        state.Exclude(sssReadingCells);
        state.Exclude(sssReading);
    }

    // The rows of plain cells made ahead, as the parsing threads of a
    // reader make them, the others by the row road; now and then a run is
    // made for the wrong row, or its row has cells after its first column
    // already: the row turns it down, and it is given back and filed by the
    // row road instead. Each made run's texts' references are taken before
    // it is filed, as the reader takes a piece's.
    void FileByMadeRoad(const std::vector<TLoadedCell>& ACells, QRandomGenerator& ARandom)
    {
        const std::vector<TgmSpreadSheetCellStyleHandle*> handles = LoadedStyleHandles();
        TgmSpreadSheetStates& state = Book.State();
        state.Include(sssReading);
        state.Include(sssReadingCells);
        TgmSpreadSheetCellStyleHandle* style = Book.CellStyles()->DefaultStyle();
        TgmSpreadSheetLoadedCellMaker maker;
        for (size_t first = 0; first < ACells.size();) {
            size_t end = first;
            bool plain = true;
            while (end < ACells.size() && ACells[end].Row == ACells[first].Row) {
                plain = plain && ACells[end].Style == 0 && !ACells[end].Rich;
                ++end;
            }
            const int rowIndex = ACells[first].Row;
            std::vector<TgmSpreadSheetLoadedCell> row;
            for (size_t i = first; i < end; ++i) {
                TgmSpreadSheetLoadedCell& cell = row.emplace_back();
                cell.Column = ACells[i].Column;
                cell.Style = handles[size_t(ACells[i].Style)];
                if (ACells[i].IsNumber) {
                    cell.Kind = TgmSpreadSheetLoadedCell::lkFloat;
                    cell.Number = ACells[i].Number;
                } else {
                    cell.Kind = TgmSpreadSheetLoadedCell::lkSharedString;
                    cell.String = String(ACells[i]);
                }
            }
            TgmSpreadSheetTableRowCells* cells = Sheet->Rows()->RowCells(rowIndex);
            first = end;
            if (!plain) {
                cells->AppendLoadedCells(row.data(), qint32(row.size()));
                continue;
            }
            // Its last cell filed first: the run then starts before the
            // row's last cell.
            const bool lastFirst = row.size() > 1 && ARandom.bounded(8) == 0;
            if (lastFirst) {
                cells->AppendLoadedCells(&row.back(), 1);
                ++MadeDeclined;
            }
            const bool wrongRow = !lastFirst && ARandom.bounded(8) == 0;
            if (wrongRow)
                ++MadeDeclined;
            std::vector<TgmSpreadSheetCell*> made(row.size());
            TgmSpreadSheetMadeRunFacts facts = maker.Make(
                row.data(), qint32(row.size()),
                TgmSpreadSheetTableRowCells::RowKey(Sheet->Rows()->Slot(), wrongRow ? rowIndex + 1 : rowIndex),
                style, made.data());
            facts.PlainTexts = true;
            for (const TgmSpreadSheetLoadedCell& cell : row)
                if (cell.Kind == TgmSpreadSheetLoadedCell::lkSharedString)
                    cell.String->AddRef();
            if (cells->AppendMadeCells(made.data(), qint32(made.size()), facts)) {
                ++MadeTaken;
                continue;
            }
            TgmSpreadSheetLoadedCellMaker::Discard(made.data(), made.size(), true);
            cells->AppendLoadedCells(row.data(), qint32(row.size()) - (lastFirst ? 1 : 0));
        }
        state.Exclude(sssReadingCells);
        state.Exclude(sssReading);
    }
    int MadeTaken = 0;
    int MadeDeclined = 0;

    void Merge(const std::vector<TRect>& AAreas)
    {
        for (const TRect& area : AAreas)
            Sheet->MergedCells()->Add(area);
    }
};

// A row's height measured cell by cell, outside any fit pass.
int LoadedCellsRowHeight(TgmSpreadSheetTableView& ASheet, int ARow)
{
    TgmSpreadSheetTableRows& rows = *ASheet.Rows();
    int height = rows.DefaultSize();
    if (TgmSpreadSheetTableRowCells* cells = rows.FindRowCells(ARow))
        cells->ForEach([&](TgmSpreadSheetCell* ACell) {
            height = std::max(height, ASheet.GetCellMeasurer()->MeasureCell(*ACell, true));
        });
    return height;
}

void ExpectSameLoadedSheets(TgmSpreadSheetTableView& AExpected, TgmSpreadSheetTableView& AActual, int ARows)
{
    for (int row = 0; row < ARows; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(AExpected.Rows()->GetItem(row) != nullptr, AActual.Rows()->GetItem(row) != nullptr);
        EXPECT_EQ(AExpected.Rows()->GetItemSize(row), AActual.Rows()->GetItemSize(row));
        for (int column = 0; column < 8; ++column) {
            const TgmSpreadSheetCell* expected = AExpected.GetCell(row, column);
            const TgmSpreadSheetCell* actual = AActual.GetCell(row, column);
            ASSERT_EQ(expected != nullptr, actual != nullptr) << column;
            if (!expected)
                continue;
            EXPECT_EQ(expected->DataType(), actual->DataType()) << column;
            EXPECT_EQ(expected->GetAsString(), actual->GetAsString()) << column;
            const TgmSpreadSheetCellStyleHandle* left = expected->StyleHandle();
            const TgmSpreadSheetCellStyleHandle* right = actual->StyleHandle();
            EXPECT_EQ(left->Font()->GraphicObject().Height(), right->Font()->GraphicObject().Height()) << column;
            EXPECT_EQ(left->States().Contains(csWordWrap), right->States().Contains(csWordWrap)) << column;
            EXPECT_EQ(left->Borders()->BorderStyle[bBottom], right->Borders()->BorderStyle[bBottom]) << column;
            EXPECT_EQ(left->AlignHorzIndent(), right->AlignHorzIndent()) << column;
        }
    }
    for (int column = 0; column < 8; ++column) {
        EXPECT_EQ(AExpected.Columns()->GetItem(column) != nullptr, AActual.Columns()->GetItem(column) != nullptr)
            << column;
        EXPECT_EQ(AExpected.ColumnCellCount(column), AActual.ColumnCellCount(column)) << column;
    }
    EXPECT_EQ(AExpected.Dimensions(), AActual.Dimensions());
    // Each cell holds one reference to its text.
    EXPECT_EQ(AExpected.SpreadSheet()->StringTable()->Count(), AActual.SpreadSheet()->StringTable()->Count());
}

TEST(LoadedCells, LoadRoadFilesWhatTheSettersFileUnderRandomBooks)
{
    int madeTaken = 0;
    int madeDeclined = 0;
    for (quint32 seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        QRandomGenerator random(seed);
        const std::vector<TLoadedCell> cells = RandomLoadedCells(random);
        std::vector<TRect> merged;
        if (seed % 4 == 0)
            merged.push_back(TRect(1, 2, 2, 2));
        if (seed % 8 == 0)
            merged.push_back(TRect(4, 5, 4, 7));
        TLoadedBook bySetters;
        bySetters.FileBySetters(cells);
        bySetters.Merge(merged);
        TLoadedBook byLoad;
        byLoad.FileByLoadRoad(cells);
        byLoad.Merge(merged);
        TLoadedBook byRows;
        byRows.FileByRowRoad(cells, random);
        byRows.Merge(merged);
        // The made road gives every slot it did not file back: the pool
        // holds the cells and the prototypes of the styles' sheet.
        const std::size_t slotsBefore = gmSpreadSheetCellPool::UsedSlotCount();
        TLoadedBook byMade;
        byMade.FileByMadeRoad(cells, random);
        EXPECT_EQ(gmSpreadSheetCellPool::UsedSlotCount() - slotsBefore, cells.size() + LoadedCellStyleCount - 1);
        byMade.Merge(merged);
        madeTaken += byMade.MadeTaken;
        madeDeclined += byMade.MadeDeclined;
        bySetters.Sheet->CheckBestFit();
        for (TLoadedBook* loaded : {&byLoad, &byRows, &byMade}) {
            EXPECT_EQ(loaded->Book.History()->UndoActionCount(), 0);
            loaded->Sheet->CheckBestFit();
            ExpectSameLoadedSheets(*bySetters.Sheet, *loaded->Sheet, 90);
            // Fitted in one pass, each row has the height its cells need one
            // by one.
            for (int row = 0; row < 90; ++row) {
                if (bySetters.Sheet->Rows()->FindRowCells(row) && merged.empty()) {
                    EXPECT_EQ(loaded->Sheet->Rows()->GetItemSize(row), LoadedCellsRowHeight(*loaded->Sheet, row))
                        << row;
                }
            }
        }
        // A full refit leaves the same sheets.
        bySetters.Sheet->RecalculateBestFit();
        for (TLoadedBook* loaded : {&byLoad, &byRows, &byMade}) {
            loaded->Sheet->RecalculateBestFit();
            ExpectSameLoadedSheets(*bySetters.Sheet, *loaded->Sheet, 90);
        }
    }
    EXPECT_GT(madeTaken, 100);
    EXPECT_GT(madeDeclined, 10);
}

// A row a load filed in one style is fitted by its first cell: whatever
// changes one of its cells afterwards, or files another one into it, must
// have the row measured cell by cell again.
TEST(LoadedCells, ARowLoadedInOneStyleIsMeasuredWhollyOnceItsCellsChange)
{
    struct TCase
    {
        const char* Name;
        // While the load reads the row's cells after the first batch, or
        // after the load and the first fit.
        bool WhileLoading;
        std::function<void(TLoadedBook&, const std::vector<TgmSpreadSheetCellStyleHandle*>&)> Change;
    };
    const auto batch = [](TLoadedBook& ABook, int AColumn, TgmSpreadSheetCellStyleHandle* AStyle,
                          TgmSpreadSheetSharedString* AString) {
        TgmSpreadSheetLoadedCell cell;
        cell.Column = AColumn;
        cell.Style = AStyle;
        cell.Kind = TgmSpreadSheetLoadedCell::lkSharedString;
        cell.String = AString;
        ABook.Sheet->Rows()->RowCells(0)->AppendLoadedCells(&cell, 1);
    };
    TLoadedCell rich;
    rich.Text = QStringLiteral("ab");
    rich.Rich = true;
    const TCase cases[] = {
        {"a batch in a larger font", true,
         [&](TLoadedBook& ABook, const auto& AStyles) {
             batch(ABook, 5, AStyles[2], ABook.Book.StringTable()->Add(QStringLiteral("b")));
         }},
        {"a batch of a formatted text", true,
         [&](TLoadedBook& ABook, const auto&) { batch(ABook, 5, nullptr, ABook.String(rich)); }},
        {"a blank cell in a larger font filed alone", true,
         [](TLoadedBook& ABook, const auto& AStyles) {
             ABook.Sheet->Rows()->RowCells(0)->AppendLoadedCell(6, AStyles[2]);
         }},
        {"a larger font given to a cell", false,
         [](TLoadedBook& ABook, const auto&) { ABook.Sheet->GetCell(0, 3)->Style()->Font()->SetSize(20); }},
        {"a larger font given to a cell of a row with an item", false,
         [](TLoadedBook& ABook, const auto&) {
             ABook.Sheet->Rows()->CreateItem(0);
             ABook.Sheet->GetCell(0, 3)->Style()->Font()->SetSize(20);
         }},
        {"a formatted text put in a cell", false,
         [&](TLoadedBook& ABook, const auto&) { ABook.Sheet->GetCell(0, 3)->SetAsSharedString(ABook.String(rich)); }},
        {"a new cell in a larger font", false,
         [](TLoadedBook& ABook, const auto&) {
             ABook.Sheet->CreateCell(0, 9)->Style()->Font()->SetSize(20);
         }},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        TLoadedBook book;
        const std::vector<TgmSpreadSheetCellStyleHandle*> styles = book.LoadedStyleHandles();
        TgmSpreadSheetStates& state = book.Book.State();
        state.Include(sssReading);
        state.Include(sssReadingCells);
        std::vector<TgmSpreadSheetLoadedCell> row(4);
        for (int column = 0; column < 4; ++column) {
            row[size_t(column)].Column = column;
            row[size_t(column)].Kind = TgmSpreadSheetLoadedCell::lkFloat;
            row[size_t(column)].Number = column;
        }
        TgmSpreadSheetTableRowCells& cells = *book.Sheet->Rows()->RowCells(0);
        cells.AppendLoadedCells(row.data(), 4);
        EXPECT_TRUE(cells.LoadedInOneStyle());
        if (test.WhileLoading)
            test.Change(book, styles);
        state.Exclude(sssReadingCells);
        state.Exclude(sssReading);
        book.Sheet->CheckBestFit();
        if (!test.WhileLoading) {
            EXPECT_EQ(book.Sheet->Rows()->GetItemSize(0), book.Sheet->Rows()->DefaultSize());
            test.Change(book, styles);
            book.Sheet->CheckBestFit();
        }
        EXPECT_FALSE(cells.LoadedInOneStyle());
        const int height = LoadedCellsRowHeight(*book.Sheet, 0);
        EXPECT_GT(height, book.Sheet->Rows()->DefaultSize());
        EXPECT_EQ(book.Sheet->Rows()->GetItemSize(0), height);
    }
}

// Rows of cells for a fit pass read ahead on several threads: most rows
// of one style each (every style, the wrapping ones too), some of mixed
// styles, some with a rich text, and blank cells now and then.
std::vector<TLoadedCell> RowsOfOneStyleMostly(QRandomGenerator& ARandom, int ARows)
{
    static const QStringList texts = {
        QStringLiteral("a"),
        QStringLiteral("two\nlines"),
        QStringLiteral("a longer text of several words that wraps in a narrow column"),
    };
    std::vector<TLoadedCell> cells;
    for (int row = 0; row < ARows; ++row) {
        if (ARandom.bounded(9) == 0)
            continue;
        const bool mixed = ARandom.bounded(6) == 0;
        const int rowStyle = ARandom.bounded(2) == 0 ? 0 : int(ARandom.bounded(LoadedCellStyleCount));
        const int richOne = ARandom.bounded(10) == 0 ? int(ARandom.bounded(8)) : -1;
        for (int column = 0; column < 8; ++column) {
            if (ARandom.bounded(4) == 0)
                continue;
            TLoadedCell cell;
            cell.Row = row;
            cell.Column = column;
            cell.IsNumber = ARandom.bounded(2) == 0 && column != richOne;
            cell.Number = double(ARandom.bounded(100000)) / 8;
            cell.Text = texts[int(ARandom.bounded(texts.size()))];
            cell.Rich = column == richOne;
            cell.Style = mixed ? int(ARandom.bounded(LoadedCellStyleCount)) : rowStyle;
            cells.push_back(cell);
        }
    }
    return cells;
}

// Sets the threads that read rows ahead (the fit pass, the pack) for the
// test's span.
struct TFitThreads
{
    explicit TFitThreads(int ACount) { TgmSpreadSheetTableRows::SetReadAheadThreads(ACount); }
    ~TFitThreads() { TgmSpreadSheetTableRows::SetReadAheadThreads(0); }
};

// Seeds and row counts: one book reads ahead in several windows of rows.
constexpr std::pair<quint32, int> ReadAheadBooks[] = {{1, 4600}, {2, 4600}, {3, 4600}, {4, 4600},
                                                      {5, 4600}, {6, 4600}, {7, 80000}};

TEST(LoadedCells, FitPassReadAheadOnSeveralThreadsFitsRowsAsOneThread)
{
    for (const auto& [seed, Rows] : ReadAheadBooks) {
        SCOPED_TRACE(seed);
        QRandomGenerator random(seed);
        const std::vector<TLoadedCell> cells = RowsOfOneStyleMostly(random, Rows);
        const bool merged = seed % 3 == 0;
        const quint32 batches = random.generate();
        std::vector<std::unique_ptr<TLoadedBook>> books;
        for (int threads : {1, 4}) {
            TLoadedBook& book = *books.emplace_back(std::make_unique<TLoadedBook>());
            QRandomGenerator split(batches);
            book.FileByRowRoad(cells, split);
            if (merged)
                book.Merge({TRect(1, 40, 2, 40)});
            // Rows with a size of their own, hidden rows, a row item without either.
            TgmSpreadSheetTableRows& rows = *book.Sheet->Rows();
            for (int row = 7; row < Rows; row += 331)
                rows.CreateItem(row)->SetSize(41);
            for (int row = 11; row < Rows; row += 517)
                rows.CreateItem(row)->SetVisible(false);
            rows.CreateItem(Rows / 2);
            TFitThreads fit(threads);
            book.Sheet->RecalculateBestFit();
        }
        ExpectSameLoadedSheets(*books[0]->Sheet, *books[1]->Sheet, Rows);
        // Each row fitted on its own, cell by cell (on the smaller books).
        const bool byCells = !merged && Rows < 10000;
        int taller = 0;
        for (int row = 0; row < Rows && byCells; ++row) {
            const TgmSpreadSheetTableRow* item = books[1]->Sheet->Rows()->GetItem(row);
            if (!books[1]->Sheet->Rows()->FindRowCells(row) || (item && (item->CustomSize() || !item->Visible())))
                continue;
            const int height = LoadedCellsRowHeight(*books[1]->Sheet, row);
            EXPECT_EQ(books[1]->Sheet->Rows()->GetItemSize(row), height) << row;
            taller += height > books[1]->Sheet->Rows()->DefaultSize();
        }
        if (byCells) {
            EXPECT_GT(taller, Rows / 10);
        }
    }
}

TEST(LoadedCells, PackReadAheadOnSeveralThreadsLeavesTheSheetOfOneThread)
{
    for (const auto& [seed, Rows] : ReadAheadBooks) {
        SCOPED_TRACE(seed);
        QRandomGenerator random(seed);
        const std::vector<TLoadedCell> cells = RowsOfOneStyleMostly(random, Rows);
        const quint32 batches = random.generate();
        std::vector<std::unique_ptr<TLoadedBook>> books;
        for (int threads : {1, 4}) {
            TLoadedBook& book = *books.emplace_back(std::make_unique<TLoadedBook>());
            QRandomGenerator split(batches);
            book.FileByRowRoad(cells, split);
            // Emptied cells, of the default style (they go) or their own
            // (they stay), some rows wholly.
            for (const TLoadedCell& loaded : cells)
                if (loaded.Row % 97 == 0 || (quint32(loaded.Row) * 8 + quint32(loaded.Column) + seed) % 11 == 0)
                    book.Sheet->GetCell(loaded.Row, loaded.Column)->Clear();
            if (seed % 2 == 0)
                book.Merge({TRect(2, 300, 3, 301)});
            TFitThreads readAhead(threads);
            book.Sheet->Pack();
        }
        ExpectSameLoadedSheets(*books[0]->Sheet, *books[1]->Sheet, Rows);
        // The counts kept are the cells left, column by column.
        std::vector<int> left(8, 0);
        int blank = 0;
        books[1]->Sheet->ForEachCell([&](TgmSpreadSheetCell* ACell) {
            ++left[size_t(ACell->ColumnIndex())];
            blank += ACell->IsEmpty();
        });
        for (int column = 0; column < 8; ++column)
            EXPECT_EQ(books[1]->Sheet->ColumnCellCount(column), left[size_t(column)]) << column;
        EXPECT_GT(blank, 0);
        EXPECT_LT(blank, Rows);
    }
}

} // namespace
