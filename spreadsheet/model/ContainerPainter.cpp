/*
 * Holds a single program-wide painter pointer without owning it; null until one is set.
 */
#include "spreadsheet/model/ContainerPainter.h"

namespace {
IgmSpreadSheetContainerPainter* gPainter = nullptr;
}

IgmSpreadSheetContainerPainter* gmSpreadSheetContainerPainter()
{
    return gPainter;
}

void gmSetSpreadSheetContainerPainter(IgmSpreadSheetContainerPainter* APainter)
{
    gPainter = APainter;
}
