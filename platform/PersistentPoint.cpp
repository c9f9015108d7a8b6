/*
 * Sends both coordinate setters and the copy from another point through SetPoint, which reports a
 * real change once.
 */
#include "platform/PersistentPoint.h"

void TuiPointF::SetX(double AValue)
{
    SetPoint(QPointF(AValue, FY));
}

void TuiPointF::SetY(double AValue)
{
    SetPoint(QPointF(FX, AValue));
}

void TuiPointF::SetPoint(const QPointF& AValue)
{
    // Exact comparison on purpose: any stored difference is a change.
    if (AValue.x() == FX && AValue.y() == FY)
        return;
    // Both fields are stored before the report, so the handler sees the complete new point.
    FX = AValue.x();
    FY = AValue.y();
    Changed();
}

void TuiPointF::Assign(const TuiPersistent& ASource)
{
    if (auto* source = dynamic_cast<const TuiPointF*>(&ASource))
        SetPoint(source->Point());
    else
        TuiPersistent::Assign(ASource);
}

void TuiPointF::Changed()
{
    if (OnChange)
        OnChange(this);
}
