#pragma once
// The registry of conditional-formatting rule classes by name. A stored rule
// is framed with its class name (the native format, the undo history); a
// reader finds the class here by that name and creates the rule in the
// sheet's rule container. Only classes derived from
// TgmSpreadSheetConditionalFormattingCustomRule can be registered, so a name
// that is found always makes a rule.
//
// The program's rule kinds register when the registry is first used, before
// any document is read; a name registered twice keeps its first class.

#include <QString>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <vector>

class TgmSpreadSheetCustomConditionalFormatting;
class TgmSpreadSheetCustomConditionalFormattingRule;
class TgmSpreadSheetConditionalFormattingCustomRule;

// A rule class: its stored name and its constructor. The rule it makes is
// not yet in the container's list; the container adds it (Add).
struct TgmSpreadSheetConditionalFormattingRuleClass
{
    using TFactory = std::function<std::unique_ptr<TgmSpreadSheetCustomConditionalFormattingRule>(
        TgmSpreadSheetCustomConditionalFormatting* AOwner)>;

    QString Name;
    std::type_index Type;
    TFactory Create;

    // The class of T, not registered (for rules that are never stored, and to
    // register).
    template <typename T>
    static TgmSpreadSheetConditionalFormattingRuleClass Of(const QString& AName)
    {
        static_assert(std::is_base_of_v<TgmSpreadSheetConditionalFormattingCustomRule, T>,
                      "concrete rules derive from TgmSpreadSheetConditionalFormattingCustomRule");
        return {AName, std::type_index(typeid(T)),
                [](TgmSpreadSheetCustomConditionalFormatting* AOwner) { return std::make_unique<T>(AOwner); }};
    }
};

class TgmSpreadSheetConditionalFormattingRuleRegistry
{
public:
    static TgmSpreadSheetConditionalFormattingRuleRegistry& Instance();

    // Registers T under AName; answers the registered class.
    template <typename T>
    const TgmSpreadSheetConditionalFormattingRuleClass& Register(const QString& AName)
    {
        return Register(TgmSpreadSheetConditionalFormattingRuleClass::Of<T>(AName));
    }
    const TgmSpreadSheetConditionalFormattingRuleClass& Register(TgmSpreadSheetConditionalFormattingRuleClass AClass);

    // The class stored under AName (exact, case-sensitive), nullptr if none.
    const TgmSpreadSheetConditionalFormattingRuleClass* Find(const QString& AName) const;
    // The class of a rule object, nullptr when its class is not registered.
    const TgmSpreadSheetConditionalFormattingRuleClass* FindByType(std::type_index AType) const;
    const TgmSpreadSheetConditionalFormattingRuleClass* FindByRule(
        const TgmSpreadSheetCustomConditionalFormattingRule& ARule) const;

    // The registered classes in registration order.
    const std::vector<std::unique_ptr<TgmSpreadSheetConditionalFormattingRuleClass>>& Classes() const
    {
        return FClasses;
    }

private:
    TgmSpreadSheetConditionalFormattingRuleRegistry() = default;
    // The rule kinds of the program, registered with the registry itself.
    void RegisterBuiltInRules();
    std::vector<std::unique_ptr<TgmSpreadSheetConditionalFormattingRuleClass>> FClasses;
};
