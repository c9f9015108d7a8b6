// The format registry, the filer bases and the file road of the workbook:
// formats by extension and by content, the dialog filters, the error policy,
// and saves that never leave a half-written file.

#include "platform/Exception.h"
#include "support/CellTestFixture.h"

#include "spreadsheet/model/io/BinaryFormat.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/io/Filers.h"
#include "spreadsheet/model/io/FormatRegistry.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A writer that writes a little and then fails; a reader that reads nothing.
class TFailingWriter : public TgmSpreadSheetCustomWriter
{
public:
    using TgmSpreadSheetCustomWriter::TgmSpreadSheetCustomWriter;
    // Seven bytes reach the stream before the error, so a save that wrote straight over its target
    // would show in FailedSaveLeavesTheOldFile.
    void WriteData() override
    {
        Stream()->write("partial");
        DoError(QStringLiteral("disk on fire"), ssmtError);
    }

protected:
    std::unique_ptr<TgmSpreadSheetCustomFilerProgressHelper> CreateProgressHelper() override
    {
        return std::make_unique<TgmSpreadSheetCustomFilerProgressHelper>(this, 1);
    }
};

class TEmptyReader : public TgmSpreadSheetCustomReader
{
public:
    using TgmSpreadSheetCustomReader::TgmSpreadSheetCustomReader;
    // Takes nothing from the stream, so any file content loads, and it adds no sheets, which
    // leaves the workbook to supply one.
    void ReadData() override
    {
        // Warnings are ignored, hints raise.
        DoError(QStringLiteral("just a warning"), ssmtWarning);
        // A stage of two tasks with only one NextTask: that step reports 50, and EndStage closes
        // the remainder and reports 100.
        ProgressHelper()->BeginStage(2);
        ProgressHelper()->NextTask();
        ProgressHelper()->EndStage();
    }

protected:
    std::unique_ptr<TgmSpreadSheetCustomFilerProgressHelper> CreateProgressHelper() override
    {
        return std::make_unique<TgmSpreadSheetCustomFilerProgressHelper>(this, 1);
    }
};

// A format whose registration lasts as long as the object. Tests keep it as a local, so the shared
// registry is back to its former state when the test ends, even if an assertion returns early.
class TFakeFormat : public TgmSpreadSheetCustomFormat
{
public:
    TFakeFormat(QString AExt, QString ADescription, bool ACanRead, bool ACanWrite)
        : FExt(std::move(AExt)), FDescription(std::move(ADescription)), FCanRead(ACanRead), FCanWrite(ACanWrite)
    {
        // Registration comes after the members are set, so the registry can ask for the extension
        // or description at once. For the same reason Unregister runs in this class's destructor,
        // while the members and overrides still exist.
        Register();
    }
    ~TFakeFormat() override { Unregister(); }
    // Such a format can be chosen by its extension only.
    bool CanCheckByContent() const override { return false; }
    QString GetDescription() const override { return FDescription; }
    QString GetExt() const override { return FExt; }
    TgmSpreadSheetCustomReaderClass GetReader() const override
    {
        // Null means the format cannot be read, which keeps it out of the open dialog filter. A
        // null writer below does the same for the save filter and makes SaveToFile throw.
        return FCanRead ? &gmCreateSpreadSheetReader<TEmptyReader> : nullptr;
    }
    TgmSpreadSheetCustomWriterClass GetWriter() const override
    {
        return FCanWrite ? &gmCreateSpreadSheetWriter<TFailingWriter> : nullptr;
    }

private:
    QString FExt;
    QString FDescription;
    bool FCanRead;
    bool FCanWrite;
};

