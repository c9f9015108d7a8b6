// Floating objects on paper: they widen the printed extent, land over the
// report cells under them (hidden columns, headings and print areas
// included), comments print only as shown, images are shared, drawn at the
// printer's resolution or capped; and a sheet with a picture, a turned
// shape and a shown comment printed to PDF, its page checked pixel by pixel
// (through pdftoppm when it is installed, and drawn by the renderer).

#include "platform/Localizer.h"
#include "spreadsheet/printing/DocumentBasedReportLink.h"
#include "spreadsheet/printing/PrintingLinkMessages.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/Containers.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/model/base/DialogMessages.h"
#include "spreadsheet/model/io/BinaryFormat.h"

#include "support/ReportPages.h"
#include "support/CellTestFixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtMath>
#include <set>

namespace {

struct TPrintedObjects : TWorkbookTest
{
    TPrintedObjects() { Link.SetComponent(&Book); }

    TgmSpreadSheetTableViewOptionsPrint& Options() { return *Sheet->OptionsPrint(); }
    // Sheet pixels of the cells AFirst..ALast (sheet indexes, inclusive).
    TRect Pixels(const TRect& ACells)
    {
        const TRect first = Sheet->GetCellAbsoluteBounds(ACells.Top, ACells.Left, false);
        const TRect last = Sheet->GetCellAbsoluteBounds(ACells.Bottom, ACells.Right, false);
        return TRect(first.Left, first.Top, last.Right, last.Bottom);
    }
    template <typename T>
    T* Add(const TRect& ABounds, TgmSpreadSheetContainerAnchorType AAnchor = catTwoCell)
    {
        auto* result = static_cast<T*>(Sheet->Containers()->Add(T::Class()));
        result->SetAnchorType(AAnchor);
        result->Calculator()->UpdateAnchors(ABounds);
        return result;
    }
    TgmSpreadSheetPictureContainer* AddPicture(const TRect& ABounds, QColor AColor = Qt::red, QSize ASize = {8, 8})
    {
        QImage pixels(ASize, QImage::Format_ARGB32);
        pixels.fill(AColor);
        TgmSmartImage image;
        image.LoadFromImage(pixels);
        auto* picture = Add<TgmSpreadSheetPictureContainer>(ABounds);
        picture->Picture()->SetImage(&image);
        // No outline: the bare picture.
        TgmGPPen none;
        none.Brush.Style = gpbsClear;
        picture->Shape()->SetPen(none);
        return picture;
    }
    // The objects' cells of the report, in the order they were added.
    std::vector<TgmReportCell*> ObjectCells()
    {
        std::vector<TgmReportCell*> result;
        for (const auto& overlay : Link.ReportCells().Overlays())
            for (const auto& host : overlay->Cells())
                for (const auto& cell : host->Cells())
                    if (cell->DataItemCount() == 1 && dynamic_cast<TgmReportCellGraphic*>(cell->DataItem(0)))
                        result.push_back(cell.get());
        return result;
    }
    const QImage& ImageOf(TgmReportCell* ACell) { return static_cast<TgmReportCellGraphic*>(ACell->DataItem(0))->Image; }
    std::vector<TgmReportCellConnectionLine*> Lines()
    {
        std::vector<TgmReportCellConnectionLine*> result;
        for (const auto& overlay : Link.ReportCells().Overlays())
            for (const auto& host : overlay->Cells())
                for (const auto& cell : host->Cells())
                    if (auto* line = dynamic_cast<TgmReportCellConnectionLine*>(cell.get()))
                        result.push_back(line);
        return result;
    }
    QImage RenderPage(int APage) { return gmRenderReportPage(Link, APage); }
    QPoint Margin() { return gmReportMargin(Link); }
    // The report rectangle of sheet cell (ARow, ACol).
    TRect ReportCell(int ARow, int ACol)
    {
        TRect R;
        EXPECT_TRUE(Link.GetReportCellBounds(ARow, ACol, R, false));
        return R;
    }

