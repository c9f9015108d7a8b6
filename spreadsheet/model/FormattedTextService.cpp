/*
 * Routes cells with formatted strings through laid-out texts taken from the workbook's cache, and
 * leaves the others to the base service. Reading a cell as RTF and measuring it both start from
 * GetRender. Storing RTF parses it once, then puts the string in the string table, the layout in
 * the cache and the string in the cell. MeasureSize passes its render to CalculateSize through
 * FMeasuredRender, which is null outside a measurement.
 */
#include "spreadsheet/model/FormattedTextService.h"

#include "platform/Rtf.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/FormattedSharedStringCache.h"
#include "spreadsheet/model/FormattedSharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"

#include <climits>

namespace {

const TgmSpreadSheetFormattedSharedString* RichString(const TgmSpreadSheetCell& ACell)
{
    if (ACell.DataType() != cdtString)
        return nullptr;
    // The kind the string records itself as, rather than a cast: the fit
    // pass asks this of every text cell of a sheet.
    const TgmSpreadSheetSharedString* string = ACell.GetAsSharedString();
    // The static cast holds only while kind 1 is recorded by formatted strings alone.
    return string && string->StreamKind() == 1 ? static_cast<const TgmSpreadSheetFormattedSharedString*>(string)
                                               : nullptr;
}

// Clears a pointer when the scope ends, also on exceptions.
class TMeasuredRenderScope
{
public:
    TMeasuredRenderScope(const TgmFormattedText*& ASlot, const TgmFormattedText* AValue) : FSlot(ASlot)
    {
        FSlot = AValue;
    }
    // The slot is set to null, not back to an earlier value, so these scopes are not meant to
    // nest.
    ~TMeasuredRenderScope() { FSlot = nullptr; }
    TMeasuredRenderScope(const TMeasuredRenderScope&) = delete;
    TMeasuredRenderScope& operator=(const TMeasuredRenderScope&) = delete;

private:
    const TgmFormattedText*& FSlot;
};

} // namespace

const TgmSpreadSheetFormattedTextService& gmSpreadSheetFormattedTextService()
{
    // Created on the first call and shared by all callers, along with its FMeasuredRender.
    static const TgmSpreadSheetFormattedTextService service;
    return service;
}

bool TgmSpreadSheetFormattedTextService::IsFormattedTextValue(const TgmSpreadSheetCell& ACell) const
{
    return RichString(ACell) != nullptr;
}

bool TgmSpreadSheetFormattedTextService::IsFormattedEditValue(const QString& AText) const
{
    return TgmSpreadSheetFormattedText::IsFormattedEditValue(AText);
}

TgmFormattedText* TgmSpreadSheetFormattedTextService::GetRender(const TgmSpreadSheetCell& ACell) const
{
    // The cache counts references on the string, so it needs it non-const; the text itself is not
    // changed here.
    auto* rich = const_cast<TgmSpreadSheetFormattedSharedString*>(RichString(ACell));
    if (!rich)
        return nullptr;
    // The result belongs to the cache, so it should be used at once and not kept, as later
    // additions can evict it.
    return ACell.SpreadSheet()->FormattedSharedStringCache()->GetRender(rich, ACell.StyleHandle()->Font());
}

bool TgmSpreadSheetFormattedTextService::GetAsRTF(const TgmSpreadSheetCell& ACell, QString& AValue,
                                                  bool /*ARichEditCompatibility: our RTF reads in RichEdit as is*/) const
{
    const TgmFormattedText* render = GetRender(ACell);
    if (!render)
        return false;
    AValue = render->SaveToRtf();
    return true;
}

