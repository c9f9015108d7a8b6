/*
 * Puts an icon beside numeric cells by comparing each number with a row of three to five
 * thresholds. One shared object holds the named icon rows, and a rule points to the row it was
 * built from, or to none once its icons or stop count are changed separately. Setters on the rule
 * and its stops do their work inside an update and report through Changed. For display, the rule
 * finds the highest stop that a number reaches and puts that stop's icon in the cell's style.
 * Loading goes through the same setters, so the order of the stored fields matters.
 */
#include "spreadsheet/model/conditional/ConditionalFormattingIconSet.h"

#include "platform/Canvas.h"
#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/styles/CellDisplayStyle.h"

#include <algorithm>
#include <cmath>

namespace {

// Serves both as the icon of a stop that shows none and as the answer of GetIconIndexForValue when
// no stop is reached. SetIconIndex also uses it as its lower bound.
constexpr int NoIcon = -1;

} // namespace

// --- presets ---------------------------------------------------------------------------------

TgmSpreadSheetConditionalFormattingIconSetPreset::TgmSpreadSheetConditionalFormattingIconSetPreset(
    QString AName, const TuiResourceString* ADescription, std::vector<int> AIconIndexes)
    : FName(std::move(AName)), FDescription(ADescription), FIconIndexes(std::move(AIconIndexes))
{
}

QString TgmSpreadSheetConditionalFormattingIconSetPreset::Description() const
{
    return FDescription ? FDescription->Text() : QString();
}

int TgmSpreadSheetConditionalFormattingIconSetPreset::GetIconIndex(int AIndex) const
{
    // The check has to come before the cast: a negative index turned into size_t would become a
    // huge position.
    uiCheckIndex(AIndex, IconIndexCount());
    return FIconIndexes[size_t(AIndex)];
}

// Returns a place in the row, not an icon number. In "5Arrows", {2, 25, 1, 24, 0}, icon 1 is at
// position 2.
int TgmSpreadSheetConditionalFormattingIconSetPreset::IndexOf(int AIconIndex) const
{
    const auto it = std::find(FIconIndexes.begin(), FIconIndexes.end(), AIconIndex);
    return it == FIconIndexes.end() ? -1 : int(it - FIconIndexes.begin());
}

// Adding can move the vector's elements, which would invalidate pointers given out by the Find
// methods and held by rules in FPreset. The icon set therefore adds its presets in its constructor
// and afterwards offers the list only as const.
void TgmSpreadSheetConditionalFormattingIconSetPresets::Add(const QString& AName,
                                                           const TuiResourceString* ADescription,
                                                           std::vector<int> AIndexes)
{
    FItems.emplace_back(AName, ADescription, std::move(AIndexes));
}

const TgmSpreadSheetConditionalFormattingIconSetPreset& TgmSpreadSheetConditionalFormattingIconSetPresets::Items(
    int AIndex) const
{
    uiCheckIndex(AIndex, Count());
    return FItems[size_t(AIndex)];
}

const TgmSpreadSheetConditionalFormattingIconSetPreset* TgmSpreadSheetConditionalFormattingIconSetPresets::FindByName(
    const QString& AName) const
{
    // The comparison is exact, so "3arrows" does not find "3Arrows".
    const auto it = std::find_if(FItems.begin(), FItems.end(), [&](const TPreset& p) { return p.Name() == AName; });
    return it == FItems.end() ? nullptr : &*it;
}

const TgmSpreadSheetConditionalFormattingIconSetPreset* TgmSpreadSheetConditionalFormattingIconSetPresets::FindByCount(
    int ACount) const
{
    // Several presets have the same number of icons, so the order of registration decides: 3 gives
    // "3Arrows", 4 gives "4Arrows" and 5 gives "5Arrows".
    const auto it =
        std::find_if(FItems.begin(), FItems.end(), [&](const TPreset& p) { return p.IconIndexCount() == ACount; });
    return it == FItems.end() ? nullptr : &*it;
}

