// The sheet's report items on paper and in stored reports: icon-set icons
// printed where the sheet shows them, a built report written and read back
// drawing the same pixels, the fields older printing-system builds did not
// store, the registry of the item classes, and damaged stored reports.

#include "platform/Canvas.h"
#include "platform/Exception.h"
#include "platform/printing/ReportRenderer.h"
#include "platform/printing/ReportStream.h"
#include "spreadsheet/printing/DocumentBasedReportLink.h"
#include "spreadsheet/printing/ExcelPatterns.h"
#include "spreadsheet/model/FormattedTextService.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/view/ConditionalFormattingIcons.h"

#include "support/ReportPages.h"
#include "support/RuleSheet.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// Checks the items that print sheet cells, both as drawn pixels and as stored bytes. The fixture
// joins a sheet with conditional formatting rules to a report link; its tests build a report and
// compare rendered images. Store and Restore send an item through a memory buffer and back, and
// the stream tests use them to check what survives, what depends on the writer's version and which
// bytes are refused. The item class registry is shared by the whole process, so a test that
// empties it has to fill it again.
struct TReportItems : ::testing::Test, TRuleSheet
{
    TReportItems()
    {
        Book.SetActiveSheet(Sheet);
        Link.SetComponent(&Book);
    }

    // The item printing sheet cell (ARow, ACol).
    TgmReportCellSSString* ItemOf(int ARow, int ACol)
    {
        // Finds the item by its stored one-based sheet row and column, not by its place in the
        // grid, so the result does not depend on where the report starts. Items of other classes
        // are passed over, and a cell outside the report gives nullptr.
        for (const auto& row : Link.ReportCells().Cells().Cells())
            if (row->Data == ARow + 1)
                for (const auto& item : row->DataItems())
                    if (auto* cell = dynamic_cast<TgmReportCellSSString*>(item.get()); cell && cell->RealCol == ACol + 1)
                        return cell;
        return nullptr;
    }
    // A report rectangle of the first page in the page image's pixels.
    QRect OnFirstPage(const TRect& R)
    {
        // One report unit is one pixel. A report position moves by the body's corner and then by
        // the page margin, so the body's first unit lands at the margin. Pages must not be empty,
        // as front() on an empty list is undefined.
        const QPoint margin = gmReportMargin(Link);
        const TRect& body = Link.Pages().front().Body;
        return QRect(margin.x() + R.Left - body.Left, margin.y() + R.Top - body.Top, R.Width(), R.Height());
    }

    TgmSpreadSheetDocumentBasedReportLink Link;
};

QImage RenderRoot(TgmReportCell& ARoot, const TgmPSFontPool& AFonts, QSize ASize)
{
    QImage image(ASize, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. Without the white ground, two renderings of the same
    // report could differ where nothing is drawn.
    image.fill(Qt::white);
    QPainter painter(&image);
    TgmReportRenderer renderer(painter, AFonts);
    renderer.DrawCells(ARoot, TRect(0, 0, ASize.width(), ASize.height()));
    return image;
}

QByteArray Store(const TgmReportCustomItem& AItem, TgmPSVersion AVersion = gmPSCurrentVersion)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    gmPSWriteStoredReport(buffer, AItem, AVersion);
    return bytes;
}

// Takes the bytes by value because QBuffer works on an array it can write to and does not own. The
// caller owns the returned item; damaged bytes raise EuiStreamError.
std::unique_ptr<TgmReportCustomItem> Restore(QByteArray ABytes)
{
    QBuffer buffer(&ABytes);
    buffer.open(QIODevice::ReadOnly);
    return gmPSReadStoredReport(buffer);
}

