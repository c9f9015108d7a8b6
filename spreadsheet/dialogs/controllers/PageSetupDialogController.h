#pragma once
// The Page Setup dialog without widgets: the state of every control
// (TgmSpreadSheetPageSetupDialogValues), loaded from a sheet's print options
// and saved back as one undo step.
//
// Saving writes only what the dialog can say without loss. Margins are shown
// rounded to a tenth of the display unit, so a margin the user left alone
// keeps its stored value (6.35 mm stays 6.35 mm, not 6.4 mm), and margins
// never assigned stay unassigned while none is changed. The same holds for a
// paper left as loaded. Headers and footers are kept in working copies that
// change only when the user picks a list entry or edits them.

#include "platform/printing/Papers.h"
#include "spreadsheet/model/print/HeaderFooterOptions.h"
#include "spreadsheet/model/print/PrintOptions.h"

#include <QString>
#include <array>
#include <memory>

class TgmSpreadSheetTableView;
class TgmSpreadSheetTableViewOptionsPrint;

// The controls of the dialog, margins in the display unit.
struct TgmSpreadSheetPageSetupDialogValues
{
    // Page
    bool Landscape = false;
    bool FitToPage = false;
    int Scale = 100;
    int PagesWide = 1;
    int PagesTall = 1;
    // Index into TgmPapers::Items, -1 for none.
    int PaperIndex = -1;
    QString FirstPageNumber;
    // Margins, by the indexes of TgmSpreadSheetTableViewOptionsPrintPageMargins.
    std::array<double, TgmSpreadSheetTableViewOptionsPrintPageMargins::mCount> Margins{};
    bool CenterHorizontally = false;
    bool CenterVertically = false;
    // Header/Footer
    bool AlignWithMargins = true;
    bool ScaleWithDocument = true;
    // Sheet
    QString PrintArea;
    QString RowsToRepeat;
    QString ColumnsToRepeat;
    bool GridLines = false;
    bool Headings = false;
    bool BlackAndWhite = false;
    bool Draft = false;
    TgmSpreadSheetTableViewOptionsPrintSourceCellComments CellComments = psccNone;
    TgmSpreadSheetTableViewOptionsPrintSourceErrorIndication ErrorIndication = pseiDisplayText;
    bool DownThenOver = true;
};

class TgmSpreadSheetPageSetupDialogController
{
public:
    using TText = TgmSpreadSheetTableViewOptionsPrintHeaderFooterText;

    // AUnits: the display unit of margins; AR1C1: how area texts read.
    TgmSpreadSheetPageSetupDialogController(const TgmCustomUnits& AUnits, bool AR1C1ReferenceStyle,
                                            const TgmDefaultPageInfo& ADefaults = TgmPrintingDefaults::GetDefaultPageInfo());

    const TgmCustomUnits& Units() const { return *FUnits; }
    bool R1C1ReferenceStyle() const { return FR1C1ReferenceStyle; }
    // A margin in the display unit, rounded as the dialog shows it.
    double ToDisplay(double AInches) const;

    // Fills the values and the header/footer copies from AOptions.
    TgmSpreadSheetPageSetupDialogValues Load(const TgmSpreadSheetTableViewOptionsPrint& AOptions);
    // True when every area text is valid: empty or one area.
    bool ValidatePrintArea(const QString& AText) const;
    bool Validate(const TgmSpreadSheetPageSetupDialogValues& AValues) const;
    // Writes the values and the header/footer copies into AOptions, inside
    // its update lock. Answers false, writing nothing, when Validate fails.
    bool Save(const TgmSpreadSheetPageSetupDialogValues& AValues, TgmSpreadSheetTableViewOptionsPrint& AOptions);
    // Save on a sheet's print options as one undo step.
    bool Apply(const TgmSpreadSheetPageSetupDialogValues& AValues, TgmSpreadSheetTableView& ASheet);

    // The working copies of the common header and footer.
    TText& PageHeader() { return *FPageHeader; }
    TText& PageFooter() { return *FPageFooter; }

private:
    void LoadPage(const TgmSpreadSheetTableViewOptionsPrint& AOptions, TgmSpreadSheetPageSetupDialogValues& AValues);
    void LoadMargins(const TgmSpreadSheetTableViewOptionsPrint& AOptions, TgmSpreadSheetPageSetupDialogValues& AValues);
    void LoadHeaderFooter(const TgmSpreadSheetTableViewOptionsPrint& AOptions,
                          TgmSpreadSheetPageSetupDialogValues& AValues);
    void LoadSheet(const TgmSpreadSheetTableViewOptionsPrint& AOptions, TgmSpreadSheetPageSetupDialogValues& AValues);
    void SavePage(const TgmSpreadSheetPageSetupDialogValues& AValues, TgmSpreadSheetTableViewOptionsPrint& AOptions);
    void SaveMargins(const TgmSpreadSheetPageSetupDialogValues& AValues, TgmSpreadSheetTableViewOptionsPrint& AOptions);
    void SaveHeaderFooter(const TgmSpreadSheetPageSetupDialogValues& AValues,
                          TgmSpreadSheetTableViewOptionsPrint& AOptions);
    void SaveSheet(const TgmSpreadSheetPageSetupDialogValues& AValues, TgmSpreadSheetTableViewOptionsPrint& AOptions);
    QString AreaText(const TgmSpreadSheetTableViewOptionsPrintRect& AArea) const;
    // Empty text resets the area; an unreadable one leaves it.
    void SaveArea(const QString& AText, TgmSpreadSheetTableViewOptionsPrintRect& AArea) const;

    const TgmCustomUnits* FUnits;
    bool FR1C1ReferenceStyle;
    TgmDefaultPageInfo FDefaults;
    std::unique_ptr<TText> FPageHeader;
    std::unique_ptr<TText> FPageFooter;
    // What Load showed, to tell the controls the user changed.
    TgmSpreadSheetPageSetupDialogValues FLoaded;
    // The margins in inches behind FLoaded.Margins (the sheet's or the defaults).
    std::array<double, TgmSpreadSheetTableViewOptionsPrintPageMargins::mCount> FLoadedInches{};
    quint32 FLoadedFitToWidth = 0;
    quint32 FLoadedFitToHeight = 0;
};
