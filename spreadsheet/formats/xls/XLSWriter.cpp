/*
 * Builds a BIFF8 workbook in memory and stores it as the Workbook stream of a compound file.
 * WriteData drives the work: PrepareData numbers the styles, fonts, formats and strings, the
 * sheets and names go into buffers of their own, and Run then walks the table of globals records
 * before the buffers are joined. FTarget is the shared pointer to the buffer that records are
 * appended to, so it has to be set before a method that writes its own records is called. Add-in
 * functions are collected while formulas are written, so that list must be complete before
 * WriteSupBook and WriteExternSheet run.
 */
#include "spreadsheet/formats/xls/XLSWriter.h"
#include "platform/PluralForms.h"

#include "platform/Localizer.h"
#include "spreadsheet/formats/ColumnWidthHelper.h"
#include "spreadsheet/formats/cfb/OLEDocument.h"
#include "spreadsheet/formats/crypto/OLECryptoContainer.h"
#include "spreadsheet/formats/xls/XLSEncryptors.h"
#include "spreadsheet/formats/xls/XLSMessages.h"
#include "spreadsheet/formats/xls/XLSRecords.h"
#include "spreadsheet/formats/xls/XLSTypes.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/DefinedNames.h"
#include "spreadsheet/model/Options.h"
#include "spreadsheet/model/PageControl.h"
#include "spreadsheet/model/RowsColumns.h"
#include "spreadsheet/model/SharedStrings.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/print/PrintOptions.h"
#include "spreadsheet/model/protection/ProtectionInfo.h"
#include "spreadsheet/model/protection/ProtectionOptions.h"
#include "spreadsheet/model/styles/CellStyles.h"

#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace {

constexpr quint16 gmXLSBuild = 0x3267;
constexpr quint16 gmXLSBuildYear = 0x80C9;
constexpr quint32 gmXLSHistoryFlags = 0x0001;
constexpr quint32 gmXLSLowestVersion = 0x0606;
constexpr quint16 gmXLSRC4MajorVersion = 0x0001;
constexpr quint16 gmXLSSupBookAddIn = 0x3A01;
constexpr quint32 gmXLSRecalcBuild = 101716;
constexpr int gmXLSStringsPerBucket = 8;
// The XF table: 15 style XFs, the default cell XF (15), five more style
// XFs; cell styles follow from 21.
constexpr int gmXLSFixedXFCount = 21;
// Formats without a code ID of their own are numbered from here, in the order AddStyle meets them.
constexpr int gmXLSFirstCustomFormat = 164;
// Window1: position, size (twips) and the tab ratio.
constexpr quint16 gmXLSWindowWidth = 16000;
constexpr quint16 gmXLSWindowHeight = 12000;
constexpr quint16 gmXLSTabRatio = 600;
// The size of an expression is stored in a word, so WriteFormulaTokens has to replace a longer
// one.
constexpr int gmXLSMaxFormulaSize = 0xFFFF;

// The order is little-endian whatever the host: 0x3A01 gives the bytes 01 3A.
QByteArray WordBytes(quint16 AValue)
{
    char bytes[2];
    qToLittleEndian(AValue, bytes);
    return QByteArray(bytes, 2);
}

// A reference of a name: the area on its sheet, absolute.
QByteArray Area3d(int AExternSheet, const TRect& AArea)
{
    QByteArray data;
    data.append(char(gmPtgArea3d));
    data += WordBytes(quint16(AExternSheet));
    // The area is cut to the BIFF8 grid, so a right edge of 16383 becomes 255. Column values this
    // small also leave the top two bits of their words clear, which in BIFF8 would mark a relative
    // reference.
    data += WordBytes(quint16(std::clamp(AArea.Top, 0, 65535)));
    data += WordBytes(quint16(std::clamp(AArea.Bottom, 0, 65535)));
    data += WordBytes(quint16(std::clamp(AArea.Left, 0, 255)));
    data += WordBytes(quint16(std::clamp(AArea.Right, 0, 255)));
    return data;
}

} // namespace

// The encryptor is chosen before RegisterRecordWriters is called, because that method looks at
// FEncryptor to decide whether the FilePass record stays in the table. A password of the workbook
// takes precedence over the default one used for a locked structure.
TgmSpreadSheetXLSWriter::TgmSpreadSheetXLSWriter(TgmCustomSpreadSheet* AWorkbook, QIODevice* AStream)
    : TgmSpreadSheetCustomWriter(AWorkbook, AStream), FWriter(FRecordWriter)
{
    const QString& password = AWorkbook->Password();
    if (!password.isEmpty())
        FEncryptor = std::make_unique<TgmXLSStandardEncryptor>(password);
    else if (AWorkbook->OptionsProtection()->Protected() && !AWorkbook->OptionsProtection()->AllowChangeStructure())
        // A locked structure is kept by encryption with the default
        // password, which opens without asking.
        FEncryptor = std::make_unique<TgmXLSStandardEncryptor>(TgmOLECryptoContainerSettings::DefaultPassword());
    FColumnWidthHelper = std::make_unique<TgmSpreadSheetExcelColumnWidthHelper>();
    FFormulas = AWorkbook->FormulaController();
    RegisterRecordWriters();
}