struct FormatRegistryTest : TWorkbookTest
{
    // Removes the directory with its files when the fixture is destroyed.
    QTemporaryDir Dir;
    QString Path(const QString& AName) const { return Dir.filePath(AName); }
    static QByteArray ReadFile(const QString& AName)
    {
        QFile file(AName);
        // A missing file gives an empty array, so a comparison with expected content fails without
        // any special handling.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(FormatRegistryTest, NativeFormatComesFirstAndIsFoundWithoutRegardToCase)
{
    TgmSpreadSheetFormatsRepository* repository = gmSpreadSheetFormatsRepository();
    ASSERT_GE(repository->Count(), 1);
    EXPECT_EQ(repository->Items(0), TgmSpreadSheetBinaryFormat::Class());
    struct Case
    {
        const char* Name;
        bool Found;
    };
    // Only the last extension of the last path part counts: "dir.bin/file" has none and
    // "a.bin.pdf" is a .pdf. A name that is nothing but ".bin" still matches.
    for (const Case& c : {Case{"a.bin", true}, Case{"A.BIN", true}, Case{"dir.bin/file", false},
                          Case{"no extension", false}, Case{"a.bin.pdf", false}, Case{".bin", true}}) {
        TgmSpreadSheetCustomFormatClass format = nullptr;
        EXPECT_EQ(repository->Find(QString::fromLatin1(c.Name), format), c.Found) << c.Name;
        if (c.Found) {
            EXPECT_EQ(format, TgmSpreadSheetBinaryFormat::Class());
        }
    }
    // Valid indexes end at Count() - 1, so Count() itself is the first one refused.
    EXPECT_THROW(repository->Items(repository->Count()), EuiArgumentOutOfRange);
}

TEST_F(FormatRegistryTest, DialogFilters)
{
    TFakeFormat readable(QStringLiteral(".rd"), QStringLiteral("Readable"), true, false);
    TFakeFormat writable(QStringLiteral(".wr"), QStringLiteral("Writable"), false, true);
    // Readable and writable but without a description, which is enough to keep it out of both
    // filters.
    TFakeFormat silent(QStringLiteral(".sl"), QString(), true, true);
    const QString open = gmSpreadSheetFormatsRepository()->GetOpenDialogFilter();
    EXPECT_TRUE(open.startsWith(QStringLiteral("All Supported|"))) << open.toStdString();
    // In the combined entry each mask ends with a semicolon, the last one too, so the bar follows
    // the semicolon directly.
    EXPECT_TRUE(open.contains(QStringLiteral("*.rd;|"))) << open.toStdString();
    EXPECT_TRUE(open.endsWith(QStringLiteral("Readable (*.rd)|*.rd|"))) << open.toStdString();
    EXPECT_FALSE(open.contains(QStringLiteral(".bin")));
    EXPECT_FALSE(open.contains(QStringLiteral(".wr")));
    EXPECT_FALSE(open.contains(QStringLiteral(".sl")));
    // The expected text has 21 characters and 22 are asked for, so this holds only if it is the
    // entire filter: one entry, with no combined entry before it and no .sl after it.
    EXPECT_EQ(gmSpreadSheetFormatsRepository()->GetSaveDialogFilter().right(22),
              QStringLiteral("Writable (*.wr)|*.wr|"));
}

TEST_F(FormatRegistryTest, LoadFromFileProbesTheContent)
{
    Sheet->CreateCell(0, 0)->SetAsString(QStringLiteral("native"));
    // A native document under a foreign extension and under none at all.
    for (const QString& name : {QStringLiteral("doc.xlsx"), QStringLiteral("doc"), QStringLiteral("DOC.BIN")}) {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Written through the stream because SaveToFile picks the format by extension, and here
        // the extension is meant to mislead.
        Book.SaveToStream(file);
        // The data must be flushed before LoadFromFile opens the same path.
        file.close();
        TgmSpreadSheet copy;
        copy.LoadFromFile(Path(name));
        EXPECT_EQ(static_cast<TgmSpreadSheetTableView*>(copy.Sheets(0))->GetCell(0, 0)->GetAsString(), "native");
    }
    // Content no format recognises.
    QFile text(Path("plain.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("just text");
    text.close();
    EXPECT_THROW(Book.LoadFromFile(Path("plain.txt")), EgmSpreadSheetFormatError);
    EXPECT_THROW(Book.LoadFromFile(Path("missing.bin")), EgmSpreadSheetError);
    // Both failed loads went into Book itself, so its cell shows that neither touched the
    // contents.
    EXPECT_EQ(Sheet->GetCell(0, 0)->GetAsString(), "native");
}

TEST_F(FormatRegistryTest, FormatTrustedByExtensionAndWarningsIgnored)
{
    TFakeFormat format(QStringLiteral(".emp"), QStringLiteral("Empty"), true, false);
    QFile file(Path("x.emp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("anything");
    file.close();
    std::vector<int> progress;
    Book.OnProgress = [&progress](TgmCustomSpreadSheet*, int APercent) { progress.push_back(APercent); };
    Book.LoadFromFile(Path("x.emp"));
    // A document without sheets gets one.
    EXPECT_EQ(Book.SheetCount(), 1);
    // The single stage of TEmptyReader gives exactly these two reports. Getting as far as 50 also
    // shows that the warning raised before the stage did not stop the load.
    EXPECT_EQ(progress, (std::vector<int>{50, 100}));
}

TEST_F(FormatRegistryTest, FailedSaveLeavesTheOldFile)
{
    TFakeFormat failing(QStringLiteral(".fail"), QStringLiteral("Failing"), false, true);
    const QString target = Path("book.fail");
    {
        // The inner scope closes the file, so the old content is on disk before the save tries to
        // replace it.
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old content");
    }
    // Errors raised through DoError have this type for writers as well as readers.
    EXPECT_THROW(Book.SaveToFile(target), EgmSpreadSheetReaderError);
    EXPECT_EQ(ReadFile(target), "old content");
    // The exact listing also rules out a temporary file left beside the target.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("book.fail")});

    // No format, or one without a writer: nothing is created.
    EXPECT_THROW(Book.SaveToFile(Path("book.pdf")), EgmSpreadSheetFormatError);
    TFakeFormat readOnly(QStringLiteral(".ro"), QStringLiteral("Read only"), true, false);
    EXPECT_THROW(Book.SaveToFile(Path("book.ro")), EgmSpreadSheetFormatError);
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files).size(), 1);

    // A good save replaces the file whole.
    Sheet->CreateCell(0, 0)->SetAsInteger(1);
    Book.SaveToFile(Path("book.bin"));
    EXPECT_TRUE(ReadFile(Path("book.bin")).startsWith("GMSSv2BF"));
}

TEST_F(FormatRegistryTest, ErrorPolicyAndSubTasks)
{
    class TTask : public TgmSpreadSheetCustomFilerSubTask
    {
    public:
        // The task is handed over by unique_ptr, so the test can learn of its destruction only
        // through this outside flag.
        TTask(TgmSpreadSheetCustomFiler* AOwner, bool* ADestroyed) : TgmSpreadSheetCustomFilerSubTask(AOwner), FDestroyed(ADestroyed) {}
        ~TTask() override { *FDestroyed = true; }
        void Execute() override { DoErrorFmt(QStringLiteral("bad %s"), {QStringLiteral("thing")}, ssmtHint); }

    private:
        bool* FDestroyed;
    };
    QBuffer stream;
    TEmptyReader reader(&Book, &stream);
    bool destroyed = false;
    try {
        reader.ExecuteSubTask(std::make_unique<TTask>(&reader, &destroyed));
        FAIL() << "a hint raises by default";
    } catch (const EgmSpreadSheetReaderError& e) {
        EXPECT_EQ(e.Message(), "bad thing");
    }
    // The subtask has to be freed although Execute left by an exception.
    EXPECT_TRUE(destroyed);
    // Until now only warnings were ignored. With hints added to the set they pass silently, while
    // errors still raise.
    reader.SetIgnoreMessages({ssmtWarning, ssmtHint});
    EXPECT_NO_THROW(reader.DoError(QStringLiteral("hint"), ssmtHint));
    EXPECT_THROW(reader.DoError(QStringLiteral("error"), ssmtError), EgmSpreadSheetReaderError);
}

} // namespace
