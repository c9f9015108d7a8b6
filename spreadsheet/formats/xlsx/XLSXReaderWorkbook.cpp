// workbook.xml: the theme, styles and shared strings it names, calculation
// and date settings, workbook protection, sheets, external references,
// defined names (print areas and titles among them) and the book view.

#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "spreadsheet/formats/xlsx/XLSXReaderParsers.h"

#include "spreadsheet/formats/FormatMessages.h"
#include "spreadsheet/formats/xml/XmlDocument.h"
#include "spreadsheet/formats/xml/XmlHelper.h"
#include "spreadsheet/formulas/FunctionInfo.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/PageControl.h"
#include "spreadsheet/model/protection/PasswordHash.h"
#include "spreadsheet/model/protection/ProtectionInfo.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/Options.h"

#include <algorithm>
#include <optional>

namespace {

// Tells where a function name starts and ends in WithoutFunctionPrefixes. The dot counts as part
// of a name, so a name such as STDEV.S is taken whole.
bool IsNameChar(QChar AChar)
{
    return AChar.isLetterOrNumber() || AChar == u'_' || AChar == u'.';
}

// A name's reference without the file prefix of the newer functions, as the
// program shows them (cell formulas lose it when they are parsed, and the
// save puts it back). Quoted texts and sheet names are left alone, and so is
// a prefix before anything but a call of a function known to carry it.
QString WithoutFunctionPrefixes(const QString& AText)
{
    static constexpr QLatin1StringView prefix("_xlfn.");
    // Most references hold no prefix at all: they go back as they came, without the scan below.
    if (!AText.contains(prefix, Qt::CaseInsensitive))
        return AText;
    const QStringView text(AText);
    const qsizetype size = text.size();
    QString result;
    result.reserve(size);
    // Everything before i has been dealt with and its output is in result. Each branch moves i
    // forward, so the loop ends.
    for (qsizetype i = 0; i < size;) {
        const QChar c = text[i];
        if (c == u'"' || c == u'\'') {
            // To the closing quote; a doubled quote stands for one inside.
            qsizetype end = i + 1;
            // For the six characters "a""b" the scan starts at 1, meets the doubled quote at 2 and
            // jumps to 4, then stops at 5, the closing quote. The piece copied is all six
            // characters.
            while (end < size && (text[end] != c || (end + 1 < size && text[end + 1] == c)))
                end += text[end] == c ? 2 : 1;
            // A quote that is never closed leaves end at size. The limit keeps the slice inside
            // the text, and the rest is copied as it stands.
            end = std::min(end + 1, size);
            result += text.sliced(i, end - i);
            i = end;
            continue;
        }
        // The character before must not belong to a name, otherwise the tail of a longer name such
        // as my_xlfn.X would be cut. The test for i == 0 keeps text[i - 1] in range.
        if ((i == 0 || !IsNameChar(text[i - 1])) && text.sliced(i).startsWith(prefix, Qt::CaseInsensitive)) {
            const qsizetype start = i + prefix.size();
            qsizetype end = start;
            while (end < size && IsNameChar(text[end]))
                ++end;
            // In _xlfn.CONCAT(A1) the name runs from 6 to 12, where the bracket stands, so CONCAT
            // is looked up. An empty name, or one with no bracket right after it, is not looked
            // up.
            const TgmSpreadSheetFunctionInfo* info =
                end > start && end < size && text[end] == u'('
                    ? FunctionsRepository().GetInfoByName(text.sliced(start, end - start))
                    : nullptr;
            // When this fails, only the current character is copied below and the scan goes on, so
            // the prefix stays in the result.
            if (info && info->PrefixID > 0) {
                result += text.sliced(start, end - start);
                // The scan resumes at the bracket, not after the call, so that prefixed calls
                // among the arguments lose their prefix too.
                i = end;
                continue;
            }
        }
        result += c;
        ++i;
    }
    return result;
}

} // namespace

TgmSpreadSheetXLSXReaderWorkbookParser::TgmSpreadSheetXLSXReaderWorkbookParser(TgmSpreadSheetXLSXReader& AOwner,
                                                                               const QByteArray& AFileName)
    : TgmSpreadSheetXLSXReaderCustomDocumentParser(AOwner, AFileName)
{
}