TgmSpreadSheetXLSWriter::~TgmSpreadSheetXLSWriter() = default;

std::unique_ptr<TgmSpreadSheetCustomFilerProgressHelper> TgmSpreadSheetXLSWriter::CreateProgressHelper()
{
    return std::make_unique<TgmSpreadSheetCustomFilerProgressHelper>(this, 0);
}

// Fills the two tables that Run walks. The order of the entries is the order of the records in the
// stream, so moving an entry moves its record.
void TgmSpreadSheetXLSWriter::RegisterRecordWriters()
{
    using W = TgmSpreadSheetXLSWriter;
    InitializePalette();
    FCommonWriters = {
        {gmXLSBOF, &W::WriteGlobalsBOF},
        {gmXLSFilePass, &W::WriteFilePass},
        {gmXLSTabId, &W::WriteTabId},
        {gmXLSProtect, &W::WriteProtect},
        {gmXLSPassword, &W::WritePassword},
        {gmXLSDate1904, &W::WriteDate1904},
        {gmXLSWindow1, &W::WriteWindow1},
        {0, &W::WriteFontTable},
        {0, &W::WriteDataFormatTable},
        {0, &W::WriteStyles},
        {0, &W::WriteStyleRecords},
        {gmXLSPalette, &W::WritePalette},
        {0, &W::WriteBoundSheets},
        {0, &W::WriteSupBook},
        {gmXLSExternSheet, &W::WriteExternSheet},
        {0, &W::WriteNames},
        {gmXLSRecalcId, &W::WriteRecalcId},
        {gmXLSSST, &W::WriteSharedStringTable},
        {gmXLSExtSST, &W::WriteExtSST},
        {0, &W::WriteDrawingGroup},
        {gmXLSEOF, &W::WriteEOF},
    };
    // FilePass is removed by its position, so it has to stay second in the table. Left in without
    // an encryptor, WriteFilePass would dereference a null pointer.
    if (!FEncryptor)
        FCommonWriters.erase(FCommonWriters.begin() + 1);
    FViewWriters = {
        {gmXLSBOF, &W::WriteSheetBOF},
        {gmXLSIndex, &W::WriteIndex},
        {gmXLSProtect, &W::WriteSheetProtect},
        {gmXLSPassword, &W::WriteSheetPassword},
        {gmXLSCalcMode, &W::WriteCalcMode},
        {gmXLSCalcCount, &W::WriteCalcCount},
        {gmXLSRefMode, &W::WriteRefMode},
        {gmXLSCalcIter, &W::WriteIteration},
        {gmXLSStandardWidth, &W::WriteStandardWidth},
        {gmXLSDefaultRowHeight, &W::WriteDefaultRowHeight},
        {gmXLSSetup, &W::WriteSetup},
        {gmXLSHorizontalPageBreaks, &W::WriteHorizontalPageBreaks},
        {gmXLSVerticalPageBreaks, &W::WriteVerticalPageBreaks},
        {gmXLSHeader, &W::WriteHeader},
        {gmXLSPrintHeaders, &W::WritePrintRowCol},
        {gmXLSPrintGridLines, &W::WritePrintGrid},
        {gmXLSGuts, &W::WriteGuts},
        {gmXLSFooter, &W::WriteFooter},
        {gmXLSLeftMargin, &W::WriteLeftMargin},
        {gmXLSTopMargin, &W::WriteTopMargin},
        {gmXLSRightMargin, &W::WriteRightMargin},
        {gmXLSBottomMargin, &W::WriteBottomMargin},
        {gmXLSHCenter, &W::WriteHCenter},
        {gmXLSVCenter, &W::WriteVCenter},
        {gmXLSWsBool, &W::WriteWsBool},
        {gmXLSDimensions, &W::WriteDimensions},
        {gmXLSWindow2, &W::WriteWindow2},
        {gmXLSScl, &W::WriteScl},
        {0, &W::WriteColumns},
        {0, &W::WriteRows},
        {0, &W::WriteCells},
        {0, &W::WriteDrawings},
        {0, &W::WriteNotes},
        {gmXLSPane, &W::WritePane},
        {gmXLSSelection, &W::WriteSelection},
        {0, &W::WriteHyperlinks},
        {0, &W::WriteMergedCells},
        {0, &W::WriteConditionalFormats},
        {gmXLSFeatHdr, &W::WriteFeatHdr},
        {gmXLSEOF, &W::WriteEOF},
    };
}

// Calls the methods in table order with FTarget set to ADest, so that methods writing their own
// records append to the same buffer as the wrapped ones. FTarget still points to ADest when this
// returns.
void TgmSpreadSheetXLSWriter::Run(const std::vector<TRecordWriterInfo>& AList, QByteArray& ADest)
{
    FTarget = &ADest;
    for (const TRecordWriterInfo& info : AList) {
        if (info.ID == 0) {
            (this->*info.Method)();
            continue;
        }
        // End is called even when the method has cancelled the record, so a method with nothing to
        // write calls Cancel and returns without closing anything itself.
        Begin(info.ID);
        (this->*info.Method)();
        End(ADest);
    }
}

