// Opening a large XLS file: 65,536 rows x 60 columns (3,932,160 cells), per
// row 50 numbers in one MulRk record, 5 Number records, 3 shared strings
// (1,000 distinct) and 2 formulas with cached values. The workbook stream is
// written here record by record and wrapped in a compound file once; the
// encrypted variant is the same stream under RC4 CryptoAPI (128-bit key,
// SHA-1) with the default password, so it opens without a prompt. Each
// iteration loads the file through the load road. Reported: cells per
// second and the process's peak resident memory.
#include "BenchMemory.h"
#include "XLSXBenchPackage.h"

#include "platform/Cipher.h"
#include "platform/Hash.h"
#include "spreadsheet/formats/cfb/OLEDocument.h"
#include "spreadsheet/formats/crypto/OLECryptoContainer.h"
#include "spreadsheet/formats/xls/XLSFormat.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"

#include <QBuffer>
#include <QtEndian>

#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

// Writes a complete XLS workbook in memory and times loading it, plain or encrypted. Globals and
// Sheet append records to one TStream; BuildFile then fills in the sheet's offset and, for the
// encrypted variant, the FilePass, and encrypts the record bodies in place. File keeps each
// finished variant for the life of the process, so the building stays outside the timed loop. The
// column constants must add up: 50 + 5 + 3 value columns and 2 formula columns make the 60.
constexpr int kRows = 65536;
constexpr int kColumns = 60;
constexpr int kRKColumns = 50;
constexpr int kNumberColumns = 5;
constexpr int kStringColumns = 3;
constexpr int kDistinctStrings = 1000;

// A growing little-endian buffer. Writers only append; bytes already written are patched through
// Data().
class TStream
{
public:
    void Word(quint16 AValue) { Append(AValue); }
    void DWord(quint32 AValue) { Append(AValue); }
    void Double(double AValue) { Append(AValue); }
    void Bytes(const QByteArray& AData) { FData += AData; }
    // A record: header, then the body the callback writes.
    template <class F>
    void Record(quint16 AID, F ABody)
    {
        Word(AID);
        // An offset, not a pointer: the body's appends may reallocate FData.
        const qsizetype lengthAt = FData.size();
        Word(0);
        ABody();
        // The length counts the body alone, hence the 2 for the field itself. A MulRk body of
        // Sheet is 2 + 2 + 50 * 6 + 2 = 306 bytes. The field has 16 bits, so a body above 65,535
        // bytes would wrap.
        qToLittleEndian(quint16(FData.size() - lengthAt - 2), FData.data() + lengthAt);
    }
    QByteArray& Data() { return FData; }

private:
    template <class T>
    void Append(T AValue)
    {
        char bytes[sizeof(T)];
        qToLittleEndian(AValue, bytes);
        FData.append(bytes, sizeof(T));
    }
    QByteArray FData;
};

// The body is 16 bytes, so the record takes 20 with its header; BuildFile counts on that to find
// the FilePass.
void Bof(TStream& S, quint16 AType)
{
    S.Record(0x0809, [&] {
        S.Word(0x0600);
        S.Word(AType);
        S.Word(0x0DBB);
        S.Word(0x07CC);
        S.DWord(0);
        S.DWord(0x0206);
    });
}

