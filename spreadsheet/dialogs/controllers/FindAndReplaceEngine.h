#pragma once
// The search behind Find and Replace, free of widgets.
//
// A cell is matched by its text: under Formulas a formula cell's formula
// text ("=" first) and any other cell's value as text, under Values the text
// the cell shows through its number format. Without Match case the texts
// are compared case-insensitively letter by letter, never by changing the
// case of the whole text first: upper-casing can change a text's length
// ("ß" becomes "SS"), and a match found in the changed text would then name
// characters of the cell's own text that were never compared.
//
// A walk goes over the sheet's sparse cell lists only, by rows (each row
// along its columns) or by columns (each column down its rows), starting
// strictly after a position. It starts at the first visible row (by rows)
// or column (by columns) at or after that position and at the first visible
// column or row of the other kind; from there every existing row and column
// is stepped through, hidden ones included.

#include <QString>
#include <vector>

class TgmCustomSpreadSheet;
class TgmSpreadSheetCell;
class TgmSpreadSheetTableView;

enum TgmFindAndReplaceSearchMode : quint8 { fsmByRows, fsmByColumns };
enum TgmFindAndReplaceLookIn : quint8 { fliFormulas, fliValues };

struct TgmFindAndReplaceOptions
{
    QString FindText;
    QString ReplaceText;
    // False: the active sheet; true: every sheet of the workbook.
    bool WithinSpreadsheet = false;
    TgmFindAndReplaceSearchMode SearchMode = fsmByRows;
    TgmFindAndReplaceLookIn LookIn = fliFormulas;
    bool MatchCase = false;
    bool MatchEntireCell = false;
};

// One found cell.
struct TgmFindAndReplaceDialogFoundReference
{
    TgmSpreadSheetTableView* Sheet = nullptr;
    int RowIndex = -1;
    int ColumnIndex = -1;
    bool operator==(const TgmFindAndReplaceDialogFoundReference&) const = default;
};

// The texts of one row of the found-cells list.
struct TgmFindAndReplaceFoundRow
{
    QString Sheet;
    QString Name;
    QString Cell;
    QString Value;
    QString Formula;
    bool operator==(const TgmFindAndReplaceFoundRow&) const = default;
};

class TgmSpreadSheetFindAndReplaceEngine
{
public:
    TgmSpreadSheetFindAndReplaceEngine(TgmCustomSpreadSheet* ASpreadSheet, const TgmFindAndReplaceOptions& AOptions);

    // The text a cell is searched in.
    static QString CellText(TgmSpreadSheetCell* ACell, TgmFindAndReplaceLookIn ALookIn);
    // Whether the find text matches the text (entire or contained).
    bool MatchesText(const QString& AText) const;
    bool Matches(TgmSpreadSheetCell* ACell) const;

    // The first match on the sheet strictly after (ARow, AColumn); -1 lies
    // before the first row or column. nullptr when none.
    TgmSpreadSheetCell* FindNextInSheet(TgmSpreadSheetTableView* ASheet, int ARow, int AColumn) const;
    // Every match of the sheet in walk order.
    std::vector<TgmSpreadSheetCell*> FindAllInSheet(TgmSpreadSheetTableView* ASheet) const;

    // Searches after the active sheet's focused cell, wrapping to the start
    // of the sheet (within the sheet) or through the following visible
    // sheets (within the workbook). A match becomes the active sheet's
    // focused cell. False when nothing matches.
    bool FindNext() const;
    // Every match of the active sheet or, within the workbook, of every
    // sheet in index order, hidden and protected ones included.
    std::vector<TgmFindAndReplaceDialogFoundReference> FindAll() const;

    // The cell's formula text with every occurrence replaced (the whole text
    // with Match entire cell), set as typed; answers the replacements made.
    int ReplaceInCell(TgmSpreadSheetCell* ACell) const;
    // Replaces in the focused cell (the merged area's active cell) when it
    // matches, as one undo step, then moves on to the next match. Answers the
    // replacements made; 0 when the cell does not match. A protected active
    // sheet raises EgmSpreadSheetError and nothing changes.
    int Replace() const;
    // Replaces every match of the active sheet or of every unprotected sheet,
    // one undo step per sheet, inside one update of the workbook. Within the
    // sheet a protected active sheet raises EgmSpreadSheetError. A cell that
    // refuses its new text (part of an array) stops the command; what was
    // replaced before stays and can be undone.
    int ReplaceAll() const;

    // The texts of a found cell's row in the list: sheet caption, the name
    // that refers to exactly that cell, the absolute address (R1C1 when the
    // workbook shows R1C1), the shown value and the formula text.
    TgmFindAndReplaceFoundRow RowTexts(const TgmFindAndReplaceDialogFoundReference& AReference) const;
    // The caption of the last defined name whose reference is exactly the
    // cell; empty when none.
    QString NameOf(TgmSpreadSheetTableView* ASheet, const QString& AAddress) const;
    QString CellAddress(int ARow, int AColumn) const;

    const TgmFindAndReplaceOptions& Options() const { return FOptions; }

private:
    // Calls AProc with each cell after (ARow, AColumn) in walk order until it
    // answers false.
    template <typename TProc>
    void Walk(TgmSpreadSheetTableView* ASheet, int ARow, int AColumn, TProc&& AProc) const;
    bool Focus(TgmSpreadSheetTableView* ASheet, TgmSpreadSheetCell* ACell) const;
    TgmSpreadSheetTableView* ActiveSheet() const;

    TgmCustomSpreadSheet* FSpreadSheet;
    TgmFindAndReplaceOptions FOptions;
};

// Every occurrence of AFind in AText replaced by AReplacement, each search
// going on after the inserted replacement; ACount gets the number made. An
// empty AFind occurs nowhere.
QString gmFindAndReplaceText(const QString& AText, const QString& AFind, const QString& AReplacement,
                             bool AMatchCase, int& ACount);
