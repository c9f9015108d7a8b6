// The workbook part with its sheets, protection, view, defined names (print
// areas and titles among them) and calculation settings; the external link
// parts; the shared strings with their rich-text runs.

#include "platform/Localizer.h"
#include "spreadsheet/formats/xlsx/XLSXWriterBuilders.h"

#include "spreadsheet/formats/FormatMessages.h"
#include "spreadsheet/formats/FormatUtils.h"
#include "spreadsheet/formats/xlsx/XLSXTags.h"
#include "spreadsheet/formats/xml/XmlDocument.h"
#include "spreadsheet/formats/xml/XmlHelper.h"
#include "spreadsheet/formats/xml/XmlWriter.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/formulas/FunctionToken.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/base/Messages.h"
#include "spreadsheet/model/PageControl.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/print/PrintOptions.h"
#include "spreadsheet/model/protection/ProtectionInfo.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/references/ReferenceText.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

namespace {

// The XML nodes take attribute values as text, and a boolean in this format is written as 1 or 0.
QString Bool(bool AValue)
{
    return AValue ? QStringLiteral("1") : QStringLiteral("0");
}

// Builds the names of numbered parts: "xl/worksheets/sheet", 3 and ".xml" give
// xl/worksheets/sheet3.xml.
QByteArray Numbered(const char* APrefix, int ANumber, const char* ASuffix)
{
    return APrefix + QByteArray::number(ANumber) + ASuffix;
}

// A name's reference as other programs read it. A newer function in it is
// written with its file prefix, as in cell formulas: the name's formula is
// written again while the workbook is saved. A reference without such a
// function, or one this program cannot read, is written as it stands.
QString FileReferenceText(TgmCustomSpreadSheet& ABook, TgmSpreadSheetDefinedName* AName)
{
    const QString reference = AName->Reference();
    // Without a controller of this type, or without a formula for the name, the formula stays null
    // and the plain reference is returned below. The same happens when the formula has an error or
    // no tokens.
    auto* controller = dynamic_cast<TgmSpreadSheetWorkbookFormulaController*>(ABook.FormulaController());
    TgmSpreadSheetDefinedNameFormula* formula = controller ? controller->DefinedNameFormula(AName) : nullptr;
    if (!formula || formula->ErrorIndex() != 0 || !formula->Tokens())
        return reference;
    // The callback returns false on the first function that has a prefix, which stops the walk.
    // The result is negated, so prefixed is true when at least one such function was met.
    const bool prefixed = !gmSpreadSheetForEachToken(formula->Tokens(), [](TgmSpreadSheetFormulaToken* AToken) {
        const auto* function = dynamic_cast<TgmSpreadSheetFormulaFunctionToken*>(AToken);
        return !(function && function->HasPrefix());
    });
    return prefixed ? formula->AsText() : reference;
}

} // namespace

// ---------------------------------------------------------------------------
// Workbook

bool TgmSpreadSheetXLSXWriterWorkbookBuilder::HasPrintableAreas(const TgmSpreadSheetTableView& AView)
{
    // Any one of the three settings is enough. The test must match the conditions in
    // WritePrintableAreas: if a setting were added there but not here, a workbook with no other
    // names would lose it, as WriteDefinedNames would return early.
    const TgmSpreadSheetTableViewOptionsPrintSource& source = AView.OptionsPrint()->Source();
    return source.Area().Assigned() || source.RowsToRepeat().Assigned() || source.ColumnsToRepeat().Assigned();
}

