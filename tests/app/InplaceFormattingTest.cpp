// The ribbon's font commands while a cell is typed in: they format the
// selected characters of the in-cell editor and show their state, the edit
// stays open (also through the font boxes), the sheet gets no undo step of
// its own, and the commit writes the pieces as the cell's rich text, which
// one undo takes back.
#include "AppTestSupport.h"

#include "app/FormGridmere.h"
#include "platform/FormattedText.h"
#include "platform/widgets/ActionList.h"
#include "platform/widgets/Ribbon.h"
#include "spreadsheet/actions/FormattingActions.h"
#include "spreadsheet/actions/SpreadSheetAction.h"
#include "spreadsheet/model/CellTextService.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/widgets/InplaceEditWidget.h"
#include "spreadsheet/view/widgets/SpreadSheetControl.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontComboBox>
#include <QKeyEvent>
#include <QTextCursor>
#include <QToolButton>
#include <memory>

namespace {

// Keys are sent to the sheet control until the in-cell editor is visible; after that the tests
// select characters in the editor and fire ribbon actions at that selection. Action state is read
// through Updated(), which refreshes the action list first, so it reflects the selection just
// made. The outcome is checked at two levels: the editor's style runs while the edit is open, and
// the pieces read from the cell's RTF after Enter. The undo count taken before formatting ties the
// two together, since it may grow only at the commit.
class InplaceFormattingTest : public TFormTest
{
protected:
    void SetUp() override
    {
        // A fatal assertion returns only from the function it is in, so the macro is needed to
        // stop SetUp as well when the base setup or Show() fails.
        ASSERT_NO_FATAL_FAILURE(TFormTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(Show());
        Form->activateWindow();
        Form->SpreadSheetControl()->setFocus();
        // Activation and focus changes arrive as events; they are processed here so that the
        // control has settled before the first key is sent.
        QApplication::processEvents();
    }
    TgmSpreadSheetInplaceEditWidget* Editor() const
    {
        // Searched for afresh on each call, and null while the control has no such child. The
        // helpers and tests that dereference the result need an open edit.
        return Form->SpreadSheetControl()->findChild<TgmSpreadSheetInplaceEditWidget*>();
    }
    // Characters typed into A1: the first key opens the editor.
    void TypeIntoA1(const QString& AText)
    {
        Sheet->Selection()->SelectCell(0, 0);
        for (QChar c : AText) {
            TgmSpreadSheetInplaceEditWidget* editor = Editor();
            // The editor may exist and still be hidden, so visibility decides the target. The
            // casts give both branches of the conditional one common type.
            QWidget* target = editor && editor->isVisible() ? static_cast<QWidget*>(editor)
                                                            : static_cast<QWidget*>(Form->SpreadSheetControl());
            // Qt's key codes for Latin letters are those of the capitals, so "a" is sent as Key_A
            // while the event text keeps the small letter. Characters such as "=" and "+" have no
            // capital and pass unchanged.
            QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
        }
        ASSERT_TRUE(Sheet->IsEditing());
    }
    // Positions lie between characters and AEnd is exclusive: in "abcdef" the call (1, 3) selects
    // "bc".
    void SelectCharacters(int AStart, int AEnd)
    {
        QTextCursor cursor = Editor()->textCursor();
        cursor.setPosition(AStart);
        cursor.setPosition(AEnd, QTextCursor::KeepAnchor);
        // textCursor() returns a copy, so the new selection takes effect only once the cursor is
        // set back.
        Editor()->setTextCursor(cursor);
    }
    QAction* Updated(TFormAction AKey)
    {
        Form->ActionList()->UpdateActions();
        return Form->Action(AKey);
    }
    // Clicks the command's ribbon button as the user does; fails when no
    // button shows the command.
    void Click(TFormAction AKey)
    {
        QAction* action = Updated(AKey);
        // Clicking a disabled tool button does nothing and reports nothing, so the state is
        // asserted first.
        ASSERT_TRUE(action->isEnabled()) << action->objectName().toStdString();
        for (QToolButton* button : Form->Ribbon()->findChildren<QToolButton*>())
            if (button->defaultAction() == action) {
                button->click();
                // Stops at the first match. If a second button showed the same toggle, clicking it
                // too would switch the format off again.
                return;
            }
        FAIL() << "no button for " << action->objectName().toStdString();
    }
    TgmSpreadSheetValueAction* ValueAction(TFormAction AKey)
    {
        // The cast is unchecked: pass only keys whose action really is a value action.
        return static_cast<TgmSpreadSheetValueAction*>(Updated(AKey));
    }
    int UndoSteps() const { return Form->SpreadSheet().History()->UndoActionCount(); }
    // The cell's rich text as pieces over its own font.
    std::vector<TgmFormattedTextRun> CellPieces(int ARow, int AColumn)
    {
        // An empty result can mean no cell, a value that is not rich text, or RTF that could not
        // be read. Callers should therefore assert the number of pieces before indexing.
        TgmSpreadSheetCell* cell = Sheet->GetCell(ARow, AColumn);
        if (!cell)
            return {};
        const TgmSpreadSheetTextService& service = gmSpreadSheetTextService(*cell);
        QString rtf;
        if (!service.IsFormattedTextValue(*cell) || !service.GetAsRTF(*cell, rtf, true))
            return {};
        const TuiFont& font = cell->StyleHandle()->Font()->GraphicObject();
        TgmFormattedText text;
        text.LoadFromRtf(rtf, &font);
        return text.Pieces();
    }
    static TuiFontStyles Styles(std::initializer_list<TuiFontStyle> AStyles)
    {
        TuiFontStyles result;
        for (TuiFontStyle style : AStyles)
            result.Include(style);
        return result;
    }
};

TEST_F(InplaceFormattingTest, FontCommandsFormatTheSelectedCharactersAndCommitAsRichText)
{
    // A row of its own height: the larger characters do not refit it, and
    // the commit is the one undo step.
    Sheet->Rows()->CreateItem(0)->SetSize(40);
    TypeIntoA1(QStringLiteral("abcdef"));
    // Taken with the edit already open, so later differences show what formatting and the commit
    // add, not what opening the editor did.
    const int steps = UndoSteps();
    // Read before any formatting; the expected sizes and the untouched attributes of every piece
    // are derived from it.
    const TgmFormattedTextCharacterProperties cellFont = Editor()->SelectionFont();

    SelectCharacters(1, 3);
    EXPECT_FALSE(Updated(faToggleFontBold)->isChecked());
    Click(faToggleFontBold);
    Click(faToggleFontItalic);
    // Selects "ef", which the size steps and later the font name apply to; "d" at position 3 is
    // never formatted.
    SelectCharacters(4, 6);
    EXPECT_FALSE(Updated(faToggleFontBold)->isChecked()) << "the state is the selection's";
    Click(faIncreaseFontSize);
    Click(faIncreaseFontSize);
    // The size box shows the selection's size; a name picked in the name
    // box goes to the selection and leaves the edit open.
    auto* sizeBox = Form->Ribbon()->findChild<QComboBox*>(QStringLiteral("FontSizeBox"));
    auto* nameBox = Form->Ribbon()->findChild<QFontComboBox*>(QStringLiteral("FontNameBox"));
    ASSERT_TRUE(sizeBox && nameBox);
    // Called for its side effect: the refresh brings the size box up to date with the selection
    // before its text is read.
    Updated(faChangeFontSize);
    // Two steps up from the cell's size, matching the two clicks on the increase command.
    const int grown = TgmSpreadSheetCustomFontSizeStepAction::NextSize(
        TgmSpreadSheetCustomFontSizeStepAction::NextSize(cellFont.Size, true), true);
    EXPECT_EQ(sizeBox->currentText(), QString::number(grown));
    nameBox->setFocus();
    // Lets the editor's loss of focus be handled in full, as that is the moment at which the edit
    // could close.
    QApplication::processEvents();
    ASSERT_TRUE(Sheet->IsEditing()) << "the focus in the name box keeps the edit";
    // Emits the signal a pick from the list would send, without opening the popup. The editor's
    // selection is still "ef" although the focus is elsewhere.
    Q_EMIT nameBox->textActivated(QStringLiteral("Courier New"));
    ASSERT_TRUE(Sheet->IsEditing());
    SelectCharacters(0, 1);
    ValueAction(faChangeFontColor)->SetValue(QVariant::fromValue<TColor>(clRed));

    // Selects just "b", inside the bold italic run, to show that state is read from part of a run
    // too.
    SelectCharacters(1, 2);
    EXPECT_TRUE(Updated(faToggleFontBold)->isChecked());
    EXPECT_TRUE(Updated(faToggleFontItalic)->isChecked());
    EXPECT_FALSE(Updated(faToggleFontUnderline)->isChecked());
    SelectCharacters(5, 6);
    EXPECT_EQ(ValueAction(faChangeFontName)->GetValue().toString(), QStringLiteral("Courier New"));

    const TuiFontStyles boldItalic = Styles({fsBold, fsItalic});
    // A run takes start, length and styles, and only the attributes that were changed are filled
    // in. The red run thus names no font or size, and the large one no colour.
    TgmSpreadSheetInplaceEditRun red(0, 1, {});
    red.FontColor = clRed;
    TgmSpreadSheetInplaceEditRun large(4, 2, {});
    large.FontName = QStringLiteral("Courier New");
    large.FontSize = grown;
    // The runs cover 0 to 1, 1 to 3 and 4 to 6. The unformatted "d" has no run, which leaves a gap
    // at 3.
    EXPECT_EQ(Editor()->FontStyleRuns(),
              (std::vector<TgmSpreadSheetInplaceEditRun>{red, {1, 2, boldItalic}, large}));
    EXPECT_EQ(UndoSteps(), steps) << "formatting while typing is no step of the sheet";
    // The typed text lives in the editor alone until the commit, so A1 has no cell yet.
    EXPECT_EQ(Sheet->GetCell(0, 0), nullptr);

    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(Editor(), &enter);
    ASSERT_FALSE(Sheet->IsEditing());
    EXPECT_EQ(UndoSteps(), steps + 1);
    TgmSpreadSheetCell* cell = Sheet->GetCell(0, 0);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->DisplayText(), QStringLiteral("abcdef"));
    EXPECT_FALSE(cell->Style()->Font()->Style().Contains(fsBold)) << "the cell's own font stays";
    const std::vector<TgmFormattedTextRun> pieces = CellPieces(0, 0);
    // Unlike the runs, the pieces cover the whole text, so "d" gets one of its own: 1 + 2 + 1 + 2
    // = 6 characters. The assertion also keeps the loop below within the expected array.
    ASSERT_EQ(pieces.size(), 4u);
    struct TExpected
    {
        int Start, Length;
        TColor Color;
        TuiFontStyles Style;
        QString Name;
        int Size;
    };
    const TExpected expected[] = {
        {0, 1, clRed, {}, cellFont.Name, cellFont.Size},
        {1, 2, cellFont.Color, boldItalic, cellFont.Name, cellFont.Size},
        {3, 1, cellFont.Color, {}, cellFont.Name, cellFont.Size},
        {4, 2, cellFont.Color, {}, QStringLiteral("Courier New"), grown},
    };
    for (size_t i = 0; i < pieces.size(); ++i) {
        const TgmFormattedTextRun& piece = pieces[i];
        EXPECT_EQ(piece.Start, expected[i].Start) << i;
        EXPECT_EQ(piece.Length, expected[i].Length) << i;
        EXPECT_EQ(piece.Properties.Color, expected[i].Color) << i;
        EXPECT_EQ(piece.Properties.Style, expected[i].Style) << i;
        EXPECT_EQ(piece.Properties.Name, expected[i].Name) << i;
        EXPECT_EQ(piece.Properties.Size, expected[i].Size) << i;
    }

