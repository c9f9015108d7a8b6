/*
 * Applies a rule picked in one of four galleries to the selection, and fills those galleries with
 * their items. DoExecute takes the picked value and, inside one editing bracket, passes it to the
 * gallery's SetGalleryValue, which decodes it and calls ReplaceRules with the rule type to make,
 * the types it displaces and a function that sets the new rule up. Three galleries use an item's
 * number as its value and the icon sets use the preset's name, so PopulateGalleryInfo and
 * SetGalleryValue have to agree on the coding. PopulateGallery only renews texts on what is
 * already there.
 */
#include "spreadsheet/actions/ConditionalFormattingGalleryActions.h"

#include "platform/Localizer.h"
#include "spreadsheet/actions/ActionMessages.h"
#include "spreadsheet/dialogs/controllers/ConditionalFormattingRuleEdit.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/SheetConditionalFormatting.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/conditional/ConditionalFormattingIconSet.h"
#include "spreadsheet/model/conditional/ConditionalFormattingScales.h"
#include "spreadsheet/model/conditional/ConditionalFormattingStyleRules.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"

// ---------------------------------------------------------------------------
// TgmSpreadSheetCustomConditionalFormattingGalleryAction

bool TgmSpreadSheetCustomConditionalFormattingGalleryAction::IsEnabled()
{
    // The pointers are tested before the options are read through them. A cell being edited in
    // place disables the gallery as well.
    TgmCustomSpreadSheet* book = SpreadSheet();
    if (!TgmSpreadSheetAction::IsEnabled() || !book || !FActiveTable || !book->OptionsBehavior()->Editing() ||
        IsEditingCell())
        return false;
    // On a protected sheet the selection has to be unlocked throughout: a state other than
    // gmSpreadSheetUnlocked refuses the command.
    if (FActiveTable->IsProtected() && FActiveTable->GetLockedStateOfSelection() != gmSpreadSheetUnlocked)
        return false;
    // Asked on an unprotected sheet too, so the option has to answer true there as well for the
    // gallery to be enabled.
    return FActiveTable->OptionsProtection()->ActualAllowFormatCells();
}

void TgmSpreadSheetCustomConditionalFormattingGalleryAction::DoExecute()
{
    // Leaves before the bracket opens when nothing was picked.
    if (!PickedValue().isValid() || !FActiveTable)
        return;
    TgmSpreadSheetConditionalFormatting& formatting = *FActiveTable->ConditionalFormatting();
    // Declared ahead of the bracket, so it is released only on leaving the function: EndEditing
    // runs while the view is still locked, on the failing path too.
    TgmSpreadSheetViewUpdateLock lock(FActiveTable);
    // Ended, not cancelled, on a failure too: what was done stays one step.
    formatting.BeginEditing();
    try {
        // A value the gallery does not know makes this return without touching a rule, and the
        // bracket closes around no change.
        SetGalleryValue(PickedValue());
    } catch (...) {
        formatting.EndEditing(false);
        throw;
    }
    formatting.EndEditing(false);
}

// Removes the rules that the new one takes the place of: those AIsReplaced accepts and whose
// rectangle equals the selection's. With B2:B10 selected a matching rule on B2:B10 goes, while one
// on B2:B20 stays and works alongside the new rule. Needs an active table and selection.
void TgmSpreadSheetCustomConditionalFormattingGalleryAction::RemoveRules(
    bool (*AIsReplaced)(const TgmSpreadSheetCustomConditionalFormattingRule*))
{
    TgmSpreadSheetConditionalFormatting& formatting = *FActiveTable->ConditionalFormatting();
    const TRect area = FActiveSelection->Area();
    // Runs from the end so that a removal does not shift rules still to be visited.
    for (int i = formatting.RuleCount() - 1; i >= 0; --i) {
        TgmSpreadSheetCustomConditionalFormattingRule* rule = formatting.GetRule(i);
        // A rule without areas reports the rectangle of A1 but formats no
        // cell there: it is not replaced.
        if (!rule->Areas().IsEmpty() && rule->Area() == area && AIsReplaced(rule))
            formatting.Remove(rule);
    }
}