// The order of the steps matters. Styles and shared strings come before the sheets, whose cells
// name them by index. The sheets come before the defined names and the book view, as both look
// sheets up in FLocalSheetIdMap, which ReadSheet fills.
void TgmSpreadSheetXLSXReaderWorkbookParser::Execute()
{
    ReadResources();
    LoadDocument(FOwner.ReadFile(FDocumentFileName));
    // The date system has to be set before any sheet is read: a cell holding an ISO date is turned
    // into a serial of that system while its row is filed.
    ReadProperties();
    const TgmXMLNode* sheets = gmXLSXFindChild(FNode, "sheets");
    // The sheets' rows are most of a load: their stage counts a hundred
    // steps a sheet, taken as its rows are read.
    const int sheetCount = sheets ? sheets->Count() : 0;
    FOwner.ProgressHelper()->BeginStage(sheetCount * TgmSpreadSheetXLSXReaderWorksheetParser::ProgressSteps);
    int position = 0;
    // This gives nothing when only one read thread is allowed, the package has no reader, there
    // are no worksheet parts or no thread could be started. Each sheet then inflates and parses
    // its own rows.
    FRowsAhead = TgmSpreadSheetXLSXReaderWorksheetParser::ReadRowsAhead(FOwner, WorksheetParts(sheets));
    for (TgmXMLNode* sheet = sheets ? sheets->First() : nullptr; sheet; sheet = sheet->Next()) {
        // The position goes up for every sheet element, including those ReadSheet passes over,
        // because localSheetId and activeTab count them all.
        ReadSheet(*sheet, position++);
        if (FRowsAhead)
            FOwner.Formulas().SheetRead(FOwner, sheetCount - position);
    }
    // This drops the parser's hold on the reading ahead. When the last hold goes, its destructor
    // stops and joins the worker threads and returns the slots reserved for the sheets.
    FRowsAhead.reset();
    FOwner.ProgressHelper()->EndStage();
    FOwner.ForEachChildNode(gmXLSXFindChild(FNode, "externalReferences"),
                            [&](const TgmXMLNode& ANode) { ReadExternalReference(ANode); });
    FOwner.ForEachChildNode(gmXLSXFindChild(FNode, "definedNames"),
                            [&](const TgmXMLNode& ANode) { ReadDefinedName(ANode); });
    ReadBookView();
    // The element being there is enough: its content is not looked at, only noted as something the
    // workbook will not keep. The same goes for the macro part below.
    if (gmXLSXFindChild(FNode, "pivotCaches"))
        FOwner.SpreadSheet()->AddUnkeptContent(sukPivotTables);
    if (FRels.FindByType(gmXLSX::RelsVbaProject))
        FOwner.SpreadSheet()->AddUnkeptContent(sukMacros);
}

// Works from the relationships alone, so it can run before the workbook's own tree is loaded. The
// theme goes first because styles in this format can name colours by their theme index.
void TgmSpreadSheetXLSXReaderWorkbookParser::ReadResources()
{
    if (const auto* theme = FRels.FindByType(gmXLSX::RelsTheme))
        FOwner.ReadTheme(theme->FileName);
    // A part the package lacks still takes its progress stage, so that the
    // sheets' stage keeps its place in the bar.
    auto skipStage = [this] {
        FOwner.ProgressHelper()->BeginStage(0);
        FOwner.ProgressHelper()->EndStage();
    };
    if (const auto* styles = FRels.FindByType(gmXLSX::RelsStyles))
        FOwner.ReadStyles(styles->FileName);
    else
        skipStage();
    if (const auto* strings = FRels.FindByType(gmXLSX::RelsSharedStrings))
        FOwner.ReadSharedStrings(strings->FileName);
    else
        skipStage();
}

