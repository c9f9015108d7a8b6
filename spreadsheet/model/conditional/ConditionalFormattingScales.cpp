/*
 * Turns numeric cell values into colours and bars by comparing them with a rule's stops. A stop
 * stores a type and a value or formula; the owning scale resolves its stops to numbers on demand,
 * using the statistics of its areas, and keeps them until Changed or FlushCache marks them dirty.
 * Painting asks IsMatch, then ApplyToDisplayStyle, which refreshes the stop numbers before using
 * them. Changes to stops and bar style run inside the owning rule's update bracket, so the
 * container hears of them as changes of the rule. Streams and named properties restore the same
 * settings.
 */
#include "spreadsheet/model/conditional/ConditionalFormattingScales.h"

#include "platform/Canvas.h"
#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "platform/MathUtils.h"
#include "platform/VariantStream.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/conditional/ConditionalFormatting.h"
#include "spreadsheet/model/conditional/ConditionalFormattingAreaInfo.h"
#include "spreadsheet/model/conditional/ConditionalFormattingOwner.h"
#include "spreadsheet/model/styles/CellDisplayStyle.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Differences up to this size count as zero before they are used as a divisor.
constexpr double Epsilon = 1e-12;
constexpr int MaxPercent = 100;

// Halves to the even neighbour (the default rounding mode).
int RoundHalfEven(double AValue)
{
    // 2.5 gives 2 and 3.5 gives 4. The argument has to fit an int, since converting a double out
    // of range is undefined; callers bound it first.
    return int(std::nearbyint(AValue));
}

// Answers nullptr for a rule without a container.
IgmSpreadSheetConditionalFormattingOwner* SheetOf(const TgmSpreadSheetCustomConditionalFormattingRule& ARule)
{
    return ARule.Owner() ? ARule.Owner()->Owner() : nullptr;
}

TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::TValueType ReadValueType(TuiReader& AReader)
{
    const qint32 type = AReader.ReadInteger();
    // Tested as an integer before the cast, so a damaged record cannot bring in a type that the
    // switches below have no case for.
    if (type < cssvtLimitValue || type > cssvtPercentile)
        throw EuiStreamError(sgmErrorDocumentIsCorrupted.Text());
    return TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::TValueType(type);
}

} // namespace

// --- stop ------------------------------------------------------------------------------------

TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::TgmSpreadSheetConditionalFormattingRuleCustomScaleStop(
    TgmSpreadSheetConditionalFormattingRuleCustomScale* AOwner)
    : FOwner(AOwner), FValueType(cssvtLimitValue), FValue(TuiVariant::Null())
{
}

TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::~TgmSpreadSheetConditionalFormattingRuleCustomScaleStop() =
    default;

int TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::Index() const
{
    return FOwner->IndexOfStop(this);
}

void TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::InOwnerUpdate(const std::function<void()>& AWork)
{
    // A stop has no bracket of its own: changing it changes the rule, so the snapshot and the lock
    // are the rule's, and the bracket is closed when AWork throws.
    gmSpreadSheetConditionalFormattingInUpdate(*FOwner, AWork);
}

void TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::SetValueType(TValueType AValue)
{
    if (FValueType == AValue)
        return;
    // A value has meaning only under its type, so a new type discards the old value and expression
    // and starts from the default. Changed comes last and marks the resolved numbers dirty.
    InOwnerUpdate([&] {
        FValueAsExpression.reset();
        FValueType = AValue;
        ResetValue();
        FOwner->Changed();
    });
}

// Gives the stop the default value of its current type. It neither opens a bracket nor reports, so
// callers do both. The percent types read Index and StopCount, so the stop must already be in the
// owner's list.
void TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::ResetValue()
{
    FValueAsExpression.reset();
    switch (FValueType) {
    case cssvtLimitValue:
        FValue = TuiVariant::Null();
        break;
    case cssvtValue:
        FValue = TuiVariant(0.0);
        break;
    case cssvtFormula:
        FValue = TuiVariant(QString());
        break;
    case cssvtPercent:
    case cssvtPercentile: {
        const int count = FOwner->StopCount();
        // Spreads the defaults evenly: three stops give 0, 50 and 100, four give 0, 33, 67 and
        // 100. A single stop gets 0, which also avoids dividing by zero.
        FValue = TuiVariant(count > 1 ? RoundHalfEven(double(Index()) * MaxPercent / (count - 1)) : 0);
        break;
    }
    }
}

// Brings a value into the form its type stores, without failing: what cannot be used becomes a
// default. StoreValue relies on this having run.
void TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::ValidateValue(TuiVariant& AValue) const
{
    double number = 0;
    switch (FValueType) {
    case cssvtLimitValue:
        return;
    case cssvtValue:
        AValue = TuiVariant(AValue.TryToDouble(number) ? number : 0.0);
        return;
    case cssvtPercent:
    case cssvtPercentile:
        // Text, NaN and infinities count as 0.
        if (!AValue.TryToDouble(number) || !std::isfinite(number))
            number = 0;
        // The inner clamp comes before rounding so that a huge number still fits an int: 1e300
        // becomes 101 and then 100. Its limits lie one outside 0 to 100, and the outer clamp
        // brings them back. 2.5 becomes 2.
        AValue = TuiVariant(std::clamp(RoundHalfEven(std::clamp(number, -1.0, 101.0)), 0, MaxPercent));
        return;
    case cssvtFormula: {
        const QString text = AValue.IsEmptyOrNull() ? QString() : AValue.ToString();
        // A missing equals sign is added, so "A1+1" is kept as "=A1+1"; an empty text stays empty
        // and means no formula.
        AValue = TuiVariant(text.isEmpty() || text.startsWith(QLatin1Char('=')) ? text : QLatin1Char('=') + text);
        return;
    }
    }
}