// Lists the selection's areas one by one, unlike RemoveRules, which compares the single rectangle
// around them.
TgmSpreadSheetAreaList TgmSpreadSheetCustomConditionalFormattingGalleryAction::SelectedAreas() const
{
    TgmSpreadSheetAreaList areas;
    for (int i = 0; i < FActiveSelection->Count(); ++i)
        areas.Add(FActiveSelection->Items(i));
    // Guarantees at least one area, which ReplaceRules relies on when it takes Item(0).
    if (areas.IsEmpty())
        areas.Add(FActiveSelection->Area());
    return areas;
}

// TRule is the type to make and TReplaced the types to remove, both named by the caller; TSetUp is
// deduced from the argument. ReplaceRules<TTopBottom, TAverage, TTopBottom>, for example, makes a
// top/bottom rule and removes average and top/bottom rules on the same rectangle. The removal has
// to come before Add, or the new rule, having the same rectangle and often a listed type, would be
// removed itself.
template <typename TRule, typename... TReplaced, typename TSetUp>
void TgmSpreadSheetCustomConditionalFormattingGalleryAction::ReplaceRules(TSetUp&& ASetUp)
{
    // Captures nothing, since RemoveRules takes a plain function pointer; the types to test are
    // built into the lambda.
    RemoveRules([](const TgmSpreadSheetCustomConditionalFormattingRule* ARule) {
        // True when the rule is of at least one listed type. The cast also accepts derived
        // classes, so naming a base class covers its whole family.
        return ((dynamic_cast<const TReplaced*>(ARule) != nullptr) || ...);
    });
    const TgmSpreadSheetAreaList areas = SelectedAreas();
    // The rule starts on the first area only; the full list follows inside the update.
    auto* rule = FActiveTable->ConditionalFormatting()->Add<TRule>(areas.Item(0));
    // The areas and the settings are applied within one update of the rule, so they belong
    // together here rather than after it.
    gmSpreadSheetConditionalFormattingInUpdate(*rule, [&] {
        // A single area was already given to Add.
        if (areas.Count() > 1)
            rule->SetAreas(areas);
        ASetUp(*rule);
    });
}

// Returns null when AInfo keeps no groups. Callers may store that result, as SetGroupCaption and
// GroupIndex both accept null.
TuiGalleryGroup* TgmSpreadSheetCustomConditionalFormattingGalleryAction::AddGroup(TuiGalleryInfo& AInfo,
                                                                                 const QString& ACaption)
{
    if (!AInfo.Groups())
        return nullptr;
    TuiGalleryGroup* group = AInfo.Groups()->Add();
    group->Caption = ACaption;
    return group;
}

// Ignores a null group, which AddGroup can return.
void TgmSpreadSheetCustomConditionalFormattingGalleryAction::SetGroupCaption(TuiGalleryGroup* AGroup,
                                                                           const QString& ACaption)
{
    if (AGroup)
        AGroup->Caption = ACaption;
}

namespace {

// The index of a gallery group in AInfo (-1: the last one).
int GroupIndex(TuiGalleryInfo& AInfo, const TuiGalleryGroup* AGroup)
{
    // The group is found by pointer, so the result holds only while the order of the groups stays
    // as it is.
    if (AInfo.Groups())
        for (int i = 0; i < AInfo.Groups()->Count(); ++i)
            if (AInfo.Groups()->Items(i) == AGroup)
                return i;
    return -1;
}

// A whole number from a gallery value, -1 for anything else.
int ItemIndex(const QVariant& AValue)
{
    bool ok = false;
    // toInt gives 0 on failure, which is also the first item's number; the flag tells the two
    // apart.
    const int index = AValue.toInt(&ok);
    return ok ? index : -1;
}

} // namespace

// ---------------------------------------------------------------------------
// Top/Bottom Rules

