/*
 * Loads a BIFF8 workbook into the model in two steps. The constructor copies the Workbook stream
 * of the compound file into memory, sets the record readers over it and fills a table of handlers
 * by record ID; ReadData then walks the records and calls the handler of each known one. What
 * depends on the whole file, such as defined names, hyperlinks and formulas, is gathered on the
 * way and placed by Finish after the last record. The remaining functions turn indices from the
 * file into sheet prefixes, names and colours.
 */
#include "spreadsheet/formats/xls/XLSReader.h"

#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "platform/WipeString.h"
#include "spreadsheet/formats/ColumnWidthHelper.h"
#include "spreadsheet/formats/FormatUtils.h"
#include "spreadsheet/formats/cfb/OLEDocument.h"
#include "spreadsheet/formats/xls/XLSDrawingReader.h"
#include "spreadsheet/formats/xls/XLSEncryptors.h"
#include "spreadsheet/formats/xls/XLSMessages.h"
#include "spreadsheet/formats/xls/XLSRecords.h"
#include "spreadsheet/formats/xls/XLSThemeHelper.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/PageControl.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/DefaultPalette.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/io/FormulaAsTextInfo.h"
#include "spreadsheet/model/references/ReferenceText.h"
#include "spreadsheet/model/styles/CellStyles.h"

#include <QIODevice>
#include <algorithm>
#include <cmath>

namespace {



// The sheet part of a reference: Q1's becomes 'Q1''s'!. Every name is quoted, needed or not, and a
// quote inside it is doubled because a single one would end the name.
QString QuoteSheetName(const QString& AName)
{
    QString name = AName;
    name.replace(u'\'', QStringLiteral("''"));
    return u'\'' + name + QStringLiteral("'!");
}

} // namespace

// ---------------------------------------------------------------------------
// Construction and the record loop

TgmSpreadSheetXLSReader::TgmSpreadSheetXLSReader(TgmCustomSpreadSheet* AWorkbook, QIODevice* AStream)
    : TgmSpreadSheetCustomReader(AWorkbook, AStream)
{
    // A copy of the default colours, so that GetColor has entries to answer from before a Palette
    // record is read, or without one.
    FPalette.assign(gmSpreadSheetDefaultPalette.begin(), gmSpreadSheetDefaultPalette.end());
    // Created ahead of the stream test because Theme() dereferences it without a check.
    FTheme = std::make_unique<TgmSpreadSheetXLSReaderThemeHelper>();
    FKeptItems = std::make_unique<TgmSpreadSheetHashTableItemList>();
    // Without a stream FRecordReader stays null, which ReadData takes as nothing to do.
    if (!AStream)
        return;
    FDocument = std::make_unique<TgmOLEDocument>(AStream, dmReading);
    QIODevice* workbook = FDocument->StreamByName(QStringLiteral("Workbook"), nullptr);
    Check(workbook != nullptr, sgmXLSErrorUnsupportedStreamFormat.Text());
    if (workbook) {
        workbook->seek(0);
        FData = workbook->readAll();
    }
    // FData must be filled by now: the record reader is built on it, and FReader in turn on the
    // record reader.
    FRecordReader = std::make_unique<TgmXLSRecordReader>(FData);
    FReader = std::make_unique<TgmXLSReader>(*FRecordReader);
    // DrawingPaletteColor is static, so the reader passes itself along as the context pointer.
    FMSODrawingReader = std::make_unique<TgmSpreadSheetMSODrawingReader>(*FReader, &DrawingPaletteColor, this);
    RegisterRecordReaders();
}

TgmSpreadSheetXLSReader::~TgmSpreadSheetXLSReader()
{
    // The workbook keeps its own copy of a password that opened the file.
    gmWipeString(FPassword);
}

// A null item is ignored, so Keep can wrap a result that may be null.
void TgmSpreadSheetXLSReader::KeepItem(TgmHashTableItem* AItem)
{
    if (AItem)
        FKeptItems->Add(AItem);
}

