// The main form's galleries: each gallery command gets its drop-down (the
// ribbon's buttons of the command open it), with the pictures of the
// program's glyphs or, for conditional formatting, the pictures drawn from
// the rules' colours and icons; Size and Margins end with their page-setup
// commands, each conditional-formatting gallery with its More Rules...
#include "app/FormGridmere.h"

#include "app/RibbonGlyphs.h"
#include "platform/widgets/ActionList.h"
#include "platform/widgets/RibbonGallery.h"
#include "spreadsheet/actions/ConditionalFormattingActions.h"
#include "spreadsheet/actions/ConditionalFormattingGalleryActions.h"
#include "spreadsheet/actions/ConditionalFormattingGalleryImages.h"
#include "spreadsheet/actions/GalleryActions.h"

#include <QAction>
#include <QPixmap>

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
    const QImage picture = gmSpreadSheetConditionalFormattingGalleryImage(AName);
    return picture.isNull() ? QIcon() : QIcon(QPixmap::fromImage(picture));
}

// The conditional-formatting galleries with the pictures of their commands.
const std::pair<TFormAction, const char*> ConditionalFormattingGalleries[] = {
    {faConditionalFormattingTopBottomRulesGallery, "Conditional Formatting\\TopBottomRules.png"},
    {faConditionalFormattingDataBarsGallery, "Data Bars\\SolidBlueDataBar.png"},
    {faConditionalFormattingColorScalesGallery, "Scales\\GreenYellowRed.png"},
    {faConditionalFormattingIconSetsGallery, "Conditional Formatting\\IconSetArrows4.png"},
};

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
    for (const auto& [key, imageName] : ConditionalFormattingGalleries) {
        QAction* action = FActions[key];
        auto* gallery = new TuiRibbonGallery(action, this);
        gallery->ImageResolver = GalleryImage;
        action->setIcon(GalleryImage(QLatin1String(imageName)));
        auto* command = new TgmSpreadSheetConditionalFormattingMoreRules(
            this, static_cast<TgmSpreadSheetCustomConditionalFormattingGalleryAction*>(action)->MoreRulesType());
        command->setObjectName(action->objectName() + QStringLiteral("MoreRules"));
        FActionList->Add(command);
        command->Update();
        gallery->AddCommand(command);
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
