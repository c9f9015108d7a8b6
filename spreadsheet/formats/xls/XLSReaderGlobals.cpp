/*
 * Reads the records that apply to the whole workbook and opens and closes its substreams. ReadBOF
 * compares a worksheet's start offset with those ReadBoundSheet collected and so selects the sheet
 * that the following records fill; ReadEOF finishes that sheet and clears the state kept for it.
 * Sheets, strings and names go into lists in record order, and an entry that cannot be used yet,
 * or at all, still takes its place so that later indexes hold. PrepareCommonData turns the raw
 * fonts, rich strings and styles into model handles when the first listed worksheet begins.
 */
#include "platform/Exception.h"
#include "platform/Localizer.h"
#include "spreadsheet/formats/xls/XLSReader.h"

#include "spreadsheet/formats/ColumnWidthHelper.h"
#include "spreadsheet/formats/FormatUtils.h"
#include "spreadsheet/formats/crypto/OLECryptoContainer.h"
#include "spreadsheet/formats/xls/XLSEncryptors.h"
#include "spreadsheet/formats/xls/XLSRecords.h"
#include "spreadsheet/formats/xls/XLSThemeHelper.h"
#include "spreadsheet/formats/xls/XLSMessages.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/model/styles/DefaultCellStyle.h"

#include <algorithm>

namespace {

constexpr int gmXLSThemePackageOffset = 16;
// A shared string takes at least 3 bytes (count and option byte): a count
// that promises more strings than bytes is a lie and sizes nothing.
constexpr int gmXLSMinSharedStringBytes = 3;
constexpr quint16 gmXLSNameFunction = 0x0002;
// The built-in names by their one-character code, as formulas name them.
const char* const gmXLSBuiltInNames[] = {
    "Consolidate_Area", "Auto_Open",  "Auto_Close",    "Extract",         "Database",
    "Criteria",         "Print_Area", "Print_Titles",  "Recorder",        "Data_Form",
    "Auto_Activate",    "Auto_Deactivate", "Sheet_Title", "_FilterDatabase",
};
constexpr quint16 gmXLSNameProcedure = 0x0008;
// Sheet types 2 and 6 both carry this bit and type 0 does not, so one test sorts them.
constexpr quint8 gmXLSSheetTypeMask = 0x02;
constexpr quint8 gmXLSSheetHidden = 1;
constexpr quint8 gmXLSSheetVeryHidden = 2;

} // namespace

void TgmSpreadSheetXLSReader::ReadBOF()
{
    // The record offsets used by these methods are those of BIFF8, so another version is refused
    // before any state changes.
    Check(FReader->Words(0) == gmXLSBIFF8Version, sgmXLSErrorUnsupportedStreamVersion.Text());
    FSkipMode = false;
    ++FSubstreamDepth;
    // A chart inside a worksheet opens a substream of its own: the
    // worksheet goes on after its EOF.
    if (FSubstreamDepth > 1)
        return;
    FCurrentSheet = nullptr;
    FCurrentSheetIndex = -1;
    FInGlobals = FReader->Words(2) == gmXLSGlobalsSubstream;
    // Shared formulas and the last formula cell belong to one sheet; left in place, they could be
    // matched with cells of the next.
    FPendingShared.clear();
    FSharedFormulas.clear();
    FLastFormulaCell = nullptr;
    // CondFmt ids count per sheet.
    FConditionalFormats.clear();
    FContainers.clear();
    FLastObject = nullptr;
    // The stored offsets point at the BOF of each sheet, so this record's own start tells which
    // sheet begins, whatever the order of the substreams. An offset that is not listed, or that of
    // a sheet not read, leaves FCurrentSheet null.
    const quint32 offset = quint32(FRecordReader->StartPosition());
    if (FReader->Words(2) == gmXLSWorksheetSubstream) {
        const auto it = std::find(FSheetOffset.begin(), FSheetOffset.end(), offset);
        if (it != FSheetOffset.end()) {
            FCurrentSheetIndex = int(it - FSheetOffset.begin());
            FCurrentSheet = FSheets[size_t(FCurrentSheetIndex)];
        }
    }
    // Waits for a sheet that will be filled: its cells need finished fonts and styles, and the
    // globals that define them have been read by then.
    if (FCurrentSheet && !FCommonDataReady)
        PrepareCommonData();
}

