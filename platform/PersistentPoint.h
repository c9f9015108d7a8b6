#pragma once
// TuiPointF: a persistent point of two doubles that reports every change of
// its coordinates through OnChange (an owner reacts to it, for example the
// paper of the print options, which turns a custom size into "custom paper").
//
// Left out: streaming; owners store the coordinates in their own records.

#include "platform/Persistent.h"

#include <QPointF>
#include <functional>

class TuiPointF : public TuiPersistent
{
public:
    TuiPointF() = default;

    double X() const { return FX; }
    double Y() const { return FY; }
    QPointF Point() const { return QPointF(FX, FY); }
    // Each setter reports a change only when the value differs.
    void SetX(double AValue);
    void SetY(double AValue);
    void SetPoint(const QPointF& AValue);
    // Back to (0, 0).
    void Reset() { SetPoint(QPointF()); }

    // From another TuiPointF: copies both coordinates, reporting once.
    void Assign(const TuiPersistent& ASource) override;

    std::function<void(TuiPointF* ASender)> OnChange;

private:
    void Changed();
    double FX = 0;
    double FY = 0;
};