const TgmSpreadSheetTopBottomRulesGalleryItem gmSpreadSheetTopBottomRulesGalleryItems[6] = {
    {&sgmSpreadSheetActionConditionalFormattingTopBottomRulesGalleryTop10ItemsCaption,
     "Conditional Formatting\\Top10Items.png"},
    {&sgmSpreadSheetActionConditionalFormattingTopBottomRulesGalleryTop10PercentsCaption,
     "Conditional Formatting\\Top.png"},
    {&sgmSpreadSheetActionConditionalFormattingTopBottomRulesGalleryBottom10ItemsCaption,
     "Conditional Formatting\\Bottom10Items.png"},
    {&sgmSpreadSheetActionConditionalFormattingTopBottomRulesGalleryBottom10PercentsCaption,
     "Conditional Formatting\\Bottom10%.png"},
    {&sgmSpreadSheetActionConditionalFormattingTopBottomRulesGalleryAboveAverageCaption,
     "Conditional Formatting\\AboveAverage.png"},
    {&sgmSpreadSheetActionConditionalFormattingTopBottomRulesGalleryBelowAverageCaption,
     "Conditional Formatting\\BelowAverage.png"},
};

TgmSpreadSheetConditionalFormattingTopBottomRulesGallery::TgmSpreadSheetConditionalFormattingTopBottomRulesGallery(
    QObject* AOwner)
    : TgmSpreadSheetCustomConditionalFormattingGalleryAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionConditionalFormattingTopBottomRulesGalleryCaption,
                    &sgmSpreadSheetActionConditionalFormattingTopBottomRulesGalleryHint);
}

TgmSpreadSheetConditionalFormattingRuleType TgmSpreadSheetConditionalFormattingTopBottomRulesGallery::MoreRulesType()
    const
{
    return cfrtTopBottomValues;
}

void TgmSpreadSheetConditionalFormattingTopBottomRulesGallery::SetGalleryValue(const QVariant& AValue)
{
    using TAverage = TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverage;
    using TTopBottom = TgmSpreadSheetConditionalFormattingRuleTopBottomValues;
    // Items 0 to 3 are the top and bottom rules and 4 and 5 the average rules, in the order of the
    // item table. Reordering the table means changing the tests below too.
    const int index = ItemIndex(AValue);
    if (index < 0 || index > 5)
        return;
    if (index < 4) {
        ReplaceRules<TTopBottom, TAverage, TTopBottom>([index](TTopBottom& ARule) {
            ARule.Style()->Brush()->SetBackgroundColor(RuleBackgroundColor);
            // The number holds two choices: the first pair is top and the second bottom, even is a
            // rank and odd a percentage. Item 1 gives the top 10 percent, item 2 the bottom 10
            // items.
            ARule.SetDirection(index < 2 ? tbvdTop : tbvdBottom);
            ARule.SetValueType(index % 2 == 0 ? tbvvtRank : tbvvtPercent);
            // The same 10 serves as a count of items or as a percentage, depending on the value
            // type set above.
            ARule.SetValue(10);
        });
        return;
    }
    // Lists the same two types as the branch above, so an average rule and a top/bottom rule on
    // one rectangle replace each other in either direction.
    ReplaceRules<TAverage, TAverage, TTopBottom>([index](TAverage& ARule) {
        ARule.SetComparisonOperator(index == 4 ? abacoAboveAverage : abacoBelowAverage);
        ARule.Style()->Brush()->SetBackgroundColor(RuleBackgroundColor);
    });
}

void TgmSpreadSheetConditionalFormattingTopBottomRulesGallery::PopulateGalleryInfo(TuiGalleryInfo& AInfo)
{
    // Uses the group the gallery already has; no further group is added here.
    const int group = GroupIndex(AInfo, GalleryGroup());
    // The table index becomes the item's value and comes back to SetGalleryValue as the picked
    // value.
    for (int i = 0; i < 6; ++i)
        AInfo.AddItem(i, QLatin1String(gmSpreadSheetTopBottomRulesGalleryItems[i].ImageName), QString(),
                      gmSpreadSheetTopBottomRulesGalleryItems[i].Caption->Text(), group);
}

void TgmSpreadSheetConditionalFormattingTopBottomRulesGallery::PopulateGallery()
{
    // The items stay as they are and only their captions are read again from the resource strings,
    // so a changed language shows without refilling the gallery.
    for (int i = 0; i < 6; ++i)
        SetItemTexts(i, gmSpreadSheetTopBottomRulesGalleryItems[i].Caption->Text(), QString());
}