void TgmSpreadSheetXLSReader::ReadEOF()
{
    // Clamped at zero, so a surplus EOF cannot make the depth negative and have the next BOF taken
    // for the wrong level.
    FSubstreamDepth = std::max(FSubstreamDepth - 1, 0);
    if (FSubstreamDepth > 0)
        return;
    // Both calls work on FCurrentSheet, and FinishDrawings also requires a depth of zero, so they
    // come after the decrement and before the sheet is cleared.
    FinishDrawings();
    FinishSheet();
    FInGlobals = false;
    FCurrentSheet = nullptr;
    FPendingShared.clear();
    FSharedFormulas.clear();
    FLastFormulaCell = nullptr;
    // Stays on until the next ReadBOF turns it off, so what lies between two substreams belongs to
    // no sheet.
    FSkipMode = true;
}

void TgmSpreadSheetXLSReader::ReadBoundSheet()
{
    const quint32 offset = FReader->DWords(0);
    const quint8 visibility = FReader->Bytes(4) & 0x03;
    const quint8 type = FReader->Bytes(5);
    FReader->SetPosition(6);
    QString caption = FReader->ReadShortString();
    // FSheetCaptions, FSheetOffset and FSheets grow together, one entry per record. The caption is
    // stored as the file has it, before it is made unique, because ReadPrintName looks it up by
    // the file's spelling.
    FSheetCaptions.push_back(caption);
    FSheetOffset.push_back(offset);
    if (type & gmXLSSheetTypeMask) {
        // Chart sheets and modules are not read.
        FSheets.push_back(nullptr);
        return;
    }
    // An empty caption or one already taken in the book would clash, so the sheet gets a unique
    // one instead.
    TgmCustomSpreadSheet& book = *SpreadSheet();
    if (caption.isEmpty() || book.GetSheetByName(caption))
        caption = book.GetUniqueSheetCaption(caption);
    auto* view = dynamic_cast<TgmSpreadSheetTableView*>(book.AddSheet(caption));
    if (!view)
        throw EgmSpreadSheetReaderError(sgmXLSErrorUnsupportedStreamFormat.Text());
    if (visibility == gmXLSSheetHidden || visibility == gmXLSSheetVeryHidden)
        view->SetVisible(false);
    FSheets.push_back(view);
}

void TgmSpreadSheetXLSReader::ReadSupBook()
{
    // One entry per record, also for a short one, so that the position matches the order of the
    // SupBook records.
    FSupBookIsSelf.push_back(FRecordReader->Size() >= 4 && FReader->Words(2) == gmXLSSupBookSelf);
}

void TgmSpreadSheetXLSReader::ReadExternSheet()
{
    const int count = FReader->ReadWord();
    FExternSheets.clear();
    // Each entry takes 6 bytes, so the reservation is limited by what the record can hold: a count
    // of 60000 with 12 bytes left reserves 2.
    FExternSheets.reserve(size_t(std::min(count, FReader->Remaining() / 6)));
    for (int i = 0; i < count; ++i) {
        const int book = FReader->ReadWord();
        // The sheet indexes are signed: 0xFFFF becomes -1 and does not pass for sheet 65535.
        const int first = qint16(FReader->ReadWord());
        const int last = qint16(FReader->ReadWord());
        FExternSheets.push_back({book, first, last});
    }
}

void TgmSpreadSheetXLSReader::ReadExternName()
{
    FReader->SetPosition(6);
    FExternalNames.push_back(FReader->ReadShortString());
}

