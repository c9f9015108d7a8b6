// The main form's printing commands: enabled, the preview window pages
// through the report in the user's language, and the PDF export writes
// the active sheet. A screenshot of the preview goes where GM_TEST_ARTEFACTS
// points, when set.
#include "AppTestSupport.h"

#include "app/FormGridmere.h"
#include "platform/Localizer.h"
#include "platform/widgets/ActionList.h"
#include "platform/widgets/PrintPreviewWindow.h"
#include "spreadsheet/actions/DocumentActions.h"
#include "spreadsheet/dialogs/PageSetupDialog.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/model/print/HeaderFooterOptions.h"
#include "spreadsheet/model/print/PrintOptions.h"
#include "spreadsheet/printing/CustomReportLink.h"
#include "spreadsheet/printing/DocumentBasedReportLink.h"
#include "spreadsheet/printing/widgets/PrintingRepository.h"
#include "spreadsheet/view/TableViewController.h"
#include "spreadsheet/view/EditingController.h"
#include "spreadsheet/view/ViewInfo.h"
#include "spreadsheet/view/widgets/SpreadSheetControl.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QLabel>
#include <QTabWidget>
#include <memory>

namespace {

// Fills the active sheet with known rows and a page-numbered footer, then checks what the form's
// printing and file commands make of it. Most tests get a report link for the form's spreadsheet
// from the shared TgmPrintingRepository, rebuild the report and read its cells or pages, or hand
// the link to a preview window. Sheet options and styles have to be set before RebuildReport,
// because the report is read only after a rebuild. The sheet, the form and its actions come from
// TFormTest, so its SetUp has to succeed before the rows are written.
class FormPrintingTest : public TFormTest
{
protected:
    void SetUp() override
    {
        // Stops here if the base set-up failed fatally, so that the loop below does not use a
        // Sheet that was not made ready.
        ASSERT_NO_FATAL_FAILURE(TFormTest::SetUp());
        // The number of rows matters to PreviewPagesThroughTheReport, which expects exactly two
        // pages. Row index 0 holds "Строка 1" and 0, row index 69 holds "Строка 70" and 103.5.
        for (int r = 0; r < 70; ++r)
        {
            Sheet->CreateCell(r, 0)->SetAsString(QStringLiteral("Строка %1").arg(r + 1));
            Sheet->CreateCell(r, 1)->SetAsFloat(r * 1.5);
        }
        Sheet->OptionsPrint()->HeaderFooter().CommonFooter().SetCenterSection(QStringLiteral("&P / &N"));
    }
};

TEST_F(FormPrintingTest, HeadingsPrintInTheHeaderStylesFont)
{
    TgmSpreadSheetStyle header;
    TuiFont font;
    font.Name = QStringLiteral("DejaVu Serif");
    font.Size = 14;
    font.Style.Include(fsItalic);
    header.Font = font;
    header.TextColor = clRed;
    // The style goes to the view of the control and not to the sheet, so the test also shows that
    // the report takes its heading font from there.
    Form->SpreadSheetControl()->ViewInfo().Styles().SetStyle(ssiHeader, header);
    // Without headings the first report row would be sheet data, and the lookup below would read
    // the font of a cell.
    Sheet->OptionsPrint()->Source().SetHeaders(bTrue);
    // The font of the heading above column A.
    auto headingFont = [](TAbstractgmGridReportLink& ALink) {
        // Row 0 of the report is the heading row and its item 1 belongs to column A. The cast is
        // unchecked, so headings must be on and the report built before this is called.
        const auto* item = static_cast<TgmReportCellString*>(ALink.ReportCells().Cells().Cell(0)->DataItem(1));
        // One index finds both the font and its colour in the pool. The pair holds copies, so it
        // stays usable after a later rebuild.
        return std::make_pair(ALink.ReportCells().FontPool().Font(item->FontIndex),
                              ALink.ReportCells().FontPool().TextColor(item->FontIndex));
    };

    TgmSpreadSheetDocumentBasedReportLink* sheetLink = TgmPrintingRepository::Instance().LinkOf(&Form->SpreadSheet());
    ASSERT_TRUE(sheetLink->RebuildReport());
    const auto [printed, color] = headingFont(*sheetLink);
    EXPECT_EQ(printed.family(), "DejaVu Serif");
    EXPECT_EQ(printed.pointSize(), 14);
    EXPECT_TRUE(printed.italic());
    EXPECT_EQ(color, uiColorToRGB(clRed));

    // The form's own link takes the font when bound, as its fixed font,
    // which the designer may change afterwards.
    TgmSpreadSheetReportLnk link;
    // Binding alone fills FixedFont: the family is compared before any rebuild has run.
    link.SetComponent(&Form->SpreadSheet());
    EXPECT_EQ(link.FixedFont.family(), "DejaVu Serif");
    ASSERT_TRUE(link.RebuildReport());
    EXPECT_EQ(headingFont(link).first.pointSize(), 14);
    // The header style still says 14, so getting 8 after the rebuild proves that the link's own
    // font wins and that rebuilding does not read the style again.
    link.FixedFont.setPointSize(8);
    ASSERT_TRUE(link.RebuildReport());
    EXPECT_EQ(headingFont(link).first.pointSize(), 8);
}

TEST_F(FormPrintingTest, PrintCommandsAreEnabledButNotWhileACellIsEdited)
{
    const TFormAction printing[] = {faShowPrintForm, faShowPrintPreviewForm, faShowPageSetupForm, faPrintTitles};
    for (TFormAction key : printing)
        EXPECT_TRUE(Form->Action(key)->isEnabled()) << Form->Action(key)->objectName().toStdString();
    EXPECT_NE(Form->findChild<QAction*>(QStringLiteral("actExportToPdf")), nullptr);
    EXPECT_TRUE(TgmPrintingRepository::Instance().CanBuildReport(&Form->SpreadSheet()));

    auto* controller = dynamic_cast<TgmSpreadSheetTableViewController*>(Sheet->Controller());
    ASSERT_NE(controller, nullptr);
    // An open cell editor is the state in which the four commands must be off; the assertion after
    // it makes sure that the editor really opened.
    controller->EditingController()->ShowEdit(QStringLiteral("abc"));
    ASSERT_TRUE(Sheet->IsEditing());
    // The enabled state is brought up to date by hand, as the test does not return to the event
    // loop between opening the editor and looking at the actions.
    Form->ActionList()->UpdateActions();
    for (TFormAction key : printing)
        EXPECT_FALSE(Form->Action(key)->isEnabled()) << Form->Action(key)->objectName().toStdString();
    // With the editor closed and the actions updated again, the same four commands must come back.
    controller->EditingController()->HideEdit(false);
    Form->ActionList()->UpdateActions();
    for (TFormAction key : printing)
        EXPECT_TRUE(Form->Action(key)->isEnabled()) << Form->Action(key)->objectName().toStdString();
}

TEST_F(FormPrintingTest, NewOpenAndSaveAsAreTheSpreadsheetsCommandsRunningTheFormsHandlers)
{
    EXPECT_NE(dynamic_cast<TgmSpreadSheetNewDocument*>(Form->Action(faNewDocument)), nullptr);
    EXPECT_NE(dynamic_cast<TgmSpreadSheetOpenDocument*>(Form->Action(faOpenDocument)), nullptr);
    EXPECT_NE(dynamic_cast<TgmSpreadSheetSaveDocumentAs*>(Form->Action(faSaveDocumentAs)), nullptr);
    EXPECT_NE(dynamic_cast<TgmSpreadSheetShowPrintForm*>(Form->Action(faShowPrintForm)), nullptr);
    EXPECT_NE(dynamic_cast<TgmSpreadSheetPrintTitles*>(Form->Action(faPrintTitles)), nullptr);
    // The class of a command says nothing about who handles it; a filled OnExecute shows that a
    // handler has been attached to it.
    for (TFormAction key : {faNewDocument, faOpenDocument, faSaveDocumentAs})
        EXPECT_TRUE(static_cast<TgmBasicAction*>(Form->Action(key))->OnExecute) << int(key);
    // New through the form: a new document, named as the form names it,
    // and the form's own state reset.
    Form->SetModified(false);
    Form->Action(faNewDocument)->trigger();
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Новый документ - Gridmere"));
    // The active sheet is asked for again, since Sheet was obtained before New ran. Cell (0, 0)
    // held "Строка 1" and must now be missing altogether, not merely empty.
    ASSERT_NE(Form->SpreadSheet().ActiveSheetAsTable(), nullptr);
    EXPECT_EQ(Form->SpreadSheet().ActiveSheetAsTable()->GetCell(0, 0), nullptr);
    EXPECT_FALSE(Form->Modified());
}

TEST_F(FormPrintingTest, PageSetupOpensInRussianOnTheActiveSheet)
{
    EXPECT_TRUE(Form->Action(faShowPageSetupForm)->isEnabled());
    EXPECT_TRUE(Form->Action(faPrintTitles)->isEnabled());
    ShowPageSetupDialog(Sheet, TgmSpreadSheetPageSetupDialogForm::pgPage);
    // ShowPageSetupDialog has returned with the dialog still existing, and Instance() gives access
    // to it. The unique_ptr takes it over, so the early return below and a failed assertion
    // destroy it too.
    std::unique_ptr<TgmSpreadSheetPageSetupDialogForm> dialog(TgmSpreadSheetPageSetupDialogForm::Instance());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Параметры страницы");
    EXPECT_EQ(dialog->Pages()->tabText(TgmSpreadSheetPageSetupDialogForm::pgMargins), "Поля");
    const QString folder = qEnvironmentVariable("GM_TEST_ARTEFACTS");
    if (folder.isEmpty())
        return;
    for (int page = 0; page < TgmSpreadSheetPageSetupDialogForm::pgCount; ++page)
    {
        dialog->Pages()->setCurrentIndex(page);
        dialog->grab().save(QDir(folder).filePath(QStringLiteral("page-setup-%1.png").arg(page)));
    }
}

TEST_F(FormPrintingTest, PreviewPagesThroughTheReport)
{
    TgmSpreadSheetDocumentBasedReportLink* link = TgmPrintingRepository::Instance().LinkOf(&Form->SpreadSheet());
    ASSERT_TRUE(link->RebuildReport());
    ASSERT_EQ(link->PageCount(), 2);
    TgmPSPreviewWindow window(*link);
    window.show();
    EXPECT_EQ(window.PageText(), "Страница 1 из 2");
    window.findChild<QAction*>(QStringLiteral("actNextPage"))->trigger();
    EXPECT_EQ(window.PageText(), "Страница 2 из 2");
    // A second Next on the last page must change nothing. PageIndex counts from 0, so 1 stands for
    // "Страница 2 из 2".
    window.findChild<QAction*>(QStringLiteral("actNextPage"))->trigger();
    EXPECT_EQ(window.PageIndex(), 1);
    window.findChild<QAction*>(QStringLiteral("actFirstPage"))->trigger();
    // The screenshot shows the first page at a set zoom instead of the one the window opened with.
    window.SetZoom(75);
    const QString folder = qEnvironmentVariable("GM_TEST_ARTEFACTS");
    if (!folder.isEmpty())
        window.grab().save(QDir(folder).filePath(QStringLiteral("print-preview.png")));
}

// A landscape page of several sizes opens whole in a window that keeps to
// the screen; zoomed in, the scroll bars reach every edge of the page.
TEST_F(FormPrintingTest, PreviewShowsALandscapePageWholeAndReachesItsEdgesZoomedIn)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const int paper : {9, 8, 1, 11}) { // A4, A3, Letter, A5
        Sheet->OptionsPrint()->Page().SetOrientation(oppoLandscape);
        Sheet->OptionsPrint()->Page().Paper().SetSizeID(paper);
        TgmSpreadSheetDocumentBasedReportLink* link =
            TgmPrintingRepository::Instance().LinkOf(&Form->SpreadSheet());
        ASSERT_TRUE(link->RebuildReport());
        const QSizeF size = link->PrinterPage().PaperSizeInReportUnits();
        // Paper wider than it is high proves that the sheet's orientation reached the link.
        // Without this the checks below could pass on a portrait page.
        ASSERT_GT(size.width(), size.height()) << paper;
        TgmPSPreviewWindow window(*link);
        window.show();
        EXPECT_LE(window.width(), screen.width()) << paper;
        EXPECT_LE(window.height(), screen.height()) << paper;
        QScrollArea* area = window.ScrollArea();
        // The page's rectangle in viewport coordinates: if the viewport contains it, the page can
        // be seen whole without scrolling.
        const QRect shown = QRect(window.PageWidget()->mapTo(area->viewport(), QPoint(0, 0)),
                                  window.PageWidget()->size());
        EXPECT_TRUE(area->viewport()->rect().contains(shown)) << paper << ": the whole page at first";
        EXPECT_LE(window.Zoom(), 100) << paper;
        // Starts from the zoom the window chose for itself. Opened at 60, it would go through 60,
        // 135, 210, 285 and 360, and stop because 435 is above 400.
        for (int zoom = window.Zoom(); zoom <= 400; zoom += 75) {
            window.SetZoom(zoom);
            // Lets pending layout and resize events run, so that the scroll bar maximums read next
            // belong to the new zoom.
            QApplication::processEvents();
            QScrollBar* bar = area->horizontalScrollBar();
            bar->setValue(bar->maximum());
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            // The last pixel lies at width - 1 and height - 1. With both bars at their end it must
            // be inside the viewport; a scroll range that is too short would leave it beyond the
            // right or bottom edge.
            const QPoint corner =
                window.PageWidget()->mapTo(area->viewport(), QPoint(window.PageWidget()->width() - 1,
                                                                    window.PageWidget()->height() - 1));
            EXPECT_TRUE(area->viewport()->rect().contains(corner))
                << paper << " at " << zoom << "%: the page's far corner is out of reach";
        }
    }
}

TEST_F(FormPrintingTest, ExportsTheActiveSheetToPdf)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.pdf"));
    // No RebuildReport comes first, unlike in the tests that read the link's cells, so the export
    // has to see to the report itself.
    ASSERT_TRUE(TgmPrintingRepository::Instance().ExportReportToPdf(&Form->SpreadSheet(), path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF"));
    // A folder that does not exist: nothing is written, no partial file.
    EXPECT_FALSE(TgmPrintingRepository::Instance().ExportReportToPdf(&Form->SpreadSheet(),
                                                                     dir.filePath(QStringLiteral("none/sheet.pdf"))));
}

} // namespace
