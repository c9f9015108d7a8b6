// Reading a 50 MB stream out of a compound file (from memory and from a
// file), and decrypting a 50 MB encrypted package of both kinds.

#include "platform/Cipher.h"
#include "platform/Hash.h"
#include "spreadsheet/formats/cfb/OLEDocument.h"
#include "platform/Base64.h"
#include "spreadsheet/formats/crypto/OLECryptoContainer.h"
#include "spreadsheet/formats/crypto/OLECryptoEncryptors.h"
#include "spreadsheet/model/protection/PasswordHash.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryFile>
#include <QtEndian>

namespace {

// Times reading, writing and decrypting compound files that carry one 50,000,000-byte payload,
// with two baselines to set the decryption times against. The payload and the files made from it
// are function-local statics: each is built on first use and kept for the rest of the process, so
// repeated runs share the same bytes. The read benchmarks differ only in the device under the
// document, and the two decryption benchmarks only in the package they pass to a common loop.
// Packages are encrypted and decrypted with the same password literal, which has to stay equal in
// both places.
constexpr qint64 kSize = 50 * 1000 * 1000;

const QByteArray& Payload()
{
    static const QByteArray data = [] {
        QByteArray bytes(kSize, Qt::Uninitialized);
        // A fixed seed gives the same bytes in every process. The 32-bit state wraps on overflow,
        // and the top byte is taken because the low bits of such a generator repeat after short
        // periods. The first state is 1015568748, which gives the byte 60.
        quint32 state = 1;
        for (qint64 i = 0; i < kSize; ++i) {
            state = state * 1664525u + 1013904223u;
            bytes[i] = char(state >> 24);
        }
        return bytes;
    }();
    return data;
}

QByteArray Compound(const std::vector<std::pair<QString, QByteArray>>& streams)
{
    QBuffer target;
    target.open(QIODevice::WriteOnly);
    TgmOLEDocument document(&target, dmWriting);
    TgmOLEDocumentDirectoryEntry* root = document.CreateDirEntry("Root Entry", ET_ROOT, nullptr, false);
    for (const auto& [name, data] : streams)
        document.CreateStream(root, name)->write(data);
    // The bytes are copied out while the document still exists, so the commit has to come first;
    // nothing done by the document's destructor could reach the returned array.
    document.Commit();
    return target.data();
}

const QByteArray& CompoundFile()
{
    static const QByteArray file = Compound({{"Workbook", Payload()}});
    return file;
}

void ReadWorkbook(benchmark::State& state, QIODevice* source)
{
    QByteArray block(64 * 1024, Qt::Uninitialized);
    for (auto _ : state) {
        // The previous pass left the device wherever its last read ended. Opening the document is
        // inside the loop, so the time covers finding the stream as well as reading it.
        source->seek(0);
        TgmOLEDocument document(source, dmReading);
        // The stream was stored as "Workbook", so this also relies on the lookup ignoring case, as
        // compound file names do.
        QIODevice* stream = document.StreamByName("workbook", nullptr);
        qint64 total = 0;
        while (qint64 count = stream->read(block.data(), block.size()))
            total += count;
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_OLEReadStreamFromMemory(benchmark::State& state)
{
    QBuffer source;
    // The data must be set before the buffer is opened, because QBuffer refuses setData on an open
    // device.
    source.setData(CompoundFile());
    source.open(QIODevice::ReadOnly);
    ReadWorkbook(state, &source);
}
BENCHMARK(BM_OLEReadStreamFromMemory)->Unit(benchmark::kMillisecond);

void BM_OLEReadStreamFromFile(benchmark::State& state)
{
    QTemporaryFile file;
    file.open();
    file.write(CompoundFile());
    // The file is read through a second handle, which sees only what has left the first one's
    // write buffer. The temporary file must also outlive that handle, since its destructor removes
    // the file.
    file.flush();
    QFile source(file.fileName());
    source.open(QIODevice::ReadOnly);
    ReadWorkbook(state, &source);
}
BENCHMARK(BM_OLEReadStreamFromFile)->Unit(benchmark::kMillisecond);

void BM_OLEWriteStream(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Compound({{"Workbook", Payload()}}).size());
    state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(BM_OLEWriteStream)->Unit(benchmark::kMillisecond);

const QByteArray& StandardPackage()
{
    static const QByteArray file = [] {
        QBuffer source;
        source.setData(Payload());
        source.open(QIODevice::ReadOnly);
        QBuffer target;
        target.open(QIODevice::WriteOnly);
        TgmOLECryptoContainer::Encrypt(&source, &target, &TgmOLECryptoContainerEncryptorStandard::Class, "pw");
        return target.data();
    }();
    return file;
}

// An Agile package as Office writes one: SHA-512, AES-256-CBC, 100,000
// rounds, 4,096-byte segments.
const QByteArray& AgilePackage()
{
    static const QByteArray file = [] {
        const QByteArray keySalt = uiCryptoRandomBytes(16), passwordSalt = uiCryptoRandomBytes(16);
        const QByteArray packageKey = uiCryptoRandomBytes(32), verifier = uiCryptoRandomBytes(16);
        const qint32 spinCount = 100000;
        // The slow part of the key derivation, 100,000 rounds, is done once here; the three values
        // encrypted below share its result and differ by their block key.
        const QByteArray base =
            TgmPasswordHashCodeCalculator::CalculatePasswordHash("pw", passwordSalt, spinCount, hatSHA512, true);
        auto passwordEncrypt = [&](const char* blockKey, const QByteArray& value) {
            // SHA-512 yields 64 bytes and AES-256 takes the first 32. The values passed in are 16,
            // 64 and 32 bytes long, all whole AES blocks, so none needs padding.
            const QByteArray key = uiCalculateHash(uhkSHA512, base + QByteArray(blockKey, 8)).left(32);
            return gmBase64BytesToString(TuiCipher::Encrypt(uckAES, ucmCBC, key, passwordSalt, value));
        };
        // The sizes and algorithm names in this text must agree with the code around it, since the
        // decryptor gets them from here. Chained arg calls are sound because Base64 text has no
        // percent sign that a later call could take for a marker.
        const QString xml =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><encryption><keyData saltSize=\"16\" "
                           "blockSize=\"16\" keyBits=\"256\" hashSize=\"64\" cipherAlgorithm=\"AES\" "
                           "cipherChaining=\"ChainingModeCBC\" hashAlgorithm=\"SHA512\" saltValue=\"%1\"/>"
                           "<keyEncryptors><keyEncryptor><p:encryptedKey spinCount=\"%2\" saltSize=\"16\" "
                           "blockSize=\"16\" keyBits=\"256\" hashSize=\"64\" cipherAlgorithm=\"AES\" "
                           "cipherChaining=\"ChainingModeCBC\" hashAlgorithm=\"SHA512\" saltValue=\"%3\" "
                           "encryptedVerifierHashInput=\"%4\" encryptedVerifierHashValue=\"%5\" "
                           "encryptedKeyValue=\"%6\"/></keyEncryptor></keyEncryptors></encryption>")
                .arg(gmBase64BytesToString(keySalt))
                .arg(spinCount)
                .arg(gmBase64BytesToString(passwordSalt))
                .arg(passwordEncrypt("\xFE\xA7\xD2\x76\x3B\x4B\x9E\x79", verifier))
                .arg(passwordEncrypt("\xD7\xAA\x0F\x6D\x30\x61\x34\x4E", uiCalculateHash(uhkSHA512, verifier)))
                .arg(passwordEncrypt("\x14\x6E\x0B\xE7\xAB\xAC\xD0\xD6", packageKey));
        QByteArray info = QByteArray::fromHex("0400040040000000") + xml.toUtf8();
        // The stream opens with the plain length as eight little-endian bytes, so that padding can
        // be cut off after decryption. For 50,000,000 they are 80 F0 FA 02 and four zeros.
        QByteArray encrypted(8, '\0');
        qToLittleEndian(quint64(kSize), encrypted.data());
        const QByteArray& payload = Payload();
        quint32 segment = 0;
        // This makes 12,207 full segments and a last one of 128 bytes.
        for (qint64 offset = 0; offset < kSize; offset += 4096) {
            QByteArray piece = payload.mid(offset, 4096);
            // Pads to a whole AES block. The outer remainder keeps an aligned piece unchanged: 128
            // bytes get 0 more, while 130 would get 14.
            piece.append((16 - piece.size() % 16) % 16, '\0');
            QByteArray ivInput = keySalt;
            ivInput.append(4, '\0');
            // Each segment has its own initialization vector, hashed from the salt and the segment
            // number, so it can be decrypted without the one before. The offset 16 is the salt's
            // length and must change with it.
            qToLittleEndian(segment++, ivInput.data() + 16);
            encrypted += TuiCipher::Encrypt(uckAES, ucmCBC, packageKey, uiCalculateHash(uhkSHA512, ivInput).left(16),
                                            piece);
        }
        return Compound({{"EncryptionInfo", info}, {"EncryptedPackage", encrypted}});
    }();
    return file;
}

void Decrypt(benchmark::State& state, const QByteArray& file)
{
    QBuffer source;
    source.setData(file);
    source.open(QIODevice::ReadOnly);
    for (auto _ : state) {
        std::unique_ptr<QBuffer> target;
        source.seek(0);
        // The target is looked at only after a successful return. The check covers the length, not
        // the content.
        if (!TgmOLECryptoContainer::Decrypt(&source, "pw", target) || target->size() != kSize)
            state.SkipWithError("decryption failed");
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_DecryptStandard(benchmark::State& state)
{
    Decrypt(state, StandardPackage());
}
BENCHMARK(BM_DecryptStandard)->Unit(benchmark::kMillisecond);

void BM_DecryptAgile(benchmark::State& state)
{
    Decrypt(state, AgilePackage());
}
BENCHMARK(BM_DecryptAgile)->Unit(benchmark::kMillisecond);

// The cipher alone over the same bytes, for comparison.
void BM_AES128ECBDecrypt(benchmark::State& state)
{
    // ECB works on whole 16-byte blocks; 50,000,000 is already a multiple, so nothing is cut at
    // this size. Writing through data() detaches the array from the shared payload, which
    // therefore stays intact.
    QByteArray data = Payload().left(kSize / 16 * 16);
    TuiCipher cipher(uckAES, ucmECB, QByteArray(16, 'k'), false);
    for (auto _ : state)
        cipher.Update(data.constData(), data.size(), data.data());
    state.SetBytesProcessed(state.iterations() * data.size());
}
BENCHMARK(BM_AES128ECBDecrypt)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The floor under every decryption: a fresh 50 MB result buffer written
// once (the first touch of its pages is what costs).
void BM_FreshBufferFloor(benchmark::State& state)
{
    const QByteArray& payload = Payload();
    for (auto _ : state) {
        QBuffer target;
        target.open(QIODevice::WriteOnly);
        // Reserving first avoids regrowth, which would copy bytes already written.
        target.buffer().reserve(kSize);
        // Goes in 1 MiB pieces: 47 full ones and a last one of 716,928 bytes, which the minimum
        // keeps inside the payload.
        for (qint64 offset = 0; offset < kSize; offset += 1 << 20)
            target.write(payload.constData() + offset, std::min<qint64>(1 << 20, kSize - offset));
        benchmark::DoNotOptimize(target.size());
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(BM_FreshBufferFloor)->Unit(benchmark::kMillisecond);

} // namespace
