#pragma once
// The colours a number-format code can name: the colour-name table (the CSS
// colour keywords and the system-colour names) and "[ColorN]", an entry of
// the default palette (spreadsheet/model/base/DefaultPalette.h).

#include "platform/Graphics.h"
#include "spreadsheet/model/base/DefaultPalette.h"

#include <QStringView>
#include <optional>

// The colour of a name of the colour-name table, compared without regard to
// case; nothing for an unknown name. CSS names give RGB colours ("Green" is
// the CSS dark green 0x008000), system names ("ButtonFace", "WindowText")
// the system colour values.
std::optional<TColor> gmNumberFormatColorByName(QStringView AName);

// The colour of a bracket text of a number-format code: a colour name, or
// "Color" and a number from 1 to 56 (the palette entry of BIFF8 colour index
// N + 7); nothing for anything else.
std::optional<TColor> gmNumberFormatParseColor(QStringView AText);
