#pragma once
// The rule kinds that give a matching cell a cell style of their own:
// cell value is, formula is, above or below average, top or bottom values,
// duplicate values and unique values.
//
// The rule's style lives in the workbook's style pool; on a matching cell
// only what it changes against the workbook's default style is written, so a
// rule that sets a red fill keeps the cell's font, borders and number
// format. Its edits reach the rule like the rule's own setters: one undo
// snapshot before, one change report after.

#include "spreadsheet/model/conditional/ConditionalFormattingExpression.h"
#include "spreadsheet/model/conditional/ConditionalFormattingRule.h"
#include "spreadsheet/model/styles/CellStyle.h"

#include <array>
#include <memory>

class TgmSpreadSheetConditionalFormattingRuleStyleBased;

// The style of a style-based rule.
class TgmSpreadSheetConditionalFormattingStyle : public TgmSpreadSheetCellStyle
{
public:
    using TgmSpreadSheetCellStyle::TgmSpreadSheetCellStyle;
};

class TgmSpreadSheetConditionalFormattingRuleStyleBased : public TgmSpreadSheetConditionalFormattingCustomRule,
                                                          private IgmSpreadSheetCellStyleOwner
{
public:
    explicit TgmSpreadSheetConditionalFormattingRuleStyleBased(TgmSpreadSheetCustomConditionalFormatting* AOwner);
    ~TgmSpreadSheetConditionalFormattingRuleStyleBased() override;

    // The rule's style; nullptr for a list without a style pool.
    TgmSpreadSheetConditionalFormattingStyle* Style() const { return FStyle.get(); }
    // Takes the attributes of AValue.
    void SetStyle(const TgmSpreadSheetCellStyle& AValue);

    void ApplyToDisplayStyle(TgmSpreadSheetCellDisplayStyle& AStyle, int ARow, IgmSpreadSheetCellData* ACell,
                             int AColumn) override;
    void DrawPreview(TuiCanvas& ACanvas, const TRect& ABounds) override;
    // The parts of the rule's style: "FontCharset", "FontColor", "FontSize",
    // "FontName", "FontPitch", "FontStyleBold", ..., "BrushBackgroundColor",
    // "BrushForegroundColor", "BrushStyle", "BorderLeftColor",
    // "BorderLeftStyle", ... "BorderBottomStyle", "FormatCode", "FormatCodeID".
    GM_STORED_OBJECT_PROPERTIES;

protected:
    GM_CONDITIONAL_FORMATTING_RULE_SETTINGS;

private:
    // IgmSpreadSheetCellStyleOwner
    TgmSpreadSheetFormatSettings* GetFormatSettings() const override { return nullptr; }
    void CellStyleChanged() override;
    void CellStyleChanging() override;
    void ProcessStyleChanges(TgmSpreadSheetCellStyleHandle*, TgmSpreadSheetCellStyleHandle*) override {}
    TgmSpreadSheetCellStyles* GetCellStyles() const override;

    std::unique_ptr<TgmSpreadSheetConditionalFormattingStyle> FStyle;
    // The style's edit is inside the rule's bracket opened by CellStyleChanging.
    bool FStyleEditing = false;
};

enum TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverageComparisonOperator : quint8 {
    abacoAboveAverage,
    abacoAboveOrEqualAverage,
    abacoBelowAverage,
    abacoBelowOrEqualAverage,
    abacoAboveAverageOnStandardDeviation,
    abacoBelowAverageOnStandardDeviation
};

class TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverage
    : public TgmSpreadSheetConditionalFormattingRuleStyleBased
{
public:
    using TComparisonOperator = TgmSpreadSheetConditionalFormattingRuleAboveOrBelowAverageComparisonOperator;
    using TgmSpreadSheetConditionalFormattingRuleStyleBased::TgmSpreadSheetConditionalFormattingRuleStyleBased;

    TComparisonOperator ComparisonOperator() const { return FComparisonOperator; }
    void SetComparisonOperator(TComparisonOperator AValue);
    int StandardDeviationLevel() const { return FStandardDeviationLevel; }
    // Clamped to 1..3.
    void SetStandardDeviationLevel(int AValue);

    bool IsMatch(int ARow, int AColumn, IgmSpreadSheetCellData* ACell) override;
    QString GetDetails() const override;
    // "ComparisonOperator", "StandardDeviationLevel".
    GM_STORED_OBJECT_PROPERTIES;

protected:
    GM_CONDITIONAL_FORMATTING_RULE_SETTINGS;

private:
    TComparisonOperator FComparisonOperator = abacoAboveAverage;
    int FStandardDeviationLevel = 1;
};

// "Formula is": matches where the formula gives a Boolean or a number other
// than 0. Relative references count from the top-left cell of the areas.
class TgmSpreadSheetConditionalFormattingRuleExpression : public TgmSpreadSheetConditionalFormattingRuleStyleBased
{
public:
    using TgmSpreadSheetConditionalFormattingRuleStyleBased::TgmSpreadSheetConditionalFormattingRuleStyleBased;
    ~TgmSpreadSheetConditionalFormattingRuleExpression() override;

    // The formula's text with "=", empty without formula.
    QString Expression() const { return GetExpression(0); }
    // A text that does not parse raises EgmSpreadSheetError and leaves the
    // rule without formula.
    void SetExpression(const QString& AValue) { SetExpression(0, AValue); }
    QString Expression2() const { return GetExpression(1); }
    void SetExpression2(const QString& AValue) { SetExpression(1, AValue); }

