// Saves that fail on the device: a full disk (/dev/full takes no byte) and
// a folder that takes no files. Every format names the file and the cause,
// in the language of the program, and the previous file stays.

#include "spreadsheet/formats/text/CSVFormat.h"
#include "spreadsheet/formats/text/TextFileFormats.h"
#include "spreadsheet/formats/xls/XLSFormat.h"
#include "spreadsheet/formats/xlsx/XLSXFormat.h"
#include "spreadsheet/model/Cells.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/TableView.h"
#include "spreadsheet/model/base/Exceptions.h"
#include "spreadsheet/model/io/FormatRegistry.h"
#include "spreadsheet/model/io/SaveFailure.h"
#include "platform/Localizer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Shows messages in Russian for as long as the object lives and then puts back the locale found at
// its start. A failed ASSERT returns from the test early, and the destructor still runs then, so
// the tests that follow keep their own language.
struct TRussianMessages
{
    // The old locale is read in the initializer list, before the body sets the new one. Read any
    // later, it would be Russian, and the destructor would restore nothing.
    TRussianMessages() : FSaved(TuiLocalizer::Instance().Locale())
    {
        TuiLocalizer::Instance().SetLocale(TuiLocalizer::LocaleRussian);
    }
    ~TRussianMessages() { TuiLocalizer::Instance().SetLocale(FSaved); }
    int FSaved;
};

// A small book with a Cyrillic text in A1 and a number in B2, so a save has real data to write.
struct TSavedBook : TgmSpreadSheet
{
    TSavedBook()
    {
        AddSheet();
        ActiveSheetAsTable()->CreateCell(0, 0)->SetAsString(QStringLiteral("данные"));
        ActiveSheetAsTable()->CreateCell(1, 1)->SetAsFloat(42);
    }
};

TEST(TSaveFailure, AFullDiskIsNamedAsSuchByEveryFormat)
{
    gmSpreadSheetRegisterTextFormats();
    gmSpreadSheetRegisterXLSXFormats();
    gmSpreadSheetRegisterXLSFormats();
    TRussianMessages russian;
    TSavedBook book;
    const QString name = QStringLiteral("/dev/full");
    for (const char* extension : {"csv", "xlsx", "xls"}) {
        TgmSpreadSheetCustomFormatClass format = nullptr;
        ASSERT_TRUE(gmSpreadSheetFormatsRepository()->Find(QStringLiteral("a.") + QLatin1String(extension), format));
        QFile full(name);
        // Opening /dev/full succeeds, since the device refuses bytes at the write and not at the
        // open. QFile also buffers small writes, so the failure may surface as late as the flush,
        // and the save has to notice it there too.
        ASSERT_TRUE(full.open(QIODevice::WriteOnly));
        // Starts empty for each format, so a save that throws nothing fails the comparison below.
        QString message;
        try {
            gmSpreadSheetSaveToFileDevice(book, full, name, format);
        } catch (const EgmSpreadSheetError& AError) {
            message = AError.Message();
        }
        EXPECT_EQ(message, QStringLiteral("Не удаётся сохранить файл \"/dev/full\": на устройстве не осталось места"))
            << extension;
    }
}

TEST(TSaveFailure, AReadOnlyFolderIsNamedAndThePreviousFileStays)
{
    gmSpreadSheetRegisterTextFormats();
    gmSpreadSheetRegisterXLSXFormats();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.csv"));
    {
        QFile previous(path);
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("before");
    }
    // The folder loses its write bit after kept.csv is in it. No entry can then be created or
    // replaced, although the file itself keeps its own permissions.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The superuser is not bound by permission bits, so the folder can stay writable; the saves
    // would then succeed and prove nothing.
    const bool writable = QFileInfo(dir.path()).isWritable();
    if (writable) {
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "the folder stays writable for this user";
    }
    TRussianMessages russian;
    TSavedBook book;
    // One target exists already and one does not, so both replacing a file and creating a new one
    // are refused.
    for (const QString& target : {path, dir.filePath(QStringLiteral("new.xlsx"))}) {
        QString message;
        try {
            book.SaveToFile(target);
        } catch (const EgmSpreadSheetError& AError) {
            message = AError.Message();
        }
        EXPECT_EQ(message, QStringLiteral("Не удаётся сохранить файл \"%1\": папка доступна только для чтения").arg(target));
    }
    // Deleting entries needs write permission on the folder, so it comes back before QTemporaryDir
    // removes its contents. The skip above does the same.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile previous(path);
    ASSERT_TRUE(previous.open(QIODevice::ReadOnly));
    EXPECT_EQ(previous.readAll(), QByteArray("before"));
}

} // namespace
