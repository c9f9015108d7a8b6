#include "platform/printing/Papers.h"

#include <QPageSize>

namespace {

// The highest Windows paper code Qt maps.
constexpr int MaxKnownPaperCode = 118;

std::vector<TgmPaper> BuildPapers()
{
    std::vector<TgmPaper> result;
    for (int code = 1; code <= MaxKnownPaperCode; ++code)
    {
        const QPageSize::PageSizeId id = QPageSize::id(code);
        // Unknown codes map to Custom; several codes may share one size
        // (the transverse and rotated variants), each keeps its own entry
        // only when Qt answers it back as that code.
        if (id == QPageSize::Custom || QPageSize::windowsId(id) != code)
            continue;
        const QPageSize size(id);
        result.push_back({code, size.name(), size.size(QPageSize::Millimeter)});
    }
    result.push_back({TgmPapers::CustomPaper, QPageSize(QPageSize::Custom).name(), QSizeF()});
    return result;
}

bool IsUSLocale(const QLocale& ALocale)
{
    return ALocale.measurementSystem() == QLocale::ImperialUSSystem;
}

} // namespace

const std::vector<TgmPaper>& TgmPapers::Items()
{
    static const std::vector<TgmPaper> papers = BuildPapers();
    return papers;
}

int TgmPapers::FindByDMPaper(int ACode)
{
    const std::vector<TgmPaper>& papers = Items();
    for (size_t i = 0; i < papers.size(); ++i)
        if (papers[i].DMPaper == ACode)
            return int(i);
    return -1;
}

const TgmInchesUnits& TgmInchesUnits::Instance()
{
    static const TgmInchesUnits units;
    return units;
}

const TgmMillimetersUnits& TgmMillimetersUnits::Instance()
{
    static const TgmMillimetersUnits units;
    return units;
}

const TgmCustomUnits& gmUnitsForLocale(const QLocale& ALocale)
{
    if (IsUSLocale(ALocale))
        return TgmInchesUnits::Instance();
    return TgmMillimetersUnits::Instance();
}

TgmDefaultPageInfo TgmPrintingDefaults::GetDefaultPageInfo(const QLocale& ALocale)
{
    TgmDefaultPageInfo info;
    info.DMPaper = IsUSLocale(ALocale) ? 1 : 9;
    return info;
}
