/*
 * Turns a picture from memory, a stream or a file into the one handle its workbook shares for it.
 * Each overload fills a fresh handle, then passes it to Intern.
 */
#include "spreadsheet/model/styles/SharedImages.h"

#include <QFile>

TgmSpreadSheetSharedImageHandle* TgmSpreadSheetSharedImages::Intern(std::unique_ptr<TgmSpreadSheetSharedImageHandle> AHandle)
{
    // The key comes from the picture, so the image must be loaded by now. The base Add is named in
    // full because the overloads here hide it.
    AHandle->CalculateHash();
    return TgmHashTable::Add(std::move(AHandle));
}

TgmSpreadSheetSharedImageHandle* TgmSpreadSheetSharedImages::Add(const TgmSmartImage& AImage)
{
    auto handle = std::make_unique<TgmSpreadSheetSharedImageHandle>();
    handle->Image().Assign(AImage);
    return Intern(std::move(handle));
}

TgmSpreadSheetSharedImageHandle* TgmSpreadSheetSharedImages::Add(QIODevice& AStream)
{
    auto handle = std::make_unique<TgmSpreadSheetSharedImageHandle>();
    handle->Image().LoadFromStream(AStream);
    return Intern(std::move(handle));
}

TgmSpreadSheetSharedImageHandle* TgmSpreadSheetSharedImages::Add(const QString& AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        return Add(TgmSmartImage());
    return Add(file);
}
