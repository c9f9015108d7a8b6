/*
 * Tests drive the controller by two routes: keys and mouse records go to Control as events, while
 * text for an open editor goes straight into the scripted editor, which then calls EditChanged on
 * its controller. SetUp gives Control a factory for these editors and keeps a plain pointer to the
 * latest one in Editor, so Editor is null until a first edit has opened one. The helpers translate
 * between names such as "B3" and zero-based rows and columns, and a QPoint here holds the column
 * in x and the row in y. Fixtures that derive from this one run its SetUp first and then add their
 * own cells and options.
 */
#pragma once
// A laid-out workbook whose active sheet's controller gets keys and mouse
// records as the widget would hand them over, with a scripted in-place
// editor.

#include "LayoutFixture.h"
#include "spreadsheet/model/references/ReferenceParser.h"
#include "spreadsheet/model/references/ReferenceText.h"
#include "spreadsheet/view/EditingController.h"
#include "spreadsheet/view/InplaceEdit.h"
#include "spreadsheet/view/TableViewController.h"

#include <QStringList>

// An editor without a widget: text, caret and modified flag.
class TScriptedInplaceEdit : public IgmSpreadSheetInplaceEdit
{
public:
    void SetController(IgmSpreadSheetInplaceEditController* AController) override { Controller = AController; }
    QString Text() const override { return FText; }
    // Loads text the way a controller does, not the way a user types: runs are dropped, the caret
    // goes to the end and the modified flag is cleared, and EditChanged is not called. A test that
    // uses it to stand for user input has to call SetModified(true) and fill Runs afterwards.
    void SetText(const QString& AText) override
    {
        Runs.clear();
        FText = AText;
        FCaret = int(AText.size());
        FModified = false;
    }
    bool Modified() const override { return FModified; }
    void SetModified(bool AValue) override { FModified = AValue; }
    // Only a flag: the text is dropped when the next ReplaceSelection comes, and placing the caret
    // takes the flag back.
    void SelectAll() override { FSelectAll = true; }
    int CaretPosition() const override { return FCaret; }
    void SetCaretPosition(int APosition) override
    {
        FCaret = APosition;
        FSelectAll = false;
    }
    // Either the whole text is selected or nothing is. With "start" and the caret at 5, "ed" gives
    // "started" and a caret of 7; after SelectAll the same call would leave just "ed".
    void ReplaceSelection(const QString& AText) override
    {
        if (FSelectAll)
            FText.clear(), FCaret = 0;
        FText.insert(FCaret, AText);
        FCaret += int(AText.size());
        FSelectAll = false;
        // Set before the controller is told, so that EditChanged already sees the new text, caret
        // and flag.
        FModified = true;
        if (Controller)
            Controller->EditChanged();
    }
    void SetEditStyle(const QFont& AFont, const QColor&, const QColor&, int AAlignment) override
    {
        Font = AFont;
        Alignment = AAlignment;
    }
    void SetBounds(const QRect& ABounds) override { FBounds = ABounds; }
    QRect Bounds() const override { return FBounds; }
    void Activate() override { FVisible = true; }
    void Deactivate() override { FVisible = false; }
    bool IsVisible() const override { return FVisible; }
    // There is no widget to hold the focus, so a visible editor counts as focused.
    bool HasFocus() const override { return FVisible; }
    std::vector<TgmSpreadSheetInplaceEditRun> FontStyleRuns() const override { return Runs; }
    void SetFontStyleRuns(const std::vector<TgmSpreadSheetInplaceEditRun>& ARuns) override { Runs = ARuns; }

    // Typing: characters go in at the caret; keys the editor does not use
    // go to the controller, Enter as the in-cell editor handles it.
    void Type(const QString& AText) { ReplaceSelection(AText); }

    // Not owned, and null until SetController is called, which is why ReplaceSelection and Press
    // test it first.
    IgmSpreadSheetInplaceEditController* Controller = nullptr;
    // The pieces the user formatted (the widget's toggles).
    std::vector<TgmSpreadSheetInplaceEditRun> Runs;
    QFont Font;
    int Alignment = 0;

private:
    QString FText;
    int FCaret = 0;
    bool FSelectAll = false;
    bool FModified = false;
    QRect FBounds;
    bool FVisible = false;
};

class TControllerFixture : public TLayoutFixture
{
protected:
    void SetUp() override
    {
        TLayoutFixture::SetUp();
        // The caller of the factory owns the editor. Editor is only a look at it and is valid no
        // longer than the caller keeps the object.
        Control->OnCreateInplaceEdit = [this] {
            auto edit = std::make_unique<TScriptedInplaceEdit>();
            Editor = edit.get();
            return std::unique_ptr<IgmSpreadSheetInplaceEdit>(std::move(edit));
        };
        Layout();
    }

