#pragma once
// The header and footer half of the page setup without widgets: the entry
// text a drop-down list shows for a header or footer (its three sections
// joined by ";"), the split of a chosen entry back into sections, the
// ready-made entries, and the preview expansion of the "&" codes.
//
// Joining loses what a list entry cannot show (blanks at the ends, line
// breaks, a ";" inside a section), so a section is rewritten from an entry
// only when the user picks one; loading and saving pass sections through.

#include "spreadsheet/model/print/HeaderFooterMacros.h"

#include <QStringList>

class TgmSpreadSheetCustomView;
class TgmSpreadSheetTableViewOptionsPrintHeaderFooterText;

class TgmSpreadSheetPageSetupHeaderFooterEntries
{
public:
    static constexpr QChar Separator = u';';

    TgmSpreadSheetPageSetupHeaderFooterEntries() = delete;

    // The sections left, center, right (right first when ARightToLeft),
    // each trimmed and without line breaks, joined by ";"; empty when every
    // section is empty.
    static QString Build(const TgmSpreadSheetTableViewOptionsPrintHeaderFooterText& AText, bool ARightToLeft);
    // Sets the three sections from an entry. Fewer than three parts empty
    // every section; parts after the third are ignored. Assigned is set
    // exactly when a section is not empty.
    static void Parse(TgmSpreadSheetTableViewOptionsPrintHeaderFooterText& AText, const QString& AEntry,
                      bool ARightToLeft);
    // An empty entry, then the nine ready-made ones with AUserName filled in.
    static QStringList Templates(const QString& AUserName, bool ARightToLeft);
    // An entry with its parts in the opposite order (the list of the other
    // reading direction).
    static QString Reverse(const QString& AEntry);
    // The display name of the user who runs the program, else the login name.
    static QString UserDisplayName();
};

// Expands header and footer codes into the sample text of the preview:
// "&P" and "&N" answer 1, "&A" the sheet's caption, "&D" and "&T" the date
// and time now in the user's short formats.
class TgmSpreadSheetHeaderFooterMacroPreview : public TgmSpreadSheetAbstractHeaderFooterMacroExpander
{
public:
    explicit TgmSpreadSheetHeaderFooterMacroPreview(const QString& ASheetCaption) : FSheetCaption(ASheetCaption) {}

    // The text as the preview shows it for ASheet (nullptr: no sheet name).
    static QString Evaluate(const QString& AText, const TgmSpreadSheetCustomView* ASheet);

protected:
    QString EvalDate(const QString& S, int& AIndex, int ALength) override;
    QString EvalPageNumber(const QString& S, int& AIndex, int ALength) override;
    QString EvalPageCount(const QString& S, int& AIndex, int ALength) override;
    QString EvalSheetName(const QString& S, int& AIndex, int ALength) override;
    QString EvalTime(const QString& S, int& AIndex, int ALength) override;

private:
    QString FSheetCaption;
};
