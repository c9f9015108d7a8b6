/*
 * Runs a rule editor on live scratch rules that sit in the sheet's own rule container. The helper
 * holds one rule info per rule type, and a rule info adds its scratch rule when first asked for
 * it. Control runs from LoadRule or SetSelectedRuleInfo, through edits on the rule from
 * SelectedRulePreview, to SaveChanges and then destruction. The rule infos reach the container and
 * the target area through a back pointer to the helper. The container is borrowed and has to
 * outlive the helper, whose destructor still removes scratch rules and calls EndEditing on it.
 */
#include "spreadsheet/dialogs/controllers/ConditionalFormattingRuleEdit.h"

#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "spreadsheet/dialogs/controllers/DialogMessages.h"
#include "spreadsheet/model/conditional/ConditionalFormatting.h"
#include "spreadsheet/model/conditional/ConditionalFormattingExpression.h"
#include "spreadsheet/model/conditional/ConditionalFormattingIconSet.h"
#include "spreadsheet/model/conditional/ConditionalFormattingRuleRegistry.h"
#include "spreadsheet/model/conditional/ConditionalFormattingScales.h"
#include "spreadsheet/model/conditional/ConditionalFormattingStyleRules.h"

#include <array>
#include <typeindex>

namespace {

// Name is dereferenced without a test, so a row must have one; Description may be null and then
// reads as an empty string.
struct TRuleTypeInfo
{
    std::type_index Class;
    const TuiResourceString* Name;
    const TuiResourceString* Description;
};

// The types in the order of TgmSpreadSheetConditionalFormattingRuleType.
const std::array<TRuleTypeInfo, ConditionalFormattingRuleTypeCount>& RuleTypes()
{
    // The row position is the enum value: RuleTypes()[cfrtIconSet] is row 8. A missing row does
    // not compile, because std::type_index has no default constructor, but two swapped rows do
    // compile and would give a type the wrong class and texts.
    static const std::array<TRuleTypeInfo, ConditionalFormattingRuleTypeCount> types = {{
        {typeid(TgmSpreadSheetConditionalFormattingRuleCellIs), &sgmConditionalFormattingRuleEditDialogRuleNameCellIs,
         &sgmConditionalFormattingRuleEditDialogRuleDescriptionCellIs},
        {typeid(TgmSpreadSheetConditionalFormattingRuleExpression),
         &sgmConditionalFormattingRuleEditDialogRuleNameExpression,
         &sgmConditionalFormattingRuleEditDialogRuleDescriptionExpression},
        {typeid(TgmSpreadSheetConditionalFormattingRuleDuplicateValues),
         &sgmConditionalFormattingRuleEditDialogRuleNameDuplicateValues, nullptr},
        {typeid(TgmSpreadSheetConditionalFormattingRuleUniqueValues),
         &sgmConditionalFormattingRuleEditDialogRuleNameUniqueValues, nullptr},
        {typeid(TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverage),
         &sgmConditionalFormattingRuleEditDialogRuleNameAboveOrBelowAverage,
         &sgmConditionalFormattingRuleEditDialogRuleDescriptionAboveOrBelowAverage},
        {typeid(TgmSpreadSheetConditionalFormattingRuleTopBottomValues),
         &sgmConditionalFormattingRuleEditDialogRuleNameTopBottomValues,
         &sgmConditionalFormattingRuleEditDialogRuleDescriptionTopBottomValues},
        {typeid(TgmSpreadSheetConditionalFormattingRuleTwoColorScale),
         &sgmConditionalFormattingRuleEditDialogRuleNameTwoColorScale, nullptr},
        {typeid(TgmSpreadSheetConditionalFormattingRuleThreeColorScale),
         &sgmConditionalFormattingRuleEditDialogRuleNameThreeColorScale, nullptr},
        {typeid(TgmSpreadSheetConditionalFormattingRuleIconSet), &sgmConditionalFormattingRuleEditDialogRuleNameIconSet,
         &sgmConditionalFormattingRuleEditDialogRuleDescriptionIconSet},
        {typeid(TgmSpreadSheetConditionalFormattingRuleDataBar), &sgmConditionalFormattingRuleEditDialogRuleNameDataBar,
         nullptr},
    }};
    return types;
}

} // namespace