// Shared by workbook and sheet protection, which differ only in the attribute names passed in. The
// caller owns the result. Null means that no password is set, or that the spin count was out of
// range.
std::unique_ptr<IgmSpreadSheetProtectionInfo> gmXLSXReadProtectionInfo(TgmSpreadSheetXLSXReader& AReader,
                                                                       const TgmXMLNode& ANode,
                                                                       const TgmXLSXProtectionNames& ANames)
{
    // The named algorithm decides: when an element carries both forms, the older password
    // attribute is not read.
    if (gmXLSXAttr::Has(ANode, ANames.AlgorithmName)) {
        auto info = std::make_unique<TgmSpreadSheetStrongProtectionInfo>();
        info->SetHashAlgorithm(
            TgmSpreadSheetXLSXHelper::StringToHashAlgorithm(gmXLSXAttr::Value(ANode, ANames.AlgorithmName)));
        // An empty hash or salt stays empty rather than failing the load.
        const QString hash = gmXLSXAttr::String(ANode, ANames.HashValue);
        const QString salt = gmXLSXAttr::String(ANode, ANames.SaltValue);
        try {
            if (!hash.trimmed().isEmpty())
                info->SetHashValueAsString(hash);
            if (!salt.trimmed().isEmpty())
                info->SetSaltValueAsString(salt);
        } catch (const EgmSpreadSheetReaderError&) {
            // A reader error goes on to the caller and ends the load. The handlers after it only
            // report, and the info is still returned with whatever was set before the failure.
            throw;
        } catch (const EgmException& e) {
            AReader.DoError(e.Message(), ssmtError);
        } catch (const std::exception&) {
            AReader.DoError(sgmFormatInvalidPasswordRecord.Text(), ssmtError);
        }
        // A missing count reads as 0, which passes the range check.
        const qint64 spinCount = ANode.Attributes().GetValueAsInt64(ANames.SpinCount, 0);
        // A crafted count would make checking a password run for hours.
        if (spinCount < 0 || spinCount > gmMaxPasswordHashSpinCount) {
            AReader.DoError(sgmErrorPasswordHashSpinCount.Text(), ssmtError);
            // The hash is dropped with the count. The caller then sees no password, but still
            // applies the locks given by the other attributes.
            return nullptr;
        }
        info->SetSpinCount(qint32(spinCount));
        return info;
    }
    // The older form has just a key word, with no salt or spin count. Its errors are handled as
    // above: reported, with the info still returned.
    if (gmXLSXAttr::Has(ANode, ANames.Password)) {
        auto info = std::make_unique<TgmSpreadSheetStandardProtectionInfo>();
        try {
            info->SetKeyWordAsString(gmXLSXAttr::String(ANode, ANames.Password));
        } catch (const EgmSpreadSheetReaderError&) {
            throw;
        } catch (const EgmException& e) {
            AReader.DoError(e.Message(), ssmtError);
        } catch (const std::exception&) {
            AReader.DoError(sgmFormatInvalidPasswordRecord.Text(), ssmtError);
        }
        return info;
    }
    return nullptr;
}

// Every setting is written even when its element is missing, so the workbook ends up with the
// format's defaults rather than with what it held before.
void TgmSpreadSheetXLSXReaderWorkbookParser::ReadProperties()
{
    TgmCustomSpreadSheet& book = *FOwner.SpreadSheet();
    TgmXMLNode* calc = gmXLSXFindChild(FNode, "calcPr");
    book.OptionsBehavior()->SetIterativeCalculationMaxCount(calc ? gmXLSXAttr::Int(*calc, "iterateCount", 100) : 100);
    book.OptionsBehavior()->SetIterativeCalculation(calc && gmXLSXAttr::Bool(*calc, "iterate", false));
    book.OptionsView()->SetR1C1Reference(calc && gmXMLSameText(gmXLSXAttr::Value(*calc, "refMode"), "R1C1"));
    // A workbook its author calculates by hand opens so: the formulas show
    // their kept values until the user asks for a calculation.
    book.OptionsBehavior()->SetAutomaticCalculation(!calc ||
                                                    !gmXMLSameText(gmXLSXAttr::Value(*calc, "calcMode"), "manual"));
    // Nothing is calculated here, as no cell has been read yet: the wish is only kept in the
    // reader.
    FOwner.FFullCalculationOnLoad = calc && gmXLSXAttr::Bool(*calc, "fullCalcOnLoad", false);
    TgmXMLNode* properties = gmXLSXFindChild(FNode, "workbookPr");
    book.OptionsView()->SetDateTimeSystem(properties && gmXLSXAttr::Bool(*properties, "date1904", false) ? dts1904
                                                                                                         : dts1900);
    ReadProtection(*FNode);
}

void TgmSpreadSheetXLSXReaderWorkbookParser::ReadProtection(const TgmXMLNode& ANode)
{
    TgmSpreadSheetWorkbookProtectionOptions& options = *FOwner.SpreadSheet()->OptionsProtection();
    // Protection is cleared first, so that a workbook without the element ends up unprotected and
    // holds no earlier password.
    options.SetProtected(false);
    options.SetProtectionInfo(nullptr);
    TgmXMLNode* protection = gmXLSXFindChild(&ANode, "workbookProtection");
    if (!protection)
        return;
    const bool lockStructure = gmXLSXAttr::Bool(*protection, "lockStructure", false);
    options.SetAllowChangeStructure(!lockStructure);
    bool password = false;
    if (auto info = gmXLSXReadProtectionInfo(FOwner, *protection, {"workbookAlgorithmName", "workbookHashValue", "workbookSaltValue", "workbookSpinCount", "workbookPassword"})) {
        options.SetProtectionInfo(std::move(info));
        password = true;
    }
    // Writers put an empty element into workbooks nobody protected: one that
    // locks nothing and sets no password protects nothing.
    options.SetProtected(lockStructure || gmXLSXAttr::Bool(*protection, "lockWindows", false) || password);
}