// Two bytes per code unit, low byte first on any host, with no terminator; a caller that needs one
// appends it.
QByteArray Utf16(const QString& AText)
{
    QByteArray bytes;
    for (QChar c : AText) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// AFilePassSize is the FilePass body's size, 0 for a plain file. ABoundSheetOffset returns where
// the sheet's position has to be written once it is known.
void Globals(TStream& S, qsizetype& ABoundSheetOffset, int AFilePassSize)
{
    Bof(S, 0x0005);
    // The space is reserved now because inserting the record later would shift the sheet and make
    // the offset in BoundSheet wrong.
    if (AFilePassSize > 0)
        S.Bytes(QByteArray(4 + AFilePassSize, '\0')); // FilePass, filled in later
    S.Record(0x0031, [&] {
        S.Word(200);
        S.Word(0);
        S.Word(0x7FFF);
        S.Word(400);
        S.Word(0);
        S.DWord(0);
        S.Word(5);
        S.Bytes("Arial");
    });
    // Cells refer to a format by its index: the 15 written with each cell in Sheet is the last of
    // these sixteen, the one that differs.
    for (int i = 0; i < 16; ++i)
        S.Record(0x00E0, [&] {
            S.Word(0);
            S.Word(0);
            S.Word(i < 15 ? 0xFFF5 : 0x0001);
            S.Bytes(QByteArray(14, '\0'));
        });
    // The 4 skips the header of the record about to be written, so this is the position of its
    // leading DWord.
    ABoundSheetOffset = S.Data().size() + 4;
    S.Record(0x0085, [&] {
        S.DWord(0);
        S.Word(0);
        S.Bytes(QByteArray("\x05\x00", 2) + "Sheet");
    });
    // The strings, split between two strings into CONTINUE records as a
    // writer may.
    std::vector<QByteArray> parts(1);
    for (int i = 0; i < kDistinctStrings; ++i) {
        const QByteArray text = "String " + QByteArray::number(i);
        char head[3];
        qToLittleEndian(quint16(text.size()), head);
        head[2] = 0;
        // Keeps each record under BIFF8's limit of 8,224 bytes, with room for the two counts
        // before the first part. Strings 0 to 622 take 7,989 bytes; number 623 would make 8,002
        // and opens the second part.
        if (parts.back().size() + 3 + text.size() > 8000)
            parts.emplace_back();
        parts.back().append(head, 3);
        parts.back() += text;
    }
    S.Record(0x00FC, [&] {
        // Uses in cells first, 196,608 here, then the distinct strings.
        S.DWord(kRows * kStringColumns);
        S.DWord(kDistinctStrings);
        S.Bytes(parts.front());
    });
    for (size_t i = 1; i < parts.size(); ++i)
        S.Record(0x003C, [&] { S.Bytes(parts[i]); });
    S.Record(0x000A, [] {});
}

void Sheet(TStream& S)
{
    Bof(S, 0x0010);
    for (int row = 0; row < kRows; ++row) {
        S.Record(0x00BD, [&] {
            S.Word(quint16(row));
            S.Word(0);
            for (int column = 0; column < kRKColumns; ++column) {
                S.Word(15);
                // An RK number holding an integer: the value sits above two flag bits, and 0x02
                // marks it as an integer. Row 3, column 4 gives 7, stored as 7 * 4 + 2 = 30.
                S.DWord(quint32((row + column) % 100000) << 2 | 0x02);
            }
            S.Word(kRKColumns - 1);
        });
        for (int i = 0; i < kNumberColumns; ++i)
            S.Record(0x0203, [&] {
                S.Word(quint16(row));
                S.Word(quint16(kRKColumns + i));
                S.Word(15);
                S.Double(row * 0.5 + i);
            });
        for (int i = 0; i < kStringColumns; ++i)
            S.Record(0x00FD, [&] {
                S.Word(quint16(row));
                S.Word(quint16(kRKColumns + kNumberColumns + i));
                S.Word(15);
                // An index into the shared strings, wrapping at 1,000: row 333 uses 999, 0 and 1.
                S.DWord(quint32((row * kStringColumns + i) % kDistinctStrings));
            });
        // =A{row}+B{row} and =C{row}*2, with their cached values.
        for (int i = 0; i < 2; ++i)
            S.Record(0x0006, [&] {
                S.Word(quint16(row));
                S.Word(quint16(kColumns - 2 + i));
                S.Word(15);
                // These must equal what the formulas give on the MulRk numbers, where A, B and C
                // hold row, row + 1 and row + 2. Row 0 caches 1 and 4.
                S.Double(i == 0 ? double(row % 100000 + (row + 1) % 100000) : double((row + 2) % 100000) * 2);
                S.Word(0);
                S.DWord(0);
                if (i == 0) {
                    // The byte length of the tokens that follow: two references of 5 bytes and a
                    // one-byte operator make 11; below, 5 + 3 + 1 make 9.
                    S.Word(11);
                    S.Bytes(QByteArray("\x24", 1));
                    S.Word(quint16(row));
                    S.Word(0xC000);
                    S.Bytes(QByteArray("\x24", 1));
                    S.Word(quint16(row));
                    S.Word(0xC001);
                    S.Bytes(QByteArray("\x03", 1));
                } else {
                    S.Word(9);
                    S.Bytes(QByteArray("\x24", 1));
                    S.Word(quint16(row));
                    S.Word(0xC002);
                    S.Bytes(QByteArray("\x1E\x02\x00\x05", 4));
                }
            });
    }
    S.Record(0x000A, [] {});
}

// RC4 CryptoAPI over the stream, as binary workbooks are encrypted: a key
// per 1,024-byte block from SHA-1 of the password hash and the block
// number; headers, BOF, FilePass and BoundSheet's offset stay plain.
QByteArray CryptoAPIFilePass(const QByteArray& ASalt, const QByteArray& APasswordHash)
{
    const QByteArray verifier(16, '\x5A');
    QByteArray data = verifier + uiCalculateHash(uhkSHA1, verifier);
    // The key of block 0, derived just as Encrypt derives it.
    QByteArray key = uiCalculateHash(uhkSHA1, APasswordHash + QByteArray(4, '\0')).left(16);
    // The verifier and its hash go through RC4 in one run, so the hash continues the key stream
    // where the verifier's 16 bytes ended. The 36 bytes are split again below.
    data = TuiCipher::Encrypt(uckRC4, ucmECB, key, QByteArray(), data);
    TStream s;
    s.Word(1);
    s.Word(4);
    s.Word(2);
    s.DWord(0x04);
    const QByteArray name = Utf16(QStringLiteral("Microsoft Enhanced Cryptographic Provider v1.0")) + QByteArray(2, '\0');
    // The header's size: the eight DWords below are 32 bytes, and the name follows with its
    // terminator.
    s.DWord(quint32(32 + name.size()));
    for (quint32 value : {0x04u, 0u, 0x6801u, 0x8004u, 128u, 1u, 0u, 0u})
        s.DWord(value);
    s.Bytes(name);
    s.DWord(16);
    s.Bytes(ASalt);
    s.Bytes(data.left(16));
    s.DWord(20);
    s.Bytes(data.mid(16));
    return s.Data();
}

// Walks the records from AFrom, which must be a record boundary, and XORs the bodies in place.
// Headers stay readable, so the walk can go on from the globals into the sheet.
void Encrypt(QByteArray& AStream, const QByteArray& APasswordHash, qsizetype AFrom)
{
    std::vector<QByteArray> keys;
    auto keyStream = [&](qsizetype ABlock) -> const QByteArray& {
        if (size_t(ABlock) >= keys.size())
            keys.resize(size_t(ABlock) + 1);
        QByteArray& stream = keys[size_t(ABlock)];
        if (stream.isEmpty()) {
            QByteArray block(4, '\0');
            qToLittleEndian(quint32(ABlock), block.data());
            // RC4 over zeros yields the bare key stream, kept per block so that each block's key
            // is derived once.
            stream = TuiCipher::Encrypt(uckRC4, ucmECB, uiCalculateHash(uhkSHA1, APasswordHash + block).left(16),
                                        QByteArray(), QByteArray(1024, '\0'));
        }
        return stream;
    };
    qsizetype pos = AFrom;
    while (pos + 4 <= AStream.size()) {
        const quint16 id = qFromLittleEndian<quint16>(AStream.constData() + pos);
        const quint16 length = qFromLittleEndian<quint16>(AStream.constData() + pos + 2);
        const qsizetype body = pos + 4 + (id == 0x0085 ? 4 : 0);
        if (id != 0x0809)
            for (qsizetype at = body; at < pos + 4 + length; ++at)
                AStream[at] = char(AStream[at] ^ keyStream(at / 1024)[at % 1024]);
        pos += 4 + length;
    }
}

QByteArray BuildFile(bool AEncrypted)
{
    const QByteArray salt(16, '\x11');
    const QString password = TgmOLECryptoContainerSettings::DefaultPassword();
    const QByteArray passwordHash = uiCalculateHash(uhkSHA1, salt + Utf16(password));
    const QByteArray filePass = AEncrypted ? CryptoAPIFilePass(salt, passwordHash) : QByteArray();
    TStream s;
    qsizetype boundSheet = 0;
    Globals(s, boundSheet, int(filePass.size()));
    // The sheet starts where the globals end, so this has to run before Sheet appends anything.
    qToLittleEndian(quint32(s.Data().size()), s.Data().data() + boundSheet);
    Sheet(s);
    QByteArray stream = std::move(s.Data());
    if (AEncrypted) {
        // FilePass right after the globals' BOF (20 bytes).
        qsizetype at = 20;
        qToLittleEndian(quint16(0x002F), stream.data() + at);
        qToLittleEndian(quint16(filePass.size()), stream.data() + at + 2);
        std::memcpy(stream.data() + at + 4, filePass.constData(), size_t(filePass.size()));
        // Starts after the FilePass, which a reader needs in plain form to derive the keys.
        Encrypt(stream, passwordHash, at + 4 + filePass.size());
    }
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    TgmOLEDocument document(&target, dmWriting);
    TgmOLEDocumentDirectoryEntry* root = document.CreateDirEntry("Root Entry", ET_ROOT, nullptr, false);
    document.CreateStream(root, QStringLiteral("Workbook"))->write(stream);
    document.Commit();
    return target.data();
}

const QByteArray& File(bool AEncrypted)
{
    // One static per branch, so a run of one variant does not build the other.
    if (AEncrypted) {
        static const QByteArray file = BuildFile(true);
        return file;
    }
    static const QByteArray file = BuildFile(false);
    return file;
}

// state.range(0): the RC4 CryptoAPI variant.
void BM_OpenXLS4MillionCells(benchmark::State& state)
{
    gmBench::EnsureApplication();
    const QByteArray& file = File(state.range(0) != 0);
    gmSpreadSheetRegisterXLSFormats();
    for (auto _ : state) {
        // Creating the workbook, and later checking and freeing it, is left out of the measured
        // time.
        state.PauseTiming();
        auto book = std::make_unique<TgmSpreadSheet>();
        gmSpreadSheetInstallFormulaEngine(*book);
        QBuffer stream;
        stream.setData(file);
        stream.open(QIODevice::ReadOnly);
        state.ResumeTiming();
        book->LoadFromStream(stream, TgmSpreadSheetXLSFormat::Class());
        benchmark::DoNotOptimize(book->SheetCount());
        state.PauseTiming();
        // The last row read whole, its formula calculated.
        const TgmSpreadSheetCell* last = book->ActiveSheetAsTable()->GetCell(kRows - 1, kColumns - 1);
        const TgmSpreadSheetCell* text = book->ActiveSheetAsTable()->GetCell(kRows - 1, kColumns - 3);
        // For row 65,535 the expected value is 65,537 * 2 = 131,074, both cached and calculated. A
        // load that stopped early fails here instead of reporting a good speed.
        if (!last || !last->IsFormula() || last->GetAsFloat() != double((kRows + 1) % 100000) * 2 || !text ||
            text->GetAsString().isEmpty()) {
            state.SkipWithError("the workbook was not read whole");
            return;
        }
        book.reset();
        state.ResumeTiming();
    }
    state.counters["cells/s"] =
        benchmark::Counter(double(kRows) * kColumns * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["file MB"] = double(file.size()) / 1e6;
    // A peak does not fall again: when both variants run in one process, the second reports at
    // least the first's figure.
    state.counters["peak RSS MiB"] = double(gmBench::PeakResidentKiB()) / 1024;
}

} // namespace

BENCHMARK(BM_OpenXLS4MillionCells)->ArgName("encrypted")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
