// The recent documents and folders and their INI file.
#include "AppTestSupport.h"

#include "app/RecentDocuments.h"
#include "platform/IniFile.h"
#include "platform/widgets/BackstageGallery.h"

namespace {

// Paths go into a controller bound to two gallery controls, one for documents and one for folders,
// and are read back from its groups, where each item's Hint holds the full path. Every list shows
// the newest entry first, while the INI file numbers entries from the oldest, so entries met later
// in the file end up higher in the list. The maximum count is set before anything is added or
// loaded, because it decides how many entries survive.
class RecentDocumentsTest : public TAppTest
{
protected:
    void SetUp() override
    {
        TAppTest::SetUp();
        // The two tags differ so the lists can be told apart: the items are later expected to
        // carry image index 0 for documents and 1 for folders.
        Documents.SetTag(0);
        Paths.SetTag(1);
        Controller.SetMaxCount(19);
    }
    // Lists the paths from top to bottom, so comparing the result checks order as well as content.
    QStringList Hints(TuiBackstageGalleryGroup* AGroup) const
    {
        QStringList hints;
        for (int i = 0; i < AGroup->Count(); ++i)
            hints += AGroup->Items(i)->Hint;
        return hints;
    }
    QStringList DocumentHints() const { return Hints(Controller.RecentDocumentsGroup()); }

    TuiBackstageGalleryControl Documents;
    TuiBackstageGalleryControl Paths;
    // Declared after the two galleries it points to, so it is built after them and destroyed
    // before them.
    TgmRibbonRecentDocumentsController Controller{&Documents, &Paths};
};

TEST_F(RecentDocumentsTest, AddPutsTheFileAndItsFolderOnTop)
{
    Controller.Add(QStringLiteral("/work/a.xlsx"));
    Controller.Add(QStringLiteral("/home/ann/b.xlsx"));
    EXPECT_EQ(DocumentHints(), QStringList({QStringLiteral("/home/ann/b.xlsx"), QStringLiteral("/work/a.xlsx")}));
    EXPECT_EQ(Hints(Controller.RecentPathsGroup()), QStringList({QStringLiteral("/home/ann"), QStringLiteral("/work")}));
    TuiBackstageGalleryItem* item = Controller.RecentDocumentsGroup()->Items(0);
    EXPECT_EQ(item->Caption, QStringLiteral("b.xlsx"));
    // The description joins the parts of the path and drops the leading slash; the caption is the
    // last part alone.
    EXPECT_EQ(item->Description, QStringLiteral("home \u00BB ann \u00BB b.xlsx"));
    EXPECT_EQ(item->ImageIndex, 0);
    EXPECT_EQ(Controller.RecentPathsGroup()->Items(0)->Caption, QStringLiteral("ann"));
    EXPECT_EQ(Controller.RecentPathsGroup()->Items(0)->ImageIndex, 1);
    // The list on screen follows the group.
    EXPECT_EQ(Documents.count(), 2);
}

TEST_F(RecentDocumentsTest, ReopeningMovesTheItemToTheTop)
{
    for (const char* path : {"/d/a.xlsx", "/d/b.xlsx", "/d/c.xlsx"})
        Controller.Add(QLatin1String(path));
    // After three additions the order is c, b, a, so index 2 is the first file added. Its pin has
    // to survive the move to the top.
    Controller.RecentDocumentsGroup()->Items(2)->Pinned = true; // a.xlsx
    Controller.Add(QStringLiteral("/d/a.xlsx"));
    EXPECT_EQ(DocumentHints(),
              QStringList({QStringLiteral("/d/a.xlsx"), QStringLiteral("/d/c.xlsx"), QStringLiteral("/d/b.xlsx")}));
    EXPECT_TRUE(Controller.RecentDocumentsGroup()->Items(0)->Pinned);
    // All three files share the folder /d, which is listed once.
    EXPECT_EQ(Controller.RecentPathsGroup()->Count(), 1);
    // Paths differing in letter case are different files here.
    Controller.Add(QStringLiteral("/d/A.xlsx"));
    EXPECT_EQ(Controller.RecentDocumentsGroup()->Count(), 4);
}

TEST_F(RecentDocumentsTest, ListsAreTrimmedAtTheMaximum)
{
    // Twenty files in twenty folders against a limit of 19: both lists lose one entry, and for the
    // documents it is the oldest, doc0.
    for (int i = 0; i < 20; ++i)
        Controller.Add(QStringLiteral("/f%1/doc%1.xlsx").arg(i));
    EXPECT_EQ(Controller.RecentDocumentsGroup()->Count(), 19);
    EXPECT_EQ(Controller.RecentPathsGroup()->Count(), 19);
    EXPECT_FALSE(DocumentHints().contains(QStringLiteral("/f0/doc0.xlsx")));
    EXPECT_EQ(DocumentHints().first(), QStringLiteral("/f19/doc19.xlsx"));
    // A limit of zero is valid and leaves the list empty even after a file is added.
    Controller.SetMaxCount(0);
    Controller.Add(QStringLiteral("/x.xlsx"));
    EXPECT_EQ(Controller.RecentDocumentsGroup()->Count(), 0);
}

TEST_F(RecentDocumentsTest, FoldersOfFilesAtTheRootAndWithoutAFolder)
{
    struct TCase
    {
        const char* File;
        const char* Folder;
        const char* Caption;
    };
    // A file at the root has the folder "/", whose caption is empty as no name follows the slash.
    // A bare file name has an empty folder, which still gets an item at the top.
    for (const TCase& c : {TCase{"/a.xlsx", "/", ""}, TCase{"/work/sub/b.xlsx", "/work/sub", "sub"},
                           TCase{"c.xlsx", "", ""}}) {
        EXPECT_EQ(TgmRibbonRecentDocumentsController::FolderOf(QLatin1String(c.File)), QLatin1String(c.Folder));
        Controller.Add(QLatin1String(c.File));
        EXPECT_EQ(Controller.RecentPathsGroup()->Items(0)->Hint, QLatin1String(c.Folder));
        EXPECT_EQ(Controller.RecentPathsGroup()->Items(0)->Caption, QLatin1String(c.Caption));
    }
}

TEST_F(RecentDocumentsTest, IniKeepsTheKeyOrderAndRoundTrips)
{
    Controller.Add(QStringLiteral("/d/old.xlsx"));
    Controller.Add(QStringLiteral("/e/new.xlsx"));
    // Index 1 is the older file, /d/old.xlsx, which is why the pin appears under key 0 in the
    // file.
    Controller.RecentDocumentsGroup()->Items(1)->Pinned = true;
    const QString fileName = TempFile(QStringLiteral("XRecentDocuments.ini"));
    ASSERT_TRUE(Controller.SaveToIniFile(fileName));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compares the whole text, so section order, key order and the blank line after each section
    // are all fixed. Each Pinned key directly follows its path.
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("[RecentDocuments]\nCount=2\n0=/d/old.xlsx\n0Pinned=1\n1=/e/new.xlsx\n1Pinned=0\n\n"
                             "[RecentPaths]\nCount=2\n0=/d\n0Pinned=0\n1=/e\n1Pinned=0\n\n"));

