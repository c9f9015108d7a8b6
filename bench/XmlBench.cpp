// XML throughput on a 50 MB sheet-like part (rows of cells
// <c r="A1" t="s"><v>12</v></c>): parsing into the node tree, writing the
// same through the streaming writer, and inflating the part with zlib alone
// as the floor the parser is measured against. Walking the parsed tree as a
// sheet reader does shows what navigation costs. The parse also reports the
// memory the finished tree holds per input byte (tree_bytes_per_byte): the
// growth of the resident set on the first iteration, less the document's
// copy of the text.
#include "spreadsheet/formats/xlsx/XLSXPartDocument.h"
#include "spreadsheet/formats/xml/XmlDocument.h"
#include "spreadsheet/formats/xml/XmlWriter.h"
#include "spreadsheet/formats/zip/Zip.h"

#include <QBuffer>
#include <QFile>

#include <benchmark/benchmark.h>
#include <zlib.h>

namespace {

constexpr int kColumns = 10;

const QByteArray& SheetXml()
{
    static const QByteArray xml = [] {
        QByteArray s = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<worksheet><sheetData>";
        s.reserve(52 << 20);
        for (int row = 1; s.size() < (50 << 20); ++row) {
            s += "<row r=\"" + QByteArray::number(row) + "\">";
            for (int col = 0; col < kColumns; ++col)
                s += "<c r=\"" + QByteArray(1, char('A' + col)) + QByteArray::number(row) + "\" t=\"s\"><v>"
                    + QByteArray::number((row * 7 + col) % 1000) + "</v></c>";
            s += "</row>";
        }
        s += "</sheetData></worksheet>";
        return s;
    }();
    return xml;
}

// Resident bytes of the process.
double ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toDouble() * 4096;
}

void BM_ParseSheet(benchmark::State& state)
{
    const QByteArray& xml = SheetXml();
    double treeBytes = -1;
    for (auto _ : state) {
        const double before = treeBytes < 0 ? ResidentBytes() : 0;
        TgmXMLDocument doc;
        doc.LoadFromString(xml);
        benchmark::DoNotOptimize(doc.Root()->First());
        if (treeBytes < 0) {
            state.PauseTiming();
            treeBytes = ResidentBytes() - before - double(xml.size());
            state.ResumeTiming();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * xml.size());
    state.counters["tree_bytes_per_byte"] = treeBytes / double(xml.size());
}
BENCHMARK(BM_ParseSheet)->Unit(benchmark::kMillisecond)->UseRealTime();

// A document kept between parses, as a reader that loads part after part
// does, fed bytes it may parse in place (a ZIP entry just extracted).
void BM_ParseSheetReusedInPlace(benchmark::State& state)
{
    const QByteArray& xml = SheetXml();
    TgmXMLDocument doc;
    for (auto _ : state) {
        state.PauseTiming();
        QByteArray copy(xml.constData(), xml.size());
        state.ResumeTiming();
        doc.LoadFromBytes(std::move(copy));
        benchmark::DoNotOptimize(doc.Root()->First());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * xml.size());
}
BENCHMARK(BM_ParseSheetReusedInPlace)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a workbook reader does with a sheet part: inflate the entry into the
// document's buffer and parse it there.
void BM_ParseSheetFromZipEntry(benchmark::State& state)
{
    const QByteArray& xml = SheetXml();
    QByteArray archive;
    {
        QBuffer target(&archive);
        target.open(QIODevice::WriteOnly);
        TgmZIPStreamWriter w(&target);
        w.AddFile("xl/worksheets/sheet1.xml", xml.constData(), xml.size());
        w.Finish();
    }
    QBuffer source(&archive);
    source.open(QIODevice::ReadOnly);
    TgmZIPStreamReader reader(&source);
    TgmXMLDocument doc;
    for (auto _ : state) {
        gmLoadXMLPart(doc, reader, reader.Files()[0]);
        benchmark::DoNotOptimize(doc.Root()->First());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * xml.size());
}
BENCHMARK(BM_ParseSheetFromZipEntry)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WalkSheetTree(benchmark::State& state)
{
    const QByteArray& xml = SheetXml();
    TgmXMLDocument doc;
    doc.LoadFromString(xml);
    for (auto _ : state) {
        qint64 seen = 0;
        TgmXMLNode* data = doc.Root()->FindChild("worksheet")->FindChild("sheetData");
        for (TgmXMLNode* row = data->First(); row; row = row->Next()) {
            for (TgmXMLNode* c = row->First(); c; c = c->Next()) {
                if (const TgmXMLNodeAttribute* r = c->Attributes().Find("r"))
                    seen += r->Value().Size();
                if (const TgmXMLNode* v = c->FindChild("v"))
                    seen += v->Text().Size();
            }
        }
        benchmark::DoNotOptimize(seen);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * xml.size());
}
BENCHMARK(BM_WalkSheetTree)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InflateSheetZlibOnly(benchmark::State& state)
{
    const QByteArray& xml = SheetXml();
    uLongf packedLength = compressBound(uLong(xml.size()));
    QByteArray packed(qsizetype(packedLength), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedLength, reinterpret_cast<const Bytef*>(xml.constData()),
              uLong(xml.size()), Z_DEFAULT_COMPRESSION);
    QByteArray out(xml.size(), Qt::Uninitialized);
    for (auto _ : state) {
        uLongf outLength = uLongf(out.size());
        uncompress(reinterpret_cast<Bytef*>(out.data()), &outLength, reinterpret_cast<const Bytef*>(packed.constData()),
                   packedLength);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * xml.size());
}
BENCHMARK(BM_InflateSheetZlibOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteSheetStreaming(benchmark::State& state)
{
    const QString kRow = QStringLiteral("row");
    const QString kR = QStringLiteral("r");
    const QString kC = QStringLiteral("c");
    const QString kT = QStringLiteral("t");
    const QString kV = QStringLiteral("v");
    qint64 written = 0;
    for (auto _ : state) {
        QByteArray bytes;
        bytes.reserve(52 << 20);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        {
            auto settings = std::make_unique<TgmXmlWriterSettings>();
            settings->CheckCharacters = false;
            settings->EncodeInvalidXmlCharAsUCS2 = true;
            auto w = TgmXmlWriter::Create(&buffer, std::move(settings));
            w->WriteStartElement(QStringLiteral("worksheet"));
            w->WriteStartElement(QStringLiteral("sheetData"));
            QString ref;
            for (int row = 1; bytes.size() < (50 << 20); ++row) {
                w->WriteStartElement(kRow);
                w->WriteAttributeInteger(kR, row);
                for (int col = 0; col < kColumns; ++col) {
                    ref = QChar(u'A' + col) + QString::number(row);
                    w->WriteStartElement(kC);
                    w->WriteAttributeString(kR, ref);
                    w->WriteAttributeString(kT, u"s");
                    w->WriteElementString(kV, QStringView(QString::number((row * 7 + col) % 1000)));
                    w->WriteEndElement();
                }
                w->WriteEndElement();
            }
            w->Close();
        }
        written = bytes.size();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * written);
}
BENCHMARK(BM_WriteSheetStreaming)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
