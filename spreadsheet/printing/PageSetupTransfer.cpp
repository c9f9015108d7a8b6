/*
 * Copies page settings between a sheet's print options and a printer page, in both directions.
 * Lengths go through a pair of unit helpers that read the page's Units, so the page must have its
 * unit set before either transfer. Header and footer texts go through the macro converter: Decode
 * expands sheet codes into bracketed functions, and Encode turns them back, but only for sections
 * whose text really changed. Both transfers wrap their writes in paired begin and end calls, which
 * an early return must not skip.
 */
#include "spreadsheet/printing/PageSetupTransfer.h"

#include "platform/Localizer.h"
#include "platform/printing/PrintingMessages.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/model/print/HeaderFooterOptions.h"

#include <QSysInfo>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Gives the bracketed form that stands in page texts, for example "[Date & Time Printed]".
QString Placeholder(const TuiResourceString& ATemplate)
{
    return '[' + ATemplate.Text() + ']';
}

// The page's functions and the sheet codes they stand for. Built on each
// use: the templates follow the interface language.
std::vector<std::pair<QString, QString>> FunctionCodes()
{
    // The machine and user names have no sheet code, so their current values are written as plain
    // text, the machine name cut to 15 characters. Without a USER variable the function is
    // replaced by nothing. The combined date and time becomes two codes, which Decode later shows
    // as two separate functions.
    return {
        {Placeholder(sgmPSDateTimePrintedTemplate), QStringLiteral("&D &T")},
        {Placeholder(sgmPSPageOfPagesTemplate), QStringLiteral("&P of &N")},
        {Placeholder(sgmPSDatePrintedTemplate), QStringLiteral("&D")},
        {Placeholder(sgmPSTimePrintedTemplate), QStringLiteral("&T")},
        {Placeholder(sgmPSPageNumberTemplate), QStringLiteral("&P")},
        {Placeholder(sgmPSTotalPagesTemplate), QStringLiteral("&N")},
        {Placeholder(sgmPSMachineNameTemplate), QSysInfo::machineHostName().left(15)},
        {Placeholder(sgmPSUserNameTemplate), qEnvironmentVariable("USER")},
    };
}

// Strips spaces, line feeds and carriage returns from the end; tabs stay. Encode uses it on both
// sides of its comparison and on what it stores.
QString WithoutTrailingBlanks(QString AText)
{
    while (!AText.isEmpty() && (AText.back() == ' ' || AText.back() == '\n' || AText.back() == '\r'))
        AText.chop(1);
    return AText;
}

} // namespace

// Yields the printing system's function rather than a date, so the value is filled in when
// printing. The page number, page count and time work the same way.
QString TgmSpreadSheetMacroConverter::EvalDate(const QString&, int&, int)
{
    return Placeholder(sgmPSDatePrintedTemplate);
}

QString TgmSpreadSheetMacroConverter::EvalPageNumber(const QString&, int&, int)
{
    return Placeholder(sgmPSPageNumberTemplate);
}

QString TgmSpreadSheetMacroConverter::EvalPageCount(const QString&, int&, int)
{
    return Placeholder(sgmPSTotalPagesTemplate);
}

// Unlike its neighbours this returns final text. FunctionCodes() has no entry for the sheet name,
// so once a section is edited the caption in it is stored as plain text.
QString TgmSpreadSheetMacroConverter::EvalSheetName(const QString&, int&, int)
{
    return FSheetCaption;
}

QString TgmSpreadSheetMacroConverter::EvalTime(const QString&, int&, int)
{
    return Placeholder(sgmPSTimePrintedTemplate);
}

void TgmSpreadSheetMacroConverter::Decode(const QString& ASheetCaption, TgmPrinterPageHeaderFooter& ATarget,
                                          const TgmSpreadSheetTableViewOptionsPrintHeaderFooterText& ASource)
{
    TgmSpreadSheetMacroConverter converter(ASheetCaption);
    for (int i = 0; i < TgmPrinterPageHeaderFooter::SectionCount; ++i)
    {
        const QString text = converter.Expand(ASource.Section(i));
        // Splitting an empty string would give a list with one empty line, so an empty section is
        // set to an empty list instead.
        ATarget.Sections[size_t(i)] = text.isEmpty() ? QStringList() : text.split('\n');
    }
}

// For example "A&B [Date & Time Printed]" becomes "A&&B &D &T". A bracket that starts no known
// function is copied as it is.
QString TgmSpreadSheetMacroConverter::ConvertToSheetMacros(const QString& AText)
{
    // One pass: a function's template may hold an "&" itself ("Date & Time
    // Printed"), which doubling the ampersands first would break.
    const auto codes = FunctionCodes();
    QString result;
    for (qsizetype i = 0; i < AText.size();)
    {
        // The break below leaves just the inner loop, so this flag tells the outer one that the
        // position has already moved past the function.
        bool replaced = false;
        if (AText[i] == '[')
            for (const auto& [placeholder, code] : codes)
                if (QStringView(AText).mid(i).startsWith(placeholder))
                {
                    result += code;
                    i += placeholder.size();
                    replaced = true;
                    break;
                }
        if (replaced)
            continue;
        // A single ampersand would start a code in the sheet's text, so a literal one is doubled.
        result += AText[i] == '&' ? QStringLiteral("&&") : QString(AText[i]);
        ++i;
    }
    return result;
}