std::unique_ptr<TgmSpreadSheetCustomFilerProgressHelper> TgmSpreadSheetXLSReader::CreateProgressHelper()
{
    return std::make_unique<TgmSpreadSheetCustomFilerProgressHelper>(this, 1);
}

void TgmSpreadSheetXLSReader::Register(quint16 AID, THandler AHandler)
{
    FReaders[AID] = AHandler;
}

void TgmSpreadSheetXLSReader::RegisterRecordReaders()
{
    // One slot for each ID up to the highest known one. This must come before the first Register,
    // which writes by index without enlarging the table; a record ID above gmXLSHighestRecord
    // needs that constant raised.
    FReaders.assign(gmXLSHighestRecord + 1, nullptr);
    using R = TgmSpreadSheetXLSReader;
    Register(gmXLSBOF, &R::ReadBOF);
    Register(gmXLSEOF, &R::ReadEOF);
    Register(gmXLSBoundSheet, &R::ReadBoundSheet);
    Register(gmXLSSupBook, &R::ReadSupBook);
    Register(gmXLSExternSheet, &R::ReadExternSheet);
    Register(gmXLSExternName, &R::ReadExternName);
    Register(gmXLSLbl, &R::ReadName);
    Register(gmXLSWindow1, &R::ReadWindow1);
    Register(gmXLSDate1904, &R::ReadDate1904);
    Register(gmXLSCalcCount, &R::ReadCalcCount);
    Register(gmXLSCalcMode, &R::ReadCalcMode);
    Register(gmXLSCalcIter, &R::ReadCalcIter);
    Register(gmXLSFilePass, &R::ReadFilePass);
    Register(gmXLSSST, &R::ReadSST);
    Register(gmXLSPalette, &R::ReadPalette);
    Register(gmXLSFont, &R::ReadFont);
    Register(gmXLSFormat, &R::ReadFormat);
    Register(gmXLSXF, &R::ReadXF);
    Register(gmXLSXFExt, &R::ReadXFExt);
    Register(gmXLSBlank, &R::ReadBlank);
    Register(gmXLSMulBlank, &R::ReadMulBlank);
    Register(gmXLSNumber, &R::ReadNumber);
    Register(gmXLSRK, &R::ReadRK);
    Register(gmXLSMulRk, &R::ReadMulRk);
    Register(gmXLSBoolErr, &R::ReadBoolErr);
    Register(gmXLSLabel, &R::ReadLabel);
    // Handlers take no parameters, so one that serves several records, as here and for the margins
    // and print flags below, can tell them apart only by the reader's state, such as the current
    // record ID.
    Register(gmXLSRString, &R::ReadLabel);
    Register(gmXLSLabelSst, &R::ReadLabelSst);
    Register(gmXLSFormula, &R::ReadFormula);
    Register(gmXLSString, &R::ReadString);
    Register(gmXLSArray, &R::ReadArray);
    Register(gmXLSShrFmla, &R::ReadSharedFormula);
    Register(gmXLSRow, &R::ReadRow);
    Register(gmXLSColInfo, &R::ReadColInfo);
    Register(gmXLSDefColWidth, &R::ReadDefColWidth);
    Register(gmXLSStandardWidth, &R::ReadStandardWidth);
    Register(gmXLSDefaultRowHeight, &R::ReadDefaultRowHeight);
    Register(gmXLSMergeCells, &R::ReadMergeCells);
    Register(gmXLSWindow2, &R::ReadWindow2);
    Register(gmXLSPane, &R::ReadPane);
    Register(gmXLSSelection, &R::ReadSelection);
    Register(gmXLSScl, &R::ReadScl);
    Register(gmXLSSetup, &R::ReadSetup);
    for (quint16 id : {gmXLSLeftMargin, gmXLSRightMargin, gmXLSTopMargin, gmXLSBottomMargin})
        Register(id, &R::ReadMargin);
    Register(gmXLSHeader, &R::ReadHeaderFooter);
    Register(gmXLSFooter, &R::ReadHeaderFooter);
    for (quint16 id : {gmXLSHCenter, gmXLSVCenter, gmXLSPrintGridLines, gmXLSPrintHeaders})
        Register(id, &R::ReadPrintFlag);
    Register(gmXLSWsBool, &R::ReadWsBool);
    Register(gmXLSHorizontalPageBreaks, &R::ReadPageBreaks);
    Register(gmXLSVerticalPageBreaks, &R::ReadPageBreaks);
    Register(gmXLSProtect, &R::ReadProtect);
    Register(gmXLSPassword, &R::ReadProtectionPassword);
    Register(gmXLSHLink, &R::ReadHLink);
    Register(gmXLSTheme, &R::ReadTheme);
    Register(gmXLSFeatHdr, &R::ReadFeatHdr);
    Register(gmXLSHLinkTooltip, &R::ReadHLinkTooltip);
    Register(gmXLSCondFmt, &R::ReadCondFmt);
    Register(gmXLSCF, &R::ReadCF);
    Register(gmXLSCFEx, &R::ReadCFEx);
    Register(gmXLSMsoDrawingGroup, &R::ReadMsoDrawing);
    Register(gmXLSMsoDrawing, &R::ReadMsoDrawing);
    Register(gmXLSObj, &R::ReadObj);
    Register(gmXLSTxO, &R::ReadTxO);
    Register(gmXLSNote, &R::ReadNote);
}

