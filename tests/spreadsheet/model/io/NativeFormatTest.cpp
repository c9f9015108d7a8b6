// The workbook's own binary format: a workbook written and read back is the
// same workbook, and a load that fails anywhere puts the workbook back
// exactly as it was.

#include "platform/Currency.h"
#include "platform/Exception.h"
#include "spreadsheet/model/base/FormulaErrors.h"
#include "support/CellTestFixture.h"

#include "platform/Stream.h"
#include "spreadsheet/model/conditional/ConditionalFormattingRuleRegistry.h"
#include "spreadsheet/model/io/BinaryFormat.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/print/HeaderFooterOptions.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/OutlineGroups.h"
#include "spreadsheet/model/PageControl.h"
#include "spreadsheet/model/print/PrintOptions.h"
#include "spreadsheet/model/protection/ProtectionInfo.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SheetConditionalFormatting.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/Options.h"
#include "support/LevelRule.h"

#include <QBuffer>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Registers the rule class on the first call and returns the same registration afterwards, since a
// local static is initialised once. Fill calls it, so the name is known to the registry before any
// document with the rule is read back.
const TgmSpreadSheetConditionalFormattingRuleClass& LevelRuleClass()
{
    static const TgmSpreadSheetConditionalFormattingRuleClass& registered =
        TgmSpreadSheetConditionalFormattingRuleRegistry::Instance().Register<TLevelRule>(
            QStringLiteral("TNativeLevelRule"));
    return registered;
}

QByteArray SaveNative(TgmCustomSpreadSheet& ABook)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    ABook.SaveToStream(buffer);
    return buffer.data();
}

// The array is taken by value since QBuffer needs a writable one that outlives it. The caller's
// copy can therefore be reused, as the tests do when loading the same bytes twice.
void LoadNative(TgmCustomSpreadSheet& ABook, QByteArray AData)
{
    QBuffer buffer(&AData);
    buffer.open(QIODevice::ReadOnly);
    ABook.LoadFromStream(buffer, TgmSpreadSheetBinaryFormat::Class());
}

// Where two saved documents first differ: -1 when they are the same.
qint64 FirstDifference(const QByteArray& A, const QByteArray& B)
{
    // Only the common length can be compared byte by byte. If one array is the beginning of the
    // other, the shorter length is the answer: "abc" against "abcd" gives 3.
    const qint64 n = std::min(A.size(), B.size());
    for (qint64 i = 0; i < n; ++i)
        if (A[i] != B[i])
            return i;
    return A.size() == B.size() ? -1 : n;
}

// Shows 48 bytes as hex, starting 16 before the offset: offset 100 gives bytes 84 to 147 cut to 84
// through 131, and offset 5 starts at 0. The assertions call it only when they fail, so the -1 of
// equal arrays does not normally get here.
QString Around(const QByteArray& A, qint64 AOffset)
{
    return QString::fromLatin1(A.mid(std::max<qint64>(AOffset - 16, 0), 48).toHex(' '));
}

