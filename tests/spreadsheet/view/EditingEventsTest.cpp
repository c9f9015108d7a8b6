// What the workbook tells of in-place editing and of focus moves: its
// events and its editing listeners, in their order, for a start, a change,
// a commit and a cancel; and a focus move its handler refuses.
#include "ControllerFixture.h"
#include "spreadsheet/model/Cells.h"

namespace {

// The fixture is itself the listener, and both channels write to one Log, so the order between
// them can be checked. Entries that start with "On" come from the workbook's events, the others
// from the listener methods.
class TEditingEvents : public TControllerFixture, public IgmSpreadSheetEditControllerListener
{
protected:
    void SetUp() override
    {
        TControllerFixture::SetUp();
        Book.AddListener(this);
        Book.OnEditing = [this](TgmSpreadSheetTableView*, bool& AAllow) {
            // Logged before the answer is given, so a refused start leaves its entry too.
            Log << QStringLiteral("OnEditing");
            AAllow = AllowEditing;
        };
        Book.OnInitEdit = [this](TgmSpreadSheetTableView*) { Log << QStringLiteral("OnInitEdit"); };
        Book.OnInitEditValue = [this](TgmSpreadSheetTableView*, QString&) { Log << QStringLiteral("OnInitEditValue"); };
        Book.OnEditChanged = [this](TgmSpreadSheetTableView*) { Log << QStringLiteral("OnEditChanged"); };
        Book.OnEditValueChanged = [this](TgmSpreadSheetTableView*) { Log << QStringLiteral("OnEditValueChanged"); };
        Book.OnEdited = [this](TgmSpreadSheetTableView*) { Log << QStringLiteral("OnEdited"); };
    }
    void TearDown() override
    {
        // The workbook was given a plain pointer to this fixture, so it is taken back before the
        // base tears down.
        Book.RemoveListener(this);
        TControllerFixture::TearDown();
    }
    void Edited(TgmSpreadSheetCustomView*) override { Log << QStringLiteral("Edited"); }
    void Editing(TgmSpreadSheetCustomView*) override { Log << QStringLiteral("Editing"); }
    void EditingValueChanged(TgmSpreadSheetCustomView*) override { Log << QStringLiteral("EditingValueChanged"); }

    QStringList Log;
    bool AllowEditing = true;
};

TEST_F(TEditingEvents, StartChangeCommitAndCancelInOrder)
{
    // The entries that every accepted start leaves; each case adds its own ending.
    const QString start = QStringLiteral("OnEditing OnInitEditValue OnInitEdit Editing");
    const struct
    {
        const char* Name;
        const char* Keys;
        const char* Typed;
        QString Expected;
        double Value;
    } cases[] = {
        {"cancel", "F2 Esc", "", start + QStringLiteral(" Edited OnEdited"), 1},
        {"commit unchanged", "F2 Enter", "", start + QStringLiteral(" Edited OnEdited"), 1},
        // Typed after the start text.
        {"change and commit", "F2", "7",
         start + QStringLiteral(" EditingValueChanged OnEditChanged OnEditValueChanged Edited OnEdited"), 17},
        {"change and cancel", "F2", "8",
         start + QStringLiteral(" EditingValueChanged OnEditChanged Edited OnEdited"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // An earlier case may have left 17 in A1, so each one starts again from 1. The log is
        // cleared after the focus move to hold only what the edit causes.
        Sheet->CreateCell(0, 0)->SetAsFloat(1);
        Focus(QStringLiteral("A1"));
        Log.clear();
        Press(QLatin1String(c.Keys));
        // With nothing typed, Keys has already closed the editor. Otherwise the end of the case's
        // name picks the closing key, so a new case that should be committed needs a name ending
        // in "commit". Typing 7 after the "1" gives 17; the 8 makes "18" in the editor, and Esc
        // leaves the cell at 1.
        if (*c.Typed) {
            Editor->Type(QLatin1String(c.Typed));
            Press(QString::fromUtf8(c.Name).endsWith(QLatin1String("commit")) ? QStringLiteral("Enter")
                                                                              : QStringLiteral("Esc"));
        }
        // OnEditValueChanged appears only for the changed text that is committed; the cancelled
        // change stops at OnEditChanged.
        EXPECT_EQ(Log.join(u' '), c.Expected);
        EXPECT_FALSE(Sheet->IsEditing());
        EXPECT_DOUBLE_EQ(Sheet->GetCell(0, 0)->GetAsFloat(), c.Value);
    }
}

TEST_F(TEditingEvents, ARefusedStartOpensNoEditor)
{
    AllowEditing = false;
    Focus(QStringLiteral("B2"));
    Press(QStringLiteral("F2"));
    EXPECT_FALSE(Sheet->IsEditing());
    // Nothing follows the refusal, neither the other start entries nor an end.
    EXPECT_EQ(Log.join(u' '), QStringLiteral("OnEditing"));
}

TEST_F(TEditingEvents, ActiveCellChangingMayRefuseTheMove)
{
    QList<QPoint> asked;
    bool allow = true;
    Book.OnActiveCellChanging = [&](TgmSpreadSheetTableView*, int AColumn, int ARow, bool& AAllow) {
        asked << QPoint(AColumn, ARow);
        AAllow = allow;
    };
    Focus(QStringLiteral("B2"));
    Press(QStringLiteral("Down"));
    EXPECT_EQ(FocusName(), QStringLiteral("B3"));
    // The handler is asked about the target, column first: B3 is (1, 2).
    EXPECT_EQ(asked.back(), QPoint(1, 2));
    allow = false;
    Press(QStringLiteral("Right"));
    EXPECT_EQ(FocusName(), QStringLiteral("B3"));
    // C3 was asked for and refused, so the question is recorded while the focus stays on B3.
    EXPECT_EQ(asked.back(), QPoint(2, 2));
    // The handler refers to locals of this test, so it must not outlive them in Book.
    Book.OnActiveCellChanging = nullptr;
}

} // namespace