// Counts one more finished object and reports the rounded percentage, but only when it differs
// from the last one reported. With 200 objects in all, the fifth gives 2.5, which rounds to 3. A
// total of zero gives 0 instead of a division by zero.
void TgmSpreadSheetXLSWriter::Progress()
{
    ++FCurrentObject;
    const int value = FTotalObjectsCount > 0 ? int(std::lround(double(FCurrentObject) * 100 / FTotalObjectsCount)) : 0;
    if (value != FProgressValue) {
        FProgressValue = value;
        DoProgress(value);
    }
}

void TgmSpreadSheetXLSWriter::WriteData()
{
    DoProgress(0);
    // The destructor reports the end of the progress on a normal return and on an exception alike.
    struct TDone
    {
        TgmSpreadSheetXLSWriter* Writer;
        ~TDone() { Writer->DoProgress(100); }
    } done{this};
    PrepareData();
    for (int i = 0; i < SpreadSheet()->SheetCount(); ++i)
        if (auto* sheet = dynamic_cast<TgmSpreadSheetTableView*>(SpreadSheet()->Sheets(i)))
            FSheets.push_back(sheet);
    // The palette is settled before the fonts are compared, because a changed entry can make two
    // font records equal or different.
    PreparePalette();
    MergeEqualFonts();
    // Lbl records in the workbook's name order: formulas refer to them by
    // that index.
    TgmSpreadSheetDefinedNames& names = *SpreadSheet()->DefinedNames();
    for (int i = 0; i < names.Count(); ++i)
        FNameIndexes.insert(names.GetItem(i), i + 1);
    WriteSheets();
    // The names before the globals: their formulas may name add-in
    // functions, which the SupBook ahead of them lists.
    {
        QByteArray namesData;
        FTarget = &namesData;
        auto* controller = dynamic_cast<TgmSpreadSheetWorkbookFormulaController*>(FFormulas);
        for (int i = 0; i < names.Count(); ++i) {
            TgmSpreadSheetDefinedName* name = names.GetItem(i);
            // Scope 0 is the whole workbook, and a sheet's scope is its position in FSheets plus
            // one. A name whose scope is not among the written sheets keeps 0.
            int scope = 0;
            for (size_t s = 0; s < FSheets.size(); ++s)
                if (FSheets[s] == name->Scope())
                    scope = int(s) + 1;
            WriteName(name->Caption(), false, scope, controller ? controller->DefinedNameFormula(name) : nullptr,
                      name->Reference());
        }
        FNamesData = namesData;
    }
    // The local buffer of the block above no longer exists, so FTarget has to move on before
    // anything else is written. The print names follow the workbook's own names and therefore do
    // not shift the indexes in FNameIndexes.
    FTarget = &FNamesData;
    WritePrintNames();
    Run(FCommonWriters, FWorkbookData);
    // Each BoundSheet points at its sheet's BOF.
    const qint64 globalsSize = FWorkbookData.size();
    // FBoundSheets holds where each record starts, and the offset field follows its 4-byte header.
    // Sheet offsets count from the start of FSheetsData: with 5000 bytes of globals, a sheet at
    // 1200 gets 6200. The globals must not change in size after this.
    for (size_t i = 0; i < FBoundSheets.size(); ++i)
        qToLittleEndian<quint32>(quint32(globalsSize + FSheetOffsets[i]), FWorkbookData.data() + FBoundSheets[i] + 4);
    FWorkbookData += FSheetsData;
    FSheetsData.clear();
    // Encryption works in place and keeps every length, so the offsets stored above still hold. It
    // comes after the sheets are appended because their records have to be encrypted too.
    if (FEncryptor)
        Encrypt();
    if (FCellsBeyondLimits > 0)
        DoError(uiFormatCount(sgmXLSWarningBeyondLimits, FCellsBeyondLimits,
                              {QString::number(FCellsBeyondLimits), FSheetsBeyondLimits.join(QStringLiteral(", "))}),
                ssmtWarning);
    if (FDroppedStyles > 0)
        DoError(uiFormatCount(sgmXLSWarningTooManyStyles, FDroppedStyles, {QString::number(FDroppedStyles)}), ssmtWarning);

    TgmOLEDocument document(Stream(), dmWriting);
    TgmOLEDocumentDirectoryEntry* root = document.CreateDirEntry(QStringLiteral("Root Entry"), ET_ROOT, nullptr, false);
    QIODevice* workbook = document.CreateStream(root, QStringLiteral("Workbook"));
    // A short write throws here, before Commit is reached.
    if (workbook->write(FWorkbookData) != FWorkbookData.size())
        throw EgmSpreadSheetReaderError(workbook->errorString());
    document.Commit();
}