TuiVariant TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::Value() const
{
    // The parsed expression gives the text while there is one; otherwise, as for an empty formula,
    // the stored text is the answer.
    if (FValueType == cssvtFormula && FValueAsExpression)
        return TuiVariant(FValueAsExpression->Text());
    return FValue;
}

void TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::StoreValue(
    const TuiVariant& AValue, TgmSpreadSheetConditionalFormattingFormulaSyntax ASyntax)
{
    // Dropped first, so that a stop that is not a formula, or has an empty one, is left without an
    // expression from its former value.
    FValueAsExpression.reset();
    FValue = AValue;
    if (FValueType == cssvtFormula && !FValue.StringValue().isEmpty())
        // Formula stops mean the cells they name: anchored at A1.
        FValueAsExpression = TgmSpreadSheetConditionalFormattingExpression::Parse(
            SheetOf(*FOwner), TgmSpreadSheetConditionalFormattingExpression::Normalize(FValue.StringValue()), 0, 0,
            ASyntax);
}

void TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::SetValue(const TuiVariant& AValue)
{
    TuiVariant value = AValue;
    ValidateValue(value);
    // Compared after validation, so setting 150 on a percent stop that already holds 100 opens no
    // bracket and reports nothing.
    if (value == Value())
        return;
    InOwnerUpdate([&] {
        // Values set here are read in the workbook's syntax, unlike those in LoadFromStream.
        StoreValue(value, cffsWorkbook);
        FOwner->Changed();
    });
}

double TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::ActualValue()
{
    // The stored number may be out of date after a change, and resolving one stop goes through the
    // scale, which resolves its stops together.
    FOwner->EnsureStopValues();
    return FActualValue;
}

void TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::Assign(
    const TgmSpreadSheetConditionalFormattingRuleCustomScaleStop& ASource)
{
    if (&ASource != this)
        InOwnerUpdate([&] { DoAssign(ASource); });
}

void TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::DoAssign(
    const TgmSpreadSheetConditionalFormattingRuleCustomScaleStop& ASource)
{
    // The type has to come first: setting it resets the value, and SetValue validates against the
    // type in force.
    SetValueType(ASource.ValueType());
    SetValue(ASource.Value());
}

void TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::LoadFromStream(TuiReader& AReader)
{
    // The type is set before the value is read because ValidateValue depends on it. The order of
    // the two fields must match SaveToStream.
    SetValueType(ReadValueType(AReader));
    TuiVariant value = uiReadVariant(AReader);
    ValidateValue(value);
    // Stored formulas are in the document's syntax.
    InOwnerUpdate([&] {
        StoreValue(value, cffsDocument);
        FOwner->Changed();
    });
}

void TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::SaveToStream(TuiWriter& AWriter) const
{
    AWriter.WriteInteger(FValueType);
    // The formula is written in the syntax that LoadFromStream parses, not in the one that Value()
    // shows.
    if (FValueType == cssvtFormula && FValueAsExpression)
        uiWriteVariant(AWriter, TuiVariant(FValueAsExpression->Text(cffsDocument)));
    else
        uiWriteVariant(AWriter, FValue);
}

void TgmSpreadSheetConditionalFormattingRuleColorScaleStop::SetColor(TColor AValue)
{
    if (FColor == AValue)
        return;
    // The resolved numbers do not depend on the colour, yet Changed is still needed for the
    // container to hear of it.
    InOwnerUpdate([&] {
        FColor = AValue;
        FOwner->Changed();
    });
}

void TgmSpreadSheetConditionalFormattingRuleColorScaleStop::DoAssign(
    const TgmSpreadSheetConditionalFormattingRuleCustomScaleStop& ASource)
{
    TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::DoAssign(ASource);
    // A source without a colour still passes on its type and value; this stop then keeps its own
    // colour.
    if (const auto* source = dynamic_cast<const TgmSpreadSheetConditionalFormattingRuleColorScaleStop*>(&ASource))
        SetColor(source->FColor);
}

void TgmSpreadSheetConditionalFormattingRuleColorScaleStop::LoadFromStream(TuiReader& AReader)
{
    // The base fields come first, then the colour, as SaveToStream writes them.
    TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::LoadFromStream(AReader);
    SetColor(TColor(AReader.ReadInteger()));
}

void TgmSpreadSheetConditionalFormattingRuleColorScaleStop::SaveToStream(TuiWriter& AWriter) const
{
    TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::SaveToStream(AWriter);
    AWriter.WriteInteger(qint32(FColor));
}

// --- scale -----------------------------------------------------------------------------------

TgmSpreadSheetConditionalFormattingRuleCustomScale::~TgmSpreadSheetConditionalFormattingRuleCustomScale() = default;

TgmSpreadSheetConditionalFormattingRuleCustomScale::TStop* TgmSpreadSheetConditionalFormattingRuleCustomScale::Stops(
    int AIndex) const
{
    uiCheckIndex(AIndex, StopCount());
    return FStops[size_t(AIndex)].get();
}

// A linear search by address. It answers -1 for a stop that is not in the list.
int TgmSpreadSheetConditionalFormattingRuleCustomScale::IndexOfStop(const TStop* AStop) const
{
    const auto it = std::find_if(FStops.begin(), FStops.end(), [AStop](const auto& s) { return s.get() == AStop; });
    return it == FStops.end() ? -1 : int(it - FStops.begin());
}

QString TgmSpreadSheetConditionalFormattingRuleCustomScale::GetStopName(int AIndex) const
{
    return QStringLiteral("Stop%1").arg(AIndex);
}