// ---------------------------------------------------------------------------
// Color Scales

namespace {

// The low byte is red and the high byte blue: ScaleRed, 0x6B69F8, has red F8, green 69 and blue
// 6B.
constexpr TColor ScaleRed = 0x6B69F8;
constexpr TColor ScaleYellow = 0x84EBFF;
constexpr TColor ScaleGreen = 0x7BBE63;
constexpr TColor ScaleWhite = 0xFFFFFF;
constexpr TColor ScaleBlue = 0xC68A5A;

} // namespace

// A row gives the colors of the minimum, the middle and the maximum, while its image name runs the
// other way: red, yellow, green is GreenYellowRed. The first six rows have three colors. The last
// six put clDefault in the middle, which SetGalleryValue does not read for them. Keep the two
// halves apart, as the index alone decides which kind of rule is made.
const TgmSpreadSheetColorScalesGalleryItem gmSpreadSheetColorScalesGalleryItems[12] = {
    {ScaleRed, ScaleYellow, ScaleGreen, "Scales\\GreenYellowRed.png"},
    {ScaleGreen, ScaleYellow, ScaleRed, "Scales\\RedYellowGreen.png"},
    {ScaleRed, ScaleWhite, ScaleGreen, "Scales\\GreenWhiteRed.png"},
    {ScaleGreen, ScaleWhite, ScaleRed, "Scales\\RedWhiteGreen.png"},
    {ScaleRed, ScaleWhite, ScaleBlue, "Scales\\BlueWhiteRed.png"},
    {ScaleBlue, ScaleWhite, ScaleRed, "Scales\\RedWhiteBlue.png"},
    {ScaleRed, clDefault, ScaleWhite, "Scales\\WhiteRed.png"},
    {ScaleWhite, clDefault, ScaleRed, "Scales\\RedWhite.png"},
    {ScaleWhite, clDefault, ScaleGreen, "Scales\\GreenWhite.png"},
    {ScaleGreen, clDefault, ScaleWhite, "Scales\\WhiteGreen.png"},
    {ScaleYellow, clDefault, ScaleGreen, "Scales\\GreenYellow.png"},
    {ScaleGreen, clDefault, ScaleYellow, "Scales\\YellowGreen.png"},
};

TgmSpreadSheetConditionalFormattingColorScalesGallery::TgmSpreadSheetConditionalFormattingColorScalesGallery(
    QObject* AOwner)
    : TgmSpreadSheetCustomConditionalFormattingGalleryAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionConditionalFormattingColorScalesGalleryCaption,
                    &sgmSpreadSheetActionConditionalFormattingColorScalesGalleryHint);
}

TgmSpreadSheetConditionalFormattingRuleType TgmSpreadSheetConditionalFormattingColorScalesGallery::MoreRulesType() const
{
    // More Rules starts on the two-color type, although the gallery's first six items make
    // three-color rules.
    return cfrtTwoColorScale;
}

void TgmSpreadSheetConditionalFormattingColorScalesGallery::SetGalleryValue(const QVariant& AValue)
{
    using TScale = TgmSpreadSheetConditionalFormattingRuleCustomColorScale;
    const int index = ItemIndex(AValue);
    // Keeps the table access below within its 12 rows.
    if (index < 0 || index > 11)
        return;
    const TgmSpreadSheetColorScalesGalleryItem& item = gmSpreadSheetColorScalesGalleryItems[index];
    // Both branches name TScale as the type to replace, not the type they make, so that a
    // two-color scale can take the place of a three-color one and the reverse.
    if (index < 6) {
        ReplaceRules<TgmSpreadSheetConditionalFormattingRuleThreeColorScale, TScale>(
            [&item](TgmSpreadSheetConditionalFormattingRuleThreeColorScale& ARule) {
                ARule.MinValue()->SetColor(item.Minimum);
                ARule.MiddleValue()->SetColor(item.Middle);
                // Only the kind of the middle point is set; its number, like the kinds of the two
                // end points, stays as the new rule has it.
                ARule.MiddleValue()->SetValueType(cssvtPercentile);
                ARule.MaxValue()->SetColor(item.Maximum);
            });
        return;
    }
    ReplaceRules<TgmSpreadSheetConditionalFormattingRuleTwoColorScale, TScale>(
        [&item](TgmSpreadSheetConditionalFormattingRuleTwoColorScale& ARule) {
            ARule.MinValue()->SetColor(item.Minimum);
            ARule.MaxValue()->SetColor(item.Maximum);
        });
}

