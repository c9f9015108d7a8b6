/*
 * Holds what conditional-formatting rules share: the areas, the StopIfTrue flag and a nesting
 * counter, and passes changes on to the owning container. Setters, assignment and loading store
 * their values between BeginUpdate and EndUpdate; nested brackets add to one counter, so the
 * container hears Changing once, at the outermost opening. Area changes come back through the area
 * list's OnChange handler, which ends in Changed. Stream and named-property access go through the
 * same setters. Without an owner a rule keeps its values but reports to nobody.
 */
#include "spreadsheet/model/conditional/ConditionalFormattingRule.h"

#include "platform/Exception.h"
#include "spreadsheet/model/conditional/ConditionalFormatting.h"
#include "spreadsheet/model/conditional/ConditionalFormattingRuleRegistry.h"

#include "platform/Localizer.h"

GM_RESOURCESTRING(sgmErrorInvalidRuleAreaCount, "Stream read error: invalid area count %s at offset %s",
                  "Ошибка чтения потока: недопустимое число областей %s по смещению %s");

TgmSpreadSheetCustomConditionalFormattingRule::TgmSpreadSheetCustomConditionalFormattingRule(
    TgmSpreadSheetCustomConditionalFormatting* AOwner)
    : FOwner(AOwner)
{
}

TgmSpreadSheetCustomConditionalFormattingRule::~TgmSpreadSheetCustomConditionalFormattingRule()
{
    // The handler captures this, and FAreas is destroyed only after this body has run; clearing it
    // keeps a late report from reaching a half-destroyed rule.
    FAreas.OnChange = nullptr;
}

void TgmSpreadSheetCustomConditionalFormattingRule::InitializeAreas(const TRect* AArea)
{
    if (AArea)
        FAreas.Add(*AArea);
    FAreas.OnChange = [this](TgmSpreadSheetAreaList&) { DoAreasChanged(); };
}

void TgmSpreadSheetCustomConditionalFormattingRule::SetArea(const TRect& AValue)
{
    TgmSpreadSheetAreaList areas;
    areas.Add(AValue);
    SetAreas(areas);
}

void TgmSpreadSheetCustomConditionalFormattingRule::SetAreas(const TgmSpreadSheetAreaList& AValue)
{
    if (FAreas == AValue)
        return;
    // Changed is not called here: the list's OnChange leads to DoAreasChanged and Changed while
    // the bracket is still open.
    BeginUpdate();
    FAreas.Assign(AValue);
    EndUpdate();
}

int TgmSpreadSheetCustomConditionalFormattingRule::Index() const
{
    return FOwner ? FOwner->IndexOf(this) : -1;
}

void TgmSpreadSheetCustomConditionalFormattingRule::SetIndex(int AValue)
{
    if (!FOwner || Index() == AValue)
        return;
    FOwner->MoveRule(this, AValue);
    Changed();
}

void TgmSpreadSheetCustomConditionalFormattingRule::SetStopIfTrue(bool AValue)
{
    if (FStopIfTrue == AValue)
        return;
    BeginUpdate();
    FStopIfTrue = AValue;
    Changed();
    EndUpdate();
}

void TgmSpreadSheetCustomConditionalFormattingRule::BeginUpdate()
{
    // The container is locked on nested calls too, but Changing runs only on the step from 0 to 1,
    // before the caller has stored anything, so the container still sees the old state.
    if (FOwner)
        FOwner->BeginUpdate();
    if (FLockCount++ == 0)
        Changing();
}

void TgmSpreadSheetCustomConditionalFormattingRule::EndUpdate()
{
    // An EndUpdate without its BeginUpdate returns before it reaches the container, whose own
    // bracket count stays in balance.
    if (FLockCount == 0)
        return;
    --FLockCount;
    if (FOwner)
        FOwner->EndUpdate();
}