// Presets share icons, so the answer depends on registration order. Icon 9 is in "3Signs",
// "3TrafficLights1" and "4TrafficLights"; the result is "3Signs" with position 2. An icon index of
// -1 finds "NoIcons" at position 0.
const TgmSpreadSheetConditionalFormattingIconSetPreset*
TgmSpreadSheetConditionalFormattingIconSetPresets::FindByIconIndex(int AIconIndex, int& AIndexInPreset) const
{
    for (const TPreset& preset : FItems)
        if (const int index = preset.IndexOf(AIconIndex); index >= 0) {
            AIndexInPreset = index;
            return &preset;
        }
    // Reached for an icon that no preset holds, such as 41. The position is set here too, so the
    // caller does not keep an old value.
    AIndexInPreset = -1;
    return nullptr;
}

TgmSpreadSheetConditionalFormattingIconSet& TgmSpreadSheetConditionalFormattingIconSet::Instance()
{
    // Built on the first call and kept until the program ends, which lets rules hold plain
    // pointers to its presets without owning them.
    static TgmSpreadSheetConditionalFormattingIconSet iconSet;
    return iconSet;
}

// The order of these calls has meaning: new rules start with the first entry, and the Find methods
// return the first match. Inserting or moving a preset can therefore change the default and the
// results of searches.
TgmSpreadSheetConditionalFormattingIconSet::TgmSpreadSheetConditionalFormattingIconSet()
{
    // From the icon for the lowest values to the one for the highest.
    FPresets.Add(QStringLiteral("3Arrows"), &sgmConditionalFormattingIconSet3Arrows, {2, 1, 0});
    FPresets.Add(QStringLiteral("3ArrowsGray"), &sgmConditionalFormattingIconSet3ArrowsGray, {5, 4, 3});
    FPresets.Add(QStringLiteral("3Flags"), &sgmConditionalFormattingIconSet3Flags, {8, 7, 6});
    FPresets.Add(QStringLiteral("3Signs"), &sgmConditionalFormattingIconSet3Signs, {17, 16, 9});
    FPresets.Add(QStringLiteral("3Symbols"), &sgmConditionalFormattingIconSet3Symbols, {20, 19, 18});
    FPresets.Add(QStringLiteral("3Symbols2"), &sgmConditionalFormattingIconSet3Symbols2, {23, 22, 21});
    FPresets.Add(QStringLiteral("3TrafficLights1"), &sgmConditionalFormattingIconSet3TrafficLights1, {11, 10, 9});
    FPresets.Add(QStringLiteral("3TrafficLights2"), &sgmConditionalFormattingIconSet3TrafficLights2, {15, 14, 13});
    FPresets.Add(QStringLiteral("3Triangles"), &sgmConditionalFormattingIconSet3Triangles, {46, 45, 44});
    FPresets.Add(QStringLiteral("4Arrows"), &sgmConditionalFormattingIconSet4Arrows, {2, 25, 24, 0});
    FPresets.Add(QStringLiteral("4ArrowsGray"), &sgmConditionalFormattingIconSet4ArrowsGray, {5, 27, 26, 3});
    FPresets.Add(QStringLiteral("4Rating"), &sgmConditionalFormattingIconSet4Rating, {37, 38, 39, 40});
    FPresets.Add(QStringLiteral("4RedToBlack"), &sgmConditionalFormattingIconSet4RedToBlack, {31, 30, 29, 28});
    FPresets.Add(QStringLiteral("4TrafficLights"), &sgmConditionalFormattingIconSet4TrafficLights, {12, 11, 10, 9});
    FPresets.Add(QStringLiteral("5Arrows"), &sgmConditionalFormattingIconSet5Arrows, {2, 25, 1, 24, 0});
    FPresets.Add(QStringLiteral("5ArrowsGray"), &sgmConditionalFormattingIconSet5ArrowsGray, {5, 27, 4, 26, 3});
    FPresets.Add(QStringLiteral("5Boxes"), &sgmConditionalFormattingIconSet5Boxes, {51, 50, 49, 48, 47});
    FPresets.Add(QStringLiteral("5Quarters"), &sgmConditionalFormattingIconSet5Quarters, {35, 34, 33, 32, 31});
    FPresets.Add(QStringLiteral("5Rating"), &sgmConditionalFormattingIconSet5Rating, {36, 37, 38, 39, 40});
    // The null description makes Description return an empty string. With one entry the row is
    // below MinStopCount, so SetPresetName turns it away before ApplyPreset could read past its
    // end.
    FPresets.Add(QStringLiteral("NoIcons"), nullptr, {NoIcon});
}

