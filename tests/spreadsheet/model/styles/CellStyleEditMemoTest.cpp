// The keyboard formatting commands give the same workbook whether the cells
// sharing a style are edited one by one or answered from the command's
// memo of old style -> new style: styles, neighbours' borders, rich-text
// runs, reference counts, undo records, undo and redo.
#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/model/styles/CellStylesHelper.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableItems.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/view/TableViewCellStylesSheet.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// Forwards to the worksheet's implementation and keeps how many cells the
// memo answered.
class TCountingSheet : public IgmSpreadSheetCellStylesHelperSheet
{
public:
    explicit TCountingSheet(TgmSpreadSheetTableViewCellStylesSheet& ASheet) : FSheet(ASheet) {}
    void BeginUpdate() override { FSheet.BeginUpdate(); }
    void EndUpdate() override { FSheet.EndUpdate(); }
    void BeginFormatCellAction() override { FSheet.BeginFormatCellAction(); }
    void EndFormatCellAction() override { FSheet.EndFormatCellAction(); }
    std::vector<TRect> GetSelectedAreas() const override { return FSheet.GetSelectedAreas(); }
    void PrepareToSave(const TRect& AArea) override { FSheet.PrepareToSave(AArea); }
    void EnumCellStyles(const TRect& AArea, const TgmSpreadSheetCellStyleEnumProcRef& AProc,
                        TgmSpreadSheetCellStyleEditMemo& AMemo) override
    {
        FSheet.EnumCellStyles(AArea, AProc, AMemo);
        Replays = AMemo.ReplayCount();
    }
    TuiFontStyles GetFocusedCellFontStyle() const override { return FSheet.GetFocusedCellFontStyle(); }

    qint64 Replays = 0;

private:
    TgmSpreadSheetTableViewCellStylesSheet& FSheet;
};

// A worksheet with few distinct styles over many cells, holes, a rich text,
// a styled row and column and a two-area selection.
struct TBook
{
    TgmSpreadSheet Book;
    TgmSpreadSheetTableView* Sheet = Book.ActiveSheetAsTable();

    static constexpr int Rows = 12;
    static constexpr int Columns = 9;

    TBook()
    {
        Book.OptionsBehavior()->SetHistory(true);
        Sheet->Rows()->CreateItem(7)->Style()->Font()->SetStyle(TuiFontStyles({fsItalic}));
        Sheet->Columns()->CreateItem(6)->Style()->DataFormat()->SetFormatCodeID(10);
        for (int row = 0; row < Rows - 1; ++row)
            for (int column = 0; column < Columns - 1; ++column) {
                if ((row * 7 + column) % 11 == 3)
                    continue; // a hole: made by the command
                TgmSpreadSheetCell* cell = Sheet->CreateCell(row, column);
                cell->SetAsFloat(row * 10 + column);
                TgmSpreadSheetCellStyle* style = cell->Style();
                switch ((row + 2 * column) % 4) {
                case 1:
                    style->Font()->SetStyle(TuiFontStyles({fsBold}));
                    break;
                case 2:
                    style->Borders(bBottom)->SetStyle(sscbsMedium);
                    style->Borders(bRight)->SetColor(clRed);
                    style->Borders(bRight)->SetStyle(sscbsDashed);
                    break;
                case 3:
                    style->DataFormat()->SetFormatCodeID(14);
                    style->SetAlignHorz(ssahCenter);
                    break;
                default:
                    break;
                }
                cell->ReleaseStyleObject();
            }
        TgmSpreadSheetCellStyles* styles = Book.CellStyles();
        auto bold = styles->Fonts()->CreateFont();
        bold->Style = TuiFontStyles({fsBold});
        auto rich = std::make_unique<TgmSpreadSheetFormattedSharedString>(QStringLiteral("plain bold"));
        rich->Runs().Add(0, styles->Fonts()->AddFont(styles->Fonts()->CreateFont()));
        rich->Runs().Add(6, styles->Fonts()->AddFont(std::move(bold)));
        Sheet->CreateCell(4, 4)->SetAsSharedString(Book.StringTable()->Add(std::move(rich)));
        Sheet->Selection()->Add(TRect(1, 1, 5, 6), {}, 2, 2);
        Sheet->Selection()->Add(TRect(3, 5, 7, 9), {ssCtrl}, 5, 3);
        Book.History()->Clear();
        // Clean rows, so that the command's own notifications show.
        for (int row = 0; row <= Rows; ++row)
            if (auto* item = static_cast<TgmSpreadSheetTableRow*>(Sheet->Rows()->GetItem(row)))
                item->SetBestFitIsDirty(false);
    }