// Builds the workbook node in memory while the sub-tasks write the other parts and record
// themselves in FRels. The children are added in the order the schema requires. WriteSheets must
// also precede WriteDefinedNames, which reads the FHasPrintableAreas flag that the sheets set.
void TgmSpreadSheetXLSXWriterWorkbookBuilder::Execute()
{
    TgmXMLDocument document;
    document.SetStandalone("yes");
    TgmXMLNode& root = *document.AddChild("workbook");
    root.Attributes().Add("xmlns", QString::fromLatin1(gmXLSX::NamespaceMain));
    root.Attributes().Add("xmlns:r", QString::fromLatin1(gmXLSX::NamespaceRelationships));
    WriteProperties(root);
    WriteProtection(root);
    WriteBookViews(root);
    WriteSheets(root);
    WriteExternalLinks(root);
    WriteDefinedNames(root);
    WriteCalcProperties(root);

    // Shared strings and styles come after the sheets because the worksheets collect the texts and
    // cell formats that these two parts list. Run earlier, they would miss entries that the cells
    // refer to.
    ExecuteSubTask(std::make_unique<TgmSpreadSheetXLSXWriterSharedStringsBuilder>(FWriter, &FRels,
                                                                                "xl/sharedStrings.xml"));
    ExecuteSubTask(std::make_unique<TgmSpreadSheetXLSXWriterStylesBuilder>(FWriter, &FRels, "xl/styles.xml"));
    // The relations are written only now, when the sheets, external links, shared strings and
    // styles have all had their turn with FRels. The workbook itself is registered in the owner's
    // relations, not in its own.
    FWriter->WriteRels(GetTargetFileNameRels(), FRels);
    FWriter->RegisterFile(FTargetFileName, FWriter->GetContentType(), FOwnerRels, gmXLSX::RelsOfficeDocument);
    FWriter->WriteXML(FTargetFileName, document);
}

void TgmSpreadSheetXLSXWriterWorkbookBuilder::WriteProperties(TgmXMLNode& ARoot)
{
    TgmXMLNode* properties = ARoot.AddChild("workbookPr");
    properties->Attributes().Add(
        "date1904", Bool(SpreadSheet()->OptionsView()->ActualDateTimeSystem() == dts1904));
}

// Writes nothing for an unprotected workbook. A protected one gets at least lockStructure; the
// password attributes depend on the kind of protection info. With no info, both casts give null
// and lockStructure stands alone.
void TgmSpreadSheetXLSXWriterWorkbookBuilder::WriteProtection(TgmXMLNode& ARoot)
{
    const TgmSpreadSheetWorkbookProtectionOptions& options = *SpreadSheet()->OptionsProtection();
    if (!options.Protected())
        return;
    TgmXMLNode* node = ARoot.AddChild("workbookProtection");
    // The option says what is allowed and the attribute what is locked, hence the negation.
    node->Attributes().Add("lockStructure", Bool(!options.AllowChangeStructure()));
    const IgmSpreadSheetProtectionInfo* info = options.ProtectionInfo();
    if (auto* standard = dynamic_cast<const TgmSpreadSheetStandardProtectionInfo*>(info)) {
        node->Attributes().Add("workbookPassword", standard->KeyWordAsString());
    } else if (auto* strong = dynamic_cast<const TgmSpreadSheetStrongProtectionInfo*>(info)) {
        // This kind stores a hash with its algorithm, salt and spin count, where the standard kind
        // has a single password value. An empty hash or salt leaves out its attribute, while the
        // algorithm name and spin count are written in any case.
        node->Attributes().Add(
            "workbookAlgorithmName",
            QString::fromLatin1(TgmSpreadSheetXLSXHelper::HashAlgorithmToString(strong->HashAlgorithm())));
        if (!strong->HashValue().isEmpty())
            node->Attributes().Add("workbookHashValue", strong->HashValueAsString());
        if (!strong->SaltValue().isEmpty())
            node->Attributes().Add("workbookSaltValue", strong->SaltValueAsString());
        node->Attributes().Add("workbookSpinCount", strong->SpinCount());
    }
}

void TgmSpreadSheetXLSXWriterWorkbookBuilder::WriteBookViews(TgmXMLNode& ARoot)
{
    TgmCustomSpreadSheet& book = *SpreadSheet();
    TgmXMLNode* view = ARoot.AddChild("bookViews")->AddChild("workbookView");
    // The index counts from zero. A negative one, meaning no active sheet, becomes 0 and so
    // selects the first tab.
    view->Attributes().Add("activeTab", std::max(book.ActiveSheetIndex(), 0));
    view->Attributes().Add("showHorizontalScroll", Bool(book.OptionsView()->HorizontalScrollBar()));
    view->Attributes().Add("showVerticalScroll", Bool(book.OptionsView()->VerticalScrollBar()));
    view->Attributes().Add("showSheetTabs", Bool(book.PageControl()->Visible()));
}

