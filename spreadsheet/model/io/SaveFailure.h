#pragma once
// Why a document could not be written. The causes a user can act on (a full
// disk, a folder or a file that takes no writes) are told in the program's
// own words; any other in the device's.

#include <QString>

class QFileDevice;
class TgmCustomSpreadSheet;
class TgmSpreadSheetCustomFormat;

// The cause of AFile's last failure; AFileName is the target, whose folder
// is looked at.
QString gmSpreadSheetSaveFailureCause(const QFileDevice& AFile, const QString& AFileName);
// Raises EgmSpreadSheetError "Cannot save the file" with AFileName and that
// cause.
[[noreturn]] void gmSpreadSheetRaiseSaveFailure(const QFileDevice& AFile, const QString& AFileName);

// Writes the workbook in AFormat to AFile, open for writing, and flushes
// it. A failure of the device, wherever the writer met it, raises
// EgmSpreadSheetError naming AFileName and the cause; other failures pass
// as they are. SaveToFile runs it on the temporary file beside the target.
void gmSpreadSheetSaveToFileDevice(TgmCustomSpreadSheet& ABook, QFileDevice& AFile, const QString& AFileName,
                                   const TgmSpreadSheetCustomFormat* AFormat);