void TgmSpreadSheetXLSReader::ReadData()
{
    if (!FRecordReader)
        return;
    // Made anew for each load and before the first record, since formulas met on the way wait in
    // it until Finish.
    FFormulas = std::make_unique<TgmSpreadSheetFormulaAsTextInfoList>(SpreadSheet());
    FFormulas->SetDocumentLoad(true);
    TgmSpreadSheetStates& state = SpreadSheet()->State();
    // Remembers whether a caller had set the state already; only a state set here is taken back,
    // on success and on failure alike.
    const bool wasReading = state.Contains(sssReadingCells);
    state.Include(sssReadingCells);
    try {
        DoProgress(0);
        while (FRecordReader->PrepareRecord()) {
            const quint16 id = FRecordReader->RecordID();
            // An ID past the end of the table counts as unknown, like an empty slot, and its
            // record is skipped.
            const THandler handler = id < FReaders.size() ? FReaders[id] : nullptr;
            // Between an EOF and the next BOF nothing is read.
            if (!handler || (FSkipMode && id != gmXLSBOF)) {
                FRecordReader->SkipRecord();
            } else {
                FRecordReader->Initialize();
                // Each handler starts at the first byte of its record's body, wherever the
                // previous one stopped.
                FReader->SetPosition(0);
                (this->*handler)();
            }
            // Percent of the stream passed, rounded: 1,500 of 4,000 bytes give 37.5, shown as 38.
            // The lower bound of 1 avoids dividing by zero for an empty stream.
            const int progress = int(std::lround(double(FRecordReader->Position()) * 100 /
                                                 double(std::max<qint64>(FRecordReader->SourceSize(), 1))));
            // Reports only a changed percentage, since many short records can fall within the same
            // one.
            if (progress != FProgressValue) {
                FProgressValue = progress;
                DoProgress(progress);
            }
        }
    } catch (...) {
        if (!wasReading)
            state.Exclude(sssReadingCells);
        throw;
    }
    if (!wasReading)
        state.Exclude(sssReadingCells);
    // Runs only when the loop ended without an exception, and after the state has been restored.
    Finish();
}