std::unique_ptr<TgmSpreadSheetConditionalFormattingRuleCustomScale::TStop>
TgmSpreadSheetConditionalFormattingRuleCustomScale::CreateStop()
{
    return std::make_unique<TStop>(this);
}

// Appends a stop of the kind that the virtual CreateStop makes. The concrete scales call this from
// their own constructors, since during a base constructor the call would not reach a derived
// CreateStop.
TgmSpreadSheetConditionalFormattingRuleCustomScale::TStop* TgmSpreadSheetConditionalFormattingRuleCustomScale::AddStop()
{
    TStop* stop = nullptr;
    gmSpreadSheetConditionalFormattingInUpdate(*this, [&] {
        // The stop joins the list before its value is set, because ResetValue asks for its index
        // and the stop count. Stops added earlier keep their values and are not spread again.
        FStops.push_back(CreateStop());
        stop = FStops.back().get();
        stop->FValueType = stop->GetDefaultValueType();
        stop->ResetValue();
        Changed();
    });
    // The scale owns the stop; the pointer is valid until the stop is removed or the list is
    // cleared.
    return stop;
}

// Does nothing on an empty list. Pointers to the removed stop become invalid.
void TgmSpreadSheetConditionalFormattingRuleCustomScale::DeleteLastStop()
{
    if (FStops.empty())
        return;
    gmSpreadSheetConditionalFormattingInUpdate(*this, [&] {
        FStops.pop_back();
        Changed();
    });
}

void TgmSpreadSheetConditionalFormattingRuleCustomScale::EnsureStopValues()
{
    // Resolving stops may need area statistics and formulas, so the numbers are kept between cells
    // and worked out again only when dirty.
    if (!FCacheIsDirty)
        return;
    CalculateStopValues();
    // Cleared after the calculation, so if that throws, the next call tries again.
    FCacheIsDirty = false;
}

void TgmSpreadSheetConditionalFormattingRuleCustomScale::FlushCache()
{
    // Cell data can change without a change of the rule; marking the cache dirty makes the next
    // paint read the new limits and formula results.
    FCacheIsDirty = true;
    TgmSpreadSheetConditionalFormattingCustomRule::FlushCache();
}

void TgmSpreadSheetConditionalFormattingRuleCustomScale::UpdateReferences(TgmSpreadSheetCustomView* AView,
                                                                          const TRect& AArea,
                                                                          TgmSpreadSheetFormulaUpdateReferencesMode AMode,
                                                                          const QPoint& ATargetOrigin)
{
    // Formula stops are read as from A1, where they stand.
    std::vector<std::pair<TStop*, QString>> changes;
    // The new texts are collected first and nothing is altered yet. A scale whose formulas are not
    // affected thus returns without a bracket and records no snapshot.
    for (const auto& stop : FStops)
        if (stop->FValueType == cssvtFormula && stop->FValueAsExpression)
            if (auto updated = stop->FValueAsExpression->Updated(SheetOf(*this), AView, AArea, AMode, ATargetOrigin,
                                                                  QPoint(0, 0), QPoint(0, 0)))
                changes.emplace_back(stop.get(), updated->Text(cffsDocument));
    if (changes.empty())
        return;
    gmSpreadSheetConditionalFormattingInUpdate(*this, [&] {
        // The collected pointers are still good, since no stop is added or removed in between. The
        // texts were taken in the document syntax, so they are parsed in it too.
        for (auto& [stop, text] : changes)
            stop->StoreValue(TuiVariant(text), cffsDocument);
        Changed();
    });
}

void TgmSpreadSheetConditionalFormattingRuleCustomScale::Changed()
{
    // Marked dirty before the report goes out, so that whoever reacts to it by asking for a stop
    // value gets a fresh one.
    FCacheIsDirty = true;
    TgmSpreadSheetConditionalFormattingCustomRule::Changed();
}

// Resolves one stop into FActualValue. ALimit is the number for a stop of the limit type; the
// calling scale chooses it, such as the lowest value for the first stop and the highest for the
// last. Percent types without area statistics give 0.
void TgmSpreadSheetConditionalFormattingRuleCustomScale::CalculateStopValue(TStop& AStop, double ALimit)
{
    TgmSpreadSheetConditionalFormattingAreaInfo* info = nullptr;
    double value = 0;
    switch (AStop.FValueType) {
    case cssvtLimitValue:
        value = ALimit;
        break;
    case cssvtValue:
        value = AStop.FValue.IsEmptyOrNull() ? 0 : AStop.FValue.DoubleValue();
        break;
    case cssvtPercent:
        info = AreaInfo();
        value = info ? info->GetLimitValueForPercent(int(AStop.FValue.IntegerValue())) : 0;
        break;
    case cssvtPercentile:
        info = AreaInfo();
        value = info ? info->GetLimitValueForPercentile(int(AStop.FValue.IntegerValue())) : 0;
        break;
    case cssvtFormula:
        // A formula that gives no number cannot fail painting: it counts 0.
        try {
            double number = 0;
            // Evaluated from row 0, column 0, the same anchor that StoreValue parses with, so
            // relative references name the cells as written.
            if (AStop.FValueAsExpression && AStop.FValueAsExpression->Value(0, 0).TryToDouble(number))
                value = number;
        } catch (const std::exception&) {
            value = 0;
        }
        break;
    }
    AStop.FActualValue = value;
}

// The common test for a cell that a scale can place. AValue is left untouched when the answer is
// false, as for a missing cell or one with text.
bool TgmSpreadSheetConditionalFormattingRuleCustomScale::CellNumber(IgmSpreadSheetCellData* ACell, double& AValue)
{
    if (!ACell || !ACell->GetIsNumericValue())
        return false;
    AValue = ACell->GetAsFloat();
    return true;
}

