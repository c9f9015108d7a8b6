/*
 * Resolves theme indexes and tints to colours, taken from the theme part of a zipped package or
 * from built-in defaults. The constructor loads the defaults, so GetColor works before any package
 * is read. LoadFromBytes empties the tables, parses the part and has Execute read its colour
 * scheme, then restores the defaults if the colour list is still empty.
 */
#include "spreadsheet/formats/xls/XLSThemeHelper.h"

#include "spreadsheet/formats/FormatUtils.h"
#include "spreadsheet/formats/xlsx/XLSXReader.h"
#include "spreadsheet/formats/xml/XmlDocument.h"
#include "spreadsheet/formats/zip/Zip.h"

#include <QBuffer>

namespace {

constexpr QByteArrayView gmXLSThemePartName = "theme/theme/theme1.xml";
constexpr double gmXLSTintUnit = 32767.0;

// The theme colours of a workbook without a theme, from index 2 on (0 and
// 1 are the window's own colours).
constexpr TColor gmXLSDefaultThemeColors[] = {
    uiRGB(0xEE, 0xEC, 0xE1), uiRGB(0x1F, 0x49, 0x7D), uiRGB(0x4F, 0x81, 0xBD), uiRGB(0xC0, 0x50, 0x4D),
    uiRGB(0x9B, 0xBB, 0x59), uiRGB(0x80, 0x64, 0xA2), uiRGB(0x4B, 0xAC, 0xC6), uiRGB(0xF7, 0x96, 0x46),
    uiRGB(0x00, 0x00, 0xFF), uiRGB(0x80, 0x00, 0x80)};

} // namespace

TgmXLSThemeQuietOwner::TgmXLSThemeQuietOwner() : QuietOwner(std::make_unique<TgmSpreadSheetXLSXReader>(nullptr, nullptr))
{
    QuietOwner->SetIgnoreMessages({ssmtError, ssmtWarning, ssmtHint});
}

// Defined here because destroying the unique_ptr needs the complete reader type, which the header
// only forward-declares.
TgmXLSThemeQuietOwner::~TgmXLSThemeQuietOwner() = default;

TgmSpreadSheetXLSReaderThemeHelper::TgmSpreadSheetXLSReaderThemeHelper()
    : TgmSpreadSheetXLSXReaderThemeParser(*QuietOwner, "XLS\\Theme", TNoPart{})
{
    LoadDefaultColors();
}

TgmSpreadSheetXLSReaderThemeHelper::~TgmSpreadSheetXLSReaderThemeHelper() = default;

void TgmSpreadSheetXLSReaderThemeHelper::Clear()
{
    FColorMap.clear();
    FThemedBrushes.clear();
    FThemedColors.clear();
    FThemedPens.clear();
}

// The list and the map are built in step: each position in FThemedColors takes the name at the
// same position of SchemeColorNames, so the two orders must match.
void TgmSpreadSheetXLSReaderThemeHelper::LoadDefaultColors()
{
    FThemedColors = {clWindow, clWindowText};
    FThemedColors.insert(FThemedColors.end(), std::begin(gmXLSDefaultThemeColors), std::end(gmXLSDefaultThemeColors));
    FColorMap.clear();
    for (size_t i = 0; i < FThemedColors.size(); ++i)
        FColorMap.insert(SchemeColorNames[i].toByteArray(), FThemedColors[i]);
}

void TgmSpreadSheetXLSReaderThemeHelper::LoadFromBytes(const QByteArray& APackage)
{
    Clear();
    if (!APackage.isEmpty()) {
        // QBuffer needs a pointer to a non-const array; this copy shares its data with APackage
        // and must outlive the stream.
        QByteArray package = APackage;
        QBuffer stream(&package);
        stream.open(QIODevice::ReadOnly);
        TgmZIPStreamReader zip(&stream);
        // The limit must be in place before the entry is extracted below.
        zip.SetMaxEntrySize(gmXLSMaxThemePartSize);
        if (const TgmZIPFileEntry* entry = zip.Find(gmXLSThemePartName)) {
            LoadDocument(zip.ExtractToBytes(*entry));
            if (FNode && FNode != FDocument->Root())
                Execute();
        }
    }
    // Defaults replace only an empty list; a scheme with fewer colours is not topped up, and
    // GetColor refuses the indexes past its end.
    if (FThemedColors.empty())
        LoadDefaultColors();
}

void TgmSpreadSheetXLSReaderThemeHelper::Execute()
{
    TgmXMLNode* elements = gmXLSXFindChild(FNode, "a:themeElements");
    if (TgmXMLNode* scheme = gmXLSXFindChild(elements, "a:clrScheme"))
        ReadColorScheme(*scheme);
}

// The range check covers 0 and 1 too, so after Clear even these fail. AColor is left untouched on
// failure.
bool TgmSpreadSheetXLSReaderThemeHelper::GetColor(int AColorIndex, int ATintShade, TColor& AColor) const
{
    if (AColorIndex < 0 || size_t(AColorIndex) >= FThemedColors.size())
        return false;
    AColor = AColorIndex == 0 ? clWindow : AColorIndex == 1 ? clWindowText : FThemedColors[size_t(AColorIndex)];
    // Without a tint, index 0 stays clWindow itself; with one, the colour is first made RGB. A
    // tint of 16384 becomes about 0.5, and -32767 becomes -1.
    if (ATintShade != 0)
        AColor = TgmSpreadSheetColorHelper::ApplyTint(uiColorToRGB(AColor), ATintShade / gmXLSTintUnit);
    return true;
}
