#pragma once
// A conditional-formatting rule kind with a setting of its own, a level: a
// setter that reports like the built-in ones, copied by Assign and stored
// after the base fields. For the tests of rule containers and their undo.

#include "spreadsheet/model/conditional/ConditionalFormatting.h"

class TLevelRule : public TgmSpreadSheetConditionalFormattingCustomRule
{
public:
    using TgmSpreadSheetConditionalFormattingCustomRule::TgmSpreadSheetConditionalFormattingCustomRule;
    int Level() const { return FLevel; }
    void SetLevel(int AValue)
    {
        if (FLevel == AValue)
            return;
        BeginUpdate();
        FLevel = AValue;
        Changed();
        EndUpdate();
    }

protected:
    void DoAssign(const TgmSpreadSheetCustomConditionalFormattingRule& ASource) override
    {
        TgmSpreadSheetConditionalFormattingCustomRule::DoAssign(ASource);
        if (auto* source = dynamic_cast<const TLevelRule*>(&ASource))
            SetLevel(source->FLevel);
    }
    void DoLoadFromStream(TuiReader& AReader) override
    {
        TgmSpreadSheetConditionalFormattingCustomRule::DoLoadFromStream(AReader);
        SetLevel(AReader.ReadInteger());
    }
    void DoSaveToStream(TuiWriter& AWriter) const override
    {
        TgmSpreadSheetConditionalFormattingCustomRule::DoSaveToStream(AWriter);
        AWriter.WriteInteger(FLevel);
    }

private:
    int FLevel = 0;
};
