/*
 * Tests the undo history itself on a model small enough to follow: a map of integers on a test
 * sheet, a command that swaps one of them, and a setter that compares, records and then changes.
 * Edits reach the history inside an action, or outside one, where compatible commands join. Undo
 * and redo run the swap, which goes back through the same setter, so they also show that nothing
 * is recorded meanwhile. Around this the tests watch the selection, the active sheet, the modified
 * flag, the change event, the action limit, locks, failures and an open editor.
 */
#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/Selection.h"

#include <gtest/gtest.h>
#include <functional>
#include <map>

#include "support/SelectionFakeOwner.h"
#include "support/QtPrinters.h"

namespace {

// A controller whose undo hooks the test scripts (an open in-place editor).
class TTestController : public TgmSpreadSheetCustomViewController
{
public:
    using TgmSpreadSheetCustomViewController::TgmSpreadSheetCustomViewController;
    int EditorSteps = -1; // -1: no editor open
    int EditorUndos = 0;

    // While an editor is open its count replaces the one passed in, even when it is 0, so the
    // actions of the history are hidden until the editor closes.
    void UpdateUndoActionCount(int& ACount) override
    {
        if (EditorSteps >= 0)
            ACount = EditorSteps;
    }
    // Returning true tells the history that the undo has been dealt with, so it leaves its own
    // actions alone. The requested count is ignored.
    bool Undo(int) override
    {
        if (EditorSteps < 0)
            return false;
        ++EditorUndos;
        return true;
    }
};

// A sheet with a selection and a small value store standing in for cells.
class TTestSheet : public TgmSpreadSheetCustomView, public IgmSpreadSheetSelectionProvider, public TSelectionFakeOwner
{
public:
    explicit TTestSheet(TgmCustomSpreadSheet* AOwner) : TgmSpreadSheetCustomView(AOwner) {}
    static std::unique_ptr<TgmSpreadSheetCustomView> Create(TgmCustomSpreadSheet* AOwner)
    {
        return std::make_unique<TTestSheet>(AOwner);
    }

    TgmSpreadSheetTableViewSelection* GetSelection() const override { return &FSelection; }
    // The cast is valid because CreateController below makes no other kind of controller.
    TTestController* TestController() const { return static_cast<TTestController*>(Controller()); }

    std::map<int, int> Values;
    // Mutable because the const GetSelection hands out a pointer through which the selection can
    // be changed.
    mutable TgmSpreadSheetTableViewSelection FSelection{this};

protected:
    std::unique_ptr<TgmSpreadSheetCustomViewController> CreateController() override
    {
        return std::make_unique<TTestController>(this);
    }
};

// Declared early because the command and the setter need each other: the setter creates the
// command, and the command changes the value through the setter.
void SetValue(TTestSheet* ASheet, int AKey, int AValue);

// The change of one value: swaps the stored value with the sheet's.
class TValueCommand : public TgmSpreadSheetHistoryCustomCommand
{
public:
    // Reads the old value here, so the command must be built before the change. For a key not yet
    // in the map, the lookup adds an entry with 0, and 0 stands for "no value" in these tests.
    TValueCommand(TTestSheet* ASheet, int AKey) : Sheet(ASheet), Key(AKey), Value(ASheet->Values[AKey]) {}

    // Names the kind of action to make when the command arrives with no action open, hence the
    // "Cell Editing" captions further down.
    TgmSpreadSheetHistoryActionClass ActionClass() const override
    {
        return &TgmSpreadSheetHistoryEditCellAction::Create;
    }
    // Decides whether a change outside an action joins the previous step: it must be the same key
    // on the same sheet.
    bool CompatibleWith(const TgmSpreadSheetHistoryCustomCommand& ACommand) const override
    {
        const auto* other = dynamic_cast<const TValueCommand*>(&ACommand);
        return other && other->Sheet == Sheet && other->Key == Key;
    }
    // One swap serves both directions. For a change from 10 to 11 the command holds 10; undo
    // writes 10 and keeps 11, and redo writes 11 and keeps 10.
    void Undo() override { Swap(); }
    void Redo() override { Swap(); }

