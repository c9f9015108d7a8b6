// In-place editing through the worksheet controller with a scripted editor:
// typing values, Escape, Enter, replacement mode, the in-editor undo, and
// the auto-complete rules.
#include "ControllerFixture.h"
#include "platform/FormattedText.h"
#include "platform/Localizer.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/model/CellTextService.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"
#include "support/ScriptedDialogs.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/history/History.h"

namespace {

class TEditing : public TControllerFixture
{
protected:
    TgmSpreadSheetTableViewEditingController* Editing() { return Controller()->EditingController(); }
};

struct TTypedCase
{
    const char* Name;
    const char* Typed;
    TgmSpreadSheetCellDataType Type;
    // Null leaves the edit text unchecked, as for the date, boolean and error cases, where only
    // the data type is compared.
    const char* EditValue;
};

// The apostrophe marks the entry as text and is not part of the value: "'123" is stored as a
// string and edits as "123".
const TTypedCase TypedCases[] = {
    {"Number", "12.5", cdtFloat, "12.5"},
    {"Date", "3/5/2024", cdtDateTime, nullptr},
    {"Text", "hello", cdtString, "hello"},
    {"ApostropheKeepsNumberAsText", "'123", cdtString, "123"},
    {"Boolean", "TRUE", cdtBoolean, nullptr},
    {"Error", "#N/A", cdtError, nullptr},
};

// A class of its own, because gtest does not let TEST_F and TEST_P share one suite and TEditing is
// used with TEST_F.
class TTypedValueTest : public TEditing, public ::testing::WithParamInterface<TTypedCase>
{
};

// The first character opens the editor over B2, the rest goes into it, and Enter commits through
// the editor's controller before the key is forwarded to move the focus.
TEST_P(TTypedValueTest, TypingAndEnterCommitsAndMovesDown)
{
    const TTypedCase& c = GetParam();
    Focus("B2");
    Type(QString::fromUtf8(c.Typed));
    ASSERT_TRUE(Controller()->IsEditing());
    // Typing over a cell opens the editor in replacement mode; the arrow test below shows how that
    // differs from F2.
    EXPECT_TRUE(Editing()->ReplacementMode());
    Press("Enter");
    EXPECT_FALSE(Controller()->IsEditing());
    EXPECT_EQ(FocusName(), "B3");
    TgmSpreadSheetCell* cell = Sheet->GetCell(1, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->DataType(), c.Type);
    if (c.EditValue) {
        EXPECT_EQ(TgmSpreadSheetTableViewEditingController::GetCellEditValue(cell), QString::fromUtf8(c.EditValue));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TTypedValueTest, ::testing::ValuesIn(TypedCases),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST_F(TEditing, FormulaTextKeepsItsText)
{
    Focus("A1");
    Type("=1+2");
    // Commits directly instead of pressing Enter, so no key is forwarded and the focus is not
    // asked to move.
    Editor->Controller->HideEditWithArrayFormula(false);
    TgmSpreadSheetCell* cell = Sheet->GetCell(0, 0);
    ASSERT_NE(cell, nullptr);
    // A parsed formula shows its text again; without a parser the text stays.
    EXPECT_EQ(TgmSpreadSheetTableViewEditingController::GetCellEditValue(cell), QStringLiteral("=1+2"));
}

TEST_F(TEditing, EscapeRestoresTheCell)
{
    Sheet->CreateCell(1, 1)->SetAsFloat(5);
    Focus("B2");
    Press("F2");
    ASSERT_TRUE(Controller()->IsEditing());
    EXPECT_EQ(Editor->Text(), QStringLiteral("5"));
    // The caret stands after the "5", so the editor holds "577" when Esc discards it.
    Editor->Type(QStringLiteral("77"));
    Press("Esc");
    EXPECT_FALSE(Controller()->IsEditing());
    EXPECT_EQ(Sheet->GetCell(1, 1)->GetAsFloat(), 5);
    EXPECT_EQ(FocusName(), "B2");
}

TEST_F(TEditing, EscapeOnANewCellLeavesNoCell)
{
    Focus("C3");
    Type("x");
    Press("Esc");
    // C3 did not exist before the edit, and a cancel must not leave an empty cell behind.
    EXPECT_EQ(Sheet->GetCell(2, 2), nullptr);
}

TEST_F(TEditing, ArrowsCommitInReplacementModeOnly)
{
    Focus("B2");
    Type("7");
    // The editor was opened by typing, so Right commits the 7 and moves on to C2.
    Press("Right");
    EXPECT_FALSE(Controller()->IsEditing());
    EXPECT_EQ(Sheet->GetCell(1, 1)->GetAsFloat(), 7);
    EXPECT_EQ(FocusName(), "C2");
    // F2 editing keeps the arrows for the caret.
    Press("Left F2 Right");
    // Left went back from C2 to B2 and F2 opened the editor there; Right then neither closed it
    // nor moved the focus.
    EXPECT_TRUE(Controller()->IsEditing());
    EXPECT_EQ(FocusName(), "B2");
    // Tab, unlike the arrow, ends an F2 edit as well and moves to C2.
    Press("Tab");
    EXPECT_FALSE(Controller()->IsEditing());
    EXPECT_EQ(FocusName(), "C2");
}

TEST_F(TEditing, CommitIsOneUndoStep)
{
    Book.OptionsBehavior()->SetHistory(true);
    Sheet->CreateCell(0, 0)->SetAsFloat(1);
    // Drops whatever setting up A1 recorded, so the count of 1 below belongs to the commit alone.
    Book.History()->Clear();
    Focus("A1");
    Type("2");
    Press("Enter");
    EXPECT_EQ(Sheet->GetCell(0, 0)->GetAsFloat(), 2);
    EXPECT_EQ(Book.History()->UndoActionCount(), 1);
    // The editor is closed by now, so the undo works on the workbook and gives A1 its 1 back.
    Press("Ctrl+Z");
    EXPECT_EQ(Sheet->GetCell(0, 0)->GetAsFloat(), 1);
}

TEST_F(TEditing, UndoAndRedoInsideTheEditor)
{
    Book.OptionsBehavior()->SetHistory(true);
    Sheet->CreateCell(0, 0)->SetAsString(QStringLiteral("start"));
    Focus("A1");
    Press("F2");
    Editor->Type(QStringLiteral("ed"));
    int count = 0;
    // The count comes back through the reference argument.
    Controller()->UpdateUndoActionCount(count);
    EXPECT_EQ(count, 1) << "an open, modified editor offers one undo";
    // One undo takes the editor back to the text it opened with and leaves it open; the redo then
    // brings "started" back whole.
    Press("Ctrl+Z");
    EXPECT_EQ(Editor->Text(), QStringLiteral("start"));
    EXPECT_TRUE(Controller()->IsEditing());
    Press("Ctrl+Y");
    EXPECT_EQ(Editor->Text(), QStringLiteral("started"));
    // The history's undo goes to the editor while it is open.
    Book.History()->Undo(1);
    EXPECT_EQ(Editor->Text(), QStringLiteral("start"));
}

TEST_F(TEditing, LockedCellOfProtectedSheetIsNotEdited)
{
    // A1 has no cell and nothing unlocked it, so this also checks that a cell is locked unless
    // told otherwise.
    Sheet->OptionsProtection()->SetProtected(true);
    Focus("A1");
    Type("1");
    EXPECT_FALSE(Controller()->IsEditing());
    // The refused attempt must not create the cell either.
    EXPECT_EQ(Sheet->GetCell(0, 0), nullptr);
}

TEST_F(TEditing, EditorGrowsOverEmptyColumnsForLongText)
{
    Focus("B2");
    Type("a fairly long text that needs more than one column");
    const QRect bounds = Editor->Bounds();
    const TRect cell = Layout()->GetCellBounds(1, 1);
    // The editor starts one pixel inside the cell's left edge. It grows sideways past two column
    // widths and stays within the row's height, so the long text is not wrapped.
    EXPECT_EQ(bounds.left(), cell.Left + 1);
    EXPECT_GT(bounds.width(), cell.Width() * 2);
    EXPECT_LE(bounds.height(), cell.Height());
}

TEST(TInplaceEditRules, BracketsBalanceIgnoresStrings)
{
    // The result is opening minus closing brackets: one open and none closed gives 1.
    EXPECT_EQ(gmSpreadSheetGetBracketsBalance(QStringLiteral("=SUM(A1")), 1);
    // IF( and MAX( are open, which makes 2; the bracket inside the quotes would make it 3 if
    // strings were counted.
    EXPECT_EQ(gmSpreadSheetGetBracketsBalance(QStringLiteral("=IF(A1=\"(\",MAX(B1")), 2);
    EXPECT_EQ(gmSpreadSheetGetBracketsBalance(QStringLiteral("=(1)")), 0);
}

TEST(TInplaceEditRules, SearchTextIsTheWordBeforeTheCaret)
{
    // The second argument is the caret as a count of characters before it, here the end of each
    // text, and the third is the list separator.
    EXPECT_EQ(gmSpreadSheetAutoCompleteSearchText(QStringLiteral("=SU"), 3, QLatin1Char(',')), QStringLiteral("SU"));
    // The separator ends the word to the left, so only "co" is searched for and not "A1,co".
    EXPECT_EQ(gmSpreadSheetAutoCompleteSearchText(QStringLiteral("=SUM(A1,co"), 10, QLatin1Char(',')),
              QStringLiteral("co"));
    EXPECT_EQ(gmSpreadSheetAutoCompleteSearchText(QStringLiteral("=1+MA"), 5, QLatin1Char(',')), QStringLiteral("MA"));
    // Right after a bracket there is no word yet, and the result is empty.
    EXPECT_EQ(gmSpreadSheetAutoCompleteSearchText(QStringLiteral("=SUM("), 5, QLatin1Char(',')), QString());
}

TEST_F(TEditing, SuggestionsFilterFunctionsAndNames)
{
    // The second sheet is there to own a name that the first sheet must not be offered.
    TgmSpreadSheetTableView* other = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet());
    Book.DefinedNames()->Add(QStringLiteral("Subtotal_Rate"), QStringLiteral("=Sheet1!$A$1"));
    // "SumLocal" matches the prefix too, so only its sheet can keep it out of the list.
    Book.DefinedNames()->Add(QStringLiteral("SumLocal"), QStringLiteral("=1"), other);
    const auto items = gmSpreadSheetPopulateAutoCompleteSuggestions(Sheet, QStringLiteral("su"));
    ASSERT_FALSE(items.empty());
    bool hasSum = false;
    bool hasName = false;
    for (size_t i = 0; i < items.size(); ++i) {
        // The lower-case "su" has to find upper-case functions and mixed-case names alike.
        EXPECT_TRUE(items[i].Text.startsWith(QStringLiteral("SU"), Qt::CaseInsensitive)) << items[i].Text.toStdString();
        EXPECT_NE(items[i].Text, QStringLiteral("SumLocal")) << "a name of another sheet is not offered";
        // Comparing each item with the one before it is enough to prove the whole list sorted; the
        // first has no neighbour.
        if (i > 0) {
            EXPECT_LE(QString::compare(items[i - 1].Text, items[i].Text, Qt::CaseInsensitive), 0);
        }
        // IsFunction is checked together with the text, so a function listed as a name, or a name
        // as a function, would not count.
        hasSum |= items[i].Text == QStringLiteral("SUM") && items[i].IsFunction;
        hasName |= items[i].Text == QStringLiteral("Subtotal_Rate") && !items[i].IsFunction;
    }
    EXPECT_TRUE(hasSum);
    EXPECT_TRUE(hasName);
    EXPECT_TRUE(gmSpreadSheetPopulateAutoCompleteSuggestions(Sheet, QStringLiteral("ZZZQ")).empty());
}

} // namespace

// --- array formulas and rich text -------------------------------------------------------------

namespace {

// Keeps the text of each message and answers OK at once, so a test can read why an edit was
// refused without a dialog waiting on the screen.
class TMessageDialogs : public TScriptedDialogs
{
public:
    QStringList messages;
    TgmMessageDialogResult ShowMessage(QWidget*, const QString& text, const QString&, TgmMessageDialogKind,
                                       TgmMessageDialogButtons) override
    {
        messages += text;
        return mdrOk;
    }
};

// A1:A3 hold 1, 2 and 3 for the array formulas to read. The history is cleared at the end of
// SetUp, so the undo counts in the tests leave these cells out.
class TArrayEditing : public TEditing
{
protected:
    void SetUp() override
    {
        TEditing::SetUp();
        gmSpreadSheetInstallFormulaEngine(Book);
        Book.OptionsBehavior()->SetHistory(true);
        Book.SetDialogs(&Dialogs);
        Sheet->CreateCell(0, 0)->SetAsFloat(1); // A1
        Sheet->CreateCell(1, 0)->SetAsFloat(2); // A2
        Sheet->CreateCell(2, 0)->SetAsFloat(3); // A3
        Book.History()->Clear();
    }
    void Select(const QString& AArea, const QString& AFocus)
    {
        // Both corners must be written, top left first, even for one cell: "C2:C2". The area is
        // added to the selection, so a test that selects again clears the selection first.
        const QStringList ends = AArea.split(QLatin1Char(':'));
        const QPoint a = Cell(ends[0]), b = Cell(ends[1]);
        Sheet->Selection()->Add(TRect(a.x(), a.y(), b.x(), b.y()));
        const QPoint f = Cell(AFocus);
        // The focus move is sent with Ctrl held, and the tests count on the area still being
        // selected afterwards, since it decides which cells the array covers.
        Sheet->Selection()->SetFocused(f.y(), f.x(), TgmShiftState{ssCtrl});
    }
    // Edits the focused cell to AText and commits, as an array formula
    // when asked (the editor's Ctrl+Shift+Enter).
    void Enter(const QString& AText, bool AArray)
    {
        Press("F2");
        ASSERT_TRUE(Controller()->IsEditing());
        Editor->SetText(AText);
        // SetText has just cleared the flag; without this the editor would look untouched at the
        // commit.
        Editor->SetModified(true);
        // An exception from a refused commit passes through here to the caller, where the tests
        // expect it.
        Editor->Controller->HideEditWithArrayFormula(AArray);
    }
    QString Values(const QString& AColumn)
    {
        // Formulas are brought up to date first, so the texts read below are current.
        Book.FormulaController()->AutomaticCalculation();
        QStringList values;
        const int column = Cell(AColumn + QLatin1Char('1')).x();
        // Reads rows 1 to 4 only. A missing cell gives "-", so an array in C2:C4 with nothing in
        // C1 reads "- 10 20 30".
        for (int row = 0; row < 4; ++row) {
            TgmSpreadSheetCell* cell = Sheet->GetCell(row, column);
            values += cell ? cell->DisplayText() : QStringLiteral("-");
        }
        return values.join(QLatin1Char(' '));
    }
    QString EditValue(const QString& AReference)
    {
        const QPoint p = Cell(AReference);
        return TgmSpreadSheetTableViewEditingController::GetCellEditValue(Sheet->GetCell(p.y(), p.x()));
    }

