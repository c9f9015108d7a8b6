// Edit Hyperlink: the texts it builds from its boxes as tables, and the
// dialog driven through its widgets, offscreen, for each kind of link.
#include "spreadsheet/dialogs/HyperlinkDialog.h"
#include "spreadsheet/dialogs/controllers/DialogMessages.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/history/History.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

namespace {

TEST(HyperlinkEditingTest, ValuesAndTheAutomaticDisplayText)
{
    // A sheet name is put in apostrophes only where it needs them: My Sheet has a blank, Data does
    // not. The mail subject is trimmed first, and a subject of blanks alone adds no "?subject=" at
    // all.
    const struct
    {
        QString Value;
        QString Expected;
    } values[] = {
        {gmHyperlinkPlaceValue(QStringLiteral("My Sheet"), QStringLiteral("B2")), QStringLiteral("='My Sheet'!B2")},
        {gmHyperlinkPlaceValue(QStringLiteral("Data"), QStringLiteral("A1:C3")), QStringLiteral("=Data!A1:C3")},
        {gmHyperlinkNameValue(QStringLiteral("Total")), QStringLiteral("=Total")},
        {gmHyperlinkEMailValue(QStringLiteral("mailto:a@b.c"), QStringLiteral("  Hello there ")),
         QStringLiteral("mailto:a@b.c?subject=Hello there")},
        {gmHyperlinkEMailValue(QStringLiteral("mailto:a@b.c"), QStringLiteral("   ")), QStringLiteral("mailto:a@b.c")},
    };
    for (const auto& v : values)
        EXPECT_EQ(v.Value, v.Expected);
    const char* const display[][2] = {
        {"='My Sheet'!B2", "'My Sheet'!B2"},
        {"http://www.example.com", "www.example.com"},
        {"mailto:a@b.c?subject=Hi", "a@b.c?subject=Hi"},
        {"ftp://host/file", "ftp://host/file"},
    };
    for (const auto& d : display)
        EXPECT_EQ(gmHyperlinkAutomaticDisplayText(QString::fromLatin1(d[0])), QLatin1String(d[1])) << d[0];
}

TEST(HyperlinkEditingTest, TypingAidsPrefixTheAddressAndTheMailOnlyWhenCharactersAreAdded)
{
    QString text = QStringLiteral("www.ex");
    int caret = 6;
    EXPECT_TRUE(gmHyperlinkAddressTypingAid(text, caret));
    EXPECT_EQ(text, QStringLiteral("http://www.ex"));
    EXPECT_EQ(caret, 13);
    // The text now starts with the prefix, so a second call reports no change. Without this the
    // prefix would pile up with each keystroke.
    EXPECT_FALSE(gmHyperlinkAddressTypingAid(text, caret));
    text = QStringLiteral("example.com");
    EXPECT_FALSE(gmHyperlinkAddressTypingAid(text, caret));

    // Previous is the text before the edit. The prefix is added only when the text has grown and
    // does not start with it yet: "ailto:a" has 7 characters after 8 and stays, "ailto:ab" has 8
    // after 7 and gets the prefix.
    const struct
    {
        const char* Text;
        const char* Previous;
        const char* Expected;
    } mails[] = {
        {"a", "", "mailto:a"},
        {"ailto:a", "mailto:a", "ailto:a"}, // a deleted character does not bring it back
        {"ailto:ab", "ailto:a", "mailto:ailto:ab"},
        {"mailto:ab", "mailto:a", "mailto:ab"},
        {"", "", ""},
    };
    for (const auto& m : mails) {
        QString mail = QString::fromLatin1(m.Text);
        int at = int(mail.size());
        gmHyperlinkEMailTypingAid(mail, at, QString::fromLatin1(m.Previous));
        EXPECT_EQ(mail, QLatin1String(m.Expected)) << m.Text;
    }
}

// The book must be declared before the sheet pointer, because members are initialised in order of
// declaration and the pointer is taken from the book.
struct HyperlinkDialogTest : ::testing::Test
{
    TgmSpreadSheet book;
    TgmSpreadSheetTableView* sheet = book.ActiveSheetAsTable();

