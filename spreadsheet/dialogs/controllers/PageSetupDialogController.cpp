/*
 * Carries print options from a sheet into the plain values a dialog edits, and back. Load also
 * remembers what it showed, along with the unrounded margins and the raw fit-to-page counts; Save
 * compares the edited values with that memory, so that rounding or substitution for display does
 * not alter settings the user left alone. Load therefore has to run before Save or Apply, with the
 * same options. Header and footer texts travel in the controller's own objects instead of the
 * values. Apply wraps Save in a history action.
 */
#include "spreadsheet/dialogs/controllers/PageSetupDialogController.h"

#include "platform/DefaultBoolean.h"
#include "platform/ScopeExit.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/history/History.h"
#include "spreadsheet/model/history/HistoryActions.h"
#include "spreadsheet/model/history/HistoryCommands.h"
#include "spreadsheet/model/references/ReferenceParser.h"
#include "spreadsheet/model/references/ReferenceText.h"

#include <algorithm>
#include <cmath>

namespace {

using TMargins = TgmSpreadSheetTableViewOptionsPrintPageMargins;

// Margin values of the spins count as equal below this: they carry one
// decimal of the display unit.
constexpr double MarginTolerance = 1e-6;

} // namespace

// Only the address of AUnits is kept, so that object must outlive the controller.
TgmSpreadSheetPageSetupDialogController::TgmSpreadSheetPageSetupDialogController(const TgmCustomUnits& AUnits,
                                                                                 bool AR1C1ReferenceStyle,
                                                                                 const TgmDefaultPageInfo& ADefaults)
    : FUnits(&AUnits), FR1C1ReferenceStyle(AR1C1ReferenceStyle), FDefaults(ADefaults),
      FPageHeader(std::make_unique<TText>(nullptr, nullptr)), FPageFooter(std::make_unique<TText>(nullptr, nullptr))
{
}

double TgmSpreadSheetPageSetupDialogController::ToDisplay(double AInches) const
{
    // One decimal of the display unit: 0.75 inches is 1.905 cm and shows as 1.9. The step loses
    // precision, which is why LoadMargins keeps the inches as well.
    return std::round(FUnits->FromInches(AInches) * 10) / 10;
}

TgmSpreadSheetPageSetupDialogValues TgmSpreadSheetPageSetupDialogController::Load(
    const TgmSpreadSheetTableViewOptionsPrint& AOptions)
{
    TgmSpreadSheetPageSetupDialogValues values;
    LoadPage(AOptions, values);
    LoadMargins(AOptions, values);
    LoadHeaderFooter(AOptions, values);
    LoadSheet(AOptions, values);
    // Taken after all four parts are filled in, since SavePage and SaveMargins measure the user's
    // changes against this copy.
    FLoaded = values;
    return values;
}

void TgmSpreadSheetPageSetupDialogController::LoadPage(const TgmSpreadSheetTableViewOptionsPrint& AOptions,
                                                       TgmSpreadSheetPageSetupDialogValues& AValues)
{
    const TgmSpreadSheetTableViewOptionsPrintPage& page = AOptions.Page();
    AValues.FitToPage = page.ScaleMode() == oppsmFitToPage;
    // Outside the adjust-to-scale mode the stored scale is not shown; the box starts at 100.
    AValues.Scale = page.ScaleMode() == oppsmAdjustToScale ? page.Scale() : 100;
    // Without fit to page both counts keep the defaults of the values structure, and SavePage must
    // not take them for loaded ones.
    if (AValues.FitToPage)
    {
        AValues.PagesWide = int(std::max<quint32>(page.FitToWidth(), 1));
        AValues.PagesTall = int(std::max<quint32>(page.FitToHeight(), 1));
    }
    // The raw counts are kept because the spins cannot tell a stored 0 from a stored 1.
    FLoadedFitToWidth = page.FitToWidth();
    FLoadedFitToHeight = page.FitToHeight();
    AValues.Landscape = page.Orientation() == oppoLandscape;
    // An empty box stands for a stored 0; SavePage turns it back into 0.
    AValues.FirstPageNumber = page.FirstPageNumber() == 0 ? QString() : QString::number(page.FirstPageNumber());
    // The default paper shows only while the options have none assigned. An assigned paper without
    // a positive code shows as the custom size.
    int paper = FDefaults.DMPaper;
    if (page.Paper().Assigned())
        paper = page.Paper().SizeID() <= 0 ? TgmPapers::CustomPaper : page.Paper().SizeID();
    AValues.PaperIndex = TgmPapers::FindByDMPaper(paper);
}

