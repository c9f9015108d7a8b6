#pragma once
// The look and feel a window takes: a named Qt widget style ("Fusion"), or,
// while the name is empty, the one of the window's owner. Kept apart from
// the painters, which need the canvas.

#include <QString>

class TuiLookAndFeel
{
public:
    const QString& StyleName() const { return FStyleName; }
    void SetStyleName(const QString& AValue) { FStyleName = AValue; }

private:
    QString FStyleName;
};
