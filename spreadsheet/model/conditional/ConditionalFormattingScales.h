#pragma once
// The rules that grade numeric cells against a row of thresholds (stops):
// two- and three-colour scales and data bars (icon sets build on the same
// base in ConditionalFormattingIconSet.h).
//
// A stop's setting (the lowest or highest value, a number, a percent of the
// range, a percentile, a formula) becomes an actual threshold for the
// current data. The thresholds of all stops are computed together, once per
// change of the rule or of the data (FlushCache), never per painted cell.

#include "platform/Graphics.h"
#include "platform/Variant.h"
#include "spreadsheet/model/conditional/ConditionalFormattingExpression.h"
#include "spreadsheet/model/conditional/ConditionalFormattingRule.h"

#include <functional>
#include <memory>
#include <vector>

class TgmSpreadSheetConditionalFormattingRuleCustomScale;

enum TgmSpreadSheetConditionalFormattingRuleCustomScaleStopValueType : quint8 {
    cssvtLimitValue,
    cssvtValue,
    cssvtPercent,
    cssvtFormula,
    cssvtPercentile
};

// Stored as the child of its rule named by the rule's stop naming, with
// "ValueType" and "Value" (colour stops add "Color"; icon-set stops
// "ComparisonOperator" and "IconIndex").
class TgmSpreadSheetConditionalFormattingRuleCustomScaleStop : public IuiStoredObject
{
public:
    using TValueType = TgmSpreadSheetConditionalFormattingRuleCustomScaleStopValueType;

    explicit TgmSpreadSheetConditionalFormattingRuleCustomScaleStop(
        TgmSpreadSheetConditionalFormattingRuleCustomScale* AOwner);
    virtual ~TgmSpreadSheetConditionalFormattingRuleCustomScaleStop();
    TgmSpreadSheetConditionalFormattingRuleCustomScaleStop(
        const TgmSpreadSheetConditionalFormattingRuleCustomScaleStop&) = delete;
    TgmSpreadSheetConditionalFormattingRuleCustomScaleStop& operator=(
        const TgmSpreadSheetConditionalFormattingRuleCustomScaleStop&) = delete;

    TgmSpreadSheetConditionalFormattingRuleCustomScale* Owner() const { return FOwner; }
    int Index() const;

    TValueType ValueType() const { return FValueType; }
    // A new type resets the value to the type's default.
    void SetValueType(TValueType AValue);
    // Null for a limit; a number; a whole percent 0..100; a formula's text
    // with "=".
    TuiVariant Value() const;
    // Normalised for the type first; a formula that does not parse raises
    // EgmSpreadSheetError and leaves the text without formula (counting 0).
    void SetValue(const TuiVariant& AValue);
    // The threshold for the current data.
    double ActualValue();

    // The settings of another stop, as one change of the rule.
    void Assign(const TgmSpreadSheetConditionalFormattingRuleCustomScaleStop& ASource);
    virtual void LoadFromStream(TuiReader& AReader);
    virtual void SaveToStream(TuiWriter& AWriter) const;
    // The default value of the current type.
    virtual void ResetValue();
    virtual TValueType GetDefaultValueType() const { return cssvtLimitValue; }

    // The class name a store knows the stop by.
    virtual QString StopClassName() const
    {
        return QStringLiteral("TgmSpreadSheetConditionalFormattingRuleCustomScaleStop");
    }
    QString GetObjectName() const override;
    GM_STORED_OBJECT_PROPERTIES;

protected:
    friend class TgmSpreadSheetConditionalFormattingRuleCustomScale;
    friend class TgmSpreadSheetConditionalFormattingRuleCustomColorScale;
    friend class TgmSpreadSheetConditionalFormattingRuleDataBar;
    friend class TgmSpreadSheetConditionalFormattingRuleIconSet;
    virtual void DoAssign(const TgmSpreadSheetConditionalFormattingRuleCustomScaleStop& ASource);
    virtual void ValidateValue(TuiVariant& AValue) const;
    // Stores a value as it stands (already normalised), parsing a formula.
    void StoreValue(const TuiVariant& AValue, TgmSpreadSheetConditionalFormattingFormulaSyntax ASyntax);
    void InOwnerUpdate(const std::function<void()>& AWork);

