/*
 * Checks how a sheet's view options, print options and conditional formatting rules report their
 * changes, and how a view list owns and addresses its sheets. A setter hands change flags to the
 * sheet, whose ProcessChanges writes them to the Processed log before the base class passes them
 * on. Workbook processing can come back to the sheet with further rounds, so the tests mostly read
 * the first log entry, which holds the setter's own flags. The fixture resets the log and the
 * workbook's modified flag before each test, and tests with several steps reset them again in
 * between.
 */
#include "platform/Exception.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/SheetConditionalFormatting.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/model/ViewList.h"
#include "spreadsheet/model/Options.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/QtPrinters.h"

namespace {

// The names come out in enum order, not in the order the flags were raised: a set of sscModified
// and sscData reads "Data,Modified". Expected strings in the tests must keep to that order.
QString FlagsText(TgmSpreadSheetChanges AChanges)
{
    // Each position must equal the numeric value of its TgmSpreadSheetChange, because the loop
    // casts the index to the enum. The loop bound of 8 has to grow with this array, or a new flag
    // would be missing from the text.
    static const char* names[] = {"Data", "Layout", "Zoom", "Style", "Dimension", "OptionsPrint", "Modified", "BiDiMode"};
    QStringList result;
    for (int i = 0; i < 8; ++i)
        if (AChanges.Contains(TgmSpreadSheetChange(i)))
            result << QString::fromLatin1(names[i]);
    return result.join(u',');
}

// A worksheet stand-in: the sheet's options, print options and rule
// container, its protection, and the flags each change processing started
// with.
class TTestSheet : public TgmSpreadSheetCustomView,
                   public IgmSpreadSheetTableViewOptionsOwner,
                   public IgmSpreadSheetConditionalFormattingOwner
{
public:
    using TgmSpreadSheetCustomView::TgmSpreadSheetCustomView;
    // Has the signature AddSheet takes as a factory. The sheet comes back without its sub-objects:
    // OptionsPrint and ConditionalFormatting stay null until CreateSubClasses has run.
    static std::unique_ptr<TgmSpreadSheetCustomView> Create(TgmCustomSpreadSheet* AOwner)
    {
        return std::make_unique<TTestSheet>(AOwner);
    }

    TgmSpreadSheetSheetProtectionOptions Protection;
    // One entry per processing round, oldest first. It grows until a test clears it.
    QStringList Processed;
    std::unique_ptr<TgmSpreadSheetTableViewOptionsPrint> OptionsPrint;
    std::unique_ptr<TgmSpreadSheetConditionalFormatting> ConditionalFormatting;

    // The cast holds because CreateOptions makes exactly this type of options object.
    TgmSpreadSheetTableViewOptions& TableOptions() { return static_cast<TgmSpreadSheetTableViewOptions&>(*Options()); }

    void CreateSubClasses() override
    {
        // The base goes first, so that its own parts exist before the print options and the rule
        // container are given a pointer to this sheet.
        TgmSpreadSheetCustomView::CreateSubClasses();
        OptionsPrint = std::make_unique<TgmSpreadSheetTableViewOptionsPrint>(this);
        ConditionalFormatting = std::make_unique<TgmSpreadSheetConditionalFormatting>(this);
    }

    // IgmSpreadSheetTableViewOptionsOwner
    TgmSpreadSheetSheetProtectionOptions* GetOptionsProtection() const override
    {
        // The getter is const but its callers need a writable object: SetProtected on the view
        // options changes Protection through this pointer.
        return const_cast<TgmSpreadSheetSheetProtectionOptions*>(&Protection);
    }

    // IgmSpreadSheetConditionalFormattingOwner
    TgmSpreadSheetCellStyles* GetCellStyles() const override { return nullptr; }
    TgmSpreadSheetFormulaController* GetFormulaController() const override { return SpreadSheet()->FormulaController(); }
    // The class name is needed here. A plain BeginUpdate() would call this override again and
    // recurse without end; the same goes for EndUpdate.
    void BeginUpdate() override { TgmSpreadSheetCustomView::BeginUpdate(); }
    void EndUpdate() override { TgmSpreadSheetCustomView::EndUpdate(); }
    TRect GetSelectionArea() const override { return TRect(); }
    // Takes the resolved value, so a sheet left at the default follows the workbook's reading
    // direction.
    bool IsRightToLeft() const override { return TableOptions().ActualRightToLeftLayout(); }

protected:
    std::unique_ptr<TgmSpreadSheetCustomViewOptions> CreateOptions() override
    {
        return std::make_unique<TgmSpreadSheetTableViewOptions>(this);
    }
    void ProcessChanges() override
    {
        // Logged before the base call, since processing can change the pending flags and start
        // further rounds. Each entry therefore shows what its round started with.
        Processed << FlagsText(Changes());
        TgmSpreadSheetCustomView::ProcessChanges();
        // As the worksheet does once it has shown the focused cell.
        RemoveChanges({sscZoom});
    }

private:
    // Const members such as IsRightToLeft need this overload. Tests hold a non-const sheet and so
    // get the public one.
    const TgmSpreadSheetTableViewOptions& TableOptions() const
    {
        return static_cast<const TgmSpreadSheetTableViewOptions&>(*Options());
    }
};

struct TSheetFixture : ::testing::Test
{
    // Must stay declared ahead of Sheet, whose initializer already calls AddSheet on the workbook.
    TgmSpreadSheet Book;
    TTestSheet* Sheet = static_cast<TTestSheet*>(Book.AddSheet(QStringLiteral("Test"), &TTestSheet::Create));

