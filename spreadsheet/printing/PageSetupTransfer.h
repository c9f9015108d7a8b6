#pragma once
// The two descriptions of a printed page kept in step: the sheet's print
// options and the printer page of the report link (paper, orientation,
// margins, scaling, centring, page order, grey shading, headers and
// footers), and the converter of header and footer texts between the
// sheet's "&" codes and the printing system's "[template]" functions.
//
// Lengths: the sheet keeps inches, the page thousandths of its unit; an
// inch on a millimetre page is 25.4 mm, computed in single precision.

#include "platform/printing/PrinterPage.h"
#include "spreadsheet/model/print/HeaderFooterMacros.h"

class TgmSpreadSheetTableViewOptionsPrint;
class TgmSpreadSheetTableViewOptionsPrintHeaderFooterText;

class TgmSpreadSheetMacroConverter : public TgmSpreadSheetAbstractHeaderFooterMacroExpander
{
public:
    // ASheetCaption is what "&A" (the sheet name) expands to.
    explicit TgmSpreadSheetMacroConverter(const QString& ASheetCaption) : FSheetCaption(ASheetCaption) {}

    // The three sections of ASource expanded into the page's sections.
    static void Decode(const QString& ASheetCaption, TgmPrinterPageHeaderFooter& ATarget,
                       const TgmSpreadSheetTableViewOptionsPrintHeaderFooterText& ASource);
    // The page's sections back into sheet texts; a section whose expansion
    // did not change keeps its codes, so what the page cannot show survives.
    static void Encode(const QString& ASheetCaption, TgmSpreadSheetTableViewOptionsPrintHeaderFooterText& ATarget,
                       const TgmPrinterPageHeaderFooter& ASource);
    // A page text with its functions as sheet codes and "&" doubled.
    static QString ConvertToSheetMacros(const QString& AText);

protected:
    QString EvalDate(const QString& S, int& AIndex, int ALength) override;
    QString EvalPageNumber(const QString& S, int& AIndex, int ALength) override;
    QString EvalPageCount(const QString& S, int& AIndex, int ALength) override;
    QString EvalSheetName(const QString& S, int& AIndex, int ALength) override;
    QString EvalTime(const QString& S, int& AIndex, int ALength) override;

private:
    QString FSheetCaption;
};

// The sheet's print options onto a printer page; the page keeps what the
// options leave at their defaults.
void gmPSPrintOptionsToPrinterPage(const TgmSpreadSheetTableViewOptionsPrint& AOptions, const QString& ASheetCaption,
                                   TgmPrinterPage& APage);
// The printer page back into the sheet's print options (after the user
// changed the page in the printing system): only the common header and
// footer apply afterwards.
void gmPSPrinterPageToPrintOptions(const TgmPrinterPage& APage, const QString& ASheetCaption,
                                   TgmSpreadSheetTableViewOptionsPrint& AOptions);
// A length between the sheet's inches and the page's thousandths.
int gmPSInchesToPageLength(double AInches, const TgmPrinterPage& APage);
double gmPSPageLengthToInches(int AValue, const TgmPrinterPage& APage);