void TgmSpreadSheetMacroConverter::Encode(const QString& ASheetCaption,
                                          TgmSpreadSheetTableViewOptionsPrintHeaderFooterText& ATarget,
                                          const TgmPrinterPageHeaderFooter& ASource)
{
    TgmSpreadSheetMacroConverter converter(ASheetCaption);
    ATarget.BeginChange();
    bool anyText = false;
    for (int i = 0; i < TgmPrinterPageHeaderFooter::SectionCount; ++i)
    {
        const QStringList& lines = ASource.Sections[size_t(i)];
        // The line feed added here does not count as a change, because the comparison strips it:
        // lines "A" and "B" give "A\nB\n", which equals an old text "A\nB".
        const QString text = lines.isEmpty() ? QString() : lines.join('\n') + '\n';
        const QString old = ATarget.Section(i);
        // Compares expanded texts, not codes. An old "&A" with the caption "Sales" matches a page
        // text "Sales" and is left alone, so it still follows the sheet name.
        if (WithoutTrailingBlanks(converter.Expand(old)) != WithoutTrailingBlanks(text))
            ATarget.SetSection(i, WithoutTrailingBlanks(ConvertToSheetMacros(text)));
        // Read back after the possible change, so sections that kept their old text count as well.
        anyText = anyText || !ATarget.Section(i).isEmpty();
    }
    // Assigned as soon as any section holds text: a footer with only a
    // centre section is a footer.
    ATarget.SetAssigned(anyText);
    ATarget.EndChange();
}

// 0.75 inch gives 750 on an inch page and 19050 on a millimetre page. The single-precision product
// falls just below 19.05, so cutting off the fraction instead of rounding would give 19049.
int gmPSInchesToPageLength(double AInches, const TgmPrinterPage& APage)
{
    double value = AInches;
    if (APage.Units == TgmPrinterPage::muMillimeters)
        value = double(float(value) * 25.4f);
    return int(std::lround(value * 1000));
}

// The inverse: 19050 on a millimetre page is 19.05 mm, or 0.75 inch. Dividing by 1000.0 keeps the
// fraction.
double gmPSPageLengthToInches(int AValue, const TgmPrinterPage& APage)
{
    const double value = AValue / 1000.0;
    return APage.Units == TgmPrinterPage::muMillimeters ? value / 25.4 : value;
}

void gmPSPrintOptionsToPrinterPage(const TgmSpreadSheetTableViewOptionsPrint& AOptions, const QString& ASheetCaption,
                                   TgmPrinterPage& APage)
{
    APage.BeginUpdate();
    const auto& printing = AOptions.Printing();
    const auto& page = AOptions.Page();
    APage.GrayShading = printing.ActualBlackAndWhite();
    APage.PageOrder = printing.ActualPageOrder() == opppOverThenDown ? TgmPrinterPage::poOverThenDown
                                                                    : TgmPrinterPage::poDownThenOver;
    APage.Orientation = page.Orientation() == oppoLandscape ? TgmPrinterPage::poLandscape : TgmPrinterPage::poPortrait;
    APage.CenterOnPageH = printing.ActualHorizontalCentered();
    APage.CenterOnPageV = printing.ActualVerticalCentered();
    // Just the values of the active mode are copied; with any other mode the page keeps its own
    // scaling.
    if (page.ScaleMode() == oppsmAdjustToScale)
    {
        APage.ScaleMode = TgmPrinterPage::smAdjust;
        APage.ScaleFactor = page.Scale();
    }
    else if (page.ScaleMode() == oppsmFitToPage)
    {
        APage.FitToPagesHorizontally = int(page.FitToWidth());
        APage.FitToPagesVertically = int(page.FitToHeight());
        APage.ScaleMode = TgmPrinterPage::smFit;
    }
    const auto& margins = page.Margins();
    // Margins that were never assigned leave the page's own margins and header and footer
    // distances in place.
    if (margins.Assigned())
    {
        APage.MarginBottom = gmPSInchesToPageLength(margins.Bottom(), APage);
        APage.MarginLeft = gmPSInchesToPageLength(margins.Left(), APage);
        APage.MarginRight = gmPSInchesToPageLength(margins.Right(), APage);
        APage.MarginTop = gmPSInchesToPageLength(margins.Top(), APage);
        APage.FooterDistance = gmPSInchesToPageLength(margins.Footer(), APage);
        APage.HeaderDistance = gmPSInchesToPageLength(margins.Header(), APage);
    }
    const auto& paper = page.Paper();
    // Three cases: no paper assigned means A4, a non-zero size ID selects a known paper, and an ID
    // of zero means a custom size given in inches.
    if (!paper.Assigned())
        APage.SetDMPaper(TgmPrinterPage::A4Paper);
    else if (paper.SizeID() != 0)
        APage.SetDMPaper(paper.SizeID());
    else
    {
        APage.DMPaper = TgmPrinterPage::UserDefinedPaper;
        APage.PageSize = QSize(gmPSInchesToPageLength(paper.CustomSize().X(), APage),
                               gmPSInchesToPageLength(paper.CustomSize().Y(), APage));
    }
    const auto& headerFooter = AOptions.HeaderFooter();
    TgmSpreadSheetMacroConverter::Decode(ASheetCaption, APage.PageFooter, headerFooter.CommonFooter());
    TgmSpreadSheetMacroConverter::Decode(ASheetCaption, APage.PageHeader, headerFooter.CommonHeader());
    // The sheet has one pair of these flags for both texts, so the footer and the header get the
    // same values.
    for (TgmPrinterPageHeaderFooter* text : {&APage.PageFooter, &APage.PageHeader})
    {
        text->AdjustOnScale = headerFooter.ActualScaleWithDocument();
        text->AlignWithMargins = headerFooter.ActualAlignWithMargins();
    }
    // Many of the values above are plain field assignments, so the change is reported here
    // explicitly, while the update is still open.
    APage.Changed();
    APage.EndUpdate();
}