void TgmSpreadSheetXLSReader::ReadName()
{
    // The arguments of Words and Bytes are byte offsets. The fixed fields end at 14, where the
    // option byte of the name and then its characters begin; the formula follows them directly.
    const quint16 flags = FReader->Words(0);
    const int nameLength = FReader->Bytes(3);
    const int formulaSize = FReader->Words(4);
    const int sheetIndex = FReader->Words(8);
    FReader->SetPosition(14);
    const quint8 options = FReader->ReadByte();
    if (flags & gmXLSNameBuiltIn) {
        // Built-in names are not names of the workbook: the print area and
        // titles become the sheet's print settings, the others are only
        // there for formulas naming them.
        const QString code = FReader->ReadString(options, nameLength);
        // An empty code becomes 0xFFFF, which lies outside the table, so nothing is looked up.
        // Code 6 gives "_xlnm.Print_Area"; a code past the table is appended as it stands.
        const quint16 value = code.isEmpty() ? 0xFFFF : code.at(0).unicode();
        FNames.push_back(QStringLiteral("_xlnm.") +
                         (value < std::size(gmXLSBuiltInNames) ? QLatin1String(gmXLSBuiltInNames[value]) : code));
        if ((value == gmXLSPrintAreaCode || value == gmXLSPrintTitlesCode) && formulaSize > 0)
            ReadPrintName(value, formulaSize, sheetIndex);
        return;
    }
    const QString caption = FReader->ReadString(options, nameLength);
    // Added before the returns below, so that functions, print names and unreadable formulas also
    // keep their index in FNames.
    FNames.push_back(caption);
    // Some programs repeat the built-in print names as ordinary ones: they
    // are the same print settings, not names of the workbook.
    for (const quint16 code : {gmXLSPrintAreaCode, gmXLSPrintTitlesCode})
        if (caption.compare(QStringLiteral("_xlnm.") + QLatin1String(gmXLSBuiltInNames[code]), Qt::CaseInsensitive) == 0) {
            if (formulaSize > 0)
                ReadPrintName(code, formulaSize, sheetIndex);
            return;
        }
    // Only a name without a formula, or one flagged as a procedure, names a
    // function; every other one is an ordinary name, "=5" included.
    if (formulaSize == 0 || (flags & (gmXLSNameFunction | gmXLSNameProcedure)))
        return;
    QString text;
    // Reads on from where the name's characters ended, so nothing may move FReader between the
    // two.
    TgmXLSFormulaReader reader(*this, *FReader, TgmXLSFormulaReader::TMode::Name, 0, 0);
    if (!reader.Read(formulaSize, text)) {
        DoError(uiFormat(sgmXLSWarningUnreadableFormula, {caption}), ssmtWarning);
        return;
    }
    // The record counts sheets from 1 and uses 0 for the whole workbook; after the subtraction -1
    // stands for the workbook and 0 for the first sheet.
    FDefinedNames.push_back({caption, text, sheetIndex - 1});
}

void TgmSpreadSheetXLSReader::ReadPrintName(quint16 ACode, int AFormulaSize, int ASheetIndex)
{
    // The caller must leave FReader at the first byte of the formula. An unreadable formula is
    // passed over without a warning, and the sheet keeps its print settings.
    QString text;
    TgmXLSFormulaReader reader(*this, *FReader, TgmXLSFormulaReader::TMode::Name, 0, 0);
    if (!reader.Read(AFormulaSize, text))
        return;
    QString caption;
    const std::vector<TRect> areas = TgmSpreadSheetPrintAreasHelper::ParseAreas(text, caption);
    // The name's own sheet first: captions made unique on load no longer
    // match the file's.
    TgmSpreadSheetTableView* sheet =
        ASheetIndex >= 1 && size_t(ASheetIndex) <= FSheets.size() ? FSheets[size_t(ASheetIndex - 1)] : nullptr;
    // Tried only when the index gave no sheet. The caption comes from the formula text, and its
    // position in FSheetCaptions is also the position in FSheets, where a sheet not read is null.
    if (!sheet && !caption.isEmpty()) {
        const auto it = std::find(FSheetCaptions.begin(), FSheetCaptions.end(), caption);
        if (it != FSheetCaptions.end())
            sheet = FSheets[size_t(it - FSheetCaptions.begin())];
    }
    if (!sheet)
        return;
    if (ACode == gmXLSPrintAreaCode)
        TgmSpreadSheetPrintAreasHelper::ImportPrintArea(*sheet, areas);
    else
        TgmSpreadSheetPrintAreasHelper::ImportPrintTitles(*sheet, areas);
}

void TgmSpreadSheetXLSReader::ReadWindow1()
{
    const quint16 options = FReader->Words(8);
    TgmSpreadSheetOptionsView& view = *SpreadSheet()->OptionsView();
    view.SetHorizontalScrollBar(options & 0x08);
    view.SetVerticalScrollBar(options & 0x10);
    // Only kept here, since the sheets it counts need not have been added yet.
    FActiveTabIndex = FReader->Words(10);
}