struct NativeFormatTest : TWorkbookTest
{
    // A workbook with one of everything the model keeps.
    void Fill()
    {
        // A setting the format loses is noticed only if its value here differs from that of a new
        // workbook. Keep to this when adding options.
        Book.OptionsView()->SetR1C1Reference(true);
        Book.OptionsView()->SetGridLines(false);
        Book.OptionsView()->SetDateTimeSystem(dts1904);
        Book.PageControl()->SetVisible(false);
        Book.OptionsBehavior()->SetIterativeCalculation(true);
        Book.OptionsBehavior()->SetIterativeCalculationMaxCount(77);
        Book.DefaultCellStyle()->Font()->SetName(QStringLiteral("Arial"));

        TgmSpreadSheetTableView* first = Sheet;
        first->SetCaption(QStringLiteral("Data"));
        first->CreateCell(0, 0)->SetAsInteger(42);
        first->CreateCell(0, 1)->SetAsFloat(-1.25e-7);
        first->CreateCell(0, 2)->SetAsCurrency(TCurrency::FromInt(12));
        first->CreateCell(0, 3)->SetAsDateTime(45000.5);
        first->CreateCell(0, 4)->SetAsBoolean(true);
        first->CreateCell(0, 5)->SetAsError(ecDivByZero);
        first->CreateCell(0, 6)->SetAsString(QStringLiteral("текст"));
        // Column 16383 is the last one of a sheet with 16384 columns, far from the other cells, so
        // large indexes and wide gaps are covered.
        first->CreateCell(1000, 16383)->SetAsString(QStringLiteral("far"));
        first->CreateCell(1, 0)->SetAsRTF(QStringLiteral("{\\rtf1 plain {\\b bold}}"));
        TgmSpreadSheetCell* styled = first->CreateCell(2, 2);
        styled->SetAsInteger(7);
        styled->Style()->Font()->SetColor(0x0000FF);
        styled->Style()->Brush()->SetBackgroundColor(0x00FF00);
        styled->Style()->SetAlignHorz(ssahCenter);
        styled->Style()->Borders(bBottom)->SetStyle(sscbsThick);
        // This cell has a style and no value.
        first->CreateCell(3, 3)->Style()->Font()->SetStyle({fsBold});

        first->Columns()->CreateItem(2)->SetSize(150);
        first->Columns()->CreateItem(4)->SetVisible(false);
        first->Rows()->CreateItem(5)->SetSize(40);
        first->Rows()->Groups()->Add(10, 20);
        // Rows 12 to 14 lie inside the group 10 to 20, which makes the nesting depth of 2 the
        // round trip expects. Collapsing the group found at row 12 hides row 13, which is checked
        // as well.
        first->Rows()->Groups()->Add(12, 14);
        first->Rows()->Groups()->Find(12)->SetExpanded(false);
        // Both ends belong to the range: the round trip finds column 150 hidden and column 201
        // visible.
        first->Columns()->SetItemsVisible(100, 200, false);
        first->MergedCells()->Add(TRect(0, 10, 2, 11));
        first->FreezePanes(3, 2);
        first->Options()->SetZoomFactor(150);
        first->Options()->SetShowFormulas(bTrue);
        first->Selection()->Add(TRect(1, 1, 3, 4), {ssCtrl}, 2, 2);
        first->ConditionalFormatting()->Add(TRect(0, 0, 5, 5), LevelRuleClass());
        // The level belongs to the test's own rule class, so it comes back only if the rule's own
        // data is written and read, not just its area.
        static_cast<TLevelRule*>(first->ConditionalFormatting()->Rules(0))->SetLevel(9);

        TgmSpreadSheetTableViewOptionsPrint* print = first->OptionsPrint();
        print->Page().Margins().SetLeft(1.5);
        print->Page().SetOrientation(oppoLandscape);
        print->Pagination().RowPageBreaks().Add(30);
        // Larger than a byte on purpose; the check after loading expects the remainder.
        print->Printing().SetCopies(300);
        print->HeaderFooter().CommonHeader().SetCenterSection(QStringLiteral("&P of &N"));
        print->Source().Area().SetRect(TRect(0, 0, 9, 99));

        // The names and links set further down refer to this sheet, so it has to exist before
        // them.
        auto* second = static_cast<TgmSpreadSheetTableView*>(Book.AddSheet(QStringLiteral("Second")));
        second->CreateCell(4, 4)->SetAsString(QStringLiteral("second"));
        second->OptionsProtection()->SetAllowFormatCells(true);
        second->OptionsProtection()->SetProtectionInfo(
            std::make_unique<TgmSpreadSheetStrongProtectionInfo>(QStringLiteral("secret")));
        second->OptionsProtection()->SetProtected(true);
        auto* hidden = Book.AddSheet(QStringLiteral("Hidden"));
        hidden->SetVisible(false);
        Book.OptionsProtection()->SetProtectionInfo(
            std::make_unique<TgmSpreadSheetStandardProtectionInfo>(QStringLiteral("book")));
        // The structure is locked after the last AddSheet, so the setup adds no sheet to a
        // protected workbook.
        Book.OptionsProtection()->SetAllowChangeStructure(false);
        Book.OptionsProtection()->SetProtected(true);
        first->Hyperlinks()->Add(QStringLiteral("H1"))->SetValue(QStringLiteral("mailto:a@b?subject=x"));
        TgmSpreadSheetHyperlink* place = first->Hyperlinks()->Add(QStringLiteral("H2:I3"));
        place->SetValue(QStringLiteral("=Second!B3"));
        place->SetScreenTip(QStringLiteral("tip"));
        second->Hyperlinks()->Add(0, 0)->SetValue(QStringLiteral("http://example.com"));
        Book.DefinedNames()->Add(QStringLiteral("Total"), QStringLiteral("=Data!A1"));
        // The same name again, this time with the second sheet as its scope. Both must be kept,
        // and lookups must tell them apart.
        Book.DefinedNames()->Add(QStringLiteral("Total"), QStringLiteral("=E5"), second);
        Book.ExternalLinks()->Add(QStringLiteral("other.xlsx"));
        // Added after both definitions of Total, so the link has a name to refer to. On this sheet
        // it must reach the sheet's own Total and not the workbook's.
        second->Hyperlinks()->Add(1, 1)->SetValue(QStringLiteral("=Total"));
        Book.SetActiveSheetIndex(1);
    }