    // F2 shows the pieces again; one undo takes the whole edit back.
    Sheet->Selection()->SelectCell(0, 0);
    // Reopening the committed cell must yield the same runs as before Enter, so attributes that
    // merely equal the cell's font must not come back as changes.
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(Form->SpreadSheetControl(), &f2);
    ASSERT_TRUE(Sheet->IsEditing());
    EXPECT_EQ(Editor()->FontStyleRuns(),
              (std::vector<TgmSpreadSheetInplaceEditRun>{red, {1, 2, boldItalic}, large}));
    // Closes the reopened edit without committing, so that the undo below meets the commit as the
    // latest step.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(Editor(), &escape);
    ASSERT_FALSE(Sheet->IsEditing());
    Click(faUndo);
    TgmSpreadSheetCell* undone = Sheet->GetCell(0, 0);
    // Undo may remove the cell or leave an empty one; both count as taken back.
    EXPECT_TRUE(!undone || undone->IsEmpty());
}

// The leading "=" makes the typed text a formula, and the same commands must come back once plain
// text is typed instead.
TEST_F(InplaceFormattingTest, WhileAFormulaIsTypedTheFontCommandsAreOff)
{
    TypeIntoA1(QStringLiteral("=1+2"));
    for (TFormAction key : {faToggleFontBold, faIncreaseFontSize, faChangeFontColor, faChangeFontName})
        EXPECT_FALSE(Updated(key)->isEnabled()) << Form->Action(key)->objectName().toStdString();
    // Commands with no in-place form stay off for text too.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The formula edit has to end first; otherwise the next characters would go to the visible
    // editor and extend the formula.
    QApplication::sendEvent(Editor(), &escape);
    TypeIntoA1(QStringLiteral("text"));
    EXPECT_TRUE(Updated(faToggleFontBold)->isEnabled());
    EXPECT_FALSE(Updated(faChangeFillColor)->isEnabled());
    EXPECT_FALSE(Updated(faBordersBottom)->isEnabled());
}

} // namespace