void TgmSpreadSheetPageSetupDialogController::LoadMargins(const TgmSpreadSheetTableViewOptionsPrint& AOptions,
                                                          TgmSpreadSheetPageSetupDialogValues& AValues)
{
    const TMargins& margins = AOptions.Page().Margins();
    if (margins.Assigned())
    {
        // FLoadedInches, the dialog's margins and the options all share the TMargins index, so one
        // loop variable serves all of them here and in SaveMargins.
        for (int i = 0; i < TMargins::mCount; ++i)
            FLoadedInches[size_t(i)] = margins.Margin(i);
    }
    else
    {
        // The defaults come in thousandths of an inch: 750 becomes 0.75.
        FLoadedInches[TMargins::mTop] = FDefaults.MarginTop / 1000.0;
        FLoadedInches[TMargins::mBottom] = FDefaults.MarginBottom / 1000.0;
        FLoadedInches[TMargins::mLeft] = FDefaults.MarginLeft / 1000.0;
        FLoadedInches[TMargins::mRight] = FDefaults.MarginRight / 1000.0;
        FLoadedInches[TMargins::mHeader] = FDefaults.MarginHeader / 1000.0;
        FLoadedInches[TMargins::mFooter] = FDefaults.MarginFooter / 1000.0;
    }
    for (size_t i = 0; i < FLoadedInches.size(); ++i)
        AValues.Margins[i] = ToDisplay(FLoadedInches[i]);
    AValues.CenterHorizontally = AOptions.Printing().ActualHorizontalCentered();
    AValues.CenterVertically = AOptions.Printing().ActualVerticalCentered();
}

void TgmSpreadSheetPageSetupDialogController::LoadHeaderFooter(const TgmSpreadSheetTableViewOptionsPrint& AOptions,
                                                               TgmSpreadSheetPageSetupDialogValues& AValues)
{
    const TgmSpreadSheetTableViewOptionsPrintHeaderFooter& headerFooter = AOptions.HeaderFooter();
    // Both texts are held in the controller, outside AValues, and SaveHeaderFooter writes them
    // from there.
    FPageFooter->Assign(headerFooter.CommonFooter());
    FPageHeader->Assign(headerFooter.CommonHeader());
    AValues.AlignWithMargins = headerFooter.ActualAlignWithMargins();
    AValues.ScaleWithDocument = headerFooter.ActualScaleWithDocument();
}

void TgmSpreadSheetPageSetupDialogController::LoadSheet(const TgmSpreadSheetTableViewOptionsPrint& AOptions,
                                                        TgmSpreadSheetPageSetupDialogValues& AValues)
{
    const TgmSpreadSheetTableViewOptionsPrintSource& source = AOptions.Source();
    const TgmSpreadSheetTableViewOptionsPrintPrinting& printing = AOptions.Printing();
    AValues.PrintArea = AreaText(source.Area());
    AValues.RowsToRepeat = AreaText(source.RowsToRepeat());
    AValues.ColumnsToRepeat = AreaText(source.ColumnsToRepeat());
    AValues.GridLines = source.ActualGridLines();
    AValues.Headings = source.ActualHeaders();
    AValues.ErrorIndication = source.ActualErrorIndication();
    AValues.CellComments = source.CellComments();
    AValues.BlackAndWhite = printing.ActualBlackAndWhite();
    AValues.Draft = printing.ActualDraft();
    // Every order except over-then-down shows as down-then-over.
    AValues.DownThenOver = printing.ActualPageOrder() != opppOverThenDown;
}

QString TgmSpreadSheetPageSetupDialogController::AreaText(const TgmSpreadSheetTableViewOptionsPrintRect& AArea) const
{
    // An unassigned area becomes an empty text, which SaveArea turns back into a reset, so an
    // untouched box keeps the area unassigned.
    if (!AArea.Assigned())
        return QString();
    return gmSpreadSheetAreaReferenceToString(AArea.Rect(), FR1C1ReferenceStyle);
}

bool TgmSpreadSheetPageSetupDialogController::ValidatePrintArea(const QString& AText) const
{
    TRect area;
    // An empty box is valid and means no print area. The parsed rectangle is dropped here;
    // SaveArea parses the text again.
    return AText.trimmed().isEmpty() || gmSpreadSheetTryParseAreaReference(AText.trimmed(), FR1C1ReferenceStyle, area);
}

bool TgmSpreadSheetPageSetupDialogController::Validate(const TgmSpreadSheetPageSetupDialogValues& AValues) const
{
    // Only the print area can reject the dialog. Texts for the repeated rows and columns are not
    // checked here; SaveArea keeps the stored area when one of them does not parse.
    return ValidatePrintArea(AValues.PrintArea);
}

