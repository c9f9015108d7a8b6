/*
 * Fills the part tables with their defaults and the built-in number formats, and interns whole
 * cell styles on top of them. A style is assembled outside the table by CreateStyle, completed,
 * and only then handed to AddStyle, which computes its hash and answers the instance to use.
 * Styles hold references to parts, so the part tables are built before the default style and freed
 * after the last style. The built-in formats are a mix of fixed codes and codes put together from
 * the locale's currency settings.
 */
#include "spreadsheet/model/styles/CellStyles.h"

#include "platform/Exception.h"
#include "platform/LocaleFormatSettings.h"
#include "spreadsheet/model/numberformat/NumberFormatCodeBuilders.h"

#include <algorithm>

namespace {

struct TBuiltInFormat
{
    qint32 ID;
    // In the code of id 13 one question mark is escaped because two of them followed by a slash
    // form a trigraph, which could be read as a backslash.
    const char16_t* Code;
};

// The built-in codes that do not depend on the locale (ECMA-376 numFmtId).
constexpr TBuiltInFormat FixedFormats[] = {
    {0, u"GENERAL"},
    {1, u"0"},
    {2, u"0.00"},
    {3, u"#,##0"},
    {4, u"#,##0.00"},
    {9, u"0%"},
    {10, u"0.00%"},
    {11, u"0.00E+00"},
    {12, u"# ?/?"},
    {13, u"# ?\?/??"},
    {14, u"m/d/yy"},
    {15, u"d-mmm-yy"},
    {16, u"d-mmm"},
    {17, u"mmm-yy"},
    {18, u"h:mm AM/PM"},
    {19, u"h:mm:ss AM/PM"},
    {20, u"h:mm"},
    {21, u"h:mm:ss"},
    {22, u"m/d/yy h:mm"},
    {37, u"#,##0_);(#,##0)"},
    {38, u"#,##0_);[Red](#,##0)"},
    {39, u"#,##0.00_);(#,##0.00)"},
    {40, u"#,##0.00_);[Red](#,##0.00)"},
    {45, u"mm:ss"},
    {46, u"[h]:mm:ss"},
    {47, u"mm:ss.0"},
    {48, u"##0.0E+0"},
    {49, u"@"},
};

// Answers a null string for an id that is not in the table, such as the currency ids 5 to 8 and 41
// to 44, whose codes are built at run time.
QString FixedFormatCode(qint32 AID)
{
    for (const TBuiltInFormat& format : FixedFormats)
        if (format.ID == AID)
            return QString::fromUtf16(format.Code);
    return QString();
}

} // namespace

// TgmSpreadSheetFonts, TgmSpreadSheetBrushes, TgmSpreadSheetBorders

TgmSpreadSheetFonts::TgmSpreadSheetFonts(TgmSpreadSheetCellStyles* AStyles)
    : TgmSpreadSheetStylePartTable(AStyles)
{
    // The handle is constructed directly because CreateHandle clones the default, which does not
    // exist yet.
    SetDefault(Add(std::make_unique<TgmSpreadSheetFontHandle>()));
}

std::unique_ptr<TgmSpreadSheetFontHandle> TgmSpreadSheetFonts::CreateFont() const
{
    std::unique_ptr<TgmSpreadSheetFontHandle> result = CreateHandle();
    // Set while the copy is still outside the table, since Add computes the hash from the finished
    // values.
    result->Charset = 1;
    return result;
}

TgmSpreadSheetBrushes::TgmSpreadSheetBrushes(TgmSpreadSheetCellStyles* AStyles)
    : TgmSpreadSheetStylePartTable(AStyles)
{
    SetDefault(Add(std::make_unique<TgmSpreadSheetBrushHandle>()));
}

TgmSpreadSheetBorders::TgmSpreadSheetBorders(TgmSpreadSheetCellStyles* AStyles)
    : TgmSpreadSheetStylePartTable(AStyles)
{
    SetDefault(Add(std::make_unique<TgmSpreadSheetBordersHandle>()));
}

// TgmSpreadSheetPredefinedFormats

