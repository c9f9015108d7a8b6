#pragma once
// The options of a worksheet:
// - TgmSpreadSheetTableViewOptions: display options (grid lines, headers,
//   scroll bars, formulas, zero values, right to left), the zoom (45..400 %)
//   and the default row height and column width. The three-state display
//   options at bDefault follow the workbook's view options. Every change is
//   reported to the sheet as change flags, always with sscModified:
//   sizes, grid lines, headers and scroll bars relayout (sscLayout);
//   formulas and zero values redisplay the cells (sscData); right to left
//   re-evaluates the reading order (sscBiDiMode); the zoom relayouts and
//   rescales (sscLayout, sscZoom).
// - TgmSpreadSheetTableViewOptionsPrint: the sheet's print options, the five
//   groups of PrintOptions.h and HeaderFooterOptions.h; any change of a group
//   reaches the sheet as sscOptionsPrint with sscModified (the sheet then
//   relayouts and tells the print-options listeners). Changes made inside
//   BeginUpdate/EndUpdate are reported once.
//
// Both reach their sheet through the sheet base, and the display options the
// workbook's view options through the sheet's workbook; the sheet's
// protection switch through IgmSpreadSheetTableViewOptionsOwner, which the
// worksheet implements.
//
// Left out: storing the options (the native format writes their fields).

#include "platform/DefaultBoolean.h"
#include "platform/Interface.h"
#include "platform/Persistent.h"
#include "spreadsheet/model/CustomView.h"
#include "spreadsheet/model/print/HeaderFooterOptions.h"
#include "spreadsheet/model/print/PrintOptions.h"

#include <memory>

class TgmSpreadSheetOptionsView;
class TgmSpreadSheetSheetProtectionOptions;

// What a worksheet's display options need of their sheet.
class IgmSpreadSheetTableViewOptionsOwner : public virtual IuiInterface
{
public:
    // The sheet's protection options (behind the options' Protected).
    virtual TgmSpreadSheetSheetProtectionOptions* GetOptionsProtection() const = 0;
};

class TgmSpreadSheetTableViewOptions : public TgmSpreadSheetCustomViewOptions
{
public:
    static constexpr int DefaultColumnWidthValue = 85;
    static constexpr int DefaultRowHeightValue = 20;
    static constexpr int MinZoomFactor = 45;
    static constexpr int MaxZoomFactor = 400;

    explicit TgmSpreadSheetTableViewOptions(TgmSpreadSheetCustomView* AView);

    int DefaultColumnWidth() const { return FDefaultColumnWidth; }
    int DefaultRowHeight() const { return FDefaultRowHeight; }
    TgmDefaultBoolean GridLines() const { return FGridLines; }
    TgmDefaultBoolean Headers() const { return FHeaders; }
    TgmDefaultBoolean HorizontalScrollBar() const { return FHorizontalScrollBar; }
    TgmDefaultBoolean RightToLeftLayout() const { return FRightToLeftLayout; }
    TgmDefaultBoolean ShowFormulas() const { return FShowFormulas; }
    TgmDefaultBoolean VerticalScrollBar() const { return FVerticalScrollBar; }
    TgmDefaultBoolean ZeroValues() const { return FZeroValues; }
    int ZoomFactor() const { return FZoomFactor; }

    // Values below 0 become 0.
    void SetDefaultColumnWidth(int AValue);
    void SetDefaultRowHeight(int AValue);
    void SetGridLines(TgmDefaultBoolean AValue);
    void SetHeaders(TgmDefaultBoolean AValue);
    void SetHorizontalScrollBar(TgmDefaultBoolean AValue);
    void SetRightToLeftLayout(TgmDefaultBoolean AValue);
    void SetShowFormulas(TgmDefaultBoolean AValue);
    void SetVerticalScrollBar(TgmDefaultBoolean AValue);
    void SetZeroValues(TgmDefaultBoolean AValue);
    // Clamped to 45..400.
    void SetZoomFactor(int AValue);

    // The values in effect: bDefault takes the workbook's view option of the
    // same name (those of a new workbook for a sheet without one); for
    // RightToLeftLayout, whether the workbook reads right to left.
    bool ActualGridLines() const;
    bool ActualHeaders() const;
    bool ActualHorizontalScrollBar() const;
    bool ActualRightToLeftLayout() const;
    bool ActualShowFormulas() const;
    bool ActualVerticalScrollBar() const;
    bool ActualZeroValues() const;

