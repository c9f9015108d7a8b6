/*
 * Turns the target behind a 3-D reference into the text written before a cell, and finds the live
 * sheet or external link it stands for. The target is reached through the object link in FLink:
 * Data may answer the placeholder of a dead target, ActualData filters that out, and Sheet and
 * ExternalLink cast what remains. The ToString methods use both, to tell a missing target from a
 * dead one. External texts also depend on the owner token, through which they reach the settings
 * and the workbook's list.
 */
#include "spreadsheet/formulas/ReferenceLinks.h"

#include "spreadsheet/formulas/CustomFormulaController.h"
#include "spreadsheet/formulas/FormulaToken.h"
#include "spreadsheet/model/CustomView.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/references/ReferenceText.h"
#include "spreadsheet/model/SpreadSheet.h"

TgmSpreadSheet3DReferenceCustomLink::TgmSpreadSheet3DReferenceCustomLink(const TgmSpreadSheetObjectLinkRef& AData)
    : FLink(AData)
{
}

QString TgmSpreadSheet3DReferenceCustomLink::ReferencePrefix() const
{
    // A bare sheet name gets its separator here: Sheet1 becomes Sheet1!, while #REF! already ends
    // in one and stays as it is.
    QString s = ToString();
    if (!s.isEmpty() && !s.endsWith(u'!'))
        s += u'!';
    return s;
}

TgmSpreadSheetLinkTarget* TgmSpreadSheet3DReferenceCustomLink::ActualData() const
{
    TgmSpreadSheetLinkTarget* data = Data();
    return TgmSpreadSheetInvalidObject::IsLive(data) ? data : nullptr;
}

// ---------------------------------------------------------------------------

TgmSpreadSheet3DReferenceLink::TgmSpreadSheet3DReferenceLink(TgmSpreadSheetCustomView* AView)
    : TgmSpreadSheet3DReferenceCustomLink(AView ? AView->ReferenceLink() : TgmSpreadSheetObjectLinkRef())
{
}

// The owner is not carried over; the token that takes the clone sets itself as owner in its
// constructor.
std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> TgmSpreadSheet3DReferenceLink::Clone() const
{
    return std::make_unique<TgmSpreadSheet3DReferenceLink>(FLink);
}

TgmSpreadSheetCustomView* TgmSpreadSheet3DReferenceLink::Sheet() const
{
    return dynamic_cast<TgmSpreadSheetCustomView*>(ActualData());
}

QString TgmSpreadSheet3DReferenceLink::ToString() const
{
    TgmSpreadSheetLinkTarget* data = Data();
    if (!data)
        return QString();
    // Data is set but may be the placeholder; Sheet is then nil, the prefix stays empty and the
    // text falls to #REF!.
    TgmSpreadSheetCustomView* sheet = Sheet();
    QString prefix;
    if (sheet)
        prefix = TgmSpreadSheetReferenceAsString::BuildViewReference(
            sheet->Caption(), sheet->IsCaptionTextDelimited() || gmSpreadSheetViewNameNeedsQuotes(sheet->Caption()));
    return prefix.isEmpty() ? QStringLiteral("#REF!") : prefix;
}

std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> TgmSpreadSheet3DReferenceAutoLink::Clone() const
{
    return std::make_unique<TgmSpreadSheet3DReferenceAutoLink>(FLink);
}

// ---------------------------------------------------------------------------

TgmSpreadSheet3DExternalReferenceLink::TgmSpreadSheet3DExternalReferenceLink(TgmSpreadSheetExternalLink* ALink,
                                                                             const QString& AName)
    : TgmSpreadSheet3DReferenceCustomExternalLink(ALink ? ALink->Link() : TgmSpreadSheetObjectLinkRef(), AName)
{
}

std::unique_ptr<TgmSpreadSheet3DReferenceCustomLink> TgmSpreadSheet3DExternalReferenceLink::Clone() const
{
    auto link = std::make_unique<TgmSpreadSheet3DExternalReferenceLink>(FLink, FName);
    // Not a constructor argument, so it is copied here; without it a clone with a dead target
    // would lose its [n].
    link->FWrittenIndex = FWrittenIndex;
    return link;
}

TgmSpreadSheetExternalLink* TgmSpreadSheet3DExternalReferenceLink::ExternalLink() const
{
    return dynamic_cast<TgmSpreadSheetExternalLink*>(ActualData());
}

QString TgmSpreadSheet3DExternalReferenceLink::ToString() const
{
    TgmSpreadSheetLinkTarget* data = Data();
    if (!data)
        return FName;
    TgmSpreadSheetExternalLink* link = ExternalLink();
    if (!link && FWrittenIndex > 0) {
        // Sheet3 alone would name a sheet of this workbook.
        const QString workbook = u'[' + QString::number(FWrittenIndex) + u']';
        return FName.isEmpty() ? workbook : workbook + FName + u'!';
    }
    if (!link)
        return FName.isEmpty() ? QStringLiteral("#REF!") : FName;
    QString workbook;
    // Without an owner there are no settings, and the numbered form below is used.
    const TgmSpreadSheetFormatSettings* settings = FOwner ? FOwner->FormatSettings() : nullptr;
    if (settings && settings->ExpandExternalLinks()) {
        const QString target = link->ActualTarget();
        workbook = target.startsWith(QStringLiteral("file:"), Qt::CaseInsensitive) ? target : u'[' + target + u']';
    } else {
        // Stays -1 when no workbook is reached or the link is not in its list, which writes [0];
        // the first link in the list writes [1].
        int index = -1;
        TgmCustomSpreadSheet* book = nullptr;
        if (FOwner && FOwner->Owner())
            if (TgmSpreadSheetCustomFormulaController* controller = FOwner->Owner()->Controller())
                book = controller->SpreadSheet();
        if (book && book->ExternalLinks())
            for (int i = 0; i < book->ExternalLinks()->Count(); ++i)
                if (book->ExternalLinks()->GetItem(i) == link)
                    index = i;
        workbook = u'[' + QString::number(index + 1) + u']';
    }
    return FName.isEmpty() ? workbook : workbook + FName + u'!';
}