// --- stop ------------------------------------------------------------------------------------

TgmSpreadSheetConditionalFormattingRuleIconSet* TgmSpreadSheetConditionalFormattingRuleIconSetStop::IconSet() const
{
    // The cast is unchecked. It holds because CreateStop of the icon set rule passes itself as the
    // owner, so a stop of this class must not be given to another kind of scale.
    return static_cast<TgmSpreadSheetConditionalFormattingRuleIconSet*>(FOwner);
}

void TgmSpreadSheetConditionalFormattingRuleIconSetStop::SetComparisonOperator(TComparisonOperator AValue)
{
    if (FComparisonOperator == AValue)
        return;
    InOwnerUpdate([&] {
        FComparisonOperator = AValue;
        IconSet()->Changed();
    });
}

void TgmSpreadSheetConditionalFormattingRuleIconSetStop::SetIconIndex(int AValue)
{
    // Clamping before the comparison makes an out-of-range request count as the icon it ends up
    // as: 60 becomes 51, and a stop that already has 51 is left alone, together with the rule's
    // preset.
    AValue = std::clamp(AValue, NoIcon, TgmSpreadSheetConditionalFormattingIconSet::IconCount - 1);
    if (FIconIndex == AValue)
        return;
    InOwnerUpdate([&] {
        FIconIndex = AValue;
        // One differing icon is enough to separate the rule from its preset. Code that sets icons
        // on behalf of a preset must therefore set FPreset after the icons, as ApplyPreset does.
        IconSet()->FPreset = nullptr;
        IconSet()->Changed();
    });
}

// Only percent and percentile stops get evenly spaced values; other types use the base class's
// reset. Four stops give 0, 25, 50 and 75, and five give 0, 20, 40, 60 and 80. The value is
// written directly, without a call to Changed here, so SetPresetName calls it after resetting the
// stops.
void TgmSpreadSheetConditionalFormattingRuleIconSetStop::ResetValue()
{
    if (FValueType != cssvtPercent && FValueType != cssvtPercentile) {
        TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::ResetValue();
        return;
    }
    FValueAsExpression.reset();
    const int count = FOwner->StopCount();
    // Without stops to count, the division would yield NaN or infinity, which cannot be converted
    // to int, so 0 is used.
    FValue = TuiVariant(count > 0 ? int(std::nearbyint(double(Index()) * 100 / count)) : 0);
}

void TgmSpreadSheetConditionalFormattingRuleIconSetStop::DoAssign(
    const TgmSpreadSheetConditionalFormattingRuleCustomScaleStop& ASource)
{
    TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::DoAssign(ASource);
    // A stop of another scale kind has no operator or icon to offer; then only the base part is
    // copied and this stop keeps its own.
    if (const auto* source = dynamic_cast<const TgmSpreadSheetConditionalFormattingRuleIconSetStop*>(&ASource)) {
        SetComparisonOperator(source->FComparisonOperator);
        SetIconIndex(source->FIconIndex);
    }
}

// Reads in the order SaveToStream writes: the base part, the operator, then the icon. An unknown
// operator raises an error, while an icon outside the range is clamped by SetIconIndex.
void TgmSpreadSheetConditionalFormattingRuleIconSetStop::LoadFromStream(TuiReader& AReader)
{
    TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::LoadFromStream(AReader);
    const qint32 op = AReader.ReadInteger();
    // Tested while still a 32-bit number, because the enum is one byte wide: 256 would turn into 0
    // and pass for a valid operator.
    if (op != isscoGreaterThanOrEqual && op != isscoGreaterThan)
        throw EuiStreamError(sgmErrorDocumentIsCorrupted.Text());
    SetComparisonOperator(TComparisonOperator(op));
    // The icons of a preset keep the preset: only a different icon makes
    // the set custom.
    SetIconIndex(AReader.ReadInteger());
}

