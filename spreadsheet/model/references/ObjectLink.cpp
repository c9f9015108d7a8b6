#include "spreadsheet/model/references/ObjectLink.h"

TgmSpreadSheetObjectLink::TgmSpreadSheetObjectLink(TgmSpreadSheetLinkTarget* object)
    : FObject(object ? object : TgmSpreadSheetInvalidObject::Instance())
{
}

void TgmSpreadSheetObjectLink::ReleaseObject()
{
    TgmSpreadSheetInvalidObject::AssignTo(FObject);
}

TgmSpreadSheetObjectLinkRef TgmSpreadSheetObjectLink::Create(TgmSpreadSheetLinkTarget* object)
{
    return std::make_shared<TgmSpreadSheetObjectLink>(object);
}

TgmSpreadSheetInvalidObject* TgmSpreadSheetInvalidObject::Instance()
{
    // Built on first use and kept to the end of the program: links may be
    // asked for it during the shutdown of other static objects.
    static TgmSpreadSheetInvalidObject* const instance = new TgmSpreadSheetInvalidObject();
    return instance;
}

TgmSpreadSheetObjectLinkRef TgmSpreadSheetInvalidObject::Link()
{
    static const TgmSpreadSheetObjectLinkRef link = TgmSpreadSheetObjectLink::Create(Instance());
    return link;
}
