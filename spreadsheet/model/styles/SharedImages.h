#pragma once
// Interned pictures of the picture containers: equal pictures of a workbook
// are stored once and shared by reference counting, like style parts.

#include "platform/SmartImage.h"
#include "spreadsheet/model/storage/HashTable.h"

#include <QString>

class QIODevice;

class TgmSpreadSheetSharedImageHandle : public TgmHashTableItem
{
public:
    TgmSmartImage& Image() { return FImage; }
    const TgmSmartImage& Image() const { return FImage; }

    // The picture's own hash code.
    void CalculateHash() override { SetHashKey(FImage.HashCode()); }
    bool IsEqualContent(const TgmHashTableItem& AItem) const override
    {
        return FImage.IsEqual(static_cast<const TgmSpreadSheetSharedImageHandle&>(AItem).FImage);
    }

private:
    TgmSmartImage FImage;
};

class TgmSpreadSheetSharedImages : public TgmHashTable
{
public:
    ~TgmSpreadSheetSharedImages() override { Clear(); }

    // Each answers the interned handle of the picture; a picture that cannot
    // be read is interned as the empty picture rather than raising.
    TgmSpreadSheetSharedImageHandle* Add(const TgmSmartImage& AImage);
    TgmSpreadSheetSharedImageHandle* Add(QIODevice& AStream);
    // Opens the file for reading only.
    TgmSpreadSheetSharedImageHandle* Add(const QString& AFileName);

private:
    TgmSpreadSheetSharedImageHandle* Intern(std::unique_ptr<TgmSpreadSheetSharedImageHandle> AHandle);
};