    // The cast is unchecked: the index must be valid and the sheet a table view.
    TgmSpreadSheetTableView* Table(TgmCustomSpreadSheet& ABook, int AIndex)
    {
        return static_cast<TgmSpreadSheetTableView*>(ABook.Sheets(AIndex));
    }
};

TEST_F(NativeFormatTest, WorkbookRoundTripsUnchanged)
{
    Fill();
    const QByteArray saved = SaveNative(Book);

    TgmSpreadSheet copy;
    LoadNative(copy, saved);
    const QByteArray again = SaveNative(copy);
    // Equal bytes prove that whatever is written is also read. They cannot reveal something the
    // writer leaves out, which is why single values are checked below.
    const qint64 d = FirstDifference(again, saved);
    EXPECT_EQ(d, -1) << Around(again, d).toStdString() << "\n" << Around(saved, d).toStdString();
    // Filling the workbook from a stream must not count as an edit.
    EXPECT_FALSE(copy.Modified());

    ASSERT_EQ(copy.SheetCount(), 3);
    EXPECT_EQ(copy.ActiveSheetIndex(), 1);
    EXPECT_FALSE(copy.Sheets(2)->Visible());
    EXPECT_EQ(copy.Sheets(2)->Caption(), "Hidden");
    EXPECT_TRUE(copy.OptionsView()->R1C1Reference());
    EXPECT_EQ(copy.OptionsView()->DateTimeSystem(), dts1904);
    EXPECT_FALSE(copy.PageControl()->Visible());
    EXPECT_EQ(copy.OptionsBehavior()->IterativeCalculationMaxCount(), 77);
    EXPECT_EQ(copy.DefaultCellStyle()->Font()->Name(), "Arial");

    TgmSpreadSheetTableView* data = Table(copy, 0);
    EXPECT_EQ(data->Caption(), "Data");
    EXPECT_EQ(data->GetCell(0, 0)->GetAsInteger(), 42);
    // Compared exactly: the number is stored in binary, so no digits may be lost on the way.
    EXPECT_EQ(data->GetCell(0, 1)->GetAsFloat(), -1.25e-7);
    EXPECT_EQ(data->GetCell(0, 5)->DataType(), cdtError);
    EXPECT_EQ(data->GetCell(0, 6)->GetAsString(), "текст");
    EXPECT_EQ(data->GetCell(1000, 16383)->GetAsString(), "far");
    EXPECT_EQ(data->GetCell(2, 2)->StyleHandle()->AlignHorz(), ssahCenter);
    EXPECT_EQ(data->Columns()->GetItemSize(2), 150);
    EXPECT_FALSE(data->Columns()->GetItemVisible(4));
    EXPECT_FALSE(data->Columns()->GetItemVisible(150));
    EXPECT_TRUE(data->Columns()->GetItemVisible(201));
    EXPECT_EQ(data->Rows()->Groups()->NestingDepth(), 2);
    EXPECT_FALSE(data->Rows()->GetItemVisible(13));
    EXPECT_EQ(data->MergedCells()->Count(), 1);
    EXPECT_EQ(data->FrozenRow(), 3);
    EXPECT_EQ(data->FrozenColumn(), 2);
    EXPECT_EQ(data->Options()->ZoomFactor(), 150);
    EXPECT_EQ(data->Selection()->FocusedRow(), 2);
    ASSERT_EQ(data->ConditionalFormatting()->RuleCount(), 1);
    EXPECT_EQ(static_cast<TLevelRule*>(data->ConditionalFormatting()->Rules(0))->Level(), 9);
    EXPECT_FLOAT_EQ(float(data->OptionsPrint()->Page().Margins().Left()), 1.5f);
    // 300 modulo 256 is 44: only the low byte of the number of copies survives.
    EXPECT_EQ(data->OptionsPrint()->Printing().Copies(), 300u % 256);
    EXPECT_EQ(data->OptionsPrint()->HeaderFooter().CommonHeader().CenterSection(), "&P of &N");

    ASSERT_EQ(data->Hyperlinks()->Count(), 2);
    // The subject is taken out of the address "mailto:a@b?subject=x", so the whole query part has
    // to be stored.
    EXPECT_EQ(data->Hyperlinks()->First()->GetEMailSubject(), "x");
    TgmSpreadSheetHyperlink* place = data->Hyperlinks()->Last();
    EXPECT_EQ(place->Area(), TRect(7, 1, 8, 2));
    // The reference has to lead to the sheet of the loaded workbook, not to the one in Book that
    // it was written from.
    EXPECT_EQ(place->GetReferenceSheet(), copy.Sheets(1));
    // B3 is column 1, row 2, and a single cell has equal corners.
    EXPECT_EQ(place->GetReferenceArea(), TRect(1, 2, 1, 2));
    EXPECT_EQ(place->ScreenTip(), "tip");
    EXPECT_EQ(Table(copy, 1)->Hyperlinks()->First()->Value(), "http://example.com");
    ASSERT_EQ(copy.DefinedNames()->Count(), 2);
    // Found in lower case, so names are compared without regard to case. Null asks for the
    // definition valid in the whole workbook.
    EXPECT_EQ(copy.DefinedNames()->GetItemByName(QStringLiteral("total"), nullptr)->Reference(), "=Data!A1");
    EXPECT_EQ(copy.DefinedNames()->GetItemByName(QStringLiteral("total"), copy.Sheets(1))->Reference(), "=E5");
    EXPECT_EQ(copy.ExternalLinks()->Count(), 1);
    EXPECT_EQ(Table(copy, 1)->Hyperlinks()->Last()->GetReferenceDefinedName(),
              copy.DefinedNames()->GetItemByName(QStringLiteral("Total"), copy.Sheets(1)));

    // Protection survives as its hash: the passwords still check.
    TgmSpreadSheetTableView* second = Table(copy, 1);
    ASSERT_TRUE(second->OptionsProtection()->ProtectionInfo());
    EXPECT_TRUE(second->OptionsProtection()->Protected());
    EXPECT_TRUE(second->OptionsProtection()->AllowFormatCells());
    EXPECT_TRUE(second->OptionsProtection()->ProtectionInfo()->CheckPassword(QStringLiteral("secret")));
    // Unlike names, passwords depend on case.
    EXPECT_FALSE(second->OptionsProtection()->ProtectionInfo()->CheckPassword(QStringLiteral("Secret")));
    ASSERT_TRUE(copy.OptionsProtection()->ProtectionInfo());
    EXPECT_TRUE(copy.OptionsProtection()->ProtectionInfo()->CheckPassword(QStringLiteral("book")));
    EXPECT_FALSE(copy.OptionsProtection()->AllowChangeStructure());
    // No password text is stored.
    EXPECT_FALSE(saved.contains(QStringLiteral("secret").toUtf8()));
    // The same search for UTF-16, the form in which this format stores text: six characters, 12
    // bytes.
    EXPECT_EQ(saved.indexOf(QByteArray(reinterpret_cast<const char*>(u"secret"), 12)), -1);
}