// --- rule info ----------------------------------------------------------------------------------

TgmSpreadSheetConditionalFormattingRuleEditDialogRuleInfo::TgmSpreadSheetConditionalFormattingRuleEditDialogRuleInfo(
    TgmSpreadSheetConditionalFormattingRuleEditDialogHelper* AHelper, TgmSpreadSheetConditionalFormattingRuleType ARuleType)
    : FHelper(AHelper), FRuleType(ARuleType)
{
}

TgmSpreadSheetConditionalFormattingRuleEditDialogRuleInfo::~TgmSpreadSheetConditionalFormattingRuleEditDialogRuleInfo()
{
    TgmSpreadSheetCustomConditionalFormatting* formatting = FHelper->ConditionalFormatting();
    // The container may have dropped the preview already, so it is removed only while still
    // listed. This reads the container through FHelper, so the helper must still be alive here.
    if (FRulePreview && formatting->IndexOf(FRulePreview) >= 0)
        formatting->Remove(FRulePreview);
}

QString TgmSpreadSheetConditionalFormattingRuleEditDialogRuleInfo::Name() const
{
    return RuleTypes()[FRuleType].Name->Text();
}

QString TgmSpreadSheetConditionalFormattingRuleEditDialogRuleInfo::Description() const
{
    const TuiResourceString* description = RuleTypes()[FRuleType].Description;
    return description ? description->Text() : QString();
}

const TgmSpreadSheetConditionalFormattingRuleClass& TgmSpreadSheetConditionalFormattingRuleEditDialogRuleInfo::RuleClass() const
{
    // The type_index from the table is the lookup key, so a class added to RuleTypes() must also
    // be registered, or there is nothing to dereference below.
    const auto* ruleClass = TgmSpreadSheetConditionalFormattingRuleRegistry::Instance().FindByType(RuleTypes()[FRuleType].Class);
    // The built-in kinds are registered when the registry starts.
    Q_ASSERT(ruleClass);
    return *ruleClass;
}

TgmSpreadSheetConditionalFormattingRuleEditDialogRuleInfo::TRule* TgmSpreadSheetConditionalFormattingRuleEditDialogRuleInfo::
    RulePreview()
{
    // A type that is never shown adds nothing to the container. The area is read at this first
    // call, so a later SetSelectedArea does not move a preview that already exists.
    if (!FRulePreview)
        FRulePreview = FHelper->ConditionalFormatting()->Add(FHelper->SelectedArea(), RuleClass());
    return FRulePreview;
}

void TgmSpreadSheetConditionalFormattingRuleEditDialogRuleInfo::DrawPreview(TuiCanvas& ACanvas, const TRect& ABounds)
{
    // Drawing goes through RulePreview(), so the first draw of a type adds its rule to the
    // container.
    RulePreview()->DrawPreview(ACanvas, ABounds);
}

bool TgmSpreadSheetConditionalFormattingRuleEditDialogRuleInfo::GetStyle(TgmSpreadSheetConditionalFormattingStyle*& AStyle)
{
    // The cast yields null for scales, icon sets and data bars, and AStyle is then set to null
    // rather than left as it was. Asking for the style also creates the preview.
    const auto* styled = dynamic_cast<TgmSpreadSheetConditionalFormattingRuleStyleBased*>(RulePreview());
    AStyle = styled ? styled->Style() : nullptr;
    return AStyle != nullptr;
}

// --- model --------------------------------------------------------------------------------------

TgmSpreadSheetConditionalFormattingRuleEditDialogHelper::TgmSpreadSheetConditionalFormattingRuleEditDialogHelper(
    TgmSpreadSheetCustomConditionalFormatting* AConditionalFormatting)
    : FConditionalFormatting(AConditionalFormatting)
{
    FSelectedArea = OwnerSelectionArea();
    // Pushed in enum order, so the index in FRuleInfos equals the rule type. RuleInfo and
    // FindRuleInfo depend on that.
    for (int type = 0; type < ConditionalFormattingRuleTypeCount; ++type)
        FRuleInfos.push_back(std::make_unique<TRuleInfo>(this, TgmSpreadSheetConditionalFormattingRuleType(type)));
    // The rule infos built above have made no rules yet, so the first preview is added inside the
    // transaction.
    FConditionalFormatting->BeginEditing();
}