void TgmSpreadSheetConditionalFormattingRuleIconSetStop::SaveToStream(TuiWriter& AWriter) const
{
    TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::SaveToStream(AWriter);
    AWriter.WriteInteger(FComparisonOperator);
    AWriter.WriteInteger(FIconIndex);
}

// --- rule ------------------------------------------------------------------------------------

TgmSpreadSheetConditionalFormattingRuleIconSet::TgmSpreadSheetConditionalFormattingRuleIconSet(
    TgmSpreadSheetCustomConditionalFormatting* AOwner)
    : TgmSpreadSheetConditionalFormattingRuleCustomScale(AOwner)
{
    // The stops are set up here and not in the base constructor, because a virtual call made there
    // would not reach this class's CreateStop.
    SetPresetName(TgmSpreadSheetConditionalFormattingIconSet::Instance().Presets().Items(0).Name());
}

std::unique_ptr<TgmSpreadSheetConditionalFormattingRuleCustomScale::TStop>
TgmSpreadSheetConditionalFormattingRuleIconSet::CreateStop()
{
    // IconStops casts every stop to this type without a check, so the rule must not create any
    // other kind.
    return std::make_unique<TIconStop>(this);
}

// Leaves FPreset alone and opens no update of its own; the callers, SetStopCount and ApplyPreset,
// take care of both. Shrinking drops stops from the high end.
void TgmSpreadSheetConditionalFormattingRuleIconSet::ResizeStops(int ACount)
{
    while (StopCount() < ACount)
        AddStop();
    while (StopCount() > ACount)
        DeleteLastStop();
}

// A request of 2 becomes 3 and one of 9 becomes 5. If the clamped count is the present one,
// nothing changes and the preset stays. Unlike SetPresetName, this does not call ResetValue on the
// stops after a change.
void TgmSpreadSheetConditionalFormattingRuleIconSet::SetStopCount(int AValue)
{
    AValue = std::clamp(AValue, MinStopCount, MaxStopCount);
    if (AValue == StopCount())
        return;
    gmSpreadSheetConditionalFormattingInUpdate(*this, [&] {
        ResizeStops(AValue);
        FPreset = nullptr;
        Changed();
    });
}

QString TgmSpreadSheetConditionalFormattingRuleIconSet::PresetName() const
{
    return FPreset ? FPreset->Name() : QString();
}

// Lays the preset's icons over the stops and leaves the choice of new thresholds to SetPresetName.
// In reversed order the row is read from its end: "4Arrows", {2, 25, 24, 0}, gives stops 0 to 3
// the icons 0, 24, 25 and 2.
void TgmSpreadSheetConditionalFormattingRuleIconSet::ApplyPreset(const TPreset& APreset)
{
    gmSpreadSheetConditionalFormattingInUpdate(*this, [&] {
        const int count = std::clamp(APreset.IconIndexCount(), MinStopCount, MaxStopCount);
        ResizeStops(count);
        for (int i = 0; i < count; ++i)
            IconStops(i)->SetIconIndex(APreset.GetIconIndex(FOrder == isioNormal ? i : count - 1 - i));
        // Must follow the loop, since each icon that really changes clears FPreset. SetOrder
        // passes *FPreset itself, which is fine: the reference is to the shared preset, not to the
        // pointer being cleared.
        FPreset = &APreset;
        Changed();
    });
}