void TgmSpreadSheetXLSXWriterWorkbookBuilder::WriteSheets(TgmXMLNode& ARoot)
{
    TgmXMLNode* sheets = ARoot.AddChild("sheets");
    for (int i = 0; i < SpreadSheet()->SheetCount(); ++i)
        WriteSheet(*sheets, SpreadSheet()->Sheets(i), i);
}

// Adds the sheet's entry to the workbook and has the worksheet part itself written on the way. The
// position counts from zero, but both the sheetId and the file name count from one: position 0
// gives sheetId 1 and sheet1.xml.
void TgmSpreadSheetXLSXWriterWorkbookBuilder::WriteSheet(TgmXMLNode& ASheets, TgmSpreadSheetCustomView* ASheet,
                                                       int APosition)
{
    TgmXMLNode* node = ASheets.AddChild("sheet");
    node->Attributes().Add("name", ASheet->Caption());
    node->Attributes().Add("sheetId", APosition + 1);
    if (!ASheet->Visible())
        node->Attributes().Add("state", "hidden");
    // Has to come before the relationship lookup below: the worksheet builder is given FRels, and
    // the id belongs to the relation made for its file. The builder gets the path without a
    // leading slash, while the lookup uses one.
    WriteSheetView(ASheet, APosition);
    node->Attributes().Add(
        "r:id", FRels.GetRelationshipId(QString::fromLatin1(Numbered("/xl/worksheets/sheet", APosition + 1, ".xml"))));
}

// Only table views can be saved. Any other kind of sheet raises an error naming its caption, so
// the save stops and no sheet is dropped silently.
void TgmSpreadSheetXLSXWriterWorkbookBuilder::WriteSheetView(TgmSpreadSheetCustomView* ASheet, int APosition)
{
    auto* view = dynamic_cast<TgmSpreadSheetTableView*>(ASheet);
    if (!view)
        throw EgmSpreadSheetReaderError(
            uiFormat(sgmErrorInternal, {uiFormat(sgmFormatSheetKindNotSaved, {ASheet->Caption()})}));
    ExecuteSubTask(std::make_unique<TgmSpreadSheetXLSXWriterWorksheetTableViewBuilder>(
        FWriter, &FRels, Numbered("xl/worksheets/sheet", APosition + 1, ".xml"), view));
    // The flag gathers over all sheets: once one of them has a print area or print titles it stays
    // true, and later sheets are not tested. WriteDefinedNames uses it.
    FHasPrintableAreas = FHasPrintableAreas || HasPrintableAreas(*view);
}

void TgmSpreadSheetXLSXWriterWorkbookBuilder::WriteExternalLinks(TgmXMLNode& ARoot)
{
    TgmSpreadSheetExternalLinks& links = *SpreadSheet()->ExternalLinks();
    if (links.Count() == 0)
        return;
    TgmXMLNode* references = ARoot.AddChild("externalReferences");
    for (int i = 0; i < links.Count(); ++i) {
        auto* link = dynamic_cast<TgmSpreadSheetExternalLink*>(links.GetItem(i));
        // A skipped item still uses up its number, because the file name follows the loop index:
        // if the second of three items is skipped, the files are externalLink1.xml and
        // externalLink3.xml.
        if (!link)
            continue;
        const QByteArray name = Numbered("xl/externalLinks/externalLink", i + 1, ".xml");
        // The link part is written first so that its relation exists in FRels when the id is asked
        // for just below.
        ExecuteSubTask(
            std::make_unique<TgmSpreadSheetXLSXWriterExternalLinkBuilder>(FWriter, &FRels, name, link->Target()));
        references->AddChild("externalReference")
            ->Attributes()
            .Add("r:id", FRels.GetRelationshipId(u'/' + QString::fromUtf8(name)));
    }
}

