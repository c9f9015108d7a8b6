#pragma once
// The cell text service with rich text: cells holding a formatted shared
// string are measured from their laid-out formatted text, give their text to
// the editor as RTF and take RTF back as formatted strings. Every other cell
// goes the plain service's way.
//
// The laid-out texts come from the workbook's render cache, keyed by the
// cell's string and the font of its style.
//
// A workbook installs this service when it is first created (the plain
// service stays in place for programs that never make one).

#include "spreadsheet/model/CellTextService.h"

class TgmFormattedText;
class TgmSpreadSheetFormattedSharedString;

class TgmSpreadSheetFormattedTextService : public TgmSpreadSheetTextService
{
public:
    void ApplyFontFromRTF(TgmSpreadSheetCell& ACell, const QString& ARtfText) const override;
    bool IsFormattedEditValue(const QString& AText) const override;
    bool IsFormattedTextValue(const TgmSpreadSheetCell& ACell) const override;
    bool IsRTFSupported() const override { return true; }
    bool GetAsRTF(const TgmSpreadSheetCell& ACell, QString& AValue, bool ARichEditCompatibility) const override;
    // Stores the RTF's text with its runs, only when it formats something
    // beyond the cell's own font; False leaves the cell as it was.
    bool SetAsRTF(TgmSpreadSheetCell& ACell, const QString& AText) const override;
    void MeasureSize(TgmSpreadSheetCell& ACell, int* AHeight, int* AWidth) const override;

    // SetAsRTF; with AForce the text is stored with its runs even when they
    // format nothing beyond the cell's own font.
    bool SetAsRTFValue(TgmSpreadSheetCell& ACell, const QString& AText, bool AForce) const;
    // The laid-out text of a rich cell (nullptr for other cells).
    TgmFormattedText* GetRender(const TgmSpreadSheetCell& ACell) const;

protected:
    void CalculateSize(const QString& AText, const TuiFont& AFont, const QSizeF& ABounds, bool AWordWrap,
                       int* AHeight, int* AWidth) const override;

private:
    // The render MeasureSize is measuring, for CalculateSize.
    mutable const TgmFormattedText* FMeasuredRender = nullptr;
};

// The one rich-text service of the program.
const TgmSpreadSheetFormattedTextService& gmSpreadSheetFormattedTextService();