    TgmSpreadSheetDocumentBasedReportLink Link;
};

TEST_F(TPrintedObjects, ObjectsWidenThePrintedExtent)
{
    struct TCase
    {
        const char* Name;
        TRect Cells;     // the object covers these cells exactly
        bool Visible;
        int Columns, Rows;
    };
    const TCase cases[] = {
        {"inside F10", TRect(5, 9, 5, 9), true, 6, 10},
        {"ending on the edge of C3", TRect(0, 0, 1, 1), true, 2, 2},
        {"reaching H20", TRect(3, 4, 7, 19), true, 8, 20},
        {"hidden", TRect(5, 9, 5, 9), false, 1, 1},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Sheet->Containers()->Clear();
        AddPicture(Pixels(c.Cells))->SetVisible(c.Visible);
        EXPECT_EQ(Link.CalculateColumnCount(), c.Columns);
        EXPECT_EQ(Link.CalculateRowCount(), c.Rows);
    }
    // The extent prints: the object is the report's last cell.
    Sheet->Containers()->Clear();
    AddPicture(Pixels(TRect(5, 9, 5, 9)));
    ASSERT_TRUE(Link.RebuildReport());
    ASSERT_EQ(ObjectCells().size(), 1u);
    const TRect object = ObjectCells()[0]->AbsoluteRect();
    const TRect f10 = ReportCell(9, 5);
    EXPECT_EQ(object, TRect(f10.Left + 1, f10.Top + 1, f10.Right + 1, f10.Bottom + 1));
}

TEST_F(TPrintedObjects, ObjectsFollowTheirCells)
{
    // Over C3:E8, anchored to its cells.
    AddPicture(Pixels(TRect(2, 2, 4, 7)));
    struct TCase
    {
        const char* Name;
        bool HideColumnD, HideRow5, Headings;
    };
    for (const TCase& c : {TCase{"plain", false, false, false}, TCase{"column D hidden", true, false, false},
                           TCase{"row 5 hidden", false, true, false}, TCase{"with headings", false, false, true},
                           TCase{"all together", true, true, true}})
    {
        SCOPED_TRACE(c.Name);
        Sheet->Columns()->CreateItem(3)->SetVisible(!c.HideColumnD);
        Sheet->Rows()->CreateItem(4)->SetVisible(!c.HideRow5);
        Options().Source().SetHeaders(c.Headings ? bTrue : bFalse);
        ASSERT_TRUE(Link.RebuildReport());
        ASSERT_EQ(ObjectCells().size(), 1u);
        const TRect c3 = ReportCell(2, 2), e8 = ReportCell(7, 4);
        // One unit in from the cells' corner, as the grid's lines lie on it.
        EXPECT_EQ(ObjectCells()[0]->AbsoluteRect(), TRect(c3.Left + 1, c3.Top + 1, e8.Right + 1, e8.Bottom + 1));
        TRect d3;
        EXPECT_EQ(Link.GetReportCellBounds(2, 3, d3, false), !c.HideColumnD);
        const int width = Sheet->Columns()->DefaultSize();
        EXPECT_EQ(e8.Right - c3.Left, (c.HideColumnD ? 2 : 3) * width);
    }
}

TEST_F(TPrintedObjects, ACornerOverAnUnprintedCellLeavesTheObjectOut)
{
    Options().Source().Area().SetRect(TRect(1, 1, 4, 9)); // B2:E10
    AddPicture(Pixels(TRect(0, 0, 2, 2)), Qt::red);        // from A1: left out
    AddPicture(Pixels(TRect(2, 2, 3, 3)), Qt::green);      // inside
    AddPicture(Pixels(TRect(3, 8, 5, 11)), Qt::blue);      // reaches past E10: left out
    AddPicture(Pixels(TRect(1, 1, 4, 9)), Qt::yellow);     // the whole area: its far edge is E10's
    ASSERT_TRUE(Link.RebuildReport());
    const std::vector<TgmReportCell*> cells = ObjectCells();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(ImageOf(cells[0]).pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(ImageOf(cells[1]).pixelColor(0, 0), QColor(Qt::yellow));
    const TRect b2 = ReportCell(1, 1), e10 = ReportCell(9, 4);
    EXPECT_EQ(cells[1]->AbsoluteRect(), TRect(b2.Left + 1, b2.Top + 1, e10.Right + 1, e10.Bottom + 1));
}

TEST_F(TPrintedObjects, AnObjectTurnedOverTheSheetsEdgePrints)
{
    // Turned by 45 degrees, its box reaches above row 1 and left of column A.
    auto* shape = Add<TgmSpreadSheetShapeContainer>(Pixels(TRect(0, 0, 1, 3)));
    shape->Transform()->SetRotationAngle(45);
    ASSERT_TRUE(Link.RebuildReport());
    ASSERT_EQ(ObjectCells().size(), 1u);
    const TRect R = ObjectCells()[0]->AbsoluteRect();
    EXPECT_LT(R.Top, 0);
    EXPECT_LT(R.Left, 0);
    // Cells print at their sheet size: the turned box keeps its size.
    const TRect box = shape->Calculator()->CalculateBounds();
    EXPECT_NEAR(R.Width(), (box.Width() + box.Height()) * M_SQRT1_2, 2);

    // With headings, what reaches over the sheet's edge stops short of them.
    TgmGPBrush blue;
    blue.Color = 0xFF0000FF;
    shape->Shape()->SetBrush(blue);
    Options().Source().SetHeaders(bTrue);
    ASSERT_TRUE(Link.RebuildReport());
    const QImage page = RenderPage(0);
    const QPoint margin = Margin();
    const TRect a1 = ReportCell(0, 0);
    // The middle of the shape is blue; the column headings above it keep
    // their own look where the turned shape reaches over them.
    const QPoint middle = margin + QPoint((a1.Left + ReportCell(3, 1).Right) / 2, (a1.Top + ReportCell(3, 1).Bottom) / 2);
    EXPECT_EQ(page.pixelColor(middle), QColor(Qt::blue));
    const QPoint heading = margin + QPoint(a1.Left + 40, a1.Top - 6);
    EXPECT_NE(page.pixelColor(heading), QColor(Qt::blue));
}

TEST_F(TPrintedObjects, RepeatedTitleRowsTakeTheirMergedAreasAndObjectsAlong)
{
    for (int r = 0; r < 150; ++r)
        Cell(r, 0)->SetAsFloat(r);
    Cell(0, 1)->SetAsString(QStringLiteral("Merged title"));
    Sheet->MergedCells()->Add(TRect(1, 0, 3, 0)); // B1:D1
    AddPicture(Pixels(TRect(2, 1, 2, 1)), Qt::green); // over C2, a title row
    AddPicture(Pixels(TRect(2, 1, 2, 4)), Qt::red);   // from C2 down to C5: cut at the titles
    AddPicture(Pixels(TRect(2, 20, 2, 20)), Qt::blue); // in the body only
    Options().Source().RowsToRepeat().SetRect(TRect(0, 0, 16383, 1));
    ASSERT_TRUE(Link.RebuildReport());
    ASSERT_GT(Link.PageCount(), 1);
    TgmReportCell& header = Link.ReportCells().HeaderCells();
    const int titleHeight = ReportCell(1, 0).Bottom - ReportCell(0, 0).Top;
    // The header block is as high as the title rows, whatever reaches below.
    EXPECT_EQ(header.Height(), titleHeight);
    int merged = 0, objects = 0;
    for (const auto& cell : header.Cells())
        for (const auto& child : cell->Cells())
        {
            merged += child->CellCount() == 0;
            if (child->CellCount() > 0)
                objects += child->CellCount();
        }
    EXPECT_EQ(merged, 1);
    EXPECT_EQ(objects, 2);

    // On the second page the titles show the merged text's cell and the
    // green picture.
    const QImage page = RenderPage(1);
    const QPoint margin = Margin();
    const TRect c2 = ReportCell(1, 2);
    EXPECT_EQ(page.pixelColor(margin + c2.ToQRect().center()), QColor(Qt::red));
    // Below the titles the page goes on with its own rows: no red there.
    EXPECT_NE(page.pixelColor(margin + QPoint(c2.ToQRect().center().x(), titleHeight + 5)), QColor(Qt::red));
}

TEST_F(TPrintedObjects, RepeatedTitleColumnsTakeTheirObjectsAlong)
{
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 40; ++c)
            Cell(r, c)->SetAsFloat(r + c);
    AddPicture(Pixels(TRect(1, 2, 1, 2)), Qt::green);  // over B3, a title column
    AddPicture(Pixels(TRect(1, 4, 3, 4)), Qt::red);    // from B5 right to D5: cut at the titles
    AddPicture(Pixels(TRect(30, 6, 30, 6)), Qt::blue); // in the body only
    Options().Source().ColumnsToRepeat().SetRect(TRect(1, 0, 1, 1048575)); // B:B
    for (bool headings : {false, true})
    {
        SCOPED_TRACE(headings ? "with headings" : "without headings");
        Options().Source().SetHeaders(headings ? bTrue : bFalse);
        ASSERT_TRUE(Link.RebuildReport());
        // The titles are laid out with the pages.
        const std::vector<TgmReportPageInfo>& pages = Link.Pages();
        TgmReportCell& titles = Link.ReportCells().RowHeaderCells();
        int objects = 0;
        for (const auto& cell : titles.Cells())
            for (const auto& child : cell->Cells())
                objects += child->CellCount();
        EXPECT_EQ(objects, 2);

        // A page of the second column of pages repeats column B with its
        // pictures at their rows.
        auto second = std::find_if(pages.begin(), pages.end(),
                                   [](const TgmReportPageInfo& P) { return P.ColIndex == 1 && P.RowIndex == 0; });
        ASSERT_NE(second, pages.end());
        ASSERT_TRUE(second->HasRowHeader);
        const QImage page = RenderPage(int(second - pages.begin()));
        const int titlesWidth = titles.Width();
        const TRect b3 = ReportCell(2, 1), b5 = ReportCell(4, 1);
        const QPoint origin = Margin() - QPoint(0, second->Body.Top);
        EXPECT_EQ(page.pixelColor(origin + QPoint(titlesWidth - b3.Width() / 2, b3.ToQRect().center().y())),
                  QColor(Qt::green));
        EXPECT_EQ(page.pixelColor(origin + QPoint(titlesWidth - b5.Width() / 2, b5.ToQRect().center().y())),
                  QColor(Qt::red));
        // Right of the titles the page goes on with its own columns.
        EXPECT_NE(page.pixelColor(origin + QPoint(titlesWidth + 5, b5.ToQRect().center().y())), QColor(Qt::red));
    }
}

TEST_F(TPrintedObjects, CommentsAtTheEndAreListedOnPagesOfTheirOwn)
{
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 3; ++c)
            Cell(r, c)->SetAsFloat(r * 10 + c);
    Sheet->Containers()->AddCommentContainer(Cell(1, 1))->TextBox()->SetTextAsString(QStringLiteral("First note"));
    TgmSpreadSheetCommentContainer* shown = Sheet->Containers()->AddCommentContainer(Cell(3, 2));
    shown->TextBox()->SetTextAsString(QStringLiteral("Second note"));
    shown->SetVisible(true);
    Options().Source().SetCellComments(psccAtEnd);
    // Titles repeat on the sheet's pages, not on the comments'.
    Options().Source().RowsToRepeat().SetRect(TRect(0, 0, 16383, 0));
    const QStringList listed = {sgmCell.Text(), QStringLiteral("B2"), sgmComment.Text(),
                                QStringLiteral("First note"), sgmCell.Text(), QStringLiteral("C4"),
                                sgmComment.Text(), QStringLiteral("Second note")};
    for (bool fitToOnePage : {false, true})
    {
        SCOPED_TRACE(fitToOnePage ? "fit to one page" : "at 100 %");
        Options().Page().SetScaleMode(fitToOnePage ? oppsmFitToPage : oppsmAdjustToScale);
        Options().Page().SetFitToWidth(1);
        Options().Page().SetFitToHeight(1);
        ASSERT_TRUE(Link.RebuildReport());
        // No comment prints over the cells.
        EXPECT_TRUE(ObjectCells().empty());
        EXPECT_TRUE(Lines().empty());
        ASSERT_EQ(Link.PageCount(), 2);
        const TgmReportPageInfo& sheetPage = Link.Pages()[0];
        const TgmReportPageInfo& commentsPage = Link.Pages()[1];
        EXPECT_TRUE(sheetPage.IsGridPage);
        EXPECT_FALSE(commentsPage.IsGridPage);
        EXPECT_FALSE(commentsPage.HasHeader);
        EXPECT_EQ(commentsPage.Body.Top, Link.CommentsTop());
        EXPECT_EQ(sheetPage.Body.Bottom, Link.CommentsTop());
        QStringList texts;
        for (const auto& item : Link.ReportCells().Overlays().back()->Cell(0)->DataItems())
            texts << static_cast<TgmReportCellString*>(item.get())->Text;
        EXPECT_EQ(texts, listed);
    }
    // The labels stand left of their values, each pair on a line of its own.
    const auto& items = Link.ReportCells().Overlays().back()->Cell(0)->DataItems();
    EXPECT_EQ(items[0]->Top(), items[1]->Top());
    EXPECT_LE(items[0]->BoundsRect.Right, items[1]->Left());
    EXPECT_GE(items[2]->Top(), items[1]->BoundsRect.Bottom);
    EXPECT_GT(items[4]->Top(), items[3]->BoundsRect.Bottom);

