/*
 * Fills a workbook from an XML Spreadsheet 2003 document, parsed from a stream or handed in as a
 * tree. The workbook's children are walked in document order: styles are kept in a table by id,
 * and a worksheet with a Table gets a view and a sub task that reads its columns, rows and cells.
 * Cells look their styles up by id, so a style has to be read before the cells that use it.
 * Defined names and formula references wait until the sheets exist, because they may point to a
 * later sheet. The dialect's notation stays in place through that last step.
 */
#include "spreadsheet/formats/text/XMLSSReader.h"

#include "platform/Exception.h"
#include "spreadsheet/formats/text/XMLSSNames.h"
#include "spreadsheet/formats/xml/XmlDateTime.h"
#include "spreadsheet/formats/xml/XmlDocument.h"
#include "spreadsheet/formats/xml/XmlHelper.h"
#include "platform/ScopeExit.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/ContainerKinds.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/MergeCellStyleHelper.h"
#include "spreadsheet/model/MergedCells.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/Areas.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/model/styles/CellStyles.h"

#include <QIODevice>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Element names compare exactly; the "ss" prefix names the dialect's own
// namespace, which is also the default one, so "ss:Worksheet" (as other
// programs write it) is a Worksheet.
bool IsNamed(const TgmXMLNode* ANode, const char* AName)
{
    const QByteArrayView name = ANode->Name().View();
    return name == QByteArrayView(AName) || (name.startsWith("ss:") && name.sliced(3) == QByteArrayView(AName));
}

// Gives the first match and passes over later ones. A null ANode counts as having no children, so
// the result of a failed lookup, or a missing root, can be passed straight in.
TgmXMLNode* Child(const TgmXMLNode* ANode, const char* AName)
{
    for (TgmXMLNode* child = ANode ? ANode->First() : nullptr; child; child = child->Next())
        if (IsNamed(child, AName))
            return child;
    return nullptr;
}

QString Attr(const TgmXMLNode* ANode, const char* AName, const QString& ADefault = QString())
{
    return ANode->Attributes().GetValueAsString(AName, ADefault);
}

bool HasAttr(const TgmXMLNode* ANode, const char* AName)
{
    return ANode->Attributes().Exists(AName);
}

qint64 IntAttr(const TgmXMLNode* ANode, const char* AName, qint64 ADefault)
{
    return ANode->Attributes().GetValueAsInt64(AName, ADefault);
}

bool BoolAttr(const TgmXMLNode* ANode, const char* AName, bool ADefault)
{
    // The call answers with three states: 1 is true, 2 means that ADefault decides, and anything
    // else is false.
    const int value = ANode->Attributes().GetValueAsDefaultBoolean(AName);
    return value == 2 ? ADefault : value == 1;
}

double FloatAttr(const TgmXMLNode* ANode, const char* AName)
{
    bool ok = false;
    // Missing, unreadable and non-finite values come out as 0. Callers round, clamp and cast the
    // result to int, and a NaN would pass through std::clamp unchanged.
    const double value = Attr(ANode, AName).toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0;
}

// The comparison is exact, including case. The -1 for an unknown name must not be cast to an enum;
// callers replace it with a fallback or skip the element.
template <std::size_t N>
int IndexOf(const std::array<const char*, N>& ANames, const QString& AValue)
{
    for (std::size_t i = 0; i < N; ++i)
        if (AValue == QLatin1String(ANames[i]))
            return int(i);
    return -1;
}

// The 0-based positions that an element with ss:Index and ss:Span covers
// after the previous one ended at ANext, clamped to [0, AMax]; empty when
// the element lies wholly beyond the sheet.
struct TSpan
{
    qint64 First = 0;
    qint64 Last = -1;
};

// With ANext 3, no ss:Index and a span of 2, the result is 3 to 5 and the caller goes on at 6. An
// ss:Index of 1 gives position 0. If First lies beyond AMax, Last stays at AMax and is smaller
// than First, so a loop from First to Last does nothing.
TSpan ElementSpan(const TgmXMLNode* ANode, qint64 ANext, qint64 AMax, const char* ASpanName)
{
    TSpan result;
    result.First = HasAttr(ANode, "ss:Index") ? IntAttr(ANode, "ss:Index", 1) - 1 : ANext;
    result.First = std::max<qint64>(result.First, 0);
    // A null ASpanName means that the element cannot repeat, as with cells, which widen through
    // ss:MergeAcross instead.
    const qint64 span = std::clamp<qint64>(ASpanName ? IntAttr(ANode, ASpanName, 0) : 0, 0, AMax);
    result.Last = std::min(result.First + span, AMax);
    return result;
}

// A named number format: a built-in id, or a code.
struct TNamedFormat
{
    // Counts only where Code is null; ReadStyleNumberFormat looks at Code first, and entries with
    // a code carry -1 here.
    int ID;
    const char16_t* Code;
};

