// The conditional-formatting galleries: which rules a pick removes and adds,
// on which areas, with which settings, as how many undo steps; the items
// and groups they offer and the pictures drawn for them; More Rules asking
// for the editor on the gallery's rule type.
#include "ActionFixture.h"
#include "platform/Localizer.h"

#include "spreadsheet/actions/ConditionalFormattingActions.h"
#include "spreadsheet/actions/ConditionalFormattingGalleryActions.h"
#include "spreadsheet/actions/ConditionalFormattingGalleryImages.h"
#include "spreadsheet/dialogs/controllers/ConditionalFormattingRuleEdit.h"
#include "spreadsheet/model/SheetConditionalFormatting.h"
#include "spreadsheet/model/conditional/ConditionalFormattingIconSet.h"
#include "spreadsheet/model/conditional/ConditionalFormattingScales.h"
#include "spreadsheet/model/conditional/ConditionalFormattingStyleRules.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/references/ReferenceParser.h"
#include "support/QtPrinters.h"
#include "support/ScriptedDialogs.h"

#include <QStringList>

namespace {

using TTopBottom = TgmSpreadSheetConditionalFormattingRuleTopBottomValues;
using TAverage = TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverage;
using TThreeColor = TgmSpreadSheetConditionalFormattingRuleThreeColorScale;
using TTwoColor = TgmSpreadSheetConditionalFormattingRuleTwoColorScale;
using TDataBar = TgmSpreadSheetConditionalFormattingRuleDataBar;
using TIconSet = TgmSpreadSheetConditionalFormattingRuleIconSet;
using TUnique = TgmSpreadSheetConditionalFormattingRuleUniqueValues;

// Lets the case tables name a gallery before any action exists; Gallery() turns the value into a
// new action.
enum TGallery { gTopBottom, gDataBars, gColorScales, gIconSets };

// Records the rule editor the commands ask for.
class TRuleEditorDialogs : public TScriptedDialogs
{
public:
    int Shown = 0;
    // Empty both before any call and when a command asks for no particular type, so a check of
    // Type means something only together with Shown.
    std::optional<TgmSpreadSheetConditionalFormattingRuleType> Type;
    // Only records and returns, so a command that asks for the editor runs through without waiting
    // for a user.
    void ShowConditionalFormattingRuleEditDialog(
        TgmCustomSpreadSheet*, std::optional<TgmSpreadSheetConditionalFormattingRuleType> ruleType) override
    {
        ++Shown;
        Type = ruleType;
    }
};

class ConditionalFormattingGalleryTest : public TActionDialogsFixture<TRuleEditorDialogs>
{
protected:
    TgmSpreadSheetConditionalFormatting* Rules() const { return Sheet->ConditionalFormatting(); }
    // Each call makes a new action, which the fixture owns until TearDown, so the pointer stays
    // valid for the whole test.
    TgmSpreadSheetCustomConditionalFormattingGalleryAction* Gallery(TGallery AGallery)
    {
        switch (AGallery) {
        case gTopBottom:
            return Make<TgmSpreadSheetConditionalFormattingTopBottomRulesGallery>();
        case gDataBars:
            return Make<TgmSpreadSheetConditionalFormattingDataBarsGallery>();
        case gColorScales:
            return Make<TgmSpreadSheetConditionalFormattingColorScalesGallery>();
        case gIconSets:
            // Leaves the switch for the return after it, which gives the function a result on
            // every path.
            break;
        }
        return Make<TgmSpreadSheetConditionalFormattingIconSetsGallery>();
    }
    // "Kind Areas | ...", the kind without the common prefix of the class
    // names.
    QString Listing() const
    {
        // The list follows the order of the rules, so the tests check with one string both which
        // rules exist and where a new one was put.
        QStringList result;
        for (int i = 0; i < Rules()->RuleCount(); ++i) {
            const TgmSpreadSheetCustomConditionalFormattingRule* rule = Rules()->GetRule(i);
            QString kind = rule->RuleClassName();
            kind.remove(QStringLiteral("TgmSpreadSheetConditionalFormattingRule"));
            // A rule without areas ends in the space after its kind. Joined with the next rule
            // this gives two spaces before the bar, as in "TopBottomValues  | TopBottomValues A1".
            result << kind + u' ' + rule->Areas().ToString();
        }
        return result.join(QStringLiteral(" | "));
    }
    // A rule of a kind on its areas ("" for none), outside the history.
    void AddRule(const QString& AKind, const char* AAreas)
    {
        // Any kind not named below becomes a unique-values rule. The case table's "Unique" takes
        // that way and is then listed under its class name, as "UniqueValues".
        TgmSpreadSheetCustomConditionalFormattingRule* rule = nullptr;
        if (AKind == u"TopBottomValues")
            rule = Rules()->Add<TTopBottom>();
        else if (AKind == u"AboveOrBelowAverage")
            rule = Rules()->Add<TAverage>();
        else if (AKind == u"ThreeColorScale")
            rule = Rules()->Add<TThreeColor>();
        else if (AKind == u"TwoColorScale")
            rule = Rules()->Add<TTwoColor>();
        else if (AKind == u"DataBar")
            rule = Rules()->Add<TDataBar>();
        else if (AKind == u"IconSet")
            rule = Rules()->Add<TIconSet>();
        else
            rule = Rules()->Add<TUnique>();
        // An empty text gives an empty area list, which makes a rule that applies to no cell.
        TgmSpreadSheetAreaList areas;
        areas.AssignFromString(QLatin1String(AAreas));
        rule->SetAreas(areas);
    }
    // Selects the ranges of a text like "A1:A3;C1:C3", the first focused.
    void SelectRanges(const char* ARanges)
    {
        Sheet->Selection()->Clear();
        const QStringList ranges = QString::fromLatin1(ARanges).split(u';');
        for (int i = 0; i < ranges.size(); ++i) {
            const TRect area = gmSpreadSheetParseAreaReference(ranges[i]);
            // The first range comes without a modifier; the others carry ssCtrl, so that they are
            // added to the ranges before them instead of replacing them.
            Sheet->Selection()->Add(area, i == 0 ? TgmShiftState() : TgmShiftState{ssCtrl}, area.Top, area.Left);
        }
    }
    void Pick(TgmSpreadSheetCustomConditionalFormattingGalleryAction* AGallery, const QVariant& AValue)
    {
        // Brings the action up to date with the selection made just before, as an idle moment
        // would; then the value goes in the way a gallery control hands over a clicked item.
        AGallery->Update();
        AGallery->GalleryClientSetValue(AValue);
    }
};

TEST_F(ConditionalFormattingGalleryTest, APickReplacesTheSameKindOnTheSameRectangleAsOneStep)
{
    struct TRuleText
    {
        const char* Kind;
        const char* Areas;
    };
    struct TCase
    {
        const char* Name;
        std::vector<TRuleText> Before;
        const char* Selection;
        TGallery Gallery;
        QVariant Value;
        // Written in the form of Listing(), spaces included, as the comparison is plain text.
        const char* After;
    };
    // A rule goes when its kind belongs to the gallery and the rectangle around its areas equals
    // the one around the selection. A1:A5;C1:C5 is bounded by A1:C5, so a pick on A1:C5 removes it
    // though column B was never covered; A1:A4 differs from A1:A5 and stays.
    const TCase cases[] = {
        {"A1 alone gets A1 as its area", {}, "A1", gTopBottom, 0, "TopBottomValues A1"},
        {"two ranges stay two areas, the cells between them unformatted",
         {},
         "A1:A3;C1:C3",
         gDataBars,
         7,
         "DataBar A1:A3;C1:C3"},
        {"the same kind on the same rectangle goes, the new rule comes last",
         {{"DataBar", "B2:C4"}, {"Unique", "B2:C4"}},
         "B2:C4",
         gDataBars,
         0,
         "UniqueValues B2:C4 | DataBar B2:C4"},
        {"Top/Bottom replaces both of its kinds",
         {{"TopBottomValues", "A1:A5"}, {"AboveOrBelowAverage", "A1:A5"}},
         "A1:A5",
         gTopBottom,
         4,
         "AboveOrBelowAverage A1:A5"},
        {"a two-colour scale replaces a three-colour scale",
         {{"ThreeColorScale", "A1:B2"}},
         "A1:B2",
         gColorScales,
         6,
         "TwoColorScale A1:B2"},
        {"the bounding rectangle decides, not the cells covered",
         {{"IconSet", "A1:A5;C1:C5"}},
         "A1:C5",
         gIconSets,
         QStringLiteral("3Flags"),
         "IconSet A1:C5"},
        {"another rectangle or another kind stays",
         {{"IconSet", "A1:A4"}, {"DataBar", "A1:A5"}},
         "A1:A5",
         gIconSets,
         QStringLiteral("5Rating"),
         "IconSet A1:A4 | DataBar A1:A5 | IconSet A1:A5"},
        {"on A1 the same kind on A1 goes, a rule without areas stays",
         {{"TopBottomValues", "A1"}, {"TopBottomValues", ""}},
         "A1",
         gTopBottom,
         1,
         "TopBottomValues  | TopBottomValues A1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // All cases share one workbook, so the rules left by the previous case have to go first.
        Rules()->Clear();
        for (const TRuleText& rule : c.Before)
            AddRule(QLatin1String(rule.Kind), rule.Areas);
        // Comes after the rules are set up, so that the pick is the only step that can be counted
        // below.
        Book.History()->Clear();
        // Taken before the pick, as the state to which a single undo must return.
        const QString before = Listing();
        SelectRanges(c.Selection);
        auto* gallery = Gallery(c.Gallery);
        ASSERT_TRUE(Enabled(gallery));
        Pick(gallery, c.Value);
        EXPECT_EQ(Listing(), QLatin1String(c.After));
        // An ASSERT, because the lines below read step 0 and undo exactly one step.
        ASSERT_EQ(Steps(), 1) << "one undo step";
        EXPECT_EQ(Book.History()->UndoActions(0)->Description(), "Change Conditional Formatting");
        Book.History()->Undo(1);
        EXPECT_EQ(Listing(), before) << "undo brings the removed rules back";
        // Redo starts from the restored rules, so it has to remove the old ones again as well as
        // add the new one.
        Book.History()->Redo(1);
        EXPECT_EQ(Listing(), QLatin1String(c.After)) << "redo makes the rule again, areas and all";
    }
}

TEST_F(ConditionalFormattingGalleryTest, EachItemSetsItsRuleUp)
{
    SelectRanges("A1:A10");
    auto* topBottom = Gallery(gTopBottom);
    struct TTopBottomCase
    {
        int Value;
        TgmSpreadSheetConditionalFormattingRuleTopBottomValuesDirection Direction;
        TgmSpreadSheetConditionalFormattingRuleTopBottomValuesValueType ValueType;
    };
    // The values run through top and bottom, each first by rank and then by percent: 0 is the top
    // 10 items, 3 the bottom 10 percent.
    for (const TTopBottomCase& c : {TTopBottomCase{0, tbvdTop, tbvvtRank}, TTopBottomCase{1, tbvdTop, tbvvtPercent},
                                    TTopBottomCase{2, tbvdBottom, tbvvtRank},
                                    TTopBottomCase{3, tbvdBottom, tbvvtPercent}}) {
        SCOPED_TRACE(c.Value);
        Pick(topBottom, c.Value);
        // A pick puts its rule last, so the newest one is at RuleCount() - 1. The cast gives null
        // if the gallery made another kind, and the ASSERT then stops before the pointer is used.
        auto* rule = dynamic_cast<TTopBottom*>(Rules()->GetRule(Rules()->RuleCount() - 1));
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(rule->Direction(), c.Direction);
        EXPECT_EQ(rule->ValueType(), c.ValueType);
        EXPECT_EQ(rule->Value(), 10);
        // TColor holds blue, green, red from the high byte down: 0x9CFFFF is red 255, green 255,
        // blue 156, a light yellow.
        EXPECT_EQ(rule->Style()->Brush()->BackgroundColor(), TColor(0x9CFFFF));
    }
    // The last two items of the same gallery make a different class of rule, hence the cast to
    // TAverage: 4 is above the average, 5 below.
    for (int value : {4, 5}) {
        Pick(topBottom, value);
        auto* rule = dynamic_cast<TAverage*>(Rules()->GetRule(Rules()->RuleCount() - 1));
        ASSERT_NE(rule, nullptr);
        EXPECT_EQ(rule->ComparisonOperator(), value == 4 ? abacoAboveAverage : abacoBelowAverage);
        EXPECT_EQ(rule->Style()->Brush()->BackgroundColor(), TColor(0x9CFFFF));
    }

    auto* scales = Gallery(gColorScales);
    Pick(scales, 4); // blue, white, red
    auto* three = dynamic_cast<TThreeColor*>(Rules()->GetRule(Rules()->RuleCount() - 1));
    ASSERT_NE(three, nullptr);
    // The item names its colours from the highest value down, so the minimum has the last one:
    // 0x6B69F8 is red 248, green 105, blue 107. The maximum, 0xC68A5A, is the blue.
    EXPECT_EQ(three->MinValue()->Color(), TColor(0x6B69F8));
    EXPECT_EQ(three->MiddleValue()->Color(), clWhite);
    // The middle colour sits at the 50th percentile, whereas the minimum is a limit value and
    // takes no number of its own.
    EXPECT_EQ(three->MiddleValue()->ValueType(), cssvtPercentile);
    EXPECT_EQ(three->MiddleValue()->Value(), TuiVariant(50));
    EXPECT_EQ(three->MaxValue()->Color(), TColor(0xC68A5A));
    EXPECT_EQ(three->MinValue()->ValueType(), cssvtLimitValue);
    Pick(scales, 11); // yellow over green
    auto* two = dynamic_cast<TTwoColor*>(Rules()->GetRule(Rules()->RuleCount() - 1));
    ASSERT_NE(two, nullptr);
    // Again the lower end has the colour named last: 0x7BBE63 is red 99, green 190, blue 123, the
    // green; the yellow belongs to the maximum.
    EXPECT_EQ(two->MinValue()->Color(), TColor(0x7BBE63));
    EXPECT_EQ(two->MaxValue()->Color(), TColor(0x84EBFF));

    auto* bars = Gallery(gDataBars);
    // Items 0 to 5 are gradient bars and 6 to 11 the same colours solid, so 2 and 2 + 6 = 8 share
    // their red and differ only in the fill mode.
    for (int value : {2, 8}) {
        SCOPED_TRACE(value);
        Pick(bars, value);
        auto* bar = dynamic_cast<TDataBar*>(Rules()->GetRule(Rules()->RuleCount() - 1));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->Style().PositiveBarColor(), TColor(0x5A55FF));
        EXPECT_EQ(bar->Style().PositiveBarBorderColor(), TColor(0x5A55FF));
        // Negative bars are clRed, not the item's own red, 0x5A55FF.
        EXPECT_EQ(bar->Style().NegativeBarColor(), clRed);
        EXPECT_EQ(bar->Style().NegativeBarBorderColor(), clRed);
        EXPECT_EQ(bar->Style().FillMode(), value == 2 ? dbfmGradient : dbfmSolid);
    }

    // This gallery passes the name of an icon set as its value, where the others pass a number.
    // Four icons mean four stops.
    Pick(Gallery(gIconSets), QStringLiteral("4TrafficLights"));
    auto* icons = dynamic_cast<TIconSet*>(Rules()->GetRule(Rules()->RuleCount() - 1));
    ASSERT_NE(icons, nullptr);
    EXPECT_EQ(icons->PresetName(), "4TrafficLights");
    EXPECT_EQ(icons->StopCount(), 4);
}

TEST_F(ConditionalFormattingGalleryTest, ValuesNoItemHasChangeNothing)
{
    SelectRanges("A1:B2");
    // The numbers lie just outside the items: 6 after 0 to 5, 12 after 0 to 11, and -1 before the
    // first. A text where a number is expected is ignored too, and "3arrows" shows that the names
    // of icon sets are matched by case.
    const std::pair<TGallery, QVariant> cases[] = {
        {gTopBottom, 6},  {gTopBottom, -1},   {gTopBottom, QStringLiteral("x")},
        {gDataBars, 12},  {gColorScales, 12}, {gIconSets, QStringLiteral("NoIcons")},
        {gIconSets, QStringLiteral("3arrows")},
    };
    for (const auto& [gallery, value] : cases) {
        SCOPED_TRACE(value.toString().toStdString());
        Pick(Gallery(gallery), value);
        EXPECT_EQ(Rules()->RuleCount(), 0);
        // An ignored value must not leave an empty step that the user would have to undo.
        EXPECT_EQ(Steps(), 0);
    }
}

TEST_F(ConditionalFormattingGalleryTest, GalleriesFollowTheFormattingRule)
{
    SelectRanges("A1:B2");
    auto* gallery = Gallery(gDataBars);
    EXPECT_TRUE(Enabled(gallery));
    // An invalid value tells the gallery control to mark none of its items, since a pick adds a
    // rule and is not a lasting choice.
    EXPECT_FALSE(gallery->GalleryClientGetValue().isValid()) << "no item is current";
    StartInplaceEditing();
    EXPECT_FALSE(Enabled(gallery)) << "a cell edited in place";
    // Each obstacle is removed before the next is set, so every refusal has a single cause.
    ResetEditingState();
    Book.OptionsBehavior()->SetEditing(false);
    EXPECT_FALSE(Enabled(gallery));
    ResetEditingState();
    Sheet->OptionsProtection()->SetProtected(true);
    EXPECT_FALSE(Enabled(gallery)) << "the selection holds locked cells";
    ResetEditingState();
    // Enabled again at the end, so the refusals came from the states set above and did not stick
    // to the action.
    EXPECT_TRUE(Enabled(gallery));
}

TEST_F(ConditionalFormattingGalleryTest, ItemsGroupsAndPictures)
{
    struct TGroupText
    {
        QString Caption;
        QVariantList Values;
    };
    struct TCase
    {
        TGallery Gallery;
        std::vector<TGroupText> Groups;
        // Only the Top/Bottom items carry a text; the others are known by their picture alone.
        bool Captioned;
    };
    const TCase cases[] = {
        {gTopBottom, {{"", {0, 1, 2, 3, 4, 5}}}, true},
        {gColorScales, {{"", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}}, false},
        {gDataBars, {{"Gradient Fill", {0, 1, 2, 3, 4, 5}}, {"Solid Fill", {6, 7, 8, 9, 10, 11}}}, false},
        {gIconSets,
         {{"Directional", {"3Arrows", "3ArrowsGray", "3Triangles", "4Arrows", "4ArrowsGray", "5Arrows", "5ArrowsGray"}},
          {"Indicators", {"3Flags", "3Symbols", "3Symbols2"}},
          {"Shapes", {"3Signs", "3TrafficLights1", "3TrafficLights2", "4RedToBlack", "4TrafficLights"}},
          {"Ratings", {"4Rating", "5Boxes", "5Quarters", "5Rating"}}},
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Gallery));
        // The groups are the test's own. The info object only points at them, and the gallery
        // fills them through it, so they have to be declared first.
        TuiGalleryGroups groups;
        TuiGalleryInfo info(&groups);
        Gallery(c.Gallery)->GalleryClientPopulate(info);
        // An ASSERT, because the loop uses the same index for c.Groups and would read past its end
        // if the gallery made more groups.
        ASSERT_EQ(groups.Count(), int(c.Groups.size()));
        for (int g = 0; g < groups.Count(); ++g) {
            const TuiGalleryGroup& group = *groups.Items(g);
            EXPECT_EQ(group.Caption, c.Groups[size_t(g)].Caption);
            QVariantList values;
            for (const TuiGalleryItem& item : group.Items()) {
                // ActionIndex is the value that a pick of the item hands over, a number or the
                // name of an icon set. Collecting them in a list checks their order as well.
                values << item.ActionIndex;
                EXPECT_EQ(item.Caption.isEmpty(), !c.Captioned);
                const QImage image = gmSpreadSheetConditionalFormattingGalleryImage(item.ImageName);
                EXPECT_FALSE(image.isNull()) << item.ImageName.toStdString();
                // Icon rows are one icon high, 16 pixels; the other pictures are 32.
                EXPECT_EQ(image.height(), c.Gallery == gIconSets ? 16 : 32);
            }
            EXPECT_EQ(values, c.Groups[size_t(g)].Values);
        }
    }
    // A name that no picture has gives a null image, which is what lets the check in the loop find
    // an item with a wrong name.
    EXPECT_TRUE(gmSpreadSheetConditionalFormattingGalleryImage(QStringLiteral("Scales\\Nothing.png")).isNull());
}

