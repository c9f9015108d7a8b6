#pragma once
// What a command asks of the widget that shows a workbook: the view side it
// works through (the workbook, its in-place editor, its clipboard) and
// whether the widget has the keyboard focus. The workbook control implements
// it; commands find the control among the window's widgets by it.

class TgmSpreadSheetViewInfo;

class IgmSpreadSheetControlTarget
{
public:
    virtual ~IgmSpreadSheetControlTarget() = default;
    virtual TgmSpreadSheetViewInfo& TargetViewInfo() = 0;
    // Whether the control may take the focus (enabled, not being torn down).
    virtual bool TargetCanFocus() const = 0;
};