void TgmSpreadSheetConditionalFormattingColorScalesGallery::PopulateGalleryInfo(TuiGalleryInfo& AInfo)
{
    const int group = GroupIndex(AInfo, GalleryGroup());
    // The item's value is its row in the color table, so the order of the rows is part of the
    // coding.
    for (int i = 0; i < 12; ++i)
        AInfo.AddItem(i, QLatin1String(gmSpreadSheetColorScalesGalleryItems[i].ImageName), QString(), QString(),
                      group);
}

// ---------------------------------------------------------------------------
// Data Bars

const TgmSpreadSheetDataBarsGalleryColor gmSpreadSheetDataBarsGalleryColors[6] = {
    {0xC68E63, "Data Bars\\GradientBlueDataBar.png", "Data Bars\\SolidBlueDataBar.png"},
    {0x84C363, "Data Bars\\GradientGreenDataBar.png", "Data Bars\\SolidGreenDataBar.png"},
    {0x5A55FF, "Data Bars\\GradientRedDataBar.png", "Data Bars\\SolidRedDataBar.png"},
    {0x28B6FF, "Data Bars\\GradientOrangeDataBar.png", "Data Bars\\SolidOrangeDataBar.png"},
    {0xEF8A00, "Data Bars\\GradientLightBlueDataBar.png", "Data Bars\\SolidLightBlueDataBar.png"},
    {0x7B00D6, "Data Bars\\GradientPurpleDataBar.png", "Data Bars\\SolidPurpleDataBar.png"},
};

TgmSpreadSheetConditionalFormattingDataBarsGallery::TgmSpreadSheetConditionalFormattingDataBarsGallery(QObject* AOwner)
    : TgmSpreadSheetCustomConditionalFormattingGalleryAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionConditionalFormattingDataBarsGalleryCaption,
                    &sgmSpreadSheetActionConditionalFormattingDataBarsGalleryHint);
}

TgmSpreadSheetConditionalFormattingRuleType TgmSpreadSheetConditionalFormattingDataBarsGallery::MoreRulesType() const
{
    return cfrtDataBar;
}

void TgmSpreadSheetConditionalFormattingDataBarsGallery::SetGalleryValue(const QVariant& AValue)
{
    using TDataBar = TgmSpreadSheetConditionalFormattingRuleDataBar;
    // Twelve items share six colors: 0 to 5 are gradient fills, 6 to 11 solid fills of the same
    // colors. Item 8 takes row 8 % 6 = 2, color 0x5A55FF, and is solid because 8 is at least 6.
    const int index = ItemIndex(AValue);
    if (index < 0 || index > 11)
        return;
    const TColor color = gmSpreadSheetDataBarsGalleryColors[index % 6].Color;
    ReplaceRules<TDataBar, TDataBar>([index, color](TDataBar& ARule) {
        TgmSpreadSheetConditionalFormattingRuleDataBarStyle& style = ARule.Style();
        // Negative bars are red whichever color was picked, so with the red item both directions
        // look alike in color.
        style.SetNegativeBarColor(clRed);
        style.SetNegativeBarBorderColor(clRed);
        style.SetPositiveBarColor(color);
        style.SetPositiveBarBorderColor(color);
        style.SetFillMode(index >= 6 ? dbfmSolid : dbfmGradient);
    });
}