bool TgmSpreadSheetPageSetupDialogController::Save(const TgmSpreadSheetPageSetupDialogValues& AValues,
                                                   TgmSpreadSheetTableViewOptionsPrint& AOptions)
{
    // Checked before the update begins, so rejected values leave the options unchanged.
    if (!Validate(AValues))
        return false;
    AOptions.BeginUpdate();
    // Ends the update on every way out of the function, including an exception from one of the
    // steps below.
    TuiScopeExit endUpdate([&AOptions] { AOptions.EndUpdate(); });
    SavePage(AValues, AOptions);
    SaveMargins(AValues, AOptions);
    SaveHeaderFooter(AValues, AOptions);
    SaveSheet(AValues, AOptions);
    return true;
}

bool TgmSpreadSheetPageSetupDialogController::Apply(const TgmSpreadSheetPageSetupDialogValues& AValues,
                                                    TgmSpreadSheetTableView& ASheet)
{
    // Save validates again, but by then the history action would be open and its command added for
    // a change that never happens.
    if (!Validate(AValues))
        return false;
    TgmSpreadSheetTableViewOptionsPrint& options = *ASheet.OptionsPrint();
    TgmSpreadSheetHistory* history = ASheet.SpreadSheet()->History();
    if (history)
        history->BeginAction<TgmSpreadSheetHistoryChangePrintingOptionsAction>();
    // Runs after Save has returned and closed its own update, so all option changes fall inside
    // the history action. Without a history it does nothing.
    TuiScopeExit endAction([history] {
        if (history)
            history->EndAction();
    });
    // The command is built from the options while they still hold the old values, so this has to
    // stay ahead of Save.
    if (history && history->CanAddCommand())
        history->AddCommand(std::make_unique<TgmSpreadSheetHistoryChangePrintingOptionsCommand>(options));
    return Save(AValues, options);
}

void TgmSpreadSheetPageSetupDialogController::SavePage(const TgmSpreadSheetPageSetupDialogValues& AValues,
                                                       TgmSpreadSheetTableViewOptionsPrint& AOptions)
{
    TgmSpreadSheetTableViewOptionsPrintPage& page = AOptions.Page();
    bool isNumber = false;
    // Anything that is not an unsigned number counts as no number: " 5 " stores 5, while "", "abc"
    // and "-2" store 0.
    const uint first = AValues.FirstPageNumber.trimmed().toUInt(&isNumber);
    page.SetFirstPageNumber(isNumber ? first : 0);
    if (AValues.FitToPage)
    {
        // A stored 0 ("as many pages as needed") shows as 1 in the spin; it
        // is kept unless the user changes that spin.
        const bool keepFit = FLoaded.FitToPage;
        // With 0 stored and 1 shown, leaving the spin at 1 writes 0 again, and setting it to 3
        // writes 3. When the options were not in fit mode at loading, the spins never showed the
        // stored counts, so the spin's value is written even if it equals the loaded one.
        page.SetFitToWidth(keepFit && AValues.PagesWide == FLoaded.PagesWide ? FLoadedFitToWidth
                                                                             : quint32(std::max(AValues.PagesWide, 1)));
        page.SetFitToHeight(keepFit && AValues.PagesTall == FLoaded.PagesTall ? FLoadedFitToHeight
                                                                              : quint32(std::max(AValues.PagesTall, 1)));
    }
    else
        page.SetScale(AValues.Scale);
    const std::vector<TgmPaper>& papers = TgmPapers::Items();
    // A paper left as loaded stays as stored, assigned or not; the custom
    // size has no code to store.
    if (AValues.PaperIndex != FLoaded.PaperIndex && AValues.PaperIndex >= 0 &&
        AValues.PaperIndex < int(papers.size()) && papers[size_t(AValues.PaperIndex)].DMPaper != TgmPapers::CustomPaper)
        page.Paper().SetSizeID(papers[size_t(AValues.PaperIndex)].DMPaper);
    page.SetOrientation(AValues.Landscape ? oppoLandscape : oppoDefault);
}

