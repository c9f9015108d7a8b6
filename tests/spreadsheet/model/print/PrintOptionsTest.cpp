/*
 * Checks the option groups that hold the print settings of a spreadsheet table view: starting
 * values, limits, copying, reset and change reports. Each group is built inside a TObserved, whose
 * callback counts the reports and remembers their sender. A test changes the group or one of its
 * nested objects, then compares the stored values with the running count. The counts fix the
 * contract: a real change reports once, an equal value stays silent, and Assign or Reset joins
 * many changes into one report. Counts add up within a test, so an inserted setter call shifts the
 * numbers expected after it.
 */
#include "platform/Exception.h"
#include "spreadsheet/model/print/HeaderFooterOptions.h"
#include "spreadsheet/model/print/PrintOptions.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts the reports of one group.
template <typename TGroup>
struct TObserved
{
    // The counter and the sender stand before Group because members are built in declaration
    // order. A report sent from the group's constructor would therefore land in a live counter,
    // and the group is destroyed before them.
    int Reports = 0;
    TuiPersistent* LastSender = nullptr;
    TuiPersistent Sender;
    // The callback captures this, so it is valid only while the wrapper stays at its address. The
    // tests keep each wrapper as a local variable for that reason.
    std::unique_ptr<TGroup> Group = std::make_unique<TGroup>(
        [this](TuiPersistent* ASender) {
            ++Reports;
            LastSender = ASender;
        },
        &Sender);
    // An arrow reaches the group and a dot reaches the wrapper: page->Scale() is the option,
    // page.Reports is the counter.
    TGroup* operator->() { return Group.get(); }
};

// A fresh group must hold its defaults without having reported them, or a view would be told of
// changes while it is still being built.
TEST(PrintOptions, GroupsStartResetWithoutReporting)
{
    TObserved<TgmSpreadSheetTableViewOptionsPrintPage> page;
    EXPECT_EQ(page->Scale(), 100);
    EXPECT_EQ(page->ScaleMode(), oppsmDefault);
    EXPECT_EQ(page->Orientation(), oppoDefault);
    EXPECT_EQ(page->FitToWidth(), 0u);
    EXPECT_FALSE(page->Margins().Assigned());
    EXPECT_FALSE(page->Paper().Assigned());
    EXPECT_EQ(page.Reports, 0);

    TObserved<TgmSpreadSheetTableViewOptionsPrintHeaderFooter> headerFooter;
    EXPECT_FALSE(headerFooter->Assigned());
    // The Actual getters give the effective value of a setting nobody has made, so they can be
    // true while Assigned is still false.
    EXPECT_TRUE(headerFooter->ActualAlignWithMargins());
    EXPECT_TRUE(headerFooter->ActualScaleWithDocument());
    EXPECT_EQ(headerFooter.Reports, 0);

    TObserved<TgmSpreadSheetTableViewOptionsPrintSource> source;
    EXPECT_EQ(source->CellComments(), psccNone);
    EXPECT_EQ(source->ActualErrorIndication(), pseiDisplayText);
    EXPECT_FALSE(source->ActualGridLines());
    EXPECT_FALSE(source->Area().Assigned());
    EXPECT_EQ(source.Reports, 0);

    TObserved<TgmSpreadSheetTableViewOptionsPrintPrinting> printing;
    EXPECT_EQ(printing->ActualPageOrder(), opppDownThenOver);
    EXPECT_FALSE(printing->ActualBlackAndWhite());
    EXPECT_EQ(printing.Reports, 0);
}