TEST_F(NativeFormatTest, FailedLoadLeavesTheWorkbookAsItWas)
{
    Fill();
    const QByteArray saved = SaveNative(Book);

    TgmSpreadSheet book;
    LoadNative(book, saved);
    // The state that undoing every step has to reach again, taken before the first edit.
    const QByteArray pristine = SaveNative(book);
    // Switched on after the load, so the steps counted below come from the edits alone.
    book.History()->SetEnabled(true);
    // Steps of several kinds on two sheets, so that every kind of command
    // must follow the sheets the restore point rebuilds.
    TgmSpreadSheetTableView* first = Table(book, 0);
    first->CreateCell(7, 7)->SetAsInteger(5);
    first->CreateCell(0, 0)->SetAsString(QStringLiteral("changed"));
    first->CreateCell(2, 2)->Style()->SetWordWrap(true);
    first->MergedCells()->Add(TRect(10, 10, 12, 11));
    first->Rows()->CreateItem(20)->SetSize(33);
    Table(book, 1)->CreateCell(3, 1)->SetAsFloat(2.5);
    const int steps = book.History()->UndoActionCount();
    ASSERT_GE(steps, 5);
    ASSERT_TRUE(book.Modified());
    book.SetPassword(QStringLiteral("open"));
    // Taken after the edits and the password: this is the state each failed load has to bring
    // back.
    const QByteArray before = SaveNative(book);

    // Cut points inside the header, each part and the last byte.
    for (const qint64 cut : {qint64(5), qint64(12), qint64(40), saved.size() / 4, saved.size() / 2,
                             saved.size() * 3 / 4, saved.size() - 1}) {
        // Names the cut in every failure message of this pass. The first three fall inside the
        // 8-byte signature, right after the 4-byte version at 12, and shortly into the body.
        SCOPED_TRACE(cut);
        // All cuts go into the same book without a reset, so each restore also has to leave a
        // workbook that can take the next failure.
        EXPECT_THROW(LoadNative(book, saved.left(cut)), EgmException);
        const QByteArray after = SaveNative(book);
        const qint64 d = FirstDifference(after, before);
        EXPECT_EQ(d, -1) << Around(after, d).toStdString() << "\n" << Around(before, d).toStdString() << " sizes " << after.size() << " " << before.size();
        EXPECT_TRUE(book.Modified());
        EXPECT_EQ(book.Password(), "open");
        // A restore must neither drop steps nor record its own rebuilding as new ones.
        EXPECT_EQ(book.History()->UndoActionCount(), steps);
    }
    // The steps kept reach the rebuilt sheets: undoing all of them gives
    // the document as loaded, redoing all gives the edits back.
    book.History()->Undo(steps);
    // The password is still set here while pristine was taken without one, so this also relies on
    // the password leaving the saved bytes unchanged.
    EXPECT_EQ(FirstDifference(SaveNative(book), pristine), -1);
    book.History()->Redo(steps);
    const QByteArray redone = SaveNative(book);
    const qint64 d = FirstDifference(redone, before);
    EXPECT_EQ(d, -1) << Around(redone, d).toStdString() << "\n" << Around(before, d).toStdString();

    // A successful load starts afresh: no steps, no password.
    LoadNative(book, saved);
    EXPECT_EQ(book.History()->UndoActionCount(), 0);
    EXPECT_TRUE(book.Password().isEmpty());
    EXPECT_FALSE(book.Modified());
}