    // Called before anything is swapped, so a hook that throws leaves the value untouched.
    static inline std::function<void()> OnSwap;

private:
    void Swap()
    {
        if (OnSwap)
            OnSwap();
        const int current = Sheet->Values[Key];
        // Through the setter, as real commands do: it must record nothing.
        SetValue(Sheet, Key, Value);
        Value = current;
    }

    TTestSheet* Sheet;
    int Key;
    int Value;
};

// The model setter protocol: compare, record the old state, change.
void SetValue(TTestSheet* ASheet, int AKey, int AValue)
{
    if (ASheet->Values[AKey] == AValue)
        return;
    TgmSpreadSheetHistory* history = ASheet->SpreadSheet()->History();
    // Recording comes before the assignment, since the command reads the old value from the sheet.
    // The check is false under a lock, with recording off or during undo, and then the value
    // changes without a trace.
    if (history->CanAddCommand())
        history->AddCommand(std::make_unique<TValueCommand>(ASheet, AKey));
    ASheet->Values[AKey] = AValue;
    ASheet->SpreadSheet()->AddChanges({sscData, sscModified});
}

struct HistoryTest : ::testing::Test
{
    TgmSpreadSheet book;
    TTestSheet* sheet;
    int events = 0;

    HistoryTest()
    {
        // The sheet is added first because adding one empties the history. The modified flag is
        // reset and the event attached last, so each test starts unmodified and with no events
        // counted.
        sheet = static_cast<TTestSheet*>(book.AddSheet("Data", &TTestSheet::Create));
        book.SetActiveSheet(sheet);
        book.OptionsBehavior()->SetHistory(true);
        book.SetModified(false);
        book.OnHistoryChanged = [this](TgmCustomSpreadSheet*) { ++events; };
    }
    // The hook is static and would otherwise stay set for the next test, in one case with a
    // pointer to this destroyed fixture.
    ~HistoryTest() override { TValueCommand::OnSwap = nullptr; }

    TgmSpreadSheetHistory* History() { return book.History(); }
    TgmSpreadSheetTableViewSelection& Selection() { return sheet->FSelection; }

    // One user operation setting the values in order.
    void Edit(std::initializer_list<std::pair<int, int>> AChanges,
              TgmSpreadSheetHistoryActionClass AKind = &TgmSpreadSheetHistoryFormatCellAction::Create)
    {
        // Declared before the update begins, so the action closes only after EndUpdate has run.
        TgmSpreadSheetHistoryActionScope scope(History(), AKind);
        book.BeginUpdate();
        for (const auto& [key, value] : AChanges)
            SetValue(sheet, key, value);
        book.EndUpdate();
    }