void TgmSpreadSheetFormattedTextService::ApplyFontFromRTF(TgmSpreadSheetCell& ACell, const QString& ARtfText) const
{
    if (!uiIsRtfText(ARtfText))
        return;
    TgmSpreadSheetFonts& fonts = *ACell.GetCellStyles()->Fonts();
    // The cell's current font fills in what the RTF leaves open. The imported string is only a
    // carrier for its fonts and is dropped on return.
    std::unique_ptr<TgmSpreadSheetFormattedSharedString> imported =
        TgmSpreadSheetFormattedText::FromRtf(ARtfText, ACell.StyleHandle()->Font()->GraphicObject(), fonts);
    // Only the first run's font is applied, to the whole cell; the cell's text is not touched.
    if (imported->Runs().Count() > 0)
        ACell.Style()->Font()->SetHandle(imported->Runs().Items(0).FontHandle());
}

bool TgmSpreadSheetFormattedTextService::SetAsRTF(TgmSpreadSheetCell& ACell, const QString& AText) const
{
    return SetAsRTFValue(ACell, AText, false);
}

bool TgmSpreadSheetFormattedTextService::SetAsRTFValue(TgmSpreadSheetCell& ACell, const QString& AText,
                                                       bool AForce) const
{
    if (!uiIsRtfText(AText))
        return false;
    TgmCustomSpreadSheet* book = ACell.SpreadSheet();
    TgmSpreadSheetFormattedSharedStringCache* cache = book->FormattedSharedStringCache();
    // Renders of the current string go for every font, even if the RTF is then turned down;
    // GetRender lays them out again when needed. The cell still holds the string at this point.
    if (TgmSpreadSheetSharedString* current = ACell.GetAsSharedString())
        cache->RemoveItems(current);

    TgmSpreadSheetFontHandle* cellFont = ACell.StyleHandle()->Font();
    auto render = std::make_unique<TgmFormattedText>();
    render->LoadFromRtf(AText, &cellFont->GraphicObject());
    std::unique_ptr<TgmSpreadSheetFormattedSharedString> imported =
        TgmSpreadSheetFormattedText::FromFormattedText(*render, *book->CellStyles()->Fonts());
    // Turning the RTF down here comes before the string table and the cell are changed, though the
    // fonts of its pieces are already in the font table.
    if (!AForce && !TgmSpreadSheetFormattedText::HasRealFormatting(*imported))
        return false;

    // The table may answer a string it already had, so the render is keyed by the result and not
    // by the imported object.
    TgmSpreadSheetSharedString* interned = book->StringTable()->Add(std::move(imported));
    // The cache takes its own references before the cell holds the string.
    cache->AddRender(interned, cellFont, std::move(render));
    ACell.SetAsSharedString(interned);
    return true;
}

void TgmSpreadSheetFormattedTextService::MeasureSize(TgmSpreadSheetCell& ACell, int* AHeight, int* AWidth) const
{
    const TgmFormattedText* render = GetRender(ACell);
    // For a cell without rich text the render is null, and CalculateSize then takes the plain way.
    // The scope must outlive the base call, which is what reaches CalculateSize.
    TMeasuredRenderScope scope(FMeasuredRender, render);
    TgmSpreadSheetTextService::MeasureSize(ACell, AHeight, AWidth);
}

void TgmSpreadSheetFormattedTextService::CalculateSize(const QString& AText, const TuiFont& AFont,
                                                       const QSizeF& ABounds, bool AWordWrap, int* AHeight,
                                                       int* AWidth) const
{
    // Past this check AText and AFont are not used, since the render carries its own text and
    // fonts.
    if (!FMeasuredRender) {
        TgmSpreadSheetTextService::CalculateSize(AText, AFont, ABounds, AWordWrap, AHeight, AWidth);
        return;
    }
    // A rich text is as wide as its runs make it: unlimited unless only the
    // height of a wrapped text is asked for.
    const bool limited = AWordWrap && AHeight && !AWidth;
    // For a wrapped text in bounds 100 wide, asking for the height alone measures at width 100
    // with wrapping. Asking for the width too passes 0 and no wrapping, so the height then belongs
    // to the unwrapped text.
    const QSize size = TgmSpreadSheetFormattedText::MeasureFormattedText(
        *FMeasuredRender, limited ? int(ABounds.width()) : 0, limited);
    if (AHeight)
        *AHeight = size.height();
    if (AWidth)
        *AWidth = size.width();
}
