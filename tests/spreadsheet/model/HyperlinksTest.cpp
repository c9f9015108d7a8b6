// Hyperlinks: value kinds and targets, cells they style, undo, execution
// through the link service.

#include "support/CellTestFixture.h"

#include "platform/LinkOpenService.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/Selection.h"

#include <gtest/gtest.h>

namespace {

// Runs hyperlinks on the first sheet of a two-sheet workbook, from the text given to SetValue to
// what Execute does with it. The value decides the kind of link: a reference moves the selection
// inside the workbook, while a file or web address goes to the link service. That service is
// replaced by an object that notes each target and answers as the test tells it, so nothing is
// really opened. Links also write text and font into the cells they cover, and the tests follow
// those cells through deletion, undo and redo.
class TScriptedLinks : public IuiLinkOpenService
{
public:
    QStringList Opened;
    // False makes the service report a failure, which Execute turns into an exception.
    bool Answer = true;
    bool OpenLink(const QString& ATarget) override
    {
        Opened << ATarget;
        return Answer;
    }
};

struct HyperlinksTest : TWorkbookTest
{
    HyperlinksTest()
    {
        Second = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet(QStringLiteral("Sheet2")));
        // Execute is expected to switch to Sheet2, which shows only if another sheet is active
        // before.
        Book.SetActiveSheetIndex(0);
        // Cell changes go to the workbook's own history here.
        Sheet->SetCellsHistory(dynamic_cast<IgmSpreadSheetCellsHistory*>(Book.History()));
        Book.Services().SetLinkOpener(&Links);
    }

    TgmSpreadSheetHyperlinks* List() const { return Sheet->Hyperlinks(); }
    bool Underlined(int ARow, int AColumn) const
    {
        TgmSpreadSheetCell* cell = Sheet->GetCell(ARow, AColumn);
        // A missing cell counts as not underlined, so the checks after an undo hold whether it
        // leaves a blank cell or none.
        return cell && cell->StyleHandle()->Font()->Style.Contains(fsUnderline);
    }

    TgmSpreadSheetTableView* Second;
    TScriptedLinks Links;
};