TEST_F(ConditionalFormattingGalleryTest, PicturesShowTheRulesColoursAndIcons)
{
    // The solid red bar's middle, the top and bottom rows of green over red.
    const QImage bar = gmSpreadSheetConditionalFormattingGalleryImage(QStringLiteral("Data Bars\\SolidRedDataBar.png"));
    // The same red as the rule's bar colour 0x5A55FF, with the bytes in the other order: 255, 85,
    // 90.
    EXPECT_EQ(bar.pixelColor(8, 24), QColor(255, 85, 90));
    EXPECT_EQ(bar.pixelColor(31, 6).alpha(), 0) << "beyond the shortest bar";
    const QImage scale = gmSpreadSheetConditionalFormattingGalleryImage(QStringLiteral("Scales\\GreenYellowRed.png"));
    // The highest value is drawn on top: near the upper edge is the green of the maximum, near the
    // lower one the red of the minimum.
    EXPECT_EQ(scale.pixelColor(6, 5), QColor(99, 190, 123));
    EXPECT_EQ(scale.pixelColor(6, 26), QColor(248, 105, 107));
    // Five icons: the row is five icons wide.
    const QImage rating = gmSpreadSheetConditionalFormattingGalleryImage(QStringLiteral("Icon Sets\\5Rating.png"));
    // Each icon takes 16 pixels and a gap of 2, and the last one has no gap: 5 * 18 - 2 = 88.
    EXPECT_EQ(rating.width(), 5 * 18 - 2);
    const QImage arrows = gmSpreadSheetConditionalFormattingGalleryImage(QStringLiteral("Icon Sets\\3Arrows.png"));
    // The middle of the first icon, which covers the pixels 0 to 15.
    const QColor first = arrows.pixelColor(8, 8);
    EXPECT_GT(first.green(), first.red()) << "the green arrow for the highest values comes first";
}