const QHash<QString, TNamedFormat>& NamedFormats()
{
    static const QHash<QString, TNamedFormat> map = {
        {QStringLiteral("General Date"), {22, nullptr}},
        {QStringLiteral("Long Date"), {15, nullptr}},
        {QStringLiteral("Medium Date"), {15, nullptr}},
        {QStringLiteral("Short Date"), {14, nullptr}},
        {QStringLiteral("Long Time"), {19, nullptr}},
        {QStringLiteral("Medium Time"), {18, nullptr}},
        {QStringLiteral("Short Time"), {20, nullptr}},
        {QStringLiteral("Currency"), {8, nullptr}},
        {QStringLiteral("Euro Currency"), {-1, u"[$€-2]\\ ###,000_);[Red]\\([$€-2]\\ ###,000\\)"}},
        {QStringLiteral("Fixed"), {2, nullptr}},
        {QStringLiteral("Standard"), {4, nullptr}},
        {QStringLiteral("Percent"), {10, nullptr}},
        {QStringLiteral("Scientific"), {11, nullptr}},
        {QStringLiteral("Yes/No"), {-1, u"\"Yes\";\"Yes\";\"No\""}},
        {QStringLiteral("True/False"), {-1, u"\"True\";\"True\";\"False\""}},
        {QStringLiteral("On/Off"), {-1, u"\"On\";\"On\";\"Off\""}},
    };
    return map;
}

// One part of an R1C1 reference ("R", "R3", "R[-2]") relative to ABase
// (0-based), or nullopt when the text is not one.
std::optional<qint64> R1C1Part(const QString& AText, qint64 ABase)
{
    // A bare "R" or "C" leaves its capture empty and means the row or column of the cell itself.
    if (AText.isEmpty())
        return ABase;
    bool ok = false;
    if (AText.startsWith(u'[') && AText.endsWith(u']')) {
        // Relative offsets need no shift by one: "[-2]" on base 5 gives 3. The absolute form below
        // is 1-based, so "3" gives 2.
        const qint64 offset = AText.mid(1, AText.size() - 2).toLongLong(&ok);
        return ok ? std::optional<qint64>(ABase + offset) : std::nullopt;
    }
    const qint64 index = AText.toLongLong(&ok);
    return ok ? std::optional<qint64>(index - 1) : std::nullopt;
}

// The area of an ss:ArrayRange ("RC:R[1]C[2]", "R1C1") for the cell at
// (ARow, AColumn); an invalid area when the text is not one or leaves the
// sheet.
TRect ParseArrayRange(const QString& AText, int ARow, int AColumn)
{
    // The groups capture the row part and the column part, each either a bracketed signed offset,
    // a plain number or nothing. A number too long for 64 bits still matches here and is turned
    // down by R1C1Part.
    static const QRegularExpression pattern(QStringLiteral(R"(^R(\[-?\d+\]|\d+)?C(\[-?\d+\]|\d+)?$)"));
    const QStringList parts = AText.split(u':');
    if (parts.isEmpty() || parts.size() > 2)
        return gmSpreadSheetInvalidArea();
    qint64 rows[2] = {0, 0};
    qint64 columns[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        // A reference without a colon has one part, and the index is held at 0 for the second
        // pass, so "R1C1" serves as both corners and gives a single cell.
        const QRegularExpressionMatch match = pattern.match(parts[std::min<int>(i, int(parts.size()) - 1)]);
        if (!match.hasMatch())
            return gmSpreadSheetInvalidArea();
        const std::optional<qint64> row = R1C1Part(match.captured(1), ARow);
        const std::optional<qint64> column = R1C1Part(match.captured(2), AColumn);
        if (!row || !column || *row < 0 || *row > gmSpreadSheetMaxRowIndex || *column < 0 ||
            *column > gmSpreadSheetMaxColumnIndex)
            return gmSpreadSheetInvalidArea();
        rows[i] = *row;
        columns[i] = *column;
    }
    // The corners may come in either order, so they are sorted. For the cell at row 4, column 1,
    // "RC:R[1]C[2]" gives columns 1 to 3 and rows 4 to 5.
    return TRect(int(std::min(columns[0], columns[1])), int(std::min(rows[0], rows[1])),
                 int(std::max(columns[0], columns[1])), int(std::max(rows[0], rows[1])));
}

} // namespace

// ---------------------------------------------------------------------------
// TgmSpreadSheetXMLSSReader

TgmSpreadSheetXMLSSReader::TgmSpreadSheetXMLSSReader(TgmCustomSpreadSheet* ASpreadSheet, QIODevice* AStream)
    : TgmSpreadSheetCustomReader(ASpreadSheet, AStream), FFormulasRefs(ASpreadSheet)
{
    Initialize(new TgmXMLDocument, true);
}

TgmSpreadSheetXMLSSReader::TgmSpreadSheetXMLSSReader(TgmCustomSpreadSheet* ASpreadSheet, TgmXMLDocument* ADocument)
    : TgmSpreadSheetCustomReader(ASpreadSheet, nullptr), FFormulasRefs(ASpreadSheet)
{
    // The caller keeps ownership of ADocument, which has to outlive this reader. ReadData takes it
    // as it is, without loading it from a stream.
    Initialize(ADocument, false);
}

TgmSpreadSheetXMLSSReader::~TgmSpreadSheetXMLSSReader()
{
    // Gives back the reference that ReadStyle took for each entry of the table.
    for (TgmSpreadSheetCellStyleHandle* style : std::as_const(FStyles))
        style->Release();
}

void TgmSpreadSheetXMLSSReader::Initialize(TgmXMLDocument* ADocument, bool AOwnsDocument)
{
    FDocument = ADocument;
    if (AOwnsDocument)
        FOwnDocument.reset(ADocument);
}

std::unique_ptr<TgmSpreadSheetCustomFilerProgressHelper> TgmSpreadSheetXMLSSReader::CreateProgressHelper()
{
    return std::make_unique<TgmSpreadSheetCustomFilerProgressHelper>(this, 1);
}

TgmSpreadSheetCellStyleHandle* TgmSpreadSheetXMLSSReader::FindStyle(const QString& AID) const
{
    return FStyles.value(AID, nullptr);
}