void TgmSpreadSheetXLSWriter::Encrypt()
{
    // Headers stay plain, and so do BOF and FilePass bodies and the offset
    // of each BoundSheet: a reader needs them before it has a key.
    qint64 position = 0;
    char* data = FWorkbookData.data();
    const qint64 size = FWorkbookData.size();
    while (position + 4 <= size) {
        const quint16 id = qFromLittleEndian<quint16>(data + position);
        const quint16 length = qFromLittleEndian<quint16>(data + position + 2);
        qint64 body = position + 4;
        // A length that runs past the end of the stream is cut to the bytes that are left.
        int count = int(std::min<qint64>(length, size - body));
        if (id == gmXLSBOF || id == gmXLSFilePass) {
            count = 0;
        } else if (id == gmXLSBoundSheet) {
            // The first 4 bytes of the body are the sheet's offset and are stepped over. For a
            // 14-byte body at 104, encryption starts at 108 and covers 10 bytes.
            body += 4;
            count = std::max(count - 4, 0);
        }
        // The encryptor is given the absolute position in the stream along with the bytes, so
        // headers and plain bodies count towards that position although they are not encrypted.
        if (count > 0)
            FEncryptor->Encrypt(data + body, body, count);
        position += 4 + length;
    }
}

// ---------------------------------------------------------------------------
// Gathering

void TgmSpreadSheetXLSWriter::PrepareData()
{
    // Styles are numbered in the order they are met: the default style first, then the columns,
    // rows and cells of each sheet in turn. Views that are not table views are passed over here,
    // as they are when WriteData fills FSheets.
    TgmCustomSpreadSheet& book = *SpreadSheet();
    TgmSpreadSheetCellStyles& styles = *book.CellStyles();
    FDefaultFont = styles.DefaultStyle()->Font() ? styles.DefaultStyle()->Font() : styles.Fonts()->DefaultFont();
    FColumnWidthHelper->SetFont(FDefaultFont->GraphicObject().ToQFont());
    // Positions 0 to 4 are the default font's.
    AddFont(FDefaultFont);
    // The default style is mapped to its fixed XF up front, yet AddStyle also lists it as the
    // first entry of FAllStyles. It thus takes up XF 21 as well, and the first other style gets
    // 22.
    FStyles.insert(styles.DefaultStyle(), gmXLSDefaultXF);
    AddStyle(styles.DefaultStyle());
    qint64 steps = 1;
    for (int i = 0; i < book.SheetCount(); ++i) {
        auto* sheet = dynamic_cast<TgmSpreadSheetTableView*>(book.Sheets(i));
        if (!sheet)
            continue;
        ++steps;
        for (TgmSpreadSheetTableItem* item = sheet->Columns()->First(); item; item = item->NextItem())
            AddStyle(item->StyleHandle());
        TgmSpreadSheetTableRows& rows = *sheet->Rows();
        for (TgmSpreadSheetTableItem* item = rows.First(); item && item->Index() <= gmXLSMaxRow; item = item->NextItem())
            AddStyle(item->StyleHandle());
        for (qint32 row = rows.NextCellRow(0); row >= 0 && row <= gmXLSMaxRow; row = rows.NextCellRow(row + 1)) {
            TgmSpreadSheetTableRowCells* cells = rows.FindRowCells(row);
            for (TgmSpreadSheetCell* cell = cells ? cells->First() : nullptr; cell; cell = cell->Next()) {
                ++steps;
                // Stopping at the first cell past the last column relies on the cells of a row
                // being linked in column order. Neither the styles nor the strings of the cells
                // beyond are gathered.
                if (cell->ColumnIndex() > gmXLSMaxColumn)
                    break;
                TgmSpreadSheetCellStyleHandle* style = cell->StyleHandle();
                // A run of cells with the same style goes through AddStyle once.
                if (style != FLastStyle) {
                    FLastStyle = style;
                    AddStyle(style);
                }
                if (cell->DataType() == cdtString)
                    AddSharedString(cell->GetAsSharedString());
            }
            if (row == gmXLSMaxRow)
                break;
        }
    }
    // StyleIndex uses this field as the key of its cache. Left set, it would make the first lookup
    // of that style answer FLastStyleIndex, which has not been filled yet.
    FLastStyle = nullptr;
    PrepareDrawings();
    FTotalObjectsCount = FDrawingObjectCount + steps + qint64(FSSTList.size()) + qint64(FAllStyles.size());
}

// Gives a font its index when it is first met and ignores null and known fonts. The index is
// provisional, since MergeEqualFonts assigns all of them again.
void TgmSpreadSheetXLSWriter::AddFont(TgmSpreadSheetFontHandle* AFont)
{
    if (!AFont || FFonts.contains(AFont))
        return;
    // Position 0 to 4 hold the default font; then the rest, whose index is
    // one past their position.
    const int index = FAllFonts.empty() ? 0 : int(FAllFonts.size()) + gmXLSDefaultFontRecords;
    FFonts.insert(AFont, index);
    FAllFonts.push_back(AFont);
}