void TgmSpreadSheetConditionalFormattingRuleIconSet::SetPresetName(const QString& AValue)
{
    if (FPreset && FPreset->Name() == AValue)
        return;
    const TPreset* preset = TgmSpreadSheetConditionalFormattingIconSet::Instance().Presets().FindByName(AValue);
    // A preset of fewer icons than a set has stops ("NoIcons") only names
    // the choice of no icon; applying it would ask for icons it lacks.
    if (preset && preset->IconIndexCount() < MinStopCount)
        return;
    gmSpreadSheetConditionalFormattingInUpdate(*this, [&] {
        // Cleared first, so a name that is not found leaves the stops and icons as they are and
        // only makes the set custom.
        FPreset = nullptr;
        if (preset) {
            const int oldCount = StopCount();
            ApplyPreset(*preset);
            // Thresholds are reset only when their number changes. Going from "3Arrows" to
            // "3Flags" keeps the user's values; going to "5Arrows" resets all five stops, not just
            // the two new ones.
            if (StopCount() != oldCount)
                for (int i = 0; i < StopCount(); ++i)
                    IconStops(i)->ResetValue();
        }
        Changed();
    });
}

void TgmSpreadSheetConditionalFormattingRuleIconSet::SetOrder(TOrder AValue)
{
    if (FOrder == AValue)
        return;
    gmSpreadSheetConditionalFormattingInUpdate(*this, [&] {
        // Set before ApplyPreset, which reads FOrder to decide the direction of the row.
        FOrder = AValue;
        if (FPreset) {
            ApplyPreset(*FPreset);
        } else {
            // A custom set has no row to read again, so its icons are swapped in pairs from the
            // ends inwards; with three or five stops the middle one stays. Thresholds and
            // operators do not move.
            const int count = StopCount();
            for (int i = 0; i < count / 2; ++i) {
                const int icon = IconStops(i)->IconIndex();
                IconStops(i)->SetIconIndex(IconStops(count - 1 - i)->IconIndex());
                IconStops(count - 1 - i)->SetIconIndex(icon);
            }
        }
        Changed();
    });
}

void TgmSpreadSheetConditionalFormattingRuleIconSet::SetShowValue(bool AValue)
{
    if (FShowValue == AValue)
        return;
    gmSpreadSheetConditionalFormattingInUpdate(*this, [&] {
        FShowValue = AValue;
        Changed();
    });
}

// Each threshold is worked out separately and none are sorted. The position of a stop, not the
// size of its threshold, decides which one is tested first.
void TgmSpreadSheetConditionalFormattingRuleIconSet::CalculateStopValues()
{
    for (int i = 0; i < StopCount(); ++i)
        CalculateStopValue(*Stops(i), 0);
}

// The result is the position of a stop, not an icon of the strip; ApplyToDisplayStyle looks up the
// icon. With thresholds 10, 40 and 70 and "greater than or equal", 40 gives 1 and 5 gives -1. If
// stop 1 uses "greater than", 40 fails there and gives 0.
int TgmSpreadSheetConditionalFormattingRuleIconSet::GetIconIndexForValue(double AValue)
{
    EnsureStopValues();
    for (int i = StopCount() - 1; i >= 0; --i) {
        const TIconStop* stop = IconStops(i);
        const double threshold = stop->FActualValue;
        // A comparison with a NaN qualifies.
        const bool reaches = stop->FComparisonOperator == isscoGreaterThan ? !(AValue <= threshold)
                                                                           : !(AValue < threshold);
        if (reaches)
            return i;
    }
    return NoIcon;
}

// Any cell that yields a number matches, even one below all thresholds; ApplyToDisplayStyle then
// leaves its style untouched.
bool TgmSpreadSheetConditionalFormattingRuleIconSet::IsMatch(int, int, IgmSpreadSheetCellData* ACell)
{
    double value = 0;
    return StopCount() > 0 && CellNumber(ACell, value);
}

void TgmSpreadSheetConditionalFormattingRuleIconSet::ApplyToDisplayStyle(TgmSpreadSheetCellDisplayStyle& AStyle, int,
                                                                        IgmSpreadSheetCellData* ACell, int)
{
    double value = 0;
    if (!CellNumber(ACell, value))
        return;
    const int stop = GetIconIndexForValue(value);
    if (stop < 0)
        return;
    // The stop's icon may itself be -1. The value is still hidden in that case when FShowValue is
    // off.
    AStyle.IconIndex = IconStops(stop)->IconIndex();
    // The flag is only ever turned off here, so a style that already hides the value is not made
    // to show it again.
    if (!FShowValue)
        AStyle.ShowCellValue = false;
}

