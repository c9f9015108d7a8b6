// Defined names and external links: captions by scope, lookup, the scope of a
// removed sheet, and the stream record.

#include "support/CellTestFixture.h"

#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "platform/Stream.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// Checks how a workbook's defined names and external links are added, found, renamed and deleted.
// A name is found by its caption, whatever its case, together with its scope: a sheet, or null for
// the whole workbook. The tests change the list through Add, AddOrSet, SetCaption, AddFromStream
// or a sheet's removal, then read it back by index and by name. The expected counts and indexes
// rely on gtest building a new fixture, and so a new workbook, for each test.
struct DefinedNamesTest : TWorkbookTest
{
    TgmSpreadSheetDefinedNames* Names() const { return Book.DefinedNames(); }
};

TEST_F(DefinedNamesTest, DuplicateCaptionsByScope)
{
    Names()->Add(QStringLiteral("Total"), QStringLiteral("=A1"));
    try {
        // Case does not tell captions apart: "TOTAL" meets "Total" in the same workbook scope.
        Names()->Add(QStringLiteral("TOTAL"), QStringLiteral("=B1"));
        FAIL() << "a duplicate name was added";
    } catch (const EgmSpreadSheetError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("TOTAL")));
    }
    // The refused call must leave no half-added entry behind.
    EXPECT_EQ(Names()->Count(), 1);
    // With a sheet as scope the same caption is free again. The reference comes without its equals
    // sign and is stored with one: "B1" becomes "=B1".
    TgmSpreadSheetDefinedName* local = Names()->Add(QStringLiteral("TOTAL"), QStringLiteral("B1"), Sheet);
    EXPECT_EQ(local->Reference(), "=B1");
    EXPECT_EQ(Names()->Count(), 2);
    EXPECT_EQ(Names()->GetItemByName(QStringLiteral("total"), Sheet), local);
    // AddOrSet changes the existing name of that scope.
    EXPECT_EQ(Names()->AddOrSet(QStringLiteral("total"), QStringLiteral("=C1"), Sheet), local);
    EXPECT_EQ(local->Reference(), "=C1");
}

// A formula reads a caption as a name when the name exists and as a cell
// otherwise: a name that reads as a cell would make one text mean two
// things. Such a caption is refused, for a new name and for a rename.
TEST_F(DefinedNamesTest, ACaptionThatReadsAsACellIsRefused)
{
    TgmSpreadSheetDefinedName* rate = Names()->Add(QStringLiteral("Rate"), QStringLiteral("=A1"));
    // XFD1048576 is the last cell, column 16384 of the last row. The R and C captions are cell,
    // row or column references in R1C1 notation, where a bare letter stands for the current row or
    // column.
    for (const char* caption : {"N1", "n2", "XFD1048576", "R2", "R1C1", "RC", "r", "C", "C3"}) {
        SCOPED_TRACE(caption);
        const QString text = QString::fromUtf8(caption);
        try {
            Names()->Add(text, QStringLiteral("=B1"));
            // Unlike FAIL, this does not leave the test, so the remaining captions are still
            // tried.
            ADD_FAILURE() << "added";
        } catch (const EgmSpreadSheetError& e) {
            EXPECT_TRUE(e.Message().contains(text)) << e.Message().toStdString();
        }
        EXPECT_THROW(Names()->AddOrSet(text, QStringLiteral("=B1")), EgmSpreadSheetError);
        EXPECT_THROW(rate->SetCaption(text), EgmSpreadSheetError);
        // A refused rename keeps the old caption.
        EXPECT_EQ(rate->Caption(), "Rate");
        EXPECT_EQ(Names()->GetItemByName(text, nullptr), nullptr);
    }
    EXPECT_EQ(Names()->Count(), 1);
    // Past the last row or column, row 0, or more than a cell: names.
    for (const char* caption : {"N0", "XFE1", "A1048577", "N_1", "R1C1x", "Rate2x", "ABCD1"}) {
        SCOPED_TRACE(caption);
        // XFE is column 16385 and 1048577 is one row too many, so neither can be a cell.
        EXPECT_NO_THROW(Names()->Add(QString::fromUtf8(caption), QStringLiteral("=B1")));
    }
}