// Two fonts a reader cannot tell apart (black and the automatic colour, two
// colours with one palette entry) come back as one font: written once, the
// file is the one a save of its copy gives.
void TgmSpreadSheetXLSWriter::MergeEqualFonts()
{
    // Each font is written to a scratch buffer and the bytes of its record serve as the key. The
    // first font with a given record is kept, and later ones are only mapped to its index.
    QHash<QByteArray, int> indexes;
    std::vector<TgmSpreadSheetFontHandle*> kept;
    QByteArray* target = FTarget;
    QByteArray record;
    for (TgmSpreadSheetFontHandle* font : FAllFonts) {
        record.clear();
        FTarget = &record;
        try {
            WriteFont(*font);
        } catch (...) {
            // FTarget points to a local buffer at this point, so it is restored before the
            // exception leaves.
            FTarget = target;
            throw;
        }
        FTarget = target;
        if (const auto found = indexes.constFind(record); found != indexes.constEnd()) {
            FFonts.insert(font, *found);
            continue;
        }
        // The fonts after a merged one move up, so indexes are counted from the kept fonts. If the
        // second and third of four fonts match, both get 1 + gmXLSDefaultFontRecords and the
        // fourth gets 2 + gmXLSDefaultFontRecords. The default font comes first and stays at 0.
        const int index = kept.empty() ? 0 : int(kept.size()) + gmXLSDefaultFontRecords;
        indexes.insert(record, index);
        FFonts.insert(font, index);
        kept.push_back(font);
    }
    FAllFonts = std::move(kept);
}

// A font that was not gathered gets 0, the index of the default font.
int TgmSpreadSheetXLSWriter::FontIndex(const TgmSpreadSheetFontHandle* AFont) const
{
    return FFonts.value(AFont, 0);
}

void TgmSpreadSheetXLSWriter::AddStyle(TgmSpreadSheetCellStyleHandle* AStyle)
{
    if (!AStyle)
        return;
    if (FStyles.contains(AStyle) && AStyle != SpreadSheet()->CellStyles()->DefaultStyle())
        return;
    // The default style is in FStyles before it is listed, so the lookup above cannot tell whether
    // it has been added. It is the first style listed, which means that a non-empty FAllStyles
    // already contains it.
    if (AStyle == SpreadSheet()->CellStyles()->DefaultStyle() && !FAllStyles.empty())
        return;
    // The fixed XFs count towards the limit. A style over it is mapped to the default XF, which
    // also makes it known, so it is counted as dropped only once however many cells use it.
    if (gmXLSFixedXFCount + int(FAllStyles.size()) >= gmXLSMaxXFCount) {
        ++FDroppedStyles;
        FStyles.insert(AStyle, gmXLSDefaultXF);
        return;
    }
    if (AStyle != SpreadSheet()->CellStyles()->DefaultStyle())
        FStyles.insert(AStyle, gmXLSFixedXFCount + int(FAllStyles.size()));
    FAllStyles.push_back(AStyle);
    AddFont(AStyle->Font());
    TgmSpreadSheetFormatHandle* format = AStyle->DataFormat();
    if (format && !FFormats.contains(format)) {
        // A format with a code ID keeps it. The others get 164, 165 and so on, in step with their
        // positions in FCustomFormats, so that list must not be reordered.
        if (format->FormatCodeID() >= 0) {
            FFormats.insert(format, format->FormatCodeID());
        } else {
            FFormats.insert(format, gmXLSFirstCustomFormat + int(FCustomFormats.size()));
            FCustomFormats.push_back(format);
        }
    }
}

// Keeps the last answer, so neighbouring cells of one style cost a single hash lookup. A null
// style, or one that was not gathered, gets the default XF.
int TgmSpreadSheetXLSWriter::StyleIndex(TgmSpreadSheetCellStyleHandle* AStyle)
{
    if (!AStyle)
        return gmXLSDefaultXF;
    if (AStyle != FLastStyle) {
        FLastStyle = AStyle;
        FLastStyleIndex = FStyles.value(AStyle, gmXLSDefaultXF);
    }
    return FLastStyleIndex;
}

// Counts each use, a null string included, but lists a string once, told apart by its object and
// not by its text. The position in FSSTList is its index in the table. Fonts of formatted runs are
// gathered here too, since FontIndex would otherwise answer 0 for them.
void TgmSpreadSheetXLSWriter::AddSharedString(TgmSpreadSheetSharedString* AString)
{
    ++FStringUseCount;
    if (!AString || FSST.contains(AString))
        return;
    FSST.insert(AString, int(FSSTList.size()));
    FSSTList.push_back(AString);
    if (auto* formatted = dynamic_cast<TgmSpreadSheetFormattedSharedString*>(AString))
        for (const TgmSpreadSheetFormattedSharedStringRun& run : formatted->Runs())
            AddFont(run.FontHandle());
}

// ---------------------------------------------------------------------------
// Formula context

int TgmSpreadSheetXLSWriter::ExternSheetIndex(const TgmSpreadSheetCustomView* AView) const
{
    // The position in FSheets serves as the index because WriteExternSheet writes one entry per
    // sheet in the same order. A view that is not written gives -1.
    for (size_t i = 0; i < FSheets.size(); ++i)
        if (FSheets[i] == AView)
            return int(i);
    return -1;
}

int TgmSpreadSheetXLSWriter::DefinedNameIndex(const TgmSpreadSheetDefinedName* AName) const
{
    // Indexes start at 1, and a null or unknown name gives -1.
    return AName ? FNameIndexes.value(AName, -1) : -1;
}