void TgmSpreadSheetPredefinedFormats::Add(TgmSpreadSheetFormatHandle* AHandle)
{
    // The empty slot comes first: gmSpreadSheetReplaceHandle then finds no old handle to release,
    // and no reference has been taken yet if growing the vector fails.
    FItems.push_back(nullptr);
    gmSpreadSheetReplaceHandle(FItems.back(), AHandle);
}

void TgmSpreadSheetPredefinedFormats::Clear()
{
    while (!FItems.empty()) {
        // The vector holds plain pointers, so the reference must be given back before the slot is
        // dropped.
        gmSpreadSheetReplaceHandle(FItems.back(), static_cast<TgmSpreadSheetFormatHandle*>(nullptr));
        FItems.pop_back();
    }
}

TgmSpreadSheetFormatHandle* TgmSpreadSheetPredefinedFormats::Items(int AIndex) const
{
    uiCheckIndex(AIndex, Count());
    return FItems[size_t(AIndex)];
}

bool TgmSpreadSheetPredefinedFormats::Contains(const TgmSpreadSheetFormatHandle* AHandle) const
{
    // Compares pointers, so a handle with the same code and id from another workbook is not found.
    return std::find(FItems.begin(), FItems.end(), AHandle) != FItems.end();
}

TgmSpreadSheetFormatHandle* TgmSpreadSheetPredefinedFormats::GetFormatHandleByID(qint32 AID) const
{
    // Ids must be searched for, as they are not positions: the entry for id 9 is the fourteenth
    // one added, after 0 to 8 and 41 to 44.
    for (TgmSpreadSheetFormatHandle* handle : FItems)
        if (handle->FormatCodeID() == AID)
            return handle;
    return nullptr;
}

qint32 TgmSpreadSheetPredefinedFormats::GetIDByFormatCode(const QString& AFormatCode) const
{
    // The first match wins, so if a locale gives id 5 the same code as id 37, the answer is 5,
    // which is added earlier.
    for (TgmSpreadSheetFormatHandle* handle : FItems)
        if (handle->FormatCode() == AFormatCode)
            return handle->FormatCodeID();
    return -1;
}

// TgmSpreadSheetFormats

TgmSpreadSheetFormats::TgmSpreadSheetFormats(TgmSpreadSheetCellStyles* AStyles)
    : TgmSpreadSheetStylePartTable(AStyles)
{
    // Must run before SetDefault, which takes the first entry. AddFormat constructs its handles
    // from code and id, so it works while there is no default to clone.
    CreatePredefinedFormats();
    SetDefault(FPredefinedFormats.Items(0));
}

TgmSpreadSheetFormats::~TgmSpreadSheetFormats()
{
    // These references go back before the base destructor releases the default and empties the
    // table.
    FPredefinedFormats.Clear();
}

TgmSpreadSheetFormatHandle* TgmSpreadSheetFormats::AddFormat(const QString& AFormatCode, qint32 AFormatCodeID)
{
    return Add(std::make_unique<TgmSpreadSheetFormatHandle>(AFormatCode, AFormatCodeID));
}

TgmSpreadSheetFormatHandle* TgmSpreadSheetFormats::CreateFromStream(TuiReader& AReader)
{
    // The probe only carries the code and id out of the record and never enters the table. This
    // method hides the template's CreateFromStream rather than overriding it.
    TgmSpreadSheetFormatHandle probe;
    probe.LoadFromStream(AReader);
    return AddFormat(probe.FormatCode(), probe.FormatCodeID());
}

bool TgmSpreadSheetFormats::IsCustom(const TgmSpreadSheetFormatHandle* AFormat) const
{
    return AFormat->FormatCodeID() < 0 || AFormat->IsLocalized() || !FPredefinedFormats.Contains(AFormat);
}

