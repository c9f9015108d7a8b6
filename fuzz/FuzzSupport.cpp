#include "FuzzSupport.h"

#include "platform/Exception.h"
#include "spreadsheet/formulas/CellFormula.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/ClipboardData.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/io/FormatRegistry.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLocale>

#include <cstdio>
#include <cstdlib>
#include <exception>

void gmFuzzStart(int* AArgc, char*** AArgv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Formulas and numbers are read the same way on every machine.
    QLocale::setDefault(QLocale::c());
    static QGuiApplication* application = new QGuiApplication(*AArgc, *AArgv);
    (void)application;
}

void gmFuzzCheck(bool ACondition, const char* AWhat)
{
    if (ACondition)
        return;
    fprintf(stderr, "gm_fuzz: %s\n", AWhat);
    abort();
}

bool gmFuzzRunExpectingCleanOutcome(const std::function<void()>& ARun)
{
    try {
        ARun();
        return false;
    } catch (const EgmException&) {
        return true;
    } catch (const std::exception& e) {
        fprintf(stderr, "gm_fuzz: foreign exception %s: %s\n", typeid(e).name(), e.what());
        abort();
    } catch (...) {
        fprintf(stderr, "gm_fuzz: an exception of no known type\n");
        abort();
    }
}

namespace {

TgmSpreadSheetTableView* SheetAt(TgmSpreadSheet& ABook, int AIndex)
{
    return AIndex < ABook.SheetCount() ? dynamic_cast<TgmSpreadSheetTableView*>(ABook.Sheets(AIndex)) : nullptr;
}

QString TextAt(TgmSpreadSheetTableView* ASheet, int ARow, int AColumn)
{
    TgmSpreadSheetCell* cell = ASheet ? ASheet->GetCell(ARow, AColumn) : nullptr;
    return cell ? cell->GetAsString() : QStringLiteral("<none>");
}

} // namespace

void gmFuzzFillKnownWorkbook(TgmSpreadSheet& ABook)
{
    gmSpreadSheetInstallFormulaEngine(ABook);
    while (ABook.SheetCount() < 2)
        ABook.AddSheet();
    TgmSpreadSheetTableView* first = SheetAt(ABook, 0);
    TgmSpreadSheetTableView* second = SheetAt(ABook, 1);
    first->SetCaption(QStringLiteral("Kept"));
    second->SetCaption(QStringLiteral("Other"));
    first->CreateCell(0, 0)->SetText(QStringLiteral("kept text"));
    first->CreateCell(1, 1)->SetText(QStringLiteral("42"));
    first->CreateCell(2, 2)->SetText(QStringLiteral("=B2*2"));
    second->CreateCell(3, 0)->SetText(QStringLiteral("Привет"));
}

namespace {

// What the known workbook shows: sheets, captions and the cells filled.
QString KnownWorkbookText(TgmSpreadSheet& ABook)
{
    QString text = QString::number(ABook.SheetCount());
    for (int i = 0; i < ABook.SheetCount(); ++i)
        text += u'|' + ABook.Sheets(i)->Caption();
    TgmSpreadSheetTableView* first = SheetAt(ABook, 0);
    TgmSpreadSheetTableView* second = SheetAt(ABook, 1);
    for (const QString& cell : {TextAt(first, 0, 0), TextAt(first, 1, 1), TextAt(first, 2, 2), TextAt(second, 3, 0)})
        text += u'|' + cell;
    return text;
}

} // namespace

void gmFuzzCheckKnownWorkbook(TgmSpreadSheet& ABook)
{
    static TgmSpreadSheet* known = [] {
        auto* book = new TgmSpreadSheet;
        gmFuzzFillKnownWorkbook(*book);
        return book;
    }();
    static const QString expected = KnownWorkbookText(*known);
    const QString found = KnownWorkbookText(ABook);
    if (found != expected) {
        fprintf(stderr, "gm_fuzz: a failed load changed the workbook: %s instead of %s\n", found.toUtf8().constData(),
                expected.toUtf8().constData());
        abort();
    }
}

void gmFuzzLoadWorkbook(const uint8_t* AData, size_t ASize, const TgmSpreadSheetCustomFormat* AFormat)
{
    TgmSpreadSheet book;
    gmFuzzFillKnownWorkbook(book);
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(AData), qsizetype(ASize));
    buffer.open(QIODevice::ReadOnly);
    const bool failed = gmFuzzRunExpectingCleanOutcome([&] {
        book.LoadFromStream(buffer, AFormat);
        // What opening shows: every sheet's cells as text.
        for (int i = 0; i < book.SheetCount(); ++i)
            if (TgmSpreadSheetTableView* sheet = SheetAt(book, i))
                sheet->ForEachCell([](TgmSpreadSheetCell* ACell) { ACell->DisplayText(); });
    });
    if (failed)
        gmFuzzCheckKnownWorkbook(book);
}

namespace {

void WriteSeed(const char* AExtension, const QByteArray& ABytes)
{
    const QByteArray folder = qgetenv("GM_FUZZ_SEED_DIR");
    if (folder.isEmpty())
        return;
    QFile file(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("known.") + QLatin1String(AExtension)));
    if (file.open(QIODevice::WriteOnly))
        file.write(ABytes);
}

} // namespace

void gmFuzzPasteClipboardPayload(const uint8_t* AData, size_t ASize, const TgmSpreadSheetCustomClipboardFormat& AFormat)
{
    TgmSpreadSheet book;
    gmFuzzFillKnownWorkbook(book);
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(AData), qsizetype(ASize));
    buffer.open(QIODevice::ReadOnly);
    const bool failed = gmFuzzRunExpectingCleanOutcome([&] {
        if (TgmSpreadSheetClipboardDataRef data = AFormat.LoadFromStream(buffer)) {
            auto* sheet = static_cast<TgmSpreadSheetTableView*>(book.Sheets(0));
            data->Paste(*sheet, QPoint(1, 1), gmSpreadSheetPasteOptionsDefault);
            sheet->ForEachCell([](TgmSpreadSheetCell* ACell) { ACell->DisplayText(); });
        }
    });
    if (failed)
        gmFuzzCheckKnownWorkbook(book);
}

void gmFuzzWriteClipboardSeed(const TgmSpreadSheetCustomClipboardFormat& AFormat, const char* AExtension)
{
    if (qEnvironmentVariableIsEmpty("GM_FUZZ_SEED_DIR"))
        return;
    TgmSpreadSheet book;
    gmFuzzFillKnownWorkbook(book);
    auto* sheet = static_cast<TgmSpreadSheetTableView*>(book.Sheets(0));
    if (TgmSpreadSheetClipboardDataRef data = AFormat.Build(TRect(0, 0, 3, 3), nullptr, *sheet, ccmCopy)) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        AFormat.SaveToStream(buffer, *data);
        WriteSeed(AExtension, buffer.data());
    }
}

void gmFuzzWriteKnownWorkbookSeed(const TgmSpreadSheetCustomFormat* AFormat, const char* AExtension)
{
    if (qEnvironmentVariableIsEmpty("GM_FUZZ_SEED_DIR"))
        return;
    TgmSpreadSheet book;
    gmFuzzFillKnownWorkbook(book);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // A format that only reads gives no seed.
    try {
        book.SaveToStream(buffer, AFormat);
    } catch (const EgmException&) {
        return;
    }
    WriteSeed(AExtension, buffer.data());
}