TEST_F(ConditionalFormattingGalleryTest, ALanguageChangeRewritesCaptions)
{
    // The casts hold because Gallery() makes exactly these classes for these values; the group
    // accessors used below are reached through the derived types.
    auto* topBottom = static_cast<TgmSpreadSheetConditionalFormattingTopBottomRulesGallery*>(Gallery(gTopBottom));
    auto* bars = static_cast<TgmSpreadSheetConditionalFormattingDataBarsGallery*>(Gallery(gDataBars));
    auto* icons = static_cast<TgmSpreadSheetConditionalFormattingIconSetsGallery*>(Gallery(gIconSets));
    TuiGalleryGroups groups[3];
    TuiGalleryInfo infos[3] = {TuiGalleryInfo(&groups[0]), TuiGalleryInfo(&groups[1]), TuiGalleryInfo(&groups[2])};
    // Filled once, under the default language. No gallery is populated again below, so each new
    // caption must have been written into these existing groups by the language change itself.
    topBottom->GalleryClientPopulate(infos[0]);
    bars->GalleryClientPopulate(infos[1]);
    icons->GalleryClientPopulate(infos[2]);
    TuiLocalizer::Instance().SetLocale(TuiLocalizer::LocaleRussian);
    // Item 4 is the above-average one. The checks take an item caption and two group captions, as
    // both kinds have to be rewritten.
    EXPECT_EQ(topBottom->GalleryGroup()->Items()[4].Caption, QStringLiteral("Выше среднего"));
    EXPECT_EQ(bars->GalleryGroupSolidFill()->Caption, QStringLiteral("Сплошная заливка"));
    EXPECT_EQ(icons->GalleryGroupOf(isggRatings)->Caption, QStringLiteral("Оценки"));
    // The localizer is a single instance for the whole process, so the language has to be put back
    // for the tests that run after this one. It also shows that the captions change in both
    // directions.
    TuiLocalizer::Instance().SetLocale(TuiLocalizer::LocaleDefault);
    EXPECT_EQ(topBottom->GalleryGroup()->Items()[4].Caption, QStringLiteral("Above Average"));
    EXPECT_EQ(bars->GalleryGroupGradientFill()->Caption, QStringLiteral("Gradient Fill"));
}