// Opening a small file over a large workbook spends most of its time on the
// restore point: the progress rises through it and then through the reading,
// to 100 and never back. A load stopped there (its progress handler raising,
// as a cancelled one does) has touched nothing: cells, modified flag,
// password and undo steps stay.
TEST_F(NativeFormatTest, ARestorePointReportsItsProgressAndALoadStoppedThereChangesNothing)
{
    Fill();
    const QByteArray small = SaveNative(Book);
    TgmSpreadSheet book;
    LoadNative(book, small);
    book.AddSheet(QStringLiteral("Second"));
    TgmSpreadSheetTableView* sheet = Table(book, 0);
    // 20000 cells against the handful in the small document, so the restore point is by far the
    // longer part of the load.
    for (int row = 0; row < 4000; ++row)
        for (int column = 0; column < 5; ++column)
            sheet->CreateCell(row, column)->SetAsFloat(row + column * 0.5);
    book.History()->SetEnabled(true);
    sheet->CreateCell(0, 0)->SetAsString(QStringLiteral("changed"));
    Table(book, 1)->CreateCell(3, 1)->SetAsFloat(2.5);
    const int steps = book.History()->UndoActionCount();
    ASSERT_GT(steps, 0);
    book.SetPassword(QStringLiteral("open"));
    ASSERT_TRUE(book.Modified());
    const QByteArray before = SaveNative(book);

    std::vector<int> seen;
    // Cell (3999, 4) is the last one filled above and does not occur in the small document, so its
    // presence marks the time before the old contents are cleared.
    std::vector<int> whileOld; // told while the old cells were still there
    int stopAt = 1;
    // Runs inside LoadNative and records the percentage before it may throw, so the report that
    // stops the load is counted too.
    book.OnProgress = [&](TgmCustomSpreadSheet*, int APercent) {
        seen.push_back(APercent);
        // The count is checked first because the workbook may have few or no sheets while it is
        // being rebuilt.
        if (book.SheetCount() > 1 && Table(book, 0)->GetCell(3999, 4))
            whileOld.push_back(APercent);
        // The size is taken after the push, so a stopAt of 1 stops at the first report, and -1
        // never matches.
        if (int(seen.size()) == stopAt)
            throw EuiAbort(QString());
    };
    EXPECT_THROW(LoadNative(book, small), EuiAbort);
    // Exactly one report, told while the old cells existed, shows that the load was stopped within
    // the restore point and not during reading.
    ASSERT_EQ(whileOld.size(), 1u);
    EXPECT_EQ(FirstDifference(SaveNative(book), before), -1);
    EXPECT_TRUE(book.Modified());
    EXPECT_EQ(book.Password(), "open");
    EXPECT_EQ(book.History()->UndoActionCount(), steps);

    // The handler counts by the size of this vector, so clearing it starts the count again for the
    // full load.
    seen.clear();
    whileOld.clear();
    stopAt = -1;
    LoadNative(book, small);
    EXPECT_FALSE(whileOld.empty());
    // Some reports must come after the old cells have gone, which is the reading itself.
    EXPECT_GT(seen.size(), whileOld.size());
    // Looks for a neighbouring pair whose first value is not below the second and expects none.
    // Repeats fail too: 10, 20, 20 would be found at the first 20.
    EXPECT_TRUE(std::adjacent_find(seen.begin(), seen.end(), std::greater_equal<int>()) == seen.end());
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 100);
}