TEST(PrintOptions, ScaleAndFitToSwitchTheScaleMode)
{
    TObserved<TgmSpreadSheetTableViewOptionsPrintPage> page;
    // The scale is limited rather than refused: 5 becomes 10 and 1000 becomes 400. The call
    // changes both the scale and its mode but reports once.
    page->SetScale(5);
    EXPECT_EQ(page->Scale(), 10);
    EXPECT_EQ(page->ScaleMode(), oppsmAdjustToScale);
    EXPECT_EQ(page.Reports, 1);
    page->SetScale(1000);
    EXPECT_EQ(page->Scale(), 400);

    // Asking for a fit switches the mode and leaves the scale alone, so the 400 is still there
    // when the mode goes back. A fit value of 0 does not leave the fit mode.
    page->SetFitToWidth(2);
    EXPECT_EQ(page->FitToWidth(), 2u);
    EXPECT_EQ(page->ScaleMode(), oppsmFitToPage);
    page->SetFitToHeight(0);
    EXPECT_EQ(page->ScaleMode(), oppsmFitToPage);
    EXPECT_EQ(page->Scale(), 400);

    // An equal scale still switches the mode back.
    page->SetScale(400);
    EXPECT_EQ(page->ScaleMode(), oppsmAdjustToScale);
    EXPECT_EQ(page.LastSender, &page.Sender);
}

TEST(PrintOptions, PageAssignKeepsTheSourceScaleMode)
{
    TObserved<TgmSpreadSheetTableViewOptionsPrintPage> source;
    source->SetScale(50);
    source->SetFitToWidth(3);
    // The mode is set last on purpose, because SetFitToWidth has just switched it to fitting. A
    // copy that went through the same setters without restoring the mode would end as
    // oppsmFitToPage and fail below.
    source->SetScaleMode(oppsmAdjustToScale);
    source->SetOrientation(oppoLandscape);
    source->Margins().SetTop(1.5);
    source->Paper().SetSizeID(9);

    TObserved<TgmSpreadSheetTableViewOptionsPrintPage> dest;
    dest->Assign(*source.Group);
    // Scale, fit, mode, orientation, margin and paper all change here, yet the receiver hears of
    // it once.
    EXPECT_EQ(dest.Reports, 1);
    EXPECT_EQ(dest->Scale(), 50);
    EXPECT_EQ(dest->FitToWidth(), 3u);
    EXPECT_EQ(dest->ScaleMode(), oppsmAdjustToScale);
    EXPECT_EQ(dest->Orientation(), oppoLandscape);
    EXPECT_EQ(dest->Margins().Top(), 1.5);
    EXPECT_TRUE(dest->Margins().Assigned());
    EXPECT_EQ(dest->Paper().SizeID(), 9);

    // A group of another class is ignored.
    TObserved<TgmSpreadSheetTableViewOptionsPrintSource> other;
    dest->Assign(*other.Group);
    EXPECT_EQ(dest.Reports, 1);
    EXPECT_EQ(dest->Scale(), 50);

    // Reset reaches the nested margins and paper too: it clears their values and their assigned
    // flags, again with a single report.
    dest->Reset();
    EXPECT_EQ(dest.Reports, 2);
    EXPECT_EQ(dest->Scale(), 100);
    EXPECT_EQ(dest->ScaleMode(), oppsmDefault);
    EXPECT_FALSE(dest->Margins().Assigned());
    EXPECT_EQ(dest->Margins().Top(), 0.0);
    EXPECT_FALSE(dest->Paper().Assigned());
    // Nothing left to reset: no report.
    dest->Reset();
    EXPECT_EQ(dest.Reports, 2);
}

TEST(PrintOptions, PaperSizeIdIsLimitedAndAssigns)
{
    // A negative ID becomes 0, while 118 and 256 are kept. The limit is not a plain upper bound:
    // 257 and 300 fall back to 118, not to 256.
    const struct
    {
        int set;
        int stored;
    } cases[] = {{300, 118}, {256, 256}, {-3, 0}, {9, 9}, {118, 118}, {257, 118}};
    for (const auto& c : cases) {
        TObserved<TgmSpreadSheetTableViewOptionsPrintPagePaper> paper;
        paper->SetSizeID(c.set);
        EXPECT_EQ(paper->SizeID(), c.stored) << c.set;
        // Even -3, which is stored as 0, marks the paper as assigned and reports once.
        EXPECT_TRUE(paper->Assigned()) << c.set;
        EXPECT_EQ(paper.Reports, 1) << c.set;
    }

    TObserved<TgmSpreadSheetTableViewOptionsPrintPagePaper> paper;
    paper->SetSizeID(9);
    // The old ID 9 must not come back when a custom size makes the paper assigned again, so SizeID
    // reads 0 afterwards.
    paper->SetAssigned(false);
    paper->CustomSize().SetPoint(QPointF(210, 297));
    EXPECT_EQ(paper->SizeID(), 0);
    EXPECT_TRUE(paper->Assigned());
    paper->Reset();
    EXPECT_FALSE(paper->Assigned());
    EXPECT_EQ(paper->CustomSize().Point(), QPointF());
}

