#pragma once
// What the Format Cells dialog talks to instead of the workbook: a
// controller knows which cell styles are edited, formats the Number page's
// sample, answers how the edited areas are shaped and merged, and brackets
// the writing of the changes.
//
// Calling order of the dialog, which every controller supports:
// - load: HasMultipleCellsAreaAtVert, HasMultipleCellsAreaAtHorz,
//   EnumCellStyles(proc, true), CanMergeAreas (and the shape questions again
//   when it is true), GetMergeAreasInfo, FormatFocusedCellValue whenever the
//   number format code changes;
// - save (after OK only): BeginSaving, PrepareToSave, EnumCellStyles(proc,
//   false), UnmergeAreas or MergeAreas or neither, EndSaving; EndSaving runs
//   also when anything between fails.
// The procedure passed to EnumCellStyles is called only inside that call.
//
// Two controllers exist: the selection controller of a worksheet
// (TgmSpreadSheetFormatCellsDialogController) and the single-style
// controller below, over one free-standing style (the conditional-formatting
// rule editor derives from it to edit a rule's style).

#include "platform/CheckBoxState.h"
#include "platform/Set.h"
#include "spreadsheet/model/numberformat/NumberFormatFacade.h"
#include "spreadsheet/model/styles/CellStyle.h"

class TgmSpreadSheetCellStyles;
class TgmSpreadSheetFontHandle;
class TgmSpreadSheetPredefinedFormats;

// The pages of the dialog a controller offers.
enum TgmSpreadSheetCellStyleEditDialogCapability : quint8 {
    csecNumber,
    csecAlignment,
    csecFont,
    csecBorder,
    csecFill,
    csecProtection
};
using TgmSpreadSheetCellStyleEditDialogCapabilities = TuiSet<TgmSpreadSheetCellStyleEditDialogCapability, 8>;

class TgmSpreadSheetCellStyleEditDialogCustomController
{
public:
    // Offers all six pages.
    TgmSpreadSheetCellStyleEditDialogCustomController();
    virtual ~TgmSpreadSheetCellStyleEditDialogCustomController() = default;
    TgmSpreadSheetCellStyleEditDialogCustomController(const TgmSpreadSheetCellStyleEditDialogCustomController&) = delete;
    TgmSpreadSheetCellStyleEditDialogCustomController& operator=(const TgmSpreadSheetCellStyleEditDialogCustomController&) =
        delete;

    TgmSpreadSheetCellStyleEditDialogCapabilities Capabilities() const { return FCapabilities; }
    TgmSpreadSheetFontHandle* DefaultFont() const;
    const TgmSpreadSheetPredefinedFormats& PredefinedFormats() const;

    virtual TgmSpreadSheetCellStyles* CellStyles() const = 0;
    // Calls AProcRef for every edited style. With AEnumDefaultStyles the
    // styles shown where nothing has a style of its own come too (loading);
    // without, only styles that can be changed (saving).
    virtual void EnumCellStyles(const TgmSpreadSheetCellStyleEnumProcRef& AProcRef, bool AEnumDefaultStyles) = 0;
    // The focused cell's value rendered with AFormatCode (empty without one).
    virtual TgmSpreadSheetNumberFormatResult FormatFocusedCellValue(const QString& AFormatCode);
    virtual bool HasMultipleCellsAreaAtHorz() const { return false; }
    virtual bool HasMultipleCellsAreaAtVert() const { return false; }
    virtual bool CanMergeAreas() const { return false; }
    virtual TuiCheckBoxState GetMergeAreasInfo() const { return cbsUnchecked; }
    virtual void MergeAreas() {}
    virtual void UnmergeAreas() {}
    virtual void BeginSaving() {}
    virtual void EndSaving() {}
    virtual void PrepareToSave() {}

protected:
    void SetCapabilities(TgmSpreadSheetCellStyleEditDialogCapabilities AValue) { FCapabilities = AValue; }

private:
    TgmSpreadSheetCellStyleEditDialogCapabilities FCapabilities;
};

// One free-standing style, reported as the single cell of a one-cell area at
// row 0, column 0. No alignment or protection page, no merging, no sample
// and no saving bracket: whoever owns the style owns undo and notification.
class TgmSpreadSheetCellStyleEditDialogSingleStyleController : public TgmSpreadSheetCellStyleEditDialogCustomController
{
public:
    // Both are borrowed.
    TgmSpreadSheetCellStyleEditDialogSingleStyleController(TgmSpreadSheetCellStyles* ACellStyles,
                                                           TgmSpreadSheetCellStyle* AStyle);

    TgmSpreadSheetCellStyles* CellStyles() const override { return FCellStyles; }
    void EnumCellStyles(const TgmSpreadSheetCellStyleEnumProcRef& AProcRef, bool AEnumDefaultStyles) override;

protected:
    TgmSpreadSheetCellStyle* Style() const { return FStyle; }

private:
    TgmSpreadSheetCellStyles* FCellStyles;
    TgmSpreadSheetCellStyle* FStyle;
};