void TgmSpreadSheetXMLSSReader::ReadData()
{
    if (FOwnDocument && Stream())
        FDocument->LoadFromStream(*Stream());
    // Has to live until ReadWorkbook returns, since defined names and formula references are
    // worked out at its end and their text is in R1C1 notation with "," between arguments.
    const gmXMLSS::TNotationScope notation(SpreadSheet());
    if (TgmXMLNode* workbook = Child(FDocument->Root(), "Workbook"))
        ReadWorkbook(workbook);
}

void TgmSpreadSheetXMLSSReader::ReadWorkbook(TgmXMLNode* AWorkbook)
{
    ProgressHelper()->BeginStage(std::max(AWorkbook->Count(), 1));
    for (TgmXMLNode* child = AWorkbook->First(); child; child = child->Next()) {
        if (IsNamed(child, "Styles"))
            ReadStyles(child);
        else if (IsNamed(child, "Worksheet"))
            ReadWorksheet(child);
        else if (IsNamed(child, "Names"))
            FPendingNames.emplace_back(child, nullptr);
        ProgressHelper()->NextTask();
    }
    // Names come before the formula references, so that a formula using a name finds it defined.
    for (const auto& [node, scope] : FPendingNames)
        ReadDefinedNames(node, scope);
    FFormulasRefs.ResolveReferences();
    ProgressHelper()->EndStage();
}

void TgmSpreadSheetXMLSSReader::ReadDefinedNames(TgmXMLNode* ANode, TgmSpreadSheetTableView* AScope)
{
    for (TgmXMLNode* child = ANode->First(); child; child = child->Next()) {
        if (!IsNamed(child, "NamedRange"))
            continue;
        try {
            // The target is taken from ss:RefersTo, and from ss:ReferTo where that is missing. The
            // try block stands inside the loop so that one refused name does not end the reading
            // of the others.
            SpreadSheet()->DefinedNames()->Add(Attr(child, "ss:Name"), Attr(child, "ss:RefersTo", Attr(child, "ss:ReferTo")), AScope);
        } catch (const EgmException&) {
            // A name that exists already or does not parse is passed over.
        }
    }
}

void TgmSpreadSheetXMLSSReader::ReadStyles(TgmXMLNode* ANode)
{
    for (TgmXMLNode* child = ANode->First(); child; child = child->Next())
        if (IsNamed(child, "Style"))
            ReadStyle(child);
}

void TgmSpreadSheetXMLSSReader::ReadStyle(TgmXMLNode* ANode)
{
    // A style builds on one that was read before it; without ss:Parent that is the style with the
    // id "Default". While nothing is found under the id, as when "Default" itself is read first,
    // the workbook's default style takes its place.
    TgmSpreadSheetCellStyleHandle* parent = FindStyle(Attr(ANode, "ss:Parent", QStringLiteral("Default")));
    if (!parent)
        parent = CellStyles()->DefaultStyle();
    // Inheritance works part by part: each of the four readers returns the parent's handle when
    // its element is missing, and otherwise an interned handle of its own.
    std::unique_ptr<TgmSpreadSheetCellStyleHandle> style =
        CreateTempCellStyle(ReadStyleFont(Child(ANode, "Font"), parent->Font()),
                            ReadStyleNumberFormat(Child(ANode, "NumberFormat"), parent->DataFormat()),
                            ReadStyleBorders(Child(ANode, "Borders"), parent->Borders()),
                            ReadStyleInterior(Child(ANode, "Interior"), parent->Brush()));
    if (TgmXMLNode* alignment = Child(ANode, "Alignment")) {
        const QString horizontal = Attr(alignment, "ss:Horizontal");
        // "JustifyDistributed" has no entry in the tables and is taken as justify. Other unknown
        // or missing values become entry 0, "Automatic", here, but bottom for the vertical
        // alignment, where entry 0 would mean top.
        const int h = horizontal == QLatin1String("JustifyDistributed")
                          ? int(ssahJustify)
                          : std::max(IndexOf(gmXMLSS::HorizontalAlignments, horizontal), 0);
        style->SetAlignHorz(TgmSpreadSheetDataAlignHorz(h));
        const QString vertical = Attr(alignment, "ss:Vertical");
        const int index = IndexOf(gmXMLSS::VerticalAlignments, vertical);
        style->SetAlignVert(vertical == QLatin1String("JustifyDistributed") ? ssavJustify
                            : index >= 0                                     ? TgmSpreadSheetDataAlignVert(index)
                                                                             : ssavBottom);
        style->SetAlignHorzIndent(qint32(std::clamp<qint64>(IntAttr(alignment, "ss:Indent", 0), 0, 250)));
        TgmSpreadSheetCellStates states = style->States();
        // Both flags are cleared first, so that an Alignment element without these attributes
        // turns them off.
        states.Exclude(csShrinkToFit);
        states.Exclude(csWordWrap);
        if (BoolAttr(alignment, "ss:ShrinkToFit", false))
            states.Include(csShrinkToFit);
        if (BoolAttr(alignment, "ss:WrapText", false))
            states.Include(csWordWrap);
        style->SetStates(states);
    }
    // A Protection element without ss:Protected says nothing about the lock, and the state stays
    // as it was.
    if (TgmXMLNode* protection = Child(ANode, "Protection"); protection && HasAttr(protection, "ss:Protected")) {
        TgmSpreadSheetCellStates states = style->States();
        if (BoolAttr(protection, "ss:Protected", true))
            states.Include(csLocked);
        else
            states.Exclude(csLocked);
        style->SetStates(states);
    }
    TgmSpreadSheetCellStyleHandle* interned = AddCellStyle(std::move(style));
    // The reference is taken before the previous holder of the id is released. When an id is
    // repeated with equal content, both may be the same interned handle, and releasing first could
    // drop its last reference.
    interned->AddRef();
    const QString id = Attr(ANode, "ss:ID");
    if (TgmSpreadSheetCellStyleHandle* previous = FStyles.value(id, nullptr))
        previous->Release();
    FStyles.insert(id, interned);
}