void TgmSpreadSheetConditionalFormattingRuleCustomScale::DoAssign(
    const TgmSpreadSheetCustomConditionalFormattingRule& ASource)
{
    TgmSpreadSheetConditionalFormattingCustomRule::DoAssign(ASource);
    // The classes must be exactly equal: scales of different classes may need different numbers of
    // stops, and CalculateStopValues reaches stops by fixed index. Other sources pass on only the
    // areas and StopIfTrue.
    if (typeid(ASource) != typeid(*this))
        return;
    const auto& source = static_cast<const TgmSpreadSheetConditionalFormattingRuleCustomScale&>(ASource);
    // The source is a different object, as Assign has already returned for self-assignment, so
    // clearing the list cannot destroy the stops about to be copied.
    FStops.clear();
    for (const auto& stop : source.FStops)
        AddStop()->Assign(*stop);
}

void TgmSpreadSheetConditionalFormattingRuleCustomScale::LoadStops(TuiReader& AReader)
{
    // No count is stored here: the stops must already exist, in the same number and order as when
    // the record was written.
    for (const auto& stop : FStops)
        stop->LoadFromStream(AReader);
}

void TgmSpreadSheetConditionalFormattingRuleCustomScale::SaveStops(TuiWriter& AWriter) const
{
    for (const auto& stop : FStops)
        stop->SaveToStream(AWriter);
}

void TgmSpreadSheetConditionalFormattingRuleCustomScale::DoLoadFromStream(TuiReader& AReader)
{
    TgmSpreadSheetConditionalFormattingCustomRule::DoLoadFromStream(AReader);
    LoadStops(AReader);
}

void TgmSpreadSheetConditionalFormattingRuleCustomScale::DoSaveToStream(TuiWriter& AWriter) const
{
    TgmSpreadSheetConditionalFormattingCustomRule::DoSaveToStream(AWriter);
    SaveStops(AWriter);
}

// --- colour scales ---------------------------------------------------------------------------

std::unique_ptr<TgmSpreadSheetConditionalFormattingRuleCustomScale::TStop>
TgmSpreadSheetConditionalFormattingRuleCustomColorScale::CreateStop()
{
    return std::make_unique<TColorStop>(this);
}

QString TgmSpreadSheetConditionalFormattingRuleCustomColorScale::GetStopName(int AIndex) const
{
    // Names depend on the position and the count: index 1 is "MaxValue" among two stops and
    // "MiddleValue" among three.
    if (AIndex == 0)
        return QStringLiteral("MinValue");
    return AIndex == StopCount() - 1 ? QStringLiteral("MaxValue") : QStringLiteral("MiddleValue");
}

// Finds the two neighbouring stops around AValue and mixes their colours. Values at or below the
// first stop, or at or above the last, take that stop's colour unmixed; clNone means no colour to
// apply.
TColor TgmSpreadSheetConditionalFormattingRuleCustomColorScale::GetColorForValue(double AValue)
{
    EnsureStopValues();
    const int n = StopCount();
    if (n == 0)
        return clNone;
    // Written as a negated comparison so that NaN also ends here, with the first colour.
    if (!(AValue > ColorStops(0)->FActualValue))
        return ColorStops(0)->Color();
    if (AValue >= ColorStops(n - 1)->FActualValue)
        return ColorStops(n - 1)->Color();
    for (int i = 0; i + 1 < n; ++i) {
        const double a = ColorStops(i)->FActualValue;
        const double b = ColorStops(i + 1)->FActualValue;
        // Both ends belong to the interval, so a value equal to a middle stop is settled in the
        // lower interval, where its weight of 0 gives the upper stop's colour.
        if (!(a <= AValue && AValue <= b))
            continue;
        const TColor c1 = uiColorToRGB(ColorStops(i)->Color());
        // Stops that coincide leave no width to divide by, so the lower colour is taken.
        if (std::abs(b - a) <= Epsilon)
            return c1;
        const TColor c2 = uiColorToRGB(ColorStops(i + 1)->Color());
        // An unbounded stop leaves no finite weight: the lower colour.
        const double weight = 100 - (AValue - a) * 100 / (b - a);
        // The weight is the lower colour's share in percent: between stops 0 and 10, the value 2.5
        // gives 100 - 25 = 75, so 75 parts of the lower colour and 25 of the upper.
        const int p = std::isfinite(weight) ? std::clamp(RoundHalfEven(weight), 0, 100) : 100;
        const auto channel = [p](quint8 x, quint8 y) {
            // The two shares are rounded separately and can add up to one too many: 255 mixed with
            // 255 at 50 percent is 128 + 128 = 256, which would wrap to 0 in a quint8.
            return quint8(std::min(255, MulDiv(x, p, 100) + MulDiv(y, 100 - p, 100)));
        };
        return uiRGB(channel(uiGetRValue(c1), uiGetRValue(c2)), channel(uiGetGValue(c1), uiGetGValue(c2)),
                     channel(uiGetBValue(c1), uiGetBValue(c2)));
    }
    // Stops out of order: no colour.
    return clNone;
}

bool TgmSpreadSheetConditionalFormattingRuleCustomColorScale::IsMatch(int, int, IgmSpreadSheetCellData* ACell)
{
    double value = 0;
    return StopCount() > 0 && CellNumber(ACell, value);
}