TgmSpreadSheetConditionalFormattingRuleEditDialogHelper::~TgmSpreadSheetConditionalFormattingRuleEditDialogHelper()
{
    try {
        FSelectedRuleInfo = nullptr;
        // Cleared by hand rather than left to member destruction, which would run after EndEditing
        // and take the previews out once the transaction had closed.
        FRuleInfos.clear();
    } catch (const std::exception&) {
        // A destructor must not throw; the transaction is closed below
        // either way.
    }
    // FCancelChanges is still true here unless SaveChanges ran to its end.
    FConditionalFormatting->EndEditing(FCancelChanges);
}

TRect TgmSpreadSheetConditionalFormattingRuleEditDialogHelper::OwnerSelectionArea() const
{
    const IgmSpreadSheetConditionalFormattingOwner* owner = FConditionalFormatting->Owner();
    return owner ? owner->GetSelectionArea() : TRect(0, 0, 0, 0);
}

TgmSpreadSheetConditionalFormattingRuleEditDialogRuleInfo* TgmSpreadSheetConditionalFormattingRuleEditDialogHelper::RuleInfos(
    int AIndex) const
{
    uiCheckIndex(AIndex, RuleInfoCount());
    return FRuleInfos[AIndex].get();
}

TgmSpreadSheetConditionalFormattingRuleEditDialogRuleInfo* TgmSpreadSheetConditionalFormattingRuleEditDialogHelper::
    FindRuleInfo(const TRule& ARule) const
{
    // typeid on a reference gives the runtime class, and the match is exact, so a subclass of a
    // listed class finds nothing. One index serves both tables because they share the enum order.
    const std::type_index type(typeid(ARule));
    for (int i = 0; i < ConditionalFormattingRuleTypeCount; ++i)
        if (RuleTypes()[i].Class == type)
            return FRuleInfos[i].get();
    return nullptr;
}

TgmSpreadSheetConditionalFormattingRuleEditDialogHelper::TRule* TgmSpreadSheetConditionalFormattingRuleEditDialogHelper::
    SelectedRulePreview() const
{
    // Although const, this can add a rule to the container when the selected type has no preview
    // yet.
    return FSelectedRuleInfo ? FSelectedRuleInfo->RulePreview() : nullptr;
}

void TgmSpreadSheetConditionalFormattingRuleEditDialogHelper::SetSelectedRuleInfo(TRuleInfo* AValue)
{
    // HasRulePreview has to be tested before GetStyle, which would create the preview. A type
    // visited earlier keeps its own style: pick red under cell-is, move to expression (red is
    // copied), change it to blue and go back, and cell-is is still red.
    if (AValue && FSelectedRuleInfo && !AValue->HasRulePreview() && AValue->IsStyleBased() &&
        FSelectedRuleInfo->IsStyleBased()) {
        TgmSpreadSheetConditionalFormattingStyle* oldStyle = nullptr;
        TgmSpreadSheetConditionalFormattingStyle* newStyle = nullptr;
        // The static_cast is sound because GetStyle has just succeeded in casting this same
        // preview to the style-based class.
        if (FSelectedRuleInfo->GetStyle(oldStyle) && AValue->GetStyle(newStyle))
            static_cast<TgmSpreadSheetConditionalFormattingRuleStyleBased*>(AValue->RulePreview())->SetStyle(*oldStyle);
    }
    FSelectedRuleInfo = AValue;
}

bool TgmSpreadSheetConditionalFormattingRuleEditDialogHelper::LoadRule(const TRule& ARule)
{
    TRuleInfo* info = FindRuleInfo(ARule);
    if (!info)
        return false;
    // Set directly, not through SetSelectedRuleInfo, since a carried-over style would be
    // overwritten by Assign anyway. The area comes next because RulePreview() places a new preview
    // on it.
    FSelectedRuleInfo = info;
    FSelectedArea = ARule.Area();
    info->RulePreview()->Assign(ARule);
    return true;
}

