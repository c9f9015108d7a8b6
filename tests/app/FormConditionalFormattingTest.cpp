// The conditional-formatting galleries on a real form with a workbook made
// by openpyxl: their drop-downs in Russian with their pictures and More
// Rules..., and a pick that paints data bars and icons into the cells.
#include "AppTestSupport.h"

#include "app/FormGridmere.h"
#include "platform/widgets/ActionList.h"
#include "platform/widgets/RibbonGallery.h"
#include "spreadsheet/actions/ConditionalFormattingActions.h"
#include "spreadsheet/dialogs/controllers/ConditionalFormattingRuleEdit.h"
#include "spreadsheet/model/SheetConditionalFormatting.h"
#include "spreadsheet/model/conditional/ConditionalFormattingIconSet.h"
#include "spreadsheet/model/conditional/ConditionalFormattingScales.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/view/TableViewInfo.h"
#include "spreadsheet/view/widgets/SpreadSheetControl.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QWidgetAction>
#include <memory>

namespace {

class FormConditionalFormattingTest : public TFormTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(TFormTest::SetUp());
        Form->resize(1000, 700);
        ASSERT_NO_FATAL_FAILURE(Show());
        ASSERT_NO_FATAL_FAILURE(OpenSample());
    }
    TuiRibbonGallery* Gallery(TFormAction AKey)
    {
        Form->ActionList()->UpdateActions();
        auto* gallery = qobject_cast<TuiRibbonGallery*>(Form->Action(AKey)->menu());
        if (gallery)
            gallery->PopulateMenu();
        return gallery;
    }
    // Picks the item of AValue as a click on it does.
    void Pick(TFormAction AKey, const QVariant& AValue)
    {
        TuiRibbonGallery* gallery = Gallery(AKey);
        ASSERT_NE(gallery, nullptr);
        for (QWidgetAction* item : gallery->ItemActions())
            if (item->data() == AValue) {
                item->trigger();
                return;
            }
        FAIL() << "no item " << AValue.toString().toStdString();
    }
    void Select(const TRect& AArea)
    {
        Sheet->Selection()->Clear();
        Sheet->Selection()->Add(AArea, {}, AArea.Top, AArea.Left);
    }
    // The control as painted, and a cell's bounds in it.
    QImage Painted()
    {
        const QImage image = Form->SpreadSheetControl()->grab().toImage();
        return image.scaled(image.size() / image.devicePixelRatio());
    }
    TRect CellBounds(int ARow, int AColumn)
    {
        auto* layout = static_cast<TgmSpreadSheetTableViewInfo*>(Sheet->ViewInfo());
        layout->Validate();
        return layout->GetCellBounds(ARow, AColumn);
    }
};

TEST_F(FormConditionalFormattingTest, DropDownsShowGroupsPicturesAndMoreRules)
{
    const struct
    {
        TFormAction Key;
        int Items;
        std::optional<TgmSpreadSheetConditionalFormattingRuleType> Type;
        const char* FirstSection;
    } cases[] = {
        {faConditionalFormattingTopBottomRulesGallery, 6, cfrtTopBottomValues, nullptr},
        {faConditionalFormattingDataBarsGallery, 12, cfrtDataBar, "Градиентная заливка"},
        {faConditionalFormattingColorScalesGallery, 12, cfrtTwoColorScale, nullptr},
        {faConditionalFormattingIconSetsGallery, 19, cfrtIconSet, "Направления"},
    };
    Select(TRect(1, 1, 1, 5));
    for (const auto& c : cases) {
        SCOPED_TRACE(Form->Action(c.Key)->objectName().toStdString());
        EXPECT_FALSE(Form->Action(c.Key)->icon().isNull());
        TuiRibbonGallery* gallery = Gallery(c.Key);
        ASSERT_NE(gallery, nullptr);
        EXPECT_TRUE(Form->Action(c.Key)->isEnabled());
        EXPECT_EQ(int(gallery->ItemActions().size()), c.Items);
        const QList<QAction*> entries = gallery->actions();
        if (c.FirstSection) {
            EXPECT_TRUE(entries.front()->isSeparator());
            EXPECT_EQ(entries.front()->text(), QString::fromUtf8(c.FirstSection));
        }
        // Every picture is drawn.
        for (QLabel* picture : gallery->findChildren<QLabel*>())
            if (picture->text().isEmpty()) {
                EXPECT_FALSE(picture->pixmap().isNull());
            }
        auto* more = dynamic_cast<TgmSpreadSheetConditionalFormattingMoreRules*>(entries.back());
        ASSERT_NE(more, nullptr);
        EXPECT_EQ(more->text(), QStringLiteral("Другие правила..."));
        EXPECT_EQ(more->RuleType(), c.Type);
    }
    TuiRibbonGallery* topBottom = Gallery(faConditionalFormattingTopBottomRulesGallery);
    EXPECT_EQ(topBottom->ItemActions()[0]->text(), QStringLiteral("Первые 10 элементов"));
}

TEST_F(FormConditionalFormattingTest, PickedDataBarsAndIconsArePaintedInTheCells)
{
    // January's costs B2:B6 get solid blue bars, March's D2:D6 arrows.
    Select(TRect(1, 1, 1, 5));
    Pick(faConditionalFormattingDataBarsGallery, 6);
    Select(TRect(3, 1, 3, 5));
    Pick(faConditionalFormattingIconSetsGallery, QStringLiteral("3Arrows"));
    ASSERT_EQ(Sheet->ConditionalFormatting()->RuleCount(), 2);
    EXPECT_EQ(Form->SpreadSheet().History()->UndoActionCount(), 2);

    // The bar starts at the cell's left, before the number written at its
    // right; the total below the rule's cells has none.
    const QImage image = Painted();
    const QColor blue(99, 142, 198);
    const auto leftColour = [&](int ARow, int AColumn, int AOffset) {
        const TRect cell = CellBounds(ARow, AColumn);
        return image.pixelColor(cell.Left + AOffset, (cell.Top + cell.Bottom) / 2);
    };
    EXPECT_EQ(leftColour(2, 1, 4), blue) << "B3, the largest value";
    EXPECT_NE(leftColour(6, 1, 4), blue) << "B7, outside the rule";

    // 185000 (D3) earns the green arrow up, 1430.75 (D5) the red one down;
    // the icon stands at the cell's left.
    const QColor up = leftColour(2, 3, 9);
    const QColor down = leftColour(4, 3, 9);
    EXPECT_GT(up.green(), up.red() + 40) << "green";
    EXPECT_GT(down.red(), down.green() + 40) << "red";

    // One undo takes the arrows back and the cells lose them.
    Form->SpreadSheet().History()->Undo(1);
    ASSERT_EQ(Sheet->ConditionalFormatting()->RuleCount(), 1);
    Select(TRect(0, 9, 0, 9)); // the selection's tint away from D3
    const TRect arrowCell = CellBounds(2, 3);
    EXPECT_EQ(Painted().pixelColor(arrowCell.Left + 9, (arrowCell.Top + arrowCell.Bottom) / 2), QColor(Qt::white));
}

} // namespace
