#pragma once
// What a sheet offers the reference text builders: its caption and whether
// the caption must be put in apostrophes when it prefixes a reference (it
// holds a blank or a character that would end a name in formula text).

#include <QString>

class IgmSpreadSheetViewCaption
{
public:
    virtual ~IgmSpreadSheetViewCaption() = default;
    virtual QString GetCaption() const = 0;
    virtual bool GetIsCaptionTextDelimited() const = 0;
};
