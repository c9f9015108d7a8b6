/*
 * Writes a workbook as an XLSX package, a ZIP archive of XML parts tied together by relationship
 * files. WriteData runs the workbook builder; XML builders produce their part in Execute, register
 * it with the writer and hand it to the archive. Meanwhile the writer gathers shared state such as
 * content types, pictures, fills, styles and number formats, where the position in a resource list
 * serves as the number used in the files. Root relationships and content types are saved after the
 * parts they describe, and FinishPackage comes last, encrypting the archive if the document has a
 * password.
 */
#include "spreadsheet/formats/xlsx/XLSXWriter.h"

#include "platform/Localizer.h"
#include "spreadsheet/formats/crypto/OLECryptoContainer.h"
#include "spreadsheet/formats/crypto/OLECryptoEncryptors.h"
#include "spreadsheet/formats/zip/ParallelDeflateStream.h"
#include "spreadsheet/formats/xlsx/XLSXTags.h"
#include "spreadsheet/formats/xlsx/XLSXWriterBuilders.h"
#include "spreadsheet/formats/xml/XmlDocument.h"
#include "spreadsheet/formats/xml/XmlHelper.h"
#include "spreadsheet/formats/xml/XmlWriter.h"
#include "spreadsheet/formats/zip/Zip.h"
#include "spreadsheet/model/styles/CellStyles.h"
#include "spreadsheet/formats/ColumnWidthHelper.h"
#include "spreadsheet/formats/FormatMessages.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/styles/SharedImages.h"
#include "spreadsheet/model/SpreadSheet.h"

#include <QBuffer>
#include <QImage>

#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

// ---------------------------------------------------------------------------
// Number text

namespace {

// Values that are whole sixteenths below 2^39 (integers, halves, quarters:
// most numbers in sheets) are exact decimals of at most 12 integer and 4
// fractional digits. No shorter text reads back to them (decimals of 15 or
// fewer significant digits are all told apart by a double), so those
// digits are the shortest text; they are written without the general
// road's digit search. False for any other value.
bool WriteSixteenths(double AValue, char*& AOut)
{
    // Multiplying by 16 changes only the exponent, so nothing is rounded and the test for a whole
    // number is exact. The bound is 2^43, that is 2^39 times 16, and the negated comparison turns
    // NaN away as well.
    const double sixteenths = AValue * 16;
    if (!(std::fabs(sixteenths) < 8796093022208.0) || sixteenths != std::trunc(sixteenths))
        return false;
    // In ten-thousandths: 1/16 = 625/10000.
    qint64 scaled = qint64(sixteenths) * 625;
    if (scaled < 0) {
        *AOut++ = '-';
        scaled = -scaled;
    }
    // For 2.75 there are 44 sixteenths, scaled is 27500, whole is 2 and fraction is 7500, which
    // the loop below cuts to 75 with 2 digits.
    const qint64 whole = scaled / 10000;
    int fraction = int(scaled % 10000);
    AOut = std::to_chars(AOut, AOut + 16, whole).ptr;
    if (fraction != 0) {
        int digits = 4;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        *AOut++ = '.';
        // Filled from the right over a fixed number of digits, so that zeros after the point are
        // not lost: 0.0625 has fraction 625 and 4 digits, which gives "0625".
        for (int i = digits - 1; i >= 0; --i) {
            AOut[i] = char('0' + fraction % 10);
            fraction /= 10;
        }
        AOut += digits;
    }
    return true;
}

// Values that are decimals of at most 4 fractional digits (12.3, 0.07: the
// figures typed or imported mostly are) below 1E15 and 2^51 scaled. The
// scaled value is whole and divides back to the value exactly, so that
// decimal reads back to it; scaled, the value's rounding interval is narrower
// than one, so it holds no other decimal of as many digits, and a decimal of
// fewer digits would be the same one with trailing zeros, which are cut.
// Those digits are the shortest text. False for any other value.
bool WriteShortDecimal(double AValue, char*& AOut)
{
    static constexpr double kScales[] = {1, 10, 100, 1000, 10000};
    const double magnitude = std::fabs(AValue);
    if (!(magnitude < 1e15))
        return false;
    for (int digits = 0; digits < int(std::size(kScales)); ++digits) {
        const double scaled = magnitude * kScales[digits];
        // The scales only grow, so once the product reaches 2^51 no later scale can pass either.
        if (!(scaled < 2251799813685248.0))
            return false;
        // The product can round to a whole number although the value is only close to that
        // decimal; dividing back settles it. The first scale that passes is not always the
        // smallest one expected: 0.07 * 100 gives 7.000000000000001, so 0.07 passes only at 1000,
        // with 70, and the loop below cuts the zero again.
        if (scaled != std::trunc(scaled) || scaled / kScales[digits] != magnitude)
            continue;
        // Nothing is written before a scale has passed, so a false return leaves AOut where it
        // was.
        if (AValue < 0)
            *AOut++ = '-';
        const qint64 whole = qint64(scaled);
        const qint64 scale = qint64(kScales[digits]);
        AOut = std::to_chars(AOut, AOut + 16, whole / scale).ptr;
        qint64 fraction = whole % scale;
        if (fraction != 0) {
            int count = digits;
            while (fraction % 10 == 0) {
                fraction /= 10;
                --count;
            }
            *AOut++ = '.';
            for (int i = count - 1; i >= 0; --i) {
                AOut[i] = char('0' + fraction % 10);
                fraction /= 10;
            }
            AOut += count;
        }
        return true;
    }
    return false;
}

} // namespace