    HyperlinkDialogTest()
    {
        // Links to places and names are formulas such as ='My Sheet'!B2, so the engine is
        // installed before a test creates one. A1 is selected because a new link goes to the
        // selected cell.
        gmSpreadSheetInstallFormulaEngine(book);
        book.OptionsBehavior()->SetHistory(true);
        sheet->Selection()->SelectCell(0, 0);
    }
    // Does what follows a click on OK: hands the form's edited link to the sheet. A null target
    // adds a link, any other target is the link to change. The check is an EXPECT because
    // GoogleTest's ASSERT macros cannot be used in a function that returns a value.
    TgmSpreadSheetHyperlink* Apply(TgmSpreadSheetEditHyperlinkDialogForm& AForm, TgmSpreadSheetHyperlink* ATarget)
    {
        EXPECT_TRUE(AForm.OKButton()->isEnabled());
        return sheet->Hyperlinks()->AddOrChange(AForm.EditingHyperlink(), ATarget);
    }
};

TEST_F(HyperlinkDialogTest, AWebAddressIsInsertedWithItsAutomaticTextAndEditedAgain)
{
    TgmSpreadSheetEditHyperlinkDialogForm form(nullptr);
    // Null in place of a link opens the form for inserting: there is nothing to remove, and OK
    // stays disabled until an address is entered.
    form.Initialize(sheet, nullptr);
    EXPECT_EQ(form.windowTitle(), sgmHyperlinkEditorInsertCaption.Text());
    // The form is never shown, so isVisible would be false for each of its widgets. isVisibleTo
    // asks whether the button would appear if the form did.
    EXPECT_FALSE(form.RemoveLinkButton()->isVisibleTo(&form));
    EXPECT_FALSE(form.OKButton()->isEnabled());
    QLineEdit* address = form.AddressEdit();
    address->setFocus();
    address->insert(QStringLiteral("www.example.com"));
    EXPECT_EQ(address->text(), QStringLiteral("http://www.example.com"));
    EXPECT_EQ(form.DisplayTextEdit()->text(), QStringLiteral("www.example.com"));
    TgmSpreadSheetHyperlink* link = Apply(form, nullptr);
    ASSERT_EQ(sheet->Hyperlinks()->Count(), 1);
    EXPECT_EQ(link->Value(), QStringLiteral("http://www.example.com"));
    EXPECT_EQ(sheet->GetCell(0, 0)->DisplayText(), QStringLiteral("http://www.example.com"));

    TgmSpreadSheetEditHyperlinkDialogForm again(nullptr);
    // With an existing link the form opens for editing and picks its page from the link's value.
    again.Initialize(sheet, link);
    EXPECT_EQ(again.windowTitle(), sgmHyperlinkEditorEditCaption.Text());
    EXPECT_TRUE(again.RemoveLinkButton()->isVisibleTo(&again));
    EXPECT_EQ(again.ActivePage(), hvtFileOrWebPage);
    EXPECT_EQ(again.AddressEdit()->text(), QStringLiteral("http://www.example.com"));
}

TEST_F(HyperlinkDialogTest, APlaceOnASheetWithABlankIsQuotedAndResolves)
{
    TgmSpreadSheetCustomView* other = book.AddSheet();
    other->SetCaption(QStringLiteral("My Sheet"));
    // Note holds a text, not a reference, so the tree leaves it out. It comes before Target both
    // in order of adding and by alphabet, so Target's place among the names differs from its place
    // in the tree.
    book.DefinedNames()->Add(QStringLiteral("Note"), QStringLiteral("=\"text\""));
    book.DefinedNames()->Add(QStringLiteral("Target"), QStringLiteral("='My Sheet'!$C$3"));
    TgmSpreadSheetEditHyperlinkDialogForm form(nullptr);
    form.Initialize(sheet, nullptr);
    form.SetActivePage(hvtReference);
    QTreeWidget* tree = form.PlaceTree();
    // The counts are asserted before items are fetched, since the tree returns null for an index
    // out of range and the next lines use the items directly.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* sheets = tree->topLevelItem(0);
    ASSERT_EQ(sheets->childCount(), 2);
    EXPECT_EQ(sheets->child(1)->text(0), QStringLiteral("'My Sheet'"));
    // Only names that are cell references are offered.
    QTreeWidgetItem* names = tree->topLevelItem(1);
    ASSERT_EQ(names->childCount(), 1);
    EXPECT_EQ(names->child(0)->text(0), QStringLiteral("Target"));

    tree->setCurrentItem(sheets->child(1));
    form.CellReferenceEdit()->setText(QStringLiteral("B2"));
    // setText does not emit textEdited, which Qt keeps for edits by the user. The test emits it by
    // hand so that the form reacts as it would to typing.
    form.CellReferenceEdit()->textEdited(QStringLiteral("B2"));
    EXPECT_EQ(form.DisplayTextEdit()->text(), QStringLiteral("'My Sheet'!B2"));
    TgmSpreadSheetHyperlink* link = Apply(form, nullptr);
    EXPECT_EQ(link->ValueType(), hvtReference);
    EXPECT_EQ(link->GetReferenceSheet(), other);
    // Areas count from zero, column first, so B2 is column 1, row 1.
    EXPECT_EQ(link->GetReferenceArea(), TRect(1, 1, 1, 1));

    // The name is found again in the tree behind the name that is no
    // cell reference.
    tree->setCurrentItem(names->child(0));
    // The existing link is passed as the target, so it is changed to point to the name instead of
    // a second link being added.
    TgmSpreadSheetHyperlink* named = Apply(form, link);
    TgmSpreadSheetEditHyperlinkDialogForm again(nullptr);
    again.Initialize(sheet, named);
    EXPECT_EQ(again.ActivePage(), hvtReference);
    ASSERT_NE(again.PlaceTree()->currentItem(), nullptr);
    EXPECT_EQ(again.PlaceTree()->currentItem()->text(0), QStringLiteral("Target"));
}

TEST_F(HyperlinkDialogTest, AnEMailLinkGetsItsPrefixAndTrimmedSubject)
{
    TgmSpreadSheetEditHyperlinkDialogForm form(nullptr);
    form.Initialize(sheet, nullptr);
    form.SetActivePage(hvtEMail);
    form.EMailEdit()->setFocus();
    // The first character brings in the prefix. The next insert goes in at the caret, so the full
    // address comes out right only if the caret was moved behind the "a".
    form.EMailEdit()->insert(QStringLiteral("a"));
    EXPECT_EQ(form.EMailEdit()->text(), QStringLiteral("mailto:a"));
    form.EMailEdit()->insert(QStringLiteral("@b.c"));
    form.SubjectEdit()->setText(QStringLiteral(" Hi "));
    form.SubjectEdit()->textEdited(QStringLiteral(" Hi "));
    // The automatic text joins both boxes: the address without "mailto:" and the subject without
    // its outer blanks.
    EXPECT_EQ(form.DisplayTextEdit()->text(), QStringLiteral("a@b.c?subject=Hi"));
    TgmSpreadSheetHyperlink* link = Apply(form, nullptr);
    EXPECT_EQ(link->ValueType(), hvtEMail);
    EXPECT_EQ(link->GetEMailSubject(), QStringLiteral("Hi"));

    // A number in the linked cell: the display box is locked.
    sheet->CreateCell(0, 0)->SetAsFloat(5);
    TgmSpreadSheetEditHyperlinkDialogForm again(nullptr);
    again.Initialize(sheet, link);
    EXPECT_FALSE(again.DisplayTextEdit()->isEnabled());
    // The box shows a fixed caption in place of the cell's content, because a number is not text
    // that could be edited here.
    EXPECT_EQ(again.DisplayTextEdit()->text(), suiSelectionInDocument.Text());
    // The stored value is one string. On loading it is split again at the subject, and the address
    // box keeps its "mailto:" prefix.
    EXPECT_EQ(again.EMailEdit()->text(), QStringLiteral("mailto:a@b.c"));
    EXPECT_EQ(again.SubjectEdit()->text(), QStringLiteral("Hi"));
}

} // namespace
