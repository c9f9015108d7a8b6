// Russian titles and headings that must show whole: the small dialogs are
// wide enough for their window titles, the rules manager's columns for their
// captions, and the header/footer editor names its two rows; the column
// sharing those widths rest on, alone.
#include "spreadsheet/dialogs/ConditionalFormattingRulesManagerDialog.h"
#include "spreadsheet/dialogs/DialogControls.h"
#include "spreadsheet/dialogs/PageSetupHeaderFooterDialog.h"
#include "spreadsheet/dialogs/PasteSpecialDialog.h"
#include "spreadsheet/dialogs/ProtectionDialogs.h"
#include "spreadsheet/dialogs/controllers/DialogMessages.h"
#include "spreadsheet/view/ViewInfo.h"
#include "platform/Localizer.h"
#include "support/RuleSheet.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QStyle>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The Russian texts for one test.
class TRussianTexts
{
public:
    // The locale belongs to the single localizer instance that the whole test program shares, so
    // the one found here is kept and put back at the end. Without that, tests run later would read
    // Russian texts.
    TRussianTexts() : FSaved(TuiLocalizer::Instance().Locale())
    {
        TuiLocalizer::Instance().SetLocale(TuiLocalizer::LocaleRussian);
    }
    ~TRussianTexts() { TuiLocalizer::Instance().SetLocale(FSaved); }

private:
    int FSaved;
};

TEST(DialogTextsFit, SmallDialogsAreWideEnoughForTheirTitles)
{
    // Declared first, so it is destroyed last: the dialogs below are created, measured and
    // destroyed while the locale is still Russian.
    TRussianTexts russian;
    TgmSpreadSheet book;
    TgmSpreadSheetViewInfo control(&book);
    TgmSpreadSheetPasteSpecialDialogForm pasteSpecial;
    pasteSpecial.Initialize(control);
    TgmSpreadSheetProtectWorkbookDialogForm protectWorkbook(nullptr);
    protectWorkbook.Initialize(&book);
    const std::pair<QDialog*, const TuiResourceString*> dialogs[] = {
        {&pasteSpecial, &sgmPasteSpecialDialogCaption},
        {&protectWorkbook, &sgmProtectWorkbookDialogCaption},
    };
    // Bold text normally runs at least as wide as regular text, so measuring in bold errs towards
    // asking for a wider dialog.
    QFont titleFont = QApplication::font();
    titleFont.setBold(true);
    for (const auto& [dialog, caption] : dialogs) {
        // Stops the test if the title is not the expected text, since a width measured for another
        // title would prove nothing.
        ASSERT_EQ(dialog->windowTitle(), caption->Text());
        // The title, and the window's close, minimise and maximise buttons
        // at least as wide as the bar is high.
        const int bar = dialog->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, dialog);
        // With a bar 30 pixels high and a title 200 wide, the dialog must be at least 200 + 3 * 30
        // = 290 wide.
        const int title = QFontMetrics(titleFont).horizontalAdvance(dialog->windowTitle()) + 3 * bar;
        // Qt settles a window's layout and size when it is shown, so the width is read after this
        // call.
        dialog->show();
        EXPECT_GE(dialog->width(), title) << caption->Key;
        dialog->hide();
    }
}

TEST(DialogTextsFit, TheRulesManagersColumnsShowTheirCaptions)
{
    TRussianTexts russian;
    TRuleSheet sheet;
    sheet.Rules()->Add<TgmSpreadSheetConditionalFormattingRuleTopBottomValues>(TRect(0, 0, 0, 4));
    TfrmSpreadSheetConditionalFormattingRulesManagerDialog form(nullptr);
    form.Initialize(sheet.Rules());
    form.show();
    QTreeView* rules = form.Rules();
    QHeaderView* header = rules->header();
    // The style's margin lies on both sides of a caption, hence twice in the check below: a
    // caption 80 wide with a margin of 4 needs a section of 88.
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    int total = 0;
    for (int column = 0; column < header->count(); ++column) {
        const QString caption = form.RulesModel()->headerData(column, Qt::Horizontal).toString();
        EXPECT_GE(header->sectionSize(column), header->fontMetrics().horizontalAdvance(caption) + 2 * margin)
            << caption.toStdString();
        total += header->sectionSize(column);
    }
    // Guards the other direction: columns may not be widened for their captions until the last one
    // is pushed out of the viewport.
    EXPECT_LE(total, rules->viewport()->width()) << "every column in view";
    // The rule's text keeps the larger share.
    EXPECT_GT(header->sectionSize(TfrmSpreadSheetConditionalFormattingRulesManagerDialog::ColumnName),
              header->sectionSize(TfrmSpreadSheetConditionalFormattingRulesManagerDialog::ColumnFormat));
}

TEST(DialogTextsFit, TheHeaderFooterEditorNamesItsRows)
{
    TRussianTexts russian;
    using TForm = TgmSpreadSheetPageSetupHeaderFooterDialogForm;
    TForm form(nullptr);
    form.Initialize(nullptr);
    EXPECT_EQ(form.HeaderGroup()->title(), QStringLiteral("Верхний колонтитул"));
    EXPECT_EQ(form.FooterGroup()->title(), QStringLiteral("Нижний колонтитул"));
    // The test relies on the boxes being numbered with the header's before bxLeftFooter and the
    // footer's from there on. The ancestor check accepts a box at any depth inside its group, so
    // extra containers in the layout do no harm.
    for (int box = 0; box < TForm::bxCount; ++box)
        EXPECT_TRUE((box < TForm::bxLeftFooter ? form.HeaderGroup() : form.FooterGroup())
                        ->isAncestorOf(form.Box(TForm::TBox(box))))
            << box;
}

TEST(DialogTextsFit, ColumnsShareTheWidthInProportionAndKeepTheirMinimums)
{
    struct TCase
    {
        const char* Name;
        std::vector<int> Design, Minimum;
        int Available;
        std::vector<int> Expected;
    };
    // In the third case the plain shares are 300, 100 and 100. The last is held at its minimum of
    // 200, and the remaining 300 is split 3:1 into 225 and 75. In the fourth the shares 150, 75
    // and 75 leave two columns short, so they get 90 and 150 and the first keeps 60. In the fifth
    // the minimums win although their sum, 200, exceeds the 150 available.
    const TCase cases[] = {
        {"plain shares", {300, 100, 100}, {10, 10, 10}, 500, {300, 100, 100}},
        {"scaled down", {300, 100, 100}, {10, 10, 10}, 250, {150, 50, 50}},
        {"a minimum held, the rest shared again", {300, 100, 100}, {10, 10, 200}, 500, {225, 75, 200}},
        {"a hold that pushes another below its own", {200, 100, 100}, {10, 90, 150}, 300, {60, 90, 150}},
        {"too narrow for the minimums", {1, 1}, {100, 100}, 150, {100, 100}},
        {"rounding goes to the last free column", {1, 1, 1}, {0, 0, 0}, 100, {33, 33, 34}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(gmDialogFitColumns(c.Design, c.Minimum, c.Available), c.Expected) << c.Name;
}

} // namespace