TEST_F(ConditionalFormattingGalleryTest, MoreRulesAsksForTheEditorOnItsType)
{
    SelectRanges("A1:B2");
    // The first four commands are given the type that their gallery reports, the last one none.
    // The colour scales gallery holds scales of two and three colours but opens the editor on the
    // two-colour type.
    const std::pair<TgmBasicAction*, std::optional<TgmSpreadSheetConditionalFormattingRuleType>> cases[] = {
        {Make<TgmSpreadSheetConditionalFormattingMoreRules>(Gallery(gIconSets)->MoreRulesType()), cfrtIconSet},
        {Make<TgmSpreadSheetConditionalFormattingMoreRules>(Gallery(gDataBars)->MoreRulesType()), cfrtDataBar},
        {Make<TgmSpreadSheetConditionalFormattingMoreRules>(Gallery(gTopBottom)->MoreRulesType()),
         cfrtTopBottomValues},
        {Make<TgmSpreadSheetConditionalFormattingMoreRules>(Gallery(gColorScales)->MoreRulesType()),
         cfrtTwoColorScale},
        {Make<TgmSpreadSheetConditionalFormattingNewRule>(), std::nullopt},
    };
    for (const auto& [action, type] : cases) {
        // Reset for every case: a count of 1 then proves that this command called the editor, and
        // that Type is not left over from the command before.
        Dialogs.Shown = 0;
        ASSERT_TRUE(Enabled(action));
        action->trigger();
        EXPECT_EQ(Dialogs.Shown, 1);
        EXPECT_EQ(Dialogs.Type, type);
    }
}

} // namespace