    // Printed to PDF: the comments are on the second page, the cells'
    // texts on the first; the sheet's page has its frame, the comments'
    // none.
    Options().Page().SetScaleMode(oppsmAdjustToScale);
    Options().Source().SetGridLines(bTrue);
    QString folder = qEnvironmentVariable("GM_TEST_ARTEFACTS");
    QTemporaryDir temporary;
    if (folder.isEmpty())
        folder = temporary.path();
    const QString path = QDir(folder).filePath(QStringLiteral("comments-at-end.pdf"));
    {
        QPdfWriter writer(path);
        ASSERT_TRUE(Link.PrintTo(writer));
    }
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftotext.isEmpty() || pdftoppm.isEmpty())
        GTEST_SKIP() << "poppler's tools are not installed: the PDF is not read back";
    auto run = [](const QString& AProgram, const QStringList& AArguments) {
        QProcess process;
        process.start(AProgram, AArguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    const QStringList pages = run(pdftotext, {path, QStringLiteral("-")}).split('\f');
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("42")));
    EXPECT_FALSE(pages[0].contains(QStringLiteral("First note")));
    const QString label = QRegularExpression::escape(sgmCell.Text().trimmed());
    EXPECT_TRUE(pages[1].contains(QRegularExpression(label + QStringLiteral("\\s*B2")))) << pages[1].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Second note")));
    EXPECT_FALSE(pages[1].contains(QStringLiteral("42")));

    const QString prefix = QDir(temporary.path()).filePath(QStringLiteral("page"));
    run(pdftoppm, {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"), path, prefix});
    const QImage first(prefix + QStringLiteral("-1.png")), second(prefix + QStringLiteral("-2.png"));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    // The frame's left line, halfway down the sheet's cells.
    const QPoint frame = Margin() + QPoint(0, ReportCell(2, 0).ToQRect().center().y());
    EXPECT_LT(qGray(first.pixel(frame)), 160);
    EXPECT_EQ(second.pixelColor(frame), QColor(Qt::white));
}

TEST_F(TPrintedObjects, ACommentLongerThanAPageGoesOnOverTheNext)
{
    Cell(0, 0)->SetAsFloat(1);
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("line %1").arg(i);
    Sheet->Containers()->AddCommentContainer(Cell(0, 0))->TextBox()->SetTextAsString(lines.join('\n'));
    Options().Source().SetCellComments(psccAtEnd);
    ASSERT_TRUE(Link.RebuildReport());
    const TgmPrinterPage& paper = Link.PrinterPage();
    const double room = paper.PaperSizeInReportUnits().height() - paper.LengthInReportUnits(paper.MarginTop) -
                        paper.LengthInReportUnits(paper.MarginBottom);
    const std::vector<TgmReportPageInfo>& pages = Link.Pages();
    ASSERT_GE(pages.size(), 3u);
    for (const TgmReportPageInfo& page : pages)
        EXPECT_LE(page.Body.Height(), room + 1e-6);
    EXPECT_EQ(pages.back().Body.Bottom, Link.ReportCells().Overlays().back()->Cell(0)->AbsoluteRect().Bottom);
    // Each line is whole on one page: pages end between the lines' items.
    std::set<int> lineEnds{pages.back().Body.Bottom};
    for (const auto& item : Link.ReportCells().Overlays().back()->Cell(0)->DataItems())
        lineEnds.insert(item->AbsoluteRect().Bottom);
    for (const TgmReportPageInfo& page : pages)
        if (!page.IsGridPage) {
            EXPECT_TRUE(lineEnds.count(page.Body.Bottom)) << page.Body.Bottom;
        }
}

TEST_F(TPrintedObjects, CommentsPrintOnlyWhenShownAndAsDisplayed)
{
    Cell(1, 1)->SetAsString(QStringLiteral("noted"));
    TgmSpreadSheetCommentContainer* comment = Sheet->Containers()->AddCommentContainer(Cell(1, 1));
    comment->TextBox()->SetTextAsString(QStringLiteral("A note"));
    struct TCase
    {
        TgmSpreadSheetTableViewOptionsPrintSourceCellComments Option;
        bool Shown, Draft;
        size_t Printed;
    };
    const TCase cases[] = {
        {psccAsDisplayed, true, false, 1}, {psccAsDisplayed, false, false, 0}, {psccNone, true, false, 0},
        {psccAtEnd, true, false, 0},       {psccAsDisplayed, true, true, 0},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << int(c.Option) << c.Shown << c.Draft);
        Options().Source().SetCellComments(c.Option);
        Options().Printing().SetDraft(c.Draft ? bTrue : bFalse);
        comment->SetVisible(c.Shown);
        ASSERT_TRUE(Link.RebuildReport());
        EXPECT_EQ(ObjectCells().size(), c.Printed);
        ASSERT_EQ(Lines().size(), c.Printed);
        if (c.Printed == 0)
            continue;
        // The comment's box stands right of the cell and higher: the line
        // runs from the cell's top-right corner to the box's top-left.
        const TRect b2 = ReportCell(1, 1);
        const TRect box = ObjectCells()[0]->BoundsRect;
        EXPECT_EQ(Lines()[0]->LinePoint1(), QPoint(b2.Right, b2.Top));
        EXPECT_EQ(Lines()[0]->LinePoint2(), QPoint(box.Left, box.Top));
        // Shown comments widen the extent like any object.
        EXPECT_GE(Link.CalculateColumnCount(), 4);
    }
}