TEST_F(TReportItems, IconsPrintAsTheSheetDrawsThem)
{
    PutColumn(0, 0, {1.0, 2.0, 3.0});
    Put(2, 1, QStringLiteral("after"));
    // The values 1, 2 and 3 fall into one third each, so the 3 in A3 gets the first icon, index 0.
    Rules()->Add<TgmSpreadSheetConditionalFormattingRuleIconSet>(TRect(0, 0, 0, 2));
    ASSERT_TRUE(Link.RebuildReport());
    TgmReportCellSSString* top = ItemOf(2, 0);
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->IconIndex, 0) << "the top third's green arrow";

    const TRect absolute = top->AbsoluteRect();
    // The icon is placed within the cell less one unit on every side, while GetTextRect is given
    // the full rectangle.
    const TRect inner(absolute.Left + 1, absolute.Top + 1, absolute.Right - 1, absolute.Bottom - 1);
    const TRect square = top->CalculateIconBounds(inner);
    ASSERT_EQ(square.Width(), TgmSpreadSheetConditionalFormattingIconSet::IconSize);
    EXPECT_EQ(top->GetTextRect(absolute).Left, square.Right) << "the text starts after the icon";

    // The icon as the sheet draws it, beside what the page shows there.
    QImage expected(square.Width(), square.Height(), QImage::Format_ARGB32);
    expected.fill(Qt::white);
    {
        QPainter painter(&expected);
        TuiCanvas canvas(painter);
        // The reference is drawn by the sheet's own routine at the origin and at the printed size,
        // so the two images can be compared pixel by pixel.
        gmSpreadSheetDrawConditionalFormattingIcon(canvas, 0, TRect(0, 0, square.Width(), square.Height()));
    }
    const QImage page = gmRenderReportPage(Link, 0);
    const QImage printed = page.copy(OnFirstPage(square));
    int coloured = 0, differing = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
        {
            const QRgb want = expected.pixel(x, y), got = printed.pixel(x, y);
            // Counts printed pixels that are clearly green. Without this count, two blank images
            // would pass the comparison.
            coloured += qRed(got) < 128 && qGreen(got) > 96;
            // The sum of the three channel differences is compared with 48 before the addition, so
            // a pixel adds 0 or 1. Differences of 10 in each channel make 30 and count nothing; 20
            // in each make 60 and count one.
            differing += std::abs(qRed(want) - qRed(got)) + std::abs(qGreen(want) - qGreen(got)) +
                             std::abs(qBlue(want) - qBlue(got)) > 48;
        }
    EXPECT_GE(coloured, 30) << "a green arrow is printed";
    EXPECT_LE(differing, 8) << "and it is the sheet's arrow";

    // A cell without an icon keeps its text at its inner left.
    TgmReportCellSSString* plain = ItemOf(2, 1);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->IconIndex, -1);
    EXPECT_EQ(plain->GetTextRect(plain->AbsoluteRect()).Left, plain->AbsoluteRect().Left + 2);
}