void TgmSpreadSheetXLSReader::ReadDate1904()
{
    SpreadSheet()->OptionsView()->SetDateTimeSystem(FReader->Words(0) == 1 ? dts1904 : dts1900);
}

void TgmSpreadSheetXLSReader::ReadCalcCount()
{
    SpreadSheet()->OptionsBehavior()->SetIterativeCalculationMaxCount(FReader->Words(0));
}

void TgmSpreadSheetXLSReader::ReadCalcMode()
{
    SpreadSheet()->OptionsBehavior()->SetAutomaticCalculation(FReader->Words(0) == 1);
}

void TgmSpreadSheetXLSReader::ReadCalcIter()
{
    SpreadSheet()->OptionsBehavior()->SetIterativeCalculation(FReader->Words(0) == 1);
}

void TgmSpreadSheetXLSReader::ReadFilePass()
{
    // RC4 only: XOR obfuscation is refused rather than read as data.
    if (FReader->ReadWord() != gmXLSEncryptionRC4 || FEncryptor)
        throw EgmSpreadSheetReaderError(sgmXLSErrorUnsupportedEncryption.Text());
    std::unique_ptr<TgmXLSAbstractEncryptor> encryptor = TgmXLSEncryptors::CreateEncryptor(FReader->ReadWord());
    // Loads the data the password is tested against, so it has to run before CheckPassword is
    // called.
    encryptor->Load(*FReader);
    FPassword = gmOLECryptoContainerOpenWorkbook(
        SpreadSheet(), [&encryptor](const QString& APassword) { return encryptor->CheckPassword(APassword); });
    // FEncryptor owns the object and the record reader gets a bare pointer to it, so it must live
    // as long as records are decrypted.
    FEncryptor = std::move(encryptor);
    FRecordReader->SetEncryptor(FEncryptor.get());
}

void TgmSpreadSheetXLSReader::ReadTheme()
{
    // After the future-record header and the theme version: the zipped
    // theme package. A damaged or oversized package fails the load.
    if (FRecordReader->Size() <= gmXLSThemePackageOffset)
        return;
    // Errors of the reader pass unchanged; others are turned into the reader's own type with the
    // theme named in the message.
    try {
        FTheme->LoadFromBytes(QByteArray(FRecordReader->Body() + gmXLSThemePackageOffset,
                                         FRecordReader->Size() - gmXLSThemePackageOffset));
    } catch (const EgmSpreadSheetReaderError&) {
        throw;
    } catch (const EgmException& E) {
        throw EgmSpreadSheetReaderError(uiFormat(sgmXLSErrorUnreadableTheme, {E.Message()}));
    } catch (const std::exception& E) {
        throw EgmSpreadSheetReaderError(uiFormat(sgmXLSErrorUnreadableTheme, {QString::fromUtf8(E.what())}));
    }
}

void TgmSpreadSheetXLSReader::ReadSST()
{
    const quint32 count = FReader->DWords(4);
    FReader->SetPosition(8);
    // With 100 bytes left at most 33 strings can follow, so a count of 34 or more fails before
    // memory is reserved for it.
    const qint64 bound = FReader->Remaining() / gmXLSMinSharedStringBytes;
    if (qint64(count) > bound)
        Check(false, uiFormat(sgmXLSErrorDamagedRecord, {QStringLiteral("SST")}));
    FStrings.reserve(size_t(count));
    std::vector<TgmXLSStringRun> runs;
    for (quint32 i = 0; i < count; ++i) {
        QString text = FReader->ReadUnicodeString(&runs);
        // The runs vector is shared by all rounds, so this test relies on ReadUnicodeString
        // leaving it empty for a plain string.
        if (runs.empty()) {
            FStrings.push_back(Keep(AddSharedString(text)));
        } else if (FCommonDataReady) {
            FStrings.push_back(Keep(AddRichString(text, runs)));
        } else {
            // The runs name fonts that have no handles yet. The text waits in FRichStrings with
            // its index, and the null holds its place in FStrings until PrepareCommonData fills
            // it.
            FRichStrings.push_back({FStrings.size(), std::move(text), runs});
            FStrings.push_back(nullptr);
        }
    }
}