// Writes the workbook's own names first and then the print areas and titles, which the file also
// keeps as defined names. With no names, the element is still needed if some sheet has print
// settings; only when both are absent is it left out.
void TgmSpreadSheetXLSXWriterWorkbookBuilder::WriteDefinedNames(TgmXMLNode& ARoot)
{
    TgmCustomSpreadSheet& book = *SpreadSheet();
    TgmSpreadSheetDefinedNames& names = *book.DefinedNames();
    if (names.Count() == 0 && !FHasPrintableAreas)
        return;
    TgmXMLNode* node = ARoot.AddChild("definedNames");
    for (int i = 0; i < names.Count(); ++i) {
        TgmSpreadSheetDefinedName* name = names.GetItem(i);
        WriteDefinedName(*node, name->Caption(), name->Scope(), FileReferenceText(book, name));
    }
    for (int i = 0; i < book.SheetCount(); ++i)
        if (auto* view = dynamic_cast<TgmSpreadSheetTableView*>(book.Sheets(i)))
            WritePrintableAreas(*node, *view);
}

// Used for the workbook's names and for the print names alike. A null scope means the name belongs
// to the whole workbook, and no localSheetId is written.
void TgmSpreadSheetXLSXWriterWorkbookBuilder::WriteDefinedName(TgmXMLNode& ANames, const QString& ACaption,
                                                             TgmSpreadSheetCustomView* AScope,
                                                             const QString& AReference)
{
    TgmXMLNode* node = ANames.AddChild("definedName");
    node->Attributes().Add("name", ACaption);
    if (AScope) {
        TgmCustomSpreadSheet& book = *SpreadSheet();
        // The localSheetId is the sheet's position counted from zero, unlike the sheetId in
        // WriteSheet, which counts from one. The first sheet has localSheetId 0 and sheetId 1.
        for (int i = 0; i < book.SheetCount(); ++i)
            if (book.Sheets(i) == AScope)
                node->Attributes().Add("localSheetId", i);
    }
    // The file holds a name's formula without the equals sign, so "=Sheet1!$A$1" is written as
    // "Sheet1!$A$1". Only one leading sign is removed, and text without it passes unchanged.
    node->SetTextAsString(AReference.startsWith(u'=') ? QStringView(AReference).mid(1) : QStringView(AReference));
}

// Both names are reserved by the format and repeat from sheet to sheet, so the view is passed as
// their scope to tell them apart. Repeated rows and columns share a single Print_Titles name,
// which is written when either is set.
void TgmSpreadSheetXLSXWriterWorkbookBuilder::WritePrintableAreas(TgmXMLNode& ANames, TgmSpreadSheetTableView& AView)
{
    const TgmSpreadSheetTableViewOptionsPrintSource& source = AView.OptionsPrint()->Source();
    if (source.Area().Assigned())
        WriteDefinedName(ANames, QStringLiteral("_xlnm.Print_Area"), &AView,
                         gmSpreadSheetAreaReferenceToString(source.Area().Rect(), false,
                                                            TgmSpreadSheetCellReferenceOptions{croSheetName},
                                                            AView.Caption()));
    if (source.RowsToRepeat().Assigned() || source.ColumnsToRepeat().Assigned())
        WriteDefinedName(ANames, QStringLiteral("_xlnm.Print_Titles"), &AView,
                         TgmSpreadSheetPrintAreasHelper::BuildPrintTitlesReference(AView));
}

// Attributes are left out where the format's default already says the same: automatic calculation,
// no iteration, and a limit of 100 iterations. A limit of 50 is written, and only when iteration
// is on.
void TgmSpreadSheetXLSXWriterWorkbookBuilder::WriteCalcProperties(TgmXMLNode& ARoot)
{
    TgmCustomSpreadSheet& book = *SpreadSheet();
    TgmXMLNode* node = ARoot.AddChild("calcPr");
    if (!book.OptionsBehavior()->AutomaticCalculation())
        node->Attributes().Add("calcMode", "manual");
    node->Attributes().Add("refMode", book.OptionsView()->R1C1Reference() ? "R1C1" : "A1");
    if (book.OptionsBehavior()->IterativeCalculation()) {
        node->Attributes().Add("iterate", Bool(true));
        if (book.OptionsBehavior()->IterativeCalculationMaxCount() != 100)
            node->Attributes().Add("iterateCount", book.OptionsBehavior()->IterativeCalculationMaxCount());
    }
}

