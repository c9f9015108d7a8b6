#pragma once
// The report link of the main form: the active sheet on the link's own
// printer page (A4 portrait, 12.7 mm margins), with a choice of what to
// show (headings, grid lines, the cells' own formats), a print area of its
// own, and printing of the selected cells only. It does not read the
// sheet's page setup; comments never print through it.
//
// A selection or print area that reaches the sheet's last row or column
// (whole rows or columns selected) is cut at the used range, as the sheet's
// own print area is: a selected column would otherwise print a million
// empty rows.
//
// With HeadersOnEveryPage the headings row is taken out of the body after
// the build and drawn at the top of every page, the first one included.
//
// The headings print in the fixed font, which binding to a workbook takes
// from the header style of the control that shows it; the designer may
// change it afterwards.

#include "platform/Set.h"
#include "spreadsheet/printing/SpreadSheetReportLink.h"

enum TgmPSSpreadSheetReportLinkOptionView : quint8 {
    ssovRowAndColumnHeadings,
    ssovGridLines,
    ssovSuppressSourceFormats
};
using TgmPSSpreadSheetReportLinkOptionsView = TuiSet<TgmPSSpreadSheetReportLinkOptionView, 8>;

class TgmSpreadSheetCustomReportLink : public TgmSpreadSheetAbstractReportLink
{
public:
    TgmSpreadSheetCustomReportLink();

    // The grid link's settings, then the options and print area of ASource.
    void Assign(const TgmSpreadSheetCustomReportLink& ASource);
    // The printing system's defaults of a link (also those at creation).
    void RestoreDefaults();
    // The headings' font from the header style of the control that shows
    // the workbook (nothing without one).
    void RestoreFromControl();

    TgmPSSpreadSheetReportLinkOptionsView OptionsView() const { return FOptionsView; }
    // Also picks the draw mode: the link's own look when formats are
    // suppressed, the cells' otherwise.
    void SetOptionsView(TgmPSSpreadSheetReportLinkOptionsView AValue);
    // Sheet columns and rows, inclusive; (-1, -1, -1, -1) for none.
    const TRect& PrintArea() const { return FPrintArea; }
    void SetPrintArea(const TRect& AValue);
    void ClearPrintArea() { SetPrintArea(TRect(-1, -1, -1, -1)); }
    bool PrintAreaExists() const { return FPrintArea != TRect(-1, -1, -1, -1); }

    // A new component clears the print area.
    void SetComponent(TgmCustomSpreadSheet* AValue) override;
    bool DataProviderPresent() const override;
    virtual bool DataToPrintExist();

protected:
    bool GetShowHeadings() override { return FOptionsView.Contains(ssovRowAndColumnHeadings); }
    bool GetShowGridLines() override { return FOptionsView.Contains(ssovGridLines); }
    bool GetSuppressSourceFormats() override { return FOptionsView.Contains(ssovSuppressSourceFormats); }
    // The fixed font, which binding takes from the header style and the
    // designer may change.
    QFont GetHeaderFont(TColor& ATextColor) override
    {
        ATextColor = clBlack;
        return FixedFont;
    }
    bool IsPrintedRange() override;
    TRect GetPrintedRange() override;
    bool IsContainerPrintable(TgmSpreadSheetContainer* AContainer) override;
    bool HeaderCellsOnEveryPage() override { return HeadersOnEveryPage && GetShowHeadings(); }
    bool HasHeaderOnPage(int, int) override { return HeaderCellsOnEveryPage(); }
    void BeforeBuild() override;
    void AfterBuildRows() override;
    void AfterBuild() override;

private:
    // The printed range as it stands, unless a build keeps it.
    bool ComputePrintedRange(TRect& ARange);
    // The selected area of the active sheet, cut at the used range; false
    // without a valid selection.
    bool GetSelectionArea(TRect& AArea);
    TRect CutAtUsedRange(TRect AArea);
    void MoveHeadingsToHeader();

    TgmPSSpreadSheetReportLinkOptionsView FOptionsView;
    TRect FPrintArea{-1, -1, -1, -1};
    // Asked for every cell during a build: worked out once before it.
    bool FRangeKept = false;
    bool FRangeExists = false;
    TRect FRange;
};

// The link class of the main form's component printer.
class TgmSpreadSheetReportLnk : public TgmSpreadSheetCustomReportLink
{
};
