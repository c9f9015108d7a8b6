#pragma once
// Icons drawn from SVG text: the vector is rendered anew at whatever size
// and screen scale the icon is asked for, so a glyph stays sharp in a menu,
// on a toolbar and on a high-density screen alike; disabled, it is greyed
// the way the style greys pictures.

#include <QByteArray>
#include <QIcon>

QIcon uiSvgIcon(const QByteArray& ASvg);