TEST_F(TPrintedObjects, TheCommentLineMeetsTheNearCornerOfItsBox)
{
    // The commented cell is D6 (its top-right corner Q is where the line
    // starts, with its arrow head).
    Cell(5, 3)->SetAsString(QStringLiteral("noted"));
    TgmSpreadSheetCommentContainer* comment = Sheet->Containers()->AddCommentContainer(Cell(5, 3));
    comment->SetVisible(true);
    Options().Source().SetCellComments(psccAsDisplayed);
    const TRect d6 = Pixels(TRect(3, 5, 3, 5));
    enum TCorner { BoxTopLeft, BoxBottomRight, BoxTopRight, NoLine };
    struct TCase
    {
        const char* Name;
        TRect Box; // sheet pixels
        TCorner Corner;
    };
    const TCase cases[] = {
        {"right of the cell", TRect(d6.Right + 15, d6.Top - 10, d6.Right + 145, d6.Top + 65), BoxTopLeft},
        {"left of it and above", TRect(10, 10, d6.Left - 10, d6.Top - 30), BoxBottomRight},
        {"left of it, level with it", TRect(10, d6.Top - 5, d6.Left - 10, d6.Bottom + 40), BoxTopRight},
        {"over the cell's corner", TRect(d6.Right - 20, d6.Top - 10, d6.Right + 60, d6.Top + 40), BoxTopRight},
        {"starting on the cell's corner", TRect(d6.Right, d6.Top - 10, d6.Right + 80, d6.Top + 40), NoLine},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        comment->Calculator()->UpdateAnchors(c.Box);
        ASSERT_TRUE(Link.RebuildReport());
        ASSERT_EQ(ObjectCells().size(), 1u);
        const TRect B = ObjectCells()[0]->BoundsRect;
        // The cell's corner in the coordinates of the box (no headings).
        const TRect cell = ReportCell(5, 3);
        if (c.Corner == NoLine)
        {
            EXPECT_TRUE(Lines().empty());
            continue;
        }
        ASSERT_EQ(Lines().size(), 1u);
        EXPECT_EQ(Lines()[0]->LinePoint1(), QPoint(cell.Right, cell.Top));
        const QPoint expected[] = {QPoint(B.Left, B.Top), QPoint(B.Right, B.Bottom), QPoint(B.Right, B.Top)};
        EXPECT_EQ(Lines()[0]->LinePoint2(), expected[c.Corner]);
    }
}