void TgmSpreadSheetConditionalFormattingRuleCustomColorScale::ApplyToDisplayStyle(
    TgmSpreadSheetCellDisplayStyle& AStyle, int, IgmSpreadSheetCellData* ACell, int)
{
    double value = 0;
    if (!CellNumber(ACell, value))
        return;
    const TColor color = GetColorForValue(value);
    // With clNone the cell keeps the background it already has.
    if (color != clNone)
        AStyle.Brush()->SetBackgroundColor(color);
}

void TgmSpreadSheetConditionalFormattingRuleCustomColorScale::DrawPreview(TuiCanvas& ACanvas, const TRect& ABounds)
{
    const int n = StopCount();
    // One stop would make n - 1 zero in the division below.
    if (n < 2)
        return;
    QLinearGradient gradient(ABounds.Left, 0, ABounds.Right, 0);
    // Stops are drawn at equal distances whatever their values: three stand at 0, 0.5 and 1.
    for (int i = 0; i < n; ++i)
        gradient.setColorAt(double(i) / (n - 1), uiColorToQColor(ColorStops(i)->Color()));
    ACanvas.Painter().fillRect(ABounds.ToQRect(), gradient);
}

QString TgmSpreadSheetConditionalFormattingRuleCustomColorScale::GetDetails() const
{
    return sgmConditionalFormattingColorScale.Text();
}

TgmSpreadSheetConditionalFormattingRuleTwoColorScale::TgmSpreadSheetConditionalFormattingRuleTwoColorScale(
    TgmSpreadSheetCustomConditionalFormatting* AOwner)
    : TgmSpreadSheetConditionalFormattingRuleCustomColorScale(AOwner)
{
    // The stops are made here so that CreateStop already gives colour stops, and
    // CalculateStopValues can rely on indexes 0 and 1.
    AddStop();
    AddStop();
}

void TgmSpreadSheetConditionalFormattingRuleTwoColorScale::CalculateStopValues()
{
    // Without a container there are no statistics and both limits are 0.
    TgmSpreadSheetConditionalFormattingAreaInfo* info = AreaInfo();
    CalculateStopValue(*Stops(0), info ? info->MinValue() : 0);
    CalculateStopValue(*Stops(1), info ? info->MaxValue() : 0);
}

TgmSpreadSheetConditionalFormattingRuleThreeColorScale::TgmSpreadSheetConditionalFormattingRuleThreeColorScale(
    TgmSpreadSheetCustomConditionalFormatting* AOwner)
    : TgmSpreadSheetConditionalFormattingRuleCustomColorScale(AOwner)
{
    // Three stops, for the fixed indexes 0 to 2 in CalculateStopValues.
    AddStop();
    AddStop();
    AddStop();
}

void TgmSpreadSheetConditionalFormattingRuleThreeColorScale::CalculateStopValues()
{
    TgmSpreadSheetConditionalFormattingAreaInfo* info = AreaInfo();
    const double minValue = info ? info->MinValue() : 0;
    CalculateStopValue(*Stops(0), minValue);
    // A middle stop that is a limit takes the lowest value.
    CalculateStopValue(*Stops(1), minValue);
    CalculateStopValue(*Stops(2), info ? info->MaxValue() : 0);
}

// --- data bar style --------------------------------------------------------------------------

void TgmSpreadSheetConditionalFormattingRuleDataBarStyle::Assign(
    const TgmSpreadSheetConditionalFormattingRuleDataBarStyle& ASource)
{
    if (&ASource == this)
        return;
    // OnChanging and OnChanged must be called as a pair: in a data bar rule the first opens the
    // update bracket and the second closes it. The callbacks themselves are not copied, so each
    // style keeps reporting to its own rule.
    if (OnChanging)
        OnChanging();
    FAxisColor = ASource.FAxisColor;
    FAxisPosition = ASource.FAxisPosition;
    FDirection = ASource.FDirection;
    FNegativeBarBorderColor = ASource.FNegativeBarBorderColor;
    FNegativeBarColor = ASource.FNegativeBarColor;
    FPositiveBarBorderColor = ASource.FPositiveBarBorderColor;
    FPositiveBarColor = ASource.FPositiveBarColor;
    FFillMode = ASource.FFillMode;
    if (OnChanged)
        OnChanged();
}

// --- data bar --------------------------------------------------------------------------------

TgmSpreadSheetConditionalFormattingRuleDataBar::TgmSpreadSheetConditionalFormattingRuleDataBar(
    TgmSpreadSheetCustomConditionalFormatting* AOwner)
    : TgmSpreadSheetConditionalFormattingRuleCustomScale(AOwner)
{
    AddStop();
    AddStop();
    // A style change is one change of the rule: snapshot before, report after.
    FStyle.OnChanging = [this] { BeginUpdate(); };
    // Changed runs before EndUpdate, so the report is made while the bracket is open. Both
    // callbacks hold this, which ties the style to this rule object.
    FStyle.OnChanged = [this] {
        Changed();
        EndUpdate();
    };
}

void TgmSpreadSheetConditionalFormattingRuleDataBar::SetShowValue(bool AValue)
{
    if (FShowValue == AValue)
        return;
    gmSpreadSheetConditionalFormattingInUpdate(*this, [&] {
        FShowValue = AValue;
        Changed();
    });
}

bool TgmSpreadSheetConditionalFormattingRuleDataBar::IsRightToLeft() const
{
    // An explicit direction wins; only the automatic one asks the sheet, and without a sheet it
    // means left to right.
    if (FStyle.Direction() != dbdAuto)
        return FStyle.Direction() == dbdRightToLeft;
    IgmSpreadSheetConditionalFormattingOwner* sheet = SheetOf(*this);
    return sheet && sheet->IsRightToLeft();
}

QString TgmSpreadSheetConditionalFormattingRuleDataBar::GetStopName(int AIndex) const
{
    return AIndex == 0 ? QStringLiteral("MinValue") : QStringLiteral("MaxValue");
}