    void SetUp() override
    {
        // Building the workbook and adding the sheet happen before SetUp. The log is emptied last,
        // so nothing from construction or from this reset reaches a test.
        Book.SetModified(false);
        Sheet->Processed.clear();
    }
};

using SheetOptions = TSheetFixture;

// The cases share one options object and run in order. Each sets a different property to a value
// other than its current one, so no case is a no-op because of an earlier one.
TEST_F(SheetOptions, EveryOptionChangeReachesTheSheetWithModified)
{
    auto& options = Sheet->TableOptions();
    const struct
    {
        std::function<void()> change;
        // Compared with the first round's text and also printed on failure to tell the cases
        // apart.
        const char* flags;
    } cases[] = {
        {[&] { options.SetDefaultColumnWidth(100); }, "Layout,Modified"},
        {[&] { options.SetDefaultRowHeight(30); }, "Layout,Modified"},
        {[&] { options.SetGridLines(bFalse); }, "Layout,Modified"},
        {[&] { options.SetHeaders(bFalse); }, "Layout,Modified"},
        {[&] { options.SetHorizontalScrollBar(bFalse); }, "Layout,Modified"},
        {[&] { options.SetVerticalScrollBar(bFalse); }, "Layout,Modified"},
        {[&] { options.SetShowFormulas(bTrue); }, "Data,Modified"},
        {[&] { options.SetZeroValues(bFalse); }, "Data,Modified"},
        {[&] { options.SetRightToLeftLayout(bTrue); }, "Modified,BiDiMode"},
        {[&] { options.SetZoomFactor(150); }, "Layout,Zoom,Modified"},
    };
    for (const auto& c : cases) {
        Sheet->Processed.clear();
        Book.SetModified(false);
        c.change();
        // Has to be an ASSERT: first() on an empty list is not allowed, so the test must stop here
        // if nothing was reported.
        ASSERT_FALSE(Sheet->Processed.isEmpty()) << c.flags;
        EXPECT_EQ(Sheet->Processed.first(), QString::fromLatin1(c.flags));
        EXPECT_TRUE(Book.Modified()) << c.flags;
        // The same value again reports nothing.
        Sheet->Processed.clear();
        c.change();
        EXPECT_TRUE(Sheet->Processed.isEmpty()) << c.flags;
    }
}

// Zoom is held within 45 to 400, and a default size does not go below 0. Clamping comes before the
// comparison with the current value, so 44 after 45 counts as no change.
TEST_F(SheetOptions, ZoomAndSizesAreClamped)
{
    auto& options = Sheet->TableOptions();
    EXPECT_EQ(options.ZoomFactor(), 100);
    EXPECT_EQ(options.DefaultColumnWidth(), 85);
    EXPECT_EQ(options.DefaultRowHeight(), 20);
    options.SetZoomFactor(500);
    EXPECT_EQ(options.ZoomFactor(), 400);
    options.SetZoomFactor(10);
    EXPECT_EQ(options.ZoomFactor(), 45);
    Sheet->Processed.clear();
    options.SetZoomFactor(44); // clamps to the current value: no report
    EXPECT_TRUE(Sheet->Processed.isEmpty());
    options.SetDefaultRowHeight(-5);
    EXPECT_EQ(options.DefaultRowHeight(), 0);

    // The row height was just clamped to 0, and scaling 0 would prove nothing, so both sizes go
    // back to their starting values.
    options.SetDefaultColumnWidth(85);
    options.SetDefaultRowHeight(20);
    Sheet->Processed.clear();
    Book.SetModified(false);
    options.ChangeScale(3, 2);
    // 85 * 3 / 2 is 127.5 and rounds up to 128, where truncation would give 127. The height, 20 *
    // 3 / 2, is exactly 30.
    EXPECT_EQ(options.DefaultColumnWidth(), 128);
    EXPECT_EQ(options.DefaultRowHeight(), 30);
    // A new resolution relayouts but leaves the document unmodified.
    EXPECT_EQ(Sheet->Processed.value(0), "Layout");
    EXPECT_FALSE(Book.Modified());
}

// The source differs from the target in zoom, grid lines, formulas and column width. The first
// three must arrive, while the width of 40 must not replace the target's 85.
TEST_F(SheetOptions, AssignCopiesDisplayAndZoomButKeepsTheDefaultSizes)
{
    TTestSheet* other = static_cast<TTestSheet*>(Book.AddSheet(QStringLiteral("Other"), &TTestSheet::Create));
    other->TableOptions().SetZoomFactor(200);
    other->TableOptions().SetGridLines(bFalse);
    other->TableOptions().SetShowFormulas(bTrue);
    other->TableOptions().SetDefaultColumnWidth(40);
    // Both sheets live in the same workbook, so rounds set off while preparing the source are
    // dropped before the copy is measured.
    Sheet->Processed.clear();

    Sheet->TableOptions().Assign(other->TableOptions());
    EXPECT_EQ(Sheet->TableOptions().ZoomFactor(), 200);
    EXPECT_EQ(Sheet->TableOptions().GridLines(), bFalse);
    EXPECT_EQ(Sheet->TableOptions().ShowFormulas(), bTrue);
    EXPECT_EQ(Sheet->TableOptions().DefaultColumnWidth(), 85);
    // One report for the whole copy (the later rounds are the workbook
    // processing what it passed back).
    EXPECT_EQ(Sheet->Processed.value(0), "Data,Layout,Zoom,Modified");
}

// An option that was not set on the sheet takes the workbook's value at the time of the call, so
// later workbook changes show through. An explicit bTrue or bFalse on the sheet wins in both
// directions.
TEST_F(SheetOptions, ActualValuesFollowTheWorkbookForDefault)
{
    auto& options = Sheet->TableOptions();
    TgmSpreadSheetOptionsView& workbookView = *Book.OptionsView();
    EXPECT_TRUE(options.ActualGridLines());
    EXPECT_TRUE(options.ActualHeaders());
    EXPECT_FALSE(options.ActualShowFormulas());
    workbookView.SetGridLines(false);
    EXPECT_FALSE(options.ActualGridLines());
    // The workbook still says false here, so a true result can come from the sheet's own value
    // alone.
    options.SetGridLines(bTrue);
    EXPECT_TRUE(options.ActualGridLines());
    workbookView.SetGridLines(true);
    options.SetGridLines(bFalse);
    EXPECT_FALSE(options.ActualGridLines());

    workbookView.SetShowFormulas(true);
    EXPECT_TRUE(options.ActualShowFormulas());
    workbookView.SetZeroValues(false);
    EXPECT_FALSE(options.ActualZeroValues());
    workbookView.SetHorizontalScrollBar(false);
    EXPECT_FALSE(options.ActualHorizontalScrollBar());

    EXPECT_FALSE(options.ActualRightToLeftLayout());
    Book.SetBiDiMode(bdRightToLeft);
    EXPECT_TRUE(options.ActualRightToLeftLayout());
    // The workbook stays right to left, yet the sheet's explicit value decides.
    options.SetRightToLeftLayout(bFalse);
    EXPECT_FALSE(options.ActualRightToLeftLayout());
}

// The view options keep no protection state of their own. Reading and writing both go through
// GetOptionsProtection to the sheet's Protection object, which is why the test checks one side
// after changing the other.
TEST_F(SheetOptions, ProtectedIsTheSheetsProtectionSwitch)
{
    auto& options = Sheet->TableOptions();
    EXPECT_FALSE(options.Protected());
    Sheet->Protection.SetProtected(true);
    EXPECT_TRUE(options.Protected());
    options.SetProtected(false);
    EXPECT_FALSE(Sheet->Protection.Protected());
}

// Listens for print-option changes of the workbook's sheets.
class TPrintListener : public IgmSpreadSheetOptionsPrintListener
{
public:
    // Holds one entry per notification, so a test can check the number of calls as well as the
    // sender.
    QList<TgmSpreadSheetCustomView*> Senders;
    void DataChanged(TgmCustomSpreadSheet*) override {}
    void OptionsPrintChanged(TgmSpreadSheetCustomView* ASender) override { Senders << ASender; }
};

TEST_F(SheetOptions, PrintOptionChangesMarkModifiedAndNotify)
{
    TPrintListener listener;
    Book.AddListener(&listener);
    auto& print = *Sheet->OptionsPrint;
    // Covers page, margins, header and footer, page breaks, print area and printing switches.
    // Nested objects such as the margins must pass their change up to the sheet too.
    const std::function<void()> changes[] = {
        [&] { print.Page().SetOrientation(oppoLandscape); },
        [&] { print.Page().Margins().SetTop(2); },
        [&] { print.HeaderFooter().CommonHeader().SetCenterSection(QStringLiteral("&A")); },
        [&] { print.Pagination().RowPageBreaks().Add(10); },
        [&] { print.Source().Area().SetRect(TRect(0, 0, 3, 9)); },
        // The printing switches report like every other setting.
        [&] { print.Printing().SetBlackAndWhite(bTrue); },
        [&] { print.Printing().SetCopies(2); },
        [&] { print.Printing().SetDraft(bTrue); },
        [&] { print.Printing().SetHorizontalCentered(bTrue); },
        [&] { print.Printing().SetVerticalCentered(bTrue); },
        [&] { print.Printing().SetPageOrder(opppOverThenDown); },
    };
    int index = 0;
    for (const auto& change : changes) {
        Book.SetModified(false);
        Sheet->Processed.clear();
        listener.Senders.clear();
        change();
        // value(0) gives an empty string when the log is empty, so a missing report fails the
        // comparison and the loop goes on to the next setting.
        EXPECT_EQ(Sheet->Processed.value(0), QStringLiteral("OptionsPrint,Modified")) << index;
        EXPECT_TRUE(Book.Modified()) << index;
        // The list must hold the sheet exactly once: a second notification for the same change
        // would fail as well.
        EXPECT_EQ(listener.Senders, QList<TgmSpreadSheetCustomView*>{Sheet}) << index;
        ++index;
    }
    // The listener is a local and the workbook a fixture member that outlives the test body, so it
    // has to be unregistered before it goes out of scope.
    Book.RemoveListener(&listener);
}

TEST_F(SheetOptions, PrintOptionsReportOnceInsideTheirLock)
{
    auto& print = *Sheet->OptionsPrint;
    // The lock covers the nested groups too: changes in Page, Printing and Source are held back
    // and come out as one report at EndUpdate.
    print.BeginUpdate();
    print.Page().SetScale(50);
    print.Printing().SetCopies(3);
    print.Source().SetGridLines(bTrue);
    EXPECT_TRUE(Sheet->Processed.isEmpty());
    print.EndUpdate();
    EXPECT_EQ(Sheet->Processed.value(0), "OptionsPrint,Modified");

    // A detached copy reports to no sheet.
    TgmSpreadSheetTableViewOptionsPrint copy(nullptr);
    // Taken while scale 50 and 3 copies are set. The later Reset of the original must not touch
    // it, as it serves as the source for putting the settings back.
    copy.Assign(print);
    EXPECT_EQ(copy.Page().Scale(), 50);
    EXPECT_EQ(copy.Printing().Copies(), 3u);
    EXPECT_EQ(copy.Source().GridLines(), bTrue);

    Sheet->Processed.clear();
    print.Reset();
    EXPECT_EQ(Sheet->Processed.value(0), "OptionsPrint,Modified");
    // SetScale(50) had also switched the scale mode, so Reset must return the mode to its default
    // and not just the number.
    EXPECT_EQ(print.Page().ScaleMode(), oppsmDefault);
    EXPECT_EQ(print.Printing().Copies(), 0u);

    Sheet->Processed.clear();
    print.Assign(copy);
    EXPECT_EQ(Sheet->Processed.value(0), "OptionsPrint,Modified");
    // The mode travels with the copy: Reset left oppsmDefault, and Assign brings back the
    // oppsmAdjustToScale that came with scale 50.
    EXPECT_EQ(print.Page().ScaleMode(), oppsmAdjustToScale);
}

// The undo recording of conditional formatting, written down.
class TRuleHistory : public IgmSpreadSheetConditionalFormattingHistory
{
public:
    // Returned by CanAddCommand. Set to false, it plays a history that takes no commands, as
    // during an undo.
    bool Accepting = true;
    QStringList Log;
    bool CanAddCommand() const override { return Accepting; }
    void BeginChangeConditionalFormattingAction() override { Log << QStringLiteral("begin"); }
    void EndAction(bool ACanceled) override { Log << (ACanceled ? QStringLiteral("cancel") : QStringLiteral("end")); }
    void AddCreateRuleCommand(TgmSpreadSheetConditionalFormatting&, TRule& ARule) override
    {
        // Reads the index at the time of the call, so "create 0" also shows that the rule already
        // had its place in the list.
        Log << QStringLiteral("create %1").arg(ARule.Index());
    }
    void AddChangeRuleCommand(TgmSpreadSheetConditionalFormatting&, TRule& ARule) override
    {
        Log << QStringLiteral("change %1").arg(ARule.Index());
    }
    void AddChangeRuleIndexCommand(TgmSpreadSheetConditionalFormatting&, int AOldIndex, int ANewIndex) override
    {
        Log << QStringLiteral("index %1>%2").arg(AOldIndex).arg(ANewIndex);
    }
    void AddDeleteRuleCommand(TgmSpreadSheetConditionalFormatting& AFormatting, TRule& ARule) override
    {
        // Writes the rule count as well, which shows the moment of the call: "delete 1 of 2" means
        // the rule was still in the list when it was recorded.
        Log << QStringLiteral("delete %1 of %2").arg(ARule.Index()).arg(AFormatting.RuleCount());
    }
};

// Adds no behaviour. It gives the registry a concrete class with the base constructors, so that
// rules can be created at all.
class TSheetRule : public TgmSpreadSheetConditionalFormattingCustomRule
{
public:
    using TgmSpreadSheetConditionalFormattingCustomRule::TgmSpreadSheetConditionalFormattingCustomRule;
};

const TgmSpreadSheetConditionalFormattingRuleClass& SheetRuleClass()
{
    // Runs on each call, so the tests register the same name repeatedly and rely on getting a
    // usable class reference each time.
    return TgmSpreadSheetConditionalFormattingRuleRegistry::Instance().Register<TSheetRule>(QStringLiteral("TSheetRule"));
}

TEST_F(SheetOptions, RuleAreaTextIsChecked)
{
    auto& formatting = *Sheet->ConditionalFormatting;
    // With several base classes the interface pointer can differ from the sheet pointer, so the
    // cast picks the matching base before comparing.
    EXPECT_EQ(formatting.Owner(), static_cast<IgmSpreadSheetConditionalFormattingOwner*>(Sheet));
    // The texts fail in different ways: row 0 does not exist, nothing is given, the end of the
    // range is missing, and the row comes before the column.
    for (const char* text : {"A0", "", "B2:", "1A"}) {
        try {
            formatting.Add(QString::fromLatin1(text), SheetRuleClass());
            ADD_FAILURE() << text;
        } catch (const EgmSpreadSheetError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("The \"%1\" cells reference is invalid").arg(QLatin1String(text)));
        }
    }
    EXPECT_EQ(formatting.RuleCount(), 0);
    auto* rule = formatting.Add(QStringLiteral("B2:C5"), SheetRuleClass());
    // Areas are zero-based and inclusive, in the order left, top, right, bottom: B is 1, row 2 is
    // 1, C is 2 and row 5 is 4.
    EXPECT_EQ(rule->Area(), TRect(1, 1, 2, 4));
    EXPECT_EQ(formatting.Add(QStringLiteral("C:C"), SheetRuleClass())->Area().Left, 2);
}