TEST_F(TReportItems, StoredReportDrawsTheSamePixels)
{
    // The cells bring together what an item can carry: overflowing text, fill, hatch, thick and
    // double borders, a data bar, an icon and formatted runs. A field lost in storing is then
    // likely to change a pixel.
    Put(0, 0, QStringLiteral("Title"));
    Put(1, 1, QStringLiteral("Merged"));
    Sheet->MergedCells()->Add(TRect(1, 1, 2, 2));
    Put(4, 0, QStringLiteral("A text long enough to run over its empty neighbours"));
    Sheet->CreateCell(6, 1)->Style()->Brush()->SetBackgroundColor(clRed);
    Sheet->CreateCell(6, 2)->Style()->Borders(bBottom)->SetStyle(sscbsThick);
    Sheet->CreateCell(6, 3)->Style()->Borders(bRight)->SetStyle(sscbsDouble);
    Sheet->CreateCell(6, 3)->Style()->Borders(bBottom)->SetStyle(sscbsDouble);
    Sheet->CreateCell(6, 4)->Style()->Brush()->SetStyle(sscfsDiagCrossHatch);
    Sheet->CreateCell(6, 4)->Style()->Brush()->SetForegroundColor(clBlue);
    PutColumn(5, 0, {1.0, 5.0, 9.0});
    Rules()->Add<TgmSpreadSheetConditionalFormattingRuleDataBar>(TRect(5, 0, 5, 2));
    PutColumn(6, 0, {1.0, 5.0, 9.0});
    Rules()->Add<TgmSpreadSheetConditionalFormattingRuleIconSet>(TRect(6, 0, 6, 2));
    gmSpreadSheetFormattedTextService().SetAsRTF(
        *Sheet->CreateCell(8, 0),
        QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Calibri;}}\\f0\\fs22 Rich {\\b bold} runs\\par}"));
    ASSERT_TRUE(Link.RebuildReport());

    TgmReportCell& root = Link.ReportCells().Cells();
    const QByteArray bytes = Store(root);
    std::unique_ptr<TgmReportCustomItem> restored = Restore(bytes);
    auto* restoredRoot = dynamic_cast<TgmReportCell*>(restored.get());
    ASSERT_NE(restoredRoot, nullptr);
    ASSERT_EQ(restoredRoot->CellCount(), root.CellCount());
    // The rich text prints through a label of its runs, which is stored too.
    bool label = false;
    for (const auto& row : restoredRoot->Cells())
        for (const auto& item : row->DataItems())
            label = label || dynamic_cast<const TgmReportCellFormattedLabel*>(item.get());
    EXPECT_TRUE(label);
    // Writing the restored tree again must give the same bytes, which also covers fields that have
    // no effect on the picture.
    EXPECT_EQ(Store(*restoredRoot), bytes) << "reading loses nothing that writing keeps";

    // Eight spare units leave room for lines drawn on the right and bottom edges.
    const QSize size(root.Width() + 8, root.Height() + 8);
    const QImage original = RenderRoot(root, Link.ReportCells().FontPool(), size);
    // Items refer to fonts by index, so the restored tree has to be drawn with the pool the report
    // was built with.
    const QImage reread = RenderRoot(*restoredRoot, Link.ReportCells().FontPool(), size);
    EXPECT_TRUE(original == reread);
}

TEST(ReportItemStream, FieldsFollowTheWritersVersion)
{
    // No link is created in this test, so it registers the patterns and item classes itself; an
    // unregistered class cannot be read back.
    gmPSRegisterExcelPatterns();
    gmPSRegisterSpreadSheetReportItems();
    TgmReportCellSSString item;
    // The version-dependent fields get values unlike those a new item has, so a field that was not
    // stored shows up as its default: indent 0, icon -1, size 0, no bar colour.
    item.Text = QStringLiteral("x");
    item.TextExtentLeft = 3;
    item.TextExtentRight = 90;
    item.TextAlignHorzIndent = 12;
    item.IconIndex = 9;
    item.IconSize = 16;
    item.DataBar.Color1 = clRed;
    item.DataBar.Position = 0.25f;
    item.RealCol = 4;
    item.RealRow = 7;
    item.SetFlag(TgmReportCellSSString::fIsMerged, true);
    item.SetBorder(csBottom, {clBlue, gmPSEdgePatternForBorderStyle(sscbsDouble)});
    item.SetBorderSub(csLeft, cbsBottomRight, 2);
    item.SetBorderSlant(csBottom, cbcTopRight, true);

    struct TCase
    {
        TgmPSVersion Version;
        bool Indent;
        bool IconAndBar;
    };
    // The builds lie on either side of two limits, one for the indent and a later one for icon and
    // data bar. The major number is compared first: major 3 with a very high build stores none of
    // them, major 5 with build 0 stores them all.
    for (const TCase& c : {TCase{{4, 20140103}, false, false}, TCase{{4, 20140104}, true, false},
                           TCase{{4, 20150199}, true, false}, TCase{{4, 20150200}, true, true},
                           TCase{{3, 20990101}, false, false}, TCase{{5, 0}, true, true}})
    {
        SCOPED_TRACE(testing::Message() << c.Version.Major << " build " << c.Version.Build);
        std::unique_ptr<TgmReportCustomItem> read = Restore(Store(item, c.Version));
        auto* back = dynamic_cast<TgmReportCellSSString*>(read.get());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->Text, item.Text);
        EXPECT_EQ(back->TextExtentLeft, 3);
        EXPECT_EQ(back->TextExtentRight, 90);
        EXPECT_EQ(back->TextAlignHorzIndent, c.Indent ? 12 : 0);
        EXPECT_EQ(back->IconIndex, c.IconAndBar ? 9 : -1);
        EXPECT_EQ(back->IconSize, c.IconAndBar ? 16 : 0);
        EXPECT_EQ(back->DataBar.Color1, c.IconAndBar ? clRed : clNone);
        EXPECT_EQ(back->DataBar.Position, c.IconAndBar ? 0.25f : 0.0f);
        // The rest is stored by every build.
        EXPECT_EQ(back->RealCol, 4);
        EXPECT_EQ(back->RealRow, 7);
        EXPECT_TRUE(back->IsMerged());
        EXPECT_EQ(back->Border(csBottom).Pattern, gmPSEdgePatternForBorderStyle(sscbsDouble));
        EXPECT_EQ(back->Border(csBottom).Color, clBlue);
        EXPECT_EQ(back->Border(csTop).Pattern, nullptr) << "a side without a line stays without";
        EXPECT_EQ(back->GetBorderSub(csLeft, cbsBottomRight), 2);
        EXPECT_TRUE(back->GetBorderSlant(csBottom, cbcTopRight));
    }
}

