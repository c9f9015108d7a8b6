/*
 * Builds the message for a document that did not open, cutting the path to its bare file name and
 * replacing an empty cause with the damaged-file text.
 */
#include "spreadsheet/model/io/OpenFailure.h"

#include "platform/Localizer.h"

#include <QFileInfo>

GM_RESOURCESTRING(sgmOpenFailed, "Cannot open the file \"%s\".\n%s", "Не удалось открыть файл «%s».\n%s");
GM_RESOURCESTRING(sgmOpenFailedDamaged, "The file is damaged or is not a spreadsheet.",
                  "Файл повреждён или не является электронной таблицей.");

QString gmOpenFailedMessage(const QString& AFileName, const QString& ACause)
{
    return uiFormat(sgmOpenFailed, {QFileInfo(AFileName).fileName(), ACause.isEmpty() ? sgmOpenFailedDamaged.Text() : ACause});
}