TEST_F(SheetOptions, RuleChangesAreRecordedAndMarkModified)
{
    TRuleHistory history;
    auto& formatting = *Sheet->ConditionalFormatting;
    formatting.SetHistory(&history);
    EXPECT_EQ(formatting.History(), &history);

    // Opens one history action and locks the sheet, so both additions fall between a single
    // "begin" and "end".
    formatting.BeginEditing();
    auto* first = formatting.Add(TRect(0, 0, 1, 1), SheetRuleClass());
    auto* second = formatting.Add(TRect(2, 2, 3, 3), SheetRuleClass());
    // The sheet is locked during the edit: one processing at its end.
    EXPECT_TRUE(Sheet->Processed.isEmpty());
    formatting.EndEditing(false);
    EXPECT_EQ(history.Log, (QStringList{"begin", "create 0", "create 1", "end"}));
    EXPECT_EQ(Sheet->Processed.value(0), "Layout,Style,Modified");
    EXPECT_TRUE(Book.Modified());

    history.Log.clear();
    // Here second has index 1, hence "change 1". Moving it to 0 pushes first to index 1, which is
    // why removing first is logged as "delete 1 of 2".
    second->SetStopIfTrue(true);
    second->SetIndex(0);
    formatting.Remove(first);
    EXPECT_EQ(history.Log, (QStringList{"change 1", "index 1>0", "delete 1 of 2"}));

    // Nothing is recorded while the history refuses (an undo runs).
    history.Log.clear();
    history.Accepting = false;
    second->SetStopIfTrue(false);
    formatting.Add(SheetRuleClass());
    formatting.Clear();
    // The flag change, the addition and the removals leave no rule commands. What remains is one
    // action frame with nothing inside.
    EXPECT_EQ(history.Log, (QStringList{"begin", "end"}));
    EXPECT_EQ(formatting.RuleCount(), 0);
}