// Writes no terminating zero and returns the length. The longest texts have 24 characters, for
// instance a sign, 17 digits, a point and "E-308"; the overload below leaves a margin with 40.
int gmXLSXFloatToText(double AValue, char* AOut)
{
    // Negative zero, infinities and NaN become "0" too. They must not get past this point: "inf"
    // and "nan" have no digits and no exponent for the code below to take apart.
    if (AValue == 0 || !std::isfinite(AValue)) {
        AOut[0] = '0';
        return 1;
    }
    // Both short ways leave the pointer alone when they decline, so the second starts where the
    // first did and the length is right for either.
    char* fast = AOut;
    if (WriteSixteenths(AValue, fast) || WriteShortDecimal(AValue, fast))
        return int(fast - AOut);
    // The shortest digits that read back to the value, as d.ddde[+-]x.
    char buf[40];
    // Without a precision, to_chars gives the fewest digits that read back to the same double. For
    // 1/3 these are sixteen 3s with the exponent -1.
    const auto result = std::to_chars(buf, buf + sizeof buf, AValue, std::chars_format::scientific);
    const char* p = buf;
    const char* end = result.ptr;
    char* out = AOut;
    if (*p == '-') {
        *out++ = '-';
        ++p;
    }
    // The digits are kept without the point, since the exponent tells where it belongs. A double
    // needs at most 17 of them.
    char digits[24];
    int count = 0;
    for (; p < end && *p != 'e'; ++p)
        if (*p != '.')
            digits[count++] = *p;
    int exponent = 0;
    // from_chars takes a minus but no plus, so a plus is stepped over: "e+20" is read from the 2,
    // "e-07" from the minus, giving -7.
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, exponent);
    while (count > 1 && digits[count - 1] == '0')
        --count;
    const double magnitude = std::fabs(AValue);
    // Plain notation runs from 0.00001 up to, but not including, 1E15. 0.00001234 has exponent -5,
    // so four zeros follow the point before the digits 1234; 1/3 has exponent -1 and needs none.
    if (exponent < 15 && magnitude >= 0.00001) {
        if (exponent >= 0) {
            // Digits before the point, zeros where the digits end early.
            for (int i = 0; i <= exponent; ++i)
                *out++ = i < count ? digits[i] : '0';
            if (count > exponent + 1) {
                *out++ = '.';
                std::memcpy(out, digits + exponent + 1, size_t(count - exponent - 1));
                out += count - exponent - 1;
            }
        } else {
            *out++ = '0';
            *out++ = '.';
            for (int i = 0; i < -exponent - 1; ++i)
                *out++ = '0';
            std::memcpy(out, digits, size_t(count));
            out += count;
        }
    } else {
        *out++ = digits[0];
        if (count > 1) {
            *out++ = '.';
            std::memcpy(out, digits + 1, size_t(count - 1));
            out += count - 1;
        }
        *out++ = 'E';
        out = std::to_chars(out, out + 8, exponent).ptr;
    }
    return int(out - AOut);
}

