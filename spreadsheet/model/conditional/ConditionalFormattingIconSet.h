#pragma once
// Icon sets: an icon beside each numeric cell, chosen by the first of three
// to five thresholds that the value reaches, counting from the highest.
//
// The icons are one strip of 52 pictures that the program shares (drawn by
// the sheet's painting code, which installs itself as the icon painter);
// twenty named presets give ready-made icon rows. The presets are also the
// names by which the file formats and the ribbon gallery know icon sets.
// The preset "NoIcons" only names the choice of no icon: it has one icon
// while a set has at least three stops, so it is never applied to a rule.

#include "spreadsheet/model/conditional/ConditionalFormattingScales.h"

#include <QString>
#include <functional>
#include <vector>

struct TuiResourceString;

class TgmSpreadSheetConditionalFormattingIconSetPreset
{
public:
    TgmSpreadSheetConditionalFormattingIconSetPreset(QString AName, const TuiResourceString* ADescription,
                                                     std::vector<int> AIconIndexes);
    const QString& Name() const { return FName; }
    // The display text; empty for "NoIcons".
    QString Description() const;
    int IconIndexCount() const { return int(FIconIndexes.size()); }
    // From the icon for the lowest values to the highest; raises
    // EuiArgumentOutOfRange outside the row.
    int GetIconIndex(int AIndex) const;
    // The position of an icon in the row, -1 if absent.
    int IndexOf(int AIconIndex) const;

private:
    QString FName;
    const TuiResourceString* FDescription;
    std::vector<int> FIconIndexes;
};

class TgmSpreadSheetConditionalFormattingIconSetPresets
{
public:
    using TPreset = TgmSpreadSheetConditionalFormattingIconSetPreset;

    void Add(const QString& AName, const TuiResourceString* ADescription, std::vector<int> AIndexes);
    int Count() const { return int(FItems.size()); }
    const TPreset& Items(int AIndex) const;
    // The first preset of that name (case matters), nullptr if none.
    const TPreset* FindByName(const QString& AName) const;
    // The first preset of ACount icons.
    const TPreset* FindByCount(int ACount) const;
    // The first preset holding the icon, and the icon's position in it.
    const TPreset* FindByIconIndex(int AIconIndex, int& AIndexInPreset) const;

private:
    std::vector<TPreset> FItems;
};

// Draws icon AIconIndex of the shared strip into a rectangle.
using TgmSpreadSheetConditionalFormattingIconPainter =
    std::function<void(TuiCanvas& ACanvas, int AIconIndex, const TRect& ABounds)>;

// The shared icon strip's presets and painter.
class TgmSpreadSheetConditionalFormattingIconSet
{
public:
    static constexpr int IconCount = 52;
    // The size of an icon at 100 %.
    static constexpr int IconSize = 16;
    static constexpr int IconSpacing = 5;

    static TgmSpreadSheetConditionalFormattingIconSet& Instance();
    const TgmSpreadSheetConditionalFormattingIconSetPresets& Presets() const { return FPresets; }
    // The painting code installs the painter at start-up; without one,
    // previews leave icons out.
    const TgmSpreadSheetConditionalFormattingIconPainter& Painter() const { return FPainter; }
    void SetPainter(TgmSpreadSheetConditionalFormattingIconPainter APainter) { FPainter = std::move(APainter); }

private:
    TgmSpreadSheetConditionalFormattingIconSet();
    TgmSpreadSheetConditionalFormattingIconSetPresets FPresets;
    TgmSpreadSheetConditionalFormattingIconPainter FPainter;
};

enum TgmSpreadSheetConditionalFormattingRuleIconSetOrder : quint8 { isioNormal, isioReversed };
enum TgmSpreadSheetConditionalFormattingRuleIconSetStopComparisonOperator : quint8 {
    isscoGreaterThanOrEqual,
    isscoGreaterThan
};

class TgmSpreadSheetConditionalFormattingRuleIconSet;

