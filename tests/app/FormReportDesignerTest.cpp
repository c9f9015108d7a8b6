// The designer of the main form's report link: it opens from the form in
// the user's language, its changes reach the link (and Cancel takes them
// back), and with Only Selected the link prints the selected cells alone.
// A screenshot of the designer goes where GM_TEST_ARTEFACTS points, when set.
#include "AppTestSupport.h"

#include "app/FormGridmere.h"
#include "platform/widgets/PrinterPageSetupDialog.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/printing/CustomReportLink.h"
#include "spreadsheet/printing/DocumentBasedReportLink.h"
#include "spreadsheet/printing/widgets/PrintingRepository.h"
#include "spreadsheet/printing/widgets/SpreadSheetDesignWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <set>

namespace {

// Fills a block of 20 by 5 numbers and drives the designer window over the form's own report link,
// then reads the link's options, cells and pages. The window works on the link by reference: edits
// show in it at once, accept keeps them and reject restores the earlier state. Modal windows block
// the call that opens them, so a zero timer is queued first and its handler works inside the modal
// loop and closes the window. The spreadsheet's other link, held by TgmPrintingRepository, serves
// as the comparison that must not change.
class FormReportDesignerTest : public TFormTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TFormTest::SetUp());
        for (int r = 0; r < 20; ++r)
            for (int c = 0; c < 5; ++c)
                Sheet->CreateCell(r, c)->SetAsFloat(r * 10 + c);
    }
    QCheckBox* Check(QWidget& AWindow, const char* AName)
    {
        // Gives null for an unknown name, and the callers use the result directly, so the names
        // must match the object names in the window.
        return AWindow.findChild<QCheckBox*>(QString::fromLatin1(AName));
    }
    // The sheet cells of the report's body, as (row, column).
    std::set<std::pair<int, int>> PrintedCells(TgmSpreadSheetReportLnk& ALink)
    {
        // Needs a report that has already been built. Items of other types and fixed ones, such as
        // headings, are left out. RealRow and RealCol count from 1, so cell B3, with 3 and 2, is
        // stored as (2, 1).
        std::set<std::pair<int, int>> cells;
        for (const auto& row : ALink.ReportCells().Cells().Cells())
            for (const auto& item : row->DataItems())
                if (auto* cell = dynamic_cast<TgmReportCellSSString*>(item.get()); cell && !cell->IsFixed())
                    cells.insert({cell->RealRow - 1, cell->RealCol - 1});
        return cells;
    }
};

TEST_F(FormReportDesignerTest, OpensFromTheFormInRussian)
{
    QAction* design = Form->findChild<QAction*>(QStringLiteral("actDesignReport"));
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->text(), "&Конструктор отчёта...");
    QString title, firstTab;
    bool previewShown = false;
    // Queued before trigger(), which does not return until the designer closes. If another window
    // or none is active, the variables stay empty and the expectations after trigger() fail.
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<TfmgmSpreadSheet2DesignWindow*>(QApplication::activeModalWidget());
        if (!window)
            return;
        title = window->windowTitle();
        firstTab = window->PageControl()->tabText(0);
        previewShown = window->findChild<QPushButton*>(QStringLiteral("btnPreview"))->isVisibleTo(window);
        const QString folder = qEnvironmentVariable("GM_TEST_ARTEFACTS");
        if (!folder.isEmpty())
            for (int page = 0; page < window->PageControl()->count(); ++page)
            {
                window->PageControl()->setCurrentIndex(page);
                window->grab().save(QDir(folder).filePath(QStringLiteral("report-designer-%1.png").arg(page)));
            }
        // Ends the modal loop so that trigger() can return. What the test needs from the window
        // has been copied to local variables by then.
        window->reject();
    });
    design->trigger();
    EXPECT_EQ(title, "Конструктор отчёта");
    EXPECT_EQ(firstTab, "Параметры");
    EXPECT_TRUE(previewShown);
}