// ---------------------------------------------------------------------------
// External links

TgmSpreadSheetXLSXWriterExternalLinkBuilder::TgmSpreadSheetXLSXWriterExternalLinkBuilder(
    TgmSpreadSheetXLSXWriter* AOwner, TgmSpreadSheetXLSXWriterRels* AOwnerRels, const QByteArray& ATargetFileName,
    const QString& ATarget)
    : TgmSpreadSheetXLSXWriterCustomFileBuilder(AOwner, AOwnerRels, ATargetFileName), FTarget(ATarget)
{
}

// Writes a small part that only points to the other workbook. The target is kept in this part's
// own relations as an external one, and externalBook refers to it by id. The part itself is
// registered in FOwnerRels, the workbook's relations, where WriteExternalLinks then finds it.
void TgmSpreadSheetXLSXWriterExternalLinkBuilder::Execute()
{
    TgmSpreadSheetXLSXWriterRels rels;
    rels.AddExternalRelationship(gmXLSX::RelsExternalLinkPath, FTarget);
    TgmXMLDocument document;
    document.SetStandalone("yes");
    TgmXMLNode* root = document.AddChild("externalLink");
    root->Attributes().Add("xmlns", QString::fromLatin1(gmXLSX::NamespaceMain));
    TgmXMLNode* book = root->AddChild("externalBook");
    book->Attributes().Add("xmlns:r", QString::fromLatin1(gmXLSX::NamespaceRelationships));
    book->Attributes().Add("r:id", rels.GetRelationshipId(FTarget));
    FWriter->WriteRels(GetTargetFileNameRels(), rels);
    FWriter->RegisterFile(FTargetFileName, gmXLSX::ContentTypeExternalLink, FOwnerRels, gmXLSX::RelsExternalLink);
    FWriter->WriteXML(FTargetFileName, document);
}

// ---------------------------------------------------------------------------
// Shared strings

QByteArrayView TgmSpreadSheetXLSXWriterSharedStringsBuilder::GetRelationshipType() const
{
    return gmXLSX::RelsSharedStrings;
}

QByteArrayView TgmSpreadSheetXLSXWriterSharedStringsBuilder::GetContentType() const
{
    return gmXLSX::ContentTypeSharedStrings;
}

// Writes the texts in list order, one si for each, because cells refer to a shared text by its
// position. An empty text also gets its element, or all later positions would shift.
void TgmSpreadSheetXLSXWriterSharedStringsBuilder::ExecuteCore(TgmXmlWriter& AWriter)
{
    const TgmSpreadSheetXLSXWriterResourceList& strings = FWriter->SharedStrings();
    AWriter.WriteStartElement(QStringLiteral("sst"), QString::fromLatin1(gmXLSX::NamespaceMain));
    AWriter.WriteAttributeInteger(QStringLiteral("count"), strings.Count());
    AWriter.WriteAttributeInteger(QStringLiteral("uniqueCount"), strings.Count());
    FWriter->ProgressHelper()->BeginStage(strings.Count());
    const QString si = QStringLiteral("si");
    const QString t = QStringLiteral("t");
    for (int i = 0; i < strings.Count(); ++i) {
        const auto* string = strings.Item<const TgmSpreadSheetSharedString>(i);
        const QString& text = string->Value();
        auto* formatted = dynamic_cast<const TgmSpreadSheetFormattedSharedString*>(string);
        // Only plain, non-empty texts take the short way. Rich text needs its runs, and an empty
        // text goes through the usual text element.
        if (!formatted && !text.isEmpty()) {
            // A plain text's markup around it is always the same: written
            // as it stands, the writer only escapes the text. A workbook of
            // a million texts spent most of this part opening and closing
            // the two elements.
            AWriter.WriteRaw(TgmXMLHelper::IsPreserveSpacesNeeded(QStringView(text))
                                 ? QStringView(u"<si><t xml:space=\"preserve\">")
                                 : QStringView(u"<si><t>"));
            AWriter.WriteString(QStringView(text));
            AWriter.WriteRaw(QStringView(u"</t></si>"));
        } else {
            AWriter.WriteStartElement(si);
            if (formatted)
                ExecuteSubTask(
                    std::make_unique<TgmSpreadSheetXLSXWriterFormattedStringBuilder>(FWriter, AWriter, *formatted));
            else
                gmXLSXWriteTextElement(AWriter, t, text);
            AWriter.WriteEndElement();
        }
        FWriter->ProgressHelper()->NextTask();
    }
    FWriter->ProgressHelper()->EndStage();
    AWriter.WriteEndElement();
}

