#pragma once
// The interfaces between conditional formatting and its sheet:
// - IgmSpreadSheetConditionalFormattingOwner: what a rule container needs of
//   the sheet that owns it (the workbook's style pool, formula controller and
//   rule formula engine, the sheet's update lock, the selection area for the
//   dialogs, the reading order for data bars). The worksheet implements it.
// - IgmSpreadSheetConditionalFormatting: how ribbon commands and dialogs
//   find the rule container to work on (the worksheet answers its own, the
//   workbook control that of its active sheet).
//
// The cell enumeration has the signature of the sheet's data interface, so
// the worksheet's one implementation serves both.

#include "platform/Geometry.h"
#include "platform/Interface.h"
#include "spreadsheet/model/base/CellData.h"

#include <functional>

class IgmSpreadSheetConditionalFormattingFormulaEngine;
class TgmSpreadSheetCellStyles;
class TgmSpreadSheetCustomConditionalFormatting;
class TgmSpreadSheetFormulaController;

class IgmSpreadSheetConditionalFormattingOwner : public virtual IuiInterface
{
public:
    // The workbook's interned style pool, in which the rules' styles live.
    virtual TgmSpreadSheetCellStyles* GetCellStyles() const = 0;
    // The workbook's formula controller (rule formulas).
    virtual TgmSpreadSheetFormulaController* GetFormulaController() const = 0;
    // The engine that parses and evaluates rule formulas; none: a formula
    // keeps its text and evaluates to Null.
    virtual IgmSpreadSheetConditionalFormattingFormulaEngine* GetFormulaEngine() const { return nullptr; }
    // The sheet's update lock: changes inside are processed once at the end.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    // The selected area: the bounds of the selection, or its first area when
    // several are selected.
    virtual TRect GetSelectionArea() const = 0;
    // The sheet is laid out right to left.
    virtual bool IsRightToLeft() const = 0;
    // Every existing cell of AArea (clamped to the sheet), row by row; an
    // owner without cells visits none.
    virtual void ForEachCell(const TRect& AArea, const std::function<void(IgmSpreadSheetCellData*)>& AProc,
                             bool AGoForward = true)
    {
    }
};

class IgmSpreadSheetConditionalFormatting : public virtual IuiInterface
{
public:
    // The rule container, or nullptr when there is none (no active sheet).
    virtual TgmSpreadSheetCustomConditionalFormatting* GetConditionalFormatting() = 0;
};