void TgmSpreadSheetConditionalFormattingRuleEditDialogHelper::SaveChanges(TRule*& ARule)
{
    // With no type selected, ARule stays as it is and FCancelChanges stays true, so the
    // transaction is still dropped.
    TRule* preview = SelectedRulePreview();
    if (!preview)
        return;
    // Copied now because ARule may be removed below. A new rule takes the owner's selection as it
    // is at this moment, not FSelectedArea.
    TgmSpreadSheetAreaList areas;
    if (ARule)
        areas.Assign(ARule->Areas());
    else
        areas.Add(OwnerSelectionArea());
    // A rule of the same class is updated in place and keeps its address. Otherwise ARule is
    // replaced through the reference, and other copies of the old pointer must no longer be used.
    if (!ARule || typeid(*ARule) != typeid(*preview)) {
        if (ARule)
            FConditionalFormatting->Remove(ARule);
        ARule = FConditionalFormatting->Add(FSelectedRuleInfo->RuleClass());
    }
    ARule->Assign(*preview);
    // Comes after Assign so that the areas gathered above win over those of the preview.
    ARule->SetAreas(areas);
    // Set last, so an exception in an earlier step leaves the changes cancelled.
    FCancelChanges = false;
}

bool TgmSpreadSheetConditionalFormattingRuleEditDialogHelper::AreExpressionsValid(
    const TgmSpreadSheetConditionalFormattingRuleCellIs& ARule) const
{
    if (!IsExpressionValid(ARule.Expression()))
        return false;
    // With another operator the second expression is not looked at, so text left over in it cannot
    // block the rule.
    const bool twoBounds = ARule.ComparisonOperator() == cicoBetween || ARule.ComparisonOperator() == cicoNotBetween;
    return !twoBounds || IsExpressionValid(ARule.Expression2());
}

bool TgmSpreadSheetConditionalFormattingRuleEditDialogHelper::AreExpressionsValid(
    const TgmSpreadSheetConditionalFormattingRuleExpression& ARule) const
{
    return IsExpressionValid(ARule.Expression());
}

bool TgmSpreadSheetConditionalFormattingRuleEditDialogHelper::IsExpressionValid(const QString& AExpression) const
{
    if (AExpression.trimmed().isEmpty())
        return false;
    const TRule* preview = SelectedRulePreview();
    // The top-left cell of this area is the base for both parsing and evaluation. FSelectedArea
    // steps in when no type is selected or the preview has no areas.
    const TRect area = preview && !preview->Areas().IsEmpty() ? preview->Area() : FSelectedArea;
    auto expression = TgmSpreadSheetConditionalFormattingExpression::TryParse(
        FConditionalFormatting->Owner(), TgmSpreadSheetConditionalFormattingExpression::Normalize(AExpression),
        area.Top, area.Left);
    if (!expression)
        return false;
    // Without evaluation, a formula that parses is accepted. With it, =1/0 parses but is turned
    // down because its value is an error.
    if (!SupportsExpressionEvaluation())
        return true;
    try {
        return !expression->Value(area.Top, area.Left).IsError();
    } catch (const std::exception&) {
        return false;
    }
}

bool TgmSpreadSheetConditionalFormattingRuleEditDialogHelper::SupportsExpressionEvaluation() const
{
    // Virtual, and IsExpressionValid calls it, so an override decides whether formulas are
    // evaluated or just parsed.
    return FConditionalFormatting->SupportsExpressionEvaluation();
}

// --- Format Cells over a rule's style -----------------------------------------------------------

TgmSpreadSheetConditionalFormattingCellStyleEditDialogSingleStyleController::
    TgmSpreadSheetConditionalFormattingCellStyleEditDialogSingleStyleController(
        TgmSpreadSheetCustomConditionalFormatting* AConditionalFormatting, TgmSpreadSheetCellStyle* AStyle)
    : TgmSpreadSheetCellStyleEditDialogSingleStyleController(AConditionalFormatting->CellStyles(), AStyle)
{
    // Starts from the set the base class chose and only takes pages out, so nothing the base left
    // out comes back.
    TgmSpreadSheetCellStyleEditDialogCapabilities capabilities = Capabilities();
    if (!AConditionalFormatting->SupportsBorders())
        capabilities.Exclude(csecBorder);
    if (!AConditionalFormatting->SupportsNumberFormats())
        capabilities.Exclude(csecNumber);
    SetCapabilities(capabilities);
}