    bool IsMatch(int ARow, int AColumn, IgmSpreadSheetCellData* ACell) override;
    QString GetDetails() const override;
    void UpdateReferences(TgmSpreadSheetCustomView* AView, const TRect& AArea,
                          TgmSpreadSheetFormulaUpdateReferencesMode AMode, const QPoint& ATargetOrigin) override;
    // "Expression", "Expression2".
    GM_STORED_OBJECT_PROPERTIES;

protected:
    QString GetExpression(int ASlot) const;
    void SetExpression(int ASlot, const QString& AValue);
    // The formula's value for a cell; Null for an empty slot.
    TuiVariant ExpressionValue(int ASlot, int ARow, int AColumn) const;
    virtual std::unique_ptr<TgmSpreadSheetConditionalFormattingExpression> ParseExpression(const QString& AText);
    void Changed() override;
    void DoAreasChanged() override;
    GM_CONDITIONAL_FORMATTING_RULE_SETTINGS;

private:
    void Reanchor();
    // The stored form of a slot, in the document's syntax.
    void LoadExpression(int ASlot, const QString& AText);
    QString StoredExpression(int ASlot) const;

    std::array<std::unique_ptr<TgmSpreadSheetConditionalFormattingExpression>, 2> FFormulas;
};

enum TgmSpreadSheetConditionalFormattingRuleCellIsComparisonOperator : quint8 {
    cicoBetween,
    cicoEqual,
    cicoGreaterThan,
    cicoGreaterThanOrEqual,
    cicoLessThan,
    cicoLessThanOrEqual,
    cicoNotBetween,
    cicoNotEqual
};

class TgmSpreadSheetConditionalFormattingRuleCellIs : public TgmSpreadSheetConditionalFormattingRuleExpression
{
public:
    using TComparisonOperator = TgmSpreadSheetConditionalFormattingRuleCellIsComparisonOperator;
    using TgmSpreadSheetConditionalFormattingRuleExpression::TgmSpreadSheetConditionalFormattingRuleExpression;

    TComparisonOperator ComparisonOperator() const { return FComparisonOperator; }
    void SetComparisonOperator(TComparisonOperator AValue);

    bool IsMatch(int ARow, int AColumn, IgmSpreadSheetCellData* ACell) override;
    QString GetDetails() const override;
    // -1, 0 or 1: texts by the locale ignoring case; a blank (Null) below
    // every value; what cannot be compared answers -1.
    static int Compare(const TuiVariant& A, const TuiVariant& B);
    // "ComparisonOperator".
    GM_STORED_OBJECT_PROPERTIES;

protected:
    // With "equal to", a typed text that is no valid formula is the text
    // itself: apple compares with the text apple.
    std::unique_ptr<TgmSpreadSheetConditionalFormattingExpression> ParseExpression(const QString& AText) override;
    GM_CONDITIONAL_FORMATTING_RULE_SETTINGS;

private:
    TComparisonOperator FComparisonOperator = cicoBetween;
};

class TgmSpreadSheetConditionalFormattingRuleDuplicateValues : public TgmSpreadSheetConditionalFormattingRuleStyleBased
{
public:
    using TgmSpreadSheetConditionalFormattingRuleStyleBased::TgmSpreadSheetConditionalFormattingRuleStyleBased;
    bool IsMatch(int ARow, int AColumn, IgmSpreadSheetCellData* ACell) override;
    QString GetDetails() const override;
};

class TgmSpreadSheetConditionalFormattingRuleUniqueValues : public TgmSpreadSheetConditionalFormattingRuleStyleBased
{
public:
    using TgmSpreadSheetConditionalFormattingRuleStyleBased::TgmSpreadSheetConditionalFormattingRuleStyleBased;
    bool IsMatch(int ARow, int AColumn, IgmSpreadSheetCellData* ACell) override;
    QString GetDetails() const override;
};

enum TgmSpreadSheetConditionalFormattingRuleTopBottomValuesDirection : quint8 { tbvdTop, tbvdBottom };
enum TgmSpreadSheetConditionalFormattingRuleTopBottomValuesValueType : quint8 { tbvvtRank, tbvvtPercent };

class TgmSpreadSheetConditionalFormattingRuleTopBottomValues : public TgmSpreadSheetConditionalFormattingRuleStyleBased
{
public:
    using TDirection = TgmSpreadSheetConditionalFormattingRuleTopBottomValuesDirection;
    using TValueType = TgmSpreadSheetConditionalFormattingRuleTopBottomValuesValueType;
    using TgmSpreadSheetConditionalFormattingRuleStyleBased::TgmSpreadSheetConditionalFormattingRuleStyleBased;

    TDirection Direction() const { return FDirection; }
    void SetDirection(TDirection AValue);
    TValueType ValueType() const { return FValueType; }
    // Clamps Value again for the new type.
    void SetValueType(TValueType AValue);
    int Value() const { return FValue; }
    // Clamped to 1..MaxRank for a rank, 1..MaxPercent for a percent.
    void SetValue(int AValue);
    static constexpr int MaxRank = 1000;
    static constexpr int MaxPercent = 100;
    // The largest Value of AValueType (the smallest is 1).
    static constexpr int MaxValue(TValueType AValueType) { return AValueType == tbvvtRank ? MaxRank : MaxPercent; }

    bool IsMatch(int ARow, int AColumn, IgmSpreadSheetCellData* ACell) override;
    QString GetDetails() const override;
    // "Direction", "ValueType", "Value".
    GM_STORED_OBJECT_PROPERTIES;

protected:
    GM_CONDITIONAL_FORMATTING_RULE_SETTINGS;

private:
    int ClampValue(int AValue) const;

    TDirection FDirection = tbvdTop;
    TValueType FValueType = tbvvtRank;
    int FValue = 10;
};