TEST_F(TPrintedObjects, ImagesAreSharedOrDrawnAtThePrintersResolutionUpToTheCap)
{
    TgmSpreadSheetPictureContainer* plain = AddPicture(Pixels(TRect(0, 0, 1, 1)), Qt::red, QSize(40, 30));
    TgmSpreadSheetPictureContainer* cropped = AddPicture(Pixels(TRect(2, 0, 3, 1)), Qt::red, QSize(40, 30));
    cropped->Picture()->SetCropMargins(TRect(2, 2, 2, 2));
    // A shape far larger than any page.
    auto* huge = Add<TgmSpreadSheetShapeContainer>(TRect(0, 100, 6000, 6100), catAbsolute);
    Link.ContainerImageResolution = 300;
    ASSERT_TRUE(Link.RebuildReport());
    const std::vector<TgmReportCell*> cells = ObjectCells();
    ASSERT_EQ(cells.size(), 3u);
    // The picture's own image, not a copy.
    EXPECT_EQ(ImageOf(cells[0]).cacheKey(), plain->Picture()->Image()->Image().cacheKey());
    // The cropped one is drawn at 300 dots per inch.
    const TRect bounds = cropped->Calculator()->CalculateBounds();
    EXPECT_EQ(ImageOf(cells[1]).width(), bounds.Width() * 300 / 96);
    EXPECT_EQ(ImageOf(cells[1]).height(), bounds.Height() * 300 / 96);
    EXPECT_LE(qint64(ImageOf(cells[2]).width()) * ImageOf(cells[2]).height(), gmPSMaxContainerImagePixels);
    EXPECT_NEAR(double(ImageOf(cells[2]).width()) / ImageOf(cells[2]).height(), 1.0, 0.01);

    // Past the report's budget, objects are drawn at 96 pixels per inch:
    // the cropped picture still fits, the shape does not any more.
    Sheet->Containers()->Delete(huge);
    auto* small = Add<TgmSpreadSheetShapeContainer>(TRect(0, 300, 100, 350), catAbsolute);
    Link.ContainerImagesBudgetPixels = qint64(ImageOf(cells[1]).width()) * ImageOf(cells[1]).height() * 3 / 2;
    ASSERT_TRUE(Link.RebuildReport());
    ASSERT_EQ(ObjectCells().size(), 3u);
    EXPECT_EQ(ImageOf(ObjectCells()[1]).width(), bounds.Width() * 300 / 96);
    EXPECT_EQ(ImageOf(ObjectCells()[2]).width(), small->Calculator()->CalculateBounds().Width());
    Link.ContainerImagesBudgetPixels = gmPSContainerImagesBudgetPixels;

    // In black and white every image turns grey; the picture's own stays red.
    Options().Printing().SetBlackAndWhite(bTrue);
    ASSERT_TRUE(Link.RebuildReport());
    const QColor grey = ImageOf(ObjectCells()[0]).pixelColor(5, 5);
    EXPECT_EQ(grey.red(), grey.green());
    EXPECT_EQ(grey.green(), grey.blue());
    EXPECT_EQ(plain->Picture()->Image()->Image().pixelColor(5, 5), QColor(Qt::red));
}