TEST(PrintOptions, MarginsAreIndexedAndAssignOnSet)
{
    TObserved<TgmSpreadSheetTableViewOptionsPrintPageMargins> margins;
    // mLeft and the index 3 name the same margin. A wrong index throws, for reading and for
    // writing, instead of being limited as the scale is.
    margins->SetMargin(TgmSpreadSheetTableViewOptionsPrintPageMargins::mLeft, 0.7);
    EXPECT_EQ(margins->Left(), 0.7);
    EXPECT_EQ(margins->Margin(3), 0.7);
    EXPECT_TRUE(margins->Assigned());
    EXPECT_EQ(margins.Reports, 1);
    EXPECT_THROW(margins->SetMargin(6, 1), EuiArgumentOutOfRange);
    EXPECT_THROW(margins->Margin(-1), EuiArgumentOutOfRange);
}

TEST(PrintOptions, HeaderFooterTextsAssignAndResetUnassigns)
{
    TObserved<TgmSpreadSheetTableViewOptionsPrintHeaderFooter> headerFooter;
    // A change deep inside travels outwards: the section assigns its text, the text assigns the
    // group, and the observer gets one report that carries the group's own sender.
    headerFooter->FirstPageHeader().SetCenterSection(QStringLiteral("&P"));
    EXPECT_TRUE(headerFooter->FirstPageHeader().Assigned());
    EXPECT_TRUE(headerFooter->Assigned());
    EXPECT_EQ(headerFooter.Reports, 1);
    EXPECT_EQ(headerFooter.LastSender, &headerFooter.Sender);

    // Setting a text from another text object changes that text only.
    TObserved<TgmSpreadSheetTableViewOptionsPrintHeaderFooterText> other;
    other->SetLeftSection(QStringLiteral("left"));
    headerFooter->SetCommonFooter(*other.Group);
    EXPECT_EQ(headerFooter->CommonFooter().LeftSection(), QStringLiteral("left"));
    EXPECT_TRUE(headerFooter->CommonFooter().Assigned());
    EXPECT_FALSE(headerFooter->CommonHeader().Assigned());
    EXPECT_EQ(headerFooter->FirstPageHeader().CenterSection(), QStringLiteral("&P"));
    EXPECT_EQ(other->LeftSection(), QStringLiteral("left"));

    headerFooter->FirstPageHeader().Reset();
    EXPECT_FALSE(headerFooter->FirstPageHeader().Assigned());
    EXPECT_TRUE(headerFooter->FirstPageHeader().CenterSection().isEmpty());

    headerFooter->Reset();
    EXPECT_FALSE(headerFooter->Assigned());
    // An explicit bFalse is a setting of its own, since the effective value without one is true.
    // It has to assign the group again after the reset.
    headerFooter->SetScaleWithDocument(bFalse);
    EXPECT_TRUE(headerFooter->Assigned());
    EXPECT_FALSE(headerFooter->ActualScaleWithDocument());
    EXPECT_THROW(headerFooter->CommonHeader().SetSection(3, QString()), EuiArgumentOutOfRange);
}