TEST(ReportItemStream, ConnectionLineKeepsItsArrow)
{
    gmPSRegisterSpreadSheetReportItems();
    TgmReportCellConnectionLine line;
    line.SetLinePoint1(QPoint(10, 40));
    // The line rises from its first point, so its bounds are 10, 5, 70, 40. The bounds alone could
    // not tell which end carries the arrow, so the two points have to be stored.
    line.SetLinePoint2(QPoint(70, 5));
    std::unique_ptr<TgmReportCustomItem> read = Restore(Store(line));
    auto* back = dynamic_cast<TgmReportCellConnectionLine*>(read.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->LinePoint1(), line.LinePoint1());
    EXPECT_EQ(back->LinePoint2(), line.LinePoint2());
    EXPECT_EQ(back->ArrowPoints(), line.ArrowPoints());
    EXPECT_EQ(back->BoundsRect, line.BoundsRect);
}

TEST(ReportItemStream, ClassesRegisterInOrderAndLeave)
{
    gmPSRegisterSpreadSheetReportItems();
    const QStringList ours{QStringLiteral("TgmReportCellConnectionLine"), QStringLiteral("TgmReportCellBaseSSString"),
                           QStringLiteral("TgmReportCellSSString")};
    QStringList registered = TgmReportItemClasses::Instance().ClassNames();
    // Other classes may be registered in the same process, so the list is cut down to these three.
    // Comparing it whole checks the order and also that repeated registering leaves no duplicates.
    registered.removeIf([&](const QString& AName) { return !ours.contains(AName); });
    EXPECT_EQ(registered, ours);

    TgmReportCellBaseSSString item;
    const QByteArray bytes = Store(item);
    gmPSUnregisterSpreadSheetReportItems();
    for (const QString& name : ours)
        EXPECT_FALSE(TgmReportItemClasses::Instance().IsRegistered(name)) << name.toStdString();
    EXPECT_THROW(Restore(bytes), EuiStreamError) << "a class nobody registered cannot be read";
    // Later tests in the process rely on the classes. The checks above are EXPECT and not ASSERT,
    // so this line is reached even when one of them fails.
    gmPSRegisterSpreadSheetReportItems();
    EXPECT_NE(Restore(bytes), nullptr);
}

