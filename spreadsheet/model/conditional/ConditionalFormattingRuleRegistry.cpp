/*
 * Keeps the table that ties a rule class's stored name and C++ type to the factory that creates
 * it. Instance fills the table with the built-in kinds on first use; after that, classes are found
 * by name or by the dynamic type of a rule object. Both lookups walk the table in registration
 * order and answer nullptr when nothing fits.
 */
#include "spreadsheet/model/conditional/ConditionalFormattingRuleRegistry.h"

#include "spreadsheet/model/conditional/ConditionalFormattingRule.h"
#include "spreadsheet/model/conditional/ConditionalFormattingIconSet.h"
#include "spreadsheet/model/conditional/ConditionalFormattingScales.h"
#include "spreadsheet/model/conditional/ConditionalFormattingStyleRules.h"

#include <algorithm>

TgmSpreadSheetConditionalFormattingRuleRegistry& TgmSpreadSheetConditionalFormattingRuleRegistry::Instance()
{
    static TgmSpreadSheetConditionalFormattingRuleRegistry registry;
    // A function-local static is initialised once, even when several threads enter together, so no
    // caller gets the registry before the built-in kinds are in it.
    static const bool builtInRegistered = [] {
        registry.RegisterBuiltInRules();
        return true;
    }();
    (void)builtInRegistered;
    return registry;
}

// The macro turns the class identifier itself into the stored name, so renaming a rule class also
// changes the name that is looked up for stored rules.
void TgmSpreadSheetConditionalFormattingRuleRegistry::RegisterBuiltInRules()
{
    // The stored names of the rule kinds; files name a rule by them.
#define GM_REGISTER_RULE(Class) Register<Class>(QStringLiteral(#Class))
    GM_REGISTER_RULE(TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverage);
    GM_REGISTER_RULE(TgmSpreadSheetConditionalFormattingRuleCellIs);
    GM_REGISTER_RULE(TgmSpreadSheetConditionalFormattingRuleDataBar);
    GM_REGISTER_RULE(TgmSpreadSheetConditionalFormattingRuleDuplicateValues);
    GM_REGISTER_RULE(TgmSpreadSheetConditionalFormattingRuleExpression);
    GM_REGISTER_RULE(TgmSpreadSheetConditionalFormattingRuleIconSet);
    GM_REGISTER_RULE(TgmSpreadSheetConditionalFormattingRuleThreeColorScale);
    GM_REGISTER_RULE(TgmSpreadSheetConditionalFormattingRuleTopBottomValues);
    GM_REGISTER_RULE(TgmSpreadSheetConditionalFormattingRuleTwoColorScale);
    GM_REGISTER_RULE(TgmSpreadSheetConditionalFormattingRuleUniqueValues);
#undef GM_REGISTER_RULE
}

const TgmSpreadSheetConditionalFormattingRuleClass& TgmSpreadSheetConditionalFormattingRuleRegistry::Register(
    TgmSpreadSheetConditionalFormattingRuleClass AClass)
{
    if (const auto* existing = Find(AClass.Name))
        return *existing;
    // Entries are allocated one by one, so references handed out earlier stay valid when the
    // vector grows.
    FClasses.push_back(std::make_unique<TgmSpreadSheetConditionalFormattingRuleClass>(std::move(AClass)));
    return *FClasses.back();
}

const TgmSpreadSheetConditionalFormattingRuleClass* TgmSpreadSheetConditionalFormattingRuleRegistry::Find(
    const QString& AName) const
{
    const auto it = std::find_if(FClasses.begin(), FClasses.end(), [&](const auto& c) { return c->Name == AName; });
    return it == FClasses.end() ? nullptr : it->get();
}

const TgmSpreadSheetConditionalFormattingRuleClass* TgmSpreadSheetConditionalFormattingRuleRegistry::FindByType(
    std::type_index AType) const
{
    const auto it = std::find_if(FClasses.begin(), FClasses.end(), [&](const auto& c) { return c->Type == AType; });
    return it == FClasses.end() ? nullptr : it->get();
}

const TgmSpreadSheetConditionalFormattingRuleClass* TgmSpreadSheetConditionalFormattingRuleRegistry::FindByRule(
    const TgmSpreadSheetCustomConditionalFormattingRule& ARule) const
{
    // typeid on a polymorphic reference gives the most derived class, so a subclass of a
    // registered class is not found unless it is registered itself.
    return FindByType(std::type_index(typeid(ARule)));
}