TEST_F(TPrintedObjects, ReportCellsAreFoundThroughTheIndexAsTheGridHasThem)
{
    for (int r = 0; r < 30; ++r)
        Cell(r, r % 7)->SetAsFloat(r);
    Sheet->Rows()->CreateItem(5)->SetVisible(false);
    Sheet->MergedCells()->Add(TRect(1, 1, 2, 3));
    Options().Source().SetHeaders(bTrue);
    ASSERT_TRUE(Link.RebuildReport());
    int checked = 0;
    for (const auto& row : Link.ReportCells().Cells().Cells())
        for (const auto& item : row->DataItems())
            if (auto* cell = dynamic_cast<TgmReportCellSSString*>(item.get()); cell && !cell->IsFixed())
            {
                TRect R;
                ASSERT_TRUE(Link.GetReportCellBounds(cell->RealRow - 1, cell->RealCol - 1, R, false));
                EXPECT_EQ(R, item->AbsoluteRect());
                ++checked;
            }
    EXPECT_GT(checked, 100);
    TRect R;
    EXPECT_FALSE(Link.GetReportCellBounds(5, 0, R, false));
    EXPECT_FALSE(Link.GetReportCellBounds(100, 0, R, false));
    ASSERT_TRUE(Link.GetReportCellBounds(1, 1, R, true));
    EXPECT_EQ(R, TRect(ReportCell(1, 1).Left, ReportCell(1, 1).Top, ReportCell(3, 2).Right, ReportCell(3, 2).Bottom));
}

