/*
 * Searches the cells of table sheets for a text, replaces it and turns hits into display rows, all
 * under one set of options held with the spreadsheet pointer. Walk visits cells after a start
 * position in row or column order and hands them to a callback; FindNext, FindAll and ReplaceAll
 * differ in what that callback keeps and in which sheets they walk. Matches decides on a cell from
 * the text CellText gives for it, and ReplaceInCell writes the new text. References gathered by
 * FindAll can be passed to RowTexts, which looks the cells up again.
 */
#include "spreadsheet/dialogs/controllers/FindAndReplaceEngine.h"

#include "platform/Localizer.h"
#include "platform/ScopeExit.h"
#include "platform/Variant.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "spreadsheet/model/references/ReferenceText.h"

namespace {

Qt::CaseSensitivity CaseOf(bool AMatchCase)
{
    return AMatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

// The first visible index at or after AIndex (negative: from 0), or -1.
qint32 FirstVisibleAtOrAfter(TgmSpreadSheetTableItems* AItems, int AIndex)
{
    // The look-up is asked for the item after a given index, hence the minus one: for 5 it starts
    // from 4, so 5 itself qualifies when visible, and for 0 or below it starts from -1.
    qint32 result = -1;
    return AItems->TryGetNextVisibleItemIndex(std::max(AIndex, 0) - 1, true, result) ? result : -1;
}

} // namespace

// Replaces matches from left to right without overlap and reports their number in ACount. With
// "aa" replacing "a" in "aa", the first step gives "aaa", the second gives "aaaa", and ACount is
// 2.
QString gmFindAndReplaceText(const QString& AText, const QString& AFind, const QString& AReplacement,
                             bool AMatchCase, int& ACount)
{
    ACount = 0;
    // An empty find text would match at every position, so the text comes back unchanged with a
    // count of 0.
    if (AFind.isEmpty())
        return AText;
    QString result = AText;
    // Qt compares case-insensitively character by character (simple case
    // folding), so the match has the find text's length in the cell's text.
    qsizetype position = result.indexOf(AFind, 0, CaseOf(AMatchCase));
    while (position >= 0) {
        result.replace(position, AFind.size(), AReplacement);
        ++ACount;
        // The search resumes behind the inserted text. Resuming inside it would never end when the
        // replacement contains the find text.
        position = result.indexOf(AFind, position + AReplacement.size(), CaseOf(AMatchCase));
    }
    return result;
}

TgmSpreadSheetFindAndReplaceEngine::TgmSpreadSheetFindAndReplaceEngine(TgmCustomSpreadSheet* ASpreadSheet,
                                                                       const TgmFindAndReplaceOptions& AOptions)
    : FSpreadSheet(ASpreadSheet), FOptions(AOptions)
{
}

// Gives the text a search compares: what the cell displays for fliValues, otherwise the formula's
// text or the plain value as a string. A formula cell without a formula object gives an empty
// text.
QString TgmSpreadSheetFindAndReplaceEngine::CellText(TgmSpreadSheetCell* ACell, TgmFindAndReplaceLookIn ALookIn)
{
    if (ALookIn == fliValues)
        return ACell->DisplayText();
    if (ACell->IsFormula()) {
        const TgmSpreadSheetFormula* formula = ACell->GetAsFormula();
        return formula ? formula->AsText() : QString();
    }
    return uiVarToStr(ACell->GetAsVariant());
}

bool TgmSpreadSheetFindAndReplaceEngine::MatchesText(const QString& AText) const
{
    // Here an empty find text is allowed and matches cells whose text is empty.
    if (FOptions.MatchEntireCell)
        return AText.compare(FOptions.FindText, CaseOf(FOptions.MatchCase)) == 0;
    // QString::contains is true for an empty argument, so without the first test an empty find
    // text would match every cell.
    return !FOptions.FindText.isEmpty() && AText.contains(FOptions.FindText, CaseOf(FOptions.MatchCase));
}

bool TgmSpreadSheetFindAndReplaceEngine::Matches(TgmSpreadSheetCell* ACell) const
{
    return ACell && MatchesText(CellText(ACell, FOptions.LookIn));
}

// Calls AProc for the cells after (ARow, AColumn), that cell excluded, until AProc returns false;
// -1, -1 covers the sheet from its start. AProc must not add or remove cells, because the walk
// keeps pointers into the row and column lists between calls.
template <typename TProc>
void TgmSpreadSheetFindAndReplaceEngine::Walk(TgmSpreadSheetTableView* ASheet, int ARow, int AColumn,
                                              TProc&& AProc) const
{
    TgmSpreadSheetTableRows* rows = ASheet->Rows();
    TgmSpreadSheetTableColumns* columns = ASheet->Columns();
    if (FOptions.SearchMode == fsmByRows) {
        const qint32 startRow = FirstVisibleAtOrAfter(rows, ARow);
        const qint32 firstColumn = FirstVisibleAtOrAfter(columns, 0);
        if (startRow < 0 || firstColumn < 0)
            return;
        // The test against gmMaxRowIndex ends the loop at the last row instead of asking for a row
        // beyond it.
        for (qint32 row = rows->NextCellRow(startRow); row >= 0;
             row = row < gmMaxRowIndex ? rows->NextCellRow(row + 1) : -1) {
            const TgmSpreadSheetTableRowCells* cells = rows->FindRowCells(row);
            if (!cells)
                continue;
            // The start column applies to the start row alone. From row 2, column 3, row 2 is read
            // from column 4 on and later rows from the first visible column. If row 2 is hidden,
            // startRow lies further down and this case never arises.
            const qint32 fromColumn = row == ARow ? std::max(AColumn + 1, firstColumn) : firstColumn;
            // The column index is turned into a position in the row's cell list, so the loop steps
            // over existing cells and not over the columns between them.
            for (qint32 position = cells->PositionAtOrAfter(fromColumn); position < cells->ItemCount(); ++position)
                if (!AProc(cells->ItemAt(position)))
                    return;
        }
        return;
    }
    const qint32 startColumn = FirstVisibleAtOrAfter(columns, AColumn);
    const qint32 firstRow = FirstVisibleAtOrAfter(rows, 0);
    if (startColumn < 0 || firstRow < 0)
        return;
    // The list's look-up answers nothing for an index before its first item.
    TgmSpreadSheetTableItem* first = columns->First();
    // The first item is kept when it already lies at or behind the start column; the look-up is
    // needed just for a start further right.
    if (first && first->Index() < startColumn)
        first = static_cast<TgmSpreadSheetTableItem*>(columns->FindItem(startColumn));
    for (TgmSpreadSheetTableItem* item = first; item; item = item->NextItem()) {
        const qint32 column = item->Index();
        // Mirrors the row order: the start column continues below ARow, later columns begin at the
        // first visible row.
        qint32 row = column == AColumn ? std::max(ARow + 1, firstRow) : firstRow;
        while (row >= 0 && row <= gmMaxRowIndex) {
            row = rows->NextRowWithCell(row, column);
            if (row < 0)
                break;
            if (!AProc(rows->GetCell(row, column)))
                return;
            // NextRowWithCell may answer the row it is given, so without this step the same cell
            // would be found again and again.
            ++row;
        }
    }
}

// Returns the first match after the given position, or null when the walk ends without one; it
// does not wrap round.
TgmSpreadSheetCell* TgmSpreadSheetFindAndReplaceEngine::FindNextInSheet(TgmSpreadSheetTableView* ASheet, int ARow,
                                                                        int AColumn) const
{
    TgmSpreadSheetCell* found = nullptr;
    Walk(ASheet, ARow, AColumn, [&](TgmSpreadSheetCell* ACell) {
        if (!Matches(ACell))
            return true;
        found = ACell;
        return false;
    });
    return found;
}

std::vector<TgmSpreadSheetCell*> TgmSpreadSheetFindAndReplaceEngine::FindAllInSheet(
    TgmSpreadSheetTableView* ASheet) const
{
    std::vector<TgmSpreadSheetCell*> result;
    Walk(ASheet, -1, -1, [&](TgmSpreadSheetCell* ACell) {
        if (Matches(ACell))
            result.push_back(ACell);
        return true;
    });
    return result;
}

TgmSpreadSheetTableView* TgmSpreadSheetFindAndReplaceEngine::ActiveSheet() const
{
    return FSpreadSheet->ActiveSheetAsTable();
}

// Accepts the null of a failed search and returns false for it, so a caller can pass a search
// result straight in and test the outcome.
bool TgmSpreadSheetFindAndReplaceEngine::Focus(TgmSpreadSheetTableView* ASheet, TgmSpreadSheetCell* ACell) const
{
    if (!ACell)
        return false;
    FSpreadSheet->SetActiveSheet(ASheet);
    ASheet->Selection()->SetFocused(ACell->RowIndex(), ACell->ColumnIndex(), {});
    return true;
}

// Moves the focus to the next match and returns whether there was one. The rest of the active
// sheet is searched first, from behind the focused cell.
bool TgmSpreadSheetFindAndReplaceEngine::FindNext() const
{
    TgmSpreadSheetTableView* start = ActiveSheet();
    if (!start)
        return false;
    TgmSpreadSheetTableViewSelection* selection = start->Selection();
    if (Focus(start, FindNextInSheet(start, selection->FocusedRow(), selection->FocusedColumn())))
        return true;
    // Wraps round within the sheet. This second pass includes the focused cell, so a sheet whose
    // single match is already focused still returns true.
    if (!FOptions.WithinSpreadsheet)
        return Focus(start, FindNextInSheet(start, -1, -1));
    // The following visible sheets, each from its start, until the walk has
    // searched the starting sheet itself from its beginning.
    TgmSpreadSheetTableView* sheet = start;
    // The counter limits the walk to SheetCount() + 1 steps, so it ends even if the starting sheet
    // never comes round again.
    for (int guard = FSpreadSheet->SheetCount(); guard >= 0; --guard) {
        sheet = dynamic_cast<TgmSpreadSheetTableView*>(sheet->GetNextVisibleSheet(true));
        if (!sheet)
            return false;
        if (Focus(sheet, FindNextInSheet(sheet, -1, -1)))
            return true;
        // Tested after the search, so that matches at or before the old focus in the starting
        // sheet are still reached.
        if (sheet == start)
            return false;
    }
    return false;
}

std::vector<TgmFindAndReplaceDialogFoundReference> TgmSpreadSheetFindAndReplaceEngine::FindAll() const
{
    std::vector<TgmFindAndReplaceDialogFoundReference> result;
    auto collect = [&](TgmSpreadSheetTableView* ASheet) {
        Walk(ASheet, -1, -1, [&](TgmSpreadSheetCell* ACell) {
            // Row and column are stored instead of the cell pointer, so a result does not depend
            // on the cell object staying alive.
            if (Matches(ACell))
                result.push_back({ASheet, ACell->RowIndex(), ACell->ColumnIndex()});
            return true;
        });
    };
    if (!FOptions.WithinSpreadsheet) {
        if (TgmSpreadSheetTableView* sheet = ActiveSheet())
            collect(sheet);
        return result;
    }
    for (int i = 0; i < FSpreadSheet->SheetCount(); ++i)
        if (auto* sheet = dynamic_cast<TgmSpreadSheetTableView*>(FSpreadSheet->Sheets(i)))
            collect(sheet);
    return result;
}

// Writes the new text and returns the number of replacements in it. A whole-cell match counts as
// 1; otherwise gmFindAndReplaceText overwrites that initial value.
int TgmSpreadSheetFindAndReplaceEngine::ReplaceInCell(TgmSpreadSheetCell* ACell) const
{
    int count = 1;
    // The edit works on the formula text whatever LookIn says, so a displayed result is not
    // written over its formula. A cell with =A1+1 that shows 12 matches "12" by value, yet the
    // count is 0 because its formula lacks that text.
    const QString text = FOptions.MatchEntireCell
                             ? FOptions.ReplaceText
                             : gmFindAndReplaceText(CellText(ACell, fliFormulas), FOptions.FindText,
                                                    FOptions.ReplaceText, FOptions.MatchCase, count);
    ACell->SetText(text, true);
    return count;
}

namespace {

void CheckNotProtected(TgmSpreadSheetTableView* ASheet)
{
    if (ASheet->IsProtected())
        throw EgmSpreadSheetError(sgmErrorCannotExecuteActionOnProtectedSheet.Text());
}

// One undo step of the replace kind for as long as it lives; closed also
// when a replacement raises, so the replacements made stay undoable.
class TReplaceActionScope
{
public:
    explicit TReplaceActionScope(TgmCustomSpreadSheet* ASpreadSheet) : FHistory(ASpreadSheet->History())
    {
        // A spreadsheet without a history gets no action, and the replacement goes ahead without
        // an undo step.
        if (FHistory)
            FHistory->BeginAction<TgmSpreadSheetHistoryReplaceAction>();
    }
    ~TReplaceActionScope()
    {
        if (FHistory)
            FHistory->EndAction();
    }
    // A copy would call EndAction a second time for one BeginAction.
    TReplaceActionScope(const TReplaceActionScope&) = delete;
    TReplaceActionScope& operator=(const TReplaceActionScope&) = delete;

private:
    TgmSpreadSheetHistory* FHistory;
};

} // namespace

// Replaces in the focused cell if it matches, then moves on to the next match. Without a match
// there it returns 0 and leaves the focus alone. A protected sheet raises before anything changes.
int TgmSpreadSheetFindAndReplaceEngine::Replace() const
{
    TgmSpreadSheetTableView* sheet = ActiveSheet();
    if (!sheet)
        return 0;
    CheckNotProtected(sheet);
    TgmSpreadSheetTableViewSelection* selection = sheet->Selection();
    // The look-up for merged cells goes first, with the focused cell as fallback; if both are
    // null, Matches rejects the null.
    TgmSpreadSheetCell* candidate = sheet->GetMergedActiveCell(selection->FocusedRow(), selection->FocusedColumn());
    if (!candidate)
        candidate = selection->FocusedCell();
    if (!Matches(candidate))
        return 0;
    int count = 0;
    {
        // The inner block closes the undo step before FindNext moves the focus.
        TReplaceActionScope action(FSpreadSheet);
        count = ReplaceInCell(candidate);
    }
    FindNext();
    return count;
}

// Returns the total of replacements. Searching one sheet raises if it is protected, while
// searching the whole spreadsheet skips protected sheets and carries on.
int TgmSpreadSheetFindAndReplaceEngine::ReplaceAll() const
{
    TgmSpreadSheetTableView* active = ActiveSheet();
    if (!active)
        return 0;
    if (!FOptions.WithinSpreadsheet)
        CheckNotProtected(active);
    int count = 0;
    FSpreadSheet->BeginUpdate(lsimNever);
    // Declared right after BeginUpdate so that the update is also ended when a replacement raises.
    TuiScopeExit endUpdate([this] { FSpreadSheet->EndUpdate(); });
    auto replaceIn = [&](TgmSpreadSheetTableView* ASheet) {
        // Replacing changes no other cell's text before the update ends, so
        // the matches can be gathered first and the walk left untouched.
        const std::vector<TgmSpreadSheetCell*> matches = FindAllInSheet(ASheet);
        // Leaving before the scope opens keeps a sheet without matches from adding an empty undo
        // step.
        if (matches.empty())
            return;
        TReplaceActionScope action(FSpreadSheet);
        for (TgmSpreadSheetCell* cell : matches)
            count += ReplaceInCell(cell);
    };
    if (!FOptions.WithinSpreadsheet) {
        replaceIn(active);
        return count;
    }
    for (int i = 0; i < FSpreadSheet->SheetCount(); ++i)
        if (auto* sheet = dynamic_cast<TgmSpreadSheetTableView*>(FSpreadSheet->Sheets(i)); sheet && !sheet->IsProtected())
            replaceIn(sheet);
    return count;
}

QString TgmSpreadSheetFindAndReplaceEngine::CellAddress(int ARow, int AColumn) const
{
    // TRect takes the column before the row: row 2, column 1 becomes TRect(1, 2, 1, 2), a single
    // cell. NameOf compares this text with the references of names, so both parts are made
    // absolute.
    return gmSpreadSheetAreaReferenceToString(TRect(AColumn, ARow, AColumn, ARow),
                                              FSpreadSheet->OptionsView()->R1C1Reference(),
                                              {croAbsoluteColumn, croAbsoluteRow});
}

// Finds the defined name that refers to exactly this one cell, by comparing text. The loop runs to
// the end, so of several fitting names the last one wins; without any the result is empty.
QString TgmSpreadSheetFindAndReplaceEngine::NameOf(TgmSpreadSheetTableView* ASheet, const QString& AAddress) const
{
    QString result;
    TgmSpreadSheetDefinedNames* names = FSpreadSheet->DefinedNames();
    for (int i = 0; names && i < names->Count(); ++i) {
        TgmSpreadSheetDefinedName* name = (*names)[i];
        const QString reference = name->UserReference();
        // The last exclamation mark is the separator, since a quoted sheet name may contain one
        // too. References without a sheet and areas with a colon are passed over.
        const qsizetype bang = reference.lastIndexOf(u'!');
        if (bang < 0 || reference.contains(u':'))
            continue;
        QString sheetName = reference.left(bang);
        if (sheetName.startsWith(u'='))
            sheetName.remove(0, 1);
        // Undoes the quoting of sheet names: ='It''s'!$B$3 has lost its equals sign by now, and
        // 'It''s' becomes It's, which can be compared with the caption.
        if (sheetName.size() >= 2 && sheetName.startsWith(u'\'') && sheetName.endsWith(u'\''))
            sheetName = sheetName.mid(1, sheetName.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        if (sheetName.compare(ASheet->Caption(), Qt::CaseInsensitive) == 0
            && reference.mid(bang + 1).compare(AAddress, Qt::CaseInsensitive) == 0)
            result = name->Caption();
    }
    return result;
}

// Builds the texts of one result row from the sheet's present content. The sheet in AReference
// must still exist; if the cell is gone, value and formula stay empty. Formula is filled for
// formula cells alone.
TgmFindAndReplaceFoundRow TgmSpreadSheetFindAndReplaceEngine::RowTexts(
    const TgmFindAndReplaceDialogFoundReference& AReference) const
{
    TgmFindAndReplaceFoundRow row;
    row.Sheet = AReference.Sheet->Caption();
    row.Cell = CellAddress(AReference.RowIndex, AReference.ColumnIndex);
    row.Name = NameOf(AReference.Sheet, row.Cell);
    if (TgmSpreadSheetCell* cell = AReference.Sheet->Rows()->GetCell(AReference.RowIndex, AReference.ColumnIndex)) {
        row.Value = cell->DisplayText();
        if (cell->IsFormula())
            row.Formula = CellText(cell, fliFormulas);
    }
    return row;
}
