#pragma once
// The Alignment, Font, Fill and Protection pages of Format Cells without
// their widgets. Each page takes the values of the first edited style,
// merges every further one (a value the styles do not share becomes empty:
// mixed) and writes to every style on OK only the values that are not
// mixed, so an untouched mixed value keeps each cell's own.

#include "platform/CheckBoxState.h"
#include "platform/Font.h"
#include "platform/Graphics.h"
#include "spreadsheet/model/base/StyleEnums.h"

#include <QString>
#include <optional>

class TgmSpreadSheetCellStyle;
class TgmSpreadSheetFontHandle;

// An edited value that is empty once two edited styles differ on it.
template <typename T>
void gmSpreadSheetMergeEditValue(std::optional<T>& AValue, const T& AStyleValue)
{
    if (AValue && !(*AValue == AStyleValue))
        AValue.reset();
}

class TgmSpreadSheetCellStyleEditDialogAlignmentPage
{
public:
    std::optional<TgmSpreadSheetDataAlignHorz> AlignHorz;
    std::optional<TgmSpreadSheetDataAlignVert> AlignVert;
    std::optional<int> Indent;
    std::optional<bool> WrapText;
    std::optional<bool> ShrinkToFit;
    // Merging of the edited areas (written by the controller, not per style).
    TuiCheckBoxState MergeCells = cbsUnchecked;
    bool MergeCellsEnabled = false;

    // The indent means something only for left, right and distributed text.
    bool IndentEnabled() const;
    // Not with wrapped text, nor with fill, justified or distributed text.
    bool ShrinkToFitEnabled() const;

    void Take(const TgmSpreadSheetCellStyle& AStyle);
    void Merge(const TgmSpreadSheetCellStyle& AStyle);
    void Write(TgmSpreadSheetCellStyle& AStyle) const;
};

class TgmSpreadSheetCellStyleEditDialogFontPage
{
public:
    // The rows of the font style list: regular, italic, bold, bold italic.
    static constexpr int FontStyleCount = 4;
    // The bold and italic of a row (a negative row counts as regular).
    static TuiFontStyles GetFontStyle(int AIndex);
    // The row of AStyle's bold and italic.
    static int GetFontStyleIndex(TuiFontStyles AStyle);

    std::optional<QString> Name;
    // As typed: written only when it reads as a whole number.
    std::optional<QString> Size;
    // A row of the style list, -1 for a text the list does not hold.
    std::optional<int> StyleIndex;
    std::optional<TColor> Color;
    std::optional<bool> Underline;
    std::optional<bool> Strikethrough;

    void Take(const TgmSpreadSheetFontHandle& AFont);
    void Merge(const TgmSpreadSheetFontHandle& AFont);
    void Write(TgmSpreadSheetCellStyle& AStyle) const;
    // The values of AFont (the workbook's default font) in every control.
    void Reset(const TgmSpreadSheetFontHandle& ADefaultFont) { Take(ADefaultFont); }
};

class TgmSpreadSheetCellStyleEditDialogFillPage
{
public:
    // clDefault: no fill; clNone: the styles differ (mixed).
    TColor BackgroundColor = clDefault;
    std::optional<TColor> PatternColor = clDefault;
    std::optional<TgmSpreadSheetCellFillStyle> PatternStyle = sscfsSolid;

    void Take(const TgmSpreadSheetCellStyle& AStyle);
    void Merge(const TgmSpreadSheetCellStyle& AStyle);
    void Write(TgmSpreadSheetCellStyle& AStyle) const;
};

class TgmSpreadSheetCellStyleEditDialogProtectionPage
{
public:
    std::optional<bool> Locked;
    std::optional<bool> Hidden;

    void Take(const TgmSpreadSheetCellStyle& AStyle);
    void Merge(const TgmSpreadSheetCellStyle& AStyle);
    void Write(TgmSpreadSheetCellStyle& AStyle) const;
};
