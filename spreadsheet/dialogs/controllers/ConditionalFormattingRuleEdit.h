#pragma once
// The model behind the Conditional Formatting Rule editor. For each of the
// ten rule types it keeps a preview rule, made in the sheet's rule container
// when the type is first chosen and placed on the edited area; the editor's
// controls change the preview of the chosen type, never the edited rule.
// SaveChanges copies the chosen preview into the edited rule (or into a new
// rule, or into a rule of the new class when the type changed).
//
// From creation to destruction the container stays inside one editing
// transaction (sheet update lock plus one history action): the previews come
// and go inside it, and only a saved rule turns it into an undo step;
// without SaveChanges it is dropped.

#include "platform/Geometry.h"
#include "spreadsheet/dialogs/controllers/CellStyleEditDialogController.h"

#include <QString>
#include <memory>
#include <vector>

class TgmSpreadSheetConditionalFormattingRuleCellIs;
class TgmSpreadSheetConditionalFormattingRuleEditDialogHelper;
class TgmSpreadSheetConditionalFormattingRuleExpression;
class TgmSpreadSheetConditionalFormattingStyle;
class TgmSpreadSheetCustomConditionalFormatting;
class TgmSpreadSheetCustomConditionalFormattingRule;
class TuiCanvas;
struct TgmSpreadSheetConditionalFormattingRuleClass;
struct TuiResourceString;

// The rule types in the order of the type list.
enum TgmSpreadSheetConditionalFormattingRuleType : quint8 {
    cfrtCellIs,
    cfrtExpression,
    cfrtDuplicateValues,
    cfrtUniqueValues,
    cfrtAboveOrBelowAverage,
    cfrtTopBottomValues,
    cfrtTwoColorScale,
    cfrtThreeColorScale,
    cfrtIconSet,
    cfrtDataBar
};
inline constexpr int ConditionalFormattingRuleTypeCount = cfrtDataBar + 1;

// One rule type of the editor with its preview rule.
class TgmSpreadSheetConditionalFormattingRuleEditDialogRuleInfo
{
public:
    using TRule = TgmSpreadSheetCustomConditionalFormattingRule;

    TgmSpreadSheetConditionalFormattingRuleEditDialogRuleInfo(TgmSpreadSheetConditionalFormattingRuleEditDialogHelper* AHelper,
                                                             TgmSpreadSheetConditionalFormattingRuleType ARuleType);
    // Frees the preview (it leaves the container).
    ~TgmSpreadSheetConditionalFormattingRuleEditDialogRuleInfo();
    TgmSpreadSheetConditionalFormattingRuleEditDialogRuleInfo(
        const TgmSpreadSheetConditionalFormattingRuleEditDialogRuleInfo&) = delete;
    TgmSpreadSheetConditionalFormattingRuleEditDialogRuleInfo& operator=(
        const TgmSpreadSheetConditionalFormattingRuleEditDialogRuleInfo&) = delete;

    TgmSpreadSheetConditionalFormattingRuleType RuleType() const { return FRuleType; }
    // The type's name in the list, and the line above its controls (empty
    // for types without one).
    QString Name() const;
    QString Description() const;
    const TgmSpreadSheetConditionalFormattingRuleClass& RuleClass() const;
    // The preview, made on first use on the model's SelectedArea.
    TRule* RulePreview();
    bool HasRulePreview() const { return FRulePreview != nullptr; }
    // The types whose rule gives a cell a style of its own.
    bool IsStyleBased() const { return FRuleType <= cfrtTopBottomValues; }
    void DrawPreview(TuiCanvas& ACanvas, const TRect& ABounds);
    // The preview's rule style, for the style-based types.
    bool GetStyle(TgmSpreadSheetConditionalFormattingStyle*& AStyle);

private:
    TgmSpreadSheetConditionalFormattingRuleEditDialogHelper* FHelper;
    TRule* FRulePreview = nullptr;
    TgmSpreadSheetConditionalFormattingRuleType FRuleType;
};