// The first switch chooses the digit patterns and turns away other ids, the middle part places the
// currency symbol, and the second switch joins the sections. Only the accounting ids 41 to 44 get
// a pattern for zero.
QString TgmSpreadSheetFormats::BuildCurrencyFormatCode(qint32 AFormatCodeID)
{
    QString numberPattern;
    QString zeroPattern;
    QString codeTemplate;
    switch (AFormatCodeID) {
    case 5:
    case 6:
        numberPattern = QStringLiteral("#,##0");
        break;
    case 7:
    case 8:
        numberPattern = QStringLiteral("#,##0.00");
        break;
    case 41:
    case 42:
        numberPattern = QStringLiteral("* #,##0");
        zeroPattern = QStringLiteral("* \"-\"");
        break;
    case 43:
    case 44:
        numberPattern = QStringLiteral("* #,##0.00");
        zeroPattern = QStringLiteral("* \"-\"??");
        break;
    default:
        return QString();
    }

    const TuiFormatSettings& settings = uiGlobalFormatSettings();
    QString symbol = settings.CurrencyString;
    // The accounting codes without a symbol keep its width as a space when
    // it stands after the value.
    const bool withSymbol = AFormatCodeID != 41 && AFormatCodeID != 43;
    if (!withSymbol) {
        // In a format code an underscore reserves the width of just the one character after it. A
        // trailing "€" therefore becomes "_€", while a two-character symbol such as "kr" is
        // dropped.
        if (symbol.size() == 1 && TgmSpreadSheetCurrencyFormatHelper::IsCurrencySymbolFollowsValue(settings.NegCurrFormat))
            symbol = QLatin1Char('_') + symbol;
        else
            symbol.clear();
    }

    // Positive and negative layouts are separate locale settings, so each section is built from
    // its own one.
    const QString positive = TgmSpreadSheetCurrencyFormatHelper::GetPositiveFormat(symbol, numberPattern, withSymbol,
                                                                                   settings.CurrencyFormat);
    const QString negative = TgmSpreadSheetCurrencyFormatHelper::GetNegativeFormat(symbol, numberPattern, withSymbol,
                                                                                   settings.NegCurrFormat);
    // The pairs differ from those above: 5 and 7 share a layout, and 6 and 8 add [Red]. If the
    // helper gives "$#,##0" and "($#,##0)", id 5 becomes "$#,##0_);($#,##0)", where "_)" keeps
    // positive digits in line with bracketed negatives.
    switch (AFormatCodeID) {
    case 5:
    case 7:
        return positive + QStringLiteral("_);") + negative;
    case 6:
    case 8:
        return positive + QStringLiteral("_);[Red]") + negative;
    // Reached by 41 to 44 only, as the first switch has returned for other ids. The four sections
    // are positive, negative, zero and text.
    default: {
        const QString zero = TgmSpreadSheetCurrencyFormatHelper::GetPositiveFormat(symbol, zeroPattern, withSymbol,
                                                                                   settings.CurrencyFormat);
        return QStringLiteral("_(") + positive + QStringLiteral("_);_(") + negative + QStringLiteral(";_(") + zero +
               QStringLiteral("_);_(@_)");
    }
    }
}

void TgmSpreadSheetFormats::CreatePredefinedFormats()
{
    // Id 0 has to be added first, because the constructor makes entry 0 the default format.
    const auto add = [this](qint32 AID, const QString& ACode) { FPredefinedFormats.Add(AddFormat(ACode, AID)); };
    for (qint32 id = 0; id <= 4; ++id)
        add(id, FixedFormatCode(id));
    for (qint32 id : {5, 6, 7, 8, 41, 42, 43, 44})
        add(id, BuildCurrencyFormatCode(id));
    for (qint32 id = 9; id <= 22; ++id)
        add(id, FixedFormatCode(id));
    for (qint32 id = 37; id <= 40; ++id)
        add(id, FixedFormatCode(id));
    for (qint32 id = 45; id <= 49; ++id)
        add(id, FixedFormatCode(id));
}

// TgmSpreadSheetCellStyles

TgmSpreadSheetCellStyles::TgmSpreadSheetCellStyles()
    : FFonts(std::make_unique<TgmSpreadSheetFonts>(this)),
      FBrushes(std::make_unique<TgmSpreadSheetBrushes>(this)),
      FFormats(std::make_unique<TgmSpreadSheetFormats>(this)),
      FBorders(std::make_unique<TgmSpreadSheetBorders>(this))
{
    // CreateStyle falls back on the default part of each table, so all four tables must already be
    // filled.
    std::unique_ptr<TgmSpreadSheetCellStyleHandle> style = CreateStyle();
    style->FIsDefault = true;
    style->CalculateHash();
    // Attached without going through Add, which would put it in a bucket. The hash is therefore
    // computed by hand above, for AddStyle to compare with.
    AttachItem(*style);
    gmSpreadSheetReplaceHandle(FDefaultStyle, style.release());
}