TEST(ViewList, OwnsSheetsInOrderAndBroadcasts)
{
    TgmSpreadSheet book;
    // Declared after the workbook, so the list and the sheets it owns are destroyed before the
    // workbook they were created with.
    TgmSpreadSheetViewList list;
    auto make = [&] {
        auto sheet = TTestSheet::Create(&book);
        // The sheets are made without AddSheet, so this step has to be done by hand.
        sheet->CreateSubClasses();
        return sheet;
    };
    auto owned = make();
    // The plain pointer is taken before the move, which leaves owned null. It serves to recognise
    // the sheet later.
    TgmSpreadSheetCustomView* a = owned.get();
    list.Add(std::move(owned));
    owned = make();
    TgmSpreadSheetCustomView* b = owned.get();
    list.Insert(0, std::move(owned));
    owned = make();
    TgmSpreadSheetCustomView* c = owned.get();
    list.Add(std::move(owned));
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items(0), b);
    EXPECT_EQ(list.IndexOf(c), 2);
    // The list held b, a, c. The second index is the final position, so the result is a, c, b.
    list.Move(0, 2);
    EXPECT_EQ(list.Items(2), b);
    EXPECT_EQ(list.Items(0), a);
    EXPECT_THROW(list.Items(3), EuiArgumentOutOfRange);
    EXPECT_THROW(list.Insert(5, nullptr), EuiArgumentOutOfRange);

    for (int i = 0; i < list.Count(); ++i)
        static_cast<TTestSheet*>(list[i])->Processed.clear();
    list.AddChanges({sscData});
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_EQ(static_cast<TTestSheet*>(list[i])->Processed, QStringList{"Data"}) << i;

    // Loaded: a sheet read with its form keeps no modified flag.
    book.BeginUpdate();
    // The workbook lock keeps the flag pending, so the check after Loaded looks at flags that
    // processing has not already consumed.
    list.AddChanges({sscModified});
    list.Loaded();
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_FALSE(list[i]->Changes().Contains(sscModified)) << i;
    book.EndUpdate();

    // Index 1 is c in the order a, c, b. Ownership passes to the caller, so the later Clear
    // destroys just a and b.
    std::unique_ptr<TgmSpreadSheetCustomView> taken = list.Extract(1);
    EXPECT_EQ(taken.get(), c);
    EXPECT_EQ(list.Count(), 2);
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
}

} // namespace
