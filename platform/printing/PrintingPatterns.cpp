/*
 * Defines the built-in pattern descriptors, turns patterns into small images and keeps the
 * registry that finds a descriptor by class name. The factory stores plain pointers and owns
 * nothing, so a registered descriptor must outlive its registration. Edge and fill patterns live
 * in separate lists served by the same three list helpers.
 */
#include "platform/printing/PrintingPatterns.h"

#include "platform/printing/PrintingMessages.h"

#include <algorithm>

// The root that other edge patterns name as their base. It draws nothing of its own, and the
// factory does not register it. RowCount is 1 rather than 0 so that Bits always has a row to clamp
// to.
const TgmPSEdgePatternClass TgmPSEdgePattern = {"TgmPSEdgePattern", nullptr, nullptr, 0, QSize(0, 0), {}, 1, false};
const TgmPSEdgePatternClass TgmPSSolidEdgePattern = {
    "TgmPSSolidEdgePattern", &TgmPSEdgePattern, &sgmPSSolidEdgePattern, 1, QSize(1, 1), {0xFFFFFFFF}, 1, true};
const TgmPSFillPatternClass TgmPSSolidFillPattern = {"TgmPSSolidFillPattern", &sgmPSSolidFillPattern, {}};
// Alternating rows make a checkerboard: 0x5555 sets the even columns, which take the background
// colour, and 0xAAAA the odd ones, so half of the 64 pixels get the pattern colour.
const TgmPSFillPatternClass TgmPSGray50FillPattern = {
    "TgmPSGray50FillPattern",
    &sgmPSGray50FillPattern,
    {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA}};

bool TgmPSEdgePatternClass::InheritsFrom(const TgmPSEdgePatternClass* AClass) const
{
    // The walk starts at this class, so a class inherits from itself; a null AClass matches
    // nothing.
    for (const TgmPSEdgePatternClass* c = this; c; c = c->Base)
        if (c == AClass)
            return true;
    return false;
}

bool TgmPSFillPatternClass::IsSolid() const
{
    // Only the low eight bits are drawn, so a row of 0xFF00 still counts as solid.
    return std::all_of(Bits.begin(), Bits.end(), [](quint16 row) { return (row & 0xFF) == 0; });
}

QImage TgmPSFillPatternClass::CreateImage(const QColor& APatternColor, const QColor& ABackgroundColor) const
{
    QImage image(8, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixelColor(x, y, (Bits[size_t(y)] >> x) & 1 ? ABackgroundColor : APatternColor);
    return image;
}

QImage gmPSCreateEdgePatternImage(const TgmPSEdgePatternClass& APattern, const QColor& ALineColor,
                                  const QColor& ABackgroundColor, bool AVertical)
{
    // A size of zero, as in the root pattern, still gives an image of one pixel.
    const int length = std::max(1, APattern.Size.width());
    const int across = std::max(1, APattern.Size.height());
    QImage image(AVertical ? across : length, AVertical ? length : across, QImage::Format_ARGB32);
    for (int row = 0; row < across; ++row)
    {
        const quint32 mask = APattern.Bits(row);
        for (int k = 0; k < length; ++k)
        {
            // The mask has 32 bits: the remainder repeats it along longer patterns and keeps the
            // shift within range.
            const QColor& color = (mask >> (k % 32)) & 1 ? ALineColor : ABackgroundColor;
            // A vertical edge swaps the axes: a 4 x 2 pattern becomes an image 2 wide and 4 high.
            if (AVertical)
                image.setPixelColor(row, k, color);
            else
                image.setPixelColor(k, row, color);
        }
    }
    return image;
}

TgmPSPatternFactory::TgmPSPatternFactory()
{
    RegisterEdgePattern(&TgmPSSolidEdgePattern);
    RegisterFillPattern(&TgmPSSolidFillPattern);
    RegisterFillPattern(&TgmPSGray50FillPattern);
}

TgmPSPatternFactory& TgmPSPatternFactory::Instance()
{
    // Built on first use, so code that registers patterns during start-up finds the built-in ones
    // already listed.
    static TgmPSPatternFactory factory;
    return factory;
}

namespace {

template <typename T>
void AddOnce(std::vector<const T*>& AList, const T* AClass)
{
    // Duplicates are told apart by address, not by name. Two descriptors with equal class names
    // both stay, and FindByName returns the one registered first.
    if (AClass && std::find(AList.begin(), AList.end(), AClass) == AList.end())
        AList.push_back(AClass);
}

template <typename T>
void RemoveItem(std::vector<const T*>& AList, const T* AClass)
{
    AList.erase(std::remove(AList.begin(), AList.end(), AClass), AList.end());
}

template <typename T>
const T* FindByName(const std::vector<const T*>& AList, const QString& AClassName)
{
    // The comparison is exact, including case.
    for (const T* item : AList)
        if (AClassName == QLatin1String(item->ClassName))
            return item;
    return nullptr;
}

} // namespace

void TgmPSPatternFactory::RegisterEdgePattern(const TgmPSEdgePatternClass* AClass) { AddOnce(FEdgePatterns, AClass); }
void TgmPSPatternFactory::UnregisterEdgePattern(const TgmPSEdgePatternClass* AClass) { RemoveItem(FEdgePatterns, AClass); }
void TgmPSPatternFactory::RegisterFillPattern(const TgmPSFillPatternClass* AClass) { AddOnce(FFillPatterns, AClass); }
void TgmPSPatternFactory::UnregisterFillPattern(const TgmPSFillPatternClass* AClass) { RemoveItem(FFillPatterns, AClass); }

const TgmPSEdgePatternClass* TgmPSPatternFactory::FindEdgePattern(const QString& AClassName) const
{
    return FindByName(FEdgePatterns, AClassName);
}

const TgmPSFillPatternClass* TgmPSPatternFactory::FindFillPattern(const QString& AClassName) const
{
    return FindByName(FFillPatterns, AClassName);
}
