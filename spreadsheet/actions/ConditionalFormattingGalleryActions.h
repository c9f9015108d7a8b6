#pragma once
// The ribbon's four conditional-formatting galleries: Top/Bottom Rules,
// Data Bars, Color Scales and Icon Sets. A pick puts a ready-made rule on
// the selection as one undo step ("Change Conditional Formatting"):
// - the rules of the same kind whose bounding rectangle is the selection's
//   bounding rectangle go first (a rule without areas lies on no rectangle
//   and stays);
// - the new rule joins the end of the list (lowest priority) with the
//   selected ranges as its areas, each range its own area, so that cells
//   between two ranges stay unformatted; cell A1 alone is an area too;
// - its settings are made inside one update bracket of the rule.
// The galleries are enabled as the formatting commands are. No item is ever
// shown as current.
//
// The pictures of the items are drawn by the program
// (ConditionalFormattingGalleryImages.h) from the names the items carry.

#include "spreadsheet/actions/GalleryActions.h"
#include "spreadsheet/model/base/DialogServices.h"
#include "spreadsheet/model/references/AreaList.h"

#include <QPointer>

class TgmSpreadSheetCustomConditionalFormattingRule;
struct TuiResourceString;

class TgmSpreadSheetCustomConditionalFormattingGalleryAction : public TgmSpreadSheetCustomGalleryAction
{
public:
    using TgmSpreadSheetCustomGalleryAction::TgmSpreadSheetCustomGalleryAction;

    bool IsEnabled() override;
    QVariant GetGalleryValue() override { return QVariant(); }
    // The rule type the gallery's More Rules... opens the rule editor with.
    virtual TgmSpreadSheetConditionalFormattingRuleType MoreRulesType() const = 0;

protected:
    // The pick inside the sheet's rule editing bracket: one undo step.
    void DoExecute() override;
    // Removes the rules of the kinds TReplaced on the selection's rectangle,
    // adds a rule of TRule on the selected ranges and sets it up with
    // ASetUp(rule) inside the rule's update bracket.
    template <typename TRule, typename... TReplaced, typename TSetUp>
    void ReplaceRules(TSetUp&& ASetUp);
    // A group of AInfo with its caption, made the last one.
    static TuiGalleryGroup* AddGroup(TuiGalleryInfo& AInfo, const QString& ACaption);
    static void SetGroupCaption(TuiGalleryGroup* AGroup, const QString& ACaption);

private:
    // Frees the rules, last first, for which AIsReplaced holds and whose
    // bounding rectangle is the selection's.
    void RemoveRules(bool (*AIsReplaced)(const TgmSpreadSheetCustomConditionalFormattingRule*));
    // The selected ranges, as the areas of a new rule.
    TgmSpreadSheetAreaList SelectedAreas() const;
};

// The six items of Top/Bottom Rules.
struct TgmSpreadSheetTopBottomRulesGalleryItem
{
    const TuiResourceString* Caption;
    const char* ImageName;
};
extern const TgmSpreadSheetTopBottomRulesGalleryItem gmSpreadSheetTopBottomRulesGalleryItems[6];

class TgmSpreadSheetConditionalFormattingTopBottomRulesGallery
    : public TgmSpreadSheetCustomConditionalFormattingGalleryAction
{
public:
    // The fill of every rule the gallery makes: light yellow.
    static constexpr TColor RuleBackgroundColor = 0x9CFFFF;

    explicit TgmSpreadSheetConditionalFormattingTopBottomRulesGallery(QObject* AOwner);
    TgmSpreadSheetConditionalFormattingRuleType MoreRulesType() const override;
    // 0..3 top/bottom 10 items/percent, 4 above, 5 below average.
    void SetGalleryValue(const QVariant& AValue) override;
    void PopulateGalleryInfo(TuiGalleryInfo& AInfo) override;
    void PopulateGallery() override;
};

// The colours of the colour-scale items, minimum to maximum (the middle is
// clDefault for the two-colour scales).
struct TgmSpreadSheetColorScalesGalleryItem
{
    TColor Minimum;
    TColor Middle;
    TColor Maximum;
    const char* ImageName;
};
extern const TgmSpreadSheetColorScalesGalleryItem gmSpreadSheetColorScalesGalleryItems[12];

class TgmSpreadSheetConditionalFormattingColorScalesGallery
    : public TgmSpreadSheetCustomConditionalFormattingGalleryAction
{
public:
    explicit TgmSpreadSheetConditionalFormattingColorScalesGallery(QObject* AOwner);
    TgmSpreadSheetConditionalFormattingRuleType MoreRulesType() const override;
    // 0..5 three-colour scales, 6..11 two-colour scales.
    void SetGalleryValue(const QVariant& AValue) override;
    void PopulateGalleryInfo(TuiGalleryInfo& AInfo) override;
};

// The bar colours of the data-bar items, by value modulo 6.
struct TgmSpreadSheetDataBarsGalleryColor
{
    TColor Color;
    const char* GradientImageName;
    const char* SolidImageName;
};
extern const TgmSpreadSheetDataBarsGalleryColor gmSpreadSheetDataBarsGalleryColors[6];

class TgmSpreadSheetConditionalFormattingDataBarsGallery : public TgmSpreadSheetCustomConditionalFormattingGalleryAction
{
public:
    explicit TgmSpreadSheetConditionalFormattingDataBarsGallery(QObject* AOwner);
    TgmSpreadSheetConditionalFormattingRuleType MoreRulesType() const override;
    // 0..5 gradient, 6..11 solid bars.
    void SetGalleryValue(const QVariant& AValue) override;
    void PopulateGalleryInfo(TuiGalleryInfo& AInfo) override;
    void PopulateGallery() override;

    TuiGalleryGroup* GalleryGroupGradientFill() const { return FGalleryGroupGradientFill; }
    TuiGalleryGroup* GalleryGroupSolidFill() const { return FGalleryGroupSolidFill; }

private:
    QPointer<TuiGalleryGroup> FGalleryGroupGradientFill;
    QPointer<TuiGalleryGroup> FGalleryGroupSolidFill;
};

// The icon-set groups, in the order of the gallery.
enum TgmSpreadSheetIconSetsGalleryGroup : quint8 { isggDirectional, isggIndicators, isggShapes, isggRatings };

class TgmSpreadSheetConditionalFormattingIconSetsGallery : public TgmSpreadSheetCustomConditionalFormattingGalleryAction
{
public:
    explicit TgmSpreadSheetConditionalFormattingIconSetsGallery(QObject* AOwner);
    TgmSpreadSheetConditionalFormattingRuleType MoreRulesType() const override;
    // AValue: the stored name of a preset with an icon in every position.
    void SetGalleryValue(const QVariant& AValue) override;
    void PopulateGalleryInfo(TuiGalleryInfo& AInfo) override;
    void PopulateGallery() override;

    // The group a preset is offered in (by its place in the preset list).
    static TgmSpreadSheetIconSetsGalleryGroup GroupOfPreset(int APresetIndex);
    // The picture name of a preset's item ("Icon Sets\3Arrows.png").
    static QString PresetImageName(const QString& APresetName);
    TuiGalleryGroup* GalleryGroupOf(TgmSpreadSheetIconSetsGalleryGroup AGroup) const { return FGroups[AGroup]; }

private:
    QPointer<TuiGalleryGroup> FGroups[4];
};