TgmSpreadSheetCellStyles::~TgmSpreadSheetCellStyles()
{
    // Styles must go before the part tables, because each still holds references to its font,
    // format, brush and borders.
    gmSpreadSheetReplaceHandle(FDefaultStyle, static_cast<TgmSpreadSheetCellStyleHandle*>(nullptr));
    Clear();
    FBorders.reset();
    FBrushes.reset();
    FFormats.reset();
    FFonts.reset();
}

std::unique_ptr<TgmSpreadSheetCellStyleHandle> TgmSpreadSheetCellStyles::CreateStyle(
    TgmSpreadSheetFontHandle* AFont, TgmSpreadSheetFormatHandle* AFormat, TgmSpreadSheetBrushHandle* ABrush,
    TgmSpreadSheetBordersHandle* ABorders) const
{
    auto result = std::make_unique<TgmSpreadSheetCellStyleHandle>();
    result->SetFont(AFont ? AFont : FFonts->DefaultFont());
    result->SetDataFormat(AFormat ? AFormat : FFormats->DefaultFormat());
    result->SetBrush(ABrush ? ABrush : FBrushes->DefaultBrush());
    result->SetBorders(ABorders ? ABorders : FBorders->DefaultBorders());
    return result;
}

TgmSpreadSheetCellStyleHandle* TgmSpreadSheetCellStyles::AddStyle(std::unique_ptr<TgmSpreadSheetCellStyleHandle> AStyle)
{
    // The hash has to be current before the test below, which uses it as a cheap filter ahead of
    // IsEqual. When the default matches, AStyle is freed on return, so callers must go on with the
    // answered pointer.
    AStyle->CalculateHash();
    // The default style never enters a bucket: this test is what maps equal
    // styles onto it.
    if (FDefaultStyle && AStyle->HashKey() == FDefaultStyle->HashKey() && AStyle->IsEqual(FDefaultStyle))
        return FDefaultStyle;
    return Add(std::move(AStyle));
}

TgmSpreadSheetCellStyleHandle* TgmSpreadSheetCellStyles::AddClone(const TgmSpreadSheetCellStyleHandle* AStyle)
{
    if (!AStyle)
        return nullptr;
    // The source's parts may belong to another workbook's tables, so each is interned here first.
    // A null part stays null through AddClone and becomes the default part in CreateStyle.
    std::unique_ptr<TgmSpreadSheetCellStyleHandle> result =
        CreateStyle(FFonts->AddClone(AStyle->Font()), FFormats->AddClone(AStyle->DataFormat()),
                    FBrushes->AddClone(AStyle->Brush()), FBorders->AddClone(AStyle->Borders()));
    result->AssignAttributes(*AStyle);
    return AddStyle(std::move(result));
}

TgmSpreadSheetCellStyleHandle* TgmSpreadSheetCellStyles::CreateStyleFromStream(TuiReader& AReader)
{
    // Each part is referenced by the style as soon as it is read, so a record
    // that ends early leaves no unreferenced part behind.
    std::unique_ptr<TgmSpreadSheetCellStyleHandle> result = CreateStyle();
    // The calls follow the order of the record: font, brush, borders, format, then the remaining
    // attributes. That is not the parameter order of CreateStyle.
    result->SetFont(FFonts->CreateFromStream(AReader));
    result->SetBrush(FBrushes->CreateFromStream(AReader));
    result->SetBorders(FBorders->CreateFromStream(AReader));
    result->SetDataFormat(FFormats->CreateFromStream(AReader));
    result->LoadAttributesFromStream(AReader);
    return AddStyle(std::move(result));
}

void TgmSpreadSheetCellStyles::DefaultStyleChanged()
{
    // With an outdated hash, AddStyle would miss the match and intern an equal style as a second
    // instance.
    if (FDefaultStyle)
        FDefaultStyle->CalculateHash();
}

void TgmSpreadSheetCellStyles::ItemRemoved(TgmHashTableItem* AItem)
{
    // Clears the pointer so that it does not dangle; AddStyle and DefaultStyleChanged both test it
    // for null.
    if (AItem == FDefaultStyle)
        FDefaultStyle = nullptr;
}