TEST_F(FormReportDesignerTest, ChangesReachTheLinkAndCancelTakesThemBack)
{
    TgmSpreadSheetReportLnk& link = Form->SpreadSheetLink();
    {
        TfmgmSpreadSheet2DesignWindow window(link, Form.get());
        EXPECT_TRUE(Check(window, "chbxShowRowAndColumnHeadings")->isChecked());
        EXPECT_FALSE(Check(window, "chbxOnlySelected")->isChecked());
        Check(window, "chbxShowGridLines")->setChecked(true);
        Check(window, "chbxShowRowAndColumnHeadings")->setChecked(false);
        EXPECT_TRUE(window.Modified());
        // The link has changed before accept is called: it began with headings only, and the two
        // clicks leave grid lines only.
        EXPECT_EQ(link.OptionsView(), TgmPSSpreadSheetReportLinkOptionsView{ssovGridLines});
        // A transparent box has no colour to choose.
        QWidget* color = window.findChild<QWidget*>(QStringLiteral("ccbxColor"));
        EXPECT_FALSE(color->isEnabled());
        Check(window, "chbxTransparent")->setChecked(false);
        EXPECT_TRUE(color->isEnabled());
        window.reject();
    }
    EXPECT_EQ(link.OptionsView(), TgmPSSpreadSheetReportLinkOptionsView{ssovRowAndColumnHeadings});
    EXPECT_TRUE(link.Transparent);
    {
        // A chosen font is kept and described.
        TfmgmSpreadSheet2DesignWindow window(link, Form.get());
        // Stands in for choosing a font by hand: it changes the font through the reference and
        // returns true to say that one was chosen.
        window.OnSelectFont = [](QFont& AFont) {
            AFont.setPointSize(14);
            return true;
        };
        window.btnFixedFontClick(1);
        window.accept();
    }
    EXPECT_EQ(link.FixedFont.pointSize(), 14);
}

