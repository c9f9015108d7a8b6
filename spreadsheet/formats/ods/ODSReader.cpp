/*
 * Loads an OpenDocument spreadsheet package into the workbook. ReadData checks the document type,
 * then reads styles, content and view settings in that order, because each stage looks up what the
 * one before it made. Whatever may refer to a sheet or name that comes later is only collected on
 * the way: defined names, formulas, link targets and conditional formats. Once all sheets exist,
 * ReadData applies these lists in a fixed order. The lists hold plain pointers to views, cells and
 * containers, which must therefore stay alive until then.
 */
#include "spreadsheet/formats/ods/ODSReader.h"

#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "spreadsheet/formats/FormatUtils.h"
#include "spreadsheet/formats/ods/ODSFormula.h"
#include "spreadsheet/formats/ods/ODSHelper.h"
#include "spreadsheet/formats/ods/ODSXml.h"
#include "spreadsheet/formats/ods/ODSMessages.h"
#include "spreadsheet/formats/xml/XmlDocument.h"
#include "spreadsheet/formats/xml/XmlHelper.h"
#include "spreadsheet/formats/xml/XmlNode.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/Hyperlinks.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/TableViewOptions.h"
#include "spreadsheet/model/Selection.h"
#include "spreadsheet/model/styles/DefaultCellStyle.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/base/FormatSettings.h"
#include "spreadsheet/model/references/AreaList.h"
#include "spreadsheet/model/references/ReferenceParser.h"
#include "spreadsheet/model/styles/CellStyleHandles.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "platform/ScopeExit.h"

// ---------------------------------------------------------------------------
// TgmSpreadSheetODSStyles

TgmSpreadSheetODSStyles::~TgmSpreadSheetODSStyles()
{
    // Gives back the reference that Add took for each entry. A handle entered under two names was
    // counted twice and is released twice.
    for (TgmSpreadSheetCellStyleHandle* handle : std::as_const(FItems))
        handle->Release();
}

// Enters a style under its name and takes a reference to its handle. A later style of the same
// name replaces the earlier one, and the result is then false.
bool TgmSpreadSheetODSStyles::Add(const QByteArray& AName, const QByteArray& ADisplayName,
                                  TgmSpreadSheetCellStyleHandle* AHandle)
{
    // The new reference is taken before the old one is released. If the same handle is entered
    // again under its name, releasing first could destroy it.
    AHandle->AddRef();
    const auto it = FItems.find(AName);
    const bool fresh = it == FItems.end();
    if (fresh) {
        FItems.insert(AName, AHandle);
    } else {
        it.value()->Release();
        it.value() = AHandle;
    }
    // The display name leads to the name and not to the handle, so it needs no reference of its
    // own and follows when the style is replaced.
    if (!ADisplayName.isEmpty() && ADisplayName != AName)
        FDisplayNameMap.insert(ADisplayName, AName);
    return fresh;
}