void TgmSpreadSheetConditionalFormattingDataBarsGallery::PopulateGalleryInfo(TuiGalleryInfo& AInfo)
{
    // The gallery's existing group becomes the gradient group and only the solid one is added.
    // Both are kept in fields so that PopulateGallery can find them again.
    FGalleryGroupGradientFill = GalleryGroup();
    SetGroupCaption(FGalleryGroupGradientFill,
                    sgmSpreadSheetActionConditionalFormattingDataBarsGalleryGradientFillGroupCaption.Text());
    const int gradient = GroupIndex(AInfo, FGalleryGroupGradientFill);
    for (int i = 0; i < 6; ++i)
        AInfo.AddItem(i, QLatin1String(gmSpreadSheetDataBarsGalleryColors[i].GradientImageName), QString(),
                      QString(), gradient);
    FGalleryGroupSolidFill =
        AddGroup(AInfo, sgmSpreadSheetActionConditionalFormattingDataBarsGallerySolidFillGroupCaption.Text());
    // Looked up only after the group was added, since the index comes from its place in AInfo.
    const int solid = GroupIndex(AInfo, FGalleryGroupSolidFill);
    // The offset of 6 is what SetGalleryValue reads back as a solid fill.
    for (int i = 0; i < 6; ++i)
        AInfo.AddItem(6 + i, QLatin1String(gmSpreadSheetDataBarsGalleryColors[i].SolidImageName), QString(),
                      QString(), solid);
}

void TgmSpreadSheetConditionalFormattingDataBarsGallery::PopulateGallery()
{
    // Works on the groups that PopulateGalleryInfo stored, so it belongs after it. The items were
    // added without captions, which leaves only the two group captions to renew.
    SetGroupCaption(FGalleryGroupGradientFill,
                    sgmSpreadSheetActionConditionalFormattingDataBarsGalleryGradientFillGroupCaption.Text());
    SetGroupCaption(FGalleryGroupSolidFill,
                    sgmSpreadSheetActionConditionalFormattingDataBarsGallerySolidFillGroupCaption.Text());
}

// ---------------------------------------------------------------------------
// Icon Sets

namespace {

// Indexed by the gallery group constants, so the order here must follow theirs, from
// isggDirectional to isggRatings.
const TuiResourceString* const IconSetsGroupCaptions[4] = {
    &sgmSpreadSheetActionConditionalFormattingIconSetsGalleryDirectionalGroupCaption,
    &sgmSpreadSheetActionConditionalFormattingIconSetsGalleryIndicatorsGroupCaption,
    &sgmSpreadSheetActionConditionalFormattingIconSetsGalleryShapesGroupCaption,
    &sgmSpreadSheetActionConditionalFormattingIconSetsGalleryRatingsGroupCaption,
};

// The group of each preset, by its place in the shared preset list.
const TgmSpreadSheetIconSetsGalleryGroup PresetGroups[] = {
    isggDirectional, // 3Arrows
    isggDirectional, // 3ArrowsGray
    isggIndicators,  // 3Flags
    isggShapes,      // 3Signs
    isggIndicators,  // 3Symbols
    isggIndicators,  // 3Symbols2
    isggShapes,      // 3TrafficLights1
    isggShapes,      // 3TrafficLights2
    isggDirectional, // 3Triangles
    isggDirectional, // 4Arrows
    isggDirectional, // 4ArrowsGray
    isggRatings,     // 4Rating
    isggShapes,      // 4RedToBlack
    isggShapes,      // 4TrafficLights
    isggDirectional, // 5Arrows
    isggDirectional, // 5ArrowsGray
    isggRatings,     // 5Boxes
    isggRatings,     // 5Quarters
    isggRatings,     // 5Rating
};

// Whether a preset has an icon in every position (NoIcons has none).
bool HasEveryIcon(const TgmSpreadSheetConditionalFormattingIconSetPreset& APreset)
{
    // A negative index marks a position without an icon; one such position is enough to keep the
    // preset out of the gallery.
    for (int i = 0; i < APreset.IconIndexCount(); ++i)
        if (APreset.GetIconIndex(i) < 0)
            return false;
    return true;
}

} // namespace