void TgmSpreadSheetConditionalFormattingRuleDataBar::CalculateStopValues()
{
    TgmSpreadSheetConditionalFormattingAreaInfo* info = AreaInfo();
    CalculateStopValue(*Stops(0), info ? info->MinValue() : 0);
    CalculateStopValue(*Stops(1), info ? info->MaxValue() : 0);
}

// Any numeric cell matches, even one outside the two stops; ApplyToDisplayStyle is what leaves
// such a cell without a bar.
bool TgmSpreadSheetConditionalFormattingRuleDataBar::IsMatch(int, int, IgmSpreadSheetCellData* ACell)
{
    double value = 0;
    return CellNumber(ACell, value);
}

// Places the bar on a scale from 0 to 1: the axis is where it starts and the position is where it
// ends. The early returns come before the style is touched, so a cell without a bar also keeps its
// value visible.
void TgmSpreadSheetConditionalFormattingRuleDataBar::ApplyToDisplayStyle(TgmSpreadSheetCellDisplayStyle& AStyle, int,
                                                                        IgmSpreadSheetCellData* ACell, int)
{
    double v = 0;
    if (!CellNumber(ACell, v))
        return;
    EnsureStopValues();
    const double lo = Stops(0)->FActualValue;
    const double hi = Stops(1)->FActualValue;
    // Also false for NaN, and for any value when the lower stop is above the upper one.
    if (!(v >= lo && v <= hi))
        return;
    double axis = 0;
    double position = 0;
    if (FStyle.AxisPosition() == dbapMidpoint) {
        // The larger magnitude fills half the cell, so both signs share one scale. With stops -50
        // and 100, the value 25 gives f = 0.25 and position 0.625, and -25 gives 0.375.
        const double d = std::max(std::abs(lo), std::abs(hi));
        if (std::abs(d) <= Epsilon)
            return;
        double f = std::abs(v) / d;
        // NaN, as from an infinite value over an infinite limit, fails the comparison and becomes
        // 0.
        f = f > 0 ? std::min(f, 1.0) : 0;
        axis = 0.5;
        position = 0.5 + 0.5 * (v > 0 ? 1 : v < 0 ? -1 : 0) * f;
    } else {
        // The scale reaches down to zero when the lower stop is positive, so stops 10 and 20 put
        // the value 15 at 0.75, not at 0.5.
        const double m = lo < 0 ? lo : 0;
        const double range = hi - m;
        if (range < 0 || range <= Epsilon)
            return;
        // With stops -50 and 100 the range is 150, so the axis lies at 50 / 150, about 0.33, and
        // the value 25 ends at 75 / 150 = 0.5. The clamp puts the axis at 1 when both stops are
        // negative.
        axis = FStyle.AxisPosition() == dbapAuto ? std::clamp(-lo / range, 0.0, 1.0) : 0;
        position = std::clamp((v - m) / range, 0.0, 1.0);
    }
    TgmSpreadSheetCellDataBar& bar = *AStyle.DataBar();
    bar.AxisPosition = float(axis);
    bar.Position = float(position);
    bar.AxisColor = FStyle.AxisPosition() == dbapNone ? clNone : FStyle.AxisColor();
    // Zero takes the colours of positive values here and below.
    bar.Border = v >= 0 ? FStyle.PositiveBarBorderColor() : FStyle.ActualNegativeBarBorderColor();
    bar.Color1 = v >= 0 ? FStyle.PositiveBarColor() : FStyle.ActualNegativeBarColor();
    bar.Color2 = bar.Color1;
    if (FStyle.FillMode() == dbfmGradient) {
        // The end away from the axis fades to white.
        if (v >= 0 || FStyle.AxisPosition() == dbapNone)
            bar.Color2 = clWhite;
        else
            bar.Color1 = clWhite;
    }
    if (!FShowValue)
        AStyle.ShowCellValue = false;
    // Mirroring comes last, once colours and positions are final: an axis at 0.33 moves to 0.67
    // and the two gradient ends change places.
    if (IsRightToLeft()) {
        std::swap(bar.Color1, bar.Color2);
        bar.AxisPosition = 1 - bar.AxisPosition;
        bar.Position = 1 - bar.Position;
    }
}

void TgmSpreadSheetConditionalFormattingRuleDataBar::DrawPreview(TuiCanvas& ACanvas, const TRect& ABounds)
{
    TRect bar(ABounds.Left + 2, ABounds.Top + 2, ABounds.Right - 2, ABounds.Bottom - 2);
    TColor from = FStyle.PositiveBarColor();
    TColor to = FStyle.FillMode() == dbfmSolid ? from : clWhite;
    if (ACanvas.UseRightToLeftAlignment() || FStyle.Direction() == dbdRightToLeft) {
        // A strip as wide as the bounds are high stays free at the bar's far end: bounds 100 wide
        // and 20 high, starting at 0, give a bar from 2 to 78, or from 22 to 98 when mirrored.
        std::swap(from, to);
        bar.Left += ABounds.Height();
    } else {
        bar.Right -= ABounds.Height();
    }
    // Narrow bounds can leave nothing after the margins and the free strip.
    if (bar.IsEmpty())
        return;
    QLinearGradient gradient(bar.Left, 0, bar.Right, 0);
    gradient.setColorAt(0, uiColorToQColor(from));
    gradient.setColorAt(1, uiColorToQColor(to));
    ACanvas.Painter().fillRect(bar.ToQRect(), gradient);
    if (FStyle.PositiveBarBorderColor() != clNone)
        ACanvas.FrameRect(bar.ToQRect(), FStyle.PositiveBarBorderColor());
}