TEST(PrintOptions, PrintingSwitchesReportTheirChanges)
{
    TObserved<TgmSpreadSheetTableViewOptionsPrintPrinting> printing;
    printing->SetBlackAndWhite(bTrue);
    printing->SetCopies(3);
    printing->SetDraft(bTrue);
    printing->SetHorizontalCentered(bTrue);
    // Six setters give six reports, so an explicit bFalse counts as a change from the initial
    // state as well.
    printing->SetVerticalCentered(bFalse);
    printing->SetPageOrder(opppOverThenDown);
    EXPECT_EQ(printing.Reports, 6);
    printing->SetCopies(3);
    EXPECT_EQ(printing.Reports, 6);
    EXPECT_TRUE(printing->ActualBlackAndWhite());
    EXPECT_TRUE(printing->ActualDraft());
    EXPECT_FALSE(printing->ActualVerticalCentered());
    EXPECT_EQ(printing->ActualPageOrder(), opppOverThenDown);

    TObserved<TgmSpreadSheetTableViewOptionsPrintPrinting> copy;
    copy->Assign(*printing.Group);
    EXPECT_EQ(copy.Reports, 1);
    EXPECT_EQ(copy->Copies(), 3u);
    EXPECT_EQ(copy->PageOrder(), opppOverThenDown);
    // The second copy finds equal values and must stay silent.
    copy->Assign(*printing.Group);
    EXPECT_EQ(copy.Reports, 1);
}

TEST(PrintOptions, PrintRectAssignsOnEverySet)
{
    TObserved<TgmSpreadSheetTableViewOptionsPrintSource> source;
    // The cell A1 is a print area although its rectangle is the reset one.
    source->Area().SetRect(TRect(0, 0, 0, 0));
    EXPECT_TRUE(source->Area().Assigned());
    EXPECT_EQ(source.Reports, 1);
    // The rectangle and the flag are both as they were, so nothing is reported. The first call did
    // report, because it turned the flag on.
    source->Area().SetRect(TRect(0, 0, 0, 0));
    EXPECT_EQ(source.Reports, 1);
    source->RowsToRepeat().SetBottom(2);
    EXPECT_EQ(source->RowsToRepeat().Rect(), TRect(0, 0, 0, 2));
    EXPECT_TRUE(source->RowsToRepeat().Assigned());

    TObserved<TgmSpreadSheetTableViewOptionsPrintSource> copy;
    // The assigned flags are copied one by one. The area stays assigned although its rectangle is
    // all zeros, and the untouched columns stay unassigned.
    copy->Assign(*source.Group);
    EXPECT_TRUE(copy->Area().Assigned());
    EXPECT_EQ(copy->RowsToRepeat().Rect(), TRect(0, 0, 0, 2));
    EXPECT_FALSE(copy->ColumnsToRepeat().Assigned());

    source->Area().Reset();
    EXPECT_FALSE(source->Area().Assigned());
}

TEST(PrintOptions, PageBreakListsReportEveryChange)
{
    TObserved<TgmSpreadSheetTableViewOptionsPrintPagination> pagination;
    auto& rows = pagination->RowPageBreaks();
    // Duplicates are kept and the order is that of adding, so the list becomes 10, 20, 10 with
    // three reports.
    rows.Add(10);
    rows.Add(20);
    rows.Add(10);
    EXPECT_EQ(pagination.Reports, 3);
    // Remove takes out the first match and returns its index, here 0. The later 10 moves to index
    // 1, where SetItem replaces it with 30; these two changes bring the count from 3 to 5.
    EXPECT_EQ(rows.Remove(10), 0);
    EXPECT_EQ(rows.Items(), (std::vector<quint32>{20, 10}));
    rows.SetItem(1, 30);
    EXPECT_EQ(pagination.Reports, 5);
    EXPECT_THROW(rows.Item(2), EuiArgumentOutOfRange);

    TObserved<TgmSpreadSheetTableViewOptionsPrintPagination> copy;
    copy->Assign(*pagination.Group);
    EXPECT_EQ(copy->RowPageBreaks().Items(), (std::vector<quint32>{20, 30}));
    // The whole list arrives as one report, not one for each break.
    EXPECT_EQ(copy.Reports, 1);
    copy->Reset();
    EXPECT_EQ(copy->RowPageBreaks().Count(), 0);
    EXPECT_EQ(copy.Reports, 2);
}

} // namespace
