#pragma once
// Helpers every file format other than the native one shares: unit
// conversions at 96 pixels per inch, colour tint, header and footer section
// codes, outline levels, print areas and titles, a list that holds a
// reference on each interned item it keeps, and the two-colour pattern
// bitmaps of pattern fills. Nothing here keeps state.

#include "platform/GPBrush.h"
#include "platform/Geometry.h"
#include "platform/Graphics.h"

#include <QString>
#include <vector>

class TgmHashTableItem;
class TgmSpreadSheetTableItems;
class TgmSpreadSheetTableView;
class TgmSpreadSheetTableViewOptionsPrintHeaderFooterText;

class TgmValueUnitsHelper
{
public:
    static constexpr double PixelsPerInch = 96;
    static int InchesToPixelsF(double AInches);
    static double PixelsToInchesF(double APixels) { return APixels / PixelsPerInch; }
    static int PixelsToInches(int APixels);
    static double PixelsToMillimetersF(double APixels) { return APixels * 25.4 / PixelsPerInch; }
    static double PixelsToPoints(double APixels) { return APixels * 0.75; }
    static int PointsToPixels(double APoints);
    // A number followed by its unit: "mm", "cm", "pt" or "in", exactly; any
    // other unit, or no digit at all, gives 0. A malformed number raises
    // EgmException.
    static double ValueToPixelsF(const QString& AValue);
    static int ValueToPixels(const QString& AValue);
    static double ValueToInchesF(const QString& AValue) { return PixelsToInchesF(ValueToPixelsF(AValue)); }
};

class TgmSpreadSheetColorHelper
{
public:
    // In hue, saturation and lightness: a positive tint moves the lightness
    // towards 1, a negative one towards 0; a tint of 0 changes nothing.
    static TColor ApplyTint(TColor AColor, double ATint);
};

class TgmSpreadSheetHeaderFooterHelper
{
public:
    // "&L", "&C" and "&R" followed by each non-empty section.
    static QString Build(const TgmSpreadSheetTableViewOptionsPrintHeaderFooterText& AText);
    // Splits a section-coded text, its codes in any order ("&&" is an
    // ampersand, no code); sections whose code is absent stay.
    static void Parse(TgmSpreadSheetTableViewOptionsPrintHeaderFooterText& AText, const QString& AValue);
};

class TgmSpreadSheetOutlineHelper
{
public:
    // Makes the item at AIndex lie in nested groups down to ALevel (0 is
    // the outermost); a negative level does nothing.
    static void IncreaseOutlineLevelTo(TgmSpreadSheetTableItems& AItems, int AIndex, int ALevel);
    static void IncreaseOutlineLevelTo(TgmSpreadSheetTableItems& AItems, int AStart, int ALevel, int AFinish);
};

class TgmSpreadSheetPrintAreasHelper
{
public:
    // The bounding rectangle of the areas becomes the sheet's print area.
    static void ImportPrintArea(TgmSpreadSheetTableView& AView, const std::vector<TRect>& AAreas);
    // Whole columns become the columns to repeat, whole rows the rows to
    // repeat; later areas overwrite earlier ones, others are ignored.
    static void ImportPrintTitles(TgmSpreadSheetTableView& AView, const std::vector<TRect>& AAreas);
    // The reference text of the columns and rows to repeat, columns first,
    // joined by ","; each with the sheet-name prefix and without "$", in A1
    // style (what the file formats store whatever the workbook shows); ""
    // when neither is assigned.
    static QString BuildPrintTitlesReference(const TgmSpreadSheetTableView& AView);
    // Splits a defined name's reference ("Sheet1!$A$1:$B$2,'My sheet'!$1:$1")
    // into its areas and the caption of the sheet they name (the first
    // one); pieces that are no areas are skipped.
    static std::vector<TRect> ParseAreas(const QString& AReference, QString& ASheetCaption);
};

// A list of interned items holding one reference on each.
class TgmSpreadSheetHashTableItemList
{
public:
    TgmSpreadSheetHashTableItemList() = default;
    ~TgmSpreadSheetHashTableItemList() { Clear(); }
    TgmSpreadSheetHashTableItemList(const TgmSpreadSheetHashTableItemList&) = delete;
    TgmSpreadSheetHashTableItemList& operator=(const TgmSpreadSheetHashTableItemList&) = delete;
    void Add(TgmHashTableItem* AItem);
    void Insert(int AIndex, TgmHashTableItem* AItem);
    // Gives the entry's reference back.
    void Delete(int AIndex);
    // Puts AItem in the entry's place, giving the old entry's reference back.
    void Replace(int AIndex, TgmHashTableItem* AItem);
    // Removes the entry and hands its reference to the caller.
    TgmHashTableItem* Extract(int AIndex);
    void Clear();
    int Count() const { return int(FItems.size()); }
    TgmHashTableItem* Items(int AIndex) const { return FItems[size_t(AIndex)]; }
    void Reserve(size_t ACount) { FItems.reserve(ACount); }

private:
    std::vector<TgmHashTableItem*> FItems;
};

// The pattern bitmaps of pattern fills: "XLSX_BRUSHPATTERN_" followed by a
// DrawingML preset pattern name in upper case ("XLSX_BRUSHPATTERN_PCT50"),
// and the ODS hatches, whose names begin with "ODS_BRUSHPATTERN_". Rows top
// to bottom, each row ceil(Width / 8) bytes, most significant bit leftmost;
// a 1-bit is background (white), a 0-bit foreground (black).
struct TgmSpreadSheetBrushPattern
{
    const char* Name;
    int Width;
    int Height;
    const char* Rows;
    bool IsForeground(int X, int Y) const
    {
        const int stride = (Width + 7) / 8;
        return (quint8(Rows[Y * stride + X / 8]) & (0x80 >> (X % 8))) == 0;
    }
};
// The pattern of that name, ignoring case; nullptr when there is none.
const TgmSpreadSheetBrushPattern* gmSpreadSheetFindBrushPattern(QByteArrayView AName);

// Makes the brush a texture of the named pattern, its foreground pixels
// AForeColor and the others ABackColor; a name no pattern has makes the
// brush clear.
void gmSpreadSheetLoadBrushPatternFromResource(TgmGPBrush& ABrush, QByteArrayView AName, TgmAlphaColor AForeColor,
                                              TgmAlphaColor ABackColor);
// Makes the brush a texture of the picture (nothing for an empty one); as a
// pattern (AIsPattern) every pixel whose blue is 0 becomes AForeColor and
// every other pixel ABackColor.
void gmSpreadSheetLoadBrushPatternFromImage(TgmGPBrush& ABrush, const TgmSmartImage& AImage,
                                           TgmAlphaColor AForeColor, TgmAlphaColor ABackColor, bool AIsPattern);