// Answers the 1-based index of an add-in function, adding it when it is new. Names that differ
// only in case share an entry, which keeps the spelling met first. WriteSupBook writes the names
// in this order, so a name added after it has run would have no record.
int TgmSpreadSheetXLSWriter::AddInNameIndex(const QString& AName)
{
    const QString key = AName.toUpper();
    auto it = FAddInIndexes.find(key);
    if (it != FAddInIndexes.end())
        return it.value();
    FAddInNames.append(AName);
    FAddInIndexes.insert(key, int(FAddInNames.size()));
    return int(FAddInNames.size());
}

int TgmSpreadSheetXLSWriter::AddInExternSheetIndex() const
{
    // After one entry per sheet (at least one entry in any case).
    return std::max(int(FSheets.size()), 1);
}

// Writes the size of the tokens as a word, then the tokens, then their extra data, which the size
// leaves out. A formula that is null, has an error or cannot be turned into tokens is written
// through TextExpression from its text instead.
void TgmSpreadSheetXLSWriter::WriteFormulaTokens(TgmSpreadSheetCustomFormula* AFormula, bool ACellFormula,
                                                 bool AAbsolute)
{
    QByteArray tokens;
    QByteArray extra;
    bool written = false;
    if (AFormula && AFormula->ErrorIndex() == 0)
        AFormula->WithTokens([&](TgmSpreadSheetFormulaToken* ATokens) {
            if (!ATokens)
                return;
            TgmXLSFormulaWriter writer(*this, ACellFormula, AAbsolute);
            written = writer.Write(ATokens, AFormula->AnchorRow(), AFormula->AnchorColumn(), tokens, extra);
        });
    if (!written || tokens.size() > gmXLSMaxFormulaSize) {
        tokens = TgmXLSFormulaWriter::TextExpression(AFormula ? AFormula->AsText() : QString());
        // The extra data belongs to the tokens just replaced and has to go with them.
        extra.clear();
    }
    FWriter.WriteWord(quint16(tokens.size()));
    FWriter.WriteBlock(tokens.constData(), int(tokens.size()));
    FWriter.WriteBlock(extra.constData(), int(extra.size()));
}

// ---------------------------------------------------------------------------
// Globals

void TgmSpreadSheetXLSWriter::WriteBOF(quint16 AType)
{
    // The body takes 16 bytes, and AType is the one value that differs between substreams.
    FWriter.WriteWord(gmXLSBIFF8Version);
    FWriter.WriteWord(AType);
    FWriter.WriteWord(gmXLSBuild);
    FWriter.WriteWord(gmXLSBuildYear);
    FWriter.WriteDWord(gmXLSHistoryFlags);
    FWriter.WriteDWord(gmXLSLowestVersion);
}

void TgmSpreadSheetXLSWriter::WriteGlobalsBOF()
{
    WriteBOF(gmXLSGlobalsSubstream);
}

void TgmSpreadSheetXLSWriter::WriteFilePass()
{
    FWriter.WriteWord(gmXLSEncryptionRC4);
    FWriter.WriteWord(gmXLSRC4MajorVersion);
    // FEncryptor is set whenever this runs, because RegisterRecordWriters removes the entry
    // otherwise.
    FEncryptor->Save(FWriter);
}

void TgmSpreadSheetXLSWriter::WriteTabId()
{
    // Sheets are numbered from 1 in the order they are written. With no sheets the record is
    // cancelled instead of being left empty.
    for (size_t i = 0; i < FSheets.size(); ++i)
        FWriter.WriteWord(quint16(i + 1));
    if (FSheets.empty())
        FRecordWriter.Cancel();
}

void TgmSpreadSheetXLSWriter::WriteProtect()
{
    FWriter.WriteWord(SpreadSheet()->OptionsProtection()->Protected() ? 1 : 0);
}

// Writes the 16-bit key word of a protection password. A strong hash is usable only if it carries
// a legacy key word, and otherwise a warning names AOwner and the record is cancelled. With no
// protection information the record is cancelled silently. The Protect record is written
// separately and is not affected.
void TgmSpreadSheetXLSWriter::WritePasswordOf(const IgmSpreadSheetProtectionInfo* AInfo, const QString& AOwner)
{
    if (auto* standard = dynamic_cast<const TgmSpreadSheetStandardProtectionInfo*>(AInfo)) {
        FWriter.WriteWord(standard->KeyWord());
        return;
    }
    if (auto* strong = dynamic_cast<const TgmSpreadSheetStrongProtectionInfo*>(AInfo)) {
        if (strong->HasLegacyKeyWord()) {
            FWriter.WriteWord(strong->LegacyKeyWord());
            return;
        }
        DoError(uiFormat(sgmXLSWarningProtectionPassword, {AOwner}), ssmtWarning);
    }
    FRecordWriter.Cancel();
}

void TgmSpreadSheetXLSWriter::WritePassword()
{
    WritePasswordOf(SpreadSheet()->OptionsProtection()->ProtectionInfo(), sgmXLSWorkbookProtection.Text());
}

void TgmSpreadSheetXLSWriter::WriteDate1904()
{
    FWriter.WriteWord(SpreadSheet()->OptionsView()->ActualDateTimeSystem() == dts1904 ? 1 : 0);
}