    TgmSpreadSheetConditionalFormattingRuleCustomScale* FOwner;
    TValueType FValueType;
    TuiVariant FValue;
    std::unique_ptr<TgmSpreadSheetConditionalFormattingExpression> FValueAsExpression;
    double FActualValue = 0;
};

class TgmSpreadSheetConditionalFormattingRuleColorScaleStop
    : public TgmSpreadSheetConditionalFormattingRuleCustomScaleStop
{
public:
    // Every colour stop starts yellow.
    static constexpr TColor DefaultColor = 0x00FFFF;
    using TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::TgmSpreadSheetConditionalFormattingRuleCustomScaleStop;

    TColor Color() const { return FColor; }
    void SetColor(TColor AValue);
    void LoadFromStream(TuiReader& AReader) override;
    void SaveToStream(TuiWriter& AWriter) const override;
    QString StopClassName() const override
    {
        return QStringLiteral("TgmSpreadSheetConditionalFormattingRuleColorScaleStop");
    }
    GM_STORED_OBJECT_PROPERTIES;

protected:
    void DoAssign(const TgmSpreadSheetConditionalFormattingRuleCustomScaleStop& ASource) override;

private:
    TColor FColor = DefaultColor;
};

class TgmSpreadSheetConditionalFormattingRuleCustomScale : public TgmSpreadSheetConditionalFormattingCustomRule,
                                                           public IuiStoredParent
{
public:
    using TStop = TgmSpreadSheetConditionalFormattingRuleCustomScaleStop;
    using TgmSpreadSheetConditionalFormattingCustomRule::TgmSpreadSheetConditionalFormattingCustomRule;
    ~TgmSpreadSheetConditionalFormattingRuleCustomScale() override;

    int StopCount() const { return int(FStops.size()); }
    // Raises EuiArgumentOutOfRange outside the stops.
    TStop* Stops(int AIndex) const;
    int IndexOfStop(const TStop* AStop) const;
    // The stop's name in stored property lists.
    virtual QString GetStopName(int AIndex) const;
    // IuiStoredParent: the stops, in order.
    std::vector<IuiStoredObject*> GetStoredChildren() const override;
    IuiStoredObject* FindStoredChild(const QString& AObjectName, const QString& AClassName) const override;

    // Computes the thresholds when a change made them stale.
    void EnsureStopValues();
    void FlushCache() override;
    void UpdateReferences(TgmSpreadSheetCustomView* AView, const TRect& AArea,
                          TgmSpreadSheetFormulaUpdateReferencesMode AMode, const QPoint& ATargetOrigin) override;

protected:
    friend class TgmSpreadSheetConditionalFormattingRuleCustomScaleStop;
    friend class TgmSpreadSheetConditionalFormattingRuleColorScaleStop;
    friend class TgmSpreadSheetConditionalFormattingRuleIconSetStop;

    // A new stop at the end, with its type's default value.
    TStop* AddStop();
    void DeleteLastStop();
    virtual std::unique_ptr<TStop> CreateStop();
    virtual void CalculateStopValues() {}
    // The threshold of a stop by its type; ALimit for a limit stop.
    void CalculateStopValue(TStop& AStop, double ALimit);
    void Changed() override;
    GM_CONDITIONAL_FORMATTING_RULE_SETTINGS;
    void LoadStops(TuiReader& AReader);
    void SaveStops(TuiWriter& AWriter) const;
    // The number of the cell, or nullopt-like false when it has none.
    static bool CellNumber(IgmSpreadSheetCellData* ACell, double& AValue);

private:
    std::vector<std::unique_ptr<TStop>> FStops;
    bool FCacheIsDirty = true;
};