    TuiBackstageGalleryControl documents, paths;
    TgmRibbonRecentDocumentsController loaded(&documents, &paths);
    // A separate controller with its own galleries starts empty, so whatever it shows came from
    // the file. It needs its own limit before loading.
    loaded.SetMaxCount(19);
    loaded.LoadFromIniFile(fileName);
    EXPECT_EQ(Hints(loaded.RecentDocumentsGroup()), DocumentHints());
    EXPECT_TRUE(loaded.RecentDocumentsGroup()->Items(1)->Pinned);
    EXPECT_FALSE(loaded.RecentDocumentsGroup()->Items(0)->Pinned);
    EXPECT_EQ(Hints(loaded.RecentPathsGroup()), Hints(Controller.RecentPathsGroup()));
}

TEST_F(RecentDocumentsTest, LoadingKeepsTheLastDistinctPaths)
{
    TuiIniFile ini;
    ini.WriteInteger(QStringLiteral("RecentDocuments"), QStringLiteral("Count"), 25);
    // Entries 0 to 24 are written, and the last 19 are kept: 24 comes first and 25 - 19 = 6 comes
    // last.
    for (int i = 0; i < 25; ++i)
        ini.WriteString(QStringLiteral("RecentDocuments"), QString::number(i), QStringLiteral("/p/%1.xlsx").arg(i));
    Controller.LoadFromIni(ini);
    ASSERT_EQ(Controller.RecentDocumentsGroup()->Count(), 19);
    EXPECT_EQ(DocumentHints().first(), QStringLiteral("/p/24.xlsx"));
    EXPECT_EQ(DocumentHints().last(), QStringLiteral("/p/6.xlsx"));

    // A path met twice stays once, where it was met last.
    TuiIniFile twice;
    twice.SetText(QStringLiteral("[RecentDocuments]\nCount=3\n0=/a\n1=/b\n2=/a\n"));
    // Loading replaces the list, so none of the 19 earlier entries remain. The second /a moves
    // that path above /b instead of adding a third item.
    Controller.LoadFromIni(twice);
    EXPECT_EQ(DocumentHints(), QStringList({QStringLiteral("/a"), QStringLiteral("/b")}));
}

TEST_F(RecentDocumentsTest, ADamagedFileLoadsWhatItCan)
{
    TuiIniFile ini;
    // The count claims far more entries than the single one present, the pin is not a number, and
    // the folder count is negative.
    ini.SetText(QStringLiteral("[RecentDocuments]\nCount=2147483647\n0=/a.xlsx\n0Pinned=yes\n"
                               "[RecentPaths]\nCount=-5\n"));
    Controller.LoadFromIni(ini);
    // Missing keys read as empty paths, which fold into one item.
    EXPECT_EQ(DocumentHints(), QStringList({QString(), QStringLiteral("/a.xlsx")}));
    // The text "yes" does not count as pinned.
    EXPECT_FALSE(Controller.RecentDocumentsGroup()->Items(1)->Pinned);
    EXPECT_EQ(Controller.RecentPathsGroup()->Count(), 0);
    // A missing file reads as empty lists.
    Controller.LoadFromIniFile(TempFile(QStringLiteral("none.ini")));
    // The two items loaded above are gone, so a missing file clears the list rather than leaving
    // it as it was.
    EXPECT_EQ(Controller.RecentDocumentsGroup()->Count(), 0);
}

} // namespace
