#pragma once
// Undo commands of conditional-formatting rules. A rule is found again by its
// position in the sheet's rule list (its priority); its content travels as
// its own stream record, and its class by the rule class registry, so that a
// deleted rule can be made again.

#include "spreadsheet/model/SheetConditionalFormatting.h"
#include "spreadsheet/model/history/History.h"

#include <QByteArray>
#include <optional>

class TgmSpreadSheetHistoryConditionalFormattingRuleCustomCommand : public TgmSpreadSheetHistoryCustomCommand
{
public:
    bool Rebind(const TgmSpreadSheetHistoryRebinder& ARebinder) override { return ARebinder.Map(FFormatting); }
    using TRule = TgmSpreadSheetCustomConditionalFormattingRule;

    TgmSpreadSheetHistoryConditionalFormattingRuleCustomCommand(TgmSpreadSheetConditionalFormatting& AFormatting,
                                                                int ARuleIndex);

    TgmSpreadSheetConditionalFormatting* ConditionalFormatting() const { return FFormatting; }
    int RuleIndex() const { return FRuleIndex; }
    TgmSpreadSheetHistoryActionClass ActionClass() const override;

protected:
    // The rule at the stored position; raises EuiArgumentOutOfRange when
    // there is none.
    TRule* Rule() const { return FFormatting->GetRule(FRuleIndex); }
    void SaveRule(const TRule& ARule);
    static void LoadRule(TRule& ARule, const QByteArray& AData);

    QByteArray FData;
    TgmSpreadSheetConditionalFormatting* FFormatting;
    int FRuleIndex;
};

// A rule joined the list: undo frees it, redo makes a rule of its class at
// its position with the record it joined with (later settings come back
// through the change commands recorded after it).
class TgmSpreadSheetHistoryCreateConditionalFormattingRuleCommand
    : public TgmSpreadSheetHistoryConditionalFormattingRuleCustomCommand
{
public:
    TgmSpreadSheetHistoryCreateConditionalFormattingRuleCommand(TgmSpreadSheetConditionalFormatting& AFormatting,
                                                                TRule& ARule);

    void Redo() override;
    void Undo() override { FreeRule(); }

protected:
    void CreateRule();
    void FreeRule();

private:
    std::optional<TgmSpreadSheetConditionalFormattingRuleClass> FRuleClass;
};

// A rule is about to change: its record before the change.
class TgmSpreadSheetHistoryChangeConditionalFormattingRuleCommand
    : public TgmSpreadSheetHistoryConditionalFormattingRuleCustomCommand
{
public:
    TgmSpreadSheetHistoryChangeConditionalFormattingRuleCommand(TgmSpreadSheetConditionalFormatting& AFormatting,
                                                                TRule& ARule);

    void Redo() override { Swap(); }
    void Undo() override { Swap(); }

private:
    void Swap();
};

// A rule is about to be deleted: undo makes it again at its position with
// its stored record, redo frees it again.
class TgmSpreadSheetHistoryDeleteConditionalFormattingRuleCommand
    : public TgmSpreadSheetHistoryCreateConditionalFormattingRuleCommand
{
public:
    TgmSpreadSheetHistoryDeleteConditionalFormattingRuleCommand(TgmSpreadSheetConditionalFormatting& AFormatting,
                                                                TRule& ARule);

    void Redo() override { FreeRule(); }
    void Undo() override;
};

// A rule moved from one priority to another.
class TgmSpreadSheetHistoryChangeConditionalFormattingRuleIndexCommand : public TgmSpreadSheetHistoryCustomCommand
{
public:
    bool Rebind(const TgmSpreadSheetHistoryRebinder& ARebinder) override { return ARebinder.Map(FFormatting); }
    TgmSpreadSheetHistoryChangeConditionalFormattingRuleIndexCommand(TgmSpreadSheetConditionalFormatting& AFormatting,
                                                                     int AOldIndex, int ANewIndex);

    TgmSpreadSheetHistoryActionClass ActionClass() const override;
    void Redo() override;
    void Undo() override;

private:
    TgmSpreadSheetConditionalFormatting* FFormatting;
    int FNewIndex;
    int FOldIndex;
};