// The order matters: names are defined before the formulas that may use them are resolved, and the
// active sheet is chosen last among the sheet work.
void TgmSpreadSheetXLSReader::Finish()
{
    TgmCustomSpreadSheet& book = *SpreadSheet();
    TgmSpreadSheetDefinedNames& names = *book.DefinedNames();
    for (const TNameInfo& info : FDefinedNames) {
        // The scope is null for a negative index, for one past the sheet list and for a sheet that
        // has no view.
        TgmSpreadSheetTableView* scope =
            info.SheetIndex >= 0 && size_t(info.SheetIndex) < FSheets.size() ? FSheets[size_t(info.SheetIndex)] : nullptr;
        // A name this program cannot read costs that name, not the workbook.
        try {
            names.AddOrSet(info.Caption, info.Reference, scope);
        } catch (const EgmSpreadSheetError& E) {
            DoError(E.Message(), ssmtWarning);
        }
    }
    ApplyHyperlinks();
    ApplyConditionalFormulas();
    FFormulas->SetCellValuesKept(true, false);
    try {
        FFormulas->ResolveReferences();
    } catch (const EgmSpreadSheetReaderError&) {
        // Handlers are tried in order, so this one stands first: a reader error ends the load,
        // while other program exceptions are reported through DoError.
        throw;
    } catch (const EgmException& e) {
        DoError(e.Message(), ssmtError);
    }
    // The tab index comes from the file, so it is checked against the list, and the sheet may have
    // no view; in either case the active sheet is left as it is.
    if (FActiveTabIndex >= 0 && size_t(FActiveTabIndex) < FSheets.size() && FSheets[size_t(FActiveTabIndex)])
        book.SetActiveSheet(FSheets[size_t(FActiveTabIndex)]);
    book.SetPassword(FPassword);
}

// ---------------------------------------------------------------------------
// Formula context

bool TgmSpreadSheetXLSReader::GetSheetPrefix(int AExternSheetIndex, QString& APrefix) const
{
    // On false APrefix is left untouched, so a caller must look at the result first.
    if (AExternSheetIndex < 0 || size_t(AExternSheetIndex) >= FExternSheets.size())
        return false;
    const TExternSheet& entry = FExternSheets[size_t(AExternSheetIndex)];
    // Another workbook, or a range over several sheets, has no place in
    // this one's formulas.
    const bool self = entry.SupBook >= 0 && size_t(entry.SupBook) < FSupBookIsSelf.size() &&
                      FSupBookIsSelf[size_t(entry.SupBook)];
    // An entry for sheets 2 to 2 of this workbook gives the third caption; one for 0 to 2 is
    // refused.
    if (!self || entry.FirstSheet != entry.LastSheet || entry.FirstSheet < 0 ||
        size_t(entry.FirstSheet) >= FSheetCaptions.size())
        return false;
    APrefix = QuoteSheetName(FSheetCaptions[size_t(entry.FirstSheet)]);
    return true;
}

// File indices start at 1: index 1 reads FNames[0], while 0 or an index past the end gives an
// empty string. The position in FNames is the meaning of the index, so leaving out an entry would
// shift the later ones.
QString TgmSpreadSheetXLSReader::GetNameText(int AIndex) const
{
    return AIndex >= 1 && size_t(AIndex) <= FNames.size() ? FNames[size_t(AIndex - 1)] : QString();
}

QString TgmSpreadSheetXLSReader::GetExternalNameText(int AIndex) const
{
    return AIndex >= 1 && size_t(AIndex) <= FExternalNames.size() ? FExternalNames[size_t(AIndex - 1)] : QString();
}

// Both indices start at zero; the row number gets 1 added for display.
QString TgmSpreadSheetXLSReader::CellName(int ARow, int AColumn) const
{
    return TgmSpreadSheetColumnReferences::NameByIndex(AColumn) + QString::number(ARow + 1);
}

void TgmSpreadSheetXLSReader::UnreadableFormula(int ARow, int AColumn)
{
    DoError(uiFormat(sgmXLSWarningUnreadableFormula, {CellName(ARow, AColumn)}), ssmtWarning);
}

// Index 8 is the first palette entry. Indices 0 to 7 come out negative and give clDefault, as does
// 0x7FFF, the initial colour of TgmXLSFont: its entry 32,759 lies past the palette's end.
TColor TgmSpreadSheetXLSReader::GetColor(int AIndex) const
{
    const int entry = AIndex - 8;
    return entry >= 0 && size_t(entry) < FPalette.size() ? FPalette[size_t(entry)] : clDefault;
}