TEST(ReportItemStream, RunsReachingOutOfTheirTextAreCutToIt)
{
    TgmReportCellFormattedLabel label;
    label.Text = QStringLiteral("rich text");
    label.Runs = {{0, 4, 1}, {-3, 2, 2}, {5, 1000, 3}, {40, 2, 4}};
    std::unique_ptr<TgmReportCustomItem> read = Restore(Store(label));
    auto* back = dynamic_cast<TgmReportCellFormattedLabel*>(read.get());
    ASSERT_NE(back, nullptr);
    // The text has 9 characters. A start is brought into 0 to 9 and the length is then cut to what
    // remains: -3 becomes 0 with its length of 2 kept, 1000 from position 5 becomes 4, and a start
    // of 40 becomes 9 with length 0. The third number is left as it is.
    const std::vector<TgmReportCellFormattedLabel::TRun> cut{{0, 4, 1}, {0, 2, 2}, {5, 4, 3}, {9, 0, 4}};
    EXPECT_EQ(back->Runs, cut);
}

TEST(ReportItemStream, DamagedReportsRaise)
{
    TgmReportCell root;
    root.AddCell()->AddDataItem<TgmReportCellString>()->Text = QStringLiteral("text");
    const QByteArray good = Store(root);

    // Cells nested one level past the limit.
    TgmReportCell deep;
    TgmReportCell* at = &deep;
    // The root is a level itself, so adding as many levels as the limit allows makes one too many.
    // Writing such a tree works; the limit is applied on reading.
    for (int i = 0; i < gmPSMaxStoredReportDepth; ++i)
        at = at->AddCell();

    QByteArray unknown = good;
    // The root's class name, in UTF-16 after the version and its count:
    // "XgmReportCell".
    unknown[8 + 4] = 'X';

    QByteArray hugeCount = good;
    // The root's child count follows the version (8), its name (4 + 26),
    // its item data (16 + 4 + 1 + 1 + 4) and its own fields (4 + 1).
    const int countAt = 8 + 4 + 26 + 26 + 5;
    // Guards the computed offset, 69: if the stored layout changes, the test stops here and does
    // not overwrite some other field.
    ASSERT_EQ(hugeCount.mid(countAt, 4), QByteArray("\x01\x00\x00\x00", 4));
    // Little-endian 2147483647. The reader has to fail on a count far beyond the bytes that
    // follow.
    hugeCount.replace(countAt, 4, QByteArray("\xff\xff\xff\x7f", 4));

    // A text item where the root's child cell belongs: an empty root's
    // bytes up to its child count, one child, and no data items.
    const QByteArray emptyRoot = Store(TgmReportCell());
    TgmReportCellString text;
    // A nested item has its name and data but no version, so the 8 leading bytes of the stored
    // text are dropped. The four zero bytes at the end are the root's count of data items.
    const QByteArray notACell = emptyRoot.left(countAt) + QByteArray("\x01\x00\x00\x00", 4) + Store(text).mid(8) +
                                QByteArray(4, '\0');

    struct TCase
    {
        const char* Name;
        QByteArray Bytes;
    };
    // The empty case does not even hold a version, and the truncated one ends 3 bytes early,
    // within its last field.
    for (const TCase& c : {TCase{"truncated", good.left(good.size() - 3)}, TCase{"too deep", Store(deep)},
                           TCase{"unknown class", unknown}, TCase{"huge count", hugeCount},
                           TCase{"not a cell", notACell}, TCase{"empty", QByteArray()}})
    {
        SCOPED_TRACE(c.Name);
        EXPECT_THROW(Restore(c.Bytes), EuiStreamError);
    }
    // Shows that the undamaged bytes are readable, so the failures above come from the changes
    // made to them.
    EXPECT_NE(Restore(good), nullptr);
    // The same bytes with a cell for the child read well.
    EXPECT_NE(Restore(emptyRoot.left(countAt) + QByteArray("\x01\x00\x00\x00", 4) + emptyRoot.mid(8) +
                      QByteArray(4, '\0')),
              nullptr);
}

} // namespace