void TgmSpreadSheetCustomConditionalFormattingRule::Assign(const TuiPersistent& ASource)
{
    const auto* source = dynamic_cast<const TgmSpreadSheetCustomConditionalFormattingRule*>(&ASource);
    if (!source || source == this)
        return;
    BeginUpdate();
    try {
        // The setters called from DoAssign nest inside this bracket, so copying several settings
        // gives one Changing call.
        DoAssign(*source);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TgmSpreadSheetCustomConditionalFormattingRule::LoadFromStream(TuiReader& AReader)
{
    BeginUpdate();
    try {
        DoLoadFromStream(AReader);
    } catch (...) {
        // Without this the container would stay locked after a damaged record.
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TgmSpreadSheetCustomConditionalFormattingRule::SaveToStream(TuiWriter& AWriter) const
{
    DoSaveToStream(AWriter);
}

QString TgmSpreadSheetCustomConditionalFormattingRule::RuleClassName() const
{
    const auto* ruleClass = TgmSpreadSheetConditionalFormattingRuleRegistry::Instance().FindByRule(*this);
    return ruleClass ? ruleClass->Name : ClassName();
}

TgmSpreadSheetConditionalFormattingAreaInfo* TgmSpreadSheetCustomConditionalFormattingRule::AreaInfo() const
{
    // Looked up by the current areas on each call, so the answer follows area changes.
    return FOwner ? FOwner->GetAreaInfo(FAreas) : nullptr;
}

TgmSpreadSheetCustomConditionalFormattingRule* TgmSpreadSheetCustomConditionalFormattingRule::Clone()
{
    return Clone(FAreas);
}

TgmSpreadSheetCustomConditionalFormattingRule* TgmSpreadSheetCustomConditionalFormattingRule::Clone(const TRect& AArea)
{
    TgmSpreadSheetAreaList areas;
    areas.Add(AArea);
    return Clone(areas);
}

TgmSpreadSheetCustomConditionalFormattingRule* TgmSpreadSheetCustomConditionalFormattingRule::Clone(
    const TgmSpreadSheetAreaList& AAreas)
{
    // A clone needs a container to live in and a registered class to be made from.
    const auto* ruleClass = TgmSpreadSheetConditionalFormattingRuleRegistry::Instance().FindByRule(*this);
    if (!FOwner || !ruleClass)
        return nullptr;
    // Copied before the new rule joins: AAreas may be this rule's own list.
    TgmSpreadSheetAreaList areas;
    areas.Assign(AAreas);
    TgmSpreadSheetCustomConditionalFormattingRule* clone = FOwner->Add(*ruleClass);
    // The outer bracket joins copying, replacing the areas and moving into one change. Assign
    // brings this rule's areas along, so SetAreas must come after it. The clone of a rule at index
    // 2 goes to index 3.
    clone->BeginUpdate();
    try {
        clone->Assign(*this);
        clone->SetAreas(areas);
        clone->SetIndex(Index() + 1);
    } catch (...) {
        clone->EndUpdate();
        throw;
    }
    clone->EndUpdate();
    return clone;
}

void TgmSpreadSheetCustomConditionalFormattingRule::DoAreasChanged()
{
    Changed();
}

void TgmSpreadSheetCustomConditionalFormattingRule::Changed()
{
    if (FOwner)
        FOwner->DoRuleChanged();
}

void TgmSpreadSheetCustomConditionalFormattingRule::Changing()
{
    if (FOwner)
        FOwner->DoRuleChanging(this);
}

void TgmSpreadSheetCustomConditionalFormattingRule::DoAssign(const TgmSpreadSheetCustomConditionalFormattingRule& ASource)
{
    SetAreas(ASource.FAreas);
    SetStopIfTrue(ASource.FStopIfTrue);
}

void TgmSpreadSheetCustomConditionalFormattingRule::DoLoadFromStream(TuiReader& AReader)
{
    if (AReader.Version() < AreaListStreamVersion) {
        // One rectangle, which becomes the only area even when all zero.
        SetArea(AReader.ReadRect());
    } else {
        // Taken before the count is read, so that the error names the place of the count itself.
        const qint64 countOffset = AReader.Position();
        const qint32 count = AReader.ReadInteger();
        // A rectangle takes 16 bytes: a count that the rest of the record
        // cannot hold is damage, not a reason to allocate.
        constexpr int rectSize = 4 * int(sizeof(qint32));
        // The product is computed in 64 bits: a count of 268435456 would wrap to 0 in 32 bits and
        // pass. Zero is valid and leaves the rule without areas.
        if (count < 0 || qint64(count) * rectSize > AReader.Remaining())
            throw EuiStreamError(
                uiFormat(sgmErrorInvalidRuleAreaCount, {QString::number(count), QString::number(countOffset)}));
        TgmSpreadSheetAreaList areas;
        for (qint32 i = 0; i < count; ++i)
            areas.Add(AReader.ReadRect());
        SetAreas(areas);
    }
    SetStopIfTrue(AReader.ReadBoolean());
}

void TgmSpreadSheetCustomConditionalFormattingRule::DoSaveToStream(TuiWriter& AWriter) const
{
    if (AWriter.Version() < AreaListStreamVersion) {
        // The older layout has room for one rectangle, so separate areas are widened to their
        // bounds: (0, 0, 0, 1) and (2, 0, 2, 0) are written as (0, 0, 2, 1).
        AWriter.WriteRect(Area());
    } else {
        AWriter.WriteInteger(FAreas.Count());
        for (const TRect& area : FAreas)
            AWriter.WriteRect(area);
    }
    AWriter.WriteBoolean(FStopIfTrue);
}

QPoint TgmSpreadSheetCustomConditionalFormattingRule::ReferencePosition(const TRect& AArea,
                                                                        const QPoint& ATargetOrigin) const
{
    // Example: areas that start at column 2, row 5, with a band of columns 0 to 10 and rows 4 to 6
    // and a target of (0, -1), give (2, 7).
    const TRect area = Area();
    QPoint result(area.Left, area.Top);
    const bool inBand = result.x() >= AArea.Left && result.x() <= AArea.Right && result.y() >= AArea.Top &&
                        result.y() <= AArea.Bottom;
    // A deletion gives -1 in the direction that closes up.
    if (inBand && ATargetOrigin.x() < 0)
        result.setX(AArea.Right + 1);
    else if (inBand && ATargetOrigin.y() < 0)
        result.setY(AArea.Bottom + 1);
    return result;
}

// --- stored properties ------------------------------------------------------------------------

namespace {

// The order matters: AreaSide returns the position in this table, and the property getter and
// setter index their left, top, right, bottom arrays with it.
const char* const AreaSideNames[] = {"AreaLeft", "AreaTop", "AreaRight", "AreaBottom"};

int AreaSide(const QString& AName)
{
    for (int i = 0; i < 4; ++i)
        if (AName == QLatin1String(AreaSideNames[i]))
            return i;
    return -1;
}

} // namespace

QString TgmSpreadSheetCustomConditionalFormattingRule::GetObjectName() const
{
    return QStringLiteral("Item%1").arg(Index());
}

bool TgmSpreadSheetCustomConditionalFormattingRule::GetProperties(QStringList& AProperties) const
{
    // Setting a side reduces the rule to one rectangle, so "Areas" has to follow the sides for a
    // reader that applies the names in this order.
    for (const char* name : AreaSideNames)
        AProperties << QLatin1String(name);
    AProperties << QStringLiteral("Areas") << QStringLiteral("StopIfTrue");
    return true;
}

TuiVariant TgmSpreadSheetCustomConditionalFormattingRule::GetPropertyValue(const QString& AName) const
{
    if (const int side = AreaSide(AName); side >= 0) {
        // Null tells a rule without areas from one whose rectangle is (0, 0, 0, 0).
        if (FAreas.IsEmpty())
            return TuiVariant::Null();
        const TRect r = Area();
        const int sides[] = {r.Left, r.Top, r.Right, r.Bottom};
        return TuiVariant(sides[side]);
    }
    if (AName == QLatin1String("Areas"))
        return TuiVariant(FAreas.ToString());
    if (AName == QLatin1String("StopIfTrue"))
        return TuiVariant(FStopIfTrue);
    return TuiVariant::Null();
}

void TgmSpreadSheetCustomConditionalFormattingRule::SetPropertyValue(const QString& AName, const TuiVariant& AValue)
{
    if (const int side = AreaSide(AName); side >= 0) {
        TRect r = Area();
        int* sides[] = {&r.Left, &r.Top, &r.Right, &r.Bottom};
        *sides[side] = AValue.ToInteger();
        // A side that would make the rectangle negative or inverted is dropped: on (2, 1, 4, 3),
        // setting AreaRight to 1 changes nothing.
        if (r.Left >= 0 && r.Top >= 0 && r.Right >= r.Left && r.Bottom >= r.Top && r != Area())
            SetArea(r);
    } else if (AName == QLatin1String("Areas")) {
        TgmSpreadSheetAreaList areas;
        areas.AssignFromString(AValue.ToString());
        SetAreas(areas);
    } else if (AName == QLatin1String("StopIfTrue"))
        SetStopIfTrue(AValue.ToBoolean());
}