class TgmSpreadSheetConditionalFormattingRuleCustomColorScale : public TgmSpreadSheetConditionalFormattingRuleCustomScale
{
public:
    using TColorStop = TgmSpreadSheetConditionalFormattingRuleColorScaleStop;
    using TgmSpreadSheetConditionalFormattingRuleCustomScale::TgmSpreadSheetConditionalFormattingRuleCustomScale;

    TColorStop* ColorStops(int AIndex) const { return static_cast<TColorStop*>(Stops(AIndex)); }
    // The colour for a number, clNone when the stops are out of order.
    TColor GetColorForValue(double AValue);

    bool IsMatch(int ARow, int AColumn, IgmSpreadSheetCellData* ACell) override;
    void ApplyToDisplayStyle(TgmSpreadSheetCellDisplayStyle& AStyle, int ARow, IgmSpreadSheetCellData* ACell,
                             int AColumn) override;
    void DrawPreview(TuiCanvas& ACanvas, const TRect& ABounds) override;
    QString GetDetails() const override;
    QString GetStopName(int AIndex) const override;

protected:
    std::unique_ptr<TStop> CreateStop() override;
};

class TgmSpreadSheetConditionalFormattingRuleTwoColorScale : public TgmSpreadSheetConditionalFormattingRuleCustomColorScale
{
public:
    explicit TgmSpreadSheetConditionalFormattingRuleTwoColorScale(TgmSpreadSheetCustomConditionalFormatting* AOwner);
    TColorStop* MinValue() const { return ColorStops(0); }
    TColorStop* MaxValue() const { return ColorStops(1); }

protected:
    void CalculateStopValues() override;
};

class TgmSpreadSheetConditionalFormattingRuleThreeColorScale
    : public TgmSpreadSheetConditionalFormattingRuleCustomColorScale
{
public:
    explicit TgmSpreadSheetConditionalFormattingRuleThreeColorScale(TgmSpreadSheetCustomConditionalFormatting* AOwner);
    TColorStop* MinValue() const { return ColorStops(0); }
    TColorStop* MiddleValue() const { return ColorStops(1); }
    TColorStop* MaxValue() const { return ColorStops(2); }

protected:
    void CalculateStopValues() override;
};

enum TgmSpreadSheetConditionalFormattingRuleDataBarAxisPosition : quint8 { dbapAuto, dbapMidpoint, dbapNone };
enum TgmSpreadSheetConditionalFormattingRuleDataBarDirection : quint8 { dbdAuto, dbdLeftToRight, dbdRightToLeft };
enum TgmSpreadSheetConditionalFormattingRuleDataBarFillMode : quint8 { dbfmSolid, dbfmGradient };

// The look of a data bar. Each setter tells OnChanging before and OnChanged
// after a real change.
class TgmSpreadSheetConditionalFormattingRuleDataBarStyle
{
public:
    using TAxisPosition = TgmSpreadSheetConditionalFormattingRuleDataBarAxisPosition;
    using TDirection = TgmSpreadSheetConditionalFormattingRuleDataBarDirection;
    using TFillMode = TgmSpreadSheetConditionalFormattingRuleDataBarFillMode;
    // Red 0, green 139, blue 239.
    static constexpr TColor DefaultPositiveBarColor = 0xEF8B00;

    std::function<void()> OnChanging;
    std::function<void()> OnChanged;