class TgmSpreadSheetConditionalFormattingRuleIconSetStop : public TgmSpreadSheetConditionalFormattingRuleCustomScaleStop
{
public:
    using TComparisonOperator = TgmSpreadSheetConditionalFormattingRuleIconSetStopComparisonOperator;
    using TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::TgmSpreadSheetConditionalFormattingRuleCustomScaleStop;

    TComparisonOperator ComparisonOperator() const { return FComparisonOperator; }
    void SetComparisonOperator(TComparisonOperator AValue);
    int IconIndex() const { return FIconIndex; }
    // Clamped to -1 (no icon) .. 51; choosing an icon by hand makes the set
    // custom (no preset).
    void SetIconIndex(int AValue);

    void LoadFromStream(TuiReader& AReader) override;
    void SaveToStream(TuiWriter& AWriter) const override;
    // Percents: the stop's share of the count (0, 33, 67 for three).
    void ResetValue() override;
    TValueType GetDefaultValueType() const override { return cssvtPercent; }
    QString StopClassName() const override
    {
        return QStringLiteral("TgmSpreadSheetConditionalFormattingRuleIconSetStop");
    }
    GM_STORED_OBJECT_PROPERTIES;

protected:
    friend class TgmSpreadSheetConditionalFormattingRuleIconSet;
    void DoAssign(const TgmSpreadSheetConditionalFormattingRuleCustomScaleStop& ASource) override;
    TgmSpreadSheetConditionalFormattingRuleIconSet* IconSet() const;

    TComparisonOperator FComparisonOperator = isscoGreaterThanOrEqual;
    int FIconIndex = 0;
};

class TgmSpreadSheetConditionalFormattingRuleIconSet : public TgmSpreadSheetConditionalFormattingRuleCustomScale
{
public:
    using TOrder = TgmSpreadSheetConditionalFormattingRuleIconSetOrder;
    using TIconStop = TgmSpreadSheetConditionalFormattingRuleIconSetStop;
    using TPreset = TgmSpreadSheetConditionalFormattingIconSetPreset;
    static constexpr int MinStopCount = 3;
    static constexpr int MaxStopCount = 5;
    // Custom sets of four or five stops store their stop count from this
    // record version on.
    static constexpr quint32 StopCountStreamVersion = 14;

    // Starts with the first preset ("3Arrows").
    explicit TgmSpreadSheetConditionalFormattingRuleIconSet(TgmSpreadSheetCustomConditionalFormatting* AOwner);

    TIconStop* IconStops(int AIndex) const { return static_cast<TIconStop*>(Stops(AIndex)); }
    // Clamped to 3..5; the set becomes custom.
    void SetStopCount(int AValue);
    // Empty for a custom set.
    QString PresetName() const;
    // A known name applies the preset (thresholds reset when the stop count
    // changes); an unknown name leaves a custom set; "NoIcons" is ignored.
    void SetPresetName(const QString& AValue);
    TOrder Order() const { return FOrder; }
    void SetOrder(TOrder AValue);
    bool ShowValue() const { return FShowValue; }
    void SetShowValue(bool AValue);

    // The icon for a number: the last stop the number reaches; -1 for none.
    int GetIconIndexForValue(double AValue);

    bool IsMatch(int ARow, int AColumn, IgmSpreadSheetCellData* ACell) override;
    void ApplyToDisplayStyle(TgmSpreadSheetCellDisplayStyle& AStyle, int ARow, IgmSpreadSheetCellData* ACell,
                             int AColumn) override;
    void DrawPreview(TuiCanvas& ACanvas, const TRect& ABounds) override;
    QString GetDetails() const override;
    // "Order", "PresetName", "ShowValue", "StopCount".
    GM_STORED_OBJECT_PROPERTIES;

protected:
    friend class TgmSpreadSheetConditionalFormattingRuleIconSetStop;
    std::unique_ptr<TStop> CreateStop() override;
    void CalculateStopValues() override;
    GM_CONDITIONAL_FORMATTING_RULE_SETTINGS;

private:
    void ApplyPreset(const TPreset& APreset);
    void ResizeStops(int ACount);

    const TPreset* FPreset = nullptr;
    TOrder FOrder = isioNormal;
    bool FShowValue = true;
};