QByteArray gmXLSXFloatToText(double AValue)
{
    char buf[40];
    return QByteArray(buf, gmXLSXFloatToText(AValue, buf));
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetXLSXWriterResourceList

namespace {
// Tables are small, except the strings of a large workbook.
constexpr int kResourceListCapacity = 10240;
// Has to be a power of two, because SlotOf uses the size less one as a bit mask. Grow keeps it so
// by doubling.
constexpr size_t kResourceFirstSlots = 64;
} // namespace

TgmSpreadSheetXLSXWriterResourceList::TgmSpreadSheetXLSXWriterResourceList() : FSlots(kResourceFirstSlots)
{
    FList.reserve(kResourceListCapacity);
}

// Open addressing with linear probing: gives the slot that holds AObject or, if it is not listed,
// the empty slot where it belongs. The loop ends only because Add keeps some slots free. Null must
// not be passed, as a null Object is what marks a slot as empty.
size_t TgmSpreadSheetXLSXWriterResourceList::SlotOf(const void* AObject) const
{
    // Addresses share their low bits (alignment) and their high bits (one
    // heap): mixed, every bit decides the slot.
    quint64 key = quint64(reinterpret_cast<quintptr>(AObject));
    key ^= key >> 33;
    key *= 0xff51afd7ed558ccdULL;
    key ^= key >> 33;
    const size_t mask = FSlots.size() - 1;
    size_t slot = size_t(key) & mask;
    while (FSlots[slot].Object && FSlots[slot].Object != AObject)
        slot = (slot + 1) & mask;
    return slot;
}

// For an object that is not listed the search stops at an empty slot and returns its Index, which
// IndexOf expects to be negative. Null has no slot and is answered from FNullIndex.
int TgmSpreadSheetXLSXWriterResourceList::Find(const void* AObject) const
{
    if (!AObject)
        return FNullIndex;
    return FSlots[SlotOf(AObject)].Index;
}

void TgmSpreadSheetXLSXWriterResourceList::Grow()
{
    std::vector<TSlot> slots(FSlots.size() * 2);
    // The larger table has to be in place before SlotOf runs, since SlotOf takes its mask from
    // FSlots. Only the slots move: positions in FList, which were already handed out as numbers,
    // stay valid.
    FSlots.swap(slots);
    for (const TSlot& slot : slots)
        if (slot.Object)
            FSlots[SlotOf(slot.Object)] = slot;
}

// Gives an object the next position on its first call and the same position on later ones, so
// callers can use it to list and look up in one step. Null may be listed too, once; it takes a
// position in FList but no slot.
int TgmSpreadSheetXLSXWriterResourceList::Add(const void* AObject)
{
    const int index = int(FList.size());
    if (!AObject) {
        if (FNullIndex < 0) {
            FNullIndex = index;
            FList.push_back(AObject);
        }
        return FNullIndex;
    }
    size_t slot = SlotOf(AObject);
    if (FSlots[slot].Object)
        return FSlots[slot].Index;
    // At most three quarters full, so that probes stay short.
    if ((FList.size() + 1) * 4 > FSlots.size() * 3) {
        // The test counts the entry about to be added: with 64 slots the 49th one brings growth
        // (49 * 4 = 196 > 192). The slot found before belongs to the old mask and must be searched
        // again.
        Grow();
        slot = SlotOf(AObject);
    }
    FSlots[slot] = {AObject, index};
    FList.push_back(AObject);
    return index;
}

// For objects that must have been added before. Unlike Add it lists nothing, and it throws so that
// no wrong number gets into a file.
int TgmSpreadSheetXLSXWriterResourceList::IndexOf(const void* AObject) const
{
    const int index = Find(AObject);
    if (index < 0)
        throw EgmSpreadSheetError(sgmFormatResourceNotListed.Text());
    return index;
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetXLSXWriterRels

TgmSpreadSheetXLSXWriterRels::TgmSpreadSheetXLSXWriterRels() : FDocument(std::make_unique<TgmXMLDocument>())
{
    FDocument->SetStandalone("yes");
    FRoot = FDocument->AddChild("Relationships");
    FRoot->Attributes().Add("xmlns", QString::fromLatin1(gmXLSX::NamespacePackageRelationships));
}

TgmSpreadSheetXLSXWriterRels::~TgmSpreadSheetXLSXWriterRels() = default;

// Ids count up from rId1 in the order of the calls. A target added again gets another node with an
// id of its own, but the map keeps the first id, and that is the one GetRelationshipId gives.
TgmXMLNode* TgmSpreadSheetXLSXWriterRels::Add(QByteArrayView AType, const QString& ATarget)
{
    const QString id = QStringLiteral("rId%1").arg(++FCount);
    TgmXMLNode* node = FRoot->AddChild("Relationship");
    node->Attributes().Add("Id", id);
    node->Attributes().Add("Type", QString::fromLatin1(AType));
    node->Attributes().Add("Target", ATarget);
    if (!FFirstIdByTarget.contains(ATarget))
        FFirstIdByTarget.insert(ATarget, id);
    return node;
}

void TgmSpreadSheetXLSXWriterRels::AddRelationship(QByteArrayView AType, const QString& ATarget)
{
    Add(AType, ATarget);
}

// The mode marks a target outside the package. MakeTargetsRelative relies on it to leave such
// targets as they are.
void TgmSpreadSheetXLSXWriterRels::AddExternalRelationship(QByteArrayView AType, const QString& ATarget)
{
    Add(AType, ATarget)->Attributes().Add("TargetMode", "External");
}

// ATarget must be spelled as it was added, with its leading slash, even after MakeTargetsRelative,
// which changes the nodes and not this map. An unknown target gives a null string.
QString TgmSpreadSheetXLSXWriterRels::GetRelationshipId(const QString& ATarget) const
{
    return FFirstIdByTarget.value(ATarget);
}

// Rewrites absolute part names relative to the owner's folder. With "xl/worksheets/" the target
// "/xl/media/image1.png" shares one folder and leaves one, so it becomes "../media/image1.png".
// The package root has an empty folder, and "/xl/workbook.xml" becomes "xl/workbook.xml".
void TgmSpreadSheetXLSXWriterRels::MakeTargetsRelative(const QByteArray& AFolder)
{
    const QStringList folder = QString::fromUtf8(AFolder).split(u'/', Qt::SkipEmptyParts);
    for (TgmXMLNode* node = FRoot->First(); node; node = node->Next()) {
        if (node->Attributes().GetValueAsString("TargetMode") == QLatin1String("External"))
            continue;
        QString target = node->Attributes().GetValueAsString("Target");
        // A target without the slash is relative already, so a second run changes nothing.
        if (!target.startsWith(u'/'))
            continue;
        const QStringList parts = target.mid(1).split(u'/');
        // Past the folders the two paths share, one ".." for each folder of
        // the owner that is left.
        int common = 0;
        // The last part is the file name and is kept out of the comparison, so that it is never
        // taken for a shared folder.
        while (common < folder.size() && common < parts.size() - 1 && folder[common] == parts[common])
            ++common;
        QStringList relative;
        for (int i = common; i < folder.size(); ++i)
            relative << QStringLiteral("..");
        for (int i = common; i < parts.size(); ++i)
            relative << parts[i];
        node->Attributes().SetValueAsString("Target", relative.join(u'/'));
    }
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetCustomPackedWriter

TgmSpreadSheetCustomPackedWriter::TgmSpreadSheetCustomPackedWriter(TgmCustomSpreadSheet* ASpreadSheet,
                                                                   QIODevice* AStream)
    : TgmSpreadSheetCustomWriter(ASpreadSheet, AStream)
{
}

TgmSpreadSheetCustomPackedWriter::~TgmSpreadSheetCustomPackedWriter()
{
    // Only FinishPackage completes the archive: a writer that goes away
    // without it failed or was abandoned.
    if (FPackage)
        FPackage->Abandon();
}

void TgmSpreadSheetCustomPackedWriter::OpenPackage(QIODevice* AStream)
{
    FPackage = std::make_unique<TgmZIPStreamWriter>(AStream, false);
}

void TgmSpreadSheetCustomPackedWriter::WriteFile(const QByteArray& AName, QIODevice& AStream)
{
    // A deflating device hands its compressed data over as it is.
    FPackage->AddFile(AName, AStream);
}

void TgmSpreadSheetCustomPackedWriter::WriteXML(const QByteArray& AName, TgmXMLDocument& ADocument)
{
    // The document is saved to memory as a whole first. The inner scope ends the buffer before its
    // bytes go to the archive.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ADocument.SaveToStream(buffer);
    }
    FPackage->AddFile(AName, bytes.constData(), bytes.size());
}

void TgmSpreadSheetCustomPackedWriter::FinishPackage()
{
    FPackage->Finish();
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetXLSXCustomWriter

TgmSpreadSheetXLSXCustomWriter::TgmSpreadSheetXLSXCustomWriter(TgmCustomSpreadSheet* ASpreadSheet, QIODevice* AStream)
    : TgmSpreadSheetCustomPackedWriter(ASpreadSheet, AStream)
{
    // Encryption needs the finished package, so with a password the archive is built in memory, in
    // a buffer that is written first and read back later. FTargetStream is set only in this case
    // and thereby tells FinishPackage to encrypt.
    if (ASpreadSheet && !ASpreadSheet->Password().isEmpty()) {
        FTargetStream = AStream;
        FPackageBuffer = std::make_unique<QBuffer>();
        FPackageBuffer->open(QIODevice::ReadWrite);
        OpenPackage(FPackageBuffer.get());
    } else {
        OpenPackage(AStream);
    }
}

TgmSpreadSheetXLSXCustomWriter::~TgmSpreadSheetXLSXCustomWriter() = default;

void TgmSpreadSheetXLSXCustomWriter::FinishPackage()
{
    // The archive must be complete before anything is encrypted. Writing leaves the buffer at its
    // end, hence the seek to the start further down.
    TgmSpreadSheetCustomPackedWriter::FinishPackage();
    if (!FTargetStream)
        return;
    // The finished package, encrypted with the document's password.
    FPackageBuffer->seek(0);
    TgmOLECryptoContainer::Encrypt(FPackageBuffer.get(), FTargetStream, &TgmOLECryptoContainerEncryptorStandard::Class,
                                   SpreadSheet()->Password());
    FPackageBuffer.reset();
}

// ---------------------------------------------------------------------------
// TgmSpreadSheetXLSXWriter

TgmSpreadSheetXLSXWriter::TgmSpreadSheetXLSXWriter(TgmCustomSpreadSheet* ASpreadSheet, QIODevice* AStream)
    : TgmSpreadSheetXLSXCustomWriter(ASpreadSheet, AStream),
      FContentType(std::make_unique<TgmXMLDocument>()),
      FColumnWidthHelper(std::make_unique<TgmSpreadSheetExcelColumnWidthHelper>())
{
    // This document stays open until the end of WriteData, because RegisterFile and StoreImage
    // keep adding to it.
    FContentType->SetStandalone("yes");
    FContentTypeRoot = FContentType->AddChild("Types");
    FContentTypeRoot->Attributes().Add("xmlns", QString::fromLatin1(gmXLSX::NamespaceContentTypes));
    // A default gives the type by file extension, so a part needs an Override only if its type is
    // more specific, as with the XML of a worksheet. Metafile extensions are added by StoreImage
    // when one is used.
    const std::pair<const char*, QByteArrayView> defaults[] = {
        {"png", "image/png"},
        {"jpeg", "image/jpeg"},
        {"rels", gmXLSX::ContentTypeRelationships},
        {"xml", "application/xml"},
        {"vml", gmXLSX::ContentTypeVml},
    };
    for (const auto& [extension, type] : defaults) {
        TgmXMLNode* node = FContentTypeRoot->AddChild("Default");
        node->Attributes().Add("Extension", extension);
        node->Attributes().Add("ContentType", QString::fromLatin1(type));
    }

    TgmSpreadSheetCellStyles& styles = *ASpreadSheet->CellStyles();
    // The writer takes a reference of its own to this style and gives it back in the destructor.
    FCellStyleDefault = styles.AddStyle(styles.CreateStyle());
    FCellStyleDefault->AddRef();
    // The fills every styles part starts with: none and gray125.
    TgmSpreadSheetBrushes& brushes = *styles.Brushes();
    // Readers of the format reserve fills 0 and 1 for these two, so they must go in before any
    // other; a fill of the workbook in their place would not be shown as saved.
    FFills.Add(brushes.AddBrush(brushes.CreateBrush()));
    std::unique_ptr<TgmSpreadSheetBrushHandle> gray = brushes.CreateBrush();
    gray->Style = sscfsGray12;
    FFills.Add(brushes.AddBrush(std::move(gray)));
    // Entry 0 is the style a cell gets when it names none, so the order of these two calls
    // matters.
    FCellStyles.Add(FCellStyleDefault);
    FCellStyles.Add(styles.DefaultStyle());
    // The format counts column widths in characters of the default font, so the helper has to
    // measure with the font of the style at entry 0.
    FColumnWidthHelper->SetFont(FCellStyleDefault->Font()->GraphicObject().ToQFont());
}

TgmSpreadSheetXLSXWriter::~TgmSpreadSheetXLSXWriter()
{
    // HoldImage adds a list entry with every reference it takes, also for a picture held before,
    // so one Release for each entry balances them.
    for (TgmSpreadSheetSharedImageHandle* image : FHeldImages)
        image->Release();
    if (FCellStyleDefault)
        FCellStyleDefault->Release();
}

std::unique_ptr<TgmSpreadSheetCustomFilerProgressHelper> TgmSpreadSheetXLSXWriter::CreateProgressHelper()
{
    return std::make_unique<TgmSpreadSheetCustomFilerProgressHelper>(this, SpreadSheet()->SheetCount() + 2);
}

QByteArrayView TgmSpreadSheetXLSXWriter::GetContentType() const
{
    return gmXLSX::ContentTypeWorkbook;
}

QByteArrayView TgmSpreadSheetXLTXWriter::GetContentType() const
{
    return gmXLSX::ContentTypeTemplate;
}

// The part name starts with a slash both in the content types and in the relationship, where
// WriteRels later makes it relative. ARels is null for a file that no relationship leads to, and
// an empty AContentType leaves the file to the default of its extension.
void TgmSpreadSheetXLSXWriter::RegisterFile(const QByteArray& AFileName, QByteArrayView AContentType,
                                            TgmSpreadSheetXLSXWriterRels* ARels, QByteArrayView ARelationshipType)
{
    const QString target = u'/' + QString::fromUtf8(AFileName);
    if (ARels)
        ARels->AddRelationship(ARelationshipType, target);
    if (!AContentType.isEmpty()) {
        TgmXMLNode* node = FContentTypeRoot->AddChild("Override");
        node->Attributes().Add("PartName", target);
        node->Attributes().Add("ContentType", QString::fromLatin1(AContentType));
    }
}

// To be called when the last relationship of the part has been added, because the targets are
// rewritten and the document is saved here.
void TgmSpreadSheetXLSXWriter::WriteRels(const QByteArray& ARelsFileName, TgmSpreadSheetXLSXWriterRels& ARels)
{
    // "xl/_rels/workbook.xml.rels" belongs to a part in "xl/".
    QByteArray folder = ARelsFileName;
    // The name is cut in front of "_rels/": "xl/_rels/workbook.xml.rels" leaves "xl/", and
    // "_rels/.rels" leaves nothing, which stands for the package root.
    const qsizetype rels = folder.lastIndexOf("_rels/");
    folder.truncate(rels < 0 ? 0 : rels);
    ARels.MakeTargetsRelative(folder);
    WriteXML(ARelsFileName, ARels.Document());
}

// Puts the picture among the workbook's shared images and keeps its handle alive as long as the
// writer. StoreImage knows pictures by the address of the handle; if one were freed and its
// address used again, the new picture would be given the old one's file.
const TgmSpreadSheetSharedImageHandle* TgmSpreadSheetXLSXWriter::HoldImage(const TgmSmartImage& AImage)
{
    TgmSpreadSheetSharedImageHandle* image = SpreadSheet()->SharedImages()->Add(AImage);
    image->AddRef();
    FHeldImages.push_back(image);
    return image;
}

// Writes a picture on its first use and gives the stored part name after that, so one file serves
// every place that shows the same handle.
QByteArray TgmSpreadSheetXLSXWriter::StoreImage(const TgmSpreadSheetSharedImageHandle* AImage)
{
    const auto it = FImages.constFind(AImage);
    if (it != FImages.constEnd())
        return *it;
    const QByteArray& data = AImage->Image().Data();
    // The kind is told from the leading bytes, so data in one of these formats is stored byte for
    // byte, without decoding and compressing it again.
    const bool jpeg = data.startsWith("\xFF\xD8\xFF");
    const bool png = data.startsWith("\x89PNG\r\n\x1A\n");
    // A metafile is written back as it came.
    const QByteArrayView metafile = gmXLSXMetafileExtension(data);
    QByteArray bytes;
    if (jpeg || png || !metafile.isEmpty()) {
        bytes = data;
    } else {
        // Any other kind (bitmap, GIF, TIFF ...) is stored as PNG.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        AImage->Image().Image().save(&buffer, "PNG");
    }
    // "png" covers both data that was PNG already and pictures just converted to it.
    const QByteArray extension = jpeg ? QByteArray("jpeg") : !metafile.isEmpty() ? metafile.toByteArray() : "png";
    // An extension may have only one default, which FMetafileTypes ensures. Adding it this late
    // works because WriteData saves the content types after the pictures.
    if (!metafile.isEmpty() && !FMetafileTypes.contains(extension)) {
        FMetafileTypes.append(extension);
        TgmXMLNode* node = FContentTypeRoot->AddChild("Default");
        node->Attributes().Add("Extension", QString::fromLatin1(extension));
        node->Attributes().Add("ContentType", QStringLiteral("image/x-") + QString::fromLatin1(extension));
    }
    // One count runs through all kinds, as in image1.png, image2.jpeg, image3.emf. This picture
    // enters FImages only below, hence the + 1.
    const QByteArray name = "xl/media/image" + QByteArray::number(FImages.size() + 1) + '.' + extension;
    Package().AddFile(name, bytes.constData(), bytes.size());
    FImages.insert(AImage, name);
    return name;
}

// Built-in formats keep the code they have. Custom ones are numbered from 164, where the format's
// range for them begins, in the order of first use: the third distinct one gets 166, and asking
// again gives the same number.
int TgmSpreadSheetXLSXWriter::GetFormatID(const TgmSpreadSheetFormatHandle* AFormat)
{
    if (!SpreadSheet()->CellStyles()->Formats()->IsCustom(AFormat))
        return AFormat->FormatCodeID();
    return 164 + FCustomFormats.Add(AFormat);
}

void TgmSpreadSheetXLSXWriter::WriteData()
{
    TgmSpreadSheetXLSXWriterRels packageRels;
    // The builder receives packageRels to enter its relationship, so the root relationships can be
    // saved only after it has run.
    ExecuteSubTask(std::make_unique<TgmSpreadSheetXLSXWriterWorkbookBuilder>(this, &packageRels, "xl/workbook.xml"));
    RegisterFile("_rels/.rels", gmXLSX::ContentTypeRelationships, nullptr, {});
    WriteRels("_rels/.rels", packageRels);
    // Has to follow the builder and RegisterFile, since both can still add types. After
    // FinishPackage the archive takes no more files.
    WriteXML("[Content_Types].xml", *FContentType);
    FinishPackage();
}

// ---------------------------------------------------------------------------
// Builders

TgmSpreadSheetXLSXWriterCustomBuilder::TgmSpreadSheetXLSXWriterCustomBuilder(TgmSpreadSheetXLSXWriter* AOwner,
                                                                             TgmSpreadSheetXLSXWriterRels* AOwnerRels)
    : TgmSpreadSheetCustomFilerSubTask(AOwner), FWriter(AOwner), FOwnerRels(AOwnerRels)
{
}

// Target and lookup must use the same text, slash included. If a part shows a picture twice, both
// calls return the id of the first relationship.
QString TgmSpreadSheetXLSXWriterCustomBuilder::WriteImage(const TgmSpreadSheetSharedImageHandle* AImage)
{
    const QString target = u'/' + QString::fromUtf8(FWriter->StoreImage(AImage));
    FOwnerRels->AddRelationship(gmXLSX::RelsImage, target);
    return FOwnerRels->GetRelationshipId(target);
}

TgmSpreadSheetXLSXWriterCustomFileBuilder::TgmSpreadSheetXLSXWriterCustomFileBuilder(
    TgmSpreadSheetXLSXWriter* AOwner, TgmSpreadSheetXLSXWriterRels* AOwnerRels, const QByteArray& ATargetFileName)
    : TgmSpreadSheetXLSXWriterCustomBuilder(AOwner, AOwnerRels), FTargetFileName(ATargetFileName)
{
}

QByteArray TgmSpreadSheetXLSXWriterCustomFileBuilder::GetTargetFileNameRels() const
{
    return TgmSpreadSheetXLSXUtils::GetRelsFileNameForFile(FTargetFileName);
}

void TgmSpreadSheetXLSXWriterCustomXMLBuilder::Execute()
{
    // The part grows in a stream of its own and joins the archive only when complete, so
    // ExecuteCore may have other parts written in the meantime. FPartStream lets the builder reach
    // this stream while it runs and is cleared afterwards, because the stream is local.
    TgmParallelDeflateStream stream;
    FPartStream = &stream;
    {
        auto settings = std::make_unique<TgmXmlWriterSettings>();
        settings->CheckCharacters = false;
        settings->EncodeInvalidXmlCharAsUCS2 = true;
        // Line breaks stay as they are in texts ("\r" as a reference), so
        // that every reader gets the characters that were saved.
        settings->NewLineHandling = xnlEntitize;
        std::unique_ptr<TgmXmlWriter> writer = TgmXmlWriter::Create(&stream, std::move(settings));
        writer->WriteStartDocument(true);
        ExecuteCore(*writer);
        // The text must be in the stream before WriteFile reads it, so the writer is flushed and
        // goes out of scope first.
        writer->Flush();
    }
    FPartStream = nullptr;
    // Registered only once its content is done: if ExecuteCore throws, neither the relationships
    // nor the content types name a part that does not exist.
    FWriter->RegisterFile(FTargetFileName, GetContentType(), FOwnerRels, GetRelationshipType());
    FWriter->WriteFile(FTargetFileName, stream);
}

// Keeps a cut between text runs from splitting a surrogate pair. In "a", a character of two units
// and "b", position 2 lies between the two units and moves on to 3; positions at the start, at the
// end or beyond are returned unchanged.
qsizetype gmXLSXRunBoundary(const QString& AText, qsizetype APosition)
{
    if (APosition > 0 && APosition < AText.size() && AText.at(APosition).isLowSurrogate() &&
        AText.at(APosition - 1).isHighSurrogate())
        return APosition + 1;
    return APosition;
}

void gmXLSXWriteTextElement(TgmXmlWriter& AWriter, const QString& AName, const QString& AText)
{
    AWriter.WriteStartElement(AName);
    if (!AText.isEmpty()) {
        // The attribute has to come before the text, as it belongs to the start tag. Without it a
        // reader may drop spaces at the ends of the text. Empty text needs neither and leaves an
        // empty element.
        if (TgmXMLHelper::IsPreserveSpacesNeeded(QStringView(AText)))
            AWriter.WriteAttributeString(QStringLiteral("xml"), QStringLiteral("space"), QString(), u"preserve");
        AWriter.WriteString(QStringView(AText));
    }
    AWriter.WriteEndElement();
}
