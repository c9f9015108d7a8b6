/*
 * Declares the texts that PrintingMessages.cpp defines, so that the printing code shares one
 * object per text. The explicit extern matters: a const at namespace scope is otherwise private to
 * its source file. A new text needs a declaration here and a definition there under the same name;
 * a missing definition shows up only at link time, once something uses the text.
 */
#pragma once
// Texts of the printing system: pattern names, the header and footer
// function templates, the preview window and the print commands.

#include "platform/Localizer.h"

// The pattern descriptors in PrintingPatterns.cpp store the addresses of these three and read the
// wording only when a pattern's name is asked for.
extern const TuiResourceString sgmPSSolidEdgePattern;
extern const TuiResourceString sgmPSSolidFillPattern;
extern const TuiResourceString sgmPSGray50FillPattern;

// Templates of the header and footer functions, written in a header text
// between "[" and "]".
extern const TuiResourceString sgmPSPageNumberTemplate;
extern const TuiResourceString sgmPSTotalPagesTemplate;
extern const TuiResourceString sgmPSDatePrintedTemplate;
extern const TuiResourceString sgmPSTimePrintedTemplate;
extern const TuiResourceString sgmPSDateTimePrintedTemplate;
// Page number and page count in one template, separate from the two single ones above.
extern const TuiResourceString sgmPSPageOfPagesTemplate;
extern const TuiResourceString sgmPSMachineNameTemplate;
extern const TuiResourceString sgmPSUserNameTemplate;

// The whole message for a print request that yields nothing; it takes no values.
extern const TuiResourceString sgmPSNothingToPrint;
extern const TuiResourceString sgmPSPreviewCaption;
extern const TuiResourceString sgmPSPreviewPrint;
extern const TuiResourceString sgmPSPreviewExportPdf;
extern const TuiResourceString sgmPSPreviewClose;
extern const TuiResourceString sgmPSPreviewFirstPage;
extern const TuiResourceString sgmPSPreviewPriorPage;
extern const TuiResourceString sgmPSPreviewNextPage;
extern const TuiResourceString sgmPSPreviewLastPage;
extern const TuiResourceString sgmPSPreviewZoomIn;
extern const TuiResourceString sgmPSPreviewZoomOut;
// Takes two values: the page shown as %1, then the number of pages as %2.
extern const TuiResourceString sgmPSPreviewPageOf;
extern const TuiResourceString sgmPSExportPdfFilter;
extern const TuiResourceString sgmPSExportPdfCaption;
// Takes the file name as %1; the quotation marks around it are already in the text.
extern const TuiResourceString sgmPSCannotWriteFile;

// The report link designer.
extern const TuiResourceString sgmPSDesignerCaption;
extern const TuiResourceString sgmPSDesignReport;
extern const TuiResourceString sgmPSDesignerOK;
extern const TuiResourceString sgmPSDesignerCancel;
extern const TuiResourceString sgmPSDesignerApply;
extern const TuiResourceString sgmPSDesignerRestoreDefaults;
extern const TuiResourceString sgmPSDesignerPreview;
// Differs from sgmPSPreviewPrint only in carrying an access key.
extern const TuiResourceString sgmPSDesignerPrint;

// The page setup of a report link.
extern const TuiResourceString sgmPSPageSetup;
extern const TuiResourceString sgmPSPageSetupCaption;
extern const TuiResourceString sgmPSPageSetupPageTab;
extern const TuiResourceString sgmPSPageSetupMarginsTab;
extern const TuiResourceString sgmPSPageSetupHeaderFooterTab;
extern const TuiResourceString sgmPSPageSetupPaper;
extern const TuiResourceString sgmPSPageSetupOrientation;
extern const TuiResourceString sgmPSPageSetupPortrait;
extern const TuiResourceString sgmPSPageSetupLandscape;
extern const TuiResourceString sgmPSPageSetupScaling;
extern const TuiResourceString sgmPSPageSetupAdjustTo;
// Follows the scale number on the same line; sgmPSPageSetupPagesWide and sgmPSPageSetupPagesTall
// likewise follow the two page counts.
extern const TuiResourceString sgmPSPageSetupNormalSize;
extern const TuiResourceString sgmPSPageSetupFitTo;
extern const TuiResourceString sgmPSPageSetupPagesWide;
extern const TuiResourceString sgmPSPageSetupPagesTall;
extern const TuiResourceString sgmPSPageSetupPageOrder;
extern const TuiResourceString sgmPSPageSetupDownThenOver;
extern const TuiResourceString sgmPSPageSetupOverThenDown;
extern const TuiResourceString sgmPSPageSetupTop;
extern const TuiResourceString sgmPSPageSetupBottom;
extern const TuiResourceString sgmPSPageSetupLeft;
extern const TuiResourceString sgmPSPageSetupRight;
extern const TuiResourceString sgmPSPageSetupHeader;
extern const TuiResourceString sgmPSPageSetupFooter;
extern const TuiResourceString sgmPSPageSetupCenterOnPage;
extern const TuiResourceString sgmPSPageSetupHorizontally;
extern const TuiResourceString sgmPSPageSetupVertically;
// This unit and the next begin with a space, so they can be appended directly to a number.
extern const TuiResourceString sgmPSPageSetupMillimeters;
extern const TuiResourceString sgmPSPageSetupInches;
extern const TuiResourceString sgmPSPageSetupLeftSection;
extern const TuiResourceString sgmPSPageSetupCenterSection;
extern const TuiResourceString sgmPSPageSetupRightSection;

// Reading a stored report.
extern const TuiResourceString sgmPSUnknownReportItemClass;
// Takes the greatest nesting depth as its single %s.
extern const TuiResourceString sgmPSReportTooDeep;
// Takes two values in a fixed order: the declared item count, then the offset where it was found.
extern const TuiResourceString sgmPSBadReportItemCount;
// Takes the class name of the item found, as sgmPSUnknownReportItemClass does; here the class is
// known but is not a cell.
extern const TuiResourceString sgmPSReportItemNotACell;