    TMessageDialogs Dialogs;
};

TEST_F(TArrayEditing, CtrlShiftEnterEntersTheFormulaOverTheSelectionAsOneUndoStep)
{
    Sheet->CreateCell(3, 2)->SetAsString(QStringLiteral("old")); // C4, overwritten by the array
    Book.History()->Clear();
    Select("C2:C4", "C2");
    Enter(QStringLiteral("=A1:A3*10"), true);
    // Each cell of the area takes its own element: 1, 2 and 3 times 10, with the "old" in C4
    // replaced.
    EXPECT_EQ(Values("C"), QStringLiteral("- 10 20 30"));
    EXPECT_EQ(EditValue("C2"), QStringLiteral("{=A1:A3*10}"));
    // Every cell of the array shows the same formula in braces, not only the first.
    EXPECT_EQ(EditValue("C4"), QStringLiteral("{=A1:A3*10}"));
    // Filling three cells and overwriting C4 together make a single step.
    EXPECT_EQ(Book.History()->UndoActionCount(), 1);

    Book.History()->Undo(1);
    // The undo removes the cells that the array created and gives C4 its old text back.
    EXPECT_EQ(Values("C"), QStringLiteral("- - - old"));
    // C2 may be gone after the undo, and a missing cell counts as no part of an array.
    EXPECT_EQ(Sheet->GetCell(1, 2) ? Sheet->GetCell(1, 2)->IsPartOfArrayFormula() : 0, 0);
    Book.History()->Redo(1);
    EXPECT_EQ(Values("C"), QStringLiteral("- 10 20 30"));
    EXPECT_EQ(EditValue("C3"), QStringLiteral("{=A1:A3*10}"));
    // The array follows a value it reads.
    Sheet->GetCell(1, 0)->SetAsFloat(5);
    // A2 is now 5, so only C3 changes, from 20 to 50.
    EXPECT_EQ(Values("C"), QStringLiteral("- 10 50 30"));
}

TEST_F(TArrayEditing, APartOfAnArrayIsRefusedAndTheWholeArrayCanBeEnteredAgain)
{
    Select("C1:C3", "C1");
    Enter(QStringLiteral("=A1:A3+1"), true);
    ASSERT_EQ(Values("C"), QStringLiteral("2 3 4 -"));
    Book.History()->Clear();

    // One cell with a value, or an array over another area: refused, told
    // through the dialogs, and nothing changes.
    const struct
    {
        const char* Area;
        const char* Focus;
        const char* Text;
        // The three cases are a plain value in one cell of the array, an array over part of it,
        // and an array over all of it plus C4. The last shows that covering the old array is not
        // enough: the area has to match exactly.
        bool Array;
    } refused[] = {{"C2:C2", "C2", "7", false}, {"C2:C3", "C2", "=A1", true}, {"C1:C4", "C3", "=A1:A4", true}};
    for (const auto& c : refused) {
        // Select only adds, so the area of the round before has to go first.
        Sheet->Selection()->Clear();
        Select(QString::fromLatin1(c.Area), QString::fromLatin1(c.Focus));
        EXPECT_THROW(Enter(QString::fromLatin1(c.Text), c.Array), EgmSpreadSheetCannotChangePartOfArrayError) << c.Area;
        // The editor closes even though the commit threw, so the next round can open it again.
        EXPECT_FALSE(Controller()->IsEditing());
        EXPECT_EQ(Values("C"), QStringLiteral("2 3 4 -")) << c.Area;
    }
    // One message for each of the three refusals.
    EXPECT_EQ(Dialogs.messages.size(), 3);
    EXPECT_EQ(Dialogs.messages.value(0), sgmErrorCannotChangePartOfArray.Text());
    // A refused commit must not leave an empty step in the history.
    EXPECT_EQ(Book.History()->UndoActionCount(), 0);

    // The same area again replaces the array, from any of its cells.
    Sheet->Selection()->Clear();
    // The focus is in the middle of the array on purpose: the selected area counts, not the cell
    // being edited.
    Select("C1:C3", "C2");
    Enter(QStringLiteral("=A1:A3*2"), true);
    EXPECT_EQ(Values("C"), QStringLiteral("2 4 6 -"));
    Book.History()->Undo(1);
    EXPECT_EQ(Values("C"), QStringLiteral("2 3 4 -"));
    // The undo restores the earlier array itself, its formula as well as its values.
    EXPECT_EQ(EditValue("C2"), QStringLiteral("{=A1:A3+1}"));
}

TEST_F(TArrayEditing, AnArrayOverAProtectedOrHugeAreaIsRefused)
{
    // Selects the whole of columns C and D, so the array would have to fill every row of both.
    Sheet->Selection()->SelectColumns(2, 3, TgmShiftState());
    // EXPECT_THROW accepts derived types too, so any error under this base class passes.
    EXPECT_THROW(Enter(QStringLiteral("=A1"), true), EgmSpreadSheetError);
    // C1 would be the array's first cell; the refusal has to come before any cell is made.
    EXPECT_EQ(Sheet->GetCell(0, 2), nullptr);
    EXPECT_EQ(Book.History()->UndoActionCount(), 0);
}

TEST_F(TArrayEditing, FormattedPartsCommitAsRichTextWithUndo)
{
    Sheet->CreateCell(0, 1)->SetAsString(QStringLiteral("before")); // B1
    Book.History()->Clear();
    Focus("B1");
    Press("F2");
    Editor->SetText(QStringLiteral("bold and italic"));
    Editor->SetModified(true);
    TuiFontStyles bold, italic;
    bold.Include(fsBold);
    italic.Include(fsItalic);
    // Each run is start, length and style: 0 and 4 cover "bold", 9 and 6 cover "italic", and " and
    // " between them has no run. They are set after SetText, which clears them.
    Editor->Runs = {{0, 4, bold}, {9, 6, italic}};
    Press("Enter");
    TgmSpreadSheetCell* cell = Sheet->GetCell(0, 1);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->DisplayText(), QStringLiteral("bold and italic"));
    ASSERT_TRUE(gmSpreadSheetTextService(*cell).IsFormattedTextValue(*cell));
    QString rtf;
    // The styles are checked by writing the cell out as RTF and loading that again, with the
    // cell's own font as the base.
    ASSERT_TRUE(cell->GetAsRTF(rtf));
    TgmFormattedText loaded;
    loaded.LoadFromRtf(rtf, &cell->StyleHandle()->Font()->GraphicObject());
    std::vector<std::pair<QString, bool>> pieces;
    for (const TgmFormattedTextRun& run : loaded.Pieces())
        pieces.emplace_back(loaded.Text().mid(run.Start, run.Length), run.Properties.Style.Contains(fsBold));
    // Only boldness is recorded for each piece, so "italic" shows up as a separate piece that is
    // not bold.
    EXPECT_EQ(pieces, (std::vector<std::pair<QString, bool>>{{"bold", true}, {" and ", false}, {"italic", false}}));
    EXPECT_EQ(Book.History()->UndoActionCount(), 1);
    Book.History()->Undo(1);
    EXPECT_EQ(Sheet->GetCell(0, 1)->GetAsString(), QStringLiteral("before"));
    // The undo has to bring back the kind of value as well as the text: "before" was a plain
    // string.
    EXPECT_FALSE(Book.Services().TextService().IsFormattedTextValue(*Sheet->GetCell(0, 1)));
    Book.History()->Redo(1);
    EXPECT_TRUE(Book.Services().TextService().IsFormattedTextValue(*Sheet->GetCell(0, 1)));