TEST_F(NativeFormatTest, HeaderVersions)
{
    struct Case
    {
        qint32 Version;
        bool Valid;
    };
    // Versions 1 to 15 are accepted, and 0 and 16 are the nearest values outside.
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{13, true}, Case{14, true}, Case{15, true}, Case{16, false}}) {
        QByteArray header("GMSSv2BF");
        // The version follows the signature as four raw bytes, in the byte order of the machine.
        header.append(reinterpret_cast<const char*>(&c.Version), 4);
        QBuffer buffer(&header);
        buffer.open(QIODevice::ReadOnly);
        buffer.seek(0);
        EXPECT_EQ(TgmSpreadSheetBinaryFormat::Class()->CanReadFromStream(buffer), c.Valid) << c.Version;
        // Probing has to put the position back, or the next format asked, or the load itself,
        // would start in the middle of the header.
        EXPECT_EQ(buffer.pos(), 0);
    }
    QByteArray shortHeader("GMSSv2");
    QBuffer buffer(&shortHeader);
    buffer.open(QIODevice::ReadOnly);
    // Six bytes are less than the signature; the answer is a plain no, not an error.
    EXPECT_FALSE(TgmSpreadSheetBinaryFormat::Class()->CanReadFromStream(buffer));
}

// A version-2 document: no view flags, groups, rules, print options,
// permissions or hyperlinks.
TEST_F(NativeFormatTest, ReadsVersionTwo)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    // The document is put together by hand because saving does not write this old version. The
    // order of the calls is the layout, so none of them can be moved or left out.
    TuiWriter w(&buffer);
    w.WriteBuffer("GMSSv2BF", 8);
    w.WriteInteger(2);
    w.WriteCardinal(gmSpreadSheetBinarySectionTag); // properties
    w.WriteInteger(0);
    w.WriteInteger(0);
    w.WriteCardinal(gmSpreadSheetBinarySectionTag); // external links
    w.WriteInteger(0);
    w.WriteCardinal(gmSpreadSheetBinarySectionTag); // styles
    w.WriteInteger(1);
    {
        // Records of version 9 and older have no font script byte: it
        // follows the font name, its pitch and its style.
        QBuffer record;
        record.open(QIODevice::ReadWrite);
        TuiWriter recordWriter(&record);
        // The current writer supplies the record, which is then cut down to the older layout.
        Book.CellStyles()->DefaultStyle()->SaveToStream(recordWriter);
        QByteArray bytes = record.data();
        const QString name = Book.CellStyles()->DefaultStyle()->Font()->Name;
        const QByteArray nameBytes(reinterpret_cast<const char*>(name.utf16()), name.size() * 2);
        const qsizetype at = bytes.indexOf(nameBytes);
        ASSERT_GE(at, 0);
        // Skips the name and the two bytes for pitch and style, then removes the script byte. A
        // six-letter name takes 12 bytes, so the byte removed is at + 14.
        bytes.remove(at + nameBytes.size() + 2, 1);
        w.WriteBytes(bytes);
    }
    w.WriteCardinal(gmSpreadSheetBinarySectionTag); // sheets
    w.WriteInteger(1);
    w.WriteCardinal(gmSpreadSheetBinarySectionTag);
    // The class name tells the reader which kind of sheet to create.
    w.WriteWideString(QStringLiteral("TgmSpreadSheetTableView"));
    w.WriteWideString(QStringLiteral("Old"));
    w.WriteBoolean(true);
    for (int v : {-1, -1, 100, 2, 2, 2})
        w.WriteInteger(v);
    for (int list = 0; list < 2; ++list) {
        w.WriteCardinal(gmSpreadSheetBinarySectionTag);
        w.WriteInteger(list == 0 ? 64 : 20);
        w.WriteInteger(0);
        if (list == 0)
            continue;
    }
    w.WriteInteger(1); // rows
    // The index of the row. It holds one cell, in column 1, which the check below finds at (3, 1).
    w.WriteInteger(3);
    w.WriteInteger(1); // cells
    w.WriteInteger(1);
    w.WriteInteger(0);
    w.WriteByte(cdtInteger);
    w.WriteInteger(9); // the value's 10 bytes
    // Four bytes of the integer and these six zeros fill the ten bytes a value takes, whatever its
    // type needs.
    w.WriteBuffer("\0\0\0\0\0\0", 6);
    w.WriteInteger(0); // merged
    w.WriteInteger(0); // selection
    w.WriteInteger(0); // floating objects
    w.WriteInteger(0); // active sheet
    w.WriteCardinal(gmSpreadSheetBinarySectionTag); // names
    w.WriteInteger(0);

    buffer.seek(0);
    // Streams from before the tab bar's switch show the bar.
    Book.PageControl()->SetVisible(false);
    // No format is named, so the document also has to be recognised by its content.
    Book.LoadFromStream(buffer);
    EXPECT_TRUE(Book.PageControl()->Visible());
    ASSERT_EQ(Book.SheetCount(), 1);
    EXPECT_EQ(Book.Sheets(0)->Caption(), "Old");
    EXPECT_EQ(Table(Book, 0)->GetCell(3, 1)->GetAsInteger(), 9);
    // The stream has no view flags, so the grid lines have to end up shown.
    EXPECT_TRUE(Book.OptionsView()->GridLines());
}