TEST_F(HyperlinksTest, ValueKindsAndTargets)
{
    struct Case
    {
        QString Value;
        TgmSpreadSheetHyperlinkValueType Type;
        // The value without the mark of its kind: "=Sheet2!B3" is stored as "Sheet2!B3", and an
        // e-mail link keeps only the address, without prefix and subject.
        QString Stored;
        QString Read;
    };
    const Case cases[] = {
        {"mailto:a@b?subject=x", hvtEMail, "a@b", "mailto:a@b?subject=x"},
        {"  MAILTO:team@example.org  ", hvtEMail, "team@example.org", "mailto:team@example.org"},
        {"=Sheet2!B3", hvtReference, "Sheet2!B3", "=Sheet2!B3"},
        {"=C4:D5", hvtReference, "C4:D5", "=C4:D5"},
        {"http://example.com/x", hvtFileOrWebPage, "http://example.com/x", "http://example.com/x"},
        {"/home/user/book.xlsx", hvtFileOrWebPage, "/home/user/book.xlsx", "/home/user/book.xlsx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value.toStdString());
        TgmSpreadSheetHyperlink* link = List()->Add(5, 5);
        link->SetValue(c.Value);
        EXPECT_EQ(link->ValueType(), c.Type);
        EXPECT_EQ(link->GetStoredValue(), c.Stored);
        EXPECT_EQ(link->Value(), c.Read);
        EXPECT_TRUE(link->AssignedValues().Contains(havValue));
        // The next case uses the same cell, so it must start without a link there.
        List()->Delete(link);
    }
    TgmSpreadSheetHyperlink* mail = List()->Add(0, 0);
    mail->SetValue(QStringLiteral("mailto:a@b?subject=Hello there"));
    EXPECT_EQ(mail->GetEMailSubject(), "Hello there");

    TgmSpreadSheetHyperlink* place = List()->Add(1, 0);
    place->SetValue(QStringLiteral("=Sheet2!B3"));
    EXPECT_EQ(place->GetReferenceSheet(), Second);
    // The rectangle takes columns before rows, so B3 is left 1, top 2. Add(row, column) takes them
    // the other way round.
    EXPECT_EQ(place->GetReferenceArea(), TRect(1, 2, 1, 2));
    EXPECT_TRUE(place->IsValid());
    // Same text but for case: no change.
    Book.History()->SetEnabled(true);
    place->SetValue(QStringLiteral("=sheet2!b3"));
    // Recording was switched on just before, so a count of zero speaks for the last SetValue
    // alone.
    EXPECT_EQ(Book.History()->UndoActionCount(), 0);
    // A deleted target sheet leaves the reference without a target.
    Book.DeleteSheet(Second);
    EXPECT_EQ(place->GetReferenceSheet(), nullptr);
    EXPECT_FALSE(place->IsValid());
}

TEST_F(HyperlinksTest, AreasAndLookup)
{
    EXPECT_EQ(List()->Add(QStringLiteral("A1:B2"))->Area(), TRect(0, 0, 1, 1));
    EXPECT_THROW(List()->Add(QStringLiteral("not an area")), EgmSpreadSheetError);
    TgmSpreadSheetHyperlink* inner = List()->Add(QStringLiteral("B2"));
    EXPECT_EQ(List()->FindItem(1, 1), inner); // the last one wins
    // A1 lies in the first link only, while B2 above lies in both.
    EXPECT_EQ(List()->FindItem(QStringLiteral("A1")), List()->First());
    EXPECT_EQ(List()->FindItem(5, 5), nullptr);
    // Text that is no cell throws, since there is no row 0. A proper cell without a link only
    // gives null.
    EXPECT_THROW(List()->FindItem(QStringLiteral("A0")), EgmSpreadSheetError);
    // The area is B2:D4. It holds the B2 link wholly but only a corner of A1:B2, and touching is
    // not enough to be deleted.
    List()->DeleteItemsInArea(TRect(1, 1, 3, 3));
    EXPECT_EQ(List()->Count(), 1);
}

TEST_F(HyperlinksTest, DisplayTextAndCellStyle)
{
    Cell(0, 0)->SetAsString(QStringLiteral("mine"));
    TgmSpreadSheetCell* bold = Cell(0, 1);
    // Bold is set before the link exists, to show later that deleting the link does not reset the
    // whole font.
    bold->Style()->Font()->SetStyle({fsBold});
    TgmSpreadSheetHyperlink* link = List()->Add(QStringLiteral("A1:B1"));
    link->SetValue(QStringLiteral("http://example.com"));
    // A cell that has text keeps it when the link gets its value, and the link takes that text as
    // its display text.
    EXPECT_EQ(Sheet->GetCell(0, 0)->GetAsString(), "mine");
    EXPECT_EQ(link->DisplayText(), "mine");
    EXPECT_TRUE(Underlined(0, 0));
    EXPECT_EQ(Sheet->GetCell(0, 1)->StyleHandle()->Font()->Color, gmSpreadSheetDefaultHyperlinkTextColor);
    link->SetDisplayText(QStringLiteral("Example"));
    // Setting the display text, in contrast, overwrites the first cell of the area.
    EXPECT_EQ(Sheet->GetCell(0, 0)->GetAsString(), "Example");

    // An empty cell takes the value as its text.
    TgmSpreadSheetHyperlink* other = List()->Add(3, 3);
    other->SetValue(QStringLiteral("=Sheet2!A1"));
    // The text is the stored form, without the equals sign: with it the cell would hold what looks
    // like a formula.
    EXPECT_EQ(Sheet->GetCell(3, 3)->GetAsString(), "Sheet2!A1");

    // Removing takes back the underline and colour only.
    List()->Delete(link);
    EXPECT_FALSE(Underlined(0, 1));
    EXPECT_TRUE(Sheet->GetCell(0, 1)->StyleHandle()->Font()->Style.Contains(fsBold));
    EXPECT_EQ(Sheet->GetCell(0, 1)->StyleHandle()->Font()->Color,
              Book.CellStyles()->DefaultStyle()->Font()->Color);
}

TEST_F(HyperlinksTest, UndoAndRedo)
{
    StartRecording();
    TgmSpreadSheetHyperlink* link = List()->Add(QStringLiteral("C3"));
    link->SetValue(QStringLiteral("http://a"));
    // Adding the link and setting its value are two steps in the history, so it takes two undos to
    // empty the list and two redos to fill it.
    Book.History()->Undo();
    Book.History()->Undo();
    EXPECT_EQ(List()->Count(), 0);
    EXPECT_FALSE(Underlined(2, 2));
    Book.History()->Redo();
    Book.History()->Redo();
    ASSERT_EQ(List()->Count(), 1);
    // The link is fetched from the list again, as the pointer from before the undo may no longer
    // be the one listed.
    EXPECT_EQ(List()->Last()->Value(), "http://a");
    EXPECT_EQ(List()->Last()->Area(), TRect(2, 2, 2, 2));
    EXPECT_TRUE(Underlined(2, 2));

    // Deleting the first of three and undoing puts it back first.
    List()->Add(QStringLiteral("D4"))->SetValue(QStringLiteral("http://b"));
    List()->Add(QStringLiteral("E5"))->SetValue(QStringLiteral("http://c"));
    List()->Delete(List()->First());
    EXPECT_EQ(List()->First()->Value(), "http://b");
    // One undo takes back the deletion alone. The link must return to its old index, since the
    // later of two overlapping links wins a lookup.
    Book.History()->Undo();
    ASSERT_EQ(List()->Count(), 3);
    EXPECT_EQ(List()->First()->Value(), "http://a");
    EXPECT_TRUE(Underlined(2, 2));
    Book.History()->Redo();
    EXPECT_EQ(List()->Count(), 2);
    EXPECT_EQ(List()->First()->Value(), "http://b");

    // A change of value and its undo.
    List()->First()->SetValue(QStringLiteral("mailto:x@y"));
    Book.History()->Undo();
    // The kind goes back together with the text, from e-mail to web page.
    EXPECT_EQ(List()->First()->ValueType(), hvtFileOrWebPage);
    EXPECT_EQ(List()->First()->Value(), "http://b");
}

TEST_F(HyperlinksTest, Execute)
{
    TgmSpreadSheetHyperlink* place = List()->Add(0, 0);
    place->SetValue(QStringLiteral("=Sheet2!B3"));
    place->Execute();
    EXPECT_EQ(Book.ActiveSheet(), Second);
    // B3 is row 2, column 1, counted from zero.
    EXPECT_EQ(Second->Selection()->FocusedRow(), 2);
    EXPECT_EQ(Second->Selection()->FocusedColumn(), 1);
    EXPECT_TRUE(place->AssignedValues().Contains(havExecuted));
    // A reference is followed inside the workbook and must not reach the link service.
    EXPECT_TRUE(Links.Opened.isEmpty());

    TgmSpreadSheetHyperlink* web = List()->Add(1, 0);
    web->SetValue(QStringLiteral("http://example.com"));
    web->Execute();
    EXPECT_EQ(Links.Opened, QStringList{"http://example.com"});

    Links.Answer = false;
    TgmSpreadSheetHyperlink* refused = List()->Add(2, 0);
    refused->SetValue(QStringLiteral("/bin/sh"));
    EXPECT_THROW(refused->Execute(), EgmSpreadSheetHyperlinkExecuteError);
    // The executed mark is set only after success, so a refused link does not count as visited.
    EXPECT_FALSE(refused->AssignedValues().Contains(havExecuted));

    // The workbook's handler may take over.
    Book.OnHyperlinkExecute = [](TgmSpreadSheetHyperlink*) { return true; };
    // The service would still answer false, so the absence of an exception shows that a handler
    // returning true replaces the default opening.
    EXPECT_NO_THROW(refused->Execute());
}

} // namespace
