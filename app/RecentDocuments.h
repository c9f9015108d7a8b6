#pragma once
// The recent documents and recent folders of the backstage view: two
// most-recently-used lists (index 0 is the most recent) kept in one group of
// each gallery control, stored in XRecentDocuments.ini:
//   [RecentDocuments]            [RecentPaths]
//   Count=n                      (the same keys)
//   0=<least recent path>
//   0Pinned=0|1
//   ...
//   n-1=<most recent path>
// Paths are compared exactly: file names on Linux are case-sensitive, so two
// paths differing in case are two documents.

#include <QString>

class TuiBackstageGalleryControl;
class TuiBackstageGalleryGroup;
class TuiBackstageGalleryItem;
class TuiIniFile;

class TgmRibbonRecentDocumentsController
{
public:
    TgmRibbonRecentDocumentsController(TuiBackstageGalleryControl* ADocuments, TuiBackstageGalleryControl* APaths);
    virtual ~TgmRibbonRecentDocumentsController() = default;

    // The most items either list keeps (0 after construction).
    int MaxCount() const { return FMaxCount; }
    void SetMaxCount(int AValue) { FMaxCount = AValue; }

    TuiBackstageGalleryGroup* RecentDocumentsGroup() const { return FRecentDocumentsGroup; }
    TuiBackstageGalleryGroup* RecentPathsGroup() const { return FRecentPathsGroup; }

    // The file at the top of the documents, its folder at the top of the folders.
    virtual void Add(const QString& AFileName);
    void LoadFromIniFile(const QString& AFileName);
    // False when the file could not be written.
    bool SaveToIniFile(const QString& AFileName);
    virtual void LoadFromIni(const TuiIniFile& AIni);
    virtual void SaveToIni(TuiIniFile& AIni);

    // The folder of a file: up to its last "/", which is dropped unless it is
    // the root; empty for a name without a folder.
    static QString FolderOf(const QString& AFileName);

    // A damaged file's Count beyond this reads as this many: the lists keep
    // at most a few dozen items, and the loop must not run for ever.
    static constexpr int MaxStoredCount = 10000;

protected:
    TuiBackstageGalleryItem* AddItem(TuiBackstageGalleryGroup* AList, const QString& APath, int AImageIndex);
    TuiBackstageGalleryItem* FindItemByPath(TuiBackstageGalleryGroup* AList, const QString& APath) const;
    void TrimToMaxCount(TuiBackstageGalleryGroup* AList);
    void LoadItems(TuiBackstageGalleryGroup* AList, const TuiIniFile& AIni, int AImageIndex, const QString& ASection);
    void SaveItems(TuiBackstageGalleryGroup* AList, TuiIniFile& AIni, const QString& ASection);

private:
    int FMaxCount = 0;
    TuiBackstageGalleryControl* FDocuments;
    TuiBackstageGalleryControl* FPaths;
    TuiBackstageGalleryGroup* FRecentDocumentsGroup;
    TuiBackstageGalleryGroup* FRecentPathsGroup;
};