// Damaged documents raise a clear error and change nothing.
TEST_F(NativeFormatTest, DamagedDocumentsAreRefused)
{
    Fill();
    const QByteArray saved = SaveNative(Book);
    // Works on a copy and replaces as many bytes as it is given, so the length and all later
    // offsets stay the same and the cases do not affect each other.
    const auto patched = [&saved](qint64 AOffset, QByteArray ABytes) {
        QByteArray data = saved;
        data.replace(AOffset, ABytes.size(), ABytes);
        return data;
    };
    // The bytes of 0x7FFFFFFF, the largest signed 32-bit count. It has to be refused without
    // trying to reserve room for that many items.
    const QByteArray huge("\xff\xff\xff\x7f", 4);
    // The style count sits after the properties and the external links.
    const qint64 propertiesEnd = 12 + 4 + 4 + 4 + 8 + 1 + 4 + 1;
    // The sum propertiesEnd comes to 38, so the tag before the links is at 38 and the link count
    // at 42.
    const QByteArray cases[] = {
        patched(0, "GMSSv3BF"),
        patched(12, "XXXX"),                                    // section tag
        patched(propertiesEnd, "XXXX"),                         // tag before the links
        patched(propertiesEnd + 4, huge),                       // link count
        patched(propertiesEnd + 8 + 4, huge),                   // style count
        patched(propertiesEnd + 8 + 4, QByteArray("\xff\xff\xff\xff", 4)), // negative
    };
    // One workbook takes all the cases in turn, so a trace left by one failed load would also show
    // in the next comparison.
    TgmSpreadSheet book;
    const QByteArray before = SaveNative(book);
    for (const QByteArray& data : cases) {
        EXPECT_THROW(LoadNative(book, data), EgmException);
        const QByteArray after = SaveNative(book);
        const qint64 d = FirstDifference(after, before);
        EXPECT_EQ(d, -1) << Around(after, d).toStdString() << "\n" << Around(before, d).toStdString() << " sizes " << after.size() << " " << before.size();
    }
}