void TgmSpreadSheetConditionalFormattingRuleIconSet::DrawPreview(TuiCanvas& ACanvas, const TRect& ABounds)
{
    const auto& painter = TgmSpreadSheetConditionalFormattingIconSet::Instance().Painter();
    const int count = StopCount();
    // Calling an empty std::function would throw, so nothing is drawn until a painter has been
    // installed.
    if (!painter || count == 0)
        return;
    const int size = TgmSpreadSheetConditionalFormattingIconSet::IconSize;
    const int spacing = TgmSpreadSheetConditionalFormattingIconSet::IconSpacing;
    // The gap after the last icon is taken off again so that the row is centred. Three icons take
    // 3 * 21 - 5 = 58; in bounds from 0 to 100 they start at 21, 42 and 63, and the last ends at
    // 79.
    const int width = count * (size + spacing) - spacing;
    const int left = (ABounds.Left + ABounds.Right - width) / 2;
    const int top = (ABounds.Top + ABounds.Bottom - size) / 2;
    for (int i = 0; i < count; ++i) {
        const int x = left + i * (size + spacing);
        // Stops without an icon are passed on too, so the painter can receive -1.
        painter(ACanvas, IconStops(i)->IconIndex(), TRect(x, top, x + size, top + size));
    }
}

QString TgmSpreadSheetConditionalFormattingRuleIconSet::GetDetails() const
{
    return sgmConditionalFormattingIconSet.Text();
}

void TgmSpreadSheetConditionalFormattingRuleIconSet::DoAssign(const TgmSpreadSheetCustomConditionalFormattingRule& ASource)
{
    const auto* source = dynamic_cast<const TgmSpreadSheetConditionalFormattingRuleIconSet*>(&ASource);
    // The count is matched before the base class assigns, so that both rules have the same number
    // of stops by then.
    if (source && source->StopCount() != StopCount())
        SetStopCount(source->StopCount());
    TgmSpreadSheetConditionalFormattingRuleCustomScale::DoAssign(ASource);
    if (source) {
        // Comes after the steps that can clear FPreset, namely a new stop count and differing
        // icons, so that the name of the source's preset is restored.
        SetPresetName(source->PresetName());
        SetOrder(source->FOrder);
        SetShowValue(source->FShowValue);
    }
}

// The order is set before the name so that the preset is laid out in its stored direction. The
// icons read last by LoadStops then equal those already in place and the preset survives. This
// sequence must match DoSaveToStream.
void TgmSpreadSheetConditionalFormattingRuleIconSet::DoLoadFromStream(TuiReader& AReader)
{
    SetShowValue(AReader.ReadBoolean());
    const qint32 order = AReader.ReadInteger();
    if (order != isioNormal && order != isioReversed)
        throw EuiStreamError(sgmErrorDocumentIsCorrupted.Text());
    SetOrder(TOrder(order));
    SetPresetName(AReader.ReadWideString());
    TgmSpreadSheetConditionalFormattingCustomRule::DoLoadFromStream(AReader);
    // Older records carry no count. The stops are then as many as the preset has or, without a
    // known preset, as many as the rule already had.
    if (AReader.Version() >= StopCountStreamVersion) {
        const qint32 count = AReader.ReadInteger();
        // A bad count is refused here because SetStopCount would silently clamp it, and the number
        // of stops would no longer agree with the record.
        if (count < MinStopCount || count > MaxStopCount)
            throw EuiStreamError(sgmErrorDocumentIsCorrupted.Text());
        SetStopCount(count);
    }
    LoadStops(AReader);
}

void TgmSpreadSheetConditionalFormattingRuleIconSet::DoSaveToStream(TuiWriter& AWriter) const
{
    AWriter.WriteBoolean(FShowValue);
    AWriter.WriteInteger(FOrder);
    AWriter.WriteWideString(PresetName());
    TgmSpreadSheetConditionalFormattingCustomRule::DoSaveToStream(AWriter);
    // Tests the same version limit as loading; if the two differed, a reader would take the count
    // for stop data or the reverse.
    if (AWriter.Version() >= StopCountStreamVersion)
        AWriter.WriteInteger(StopCount());
    SaveStops(AWriter);
}