QString TgmSpreadSheetConditionalFormattingRuleDataBar::GetDetails() const
{
    return sgmConditionalFormattingDataBar.Text();
}

void TgmSpreadSheetConditionalFormattingRuleDataBar::DoAssign(const TgmSpreadSheetCustomConditionalFormattingRule& ASource)
{
    TgmSpreadSheetConditionalFormattingRuleCustomScale::DoAssign(ASource);
    // The base has copied the areas, StopIfTrue and, for an equal class, the stops; style and
    // ShowValue are added when the source is a data bar.
    if (const auto* source = dynamic_cast<const TgmSpreadSheetConditionalFormattingRuleDataBar*>(&ASource)) {
        SetStyle(source->FStyle);
        SetShowValue(source->FShowValue);
    }
}

void TgmSpreadSheetConditionalFormattingRuleDataBar::DoLoadFromStream(TuiReader& AReader)
{
    TgmSpreadSheetConditionalFormattingRuleCustomScale::DoLoadFromStream(AReader);
    SetShowValue(AReader.ReadBoolean());
    // The style is put together in a local object without callbacks and handed over once, so an
    // invalid field cannot leave the rule's style half changed.
    TgmSpreadSheetConditionalFormattingRuleDataBarStyle style;
    style.SetAxisColor(TColor(AReader.ReadInteger()));
    const qint32 axisPosition = AReader.ReadInteger();
    const qint32 direction = AReader.ReadInteger();
    const qint32 fillMode = AReader.ReadInteger();
    // Checked before the casts below, so that only known enum values get into the style.
    if (axisPosition < dbapAuto || axisPosition > dbapNone || direction < dbdAuto || direction > dbdRightToLeft ||
        fillMode < dbfmSolid || fillMode > dbfmGradient)
        throw EuiStreamError(sgmErrorDocumentIsCorrupted.Text());
    style.SetAxisPosition(TgmSpreadSheetConditionalFormattingRuleDataBarAxisPosition(axisPosition));
    style.SetDirection(TgmSpreadSheetConditionalFormattingRuleDataBarDirection(direction));
    style.SetFillMode(TgmSpreadSheetConditionalFormattingRuleDataBarFillMode(fillMode));
    style.SetNegativeBarBorderColor(TColor(AReader.ReadInteger()));
    style.SetNegativeBarColor(TColor(AReader.ReadInteger()));
    style.SetPositiveBarBorderColor(TColor(AReader.ReadInteger()));
    style.SetPositiveBarColor(TColor(AReader.ReadInteger()));
    SetStyle(style);
}

void TgmSpreadSheetConditionalFormattingRuleDataBar::DoSaveToStream(TuiWriter& AWriter) const
{
    // The order here is the record layout and must stay in step with DoLoadFromStream: axis
    // position, direction and fill mode stand between the axis colour and the other four colours.
    TgmSpreadSheetConditionalFormattingRuleCustomScale::DoSaveToStream(AWriter);
    AWriter.WriteBoolean(FShowValue);
    AWriter.WriteInteger(qint32(FStyle.AxisColor()));
    AWriter.WriteInteger(FStyle.AxisPosition());
    AWriter.WriteInteger(FStyle.Direction());
    AWriter.WriteInteger(FStyle.FillMode());
    AWriter.WriteInteger(qint32(FStyle.NegativeBarBorderColor()));
    AWriter.WriteInteger(qint32(FStyle.NegativeBarColor()));
    AWriter.WriteInteger(qint32(FStyle.PositiveBarBorderColor()));
    AWriter.WriteInteger(qint32(FStyle.PositiveBarColor()));
}

// --- stored properties ------------------------------------------------------------------------

namespace {

// Answers -1 for an ordinal outside 0 to ACount - 1, which the callers take as "leave the setting
// alone". Callers pass the last enum value plus one as ACount.
int StoredOrdinal(const TuiVariant& AValue, int ACount)
{
    const int value = AValue.ToInteger();
    return value >= 0 && value < ACount ? value : -1;
}

} // namespace

QString TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::GetObjectName() const
{
    return FOwner ? FOwner->GetStopName(Index()) : QString();
}

bool TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::GetProperties(QStringList& AProperties) const
{
    // "ValueType" has to stand before "Value": setting the type resets the value, so the other
    // order would lose it.
    AProperties << QStringLiteral("ValueType") << QStringLiteral("Value");
    return true;
}

TuiVariant TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::GetPropertyValue(const QString& AName) const
{
    if (AName == QLatin1String("ValueType"))
        return TuiVariant(int(FValueType));
    // The value goes through Value(), so a formula is given as the text of its parsed expression.
    if (AName == QLatin1String("Value"))
        return Value();
    return TuiVariant::Null();
}

void TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::SetPropertyValue(const QString& AName,
                                                                              const TuiVariant& AValue)
{
    if (AName == QLatin1String("ValueType")) {
        if (const int value = StoredOrdinal(AValue, cssvtPercentile + 1); value >= 0)
            SetValueType(TValueType(value));
    } else if (AName == QLatin1String("Value"))
        SetValue(AValue);
}

bool TgmSpreadSheetConditionalFormattingRuleColorScaleStop::GetProperties(QStringList& AProperties) const
{
    // The base names come first, which keeps "ValueType" ahead of "Value".
    TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::GetProperties(AProperties);
    AProperties << QStringLiteral("Color");
    return true;
}

TuiVariant TgmSpreadSheetConditionalFormattingRuleColorScaleStop::GetPropertyValue(const QString& AName) const
{
    if (AName == QLatin1String("Color"))
        return TuiVariant(qint64(FColor));
    return TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::GetPropertyValue(AName);
}