class TgmSpreadSheetConditionalFormattingRuleEditDialogHelper
{
public:
    using TRule = TgmSpreadSheetCustomConditionalFormattingRule;
    using TRuleInfo = TgmSpreadSheetConditionalFormattingRuleEditDialogRuleInfo;

    // Takes the sheet's selection area and opens the transaction.
    explicit TgmSpreadSheetConditionalFormattingRuleEditDialogHelper(
        TgmSpreadSheetCustomConditionalFormatting* AConditionalFormatting);
    // Frees the previews and closes the transaction: one undo step after
    // SaveChanges, dropped otherwise.
    virtual ~TgmSpreadSheetConditionalFormattingRuleEditDialogHelper();
    TgmSpreadSheetConditionalFormattingRuleEditDialogHelper(
        const TgmSpreadSheetConditionalFormattingRuleEditDialogHelper&) = delete;
    TgmSpreadSheetConditionalFormattingRuleEditDialogHelper& operator=(
        const TgmSpreadSheetConditionalFormattingRuleEditDialogHelper&) = delete;

    TgmSpreadSheetCustomConditionalFormatting* ConditionalFormatting() const { return FConditionalFormatting; }
    int RuleInfoCount() const { return int(FRuleInfos.size()); }
    TRuleInfo* RuleInfos(int AIndex) const;
    TRuleInfo* RuleInfo(TgmSpreadSheetConditionalFormattingRuleType AType) const { return RuleInfos(AType); }
    // The type whose class is exactly ARule's; nullptr for none.
    TRuleInfo* FindRuleInfo(const TRule& ARule) const;

    TRect SelectedArea() const { return FSelectedArea; }
    void SetSelectedArea(const TRect& AValue) { FSelectedArea = AValue; }
    TRuleInfo* SelectedRuleInfo() const { return FSelectedRuleInfo; }
    // Choosing another style-based type carries the format chosen so far
    // over to its new preview.
    void SetSelectedRuleInfo(TRuleInfo* AValue);
    TRule* SelectedRulePreview() const;

    // Opens ARule: its type is chosen and its preview takes its areas and
    // settings. False, nothing loaded, for a rule of no listed type.
    bool LoadRule(const TRule& ARule);
    // Writes the chosen preview into ARule, or into a new rule when ARule is
    // nullptr or of another class (ARule is then freed and replaced). The
    // areas are ARule's, or the sheet's selection area for a new rule.
    void SaveChanges(TRule*& ARule);

    // The formulas of a rule hold a value at the first cell of its area:
    // the first always, the second for "between" and "not between".
    bool AreExpressionsValid(const TgmSpreadSheetConditionalFormattingRuleCellIs& ARule) const;
    bool AreExpressionsValid(const TgmSpreadSheetConditionalFormattingRuleExpression& ARule) const;
    // AExpression is a formula whose value, where the container can
    // evaluate it, is no error at the top-left cell of the preview's area.
    bool IsExpressionValid(const QString& AExpression) const;
    virtual bool SupportsExpressionEvaluation() const;

private:
    // The sheet's selection rectangle (its first range when several).
    TRect OwnerSelectionArea() const;

    TgmSpreadSheetCustomConditionalFormatting* FConditionalFormatting;
    std::vector<std::unique_ptr<TRuleInfo>> FRuleInfos;
    TRect FSelectedArea;
    TRuleInfo* FSelectedRuleInfo = nullptr;
    bool FCancelChanges = true;
};

// Format Cells over the style of a style-based rule: the pages a
// conditional format can set (number, font, border, fill) less what the
// rule container cannot show.
class TgmSpreadSheetConditionalFormattingCellStyleEditDialogSingleStyleController
    : public TgmSpreadSheetCellStyleEditDialogSingleStyleController
{
public:
    // Both are borrowed.
    TgmSpreadSheetConditionalFormattingCellStyleEditDialogSingleStyleController(
        TgmSpreadSheetCustomConditionalFormatting* AConditionalFormatting, TgmSpreadSheetCellStyle* AStyle);
};