void TgmSpreadSheetPageSetupDialogController::SaveMargins(const TgmSpreadSheetPageSetupDialogValues& AValues,
                                                          TgmSpreadSheetTableViewOptionsPrint& AOptions)
{
    // Starts from the unrounded inches so that editing one margin does not round the others. A top
    // margin of 0.7 inches shows as 1.8 cm; if only the left one is edited, the top is written as
    // 0.7 and not as 1.8 / 2.54, about 0.709.
    std::array<double, TMargins::mCount> inches = FLoadedInches;
    bool changed = false;
    for (size_t i = 0; i < inches.size(); ++i)
    {
        // Compared in display units with the value that was shown. Comparing with the stored
        // inches would take the display rounding for an edit.
        if (std::abs(AValues.Margins[i] - FLoaded.Margins[i]) <= MarginTolerance)
            continue;
        inches[i] = FUnits->ToInches(AValues.Margins[i]);
        changed = true;
    }
    // Without an edit no margin is written, so margins that were unassigned and shown from the
    // defaults stay that way. A single edit writes the whole set, because the options hold either
    // all margins or none.
    if (changed)
    {
        TMargins& margins = AOptions.Page().Margins();
        margins.BeginChange();
        for (int i = 0; i < TMargins::mCount; ++i)
            margins.SetMargin(i, inches[size_t(i)]);
        margins.EndChange();
    }
    AOptions.Printing().SetHorizontalCentered(gmToDefaultBoolean(AValues.CenterHorizontally));
    AOptions.Printing().SetVerticalCentered(gmToDefaultBoolean(AValues.CenterVertically));
}

void TgmSpreadSheetPageSetupDialogController::SaveHeaderFooter(const TgmSpreadSheetPageSetupDialogValues& AValues,
                                                               TgmSpreadSheetTableViewOptionsPrint& AOptions)
{
    TgmSpreadSheetTableViewOptionsPrintHeaderFooter& headerFooter = AOptions.HeaderFooter();
    headerFooter.SetCommonFooter(*FPageFooter);
    headerFooter.SetCommonHeader(*FPageHeader);
    headerFooter.SetAlignWithMargins(gmToDefaultBoolean(AValues.AlignWithMargins));
    headerFooter.SetScaleWithDocument(gmToDefaultBoolean(AValues.ScaleWithDocument));
}

void TgmSpreadSheetPageSetupDialogController::SaveSheet(const TgmSpreadSheetPageSetupDialogValues& AValues,
                                                        TgmSpreadSheetTableViewOptionsPrint& AOptions)
{
    TgmSpreadSheetTableViewOptionsPrintSource& source = AOptions.Source();
    TgmSpreadSheetTableViewOptionsPrintPrinting& printing = AOptions.Printing();
    // Unlike the margins, the three areas are rewritten from their texts even when unedited; the
    // reference style must therefore be the one AreaText used.
    SaveArea(AValues.PrintArea, source.Area());
    SaveArea(AValues.RowsToRepeat, source.RowsToRepeat());
    SaveArea(AValues.ColumnsToRepeat, source.ColumnsToRepeat());
    source.SetGridLines(gmToDefaultBoolean(AValues.GridLines));
    source.SetHeaders(gmToDefaultBoolean(AValues.Headings));
    source.SetCellComments(AValues.CellComments);
    source.SetErrorIndication(AValues.ErrorIndication);
    printing.SetBlackAndWhite(gmToDefaultBoolean(AValues.BlackAndWhite));
    printing.SetDraft(gmToDefaultBoolean(AValues.Draft));
    printing.SetPageOrder(AValues.DownThenOver ? opppDownThenOver : opppOverThenDown);
}

// Three outcomes: an empty text resets the area, a text that does not parse leaves it as it was,
// and a valid reference replaces it. Ends parsed as Left 2 and Right 0 are stored as 0 to 2, and a
// bottom end beyond gmSpreadSheetMaxRowIndex is cut back to it.
void TgmSpreadSheetPageSetupDialogController::SaveArea(const QString& AText,
                                                       TgmSpreadSheetTableViewOptionsPrintRect& AArea) const
{
    const QString text = AText.trimmed();
    if (text.isEmpty())
    {
        AArea.Reset();
        return;
    }
    TRect area;
    if (!gmSpreadSheetTryParseAreaReference(text, FR1C1ReferenceStyle, area))
        return;
    // The parser answers the ends as typed ("C3:A1") and whole rows or
    // columns as open-ended; the area is kept ordered and on the sheet.
    AArea.SetRect(TRect(std::clamp(std::min(area.Left, area.Right), 0, gmSpreadSheetMaxColumnIndex),
                        std::clamp(std::min(area.Top, area.Bottom), 0, gmSpreadSheetMaxRowIndex),
                        std::clamp(std::max(area.Left, area.Right), 0, gmSpreadSheetMaxColumnIndex),
                        std::clamp(std::max(area.Top, area.Bottom), 0, gmSpreadSheetMaxRowIndex)));
}
