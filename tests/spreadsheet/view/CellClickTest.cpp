// A click on a hyperlink cell follows the link through the link service; a
// press held past the click timer, or a Ctrl+click, only selects the cell.
// The hint of a link cell waits for the hint pause. The timers are fired
// here, never waited for.
#include "ControllerFixture.h"
#include "platform/LinkOpenService.h"
#include "support/RecordingLinks.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/view/CellHintController.h"

namespace {

class TCellClick : public TControllerFixture
{
protected:
    void SetUp() override
    {
        TControllerFixture::SetUp();
        Book.Services().SetLinkOpener(&Links);
        Control->OnKeyboardState = [this] { return Held; };
        Control->OnDoubleClickTime = [] { return 400; };
        Control->OnHintPause = [] { return 650; };
        TgmSpreadSheetHyperlink* link = Sheet->Hyperlinks()->Add(1, 1); // B2
        link->SetValue(QStringLiteral("https://example.org/"));
        Sheet->CreateCell(1, 1)->SetAsString(QStringLiteral("link"));
        Focus("A1");
        Layout();
    }
    TgmMouseEventRecord At(const QString& AReference)
    {
        const QPoint p = Cell(AReference);
        const TRect bounds = Layout()->GetCellBounds(p.y(), p.x());
        TgmMouseEventRecord record;
        record.Point = QPoint((bounds.Left + bounds.Right) / 2, (bounds.Top + bounds.Bottom) / 2);
        record.Shift = Held;
        return record;
    }

    TRecordingLinks Links;
    TgmShiftState Held;
};

TEST_F(TCellClick, AQuickClickFollowsTheLinkAndAHeldOneOnlySelects)
{
    const struct
    {
        const char* Name;
        bool Hold;
        bool Ctrl;
        bool Follows;
    } cases[] = {{"click", false, false, true}, {"held", true, false, false}, {"ctrl", false, true, false}};
    for (const auto& c : cases) {
        Links.opened.clear();
        Focus("A1");
        Held = c.Ctrl ? TgmShiftState{ssCtrl} : TgmShiftState();
        Control->MouseDown(At("B2"));
        TgmSpreadSheetViewTimer* timer = Controller()->ClickTimer();
        EXPECT_TRUE(timer->IsActive()) << c.Name;
        EXPECT_EQ(timer->Interval(), 800) << "twice the double-click time";
        if (c.Hold)
            timer->Fire();
        Control->MouseUp(At("B2"));
        EXPECT_FALSE(timer->IsActive()) << c.Name;
        EXPECT_EQ(Links.opened, c.Follows ? QStringList{QStringLiteral("https://example.org/")} : QStringList())
            << c.Name;
        EXPECT_EQ(FocusName(), "B2") << c.Name;
        EXPECT_TRUE(Controller()->CanClickOnTheCell()) << "the next press starts afresh";
    }
    // A cell without a link opens nothing.
    Held = TgmShiftState();
    Control->MouseDown(At("C3"));
    Control->MouseUp(At("C3"));
    EXPECT_EQ(Links.opened.size(), 0);
}

TEST_F(TCellClick, TheLinkHintWaitsForTheHintPause)
{
    QStringList shown;
    Control->OnShowCellHint = [&shown](const QString& AText) { shown += AText; };
    TgmSpreadSheetCellHintController* hints = Controller()->CellHintController();
    Control->MouseMove(At("B2"));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(hints->HintVisible());
    ASSERT_TRUE(hints->DelayTimer()->IsActive());
    EXPECT_EQ(hints->DelayTimer()->Interval(), 650);
    // Moving within the same cell keeps the pending hint.
    Control->MouseMove(At("B2"));
    hints->DelayTimer()->Fire();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("https://example.org/ - "))) << shown[0].toStdString();
    EXPECT_TRUE(hints->HintVisible());
    // Leaving for a plain cell hides it at once.
    Control->MouseMove(At("D4"));
    EXPECT_EQ(shown.value(1), QString());
    EXPECT_FALSE(hints->HintVisible());

    // A link deleted while its hint waits shows nothing.
    shown.clear();
    Control->MouseMove(At("B2"));
    Sheet->Hyperlinks()->DeleteItemsInArea(TRect(1, 1, 1, 1));
    hints->DelayTimer()->Fire();
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(hints->HintVisible());
}

} // namespace