    // Editing the rich cell again shows its styled pieces, and typing on
    // keeps them.
    Focus("B1");
    Press("F2");
    // The runs are rebuilt from the stored cell and must equal those that were committed, the gap
    // between them included.
    EXPECT_EQ(Editor->Runs, (std::vector<TgmSpreadSheetInplaceEditRun>{{0, 4, bold}, {9, 6, italic}}));
    // The caret stands at the end after loading, so the "!" follows "italic".
    Editor->Type(QStringLiteral("!"));
    Press("Enter");
    ASSERT_TRUE(Book.Services().TextService().IsFormattedTextValue(*Sheet->GetCell(0, 1)));
    EXPECT_EQ(Sheet->GetCell(0, 1)->DisplayText(), QStringLiteral("bold and italic!"));

    // Without formatted parts, and for a formula, the text goes in plain.
    Focus("B2");
    Press("F2");
    Editor->SetText(QStringLiteral("=1+1"));
    Editor->SetModified(true);
    // The run covers "=1", and the formula must still be taken as a formula in spite of it.
    Editor->Runs = {{0, 2, bold}};
    Press("Enter");
    EXPECT_EQ(EditValue("B2"), QStringLiteral("=1+1"));
}

} // namespace

// --- protected sheets -----------------------------------------------------------------------

