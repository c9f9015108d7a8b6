#include "spreadsheet/model/io/SaveFailure.h"

#include "platform/Localizer.h"
#include "spreadsheet/model/SpreadSheet.h"
#include "spreadsheet/model/base/Exceptions.h"

#include <QFileDevice>
#include <QFileInfo>
#include <cerrno>

GM_RESOURCESTRING(sgmErrorCannotSaveFile, "Cannot save the file \"%s\": %s", "Не удаётся сохранить файл \"%s\": %s");
GM_RESOURCESTRING(sgmSaveCauseNoSpace, "no space left on the device", "на устройстве не осталось места");
GM_RESOURCESTRING(sgmSaveCauseReadOnlyFolder, "the folder is read-only", "папка доступна только для чтения");
GM_RESOURCESTRING(sgmSaveCauseReadOnlyFile, "the file is read-only", "файл доступен только для чтения");

namespace {

// Qt words a failed system call with the system's text of its error code,
// so the code is told by that text.
bool FailedWith(const QString& AText, std::initializer_list<int> ACodes)
{
    for (const int code : ACodes)
        if (AText == qt_error_string(code))
            return true;
    return false;
}

} // namespace

QString gmSpreadSheetSaveFailureCause(const QFileDevice& AFile, const QString& AFileName)
{
    const QString text = AFile.errorString();
    if (FailedWith(text, {ENOSPC, EDQUOT}))
        return sgmSaveCauseNoSpace.Text();
    const QFileInfo target(AFileName);
    const QFileInfo folder(target.absolutePath());
    if (FailedWith(text, {EROFS}) || (folder.exists() && !folder.isWritable()))
        return sgmSaveCauseReadOnlyFolder.Text();
    if (target.exists() && !target.isWritable())
        return sgmSaveCauseReadOnlyFile.Text();
    return text;
}

void gmSpreadSheetRaiseSaveFailure(const QFileDevice& AFile, const QString& AFileName)
{
    throw EgmSpreadSheetError(
        uiFormat(sgmErrorCannotSaveFile, {AFileName, gmSpreadSheetSaveFailureCause(AFile, AFileName)}));
}

void gmSpreadSheetSaveToFileDevice(TgmCustomSpreadSheet& ABook, QFileDevice& AFile, const QString& AFileName,
                                   const TgmSpreadSheetCustomFormat* AFormat)
{
    try {
        ABook.SaveToStream(AFile, AFormat);
    } catch (...) {
        // A writer words a failed write as it sees it (a stream error, a
        // document it cannot finish); the device knows the cause.
        if (AFile.error() != QFileDevice::NoError)
            gmSpreadSheetRaiseSaveFailure(AFile, AFileName);
        throw;
    }
    if (!AFile.flush() || AFile.error() != QFileDevice::NoError)
        gmSpreadSheetRaiseSaveFailure(AFile, AFileName);
}