// The list must name the same parts in the same order as ReadSheet opens them, so both apply the
// same type test. Reading ahead hands out parts strictly in turn: a name other than the expected
// one stops it for the rest of the load. Unknown ids are passed over silently here, as ReadSheet
// reports them.
std::vector<QByteArray> TgmSpreadSheetXLSXReaderWorkbookParser::WorksheetParts(const TgmXMLNode* ASheets) const
{
    std::vector<QByteArray> parts;
    for (const TgmXMLNode* node = ASheets ? ASheets->First() : nullptr; node; node = node->Next()) {
        const TgmSpreadSheetXLSXReaderRels::TItem* item = FRels.Find(gmXLSXAttr::Value(*node, "r:id"));
        if (item && gmXMLSameText(item->FileType, gmXLSX::RelsWorksheet))
            parts.push_back(item->FileName);
    }
    return parts;
}

void TgmSpreadSheetXLSXReaderWorkbookParser::ReadSheet(const TgmXMLNode& ANode, int APosition)
{
    const QByteArrayView id = gmXLSXAttr::Value(ANode, "r:id");
    const TgmSpreadSheetXLSXReaderRels::TItem* item = FRels.Find(id);
    // The sheet is left out and the load goes on. Its position gets no entry in FLocalSheetIdMap,
    // so later lookups of it find nothing.
    if (!item) {
        FOwner.DoError(uiFormat(sgmErrorInvalidRelationshipId, {QString::fromUtf8(id)}), ssmtError);
        return;
    }
    // Chart, dialog and macro sheets are not read; the save says so.
    if (!gmXMLSameText(item->FileType, gmXLSX::RelsWorksheet)) {
        FOwner.SpreadSheet()->AddUnkeptContent(gmXMLSameText(item->FileType, gmXLSX::RelsChartsheet) ? sukChartSheets
                                                                                                   : sukOtherSheets);
        return;
    }
    TgmCustomSpreadSheet& book = *FOwner.SpreadSheet();
    QString caption = gmXLSXAttr::String(ANode, "name");
    // Two sheets of one name would share their cells: the second is renamed.
    if (!caption.isEmpty() && book.GetSheetByName(caption))
        caption = book.GetUniqueSheetCaption(caption);
    // The cells of its rows may be made ahead for the rows list it takes.
    std::optional<TgmSpreadSheetTableRows::TSlotOffer> offer;
    // Asking for the slot does not use the part up: it stays the next one until the worksheet
    // parser takes its head. NoSlot comes back when this part is not the next in turn.
    if (FRowsAhead)
        offer.emplace(TgmSpreadSheetXLSXReaderWorksheetParser::RowsSlotAhead(*FRowsAhead, item->FileName));
    auto* view = dynamic_cast<TgmSpreadSheetTableView*>(book.AddSheet(caption));
    // The offer is held only while the sheet is added, so that no rows list made later can take a
    // slot meant for this one.
    offer.reset();
    if (!view)
        throw EgmSpreadSheetReaderError(sgmErrorUnsupportedSheetType.Text());
    if (gmXMLSameText(gmXLSXAttr::Value(ANode, "state"), "hidden"))
        view->SetVisible(false);
    // The key is the place in the file, not the index in the workbook. With a chart sheet in the
    // middle of three, the map holds "0" and "2", while the two views stand at 0 and 1.
    FLocalSheetIdMap.insert(QString::number(APosition), view);
    // The parser is given the index of the sheet just added, which falls behind APosition once a
    // sheet has been passed over.
    TgmSpreadSheetXLSXReaderWorksheetParser(FOwner, item->FileName, view, book.SheetCount() - 1, FRowsAhead.get())
        .Execute();
}