// --- stored properties ------------------------------------------------------------------------

bool TgmSpreadSheetConditionalFormattingRuleIconSetStop::GetProperties(QStringList& AProperties) const
{
    TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::GetProperties(AProperties);
    // These names must match those compared in GetPropertyValue and SetPropertyValue, which hand
    // any other name to the base class.
    AProperties << QStringLiteral("ComparisonOperator") << QStringLiteral("IconIndex");
    return true;
}

TuiVariant TgmSpreadSheetConditionalFormattingRuleIconSetStop::GetPropertyValue(const QString& AName) const
{
    if (AName == QLatin1String("ComparisonOperator"))
        return TuiVariant(int(FComparisonOperator));
    if (AName == QLatin1String("IconIndex"))
        return TuiVariant(FIconIndex);
    return TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::GetPropertyValue(AName);
}

void TgmSpreadSheetConditionalFormattingRuleIconSetStop::SetPropertyValue(const QString& AName,
                                                                          const TuiVariant& AValue)
{
    if (AName == QLatin1String("ComparisonOperator")) {
        // Checked as an int before the cast to the one-byte enum. Unlike loading from a stream, an
        // unknown value is ignored and the present operator stays.
        const int value = AValue.ToInteger();
        if (value == isscoGreaterThanOrEqual || value == isscoGreaterThan)
            SetComparisonOperator(TComparisonOperator(value));
    } else if (AName == QLatin1String("IconIndex"))
        SetIconIndex(AValue.ToInteger());
    else
        TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::SetPropertyValue(AName, AValue);
}

bool TgmSpreadSheetConditionalFormattingRuleIconSet::GetProperties(QStringList& AProperties) const
{
    TgmSpreadSheetConditionalFormattingRuleCustomScale::GetProperties(AProperties);
    // "Order" precedes "PresetName", as in the stream, so that restoring in this sequence lays out
    // the preset in the right direction at once.
    AProperties << QStringLiteral("Order") << QStringLiteral("PresetName") << QStringLiteral("ShowValue")
                << QStringLiteral("StopCount");
    return true;
}

TuiVariant TgmSpreadSheetConditionalFormattingRuleIconSet::GetPropertyValue(const QString& AName) const
{
    if (AName == QLatin1String("Order"))
        return TuiVariant(int(FOrder));
    if (AName == QLatin1String("PresetName"))
        return TuiVariant(PresetName());
    if (AName == QLatin1String("ShowValue"))
        return TuiVariant(FShowValue);
    if (AName == QLatin1String("StopCount"))
        return TuiVariant(StopCount());
    return TgmSpreadSheetConditionalFormattingRuleCustomScale::GetPropertyValue(AName);
}

// Values go through the public setters, so their clamping applies: a "StopCount" of 9 on a rule
// with five stops is clamped to 5 and changes nothing. An unknown "Order" is ignored.
void TgmSpreadSheetConditionalFormattingRuleIconSet::SetPropertyValue(const QString& AName, const TuiVariant& AValue)
{
    if (AName == QLatin1String("Order")) {
        const int value = AValue.ToInteger();
        if (value == isioNormal || value == isioReversed)
            SetOrder(TOrder(value));
    } else if (AName == QLatin1String("PresetName"))
        SetPresetName(AValue.ToString());
    else if (AName == QLatin1String("ShowValue"))
        SetShowValue(AValue.ToBoolean());
    else if (AName == QLatin1String("StopCount")) {
        // A store lists the preset before the count: a count the preset
        // already has keeps the preset.
        if (AValue.ToInteger() != StopCount())
            SetStopCount(AValue.ToInteger());
    } else
        TgmSpreadSheetConditionalFormattingRuleCustomScale::SetPropertyValue(AName, AValue);
}