// Saved in the native format and loaded into another workbook, the sheet
// prints its objects where and as it did.
TEST_F(TPrintedObjects, ObjectsPrintTheSameAfterASaveAndLoad)
{
    Cell(12, 6)->SetAsString(QStringLiteral("end"));
    Sheet->Columns()->CreateItem(3)->SetVisible(false);
    AddPicture(Pixels(TRect(2, 2, 4, 7)), Qt::green);
    auto* shape = Add<TgmSpreadSheetShapeContainer>(Pixels(TRect(5, 4, 6, 9)));
    shape->Transform()->SetRotationAngle(30);
    TgmSpreadSheetCommentContainer* comment = Sheet->Containers()->AddCommentContainer(Cell(10, 1));
    comment->TextBox()->SetTextAsString(QStringLiteral("kept"));
    comment->SetVisible(true);
    Options().Source().SetCellComments(psccAsDisplayed);
    struct TPrinted
    {
        TRect Bounds;
        QColor Middle;
    };
    auto print = [](TgmSpreadSheetDocumentBasedReportLink& ALink) {
        std::vector<TPrinted> result;
        EXPECT_TRUE(ALink.RebuildReport());
        for (const auto& overlay : ALink.ReportCells().Overlays())
            for (const auto& host : overlay->Cells())
                for (const auto& cell : host->Cells())
                    if (auto* graphic = dynamic_cast<TgmReportCellGraphic*>(cell->DataItemCount() ? cell->DataItem(0) : nullptr))
                        result.push_back({cell->AbsoluteRect(), graphic->Image.pixelColor(graphic->Image.width() / 2,
                                                                                          graphic->Image.height() / 2)});
        return result;
    };
    const std::vector<TPrinted> before = print(Link);
    ASSERT_EQ(before.size(), 3u);

    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    Book.SaveToStream(buffer);
    buffer.seek(0);
    TgmSpreadSheet loaded;
    loaded.LoadFromStream(buffer, TgmSpreadSheetBinaryFormat::Class());
    TgmSpreadSheetDocumentBasedReportLink link;
    link.SetComponent(&loaded);
    const std::vector<TPrinted> after = print(link);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
    {
        EXPECT_EQ(after[i].Bounds, before[i].Bounds);
        EXPECT_EQ(after[i].Middle, before[i].Middle);
    }
}