TgmSpreadSheetBordersHandle* TgmSpreadSheetXMLSSReader::ReadStyleBorders(TgmXMLNode* ANode,
                                                                         TgmSpreadSheetBordersHandle* AParent)
{
    // An empty Borders element counts as a missing one: the parent's borders stay.
    if (!ANode || !ANode->HasChildren())
        return AParent;
    std::unique_ptr<TgmSpreadSheetBordersHandle> borders = CreateTempBorders();
    // Starting from a copy lets the sides that are not listed keep the parent's line.
    if (AParent)
        borders->Assign(*AParent);
    for (TgmXMLNode* border = ANode->First(); border; border = border->Next()) {
        // Positions outside the four sides, such as diagonals, are not in the table and are passed
        // over.
        const int side = IndexOf(gmXMLSS::BorderSides, Attr(border, "ss:Position"));
        if (side < 0)
            continue;
        const QString lineStyle = Attr(border, "ss:LineStyle");
        const qint64 weight = IntAttr(border, "ss:Weight", 0);
        TgmSpreadSheetCellBorderStyle style = sscbsDefault;
        // Name and weight must both match: "Continuous" with weight 2 is index 11, and with no
        // ss:Weight, read as 0, it is index 1. A pair that the table lacks, such as "Dot" with
        // weight 3, leaves the default style.
        for (int i = 0; i < gmSpreadSheetCellBorderStyleCount; ++i) {
            const gmXMLSS::TLineStyleInfo& info = gmXMLSS::LineStyles[std::size_t(i)];
            if (lineStyle == QLatin1String(info.Name) && weight == info.Weight) {
                style = TgmSpreadSheetCellBorderStyle(i);
                break;
            }
        }
        borders->BorderStyle[std::size_t(side)] = style;
        if (HasAttr(border, "ss:Color"))
            borders->BorderColor[std::size_t(side)] = gmXMLSS::ParseColor(Attr(border, "ss:Color"));
    }
    return AddBorders(std::move(borders));
}

TgmSpreadSheetBrushHandle* TgmSpreadSheetXMLSSReader::ReadStyleInterior(TgmXMLNode* ANode,
                                                                        TgmSpreadSheetBrushHandle* AParent)
{
    if (!ANode)
        return AParent;
    std::unique_ptr<TgmSpreadSheetBrushHandle> brush = CreateTempBrush();
    if (AParent)
        brush->Assign(*AParent);
    // Each colour replaces the parent's only when its attribute is there. The pattern is set in
    // either case, and a missing or unknown name gives entry 0, "Solid".
    if (HasAttr(ANode, "ss:Color"))
        brush->BackgroundColor = gmXMLSS::ParseColor(Attr(ANode, "ss:Color"));
    if (HasAttr(ANode, "ss:PatternColor"))
        brush->ForegroundColor = gmXMLSS::ParseColor(Attr(ANode, "ss:PatternColor"));
    brush->Style = TgmSpreadSheetCellFillStyle(std::max(IndexOf(gmXMLSS::FillPatterns, Attr(ANode, "ss:Pattern")), 0));
    return AddBrush(std::move(brush));
}

TgmSpreadSheetFontHandle* TgmSpreadSheetXMLSSReader::ReadStyleFont(TgmXMLNode* ANode,
                                                                   TgmSpreadSheetFontHandle* AParent)
{
    if (!ANode)
        return AParent;
    std::unique_ptr<TgmSpreadSheetFontHandle> font = CreateTempFont();
    if (AParent)
        font->Assign(*AParent);
    font->Name = Attr(ANode, "ss:FontName");
    // Sizes are whole points from 1 to 409, so 10.5 becomes 11; without ss:Size the font gets 10
    // and not the parent's size. The style flags further down work differently: they only add to
    // what was copied from the parent.
    font->Size = qint32(std::clamp<double>(std::round(HasAttr(ANode, "ss:Size") ? FloatAttr(ANode, "ss:Size") : 10),
                                           1, 409));
    font->Color = gmXMLSS::ParseColor(Attr(ANode, "ss:Color"));
    font->Charset = quint8(std::clamp<qint64>(IntAttr(ANode, "x:CharSet", 0), 0, 255));
    if (BoolAttr(ANode, "ss:Bold", false))
        font->Style.Include(fsBold);
    if (BoolAttr(ANode, "ss:Italic", false))
        font->Style.Include(fsItalic);
    if (BoolAttr(ANode, "ss:StrikeThrough", false))
        font->Style.Include(fsStrikeOut);
    // The kinds of underline, such as single and double, come down to the one flag.
    if (HasAttr(ANode, "ss:Underline") && Attr(ANode, "ss:Underline") != QLatin1String("None"))
        font->Style.Include(fsUnderline);
    return AddFont(std::move(font));
}