void TgmSpreadSheetXLSWriter::WriteWindow1()
{
    TgmCustomSpreadSheet& book = *SpreadSheet();
    FWriter.WriteWord(0);
    FWriter.WriteWord(0);
    FWriter.WriteWord(gmXLSWindowWidth);
    FWriter.WriteWord(gmXLSWindowHeight);
    quint16 flags = 0;
    if (book.OptionsView()->HorizontalScrollBar())
        flags |= 0x0008;
    if (book.OptionsView()->VerticalScrollBar())
        flags |= 0x0010;
    if (book.PageControl()->Visible())
        flags |= 0x0020;
    FWriter.WriteWord(flags);
    // The index counts the written sheets, not all sheets of the workbook. If the active sheet is
    // not among them, the first one is made active.
    int active = 0;
    for (size_t i = 0; i < FSheets.size(); ++i)
        if (FSheets[i] == book.ActiveSheet())
            active = int(i);
    FWriter.WriteWord(quint16(active));
    FWriter.WriteWord(quint16(std::max(book.PageControl()->FirstVisiblePageIndex(), 0)));
    FWriter.WriteWord(1);
    FWriter.WriteWord(gmXLSTabRatio);
}

void TgmSpreadSheetXLSWriter::WriteBoundSheets()
{
    for (TgmSpreadSheetTableView* sheet : FSheets) {
        Begin(gmXLSBoundSheet);
        // The record is still being built and joins the target in End, so the size of the target
        // is where its header will start. WriteData needs that place to replace the zero written
        // next with the sheet's offset.
        FBoundSheets.push_back(int(FTarget->size()));
        FWriter.WriteDWord(0);
        FWriter.WriteByte(sheet->Visible() ? 0 : 1);
        FWriter.WriteByte(0);
        FWriter.XLS_WriteSimpleString(sheet->Caption(), 1);
        End(*FTarget);
    }
}

// The workbook's own SupBook comes first and the add-in one second, because WriteExternSheet
// refers to them as 0 and 1. The second is written only when a formula has named an add-in
// function.
void TgmSpreadSheetXLSWriter::WriteSupBook()
{
    Begin(gmXLSSupBook);
    FWriter.WriteWord(quint16(FSheets.size()));
    FWriter.WriteWord(gmXLSSupBookSelf);
    End(*FTarget);
    if (FAddInNames.isEmpty())
        return;
    Begin(gmXLSSupBook);
    FWriter.WriteWord(1);
    FWriter.WriteWord(gmXLSSupBookAddIn);
    End(*FTarget);
    for (const QString& name : std::as_const(FAddInNames)) {
        Begin(gmXLSExternName);
        FWriter.WriteWord(0);
        FWriter.WriteDWord(0);
        FWriter.XLS_WriteSimpleString(name, 1);
        // An add-in function's name has no formula.
        FWriter.WriteWord(0);
        End(*FTarget);
    }
}

void TgmSpreadSheetXLSWriter::WriteExternSheet()
{
    // One entry is written even without sheets, which keeps this in line with
    // AddInExternSheetIndex.
    const int count = std::max(int(FSheets.size()), 1);
    FWriter.WriteWord(quint16(count + (FAddInNames.isEmpty() ? 0 : 1)));
    for (int i = 0; i < count; ++i) {
        FWriter.WriteWord(0);
        FWriter.WriteWord(quint16(FSheets.empty() ? 0 : i));
        FWriter.WriteWord(quint16(FSheets.empty() ? 0 : i));
    }
    // The add-in entry comes last and refers to SupBook 1. It names no sheet, so both of its sheet
    // fields hold 0xFFFE instead of an index.
    if (!FAddInNames.isEmpty()) {
        FWriter.WriteWord(1);
        FWriter.WriteWord(0xFFFE);
        FWriter.WriteWord(0xFFFE);
    }
}

void TgmSpreadSheetXLSWriter::WriteNames()
{
    // These are complete Lbl records, built by WriteData before the globals. They follow SupBook
    // and ExternSheet, whose entries their formulas refer to.
    FTarget->append(FNamesData);
}

int TgmSpreadSheetXLSWriter::BeginName(const QString& ACaption, bool ABuiltIn, int AScope)
{
    Begin(gmXLSLbl);
    FWriter.WriteWord(ABuiltIn ? gmXLSNameBuiltIn : 0);
    FWriter.WriteByte(0);
    // The length has a single byte, so callers cut the caption to 255 characters; 256 would be
    // stored as 0.
    FWriter.WriteByte(quint8(ACaption.size()));
    const int sizeOffset = FWriter.Position();
    FWriter.WriteWord(0);
    FWriter.WriteWord(quint16(AScope));
    FWriter.WriteWord(quint16(AScope));
    FWriter.WriteDWord(0);
    // This flag byte says that the characters follow as 16-bit units, which is how the loop writes
    // them.
    FWriter.WriteByte(1);
    for (QChar c : ACaption)
        FWriter.WriteWord(c.unicode());
    return sizeOffset;
}