// A sheet printed to PDF: a red picture over B2:C4, a blue rectangle turned
// by 45 degrees over E3:F6 (its corners stick out of its cells, its middle
// is blue), and a shown comment with its line.
TEST_F(TPrintedObjects, APageWithObjectsPrintsToPdf)
{
    Cell(0, 0)->SetAsString(QStringLiteral("Objects on paper"));
    Cell(9, 0)->SetAsString(QStringLiteral("noted"));
    AddPicture(Pixels(TRect(1, 1, 2, 3)), Qt::red);
    auto* shape = Add<TgmSpreadSheetShapeContainer>(Pixels(TRect(4, 2, 5, 5)));
    TgmGPBrush blue;
    blue.Color = 0xFF0000FF;
    shape->Shape()->SetBrush(blue);
    shape->Transform()->SetRotationAngle(45);
    TgmSpreadSheetCommentContainer* comment = Sheet->Containers()->AddCommentContainer(Cell(9, 0));
    comment->TextBox()->SetTextAsString(QStringLiteral("Shown"));
    comment->SetVisible(true);
    Options().Source().SetCellComments(psccAsDisplayed);
    ASSERT_TRUE(Link.RebuildReport());
    ASSERT_EQ(Link.PageCount(), 1);
    ASSERT_EQ(ObjectCells().size(), 3u);

    const QPoint margin = Margin();
    auto onPage = [&](const QPoint& P) { return P + margin; };
    const QPoint picture = onPage(ReportCell(2, 2).ToQRect().center());
    const TRect e3 = ReportCell(2, 4), f6 = ReportCell(5, 5);
    const QPoint shapeCentre = onPage(QPoint((e3.Left + f6.Right) / 2, (e3.Top + f6.Bottom) / 2));
    const QPoint emptyCell = onPage(ReportCell(7, 2).ToQRect().center());
    // PDF renderers may round a colour by a step.
    auto near = [](const QColor& A, const QColor& B) {
        return std::abs(A.red() - B.red()) <= 4 && std::abs(A.green() - B.green()) <= 4 && std::abs(A.blue() - B.blue()) <= 4;
    };
    auto check = [&](const QImage& AImage) {
        EXPECT_TRUE(near(AImage.pixelColor(picture), Qt::red)) << AImage.pixelColor(picture).name().toStdString();
        EXPECT_TRUE(near(AImage.pixelColor(shapeCentre), Qt::blue)) << AImage.pixelColor(shapeCentre).name().toStdString();
        EXPECT_TRUE(near(AImage.pixelColor(emptyCell), Qt::white));
    };

    {
        SCOPED_TRACE("drawn by the renderer");
        check(RenderPage(0));
    }

    QString folder = qEnvironmentVariable("GM_TEST_ARTEFACTS");
    QTemporaryDir temporary;
    if (folder.isEmpty())
        folder = temporary.path();
    const QString path = QDir(folder).filePath(QStringLiteral("printed-objects.pdf"));
    {
        QPdfWriter writer(path);
        ASSERT_TRUE(Link.PrintTo(writer));
    }
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm is not installed: the PDF page is not rendered";
    const QString prefix = QDir(temporary.path()).filePath(QStringLiteral("page"));
    QProcess process;
    process.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                             path, prefix});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
    const QImage rendered(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(rendered.isNull());
    SCOPED_TRACE("pdftoppm");
    check(rendered.convertToFormat(QImage::Format_RGB32));
}

} // namespace