TgmSpreadSheetFormatHandle* TgmSpreadSheetXMLSSReader::ReadStyleNumberFormat(TgmXMLNode* ANode,
                                                                             TgmSpreadSheetFormatHandle* AParent)
{
    if (!ANode || !HasAttr(ANode, "ss:Format"))
        return AParent;
    const QString value = Attr(ANode, "ss:Format");
    const auto named = NamedFormats().constFind(value);
    // Three outcomes: a name that is not in the map is itself a format code, such as "0.00"; a
    // mapped name with a code uses that code; the others go by built-in id with an empty code, so
    // "Percent" becomes id 10.
    if (named == NamedFormats().cend())
        return AddNumberFormat(value, -1);
    if (named->Code)
        return AddNumberFormat(QString::fromUtf16(named->Code), -1);
    return AddNumberFormat(QString(), named->ID);
}

void TgmSpreadSheetXMLSSReader::ReadWorksheet(TgmXMLNode* ANode)
{
    // A worksheet without a Table adds no view, and its names are not queued either.
    TgmXMLNode* table = Child(ANode, "Table");
    if (!table)
        return;
    TgmSpreadSheetTableView* view = AddTableView(Attr(ANode, "ss:Name"));
    // The view is the scope of these names; they are queued for the same reason as the workbook's.
    if (TgmXMLNode* names = Child(ANode, "Names"))
        FPendingNames.emplace_back(names, view);
    ExecuteSubTask(std::make_unique<TgmSpreadSheetXMLSSTableViewReader>(this, view, table));
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetXMLSSTableViewReader

TgmSpreadSheetXMLSSTableViewReader::TgmSpreadSheetXMLSSTableViewReader(TgmSpreadSheetXMLSSReader* AOwner,
                                                                       TgmSpreadSheetTableView* AView,
                                                                       TgmXMLNode* ANode)
    : TgmSpreadSheetXMLSSTableViewReader(AOwner, AView, ANode, QPoint(0, 0),
                                         {cpoValues, cpoFormulas, cpoComments, cpoNumberFormatting, cpoStyles,
                                          cpoColumnWidths})
{
}

// AAnchor is the sheet cell where the document's first row and column land, with negative
// coordinates raised to 0, and AOptions says which parts of a cell are taken over. The constructor
// above reads a whole sheet: anchor at the corner, and no skipping of blanks.
TgmSpreadSheetXMLSSTableViewReader::TgmSpreadSheetXMLSSTableViewReader(
    TgmSpreadSheetXMLSSReader* AOwner, TgmSpreadSheetTableView* AView, TgmXMLNode* ANode, const QPoint& AAnchor,
    TgmSpreadSheetClipboardPasteOptions AOptions)
    : TgmSpreadSheetCustomFilerSubTask(AOwner), FView(AView), FNode(ANode),
      FAnchor(std::max(AAnchor.x(), 0), std::max(AAnchor.y(), 0)), FOptions(AOptions)
{
}

TgmSpreadSheetXMLSSReader* TgmSpreadSheetXMLSSTableViewReader::Reader() const
{
    return static_cast<TgmSpreadSheetXMLSSReader*>(Owner());
}

void TgmSpreadSheetXMLSSTableViewReader::Execute()
{
    if (FReadTableProperties)
        ReadTableProperties(FNode);
    TgmXMLNode* child = FNode->First();
    qint64 next = 0;
    // Columns are expected first and rows directly after them. Each loop stops at the first
    // element of another kind, and the row loop goes on from the node where this one stopped.
    for (; child && IsNamed(child, "Column"); child = child->Next()) {
        // Positions count from the start of the document's table, so the limit is lowered by the
        // anchor: with the anchor at column 10, position 0 is column 10, and the sum stays within
        // the sheet.
        const TSpan span = ElementSpan(child, next, qint64(gmSpreadSheetMaxColumnIndex) - FAnchor.x(), "ss:Span");
        for (qint64 i = span.First; i <= span.Last; ++i)
            ReadColumn(child, int(FAnchor.x() + i));
        next = span.Last + 1;
    }
    next = 0;
    for (; child && IsNamed(child, "Row"); child = child->Next()) {
        const TSpan span = ElementSpan(child, next, qint64(gmSpreadSheetMaxRowIndex) - FAnchor.y(), "ss:Span");
        // A row with ss:Span is read again for each row it covers, so its height and its cells are
        // repeated in all of them.
        for (qint64 i = span.First; i <= span.Last; ++i)
            ReadRow(child, int(FAnchor.y() + i));
        next = span.Last + 1;
    }
}

void TgmSpreadSheetXMLSSTableViewReader::ReadTableProperties(TgmXMLNode* ANode)
{
    if (HasAttr(ANode, "ss:DefaultColumnWidth"))
        FView->Columns()->SetDefaultSize(
            std::clamp(gmXMLSS::PointsToPixels(FloatAttr(ANode, "ss:DefaultColumnWidth")), 0, 2048));
    if (HasAttr(ANode, "ss:DefaultRowHeight"))
        FView->Rows()->SetDefaultSize(
            std::clamp(gmXMLSS::PointsToPixels(FloatAttr(ANode, "ss:DefaultRowHeight")), 0, 2048));
}

void TgmSpreadSheetXMLSSTableViewReader::ReadColumn(TgmXMLNode* ANode, int AIndex)
{
    // For example, a width of 48 points becomes 64 pixels. Sizes are held between 0 and 2048
    // pixels, whatever the file says.
    if (FOptions.Contains(cpoColumnWidths) && HasAttr(ANode, "ss:Width"))
        FView->Columns()->CreateItem(AIndex)->SetSize(
            std::clamp(gmXMLSS::PointsToPixels(FloatAttr(ANode, "ss:Width")), 0, 2048));
}

void TgmSpreadSheetXMLSSTableViewReader::ReadRow(TgmXMLNode* ANode, int AIndex)
{
    // A row item only where the row has a height of its own: spans of plain
    // rows cost nothing.
    if (HasAttr(ANode, "ss:Height")) {
        TgmSpreadSheetTableItem* row = FView->Rows()->CreateItem(AIndex);
        row->SetSize(std::clamp(gmXMLSS::PointsToPixels(FloatAttr(ANode, "ss:Height")), 0, 2048));
        // A height the row was fitted to is not the user's: it follows the
        // content again when that changes.
        if (BoolAttr(ANode, "ss:AutoFitHeight", true)) {
            // The state is taken after SetSize, so that restoring it does not bring back what the
            // row had before that call.
            TgmSpreadSheetTableItem::TState state = row->GetState();
            state.CustomSize = false;
            row->RestoreState(state);
        }
    }
    ReadCells(ANode->First(), AIndex);
}

void TgmSpreadSheetXMLSSTableViewReader::ReadCells(TgmXMLNode* AFirstNode, int ARow)
{
    const qint64 maxColumn = qint64(gmSpreadSheetMaxColumnIndex) - FAnchor.x();
    qint64 next = 0;
    for (TgmXMLNode* node = AFirstNode; node && IsNamed(node, "Cell"); node = node->Next()) {
        const TSpan span = ElementSpan(node, next, maxColumn, nullptr);
        // A cell beyond the last column ends the row. The check also keeps maxColumn - span.First
        // from going negative, which std::clamp below needs, as its lower bound must not exceed
        // the upper one.
        if (span.First > maxColumn)
            break;
        const int column = int(FAnchor.x() + span.First);
        const qint64 across = std::clamp<qint64>(IntAttr(node, "ss:MergeAcross", 0), 0, maxColumn - span.First);
        const qint64 down = std::clamp<qint64>(IntAttr(node, "ss:MergeDown", 0), 0, gmSpreadSheetMaxRowIndex - ARow);
        // The cell is read before its area is merged, so its style is already set when
        // AddMergedArea lets the helper work out the styles of the merged cells.
        ReadCell(node, ARow, column);
        if ((across > 0 || down > 0) && FOptions.Contains(cpoStyles))
            AddMergedArea(TRect(column, ARow, int(column + across), int(ARow + down)));
        // Moves past the merged columns even when the merge itself is not taken over, because
        // positions in the file count them: a cell at position 2 with ss:MergeAcross 3 covers 2 to
        // 5, and the next one without an index is at 6.
        next = span.First + across + 1;
    }
}

void TgmSpreadSheetXMLSSTableViewReader::AddMergedArea(const TRect& AArea)
{
    TgmSpreadSheetMergedCell* merged = nullptr;
    try {
        merged = FView->MergedCells()->Add(AArea);
    } catch (const EgmException& e) {
        // An area that overlaps an earlier one stays unmerged.
        DoError(e.Message(), ssmtWarning);
        return;
    }
    if (merged)
        TgmSpreadSheetTableViewMergeCellStyleHelper::Calculate(merged, true);
}

void TgmSpreadSheetXMLSSTableViewReader::ReadCell(TgmXMLNode* ANode, int ARow, int AColumn)
{
    // Blank means without child elements. A cell that has only a style, or only a formula
    // attribute, counts as blank as well and leaves the target untouched.
    if (FOptions.Contains(cpoSkipBlanks) && !ANode->HasChildren())
        return;
    TgmSpreadSheetCell* cell = nullptr;
    if (FOptions.Contains(cpoNumberFormatting) || FOptions.Contains(cpoStyles)) {
        // An id that the table does not know creates no cell here; the steps for values and
        // comments below create one when they need it.
        if (TgmSpreadSheetCellStyleHandle* style = Reader()->FindStyle(Attr(ANode, "ss:StyleID"))) {
            cell = FView->CreateCell(ARow, AColumn);
            if (FOptions.Contains(cpoStyles)) {
                // Looked up before the new style replaces the old one. A cell that was unlocked
                // stays unlocked: if the incoming style is locked, the cell gets a copy of it
                // without that state. The change is made on a clone because the handle from the
                // table is shared by other cells.
                const bool unlocked = !cell->StyleHandle()->States().Contains(csLocked);
                cell->SetStyleHandle(style);
                if (unlocked && cell->StyleHandle()->States().Contains(csLocked)) {
                    std::unique_ptr<TgmSpreadSheetCellStyleHandle> copy = cell->StyleHandle()->Clone();
                    TgmSpreadSheetCellStates states = copy->States();
                    states.Exclude(csLocked);
                    copy->SetStates(states);
                    cell->SetStyleHandle(Reader()->AddCellStyle(std::move(copy)));
                }
            } else if (style->DataFormat()) {
                // With number formatting alone, the cell keeps its own style and takes over just
                // the data format, again through a clone.
                std::unique_ptr<TgmSpreadSheetCellStyleHandle> copy = cell->StyleHandle()->Clone();
                copy->SetDataFormat(style->DataFormat());
                cell->SetStyleHandle(Reader()->AddCellStyle(std::move(copy)));
            }
        }
    }
    if (FOptions.Contains(cpoValues)) {
        if (!cell)
            cell = FView->CreateCell(ARow, AColumn);
        ReadCellValue(ANode, cell);
    }
    if (FOptions.Contains(cpoComments))
        if (TgmXMLNode* comment = Child(ANode, "Comment")) {
            if (!cell)
                cell = FView->CreateCell(ARow, AColumn);
            ReadComment(comment, cell);
        }
}

void TgmSpreadSheetXMLSSTableViewReader::ReadComment(TgmXMLNode* ANode, TgmSpreadSheetCell* ACell)
{
    TgmSpreadSheetSharedString* text = nullptr;
    // Without a base font, ReadFormattedText compares with the font of the workbook's default
    // style.
    if (TgmXMLNode* data = Child(ANode, "Data"))
        text = ReadFormattedText(data, nullptr);
    // Held while the comment takes its text and font: nothing else may use
    // the string, which then leaves the table again.
    if (text)
        text->AddRef();
    // Covers the early return below as well as the normal end. Scope exits run in reverse order,
    // so EndChanging is called while the string is still held.
    TuiScopeExit release([text] {
        if (text)
            text->Release();
    });
    TgmSpreadSheetContainers& containers = *FView->Containers();
    TgmSpreadSheetCommentContainer* comment = containers.FindCommentContainer(ACell);
    if (!comment) {
        try {
            comment = containers.AddCommentContainer(ACell);
        } catch (const EgmSpreadSheetError& e) {
            // A comment the sheet cannot take there is left out, not the file.
            DoError(e.Message(), ssmtWarning);
            return;
        }
    }
    comment->BeginChanging();
    TuiScopeExit end([comment] { comment->EndChanging(); });
    comment->SetAuthor(Attr(ANode, "ss:Author"));
    comment->SetVisible(BoolAttr(ANode, "ss:ShowAlways", false));
    comment->TextBox()->SetTextAsString(text ? text->Value() : QString());
    // ReadFormattedText gives a plain string when no piece differs from the base font; the cast is
    // then null and the box keeps its font. Otherwise the font of the first run serves for the
    // whole text, as the text itself is set without formatting.
    const auto* formatted = dynamic_cast<const TgmSpreadSheetFormattedSharedString*>(text);
    if (formatted && formatted->Runs().Count() > 0 && formatted->Runs().Items(0).FontHandle())
        comment->TextBox()->SetFont(formatted->Runs().Items(0).FontHandle());
}

void TgmSpreadSheetXMLSSTableViewReader::ReadCellValue(TgmXMLNode* ANode, TgmSpreadSheetCell* ACell)
{
    // Old content goes first: a cell without Data, or with a type that ReadData does not know,
    // would otherwise keep it.
    ACell->Clear();
    if (HasAttr(ANode, "ss:HRef")) {
        const int row = ACell->RowIndex();
        const int column = ACell->ColumnIndex();
        // When pasting, the target may already have a link; it is reused and given the new
        // address.
        TgmSpreadSheetHyperlink* link = FView->Hyperlinks()->FindItem(row, column);
        if (!link)
            link = FView->Hyperlinks()->Add(row, column);
        link->SetValue(Attr(ANode, "ss:HRef"));
        if (HasAttr(ANode, "x:HRefScreenTip"))
            link->SetScreenTip(Attr(ANode, "x:HRefScreenTip"));
    }
    // The value stands beside a formula as its last result: it shows while
    // the formula is not calculated, and stays when the formula cannot be read.
    if (TgmXMLNode* data = Child(ANode, "Data"))
        ReadData(data, ACell);
    if (HasAttr(ANode, "ss:Formula") && FOptions.Contains(cpoFormulas))
        ReadFormula(ANode, ACell);
}

void TgmSpreadSheetXMLSSTableViewReader::ReadData(TgmXMLNode* AData, TgmSpreadSheetCell* ACell)
{
    const QString type = Attr(AData, "ss:Type");
    if (type == QLatin1String("Boolean")) {
        ACell->SetAsBoolean(TgmXMLHelper::DecodeBoolean(AData->Text()));
    } else if (type == QLatin1String("Error")) {
        ACell->SetAsString(AData->TextAsString());
    } else if (type == QLatin1String("Number")) {
        ACell->SetText(AData->TextAsString(), false);
    } else if (type == QLatin1String("DateTime")) {
        TgmXMLDateTime value;
        // A date that cannot be parsed leaves the cell without a value and is reported as a
        // warning; reading goes on with the next cell.
        try {
            value.Parse(AData->TextAsString());
            ACell->SetAsDateTime(value.ToDateTime());
        } catch (const EgmException& e) {
            DoError(e.Message(), ssmtWarning);
        }
    } else if (type == QLatin1String("String")) {
        // The cell's own font is the base for formatted text, which is why ReadCell sets the style
        // before the value.
        ACell->SetAsSharedString(ReadString(AData, ACell->StyleHandle()->Font()));
    }
}

void TgmSpreadSheetXMLSSTableViewReader::ReadFormula(TgmXMLNode* ANode, TgmSpreadSheetCell* ACell)
{
    QString text = Attr(ANode, "ss:Formula");
    if (!text.startsWith(u'='))
        text.prepend(u'=');
    TRect area = gmSpreadSheetInvalidArea();
    if (HasAttr(ANode, "ss:ArrayRange"))
        area = ParseArrayRange(Attr(ANode, "ss:ArrayRange"), ACell->RowIndex(), ACell->ColumnIndex());
    // An array formula is taken as one only at the top left cell of its range. For the cell at row
    // 0, column 0, "RC:R[1]C[2]" starts there and is an array over 2 rows and 3 columns; a range
    // that starts elsewhere, or cannot be read, leaves an ordinary formula.
    const bool isArray = area.Left >= 0 && area.Left == ACell->ColumnIndex() && area.Top == ACell->RowIndex();
    // The formula is handed over as text together with its cell; the reader resolves references
    // once the sheets and names are in place.
    Reader()->Formulas().Add(ACell, text, isArray ? area : gmSpreadSheetInvalidArea(), false, isArray);
}

TgmSpreadSheetSharedString* TgmSpreadSheetXMLSSTableViewReader::ReadString(TgmXMLNode* ANode,
                                                                           TgmSpreadSheetFontHandle* ABaseFont)
{
    // Without child elements there is no formatting to collect, so the text goes straight into the
    // shared strings.
    if (!ANode->HasChildren())
        return Reader()->AddSharedString(ANode->TextAsString());
    return ReadFormattedText(ANode, ABaseFont);
}

TgmSpreadSheetFontHandle* TgmSpreadSheetXMLSSTableViewReader::PieceFont(TgmXMLNode* ANode, TgmXMLNode* AData,
                                                                        TgmSpreadSheetFontHandle* ABaseFont)
{
    std::unique_ptr<TgmSpreadSheetFontHandle> font = Reader()->CreateTempFont();
    if (ABaseFont)
        font->Assign(*ABaseFont);
    // Set once a value has been found, so that a Font element further out cannot overwrite it.
    // Text in I, inside a Font of size 12, inside B, comes out bold, italic and 12 points, with
    // face and colour from the base font.
    bool hasFace = false, hasSize = false, hasColor = false, hasCharset = false;
    // Limits the climb for each piece of text: in a deeper nesting, only the nearest
    // MaxRichTextDepth elements have a say, and the cost per piece stays bounded.
    int depth = 0;
    // Outward from the piece: style tags add up, and the innermost Font
    // element that names a value decides it.
    for (TgmXMLNode* n = ANode; n && n != AData && depth < TgmSpreadSheetXMLSSReader::MaxRichTextDepth;
         n = n->Parent(), ++depth) {
        // The index of a tag is also the ordinal of the font style it sets, so StyleTags has to
        // keep the order of TuiFontStyle.
        for (int i = 0; i < 4; ++i)
            if (IsNamed(n, gmXMLSS::StyleTags[std::size_t(i)]))
                font->Style.Include(TuiFontStyle(i));
        if (!IsNamed(n, "Font"))
            continue;
        if (!hasFace && HasAttr(n, "html:Face")) {
            font->Name = Attr(n, "html:Face");
            hasFace = true;
        }
        if (!hasSize && HasAttr(n, "html:Size")) {
            font->Size = qint32(std::clamp<double>(std::round(FloatAttr(n, "html:Size")), 1, 409));
            hasSize = true;
        }
        if (!hasColor && HasAttr(n, "html:Color")) {
            font->Color = gmXMLSS::ParseColor(Attr(n, "html:Color"));
            hasColor = true;
        }
        if (!hasCharset && HasAttr(n, "x:CharSet")) {
            font->Charset = quint8(std::clamp<qint64>(IntAttr(n, "x:CharSet", 0), 0, 255));
            hasCharset = true;
        }
    }
    // ReadFormattedText compares the returned handles by pointer, which relies on equal fonts
    // being interned as one handle.
    return Reader()->AddFont(std::move(font));
}

TgmSpreadSheetSharedString* TgmSpreadSheetXMLSSTableViewReader::ReadFormattedText(TgmXMLNode* ANode,
                                                                                  TgmSpreadSheetFontHandle* ABaseFont)
{
    QString text;
    // Serves just to collect the runs; its own text stays empty, because the full text is known
    // only after the walk.
    auto result = Reader()->CreateTempFormattedSharedString(QString());
    TgmSpreadSheetFontHandle* base = ABaseFont ? ABaseFont : Reader()->CellStyles()->DefaultStyle()->Font();
    bool formatted = false;
    auto addPiece = [&](const TgmXMLString& APiece, TgmXMLNode* AFontNode) {
        if (APiece.IsEmpty())
            return;
        TgmSpreadSheetFontHandle* font = PieceFont(AFontNode, ANode, base);
        TgmSpreadSheetFormattedSharedStringRuns& runs = result->Runs();
        // Neighbouring pieces in the same font share a run. Starts are 1-based: after the text
        // "ab", a piece in another font starts a run at 3. The run must be added before the text
        // grows, as the start is taken from the length so far.
        if (runs.Count() == 0 || runs.Items(runs.Count() - 1).FontHandle() != font)
            runs.Add(qint32(text.size() + 1), font);
        formatted = formatted || font != base;
        text += APiece.ToString();
    };
    // Depth first in document order, without recursion: each element's own
    // text, its children, then the text after it in its parent's formatting.
    TgmXMLNode* n = ANode;
    // For "a", then an element holding "b", then "c", the pieces come as "a" in the outer
    // formatting, "b" in the element's and "c" in the outer one again. The inner loop climbs out
    // of last children and adds the text that follows each on the way. It stops at ANode, so text
    // after ANode itself is not taken.
    for (;;) {
        addPiece(n->Text(), n);
        if (n->First()) {
            n = n->First();
            continue;
        }
        while (n != ANode && !n->Next()) {
            addPiece(n->FollowingText(), n->Parent());
            n = n->Parent();
        }
        if (n == ANode)
            break;
        addPiece(n->FollowingText(), n->Parent());
        n = n->Next();
    }
    // When no piece departs from the base font, the runs are dropped and an ordinary shared string
    // is enough.
    if (!formatted)
        return Reader()->AddSharedString(text);
    auto string = std::make_unique<TgmSpreadSheetFormattedSharedString>(text);
    string->Runs().Assign(result->Runs());
    return Reader()->AddFormattedSharedString(std::move(string));
}