void TgmSpreadSheetConditionalFormattingRuleColorScaleStop::SetPropertyValue(const QString& AName,
                                                                             const TuiVariant& AValue)
{
    if (AName == QLatin1String("Color"))
        SetColor(TColor(AValue.ToInt64()));
    else
        TgmSpreadSheetConditionalFormattingRuleCustomScaleStop::SetPropertyValue(AName, AValue);
}

// The pointers are borrowed from the scale, in stop order, and are good until the list of stops
// changes.
std::vector<IuiStoredObject*> TgmSpreadSheetConditionalFormattingRuleCustomScale::GetStoredChildren() const
{
    std::vector<IuiStoredObject*> children;
    for (const auto& stop : FStops)
        children.push_back(stop.get());
    return children;
}

// Finds an existing stop and creates none. Both the name and the class have to agree, so data
// stored for another kind of stop finds nothing.
IuiStoredObject* TgmSpreadSheetConditionalFormattingRuleCustomScale::FindStoredChild(const QString& AObjectName,
                                                                                    const QString& AClassName) const
{
    for (int i = 0; i < StopCount(); ++i)
        if (GetStopName(i) == AObjectName && FStops[size_t(i)]->StopClassName() == AClassName)
            return FStops[size_t(i)].get();
    return nullptr;
}

namespace {

using TBarStyle = TgmSpreadSheetConditionalFormattingRuleDataBarStyle;

// Ties a stored name to the getter and setter of one style colour, so that reading and writing
// share a table and need no branch per colour.
struct TBarColorProperty
{
    const char* Name;
    TColor (TBarStyle::*Get)() const;
    void (TBarStyle::*Set)(TColor);
};

// The names here must agree with those listed in GetProperties; a name found in one place only
// would be announced but not answered, or the reverse.
const TBarColorProperty BarColorProperties[] = {
    {"StyleAxisColor", &TBarStyle::AxisColor, &TBarStyle::SetAxisColor},
    {"StyleNegativeBarBorderColor", &TBarStyle::NegativeBarBorderColor, &TBarStyle::SetNegativeBarBorderColor},
    {"StyleNegativeBarColor", &TBarStyle::NegativeBarColor, &TBarStyle::SetNegativeBarColor},
    {"StylePositiveBarBorderColor", &TBarStyle::PositiveBarBorderColor, &TBarStyle::SetPositiveBarBorderColor},
    {"StylePositiveBarColor", &TBarStyle::PositiveBarColor, &TBarStyle::SetPositiveBarColor},
};

} // namespace

bool TgmSpreadSheetConditionalFormattingRuleDataBar::GetProperties(QStringList& AProperties) const
{
    TgmSpreadSheetConditionalFormattingRuleCustomScale::GetProperties(AProperties);
    AProperties << QStringLiteral("ShowValue") << QStringLiteral("StyleAxisColor")
                << QStringLiteral("StyleAxisPosition") << QStringLiteral("StyleDirection")
                << QStringLiteral("StyleFillMode") << QStringLiteral("StyleNegativeBarBorderColor")
                << QStringLiteral("StyleNegativeBarColor") << QStringLiteral("StylePositiveBarBorderColor")
                << QStringLiteral("StylePositiveBarColor");
    return true;
}

TuiVariant TgmSpreadSheetConditionalFormattingRuleDataBar::GetPropertyValue(const QString& AName) const
{
    if (AName == QLatin1String("ShowValue"))
        return TuiVariant(FShowValue);
    if (AName == QLatin1String("StyleAxisPosition"))
        return TuiVariant(int(FStyle.AxisPosition()));
    if (AName == QLatin1String("StyleDirection"))
        return TuiVariant(int(FStyle.Direction()));
    if (AName == QLatin1String("StyleFillMode"))
        return TuiVariant(int(FStyle.FillMode()));
    // The loop covers the five colours; names that are not found pass to the base, which knows the
    // areas and StopIfTrue.
    for (const TBarColorProperty& property : BarColorProperties)
        if (AName == QLatin1String(property.Name))
            return TuiVariant(qint64((FStyle.*property.Get)()));
    return TgmSpreadSheetConditionalFormattingRuleCustomScale::GetPropertyValue(AName);
}

void TgmSpreadSheetConditionalFormattingRuleDataBar::SetPropertyValue(const QString& AName, const TuiVariant& AValue)
{
    if (AName == QLatin1String("ShowValue")) {
        SetShowValue(AValue.ToBoolean());
        return;
    }
    if (AName == QLatin1String("StyleAxisPosition")) {
        // An ordinal out of range leaves the style as it is, and the name still counts as handled
        // and does not go on to the base.
        if (const int value = StoredOrdinal(AValue, dbapNone + 1); value >= 0)
            FStyle.SetAxisPosition(TBarStyle::TAxisPosition(value));
        return;
    }
    if (AName == QLatin1String("StyleDirection")) {
        if (const int value = StoredOrdinal(AValue, dbdRightToLeft + 1); value >= 0)
            FStyle.SetDirection(TBarStyle::TDirection(value));
        return;
    }
    if (AName == QLatin1String("StyleFillMode")) {
        if (const int value = StoredOrdinal(AValue, dbfmGradient + 1); value >= 0)
            FStyle.SetFillMode(TBarStyle::TFillMode(value));
        return;
    }
    for (const TBarColorProperty& property : BarColorProperties)
        if (AName == QLatin1String(property.Name)) {
            (FStyle.*property.Set)(TColor(AValue.ToInt64()));
            return;
        }
    TgmSpreadSheetConditionalFormattingRuleCustomScale::SetPropertyValue(AName, AValue);
}
