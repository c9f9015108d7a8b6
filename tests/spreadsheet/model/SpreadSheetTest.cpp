/*
 * Drives a whole workbook through its sheet collection, change processing and protection. Each
 * test builds its own workbook, so no state passes from one to the next. Changes made under
 * BeginUpdate are gathered and processed when the outermost EndUpdate is reached; without a lock
 * they are processed at once, and errors come out of the call that made the change. Events,
 * listeners and dialogs are replaced by logging or scripted ones, so a test can check the order
 * and number of calls.
 */
#include "platform/Exception.h"
#include "spreadsheet/model/base/DialogServices.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/FormulaController.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/protection/ProtectionInfo.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"

#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "support/ScriptedDialogs.h"

namespace {

// Lists the captions by sheet index, so one comparison covers both names and positions.
QStringList Captions(const TgmCustomSpreadSheet& book)
{
    QStringList result;
    for (int i = 0; i < book.SheetCount(); ++i)
        result << book.Sheets(i)->Caption();
    return result;
}

TEST(SpreadSheet, StartsWithOneActiveWorksheet)
{
    TgmSpreadSheet book;
    // Must stop the test on failure, since the lines below read sheet 0.
    ASSERT_EQ(book.SheetCount(), 1);
    EXPECT_EQ(book.Sheets(0)->Caption(), "Sheet1");
    EXPECT_EQ(book.ActiveSheetIndex(), 0);
    EXPECT_NE(book.ActiveSheetAsTable(), nullptr);
    EXPECT_FALSE(book.Modified());
}

TEST(SpreadSheet, DefaultCaptionsTakeTheFirstFreeNumber)
{
    TgmSpreadSheet book;
    book.AddSheet();
    book.AddSheet();
    EXPECT_EQ(Captions(book), QStringList({"Sheet1", "Sheet2", "Sheet3"}));
    // Frees the number 2. The next sheet takes it but is appended at the end, so the captions are
    // no longer in numeric order.
    book.DeleteSheet(book.Sheets(1));
    book.AddSheet();
    EXPECT_EQ(Captions(book), QStringList({"Sheet1", "Sheet3", "Sheet2"}));
}

TEST(SpreadSheet, CaptionsAreUniqueIgnoringCaseAndCut)
{
    TgmSpreadSheet book;
    // A caption that is already taken, here with different case, adds nothing and returns the
    // existing sheet.
    EXPECT_EQ(book.AddSheet("sheet1"), book.Sheets(0));
    EXPECT_EQ(book.SheetCount(), 1);

    const QString longCaption(40, u'x');
    TgmSpreadSheetCustomView* first = book.AddSheet(longCaption);
    EXPECT_EQ(first->Caption(), QString(31, u'x'));
    // The cut caption is taken: the prefix gives way to the first free number.
    TgmSpreadSheetCustomView* second = book.AddSheet(longCaption + "y");
    // The limit of 31 includes the number, so one character of the prefix is dropped: 30 times x
    // plus "1".
    EXPECT_EQ(second->Caption(), QString(30, u'x') + "1");
}

TEST(SpreadSheet, RenameRefusesDuplicatesAndBlanks)
{
    TgmSpreadSheet book;
    TgmSpreadSheetCustomView* second = book.AddSheet();
    // A refused rename raises EuiAbort and leaves the old caption in place, which the next line
    // confirms.
    EXPECT_THROW(second->SetCaption("SHEET1"), EuiAbort);
    EXPECT_EQ(second->Caption(), "Sheet2");
    book.Sheets(0)->SetCaption("SHEET1"); // a change of case alone is not applied
    EXPECT_EQ(book.Sheets(0)->Caption(), "Sheet1");
    EXPECT_THROW(second->SetCaption("   "), EuiAbort);
    EXPECT_EQ(second->Caption(), "Sheet2");
    second->SetCaption("Data 2019");
    EXPECT_EQ(second->Caption(), "Data 2019");
    // In spreadsheet references a sheet name with a space has to be quoted, as in 'Data 2019'!A1,
    // while Sheet1 can stand bare.
    EXPECT_TRUE(second->IsCaptionTextDelimited());
    EXPECT_FALSE(book.Sheets(0)->IsCaptionTextDelimited());
}

TEST(SpreadSheet, IndexOutOfRangeRaises)
{
    TgmSpreadSheet book;
    // There is a single sheet, so 1 is the first index past the end.
    EXPECT_THROW(book.Sheets(1), EuiArgumentOutOfRange);
    EXPECT_THROW(book.VisibleSheets(-1), EuiArgumentOutOfRange);
}

TEST(SpreadSheet, HidingSheetsMovesTheActiveSheet)
{
    TgmSpreadSheet book;
    book.AddSheet();
    book.AddSheet();
    book.AddSheet(); // Sheet1..Sheet4
    book.SetActiveSheetIndex(2);
    book.Sheets(2)->SetVisible(false);
    EXPECT_EQ(book.ActiveSheetIndex(), 1) << "nearest visible sheet before it";
    // Sheet 0 is not active, so hiding it moves nothing. It does leave no visible sheet before
    // index 1, and hiding that one makes the search turn to the sheets after it.
    book.Sheets(0)->SetVisible(false);
    book.Sheets(1)->SetVisible(false);
    EXPECT_EQ(book.ActiveSheetIndex(), 3) << "first visible when none lies before";
    EXPECT_EQ(book.VisibleSheetCount(), 1);
    book.Sheets(3)->SetVisible(false);
    EXPECT_EQ(book.ActiveSheet(), nullptr);
    // A hidden sheet gets a rectangle off the visible area. QRect corners are inclusive, so it
    // measures 1 by 1 and isEmpty() would not detect it.
    EXPECT_EQ(book.Sheets(3)->Bounds(), QRect(QPoint(-1, -1), QPoint(-1, -1)));
}

TEST(SpreadSheet, MovingSheetsKeepsTheActiveSheet)
{
    TgmSpreadSheet book;
    book.AddSheet();
    book.AddSheet();
    TgmSpreadSheetCustomView* active = book.Sheets(1);
    book.SetActiveSheet(active);
    // Sheet1 goes from 0 to 2, and the active Sheet2 slides from index 1 to 0. The active sheet is
    // kept by identity, not by its index.
    book.Sheets(0)->SetIndex(2); // across the active sheet
    EXPECT_EQ(book.ActiveSheet(), active);
    EXPECT_EQ(Captions(book), QStringList({"Sheet2", "Sheet3", "Sheet1"}));
    active->SetIndex(0);
    EXPECT_EQ(book.ActiveSheet(), active);
    EXPECT_EQ(book.ActiveSheetIndex(), 0);
}

TEST(SpreadSheet, DeletingTheActiveSheetActivatesItsNeighbour)
{
    TgmSpreadSheet book;
    book.AddSheet();
    book.AddSheet();
    int notifications = 0;
    book.OnActiveSheetChanged = [&](TgmCustomSpreadSheet*) { ++notifications; };
    book.SetActiveSheetIndex(1);
    // The activation above is not what is being counted, so the counter starts again right before
    // the deletion.
    notifications = 0;
    book.DeleteSheet(book.Sheets(1));
    EXPECT_EQ(book.ActiveSheet()->Caption(), "Sheet3");
    EXPECT_EQ(notifications, 1);
    // Removes an inactive sheet in front of the active one: the sheet stays the same while its
    // index drops from 1 to 0.
    book.DeleteSheet(book.Sheets(0));
    EXPECT_EQ(book.ActiveSheet()->Caption(), "Sheet3");
    EXPECT_EQ(book.ActiveSheetIndex(), 0);
}

TEST(SpreadSheet, InsertSheetAndStructureProtection)
{
    TgmSpreadSheet book;
    book.AddSheet();
    TgmSpreadSheetCustomView* inserted = book.InsertSheet(-1, "New");
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(inserted->Index(), 0);
    EXPECT_EQ(book.ActiveSheet(), inserted);
    book.OptionsProtection()->SetProtected(true);
    // On a protected structure InsertSheet returns null and does not raise, so callers have to
    // check the result.
    EXPECT_EQ(book.InsertSheet(0, "Other"), nullptr);
}

TEST(SpreadSheet, ClearAllLeavesNoSheets)
{
    TgmSpreadSheet book;
    book.AddSheet();
    book.ClearAll();
    EXPECT_EQ(book.SheetCount(), 0);
    EXPECT_EQ(book.ActiveSheet(), nullptr);
    // With no sheets left the numbering starts again at 1, and the first sheet added becomes the
    // active one.
    EXPECT_EQ(book.AddSheet()->Caption(), "Sheet1");
    EXPECT_EQ(book.ActiveSheetIndex(), 0);
}

// Records the notifications and events in the order they arrive.
class TRecorder : public IgmSpreadSheetListener, public IgmSpreadSheetListener2
{
public:
    explicit TRecorder(QStringList* log, QString name) : FLog(log), FName(std::move(name)) {}
    void DataChanged(TgmCustomSpreadSheet*) override { *FLog << FName + ":data"; }
    void ActiveSheetChanged(TgmCustomSpreadSheet*) override { *FLog << FName + ":active"; }
    void DefinedNamesChanged(TgmCustomSpreadSheet*) override {}

private:
    // Not owned. Several recorders and event handlers write to the same list, which is what makes
    // their relative order visible.
    QStringList* FLog;
    QString FName;
};

TEST(SpreadSheet, ChangeProcessingOrderAndOneNotificationPerOuterLock)
{
    TgmSpreadSheet book;
    QStringList log;
    TRecorder first(&log, "first"), last(&log, "last");
    book.AddListener(&first);
    book.AddListener(&last);
    book.AddListener(&first); // once only
    book.OnDataChanged = [&](TgmCustomSpreadSheet*) { log << "OnDataChanged"; };
    book.OnLayoutChanged = [&](TgmCustomSpreadSheet*) { log << "OnLayoutChanged"; };
    book.OnModifiedChanged = [&](TgmCustomSpreadSheet*) { log << "OnModifiedChanged"; };

    // Two nested locks: the inner EndUpdate must stay silent, and the outer one processes the
    // workbook's and the sheet's changes together.
    book.BeginUpdate();
    book.BeginUpdate();
    book.AddChanges({sscData, sscModified});
    book.Sheets(0)->AddChanges({sscData});
    book.EndUpdate();
    EXPECT_TRUE(log.isEmpty());
    book.EndUpdate();
    // Data, then the workbook's layout, then the modified flag; the sheets do
    // their layout once the workbook is done; the data listeners come last,
    // last registered first.
    EXPECT_EQ(log, QStringList({"OnDataChanged", "OnLayoutChanged", "OnModifiedChanged", "OnLayoutChanged",
                                "last:data", "first:data"}));
    EXPECT_TRUE(book.Modified());
    EXPECT_TRUE(book.Changes().IsEmpty());
    // The recorders are destroyed before the workbook, which was declared first, so they must be
    // unregistered here.
    book.RemoveListener(&first);
    book.RemoveListener(&last);
}

class TCircularController : public TgmSpreadSheetFormulaController
{
public:
    using TgmSpreadSheetFormulaController::TgmSpreadSheetFormulaController;
    // Fails on each check, which stands for a workbook whose formulas refer to themselves.
    void CheckCircularReferences() override { throw EgmSpreadSheetCircularReferencesError("circular"); }
};

TEST(SpreadSheet, CircularWarningStillNotifiesDataListeners)
{
    TgmSpreadSheet book;
    book.SetFormulaController(std::make_unique<TCircularController>(&book));
    QStringList log;
    TRecorder recorder(&log, "r");
    book.AddListener(&recorder);
    // No lock is held, so processing runs inside AddChanges and the error reaches this caller. The
    // listener must still have been told about the data by then.
    EXPECT_THROW(book.AddChanges({sscData}), EgmSpreadSheetCircularReferencesError);
    EXPECT_EQ(log, QStringList({"r:data"}));
    // The processing state has to be cleared on the error path too, not just after a normal run.
    EXPECT_FALSE(book.ProcessingChanges());
    book.RemoveListener(&recorder);
}

TEST(SpreadSheet, LayoutOfInactiveSheetWaitsUntilShown)
{
    TgmSpreadSheet book;
    TgmSpreadSheetCustomView* second = book.AddSheet();
    // The count is compared after LayoutChanged: the inactive sheet is marked dirty but not
    // recalculated. Activating it then does the pending work.
    const int before = second->ViewInfo()->RecalculationCount();
    second->LayoutChanged();
    EXPECT_TRUE(second->ViewInfo()->IsDirty());
    EXPECT_EQ(second->ViewInfo()->RecalculationCount(), before);
    second->SetActive(true);
    EXPECT_FALSE(second->ViewInfo()->IsDirty());
}

TEST(SpreadSheet, ProtectAndUnprotectThroughTheDialogs)
{
    TgmSpreadSheet book;
    TScriptedDialogs dialogs;
    book.SetDialogs(&dialogs);
    book.Protect();
    EXPECT_EQ(dialogs.protectShown, 1);
    book.OptionsProtection()->SetProtected(true);
    book.OptionsProtection()->SetProtectionInfo(std::make_unique<TgmSpreadSheetStandardProtectionInfo>(QStringLiteral("secret")));
    book.Protect();
    // The count stays at 1, so the second Protect call returned before it reached the dialog.
    EXPECT_EQ(dialogs.protectShown, 1) << "no dialog on a protected workbook";

    dialogs.typed = "wrong";
    EXPECT_THROW(book.Unprotect(), EgmSpreadSheetInvalidPasswordError);
    EXPECT_TRUE(book.OptionsProtection()->Protected());
    // The wrong password is still typed in, yet nothing is raised: a cancelled dialog ends
    // Unprotect before the password is checked.
    dialogs.answer = false;
    book.Unprotect();
    EXPECT_TRUE(book.OptionsProtection()->Protected());
    dialogs.answer = true;
    dialogs.typed = "secret";
    book.Unprotect();
    EXPECT_FALSE(book.OptionsProtection()->Protected());

    // Starts with a leftover value to show that the typed text replaces it and is not appended.
    QString password = "stale";
    dialogs.typed = "p";
    EXPECT_TRUE(book.DoGetPassword(password));
    EXPECT_EQ(password, "p");
    // The dialog would still answer true, so a false result shows that the event handler decides
    // when one is set.
    book.OnGetPassword = [](TgmCustomSpreadSheet*, QString& p) { p = "event"; return false; };
    EXPECT_FALSE(book.DoGetPassword(password));
}

} // namespace
