// INI files: order kept, names without case, escaped line breaks, atomic
// writes.
#include "platform/AppDataFolder.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(IniFileTest, KeysKeepTheOrderTheyWereWrittenIn)
{
    TuiIniFile ini;
    ini.WriteInteger(QStringLiteral("S"), QStringLiteral("Count"), 2);
    ini.WriteString(QStringLiteral("S"), QStringLiteral("1"), QStringLiteral("b"));
    ini.WriteString(QStringLiteral("S"), QStringLiteral("0"), QStringLiteral("a"));
    ini.WriteString(QStringLiteral("T"), QStringLiteral("x"), QStringLiteral("y"));
    ini.WriteInteger(QStringLiteral("s"), QStringLiteral("COUNT"), 3); // changes the key in place
    // The key keeps its first spelling and its place; only the value changed from 2 to 3.
    EXPECT_EQ(ini.Text(), QStringLiteral("[S]\nCount=3\n1=b\n0=a\n\n[T]\nx=y\n\n"));
    // After erasing, the section is new again, so the next write puts it behind [T] and not where
    // it used to be.
    ini.EraseSection(QStringLiteral("s"));
    ini.WriteBool(QStringLiteral("S"), QStringLiteral("On"), true);
    EXPECT_EQ(ini.Text(), QStringLiteral("[T]\nx=y\n\n[S]\nOn=1\n\n"));
}

TEST(IniFileTest, ReadsWhatWindowsStyleFilesHold)
{
    TuiIniFile ini;
    // The text mixes what a reader has to cope with: a comment, spaces around name and value, a
    // hexadecimal number, a repeated key, a line without an equals sign and a section without
    // keys.
    ini.SetText(QStringLiteral("; comment\r\n[Main]\r\n  Name = Gridmere  \r\nCount=0x10\r\nBad=ten\r\n"
                               "Name=second\r\nnot a key\r\n[Empty]\r\n"));
    EXPECT_EQ(ini.Sections(), QStringList({QStringLiteral("Main"), QStringLiteral("Empty")}));
    // The first of two equal names wins, so "second" is never returned.
    EXPECT_EQ(ini.ReadString(QStringLiteral("MAIN"), QStringLiteral("name")), QStringLiteral("Gridmere"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Main"), QStringLiteral("Count")), 16);
    // "ten" is not a number, so the caller's default of 7 comes back.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Main"), QStringLiteral("Bad"), 7), 7);
    EXPECT_FALSE(ini.ReadBool(QStringLiteral("Main"), QStringLiteral("Missing")));
    EXPECT_EQ(ini.Keys(QStringLiteral("Main")), QStringList({QStringLiteral("Name"), QStringLiteral("Count"),
                                                             QStringLiteral("Bad")}));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("Empty")));
}

TEST(IniFileTest, ValuesCannotAddLinesOfTheirOwn)
{
    TuiIniFile ini;
    // Written as it is, the line feed would start a line of its own and Count would be read as a
    // second key. The backslash needs escaping too, or a literal one could not be told from the
    // start of an escape.
    const QString hostile = QStringLiteral("/tmp/a\nCount=99\r\\b");
    ini.WriteString(QStringLiteral("S"), QStringLiteral("0"), hostile);
    TuiIniFile read;
    read.SetText(ini.Text());
    EXPECT_EQ(read.Keys(QStringLiteral("S")), QStringList({QStringLiteral("0")}));
    EXPECT_EQ(read.ReadString(QStringLiteral("S"), QStringLiteral("0")), hostile);
}

TEST(IniFileTest, WritesThroughATemporaryFile)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("a.ini"));
    TuiIniFile missing(name);
    // A file that does not exist yet leaves the object empty but usable, and UpdateFile creates
    // it.
    EXPECT_FALSE(missing.Loaded());
    missing.WriteString(QStringLiteral("Ü"), QStringLiteral("Pfad"), QStringLiteral("/home/Юля/книга.xlsx"));
    ASSERT_TRUE(missing.UpdateFile());
    TuiIniFile again(name);
    EXPECT_TRUE(again.Loaded());
    EXPECT_EQ(again.ReadString(QStringLiteral("Ü"), QStringLiteral("Pfad")), QStringLiteral("/home/Юля/книга.xlsx"));
    // Only the target is left in the folder, so no temporary file stays behind after a successful
    // write.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("a.ini")}));
    TuiIniFile nowhere(dir.filePath(QStringLiteral("no/such/folder.ini")));
    // The parent folder does not exist; the failure is reported through the return value.
    EXPECT_FALSE(nowhere.UpdateFile());
}

TEST(AppDataFolderTest, TheFolderIsAbsoluteWhateverTheEnvironmentSays)
{
    QTemporaryDir dir;
    // The environment belongs to the whole process, so both variables are kept here and put back
    // at the end.
    const QByteArray oldLocal = qgetenv("LOCALAPPDATA");
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
    // A relative LOCALAPPDATA is passed over in favour of XDG_DATA_HOME. Once it is absolute, as
    // below, it takes precedence.
    qputenv("LOCALAPPDATA", "relative/folder");
    EXPECT_EQ(uiLocalAppDataFolder(), dir.filePath(QStringLiteral("data")));
    qputenv("LOCALAPPDATA", dir.filePath(QStringLiteral("local")).toUtf8());
    EXPECT_EQ(uiLocalAppDataFolder(), dir.filePath(QStringLiteral("local")));
    // Asking for the folder also creates it, which the next line relies on.
    EXPECT_EQ(uiApplicationConfigFolder(QStringLiteral("Quorvane")), dir.filePath(QStringLiteral("local/Quorvane")));
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("local/Quorvane"))).exists());
    // A name that would lead out of the data folder gives an empty path.
    EXPECT_TRUE(uiApplicationConfigFolder(QStringLiteral("../up")).isEmpty());
    for (const auto& [name, value] : {std::pair{"LOCALAPPDATA", oldLocal}, std::pair{"XDG_DATA_HOME", oldData}}) {
        // A null value means the variable was not set before. Writing it back would leave it set
        // but empty, which is a different state.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
}

} // namespace