    // Every position of the sheet region: what it shows, the cell's shown
    // text (cached until the cell hears of a change) and the font styles of
    // a rich text's runs. With AFull also whether the row must be measured
    // again, how many hold each style and how many styles the workbook
    // keeps: the history holds styles, so only the two roads compare on
    // these.
    std::string Snapshot(bool AFull = true)
    {
        std::string result;
        for (int row = 0; row <= Rows; ++row)
            for (int column = 0; column <= Columns; ++column) {
                TgmSpreadSheetCell* cell = Sheet->GetCell(row, column);
                const TgmSpreadSheetCellStyleHandle* style = Sheet->GetCellStyleHandle(row, column, cell);
                result += std::to_string(row) + "," + std::to_string(column) + (cell ? "c" : "-");
                result += " f" + std::to_string(int(style->Font()->Style.Mask()));
                result += " " + style->DataFormat()->FormatCode().toStdString();
                result += " h" + std::to_string(int(style->AlignHorz()));
                for (TuiBorder side : {bLeft, bTop, bRight, bBottom})
                    result += " b" + std::to_string(int(style->Borders()->BorderStyle[side])) + ":" +
                              std::to_string(qint64(style->Borders()->BorderColor[side]));
                if (AFull)
                    result += " r" + std::to_string(style->RefCount());
                if (cell)
                    result += " '" + cell->DisplayValue().Text.toStdString() + "'";
                auto* item = static_cast<TgmSpreadSheetTableRow*>(Sheet->Rows()->GetItem(row));
                if (AFull && item && item->BestFitIsDirty())
                    result += " dirty";
                if (cell)
                    if (auto* rich = dynamic_cast<TgmSpreadSheetFormattedSharedString*>(cell->GetAsSharedString()))
                        for (const auto& run : rich->Runs())
                            result += " run" + std::to_string(run.StartIndex) + ":" +
                                      std::to_string(int(run.FontHandle()->Style.Mask()));
                result += "\n";
            }
        if (AFull)
            result += "styles " + std::to_string(Book.CellStyles()->Count());
        return result;
    }

    // The commands of the newest undo action, by class.
    std::vector<std::string> LastAction()
    {
        std::vector<std::string> result;
        TgmSpreadSheetHistory* history = Book.History();
        if (history->UndoActionCount() == 0)
            return result;
        const auto* action = history->UndoActions(0);
        for (int i = 0; i < action->Count(); ++i)
            result.push_back(typeid(*action->Commands(i)).name());
        return result;
    }
};

using TCommand = std::function<void(IgmSpreadSheetCellStylesHelperSheet&)>;

