/*
 * Holds the header and footer texts of the print options and passes their changes on to the owner.
 * The group owns six text objects, each created with a handler that leads back to the group.
 * Public Assign and Reset of the base class open a change bracket and then call the DoAssign and
 * DoReset found here, so these can touch several fields and still be reported together. A text
 * also carries an assigned flag, which has to be copied or cleared along with its sections.
 */
#include "spreadsheet/model/print/HeaderFooterOptions.h"

#include "platform/Exception.h"

#include <algorithm>

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableViewOptionsPrintHeaderFooterText

TgmSpreadSheetTableViewOptionsPrintHeaderFooterText::TgmSpreadSheetTableViewOptionsPrintHeaderFooterText(
    TgmSpreadSheetTableViewOptionsPrintChangeEvent AChangeHandler, TuiPersistent* ASender)
    : TgmSpreadSheetTableViewOptionsPrintAssignablePersistent(std::move(AChangeHandler), ASender)
{
    InitializeDefaults();
}

const QString& TgmSpreadSheetTableViewOptionsPrintHeaderFooterText::Section(int AIndex) const
{
    uiCheckIndex(AIndex, SectionCount);
    return FSections[AIndex];
}

void TgmSpreadSheetTableViewOptionsPrintHeaderFooterText::SetSection(int AIndex, const QString& AValue)
{
    uiCheckIndex(AIndex, SectionCount);
    // The bracket joins the text and the flag into one change. The flag is set even for an empty
    // AValue, so a text set to nothing differs from one never set.
    BeginChange();
    SetField(FSections[AIndex], AValue);
    SetAssigned(true);
    EndChange();
}

void TgmSpreadSheetTableViewOptionsPrintHeaderFooterText::DoReset()
{
    // The sections are emptied directly: through SetSection they would
    // assign the text that the reset is about to unassign.
    for (QString& section : FSections) {
        if (!section.isEmpty()) {
            section.clear();
            Changed();
        }
    }
    SetAssigned(false);
}

void TgmSpreadSheetTableViewOptionsPrintHeaderFooterText::DoAssign(
    const TgmSpreadSheetTableViewOptionsPrintCustomPersistent& ASource)
{
    const auto& source = static_cast<const TgmSpreadSheetTableViewOptionsPrintHeaderFooterText&>(ASource);
    // Not through SetSection, which would mark this text as assigned even when the source is not.
    for (int i = 0; i < SectionCount; ++i)
        SetField(FSections[i], source.FSections[i]);
    SetAssigned(source.Assigned());
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetTableViewOptionsPrintHeaderFooter

TgmSpreadSheetTableViewOptionsPrintHeaderFooter::TgmSpreadSheetTableViewOptionsPrintHeaderFooter(
    TgmSpreadSheetTableViewOptionsPrintChangeEvent AChangeHandler, TuiPersistent* ASender)
    : TgmSpreadSheetTableViewOptionsPrintCustomPersistent(std::move(AChangeHandler), ASender)
{
    // The texts must exist before InitializeDefaults, whose DoReset dereferences each of them.
    for (auto& text : FTexts)
        text = std::make_unique<TText>(ChildChangeHandler(), this);
    InitializeDefaults();
}

bool TgmSpreadSheetTableViewOptionsPrintHeaderFooter::Assigned() const
{
    return FAlignWithMargins != bDefault || FScaleWithDocument != bDefault ||
           std::any_of(FTexts.begin(), FTexts.end(), [](const auto& text) { return text->Assigned(); });
}

void TgmSpreadSheetTableViewOptionsPrintHeaderFooter::DoReset()
{
    SetAlignWithMargins(bDefault);
    SetScaleWithDocument(bDefault);
    // Reset rather than DoReset, so that each text gathers its own changes before it tells the
    // group.
    for (auto& text : FTexts)
        text->Reset();
}

void TgmSpreadSheetTableViewOptionsPrintHeaderFooter::DoAssign(
    const TgmSpreadSheetTableViewOptionsPrintCustomPersistent& ASource)
{
    const auto& source = static_cast<const TgmSpreadSheetTableViewOptionsPrintHeaderFooter&>(ASource);
    SetAlignWithMargins(source.FAlignWithMargins);
    SetScaleWithDocument(source.FScaleWithDocument);
    // Contents are copied into the existing objects, which keep their own change handlers and stay
    // valid for callers holding references.
    for (int i = 0; i < tCount; ++i)
        FTexts[i]->Assign(*source.FTexts[i]);
}