void TgmSpreadSheetXLSWriter::WriteName(const QString& ACaption, bool ABuiltIn, int AScope,
                                        TgmSpreadSheetCustomFormula* AFormula, const QString& AText)
{
    if (!AFormula) {
        WriteName(ACaption, ABuiltIn, AScope, TgmXLSFormulaWriter::TextExpression(AText));
        return;
    }
    // WriteFormulaTokens puts the size directly before the tokens, which here is after the
    // caption. The word is read, cut out and stored at sizeOffset, which lies before the cut and
    // so does not move.
    const int sizeOffset = BeginName(ACaption.left(255), ABuiltIn, AScope);
    const int start = FWriter.Position();
    WriteFormulaTokens(AFormula, false, true);
    // The Lbl record has its size before the caption: move it there.
    const quint16 size = FWriter.GetWord(start);
    FRecordWriter.Data().remove(start, 2);
    FWriter.SetWord(sizeOffset, size);
    End(*FTarget);
}

void TgmSpreadSheetXLSWriter::WriteName(const QString& ACaption, bool ABuiltIn, int AScope, const QByteArray& ATokens)
{
    const int sizeOffset = BeginName(ACaption.left(255), ABuiltIn, AScope);
    FWriter.SetWord(sizeOffset, quint16(ATokens.size()));
    FWriter.WriteBytes(ATokens);
    End(*FTarget);
}

void TgmSpreadSheetXLSWriter::WritePrintNames()
{
    // Print areas and titles: built-in names scoped to their sheets.
    for (size_t s = 0; s < FSheets.size(); ++s) {
        const TgmSpreadSheetTableViewOptionsPrintSource& source = FSheets[s]->OptionsPrint()->Source();
        const int scope = int(s) + 1;
        if (source.Area().Assigned())
            WriteName(QString(QChar(gmXLSPrintAreaCode)), true, scope, Area3d(int(s), source.Area().Rect()));
        const bool rows = source.RowsToRepeat().Assigned();
        const bool columns = source.ColumnsToRepeat().Assigned();
        if (!rows && !columns)
            continue;
        QByteArray tokens;
        if (columns) {
            const TRect& area = source.ColumnsToRepeat().Rect();
            // Repeated columns become an area over all 65536 rows, and repeated rows below become
            // one over all 256 columns.
            tokens += Area3d(int(s), TRect(area.Left, 0, area.Right, 65535));
        }
        if (rows) {
            const TRect& area = source.RowsToRepeat().Rect();
            tokens += Area3d(int(s), TRect(0, area.Top, 255, area.Bottom));
        }
        // Two areas are joined by a union operator: 11 + 11 + 1 = 23 bytes. The MemFunc token in
        // front carries that size, which is prepended before the token byte so that the byte ends
        // up first, for 26 bytes in all. A single area needs neither.
        if (rows && columns) {
            tokens.append(char(gmPtgUnion));
            tokens.prepend(WordBytes(quint16(tokens.size())));
            tokens.prepend(char(gmPtgMemFunc));
        }
        WriteName(QString(QChar(gmXLSPrintTitlesCode)), true, scope, tokens);
    }
}

void TgmSpreadSheetXLSWriter::WriteRecalcId()
{
    FWriter.WriteWord(gmXLSRecalcId);
    FWriter.WriteWord(0);
    FWriter.WriteDWord(gmXLSRecalcBuild);
}

void TgmSpreadSheetXLSWriter::WriteSharedStringTable()
{
    if (FSSTList.empty()) {
        FRecordWriter.Cancel();
        return;
    }
    // The first number counts uses and the second distinct strings; the first is never allowed to
    // fall below the second.
    FWriter.WriteDWord(quint32(std::max<qint64>(FStringUseCount, qint64(FSSTList.size()))));
    FWriter.WriteDWord(quint32(FSSTList.size()));
    std::vector<TgmXLSStringRun> runs;
    for (TgmSpreadSheetSharedString* string : FSSTList) {
        runs.clear();
        if (auto* formatted = dynamic_cast<TgmSpreadSheetFormattedSharedString*>(string)) {
            for (const TgmSpreadSheetFormattedSharedStringRun& run : formatted->Runs()) {
                // Run positions are 1-based in the model and 0-based in the file. For a string of
                // three characters, 1 to 3 become 0 to 2, while 0 and 4 are skipped. A run without
                // a font gets the default font's index.
                if (run.StartIndex < 1 || run.StartIndex > string->Value().size())
                    continue;
                runs.push_back({quint16(run.StartIndex - 1), quint16(run.FontHandle() ? FontIndex(run.FontHandle()) : 0)});
            }
        }
        FWriter.XLS_WriteSharedString(string->Value(), runs);
        Progress();
    }
}

void TgmSpreadSheetXLSWriter::WriteExtSST()
{
    if (FSSTList.empty()) {
        FRecordWriter.Cancel();
        return;
    }
    FWriter.WriteWord(gmXLSStringsPerBucket);
    // The division rounds up, so 17 strings give 3 buckets and 24 bytes of zeros. The cap of 1000
    // buckets holds the body to 8002 bytes, within the 8224 that a BIFF8 record can carry.
    const int buckets = int((FSSTList.size() + gmXLSStringsPerBucket - 1) / gmXLSStringsPerBucket);
    FWriter.WriteZeros(8 * std::min(buckets, 1000));
}

// The body is empty on purpose: Run writes the record's header around it, and both tables end with
// this entry.
void TgmSpreadSheetXLSWriter::WriteEOF()
{
}