// The base gets no relations list, since the runs go into the shared strings part that is already
// open and not into a file of their own. In this class FWriter is the XML writer, not the workbook
// writer that other builders reach by that name.
TgmSpreadSheetXLSXWriterFormattedStringBuilder::TgmSpreadSheetXLSXWriterFormattedStringBuilder(
    TgmSpreadSheetXLSXWriter* AOwner, TgmXmlWriter& AWriter, const TgmSpreadSheetFormattedSharedString& AString)
    : TgmSpreadSheetXLSXWriterCustomBuilder(AOwner, nullptr), FWriter(AWriter), FString(AString)
{
}

// Cuts the text into pieces at the run starts and writes each as an r element. In "Hello world"
// with one run starting at 7, "Hello " is written first without a font, then "world" with the
// run's font, provided gmXLSXRunBoundary leaves the cuts where they are.
void TgmSpreadSheetXLSXWriterFormattedStringBuilder::Execute()
{
    const QString r = QStringLiteral("r");
    const QString t = QStringLiteral("t");
    const QString& text = FString.Value();
    const TgmSpreadSheetFormattedSharedStringRuns& runs = FString.Runs();
    // Run starts are 1-based positions in the text.
    const qsizetype firstStart = runs.Count() > 0 ? runs.Items(0).StartIndex : text.size() + 1;
    if (firstStart > 1) {
        FWriter.WriteStartElement(r);
        gmXLSXWriteTextElement(FWriter, t,
                               text.left(gmXLSXRunBoundary(text, std::min<qsizetype>(firstStart - 1, text.size()))));
        FWriter.WriteEndElement();
    }
    for (int i = 0; i < runs.Count(); ++i) {
        const TgmSpreadSheetFormattedSharedStringRun& run = runs.Items(i);
        // The 1-based start becomes a 0-based offset held inside the text, so a start of 0 gives
        // offset 0 and one past the end gives an empty piece.
        const qsizetype start = gmXLSXRunBoundary(text, std::clamp<qsizetype>(run.StartIndex - 1, 0, text.size()));
        // A run ends where the next begins, and the last one at the end of the text. Both cuts go
        // through gmXLSXRunBoundary, so that neighbouring pieces meet. The lower limit is this
        // run's start: a next run that starts earlier gives an empty piece, where a length of -1
        // would make mid return the rest of the text.
        const qsizetype finish =
            i + 1 < runs.Count()
                ? gmXLSXRunBoundary(text, std::clamp<qsizetype>(runs.Items(i + 1).StartIndex - 1, start, text.size()))
                : text.size();
        FWriter.WriteStartElement(r);
        // A run without a font gets no rPr and is shown in the font of its cell.
        if (run.FontHandle())
            TgmSpreadSheetXLSXWriterStylesBuilder::WriteFont(FWriter, QStringLiteral("rPr"), *run.FontHandle(),
                                                            QStringLiteral("rFont"));
        gmXLSXWriteTextElement(FWriter, t, text.mid(start, finish - start));
        FWriter.WriteEndElement();
    }
}