// A workbook saved before such captions were refused still opens with them.
TEST_F(DefinedNamesTest, AStoredCaptionThatReadsAsACellStillLoads)
{
    QByteArray record;
    {
        // The inner block ends the writer and its buffer before the same bytes are opened for
        // reading.
        QBuffer out(&record);
        out.open(QIODevice::WriteOnly);
        TuiWriter writer(&out);
        // The order of the writes is the layout of the record: caption, integer, flag, reference.
        // Swapping two would make AddFromStream take one field for another.
        writer.WriteWideString(QStringLiteral("N1"));
        writer.WriteInteger(-1);
        writer.WriteBoolean(true);
        writer.WriteWideString(QStringLiteral("=B2"));
    }
    QBuffer in(&record);
    in.open(QIODevice::ReadOnly);
    TuiReader reader(&in, 13);
    TgmSpreadSheetDefinedName* name = Names()->AddFromStream(reader);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Caption(), "N1");
    EXPECT_EQ(name->Reference(), "=B2");
}

TEST_F(DefinedNamesTest, LookupRenameAndText)
{
    auto* second = Book.AddSheet(QStringLiteral("Sheet2"));
    Names()->Add(QStringLiteral("Rate"), QStringLiteral("=A1"));
    TgmSpreadSheetDefinedName* local = Names()->Add(QStringLiteral("Rate"), QStringLiteral("=A2"), second);
    // IndexOf takes no scope and gives the first match, here the workbook's name.
    EXPECT_EQ(Names()->IndexOf(QStringLiteral("rate")), 0);
    Names()->Delete(0);
    // The sheet's name has moved up to index 0, and IndexOf finds it although a lookup in the
    // workbook scope does not.
    EXPECT_EQ(Names()->IndexOf(QStringLiteral("rate")), 0);
    EXPECT_EQ(Names()->GetItem(0), local);
    EXPECT_EQ(Names()->GetItemByName(QStringLiteral("rate"), nullptr), nullptr);
    EXPECT_EQ(Names()->IndexOf(QStringLiteral("none")), -1);
    // An index past the end gives null and does not throw.
    EXPECT_EQ(Names()->GetItem(5), nullptr);

    // A rename that differs only in case changes nothing, so the caption stays "Rate".
    local->SetCaption(QStringLiteral("RATE"));
    EXPECT_EQ(local->Caption(), "Rate");
    local->SetCaption(QStringLiteral("Tax"));
    EXPECT_EQ(Names()->GetItemByName(QStringLiteral("Rate"), second), nullptr);
    EXPECT_EQ(Names()->GetItemByName(QStringLiteral("tax"), second), local);

    EXPECT_EQ(local->ToString(), "Sheet2!Tax");
    TgmSpreadSheetDefinedName* spaced = Names()->Add(QStringLiteral("My Range"), QString(), second);
    // The space puts quotes around the whole text, sheet name included.
    EXPECT_EQ(spaced->ToString(), "'Sheet2!My Range'");
    // An empty reference stays empty: no equals sign is put before it.
    EXPECT_TRUE(spaced->Reference().isEmpty());
}

TEST_F(DefinedNamesTest, RemovedSheetLeavesOneNamePerCaption)
{
    auto* second = Book.AddSheet(QStringLiteral("Sheet2"));
    Names()->Add(QStringLiteral("Both"), QStringLiteral("=A1"));
    Names()->Add(QStringLiteral("Both"), QStringLiteral("=A2"), second);
    Names()->Add(QStringLiteral("Only"), QStringLiteral("=A3"), second);
    // The sheet's names pass to the workbook scope unless their caption is taken there. "Only"
    // moves, while the sheet's "Both" gives way to the workbook's, so three names become two.
    Book.DeleteSheet(second);
    ASSERT_EQ(Names()->Count(), 2);
    EXPECT_EQ(Names()->GetItemByName(QStringLiteral("Both"), nullptr)->Reference(), "=A1");
    EXPECT_EQ(Names()->GetItemByName(QStringLiteral("Only"), nullptr)->Reference(), "=A3");
}

TEST_F(DefinedNamesTest, ExternalLinks)
{
    TgmSpreadSheetExternalLinks* links = Book.ExternalLinks();
    links->Add(QStringLiteral("C:\\Data\\Book1.xlsx"));
    links->Add(QStringLiteral("other.xls"));
    EXPECT_EQ(links->GetLinkByTarget(QStringLiteral("c:\\data\\book1.XLSX")), links->GetItem(0));
    EXPECT_TRUE(TgmSpreadSheetInvalidObject::IsInvalid(links->GetItem(5)));
    // Taken before the deletion: this reference outlives the link and must then lead to an invalid
    // object, not to the deleted one.
    TgmSpreadSheetObjectLinkRef link = static_cast<TgmSpreadSheetExternalLink*>(links->GetItem(1))->Link();
    links->Delete(1);
    EXPECT_TRUE(TgmSpreadSheetInvalidObject::IsInvalid(link->GetObject()));
}

} // namespace
