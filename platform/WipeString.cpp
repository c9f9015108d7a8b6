/*
 * Overwrites a buffer held by one owner with zeros before emptying it; a shared one is only let
 * go.
 */
#include "platform/WipeString.h"

#include <algorithm>

void gmWipeString(QString& AText)
{
    if (AText.isDetached())
        std::fill(AText.data(), AText.data() + AText.size(), QChar());
    AText.clear();
}

void gmWipeBytes(QByteArray& ABytes)
{
    if (ABytes.isDetached())
        std::fill(ABytes.data(), ABytes.data() + ABytes.size(), '\0');
    ABytes.clear();
}
