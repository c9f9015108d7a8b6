/*
 * Resolves the two services that have a default, choosing on each call, so setting a pointer to
 * nullptr brings the default back at once.
 */
#include "spreadsheet/model/SpreadSheetServices.h"

#include "platform/LinkOpenService.h"
#include "spreadsheet/model/FormattedTextService.h"

const TgmSpreadSheetTextService& TgmSpreadSheetServices::TextService() const
{
    return FTextService ? *FTextService : gmSpreadSheetFormattedTextService();
}

IuiLinkOpenService& TgmSpreadSheetServices::LinkOpener() const
{
    return FLinkOpener ? *FLinkOpener : uiGuardedLinkOpenService();
}
