#pragma once
// The report link that prints the active sheet the way its own page setup
// says: print area, rows and columns repeated on every page, manual page
// breaks, grid lines, headings, black and white, draft quality, error
// display, and through the page transfer the paper, orientation, margins,
// scaling, centring, page order, first page number, headers and footers.
//
// Repeated rows and columns are printed once in their place and again at
// the top (left) of every later page; the rows and columns between them and
// the print area take no room. Hidden rows and columns before the titles
// are counted, so the repeated block is the one the sheet names. Repeated
// rows and columns take along the merged areas and floating objects over
// them, cut at the titles' edge.
//
// Floating objects print unless the quality is draft; in black and white
// their images turn grey. Comments print as the sheet shows them (those
// shown, each with a line from its cell), or listed with their cells on
// pages of their own after the sheet, as the comment option says. Those
// pages repeat no titles and get no frame; fitting the sheet to one page
// tall fits it to two, the second for the comments.

#include "spreadsheet/printing/SpreadSheetReportLink.h"

class TgmSpreadSheetTableViewOptionsPrint;

class TgmSpreadSheetDocumentBasedReportLink : public TgmSpreadSheetAbstractReportLink
{
public:
    TgmSpreadSheetDocumentBasedReportLink();

    // Copies the sheet's print options into the printer page.
    void LoadPrinterPage();
    int StartPageIndex() const override;
    bool IsDraft() const;

    const TRect& PrintArea() const { return FPrintArea; }
    const TRect& RowsToRepeatArea() const { return FRowsToRepeatArea; }
    const TRect& ColumnsToRepeatArea() const { return FColumnsToRepeatArea; }
    const std::vector<int>& HardHorizontalDelimiters() const { return FDelimitersHardHorz; }
    const std::vector<int>& HardVerticalDelimiters() const { return FDelimitersHardVert; }

protected:
    TgmSpreadSheetTableViewOptionsPrint* Options() const;
    bool GetShowGridLines() override;
    bool GetShowHeadings() override;
    bool GetBlackAndWhite() override;
    bool GetSuppressSourceFormats() override;
    TColor GetGridLineColor() override;
    QString GetCellDisplayText(TgmSpreadSheetCell& ACell) override;
    bool IsPrintedRange() override;
    TRect GetPrintedRange() override { return FSelectionRect; }
    int GetSourceColWidth(int ACol) override;
    int GetSourceRowHeight(int ARow) override;
    TColor GetSourceCellColor(int ACol, int ARow) override;
    TColor GetSourceCellContentBkColor(int ACol, int ARow) override;
    bool HeaderCellsOnEveryPage() override;
    bool RowHeaderCellsOnEveryPage() override;
    void BeforeBuild() override;
    void BeforeCalculatePages() override;
    bool IsCustomPageBreaksUsed() override { return true; }
    int GetFitToPagesVertically() override;
    void AdjustPageInfo(TgmReportPageInfo& AInfo) override;
    void AfterBuildRows() override;
    bool UseHardDelimiters() override;
    bool IsFrameDrawn() override;
    bool GetGrayscaleImages() override;
    bool IsContainerPrintable(TgmSpreadSheetContainer* AContainer) override;
    void AddContainerImage(TgmReportCell& AHost, TgmSpreadSheetContainerViewInfo& AViewInfo) override;

    virtual void CalculatePrintAreas();
    virtual void AddPrintTitles();
    // Copies the report rows ATop..ABottom (report indexes), columns
    // ALeft..ARight, into AContainer with the gaps closed; true when
    // anything was copied.
    bool CopyTitleCells(TgmReportCell& AContainer, const TRect& AArea);
    // The merged areas and floating objects over ABlock (absolute report
    // rectangle of rows just copied into AContainer), in a cell of ABlock's
    // bounds that clips them.
    // ABlock lands AShiftX to the left in AContainer (the gap closed
    // before repeated columns).
    void CopyTitleOverlays(TgmReportCell& AContainer, const TRect& ABlock, int AShiftX = 0);
    // The comments of the sheet listed below the grid.
    virtual void AddComments(TgmReportCells& AReportCells);

public:
    // The comments are listed at the end and the sheet has some.
    bool HasCommentsPage();
    // The top of the comments block in the report; -1 without one.
    int CommentsTop() const { return FCommentsTop; }

private:
    friend class TgmSpreadSheetDocumentBasedReportLinkCommentProducer;
    // Not owned: the report owns it.
    TgmReportCell* FCommentsHost = nullptr;
    int FCommentsTop = -1;
    TRect FColumnsToRepeatArea{-1, -1, -1, -1};
    TRect FPrintArea{-1, -1, -1, -1};
    TRect FRowsToRepeatArea{-1, -1, -1, -1};
    TRect FSelectionRect{-1, -1, -1, -1};
};