TEST_F(NativeFormatTest, UnknownRuleIsSkipped)
{
    Sheet->ConditionalFormatting()->Add(TRect(0, 0, 1, 1), LevelRuleClass());
    // The second rule has a different area, by which the test can tell later which of the two was
    // kept.
    Sheet->ConditionalFormatting()->Add(TRect(0, 0, 2, 2), LevelRuleClass());
    Sheet->CreateCell(0, 0)->SetAsInteger(1);
    QByteArray saved = SaveNative(Book);
    // Rename the first rule's class: same length, unknown to the reader.
    const QByteArray name = QByteArray(reinterpret_cast<const char*>(u"TNativeLevelRule"), 32);
    // The first match belongs to the first rule, since rules are written in order.
    const qsizetype at = saved.indexOf(name);
    ASSERT_GE(at, 0);
    // Two bytes are one UTF-16 character, so the name becomes "XNativeLevelRule" and its stored
    // length still fits.
    saved.replace(at, 2, QByteArray(reinterpret_cast<const char*>(u"X"), 2));

    TgmSpreadSheet copy;
    LoadNative(copy, saved);
    ASSERT_EQ(Table(copy, 0)->ConditionalFormatting()->RuleCount(), 1);
    // Reaching this rule intact means the reader stepped over the unknown record by exactly its
    // length.
    EXPECT_EQ(Table(copy, 0)->ConditionalFormatting()->Rules(0)->Area(), TRect(0, 0, 2, 2));
}

TEST_F(NativeFormatTest, FormDataBlob)
{
    Sheet->CreateCell(1, 1)->SetAsString(QStringLiteral("blob"));
    QBuffer blob;
    blob.open(QIODevice::ReadWrite);
    Book.WriteBinaryData(blob);
    const QByteArray bytes = blob.data();
    qint32 length = 0;
    // Copied instead of read through a cast pointer, which would depend on the alignment of the
    // array.
    std::memcpy(&length, bytes.constData(), 4);
    // The blob is a 4-byte length followed by the native document, and the length does not include
    // itself.
    EXPECT_EQ(length, bytes.size() - 4);
    EXPECT_TRUE(bytes.mid(4).startsWith("GMSSv2BF"));

    TgmSpreadSheet copy;
    // Writing left the position at the end, and reading has to begin at the length.
    blob.seek(0);
    copy.ReadBinaryData(blob);
    EXPECT_EQ(Table(copy, 0)->GetCell(1, 1)->GetAsString(), "blob");

    // A length beyond the data is refused before anything is read.
    QByteArray cut = bytes.left(bytes.size() - 1);
    // The stored length now promises one byte more than the buffer holds.
    QBuffer damaged(&cut);
    damaged.open(QIODevice::ReadOnly);
    EXPECT_THROW(copy.ReadBinaryData(damaged), EgmSpreadSheetFormatError);
    // The copy still has the content of the earlier good read.
    EXPECT_EQ(Table(copy, 0)->GetCell(1, 1)->GetAsString(), "blob");
}

} // namespace