    // Leaves out zeros, because undo writes 0 back instead of erasing the entry. After 1 is set to
    // 10 and undone the map still holds {1, 0}, and this returns an empty result.
    std::map<int, int> Values() const
    {
        std::map<int, int> result;
        for (const auto& [key, value] : sheet->Values)
            if (value != 0)
                result[key] = value;
        return result;
    }
};

TEST_F(HistoryTest, UndoAndRedoRestoreValuesSelectionAndModified)
{
    Selection().SelectCell(1, 1);
    Edit({{1, 10}, {2, 20}});
    Selection().SelectCell(5, 5);
    Edit({{1, 11}, {3, 30}}, &TgmSpreadSheetHistoryPasteFromClipboardAction::Create);
    Selection().SelectCell(9, 9);
    const std::map<int, int> after = Values();
    ASSERT_EQ(History()->UndoActionCount(), 2);
    EXPECT_TRUE(book.Modified());
    EXPECT_EQ(History()->UndoActions(1)->Description(), "Paste Cells");

    // Undoes the paste alone: key 1 goes from 11 to 10 and key 3 back to 0. The focus returns to
    // row 5, where it was when the paste began, not to row 9, where it moved afterwards.
    History()->Undo(1);
    EXPECT_EQ(Values(), (std::map<int, int>{{1, 10}, {2, 20}}));
    EXPECT_EQ(Selection().FocusedRow(), 5);
    EXPECT_EQ(sheet->MadeVisible.back(), std::make_pair(5, 5));
    EXPECT_TRUE(book.Modified());

    History()->Undo(1);
    EXPECT_TRUE(Values().empty());
    EXPECT_EQ(Selection().FocusedRow(), 1);
    EXPECT_FALSE(book.Modified()) << "undoing every change since the save";
    EXPECT_EQ(History()->UndoActionCount(), 0);
    EXPECT_EQ(History()->RedoActionCount(), 2);

    History()->Redo(2);
    EXPECT_EQ(Values(), after);
    // Each redo puts back the selection from after its operation.
    EXPECT_EQ(Selection().FocusedRow(), 9);
    EXPECT_EQ(History()->UndoActionCount(), 2);
    EXPECT_EQ(History()->RedoActionCount(), 0);
    EXPECT_TRUE(book.Modified());
}

TEST_F(HistoryTest, ModifiedIsMeasuredFromTheLastSave)
{
    Edit({{1, 1}});
    // The saved state now lies after the edit, so undoing leads away from it although it takes a
    // change back.
    book.SetModified(false); // saved with the value
    History()->Undo(1);
    EXPECT_TRUE(book.Modified()) << "the saved file holds the undone value";

    book.SetModified(false); // saved without it
    History()->Redo(1);
    History()->Undo(1);
    EXPECT_FALSE(book.Modified()) << "back at the saved state";

    // A change that joins a step from before the save leads away from the
    // saved state too.
    SetValue(sheet, 5, 1);
    book.SetModified(false);
    SetValue(sheet, 5, 2);
    // The new change cleared the redo step left from above, and setting 5 to 2 joined the step
    // that set it to 1. Undo therefore goes from 2 straight to 0, past the saved value 1, and
    // cannot land on the saved state.
    ASSERT_EQ(History()->UndoActionCount(), 1);
    History()->Undo(1);
    EXPECT_TRUE(Values().empty());
    EXPECT_TRUE(book.Modified());
}

TEST_F(HistoryTest, UndoSwitchesToTheActionsSheet)
{
    Edit({{1, 5}});
    book.SetActiveSheet(book.Sheets(0));
    History()->Undo(1);
    EXPECT_EQ(book.ActiveSheet(), sheet);
    EXPECT_TRUE(Values().empty());
}

TEST_F(HistoryTest, NewActionClearsRedo)
{
    Edit({{1, 1}});
    Edit({{2, 2}});
    History()->Undo(1);
    ASSERT_EQ(History()->RedoActionCount(), 1);
    Edit({{3, 3}});
    EXPECT_EQ(History()->RedoActionCount(), 0);
    EXPECT_EQ(History()->UndoActionCount(), 2);
    // The undone change of key 2 is gone, so there is nothing to redo and the call has no effect.
    History()->Redo(1);
    EXPECT_EQ(Values(), (std::map<int, int>{{1, 1}, {3, 3}}));

    // Beginning an action clears it already, even when it ends empty.
    History()->Undo(1);
    const int before = events;
    History()->BeginAction<TgmSpreadSheetHistoryFormatCellAction>();
    History()->EndAction();
    EXPECT_EQ(History()->RedoActionCount(), 0);
    EXPECT_EQ(History()->UndoActionCount(), 1);
    // An action that ends empty raises no event, even though it has dropped the redo action.
    EXPECT_EQ(events, before);
}

TEST_F(HistoryTest, UndoCountsAndEvents)
{
    History()->Undo(0);
    History()->Undo(-1);
    // Nothing has been recorded yet, so this finds nothing to undo. Like zero and negative counts,
    // it raises no event.
    History()->Undo(3);
    EXPECT_EQ(events, 0);

    Edit({{1, 1}});
    Edit({{2, 2}});
    Edit({{3, 3}});
    EXPECT_EQ(events, 3);
    History()->Undo(5);
    // Five are asked for and three exist: all three are undone, and the whole call raises a single
    // event.
    EXPECT_EQ(events, 4);
    EXPECT_TRUE(Values().empty());
    EXPECT_EQ(History()->RedoActionCount(), 3);
    // Newest first: the next redo is the oldest undone action.
    History()->Redo(1);
    EXPECT_EQ(Values(), (std::map<int, int>{{1, 1}}));
}

TEST_F(HistoryTest, MaxActionCountDropsTheOldestUndoActions)
{
    History()->SetMaxActionCount(2);
    Edit({{1, 1}});
    Edit({{2, 2}});
    Edit({{3, 3}});
    ASSERT_EQ(History()->UndoActionCount(), 2);
    // The action for key 1 fell out when the third edit went over the limit of 2, so its value can
    // no longer be undone.
    History()->Undo(5);
    EXPECT_EQ(Values(), (std::map<int, int>{{1, 1}}));

    // A negative limit is stored as 0, which means no limit: the history goes on to hold four
    // actions below.
    History()->SetMaxActionCount(-5);
    EXPECT_EQ(History()->MaxActionCount(), 0);
    History()->Redo(2);
    Edit({{4, 4}});
    Edit({{5, 5}});
    History()->Undo(2); // two undo, two redo actions
    const int before = events;
    History()->SetMaxActionCount(3);
    // The limit counts both lists. Two undo and two redo actions make four, one more than 3, and
    // the one to go is the oldest undo action, that of key 2.
    EXPECT_EQ(History()->UndoActionCount(), 1);
    EXPECT_EQ(History()->RedoActionCount(), 2);
    EXPECT_EQ(events, before + 1);
    History()->Undo(1);
    EXPECT_EQ(Values(), (std::map<int, int>{{1, 1}, {2, 2}})) << "the oldest went, not the newest";

    // Redo actions above the limit stay; redoing keeps the redone action.
    History()->SetMaxActionCount(1);
    EXPECT_EQ(History()->UndoActionCount(), 0);
    EXPECT_EQ(History()->RedoActionCount(), 3);
    History()->Redo(1);
    // With three actions in total the history is still above its limit of 1, but redoing does not
    // trim, or the action just redone would be lost at once.
    EXPECT_EQ(History()->UndoActionCount(), 1);
    History()->Undo(1);
    EXPECT_EQ(Values(), (std::map<int, int>{{1, 1}, {2, 2}}));
}

TEST_F(HistoryTest, NestedActionsMakeOneStepOfTheOuterKind)
{
    History()->BeginAction<TgmSpreadSheetHistorySortingAction>();
    SetValue(sheet, 1, 1);
    History()->BeginAction<TgmSpreadSheetHistoryFillCellsAction>();
    SetValue(sheet, 2, 2);
    History()->EndAction();
    SetValue(sheet, 3, 3);
    History()->EndAction();
    ASSERT_EQ(History()->UndoActionCount(), 1);
    EXPECT_EQ(History()->UndoActions(0)->Description(), "Sort Cells");
    // The inner action adds its command to the outer one and its own caption is not used. All
    // three changes are undone together.
    EXPECT_EQ(History()->UndoActions(0)->Count(), 3);
    EXPECT_EQ(History()->UndoActions(1), nullptr);
}

TEST_F(HistoryTest, CanceledOrEmptyActionsAreDropped)
{
    History()->BeginAction<TgmSpreadSheetHistoryClearCellsAction>();
    SetValue(sheet, 1, 1);
    // Passing true cancels the action: its record is thrown away, but the changes already made
    // stay.
    History()->EndAction(true);
    EXPECT_EQ(History()->UndoActionCount(), 0);
    EXPECT_EQ(Values(), (std::map<int, int>{{1, 1}})) << "nothing is rolled back";
    EXPECT_EQ(events, 0);
}

TEST_F(HistoryTest, ChangesOutsideAnActionJoinByCompatibility)
{
    SetValue(sheet, 1, 1);
    SetValue(sheet, 1, 2);
    SetValue(sheet, 2, 7);
    ASSERT_EQ(History()->UndoActionCount(), 2);
    EXPECT_EQ(History()->UndoActions(0)->Description(), "Cell Editing");
    EXPECT_EQ(History()->UndoActions(0)->Count(), 2);
    History()->Undo(2);
    EXPECT_TRUE(Values().empty());
    // Redoes the older step, whose two commands take key 1 from 0 to 1 and on to 2.
    History()->Redo(1);
    EXPECT_EQ(Values(), (std::map<int, int>{{1, 2}}));
}

TEST_F(HistoryTest, NothingIsRecordedWhileOff)
{
    History()->Lock();
    SetValue(sheet, 1, 1);
    EXPECT_FALSE(History()->CanAddCommand());
    History()->Unlock();
    EXPECT_EQ(History()->UndoActionCount(), 0);

    book.OptionsBehavior()->SetHistory(false);
    SetValue(sheet, 2, 2);
    EXPECT_EQ(History()->UndoActionCount(), 0);
    book.OptionsBehavior()->SetHistory(true);

    book.State().Include(sssReading);
    SetValue(sheet, 3, 3);
    book.State().Exclude(sssReading);
    EXPECT_EQ(History()->UndoActionCount(), 0);

    // Leaving the outermost lock clears; switching recording off clears.
    Edit({{4, 4}});
    History()->Lock();
    History()->Lock();
    History()->Unlock();
    // The inner unlock leaves the history as it is; only the last one clears it.
    EXPECT_EQ(History()->UndoActionCount(), 1);
    History()->Unlock();
    EXPECT_EQ(History()->UndoActionCount(), 0);
    // Key 4 already holds 4, and setting an equal value records nothing, so another value is
    // needed to get a step.
    Edit({{4, 5}});
    book.OptionsBehavior()->SetHistory(false);
    EXPECT_EQ(History()->UndoActionCount(), 0);
}

TEST_F(HistoryTest, AddingASheetEmptiesTheHistory)
{
    Edit({{1, 1}});
    History()->Undo(1);
    Edit({{2, 2}});
    History()->Undo(1);
    Edit({{3, 3}});
    // Each new edit cleared the redo list, so only the last edit is left at this point, as an undo
    // action.
    ASSERT_GT(History()->UndoActionCount() + History()->RedoActionCount(), 0);
    book.AddSheet();
    EXPECT_EQ(History()->UndoActionCount(), 0);
    EXPECT_EQ(History()->RedoActionCount(), 0);
}

// Clearing or locking while an action is open: the commands recorded after
// it make actions of their own, each stored once (a second store would free
// the action twice).
TEST_F(HistoryTest, ClearOrUnlockInsideAnOpenActionStoresEachActionOnce)
{
    const std::function<void()> interruptions[] = {
        [this] { History()->Clear(); },
        [this] {
            History()->Lock();
            History()->Unlock();
        },
    };
    for (const auto& interrupt : interruptions) {
        History()->Clear();
        sheet->Values.clear();
        History()->BeginAction<TgmSpreadSheetHistoryMoveCellsAction>();
        SetValue(sheet, 1, 1);
        // Throws away the open action along with the change of key 1, while the BeginAction above
        // still waits for its EndAction.
        interrupt();
        SetValue(sheet, 2, 2);
        SetValue(sheet, 2, 3);
        History()->EndAction();
        // The two changes of key 2 joined in an action of their own, which was stored when they
        // were recorded. EndAction must not store it again.
        ASSERT_EQ(History()->UndoActionCount(), 1);
        EXPECT_EQ(History()->UndoActions(0)->Description(), "Cell Editing");
        History()->Undo(1);
        EXPECT_EQ(Values(), (std::map<int, int>{{1, 1}}));
        EXPECT_EQ(History()->UndoActionCount(), 0);
    }

    // Locked when the action began, unlocked before its first change.
    History()->Clear();
    History()->Lock();
    History()->BeginAction<TgmSpreadSheetHistoryMoveCellsAction>();
    History()->Unlock();
    SetValue(sheet, 5, 5);
    History()->EndAction();
    EXPECT_EQ(History()->UndoActionCount(), 1);
}

TEST_F(HistoryTest, FailedUndoKeepsTheActionAndRestoresState)
{
    Selection().SelectCell(2, 2);
    Edit({{1, 1}, {2, 2}});
    Selection().SelectCell(8, 8);
    const int before = events;
    TValueCommand::OnSwap = [] { throw EgmException("disk on fire"); };
    // The hook throws before the first swap, so both values are still in place and the action
    // stays whole, ready to be undone again.
    EXPECT_THROW(History()->Undo(1), EgmException);
    TValueCommand::OnSwap = nullptr;
    EXPECT_EQ(History()->UndoActionCount(), 1);
    EXPECT_EQ(History()->RedoActionCount(), 0);
    EXPECT_FALSE(History()->InProcess());
    EXPECT_EQ(events, before);
    // The selection from before the operation came back all the same.
    EXPECT_EQ(Selection().FocusedRow(), 2);
    // Recording works again, and the action can still be undone.
    History()->Undo(1);
    EXPECT_TRUE(Values().empty());
}

TEST_F(HistoryTest, ClearDuringUndoWaitsForTheStepToEnd)
{
    Edit({{1, 1}, {2, 2}});
    // The hook runs for both commands of the action. Clearing at once would destroy the action
    // while its commands are running, so the history waits until both values are back and empties
    // itself then.
    TValueCommand::OnSwap = [this] { History()->Clear(); };
    History()->Undo(1);
    TValueCommand::OnSwap = nullptr;
    EXPECT_TRUE(Values().empty());
    EXPECT_EQ(History()->UndoActionCount(), 0);
    EXPECT_EQ(History()->RedoActionCount(), 0);
}

TEST_F(HistoryTest, AnOpenEditorTakesUndoOver)
{
    Edit({{1, 1}});
    sheet->TestController()->EditorSteps = 0;
    // The recorded edit is still in the history, but the open editor reports no steps of its own.
    EXPECT_EQ(History()->UndoActionCount(), 0);
    sheet->TestController()->EditorSteps = 1;
    EXPECT_EQ(History()->UndoActionCount(), 1);
    History()->Undo(1);
    EXPECT_EQ(sheet->TestController()->EditorUndos, 1);
    EXPECT_EQ(Values(), (std::map<int, int>{{1, 1}}));
    sheet->TestController()->EditorSteps = -1;
    // With the editor closed the history's action is available again, untouched by the undo that
    // the editor took.
    History()->Undo(1);
    EXPECT_TRUE(Values().empty());
}

TEST(HistoryActions, CaptionsAreLocalised)
{
    TgmSpreadSheet book;
    TuiLocalizer& localizer = TuiLocalizer::Instance();
    // The localizer is shared by the whole program, so the locale is noted here and put back at
    // the end for the tests that follow.
    const int saved = localizer.Locale();
    auto edit = TgmSpreadSheetHistoryEditCellAction::Create(book.History());
    auto insert = TgmSpreadSheetHistoryInsertCellsAction::Create(book.History());
    auto plain = TgmSpreadSheetHistoryAction::Create(book.History());
    EXPECT_EQ(edit->Description(), "Cell Editing");
    EXPECT_EQ(insert->Description(), "Insert Cells");
    EXPECT_EQ(plain->Description(), "");
    localizer.SetLocale(TuiLocalizer::LocaleRussian);
    // The action was made before the switch, so the caption is looked up when it is asked for and
    // not stored at creation.
    EXPECT_EQ(edit->Description(), QString::fromUtf8("Правка ячейки"));
    EXPECT_EQ(TgmSpreadSheetHistoryChangeRowColumnItemAction::Create(book.History())->Description(),
              QString::fromUtf8("Изменение строки или столбца"));
    localizer.SetLocale(saved);
}

} // namespace