TgmSpreadSheetConditionalFormattingIconSetsGallery::TgmSpreadSheetConditionalFormattingIconSetsGallery(QObject* AOwner)
    : TgmSpreadSheetCustomConditionalFormattingGalleryAction(AOwner)
{
    SetDefaultTexts(&sgmSpreadSheetActionConditionalFormattingIconSetsGalleryCaption,
                    &sgmSpreadSheetActionConditionalFormattingIconSetsGalleryHint);
}

TgmSpreadSheetConditionalFormattingRuleType TgmSpreadSheetConditionalFormattingIconSetsGallery::MoreRulesType() const
{
    return cfrtIconSet;
}

TgmSpreadSheetIconSetsGalleryGroup TgmSpreadSheetConditionalFormattingIconSetsGallery::GroupOfPreset(int APresetIndex)
{
    // The table goes by position, so a preset inserted into the shared list needs an entry at the
    // same place or the later ones land in wrong groups. Position 3 gives isggShapes; positions
    // past the table's 19 entries also fall back to isggShapes.
    if (APresetIndex >= 0 && APresetIndex < int(std::size(PresetGroups)))
        return PresetGroups[APresetIndex];
    return isggShapes;
}

QString TgmSpreadSheetConditionalFormattingIconSetsGallery::PresetImageName(const QString& APresetName)
{
    // The preset's name doubles as the file name: 3Flags gives Icon Sets\3Flags.png. A renamed
    // preset therefore needs its image renamed too.
    return QStringLiteral("Icon Sets\\") + APresetName + QStringLiteral(".png");
}

void TgmSpreadSheetConditionalFormattingIconSetsGallery::SetGalleryValue(const QVariant& AValue)
{
    using TIconSet = TgmSpreadSheetConditionalFormattingRuleIconSet;
    // The value here is a preset name rather than a number, so the order of the presets does not
    // matter when an item is picked.
    const QString name = AValue.toString();
    const TgmSpreadSheetConditionalFormattingIconSetPreset* preset =
        TgmSpreadSheetConditionalFormattingIconSet::Instance().Presets().FindByName(name);
    // Only the offered presets: another name would leave a custom set.
    if (!preset || !HasEveryIcon(*preset))
        return;
    // Only another icon set on the same rectangle is replaced; scales and data bars there stay.
    ReplaceRules<TIconSet, TIconSet>([&name](TIconSet& ARule) { ARule.SetPresetName(name); });
}

void TgmSpreadSheetConditionalFormattingIconSetsGallery::PopulateGalleryInfo(TuiGalleryInfo& AInfo)
{
    // The first group is the one the gallery already has. The other three are added in the order
    // of their constants, which is also the order they are shown in.
    FGroups[isggDirectional] = GalleryGroup();
    SetGroupCaption(FGroups[isggDirectional], IconSetsGroupCaptions[isggDirectional]->Text());
    for (int group = isggIndicators; group <= isggRatings; ++group)
        FGroups[group] = AddGroup(AInfo, IconSetsGroupCaptions[group]->Text());
    const TgmSpreadSheetConditionalFormattingIconSetPresets& presets =
        TgmSpreadSheetConditionalFormattingIconSet::Instance().Presets();
    // The counter is the place in the full preset list, skipped presets included, because
    // GroupOfPreset expects that position and not the number of items added so far.
    for (int i = 0; i < presets.Count(); ++i) {
        const TgmSpreadSheetConditionalFormattingIconSetPreset& preset = presets.Items(i);
        // The same test as in SetGalleryValue, so each item offered here is also accepted when
        // picked.
        if (HasEveryIcon(preset))
            AInfo.AddItem(preset.Name(), PresetImageName(preset.Name()), preset.Description(), QString(),
                          GroupIndex(AInfo, FGroups[GroupOfPreset(i)]));
    }
}

void TgmSpreadSheetConditionalFormattingIconSetsGallery::PopulateGallery()
{
    // Renews the four group captions only; the item texts come from the presets and are left
    // alone. The groups must have been stored by PopulateGalleryInfo first.
    for (int group = isggDirectional; group <= isggRatings; ++group)
        SetGroupCaption(FGroups[group], IconSetsGroupCaptions[group]->Text());
}