    TColor AxisColor() const { return FAxisColor; }
    void SetAxisColor(TColor AValue) { Set(FAxisColor, AValue); }
    TAxisPosition AxisPosition() const { return FAxisPosition; }
    void SetAxisPosition(TAxisPosition AValue) { Set(FAxisPosition, AValue); }
    TDirection Direction() const { return FDirection; }
    void SetDirection(TDirection AValue) { Set(FDirection, AValue); }
    TFillMode FillMode() const { return FFillMode; }
    void SetFillMode(TFillMode AValue) { Set(FFillMode, AValue); }
    // clDefault: as the positive bars.
    TColor NegativeBarBorderColor() const { return FNegativeBarBorderColor; }
    void SetNegativeBarBorderColor(TColor AValue) { Set(FNegativeBarBorderColor, AValue); }
    TColor NegativeBarColor() const { return FNegativeBarColor; }
    void SetNegativeBarColor(TColor AValue) { Set(FNegativeBarColor, AValue); }
    // clNone: no border.
    TColor PositiveBarBorderColor() const { return FPositiveBarBorderColor; }
    void SetPositiveBarBorderColor(TColor AValue) { Set(FPositiveBarBorderColor, AValue); }
    TColor PositiveBarColor() const { return FPositiveBarColor; }
    void SetPositiveBarColor(TColor AValue) { Set(FPositiveBarColor, AValue); }
    TColor ActualNegativeBarBorderColor() const
    {
        return FNegativeBarBorderColor == clDefault ? FPositiveBarBorderColor : FNegativeBarBorderColor;
    }
    TColor ActualNegativeBarColor() const
    {
        return FNegativeBarColor == clDefault ? FPositiveBarColor : FNegativeBarColor;
    }

    // Every setting of ASource as one change.
    void Assign(const TgmSpreadSheetConditionalFormattingRuleDataBarStyle& ASource);

private:
    template <typename T>
    void Set(T& AField, T AValue)
    {
        if (AField == AValue)
            return;
        if (OnChanging)
            OnChanging();
        AField = AValue;
        if (OnChanged)
            OnChanged();
    }

    TColor FAxisColor = clBlack;
    TAxisPosition FAxisPosition = dbapAuto;
    TDirection FDirection = dbdAuto;
    TFillMode FFillMode = dbfmGradient;
    TColor FNegativeBarBorderColor = clDefault;
    TColor FNegativeBarColor = clDefault;
    TColor FPositiveBarBorderColor = clNone;
    TColor FPositiveBarColor = DefaultPositiveBarColor;
};

class TgmSpreadSheetConditionalFormattingRuleDataBar : public TgmSpreadSheetConditionalFormattingRuleCustomScale
{
public:
    explicit TgmSpreadSheetConditionalFormattingRuleDataBar(TgmSpreadSheetCustomConditionalFormatting* AOwner);

    TStop* MinValue() const { return Stops(0); }
    TStop* MaxValue() const { return Stops(1); }
    bool ShowValue() const { return FShowValue; }
    void SetShowValue(bool AValue);
    TgmSpreadSheetConditionalFormattingRuleDataBarStyle& Style() { return FStyle; }
    const TgmSpreadSheetConditionalFormattingRuleDataBarStyle& Style() const { return FStyle; }
    void SetStyle(const TgmSpreadSheetConditionalFormattingRuleDataBarStyle& AValue) { FStyle.Assign(AValue); }

    // The bar runs right to left: by its direction, or as the sheet.
    bool IsRightToLeft() const;

    bool IsMatch(int ARow, int AColumn, IgmSpreadSheetCellData* ACell) override;
    void ApplyToDisplayStyle(TgmSpreadSheetCellDisplayStyle& AStyle, int ARow, IgmSpreadSheetCellData* ACell,
                             int AColumn) override;
    void DrawPreview(TuiCanvas& ACanvas, const TRect& ABounds) override;
    QString GetDetails() const override;
    QString GetStopName(int AIndex) const override;
    // "ShowValue" and the style: "StyleAxisColor", "StyleAxisPosition",
    // "StyleDirection", "StyleFillMode", "StyleNegativeBarBorderColor",
    // "StyleNegativeBarColor", "StylePositiveBarBorderColor",
    // "StylePositiveBarColor".
    GM_STORED_OBJECT_PROPERTIES;

protected:
    void CalculateStopValues() override;
    GM_CONDITIONAL_FORMATTING_RULE_SETTINGS;

private:
    TgmSpreadSheetConditionalFormattingRuleDataBarStyle FStyle;
    bool FShowValue = true;
};