    // Null if the sheet's controller is of another type; the helpers below use the result without
    // a check.
    TgmSpreadSheetTableViewController* Controller()
    {
        return dynamic_cast<TgmSpreadSheetTableViewController*>(Sheet->Controller());
    }
    // "A1" -> (row, column).
    static QPoint Cell(const QString& AReference)
    {
        // "B3" gives row 2 and column 1, returned as QPoint(1, 2). A name that does not parse
        // fails the test but does not stop it, since a gtest ASSERT cannot be used in a function
        // that returns a value.
        int row = 0, column = 0;
        EXPECT_TRUE(gmSpreadSheetTryParseCellReference(AReference, false, row, column)) << AReference.toStdString();
        return QPoint(column, row);
    }
    static QString Name(int ARow, int AColumn)
    {
        // TRect takes left, top, right, bottom, so the column comes first. An area of one cell is
        // written as the bare name, such as "B3".
        return gmSpreadSheetAreaReferenceToString(TRect(AColumn, ARow, AColumn, ARow), false);
    }
    QString FocusName() { return Name(Sheet->Selection()->FocusedRow(), Sheet->Selection()->FocusedColumn()); }
    QString AreaName()
    {
        // Both corners are written even for a single cell, which reads "B2:B2".
        const TRect a = Sheet->Selection()->Area();
        return Name(a.Top, a.Left) + QLatin1Char(':') + Name(a.Bottom, a.Right);
    }
    void Focus(const QString& AReference)
    {
        const QPoint p = Cell(AReference);
        Sheet->Selection()->SelectCell(p.y(), p.x());
    }
    // A key by name: "Ctrl+Shift+Right", "Enter", "Tab", "F2", "A".
    void Press(const QString& AKeys)
    {
        // Chords parted by spaces are pressed one after another: "Left F2 Right" is three key
        // presses.
        for (const QString& chord : AKeys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            TgmKeyEventRecord record;
            const QStringList parts = chord.split(QLatin1Char('+'));
            // The last part is the key and those before it are modifiers; a modifier with any
            // other spelling is passed over silently.
            for (int i = 0; i < parts.size() - 1; ++i) {
                if (parts[i] == QLatin1String("Ctrl"))
                    record.Shift.Include(ssCtrl);
                else if (parts[i] == QLatin1String("Shift"))
                    record.Shift.Include(ssShift);
                else if (parts[i] == QLatin1String("Alt"))
                    record.Shift.Include(ssAlt);
            }
            record.Key = KeyCode(parts.last());
            if (record.Key == Qt::Key_Return && Controller()->IsEditing() && Editor && Editor->Controller) {
                // The in-cell editor handles Enter itself: commit, then move.
                IgmSpreadSheetInplaceEditController* controller = Editor->Controller;
                // The controller is held in a local so that the second call does not depend on
                // what the commit did to Editor. If the commit throws, the key is not forwarded
                // and the exception leaves Press.
                controller->HideEditWithArrayFormula(false);
                controller->ForwardKeyDown(Qt::Key_Return, record.Shift);
                // Without this the same Enter would also reach Control below.
                continue;
            }
            // Every other key takes this way even while editing, so the controller decides what
            // Esc, Tab or an arrow does to the open editor.
            Control->KeyDown(record);
        }
    }
    // Typed text, one character a key press.
    void Type(const QString& AText)
    {
        // Whether an editor is open is asked anew for each character, because the first one may
        // open it: for "hello" the "h" is a key press and "ello" goes into the editor. If the edit
        // is refused, each character remains a key press.
        for (QChar c : AText) {
            if (Controller()->IsEditing()) {
                Editor->Type(QString(c));
                continue;
            }
            TgmKeyEventRecord record;
            // Qt's codes for letters and digits equal their upper-case characters, while Text
            // keeps the case that was typed.
            record.Key = c.toUpper().unicode();
            record.Text = QString(c);
            Control->KeyPress(record);
        }
    }
    static int KeyCode(const QString& AName)
    {
        static const QHash<QString, int> keys{
            {"Left", Qt::Key_Left},       {"Right", Qt::Key_Right},   {"Up", Qt::Key_Up},
            {"Down", Qt::Key_Down},       {"Home", Qt::Key_Home},     {"End", Qt::Key_End},
            {"PgUp", Qt::Key_PageUp},     {"PgDn", Qt::Key_PageDown}, {"Enter", Qt::Key_Return},
            {"Tab", Qt::Key_Tab},         {"Esc", Qt::Key_Escape},    {"Space", Qt::Key_Space},
            {"F2", Qt::Key_F2},           {"Delete", Qt::Key_Delete}, {"Backspace", Qt::Key_Backspace},
            {"Plus", Qt::Key_Plus},       {"Minus", Qt::Key_Minus},   {"F9", Qt::Key_F9},
        };
        if (keys.contains(AName))
            return keys.value(AName);
        // A name outside the table counts by its first character alone, so "Z" works as it is, but
        // a new key with a longer name must be added above: "F5" would press F.
        return AName.at(0).toUpper().unicode();
    }
    QString Text(const QString& AReference)
    {
        const QPoint p = Cell(AReference);
        TgmSpreadSheetCell* cell = Sheet->GetCell(p.y(), p.x());
        // A missing cell and a cell with empty text read the same here.
        return cell ? cell->DisplayText() : QString();
    }

    TScriptedInplaceEdit* Editor = nullptr;
};