// Returns a borrowed handle: no reference is added, so a caller that keeps it has to take one.
// Null means the style is not known under either kind of name.
TgmSpreadSheetCellStyleHandle* TgmSpreadSheetODSStyles::Find(QByteArrayView AKey) const
{
    if (AKey.isEmpty())
        return nullptr;
    // Looked up without a copy of the name (a sheet looks one up per cell).
    const QByteArray key = QByteArray::fromRawData(AKey.data(), AKey.size());
    // A style's own name wins over another style's display name with the same text.
    if (TgmSpreadSheetCellStyleHandle* handle = FItems.value(key))
        return handle;
    const auto name = FDisplayNameMap.constFind(key);
    return name == FDisplayNameMap.cend() ? nullptr : FItems.value(*name);
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetODSReader

TgmSpreadSheetODSReader::TgmSpreadSheetODSReader(TgmCustomSpreadSheet* AWorkbook, QIODevice* AStream)
    : TgmSpreadSheetCustomPackedReader(AWorkbook, AStream), FFormulas(AWorkbook)
{
}

TgmSpreadSheetODSReader::~TgmSpreadSheetODSReader() = default;

std::unique_ptr<TgmSpreadSheetCustomFilerProgressHelper> TgmSpreadSheetODSReader::CreateProgressHelper()
{
    // ReadStylesPart uses two of these four stages, whether or not the document has both of its
    // style lists.
    return std::make_unique<TgmSpreadSheetCustomFilerProgressHelper>(this, 4);
}

QByteArray TgmSpreadSheetODSReader::ReadMimeType()
{
    return ReadFile("mimetype");
}

bool TgmSpreadSheetODSReader::CheckMimeType()
{
    const QByteArray type = ReadMimeType();
    // The text must match to the last character; even a line break at its end makes the document
    // invalid. Templates load like ordinary documents.
    return type == "application/vnd.oasis.opendocument.spreadsheet" ||
           type == "application/vnd.oasis.opendocument.spreadsheet-template";
}

// Call this with the number of cells before making them. The count runs on from call to call, so
// many moderate repeats reach the limit just as one huge repeat does.
void TgmSpreadSheetODSReader::SpendRepeatedCells(qint64 ACount)
{
    FRepeatedCells += ACount;
    // Tested after adding: a total of exactly MaxRepeatedCells is still accepted.
    if (FRepeatedCells > MaxRepeatedCells)
        DoError(sgmODSErrorTooManyRepeatedCells.Text(), ssmtError);
}

void TgmSpreadSheetODSReader::ReadData()
{
    if (!CheckMimeType()) {
        DoError(sgmErrorInvalidDocumentType.Text(), ssmtError);
        return;
    }
    // Styles come before the content, since cells find their style by name in FStyles, and the
    // default style is settled here too.
    ReadStylesPart();
    ReadContentPart();
    // The view settings are optional. They find their sheets by caption, so the content has to be
    // loaded first.
    if (FileExists("settings.xml"))
        ReadSettingsPart();
    // Names, formulas and link targets may name any sheet or name: last.
    try {
        // Defined names go in before ResolveReferences, so that formulas can refer to them.
        ApplyDefinedNames();
        FFormulas.SetDocumentLoad(true);
        FFormulas.SetCellValuesKept(true, false);
        FFormulas.ResolveReferences();
        FFormulas.Clear();
        ResolveHyperlinks();
        ApplyConditionalFormats();
    } catch (const EgmSpreadSheetReaderError&) {
        // A reader error leaves unchanged. This handler has to stand first, or the wider one below
        // could catch the error and hand it to DoError again.
        throw;
    } catch (const EgmException& e) {
        DoError(e.Message(), ssmtError);
    }
}

// Takes over the document and keeps it until ApplyConditionalFormats. The view is only pointed to
// and must live that long.
void TgmSpreadSheetODSReader::AddConditionalFormats(TgmSpreadSheetTableView& AView,
                                                    std::unique_ptr<TgmXMLDocument> ADocument)
{
    FConditionalFormats.emplace_back(&AView, std::move(ADocument));
}

// Gives the position of a style's conditions in FStyleMaps, or -1 for a style that has none.
int TgmSpreadSheetODSReader::FindStyleMaps(QByteArrayView AStyleName) const
{
    // Spares the lookup in documents whose styles carry no conditions at all.
    if (FStyleMapIndex.isEmpty())
        return -1;
    return FStyleMapIndex.value(QByteArray::fromRawData(AStyleName.data(), AStyleName.size()), -1);
}

void TgmSpreadSheetODSReader::AddStyleMaps(const QByteArray& AStyleName, std::vector<TgmSpreadSheetODSStyleMap> AMaps)
{
    // A style defined again loses the conditions of the earlier one.
    if (AMaps.empty()) {
        FStyleMapIndex.remove(AStyleName);
        return;
    }
    // The size before the append is the position the new list will get. A list replaced by a later
    // style stays in FStyleMaps, so positions handed out earlier remain valid.
    FStyleMapIndex.insert(AStyleName, int(FStyleMaps.size()));
    FStyleMaps.push_back(std::move(AMaps));
}

// AMaps must be a position that FindStyleMaps returned and not its -1, because
// ApplyConditionalFormats uses it directly as an index.
void TgmSpreadSheetODSReader::AddStyleMapRules(TgmSpreadSheetTableView& AView, int AMaps, std::vector<TRect> AAreas)
{
    FStyleMapUses.push_back({&AView, AMaps, std::move(AAreas)});
}

// Runs the two kinds of collected conditions: first those attached to cell styles, then the
// separate conditional format lists. Both wait until the sheets, names and formulas are in place.
void TgmSpreadSheetODSReader::ApplyConditionalFormats()
{
    // All areas of one use go into a single list, so its conditions are built once for the whole
    // list and not once per rectangle.
    for (const TStyleMapUse& use : FStyleMapUses) {
        TgmSpreadSheetAreaList areas;
        for (const TRect& area : use.Areas)
            areas.Add(area);
        TgmSpreadSheetODSReaderConditionalFormatParser(*this, *use.View).ExecuteStyleMaps(FStyleMaps[size_t(use.Maps)], areas);
    }
    FStyleMapUses.clear();
    for (const auto& [view, document] : FConditionalFormats) {
        // The first element of each kept document is the list itself. Its children of other names
        // are passed over.
        const TgmXMLNode* list = document->Root()->First();
        TgmSpreadSheetODSReaderConditionalFormatParser parser(*this, *view);
        for (const TgmXMLNode* format = list ? list->First() : nullptr; format; format = format->Next())
            if (format->Name().View() == "calcext:conditional-format")
                parser.Execute(*format);
    }
    // Frees the kept documents. The nodes given to the parser belong to them, so this has to wait
    // until the loop is done.
    FConditionalFormats.clear();
}

void TgmSpreadSheetODSReader::SkipStage()
{
    // A stage without tasks, opened and closed at once, keeps the number of stages the same when a
    // style list is absent.
    ProgressHelper()->BeginStage(0);
    ProgressHelper()->EndStage();
}

void TgmSpreadSheetODSReader::ReadStylesPart()
{
    // The raw bytes are kept beside the parsed tree because ReadMasterStyles works from them.
    const QByteArray data = ReadFile("styles.xml");
    auto document = std::make_unique<TgmXMLDocument>();
    document->LoadFromString(data);
    const TgmXMLNode* root = document->Root()->First();
    // Common styles are read first, as an automatic style may name one of them as its parent.
    for (QByteArrayView name : {QByteArrayView("office:styles"), QByteArrayView("office:automatic-styles")}) {
        if (const TgmXMLNode* list = gmODSChild(root, name))
            ReadStyles(*list);
        else
            SkipStage();
    }
    // Master pages refer to page layouts by name, so they follow the style lists in which
    // ReadStyles meets those layouts.
    ReadMasterStyles(data);
    // Cells that name no style show the document's default one.
    if (TgmSpreadSheetCellStyleHandle* standard = FStyles.Find("Default")) {
        // The workbook takes the handle before the Add below, which gives up the style table's own
        // reference to it.
        SpreadSheet()->DefaultCellStyle()->SetHandle(standard);
        // The name now stands for the workbook's own default style, which
        // cells and columns take without a style of their own.
        FStyles.Add("Default", QByteArray(), CellStyles()->DefaultStyle());
    }
}

void TgmSpreadSheetODSReader::ReadStyles(const TgmXMLNode& AList)
{
    TgmSpreadSheetODSReaderStyleParser parser(*this);
    // One task per child. Every turn of the loop reports one, including those for elements nobody
    // reads, so the stage can reach its end.
    ProgressHelper()->BeginStage(AList.Count());
    // Ends the stage even when a parser throws out of the loop.
    TuiScopeExit end([this] { ProgressHelper()->EndStage(); });
    for (const TgmXMLNode* child = AList.First(); child; child = child->Next()) {
        const QByteArrayView name = child->Name().View();
        // Full names are tested first, then prefixes, by which all "number:" elements share one
        // reader and all "draw:" elements another.
        if (name == "style:style")
            parser.ReadStyle(*child);
        else if (name == "style:page-layout")
            parser.ReadPageLayout(*child);
        else if (name.startsWith("number:"))
            parser.ReadNumberStyle(*child);
        else if (name.startsWith("draw:"))
            ReadDrawingStyle(*child);
        ProgressHelper()->NextTask();
    }
}

// Only converts and collects; ApplyDefinedNames adds the names later. Entries whose address or
// expression converts to an empty text are dropped without a message.
void TgmSpreadSheetODSReader::ReadDefinedNames(const TgmXMLNode& AList, TgmSpreadSheetTableView* AScope)
{
    for (const TgmXMLNode* child = AList.First(); child; child = child->Next()) {
        const QByteArrayView element = child->Name().View();
        QString reference;
        if (element == "table:named-range")
            reference = TgmSpreadSheetODSFormula::ConvertAddress(
                SpreadSheet(), QString::fromUtf8(gmODSAttr(*child, "table:cell-range-address")));
        else if (element == "table:database-range")
            reference = TgmSpreadSheetODSFormula::ConvertAddress(
                SpreadSheet(), QString::fromUtf8(gmODSAttr(*child, "table:target-range-address")));
        else if (element == "table:named-expression") {
            // The expression is written with its namespace prefix or, as
            // LibreOffice writes it, without one.
            QString expression = QString::fromUtf8(gmODSAttr(*child, "table:expression"));
            // In "of:=SUM([.A1])" the text before ":=" is "of", so it is a prefix and stays.
            // "$Sheet1.A1" has no ":=" and gets "of:=" put in front. A bracket before the ":="
            // shows that it lies inside the expression, for example in a quoted text, and is no
            // prefix.
            const qsizetype prefix = expression.indexOf(QStringLiteral(":="));
            if (prefix < 0 || expression.left(prefix).contains(u'(') || expression.left(prefix).contains(u'['))
                expression.prepend(QStringLiteral("of:="));
            reference = TgmSpreadSheetODSFormula::Convert(SpreadSheet(), expression);
        }
        else
            continue;
        const QString caption = QString::fromUtf8(gmODSAttr(*child, "table:name"));
        // LibreOffice's anonymous database ranges ("__Anonymous_Sheet_DB__0")
        // mark sorted or filtered areas; they are no names of the user's.
        if (caption.isEmpty() || reference.isEmpty() || caption.startsWith(u"__Anonymous_Sheet_DB__"))
            continue;
        // The scope is kept with the name, so names read from different sheets can share this one
        // list.
        FDefinedNames.push_back({caption, reference, AScope});
    }
}

void TgmSpreadSheetODSReader::ApplyDefinedNames()
{
    // Added once every sheet exists: a sheet's names come with the sheet,
    // and may name sheets that follow it.
    TgmSpreadSheetDefinedNames& names = *SpreadSheet()->DefinedNames();
    for (const TDefinedName& name : FDefinedNames) {
        // A name this program cannot read costs that name, not the workbook.
        try {
            names.AddOrSet(name.Caption, name.Reference, name.Scope);
        } catch (const EgmSpreadSheetError& e) {
            // Only spreadsheet errors are turned into warnings here. Another EgmException ends the
            // loop and reaches the handler in ReadData.
            DoError(e.Message(), ssmtWarning);
        }
    }
    FDefinedNames.clear();
}

// Sets iteration and the date system in every case, so a missing element resets the option instead
// of leaving the workbook's earlier value.
void TgmSpreadSheetODSReader::ReadCalculationSettings(const TgmXMLNode& ANode)
{
    TgmCustomSpreadSheet& book = *SpreadSheet();
    const TgmXMLNode* iteration = gmODSChild(&ANode, "table:iteration");
    qint64 steps = 100;
    // The default is set again because a failed read such as "50x" can leave 50 in the variable.
    if (iteration && !TgmSpreadSheetODSHelper::TryStrToInt64(gmODSAttr(*iteration, "table:steps"), steps))
        steps = 100;
    // Kept between 1 and 32767: "0" becomes 1 and "100000" becomes 32767. The count is stored even
    // when iteration is off.
    book.OptionsBehavior()->SetIterativeCalculationMaxCount(int(std::clamp<qint64>(steps, 1, 32767)));
    book.OptionsBehavior()->SetIterativeCalculation(iteration && gmODSAttr(*iteration, "table:status") == "enable");
    // Only 1904-01-01 selects the 1904 system; a missing element or any other date gives dts1900.
    const TgmXMLNode* nullDate = gmODSChild(&ANode, "table:null-date");
    book.OptionsView()->SetDateTimeSystem(nullDate && gmODSAttr(*nullDate, "table:date-value") == "1904-01-01" ? dts1904
                                                                                                        : dts1900);
}

void TgmSpreadSheetODSReader::ReadSettingsPart()
{
    const std::unique_ptr<TgmXMLDocument> document = ReadXML("settings.xml");
    if (const TgmXMLNode* root = document->Root()->First())
        TgmSpreadSheetODSReaderSettingsFileParser(*this).Execute(*root);
}

// Runs after the content is loaded, because a target can name a sheet that follows the one holding
// the link.
void TgmSpreadSheetODSReader::ResolveHyperlinks()
{
    for (const TgmSpreadSheetODSHyperlinkInfo& info : FHyperlinks) {
        QString value = info.Target;
        if (value.startsWith(u'#')) {
            // A place in this workbook: "#Sheet2.B3", "#'My Sheet'.A1", or a
            // sheet name alone; blanks belong to the sheet's name.
            const QString place = value.mid(1);
            // The place is wrapped as a formula reference, so "#Sheet2.B3" is converted from
            // "of:=[Sheet2.B3]". A sheet name alone gives an empty result; if such a sheet exists,
            // the link goes to its cell A1. Quotes in the name are doubled, so that "Year's End"
            // becomes 'Year''s End'.
            value = TgmSpreadSheetODSFormula::Convert(SpreadSheet(), QStringLiteral("of:=[") + place + u']');
            if (value.isEmpty() && SpreadSheet()->GetSheetByName(place))
                value = TgmSpreadSheetODSFormula::Convert(SpreadSheet(),
                                                          QStringLiteral("of:=['") + QString(place).replace(u'\'', QStringLiteral("''")) +
                                                              QStringLiteral("'.A1]"));
            // A place that can't be resolved makes no link on a cell and leaves a container's link
            // as it was.
            if (value.isEmpty())
                continue;
        }
        // A container brings its own link object, which only receives the value. For a cell the
        // link is created here over an area of one cell.
        if (info.Container) {
            if (TgmSpreadSheetHyperlink* link = info.Container->Hyperlink())
                link->SetValue(value);
            continue;
        }
        TgmSpreadSheetHyperlink* link = info.Sheet->Hyperlinks()->Add(TRect(info.Column, info.Row, info.Column, info.Row));
        link->SetValue(value);
    }
}

// Queues the formula; it is resolved later in ReadData, when all sheets and names exist.
// AArrayArea is the range of an array formula, with a negative Left for an ordinary one.
void TgmSpreadSheetODSReader::AddFormula(TgmSpreadSheetCell* ACell, const QString& AText, const TRect& AArrayArea)
{
    // Empty when the formula can't be converted. The text after the first equals sign is then
    // used, so "of:=FOO([.A1])" is queued as "=FOO([.A1])".
    QString text = TgmSpreadSheetODSFormula::Convert(SpreadSheet(), AText);
    // A formula this reader cannot rewrite is handed on as written, after
    // its prefix: it does not parse, and the cell keeps the value the file
    // had for it.
    if (text.isEmpty())
        text = u'=' + AText.mid(AText.indexOf(u'=') + 1);
    FFormulas.Add(ACell, text, AArrayArea, false, AArrayArea.Left >= 0);
}

void TgmSpreadSheetODSReader::ReadPrintRanges(TgmSpreadSheetTableView& AView, const QString& AText)
{
    const QString text = TgmSpreadSheetODSFormula::ConvertAddress(SpreadSheet(), AText);
    std::vector<TRect> areas;
    // The converted address is split by the workbook's own list separator, which differs between
    // regional settings, so a fixed character would not do.
    const QChar separator = SpreadSheet()->FormatSettings()->ListSeparator();
    for (const QString& piece : text.mid(1).split(separator, Qt::SkipEmptyParts)) {
        // The sheet name is cut off at the last exclamation mark, as a quoted sheet name can
        // contain one itself. A piece without a sheet is parsed whole.
        const TRect area = gmSpreadSheetParseAreaReference(piece.mid(piece.lastIndexOf(u'!') + 1));
        // Pieces with a negative Left or Top are left out. If none remains, the view's print area
        // is not touched.
        if (area.Left >= 0 && area.Top >= 0)
            areas.push_back(area);
    }
    if (!areas.empty())
        TgmSpreadSheetPrintAreasHelper::ImportPrintArea(AView, areas);
}

// ---------------------------------------------------------------------------
// Settings

void TgmSpreadSheetODSReaderSettingsFileParser::Execute(const TgmXMLNode& ARoot)
{
    // The item sets lie two levels below the root. Only the view settings are followed; other sets
    // are skipped.
    for (const TgmXMLNode* settings = ARoot.First(); settings; settings = settings->Next())
        for (const TgmXMLNode* set = settings->First(); set; set = set->Next()) {
            if (set->Name().View() != "config:config-item-set" || gmODSAttr(*set, "config:name") != "ooo:view-settings")
                continue;
            // "Views" can hold several entries, and only the first one is applied.
            for (const TgmXMLNode* item = set->First(); item; item = item->Next())
                if (item->Name().View() == "config:config-item-map-indexed" && gmODSAttr(*item, "config:name") == "Views")
                    if (const TgmXMLNode* first = item->First())
                        ProcessView(*first);
        }
}

// Applies the workbook's own view options directly and passes each entry of "Tables" to
// ProcessTable. Items with other names are ignored.
void TgmSpreadSheetODSReaderSettingsFileParser::ProcessView(const TgmXMLNode& AEntry)
{
    TgmCustomSpreadSheet& book = *FOwner.SpreadSheet();
    for (const TgmXMLNode* item = AEntry.First(); item; item = item->Next()) {
        const QByteArrayView name = gmODSAttr(*item, "config:name");
        if (item->Name().View() == "config:config-item-map-named" && name == "Tables") {
            for (const TgmXMLNode* table = item->First(); table; table = table->Next()) {
                const QString caption = QString::fromUtf8(gmODSAttr(*table, "config:name"));
                // Captions are compared without regard to case and the first match is taken.
                // Sheets that are not table views are passed over, and so is an entry that matches
                // no sheet.
                for (int i = 0; i < book.SheetCount(); ++i)
                    if (auto* view = dynamic_cast<TgmSpreadSheetTableView*>(book.Sheets(i));
                        view && view->Caption().compare(caption, Qt::CaseInsensitive) == 0) {
                        ProcessTable(*view, *table);
                        break;
                    }
            }
            continue;
        }
        if (item->Name().View() != "config:config-item")
            continue;
        const QByteArrayView text = item->Text().View();
        if (name == "ActiveTable") {
            if (auto* view = book.GetSheetByName(QString::fromUtf8(text)))
                book.SetActiveSheetIndex(view->Index());
        } else if (name == "ShowZeroValues") {
            book.OptionsView()->SetZeroValues(TgmXMLHelper::DecodeBoolean(text));
        } else if (name == "HasColumnRowHeaders") {
            book.OptionsView()->SetHeaders(TgmXMLHelper::DecodeBoolean(text));
        } else if (name == "ShowGrid") {
            // This is the option of the whole workbook; ProcessTable sets a sheet's own one when
            // its entry holds "ShowGrid".
            book.OptionsView()->SetGridLines(TgmXMLHelper::DecodeBoolean(text));
        }
    }
}

void TgmSpreadSheetODSReaderSettingsFileParser::ProcessTable(TgmSpreadSheetTableView& AView, const TgmXMLNode& AEntry)
{
    // All items are gathered before use, because some are read together, such as a split's mode
    // and its position, and the file may list them in any order.
    QHash<QByteArray, QByteArray> items;
    for (const TgmXMLNode* item = AEntry.First(); item; item = item->Next())
        if (item->Name().View() == "config:config-item")
            items.insert(gmODSAttr(*item, "config:name").toByteArray(), item->Text().View().toByteArray());
    // Gives the default for a missing or unreadable item, and otherwise the number moved into 0 to
    // AMax. The default is set again on failure, since a partly read text can have changed the
    // value.
    auto number = [&items](QByteArrayView AName, qint64 ADefault, qint64 AMax) {
        qint64 value = ADefault;
        if (!TgmSpreadSheetODSHelper::TryStrToInt64(items.value(AName.toByteArray()), value))
            value = ADefault;
        return int(std::clamp<qint64>(value, 0, AMax));
    };
    // The outer limit raises small values, so a zoom of 5 becomes 10, while the limit of 400 is
    // applied inside number.
    if (items.contains("ZoomValue"))
        AView.Options()->SetZoomFactor(std::clamp(number("ZoomValue", 100, 400), 10, 400));
    if (items.contains("ShowGrid"))
        AView.Options()->SetGridLines(TgmXMLHelper::DecodeBoolean(items.value("ShowGrid")) ? bTrue : bFalse);
    // Only a frozen pane (split mode 2) freezes: a split window keeps its
    // position in pixels, which are no row or column count.
    constexpr int frozen = 2;
    // The split position counts the frozen columns, while FreezePanes is given the last frozen
    // index: 2 columns give 1. A count of 0 gives -1, the same as no frozen pane.
    const int frozenColumn = number("HorizontalSplitMode", 0, 2) == frozen
                                 ? number("HorizontalSplitPosition", 0, TgmSpreadSheetODSReader::MaxColumn) - 1
                                 : -1;
    const int frozenRow = number("VerticalSplitMode", 0, 2) == frozen
                              ? number("VerticalSplitPosition", 0, TgmSpreadSheetODSReader::MaxRow) - 1
                              : -1;
    // One direction may be frozen alone; the other is then passed as -1. The row comes before the
    // column here.
    if (frozenColumn >= 0 || frozenRow >= 0)
        AView.FreezePanes(frozenRow, frozenColumn);
    // Where the scrollable part was scrolled to: the lower pane's top row;
    // the right pane's first column when columns are frozen, else the
    // left pane's.
    if (items.contains("PositionBottom"))
        AView.ViewInfo()->SetFirstScrollableRow(number("PositionBottom", 0, TgmSpreadSheetODSReader::MaxRow));
    const QByteArrayView column = frozenColumn >= 0 ? "PositionRight" : "PositionLeft";
    if (items.contains(column.toByteArray()))
        AView.ViewInfo()->SetFirstScrollableColumn(number(column, 0, TgmSpreadSheetODSReader::MaxColumn));
    // One coordinate is enough; the missing one is taken as 0.
    if (items.contains("CursorPositionX") || items.contains("CursorPositionY"))
        AView.Selection()->SetFocused(number("CursorPositionY", 0, TgmSpreadSheetODSReader::MaxRow),
                                      number("CursorPositionX", 0, TgmSpreadSheetODSReader::MaxColumn), {});
}
