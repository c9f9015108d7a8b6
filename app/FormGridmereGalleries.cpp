// The main form's galleries: each gallery command gets its drop-down (the
// ribbon's buttons of the command open it), with the pictures of the
// program's glyphs; Size and Margins end with their page-setup commands.
#include "app/FormGridmere.h"

#include "app/RibbonGlyphs.h"
#include "platform/widgets/ActionList.h"
#include "platform/widgets/RibbonGallery.h"
#include "spreadsheet/actions/GalleryActions.h"

#include <QAction>

namespace {

// The pictures the galleries name, by the first part of their names.
QIcon GalleryImage(const QString& AName)
{
    const std::pair<const char*, TRibbonGlyph> images[] = {
        {"Pages\\PaperKind", rgPaperSize},           {"Pages\\PageMargins", rgMargins},
        {"Pages\\PageOrientation", rgOrientation}, {"Function Library\\AutoSum", rgAutoSum},
    };
    for (const auto& [prefix, glyph] : images)
        if (AName.startsWith(QLatin1String(prefix)))
            return gmRibbonGlyph(glyph);
    return QIcon();
}

} // namespace

void TFormGridmere::BindGalleries()
{
    const TFormAction galleries[] = {
        faPageMarginsGallery,          faPageOrientationGallery,      faPaperSizeGallery,
        faAutoSumGallery,              faFinancialFunctionsGallery,   faLogicalFunctionsGallery,
        faTextFunctionsGallery,        faDateTimeFunctionsGallery,    faLookupAndReferenceFunctionsGallery,
        faMathAndTrigFunctionsGallery, faStatisticalFunctionsGallery, faInformationFunctionsGallery,
        faCompatibilityFunctionsGallery,
    };
    for (TFormAction key : galleries) {
        auto* gallery = new TuiRibbonGallery(FActions[key], this);
        gallery->ImageResolver = GalleryImage;
    }
    const std::pair<TFormAction, TgmBasicAction*> more[] = {
        {faPaperSizeGallery, new TgmSpreadSheetMorePaperSizes(this)},
        {faPageMarginsGallery, new TgmSpreadSheetMorePageMargins(this)},
    };
    for (const auto& [key, command] : more) {
        command->setObjectName(command == more[0].second ? QStringLiteral("TgmSpreadSheetMorePaperSizes")
                                                         : QStringLiteral("TgmSpreadSheetMorePageMargins"));
        FActionList->Add(command);
        command->Update();
        static_cast<TuiRibbonGallery*>(FActions[key]->menu())->AddCommand(command);
    }
}
