#include "spreadsheet/model/conditional/ConditionalFormattingRuleRegistry.h"

#include "spreadsheet/model/conditional/ConditionalFormattingRule.h"

#include <algorithm>

TgmSpreadSheetConditionalFormattingRuleRegistry& TgmSpreadSheetConditionalFormattingRuleRegistry::Instance()
{
    static TgmSpreadSheetConditionalFormattingRuleRegistry registry;
    return registry;
}

const TgmSpreadSheetConditionalFormattingRuleClass& TgmSpreadSheetConditionalFormattingRuleRegistry::Register(
    TgmSpreadSheetConditionalFormattingRuleClass AClass)
{
    if (const auto* existing = Find(AClass.Name))
        return *existing;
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
    return FindByType(std::type_index(typeid(ARule)));
}