TEST_F(FormReportDesignerTest, OnlySelectedPrintsTheSelectedCells)
{
    TgmSpreadSheetReportLnk& link = Form->SpreadSheetLink();
    // The rectangle is left, top, right, bottom: columns 1 to 2 and rows 2 to 3, counted from 0
    // and with both ends included.
    Sheet->Selection()->Add(TRect(1, 2, 2, 3)); // B3:C4
    bool previewed = false;
    {
        TfmgmSpreadSheet2DesignWindow window(link, Form.get());
        window.OnPreview = [&](TfmgmSpreadSheet2DesignWindow&) {
            // Preview prints what the window shows, already applied.
            previewed = link.OnlySelected;
        };
        Check(window, "chbxOnlySelected")->setChecked(true);
        // Clicked before accept, so previewed records whether the setting was in the link while
        // the window was still open.
        window.findChild<QPushButton*>(QStringLiteral("btnPreview"))->click();
        window.accept();
    }
    EXPECT_TRUE(previewed);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("selection.pdf"));
    ASSERT_TRUE(TgmPrintingRepository::Instance().ExportReportToPdf(link, path));
    // The pairs are row first, the reverse of the rectangle's order. The export above has built
    // the report that is read here.
    EXPECT_EQ(PrintedCells(link), (std::set<std::pair<int, int>>{{2, 1}, {2, 2}, {3, 1}, {3, 2}}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF"));
    // The program's own Print still follows the sheet: the whole used range.
    auto* sheetLink = TgmPrintingRepository::Instance().LinkOf(&Form->SpreadSheet());
    ASSERT_TRUE(sheetLink->RebuildReport());
    // Counts headings as well as cells, so the sum is 100 only if the sheet's report has no
    // headings and ignores the selection.
    int items = 0;
    for (const auto& row : sheetLink->ReportCells().Cells().Cells())
        items += row->DataItemCount();
    EXPECT_EQ(items, 20 * 5);
}

TEST_F(FormReportDesignerTest, PageSetupEditsTheLinksOwnPageOnly)
{
    // Wider than a portrait page.
    for (int c = 5; c < 20; ++c)
        Sheet->CreateCell(0, c)->SetAsFloat(c);
    TgmSpreadSheetReportLnk& link = Form->SpreadSheetLink();
    {
        // OK without a change keeps every length as it was.
        TgmPSPageSetupDialog dialog(link.PrinterPage());
        dialog.accept();
        // Lengths are kept in thousandths of a millimetre, so this is 6.35 mm. A dialog that wrote
        // back a value rounded to one decimal would fail here.
        EXPECT_EQ(link.PrinterPage().HeaderDistance, 6350);
        EXPECT_EQ(link.PrinterPage().MarginTop, 12700);
    }
    ASSERT_TRUE(link.RebuildReport());
    // Kept as a number, because the pages are built anew before the comparison at the end.
    const int portraitWidth = link.Pages()[0].Body.Width();
    // Through the window's own page setup: landscape, a wider left margin.
    auto editPage = [](bool AConfirm) {
        // The handler runs after editPage has returned, so AConfirm is captured by value. Call
        // editPage before the click that opens the dialog, as that click blocks until the dialog
        // closes.
        QTimer::singleShot(0, [AConfirm] {
            auto* dialog = qobject_cast<TgmPSPageSetupDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            EXPECT_EQ(dialog->windowTitle(), "Параметры страницы");
            const QString folder = qEnvironmentVariable("GM_TEST_ARTEFACTS");
            if (!folder.isEmpty())
                for (int page = 0; page < dialog->Pages()->count(); ++page)
                {
                    dialog->Pages()->setCurrentIndex(page);
                    dialog->grab().save(QDir(folder).filePath(QStringLiteral("link-page-setup-%1.png").arg(page)));
                }
            dialog->findChild<QRadioButton*>(QStringLiteral("rbtnLandscape"))->setChecked(true);
            dialog->findChild<QDoubleSpinBox*>(QStringLiteral("sedMarginLeft"))->setValue(30);
            // Both branches close the dialog; one left open would keep click() from returning.
            AConfirm ? dialog->accept() : dialog->reject();
        });
    };
    {
        TfmgmSpreadSheet2DesignWindow window(link, Form.get());
        auto* button = window.findChild<QPushButton*>(QStringLiteral("btnPageSetup"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), "Пара&метры страницы...");
        editPage(false);
        button->click();
        // The dialog was cancelled after landscape and the margin had been entered, so neither the
        // link nor the window's modified flag may show a trace of it.
        EXPECT_EQ(link.PrinterPage().Orientation, TgmPrinterPage::poPortrait);
        EXPECT_FALSE(window.Modified());
        editPage(true);
        button->click();
        EXPECT_TRUE(window.Modified());
        EXPECT_EQ(link.PrinterPage().Orientation, TgmPrinterPage::poLandscape);
        // The 30 entered in millimetres arrives as 30000.
        EXPECT_EQ(link.PrinterPage().MarginLeft, 30000);
        // Cancel takes the page back with the other settings.
        window.reject();
    }
    EXPECT_EQ(link.PrinterPage().Orientation, TgmPrinterPage::poPortrait);
    EXPECT_EQ(link.PrinterPage().MarginLeft, 12700);
    {
        TfmgmSpreadSheet2DesignWindow window(link, Form.get());
        editPage(true);
        window.findChild<QPushButton*>(QStringLiteral("btnPageSetup"))->click();
        window.accept();
    }
    EXPECT_EQ(link.PrinterPage().Orientation, TgmPrinterPage::poLandscape);
    ASSERT_TRUE(link.RebuildReport());
    // Turning the page must gain more width than the left margin takes, which grew from 12.7 to 30
    // mm. On A4, for example, that is 87 mm gained against 17.3 mm lost.
    EXPECT_GT(link.Pages()[0].Body.Width(), portraitWidth);
    // The sheet's page setup, and the program's Print that follows it, stay
    // as they were.
    EXPECT_NE(Sheet->OptionsPrint()->Page().Orientation(), oppoLandscape);
    auto* sheetLink = TgmPrintingRepository::Instance().LinkOf(&Form->SpreadSheet());
    // Rebuilt first, so that the orientation checked is the one the link takes from the sheet now
    // and not one left from an earlier build.
    ASSERT_TRUE(sheetLink->RebuildReport());
    EXPECT_EQ(sheetLink->PrinterPage().Orientation, TgmPrinterPage::poPortrait);
}

} // namespace