// Follows two relationships: the workbook's leads to the link part, and the link part's own leads
// to the other workbook, whose target is stored.
void TgmSpreadSheetXLSXReaderWorkbookParser::ReadExternalReference(const TgmXMLNode& ANode)
{
    const QByteArrayView id = gmXLSXAttr::Value(ANode, "r:id");
    const TgmSpreadSheetXLSXReaderRels::TItem* item = FRels.Find(id);
    if (!item) {
        FOwner.DoError(uiFormat(sgmErrorInvalidRelationshipId, {QString::fromUtf8(id)}), ssmtError);
        return;
    }
    TgmSpreadSheetXLSXReaderRels rels;
    // The id on externalBook belongs to the link part's relationships. Looked up in FRels it could
    // match an unrelated part of the workbook.
    rels.Load(FOwner, item->FileName);
    std::unique_ptr<TgmXMLDocument> document = FOwner.ReadXML(item->FileName);
    // A link part may describe a DDE or OLE link instead. It then has no externalBook and is
    // passed over without an error.
    TgmXMLNode* book = gmXLSXFindChild(document->Root()->First(), "externalBook");
    if (!book)
        return;
    const QByteArrayView bookId = gmXLSXAttr::Value(*book, "r:id");
    const TgmSpreadSheetXLSXReaderRels::TItem* target = rels.Find(bookId);
    if (!target) {
        FOwner.DoError(uiFormat(sgmErrorInvalidRelationshipId, {QString::fromUtf8(bookId)}), ssmtError);
        return;
    }
    FOwner.FExternalLinks.push_back(QString::fromUtf8(target->FileName));
}

// Print areas and titles are applied to their sheet at once. All other names are only collected in
// the reader, with their reference as text.
void TgmSpreadSheetXLSXReaderWorkbookParser::ReadDefinedName(const TgmXMLNode& ANode)
{
    TgmSpreadSheetTableView* scope = nullptr;
    if (gmXLSXAttr::Has(ANode, "localSheetId")) {
        const QString id = gmXLSXAttr::String(ANode, "localSheetId");
        scope = FLocalSheetIdMap.value(id);
        // An unknown id costs only a warning: the name is still handled below, with no sheet as
        // its scope.
        if (!scope)
            FOwner.DoError(uiFormat(sgmErrorInvalidSheetId, {id}), ssmtWarning);
    }
    const QString caption = gmXLSXAttr::String(ANode, "name");
    const QString reference = WithoutFunctionPrefixes(TgmSpreadSheetXLSXReader::DecodeText(ANode.Text().View()));
    const bool printArea = caption == QLatin1String("_xlnm.Print_Area");
    const bool printTitles = caption == QLatin1String("_xlnm.Print_Titles");
    if (printArea || printTitles) {
        QString sheetCaption;
        const std::vector<TRect> areas = TgmSpreadSheetPrintAreasHelper::ParseAreas(reference, sheetCaption);
        TgmSpreadSheetTableView* sheet = scope;
        // A sheet named in the reference wins over localSheetId. If no table sheet has that name,
        // sheet becomes null and the areas are dropped rather than applied to the scope.
        if (!sheetCaption.isEmpty())
            sheet = dynamic_cast<TgmSpreadSheetTableView*>(FOwner.SpreadSheet()->GetSheetByName(sheetCaption));
        if (sheet) {
            if (printArea)
                TgmSpreadSheetPrintAreasHelper::ImportPrintArea(*sheet, areas);
            else
                TgmSpreadSheetPrintAreasHelper::ImportPrintTitles(*sheet, areas);
        }
        // The print names never reach FDefinedNames, even when no sheet was found for them.
        return;
    }
    FOwner.FDefinedNames.push_back({caption, reference, scope});
}

void TgmSpreadSheetXLSXReaderWorkbookParser::ReadBookView()
{
    TgmXMLNode* view = gmXLSXFindChild(gmXLSXFindChild(FNode, "bookViews"), "workbookView");
    if (!view)
        return;
    TgmCustomSpreadSheet& book = *FOwner.SpreadSheet();
    // The tab counts every sheet of the file, those not read too.
    const int tab = gmXLSXAttr::Int(*view, "activeTab", -1);
    // The tab is turned into a view first and then into that view's index. With a chart sheet at 0
    // and worksheets at 1 and 2, activeTab 2 gives index 1. A missing tab, or one whose sheet was
    // not read, leaves the active sheet as it is.
    if (TgmSpreadSheetTableView* active = tab >= 0 ? FLocalSheetIdMap.value(QString::number(tab)) : nullptr)
        book.SetActiveSheetIndex(active->Index());
    // A missing attribute means the item is shown. Without a workbookView element these three
    // settings are not touched at all.
    book.OptionsView()->SetHorizontalScrollBar(gmXLSXAttr::Bool(*view, "showHorizontalScroll", true));
    book.OptionsView()->SetVerticalScrollBar(gmXLSXAttr::Bool(*view, "showVerticalScroll", true));
    book.PageControl()->SetVisible(gmXLSXAttr::Bool(*view, "showSheetTabs", true));
}
