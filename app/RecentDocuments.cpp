/*
 * Keeps two most-recent-first lists, files and their folders, in gallery groups and copies them to
 * and from an ini file. Add and loading both go through AddItem, which finds or creates the item,
 * moves it to the top and trims the tail. Saving writes the list from its end, so that loading,
 * which puts each entry on top of the last, restores the order. The maximum starts at 0, so it
 * must be set before anything is added or loaded, or nothing stays.
 */
#include "app/RecentDocuments.h"

#include "platform/IniFile.h"
#include "platform/widgets/BackstageGallery.h"

#include <algorithm>

namespace {

const QString DocumentsSection = QStringLiteral("RecentDocuments");
const QString PathsSection = QStringLiteral("RecentPaths");

// The part after the last slash: "/home/ann/a.xlsx" gives "a.xlsx" and the folder "/home/ann"
// gives "ann".
QString CaptionOf(const QString& APath)
{
    const qsizetype slash = APath.lastIndexOf(u'/');
    return slash < 0 ? APath : APath.mid(slash + 1);
}

// "/home/ann/a.xlsx" reads "home » ann » a.xlsx"; the root reads "/".
QString DescriptionOf(const QString& APath)
{
    QStringList parts = APath.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return APath;
    return parts.join(QStringLiteral(" \u00BB "));
}

} // namespace

TgmRibbonRecentDocumentsController::TgmRibbonRecentDocumentsController(TuiBackstageGalleryControl* ADocuments,
                                                                       TuiBackstageGalleryControl* APaths)
    : FDocuments(ADocuments), FPaths(APaths), FRecentDocumentsGroup(ADocuments->AddGroup()),
      FRecentPathsGroup(APaths->AddGroup())
{
}

QString TgmRibbonRecentDocumentsController::FolderOf(const QString& AFileName)
{
    // "/home/ann/a.xlsx" gives "/home/ann"; in "/a.xlsx" the slash is at 0, where left(0) would
    // lose the root, hence the separate case.
    const qsizetype slash = AFileName.lastIndexOf(u'/');
    if (slash < 0)
        return QString();
    return slash == 0 ? QStringLiteral("/") : AFileName.left(slash);
}

void TgmRibbonRecentDocumentsController::Add(const QString& AFileName)
{
    AddItem(FRecentDocumentsGroup, AFileName, FDocuments->Tag());
    AddItem(FRecentPathsGroup, FolderOf(AFileName), FPaths->Tag());
}

TuiBackstageGalleryItem* TgmRibbonRecentDocumentsController::FindItemByPath(TuiBackstageGalleryGroup* AList,
                                                                            const QString& APath) const
{
    // Hint holds the full path and serves as the key; Caption would confuse files of the same name
    // in different folders.
    for (int i = 0; i < AList->Count(); ++i)
        if (AList->Items(i)->Hint == APath)
            return AList->Items(i);
    return nullptr;
}

TuiBackstageGalleryItem* TgmRibbonRecentDocumentsController::AddItem(TuiBackstageGalleryGroup* AList,
                                                                     const QString& APath, int AImageIndex)
{
    AList->BeginUpdate();
    // A path already listed keeps its item, and with it Pinned; it is just moved to the top.
    TuiBackstageGalleryItem* item = FindItemByPath(AList, APath);
    if (!item) {
        item = AList->Add();
        item->Caption = CaptionOf(APath);
        item->Hint = APath;
        item->Description = DescriptionOf(APath);
        item->ImageIndex = AImageIndex;
    }
    AList->Move(AList->IndexOf(item), 0);
    TrimToMaxCount(AList);
    AList->EndUpdate();
    // Trimming may have deleted the new item, so the pointer is looked up, not dereferenced, and
    // callers get nullptr when it is gone.
    return AList->IndexOf(item) >= 0 ? item : nullptr;
}

void TgmRibbonRecentDocumentsController::TrimToMaxCount(TuiBackstageGalleryGroup* AList)
{
    // Removes from the least recent end, whether pinned or not. A negative maximum counts as 0 and
    // empties the list.
    while (AList->Count() > std::max(FMaxCount, 0))
        AList->Delete(AList->Count() - 1);
}

void TgmRibbonRecentDocumentsController::LoadFromIniFile(const QString& AFileName)
{
    LoadFromIni(TuiIniFile(AFileName));
}

bool TgmRibbonRecentDocumentsController::SaveToIniFile(const QString& AFileName)
{
    TuiIniFile ini(AFileName);
    SaveToIni(ini);
    return ini.UpdateFile();
}

void TgmRibbonRecentDocumentsController::LoadFromIni(const TuiIniFile& AIni)
{
    LoadItems(FRecentDocumentsGroup, AIni, FDocuments->Tag(), DocumentsSection);
    LoadItems(FRecentPathsGroup, AIni, FPaths->Tag(), PathsSection);
}

void TgmRibbonRecentDocumentsController::SaveToIni(TuiIniFile& AIni)
{
    SaveItems(FRecentDocumentsGroup, AIni, DocumentsSection);
    SaveItems(FRecentPathsGroup, AIni, PathsSection);
}

void TgmRibbonRecentDocumentsController::LoadItems(TuiBackstageGalleryGroup* AList, const TuiIniFile& AIni,
                                                   int AImageIndex, const QString& ASection)
{
    AList->BeginUpdate();
    AList->Clear();
    // The clamp also turns a negative Count into 0, which leaves the list empty.
    const int count = std::clamp(AIni.ReadInteger(ASection, QStringLiteral("Count"), 0), 0, MaxStoredCount);
    // Key 0 is the least recent and is pushed down by those after it. A path stored twice becomes
    // one item, with the place and Pinned value of its later entry.
    for (int i = 0; i < count; ++i) {
        const QString key = QString::number(i);
        // With a maximum of 0 the item is trimmed away at once.
        if (TuiBackstageGalleryItem* item = AddItem(AList, AIni.ReadString(ASection, key), AImageIndex))
            item->Pinned = AIni.ReadBool(ASection, key + QStringLiteral("Pinned"), false);
    }
    AList->EndUpdate();
}

void TgmRibbonRecentDocumentsController::SaveItems(TuiBackstageGalleryGroup* AList, TuiIniFile& AIni,
                                                   const QString& ASection)
{
    // Without this, a list that has become shorter would leave the keys of its former entries in
    // the section.
    AIni.EraseSection(ASection);
    AIni.WriteInteger(ASection, QStringLiteral("Count"), AList->Count());
    for (int i = 0; i < AList->Count(); ++i) {
        // Reverses the order: with three items, key 0 gets item 2 and key 2 gets item 0, the most
        // recent.
        const TuiBackstageGalleryItem* item = AList->Items(AList->Count() - 1 - i);
        const QString key = QString::number(i);
        AIni.WriteString(ASection, key, item->Hint);
        AIni.WriteBool(ASection, key + QStringLiteral("Pinned"), item->Pinned);
    }
}