namespace {

class TProtectedEditing : public TEditing
{
protected:
    void SetUp() override
    {
        TEditing::SetUp();
        Book.SetDialogs(&Dialogs);
        Sheet->CreateCell(0, 0)->SetAsString(QStringLiteral("locked"));             // A1
        Sheet->CreateCell(0, 1)->Style()->SetLocked(false);                          // B1
        // Protection goes on last, after the locked text is in A1 and B1 has been unlocked.
        Sheet->OptionsProtection()->SetProtected(true);
    }
    TMessageDialogs Dialogs;
};

// Typing into a locked cell, F2 and Delete on it are refused with the
// reason; an unlocked cell takes the typing without a word.
TEST_F(TProtectedEditing, ALockedCellSaysWhyItIsNotChanged)
{
    // "type" is no key name but picks the Type helper below; the other two are pressed as keys.
    for (const char* keys : {"type", "F2", "Delete"}) {
        // Cleared in each round, so the comparison below demands exactly one message for each
        // attempt.
        Dialogs.messages.clear();
        Focus(QStringLiteral("A1"));
        if (QByteArray(keys) == "type")
            Type(QStringLiteral("x"));
        else
            Press(QString::fromLatin1(keys));
        EXPECT_FALSE(Controller()->IsEditing()) << keys;
        EXPECT_EQ(Dialogs.messages, QStringList{sgmErrorCellProtected.Text()}) << keys;
        EXPECT_EQ(Sheet->GetCell(0, 0)->GetAsString(), QStringLiteral("locked")) << keys;
    }
    Dialogs.messages.clear();
    Focus(QStringLiteral("B1"));
    Type(QStringLiteral("x"));
    EXPECT_TRUE(Controller()->IsEditing());
    // An edit that is allowed must not bring up a message.
    EXPECT_TRUE(Dialogs.messages.isEmpty());
}

} // namespace