void gmPSPrinterPageToPrintOptions(const TgmPrinterPage& APage, const QString& ASheetCaption,
                                   TgmSpreadSheetTableViewOptionsPrint& AOptions)
{
    auto& page = AOptions.Page();
    page.BeginChange();
    page.SetOrientation(APage.Orientation == TgmPrinterPage::poLandscape ? oppoLandscape : oppoPortrait);
    // The options hold unsigned counts: without the clamp, -1 would turn into 4294967295 pages.
    page.SetFitToHeight(quint32(std::max(0, APage.FitToPagesVertically)));
    page.SetFitToWidth(quint32(std::max(0, APage.FitToPagesHorizontally)));
    page.SetScale(APage.ScaleFactor);
    // Any mode other than adjust is stored as fit to page. The scale and the page counts are
    // written in either mode.
    page.SetScaleMode(APage.ScaleMode == TgmPrinterPage::smAdjust ? oppsmAdjustToScale : oppsmFitToPage);
    if (APage.DMPaper == TgmPrinterPage::UserDefinedPaper)
        page.Paper().CustomSize().SetPoint(QPointF(gmPSPageLengthToInches(APage.PageSize.width(), APage),
                                                   gmPSPageLengthToInches(APage.PageSize.height(), APage)));
    else
        page.Paper().SetSizeID(APage.DMPaper);
    auto& margins = page.Margins();
    margins.SetBottom(gmPSPageLengthToInches(APage.MarginBottom, APage));
    margins.SetLeft(gmPSPageLengthToInches(APage.MarginLeft, APage));
    margins.SetRight(gmPSPageLengthToInches(APage.MarginRight, APage));
    margins.SetTop(gmPSPageLengthToInches(APage.MarginTop, APage));
    margins.SetFooter(gmPSPageLengthToInches(APage.FooterDistance, APage));
    margins.SetHeader(gmPSPageLengthToInches(APage.HeaderDistance, APage));
    page.EndChange();

    auto& printing = AOptions.Printing();
    printing.BeginChange();
    printing.SetPageOrder(APage.PageOrder == TgmPrinterPage::poOverThenDown ? opppOverThenDown : opppDownThenOver);
    // These settings are written as an explicit true or false, so they no longer follow a default
    // after the transfer.
    printing.SetBlackAndWhite(APage.GrayShading ? bTrue : bFalse);
    printing.SetHorizontalCentered(APage.CenterOnPageH ? bTrue : bFalse);
    printing.SetVerticalCentered(APage.CenterOnPageV ? bTrue : bFalse);
    printing.EndChange();

    auto& headerFooter = AOptions.HeaderFooter();
    headerFooter.BeginChange();
    TgmSpreadSheetMacroConverter::Encode(ASheetCaption, headerFooter.CommonFooter(), APage.PageFooter);
    TgmSpreadSheetMacroConverter::Encode(ASheetCaption, headerFooter.CommonHeader(), APage.PageHeader);
    // Taken from the header alone, since the sheet has a single flag for both; a different value
    // on the footer is not carried over.
    headerFooter.SetAlignWithMargins(APage.PageHeader.AlignWithMargins ? bTrue : bFalse);
    headerFooter.SetScaleWithDocument(APage.PageHeader.AdjustOnScale ? bTrue : bFalse);
    // The printer page has one header and one footer, so there is nothing to fill the even-page
    // and first-page texts with.
    headerFooter.EvenPagesFooter().SetAssigned(false);
    headerFooter.EvenPagesHeader().SetAssigned(false);
    headerFooter.FirstPageFooter().SetAssigned(false);
    headerFooter.FirstPageHeader().SetAssigned(false);
    headerFooter.EndChange();
}