    // The sheet's protection switch (not stored here).
    bool Protected() const;
    void SetProtected(bool AValue);

    // The sizes follow a change of the control's resolution by M / D.
    void ChangeScale(int AMultiplier, int ADivider) override;

protected:
    // From options of this class: the display options and the zoom; the
    // default sizes stay this sheet's.
    void DoAssign(const TuiPersistent& ASource) override;

private:
    IgmSpreadSheetTableViewOptionsOwner* Owner() const;
    const TgmSpreadSheetOptionsView* WorkbookOptionsView() const;
    template <typename T>
    void SetValue(T& AField, T AValue, TgmSpreadSheetChanges AChanges);

    int FDefaultColumnWidth = DefaultColumnWidthValue;
    int FDefaultRowHeight = DefaultRowHeightValue;
    TgmDefaultBoolean FGridLines = bDefault;
    TgmDefaultBoolean FHeaders = bDefault;
    TgmDefaultBoolean FHorizontalScrollBar = bDefault;
    TgmDefaultBoolean FRightToLeftLayout = bDefault;
    TgmDefaultBoolean FShowFormulas = bDefault;
    TgmDefaultBoolean FVerticalScrollBar = bDefault;
    TgmDefaultBoolean FZeroValues = bDefault;
    int FZoomFactor = 100;
};

class TgmSpreadSheetTableViewOptionsPrint : public TuiLockablePersistent
{
public:
    // AView may be nullptr: a detached copy (the undo history keeps one)
    // reports to no sheet.
    explicit TgmSpreadSheetTableViewOptionsPrint(TgmSpreadSheetCustomView* AView);
    ~TgmSpreadSheetTableViewOptionsPrint() override;

    TgmSpreadSheetCustomView* View() const { return FView; }

    TgmSpreadSheetTableViewOptionsPrintHeaderFooter& HeaderFooter() { return *FHeaderFooter; }
    const TgmSpreadSheetTableViewOptionsPrintHeaderFooter& HeaderFooter() const { return *FHeaderFooter; }
    TgmSpreadSheetTableViewOptionsPrintPage& Page() { return *FPage; }
    const TgmSpreadSheetTableViewOptionsPrintPage& Page() const { return *FPage; }
    TgmSpreadSheetTableViewOptionsPrintPagination& Pagination() { return *FPagination; }
    const TgmSpreadSheetTableViewOptionsPrintPagination& Pagination() const { return *FPagination; }
    TgmSpreadSheetTableViewOptionsPrintPrinting& Printing() { return *FPrinting; }
    const TgmSpreadSheetTableViewOptionsPrintPrinting& Printing() const { return *FPrinting; }
    TgmSpreadSheetTableViewOptionsPrintSource& Source() { return *FSource; }
    const TgmSpreadSheetTableViewOptionsPrintSource& Source() const { return *FSource; }

    // Each copies AValue into the existing part.
    void SetHeaderFooter(const TgmSpreadSheetTableViewOptionsPrintHeaderFooter& AValue) { FHeaderFooter->Assign(AValue); }
    void SetPage(const TgmSpreadSheetTableViewOptionsPrintPage& AValue) { FPage->Assign(AValue); }
    void SetPagination(const TgmSpreadSheetTableViewOptionsPrintPagination& AValue) { FPagination->Assign(AValue); }
    void SetPrinting(const TgmSpreadSheetTableViewOptionsPrintPrinting& AValue) { FPrinting->Assign(AValue); }
    void SetSource(const TgmSpreadSheetTableViewOptionsPrintSource& AValue) { FSource->Assign(AValue); }

    // Resets every part, reported once.
    void Reset();

protected:
    // From print options: each part by its own Assign.
    void DoAssign(const TuiPersistent& ASource) override;
    void DoChanged() override;

private:
    TgmSpreadSheetCustomView* FView;
    std::unique_ptr<TgmSpreadSheetTableViewOptionsPrintHeaderFooter> FHeaderFooter;
    std::unique_ptr<TgmSpreadSheetTableViewOptionsPrintPage> FPage;
    std::unique_ptr<TgmSpreadSheetTableViewOptionsPrintPagination> FPagination;
    std::unique_ptr<TgmSpreadSheetTableViewOptionsPrintPrinting> FPrinting;
    std::unique_ptr<TgmSpreadSheetTableViewOptionsPrintSource> FSource;
};