TgmSpreadSheetFontHandle* TgmSpreadSheetXLSReader::FontByIndex(int AIndex) const
{
    // BIFF8 font tables have no font 4: the indexes above it are one off.
    const int index = AIndex > 3 ? AIndex - 1 : AIndex;
    if (index >= 0 && size_t(index) < FFonts.size())
        return FFonts[size_t(index)].Handle;
    return FFonts.empty() ? nullptr : FFonts.front().Handle;
}

TgmSpreadSheetSharedString* TgmSpreadSheetXLSReader::AddRichString(const QString& AText,
                                                                  const std::vector<TgmXLSStringRun>& ARuns)
{
    std::unique_ptr<TgmSpreadSheetFormattedSharedString> string = CreateTempFormattedSharedString(AText);
    int last = -1;
    for (const TgmXLSStringRun& run : ARuns) {
        // Runs out of order or past the text format nothing; they would
        // break the string's ascending order.
        if (run.FirstChar >= AText.size() || int(run.FirstChar) <= last)
            continue;
        last = run.FirstChar;
        // Runs in the file count characters from 0, those of the model from 1. For a text of 6
        // characters, runs at 0, 3, 3 and 9 give runs at 1 and 4: the second 3 repeats and 9 lies
        // past the end.
        string->Runs().Add(run.FirstChar + 1, FontByIndex(run.FontIndex));
    }
    // With every run dropped, the text is stored as a plain shared string.
    if (string->Runs().Count() == 0)
        return AddSharedString(AText);
    return AddFormattedSharedString(std::move(string));
}

void TgmSpreadSheetXLSReader::PrepareCommonData()
{
    // The steps below build on one another: font handles first, then the rich strings and styles
    // that use them. The check also guarantees the first font used for column widths.
    Check(!FFonts.empty(), sgmXLSErrorNoFonts.Text());
    TgmSpreadSheetFonts& fonts = *SpreadSheet()->CellStyles()->Fonts();
    for (TgmXLSFont& font : FFonts) {
        std::unique_ptr<TgmSpreadSheetFontHandle> handle = fonts.CreateFont();
        handle->Name = font.Name;
        handle->Size = font.Size;
        handle->Charset = font.Charset;
        // Colour indexes are resolved here and not when the font is read, so a palette read after
        // the fonts still counts.
        handle->Color = font.ColorIndex == 0x7FFF ? clDefault : GetColor(font.ColorIndex);
        TuiFontStyles style;
        if (font.Bold)
            style.Include(fsBold);
        if (font.Italic)
            style.Include(fsItalic);
        if (font.Underline)
            style.Include(fsUnderline);
        if (font.StrikeOut)
            style.Include(fsStrikeOut);
        handle->Style = style;
        handle->Script = font.Script == 1 ? fsSuperscript : font.Script == 2 ? fsSubscript : fsNone;
        font.Handle = Keep(fonts.AddFont(std::move(handle)));
    }
    ColumnWidthHelper().SetFont(FFonts.front().Handle->GraphicObject().ToQFont());
    // Fills the nulls that ReadSST left, at the same indexes.
    for (TRichString& rich : FRichStrings)
        FStrings[rich.Index] = Keep(AddRichString(rich.Text, rich.Runs));
    FRichStrings.clear();
    for (TgmXLSCellStyle& style : FStyles)
        style.Handle = Keep(CreateCellStyle(style));
    // The style at gmXLSDefaultXF becomes the workbook's default; with too few styles the default
    // stays as it was.
    if (FStyles.size() > size_t(gmXLSDefaultXF))
        SpreadSheet()->DefaultCellStyle()->SetHandle(FStyles[gmXLSDefaultXF].Handle);
    // From here on ReadSST would build rich strings at once, and ReadBOF does not call this method
    // again.
    FCommonDataReady = true;
}

TgmSpreadSheetExcelColumnWidthHelper& TgmSpreadSheetXLSReader::ColumnWidthHelper()
{
    // Made on first use with the workbook's default font, so that widths can be computed before
    // PrepareCommonData sets the file's first font.
    if (!FColumnWidthHelper) {
        FColumnWidthHelper = std::make_unique<TgmSpreadSheetExcelColumnWidthHelper>();
        FColumnWidthHelper->SetFont(SpreadSheet()->CellStyles()->Fonts()->DefaultFont()->GraphicObject().ToQFont());
    }
    return *FColumnWidthHelper;
}