TEST(CellStyleEditMemoTest, EveryCommandGivesWhatTheEditsOneByOneGive)
{
    const std::vector<std::pair<const char*, TCommand>> commands = {
        {"bold", [](auto& ASheet) { TgmSpreadSheetCellStylesHelper::SaveFontStyle(ASheet, fsBold); }},
        {"italic", [](auto& ASheet) { TgmSpreadSheetCellStylesHelper::SaveFontStyle(ASheet, fsItalic); }},
        {"underline", [](auto& ASheet) { TgmSpreadSheetCellStylesHelper::SaveFontStyle(ASheet, fsUnderline); }},
        {"general", [](auto& ASheet) { TgmSpreadSheetCellStylesHelper::SaveNumberFormat(ASheet, 0); }},
        {"0.00", [](auto& ASheet) { TgmSpreadSheetCellStylesHelper::SaveNumberFormat(ASheet, 1); }},
        {"short date", [](auto& ASheet) { TgmSpreadSheetCellStylesHelper::SaveNumberFormat(ASheet, 3); }},
        {"0%", [](auto& ASheet) { TgmSpreadSheetCellStylesHelper::SaveNumberFormat(ASheet, 5); }},
        {"outline", [](auto& ASheet) { TgmSpreadSheetCellStylesHelper::SaveBorder(ASheet, true); }},
        {"no borders", [](auto& ASheet) { TgmSpreadSheetCellStylesHelper::SaveBorder(ASheet, false); }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        TBook fast;
        TBook slow;
        const std::string before = fast.Snapshot(false);
        ASSERT_EQ(fast.Snapshot(), slow.Snapshot());

        TgmSpreadSheetTableViewCellStylesSheet fastSheet(*fast.Sheet);
        TCountingSheet counting(fastSheet);
        command(counting);
        TgmSpreadSheetTableViewCellStylesSheet slowSheet(*slow.Sheet);
        slowSheet.SetUseEditMemo(false);
        command(slowSheet);

        EXPECT_GT(counting.Replays, 10) << "the memo answered for the cells sharing a style";
        const std::string after = slow.Snapshot();
        EXPECT_NE(slow.Snapshot(false), before);
        EXPECT_EQ(fast.Snapshot(), after);
        EXPECT_EQ(fast.Book.History()->UndoActionCount(), 1);
        EXPECT_EQ(slow.Book.History()->UndoActionCount(), 1);
        EXPECT_EQ(fast.LastAction(), slow.LastAction());
        // Undo and redo measure the rows they leave to measure, as laying
        // out the sheet does; measuring records nothing.
        fast.Sheet->CheckBestFit();
        slow.Sheet->CheckBestFit();
        const std::string measured = slow.Snapshot();
        EXPECT_EQ(fast.Snapshot(), measured);
        EXPECT_EQ(slow.Book.History()->UndoActionCount(), 1);

        fast.Book.History()->Undo();
        slow.Book.History()->Undo();
        EXPECT_EQ(slow.Snapshot(false), before);
        EXPECT_EQ(fast.Snapshot(), slow.Snapshot());
        fast.Book.History()->Redo();
        slow.Book.History()->Redo();
        EXPECT_EQ(slow.Snapshot(), measured);
        EXPECT_EQ(fast.Snapshot(), measured);
    }
}

// The same sequence of commands, one after another on one workbook, without
// history: the cells' hooks alone keep both roads equal.
TEST(CellStyleEditMemoTest, ASequenceWithoutHistoryStaysEqual)
{
    TBook fast;
    TBook slow;
    fast.Book.OptionsBehavior()->SetHistory(false);
    slow.Book.OptionsBehavior()->SetHistory(false);
    TgmSpreadSheetTableViewCellStylesSheet fastSheet(*fast.Sheet);
    TgmSpreadSheetTableViewCellStylesSheet slowSheet(*slow.Sheet);
    slowSheet.SetUseEditMemo(false);
    const std::vector<TCommand> steps = {
        [](auto& ASheet) { TgmSpreadSheetCellStylesHelper::SaveBorder(ASheet, true); },
        [](auto& ASheet) { TgmSpreadSheetCellStylesHelper::SaveFontStyle(ASheet, fsBold); },
        [](auto& ASheet) { TgmSpreadSheetCellStylesHelper::SaveNumberFormat(ASheet, 4); },
        [](auto& ASheet) { TgmSpreadSheetCellStylesHelper::SaveFontStyle(ASheet, fsBold); },
        [](auto& ASheet) { TgmSpreadSheetCellStylesHelper::SaveBorder(ASheet, false); },
        [](auto& ASheet) { TgmSpreadSheetCellStylesHelper::SaveFontStyle(ASheet, fsStrikeOut); },
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        steps[i](fastSheet);
        steps[i](slowSheet);
        EXPECT_EQ(fast.Snapshot(), slow.Snapshot()) << "after step " << i;
    }
}

} // namespace
