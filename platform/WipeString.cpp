#include "platform/WipeString.h"

#include <algorithm>

void gmWipeString(QString& AText)
{
    if (AText.isDetached())
        std::fill(AText.data(), AText.data() + AText.size(), QChar());
    AText.clear();
}
