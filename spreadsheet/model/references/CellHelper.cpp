/*
 * Turns cell positions into display text and into the anchor-relative pairs kept in streams.
 * WriteRef and ReadRef mirror each other, so the column-first order and the negative "no cell"
 * mark must change in both together.
 */
#include "spreadsheet/model/references/CellHelper.h"

#include "platform/Stream.h"
#include "spreadsheet/model/references/ReferenceText.h"

#include <algorithm>
#include <climits>

QString TgmSpreadSheetCellHelper::EncodeRefAsString(const QString& ACaption, int ARow, int AColumn)
{
    return ACaption + u'.' + TgmSpreadSheetColumnReferences::NameByIndex(AColumn) + QString::number(qint64(ARow) + 1);
}

void TgmSpreadSheetCellHelper::WriteRef(TuiWriter& AWriter, int ARow, int AColumn, int AAnchorRow, int AAnchorColumn)
{
    if (ARow < 0 || AColumn < 0) {
        AWriter.WriteInteger(-1);
        AWriter.WriteInteger(-1);
        return;
    }
    // The difference is taken in 64 bits so it cannot wrap. A cell left of the anchor, say column
    // 3 against anchor 5, gives -2 and is stored as -1, which ReadRef takes for no cell.
    AWriter.WriteInteger(qint32(std::clamp<qint64>(qint64(AColumn) - AAnchorColumn, -1, INT_MAX)));
    AWriter.WriteInteger(qint32(std::clamp<qint64>(qint64(ARow) - AAnchorRow, -1, INT_MAX)));
}

bool TgmSpreadSheetCellHelper::ReadRef(TuiReader& AReader, int AAnchorRow, int AAnchorColumn, int& ARow, int& AColumn)
{
    // Stored data may be damaged: sums are taken in 64 bits and saturated,
    // so an impossible position stays impossible instead of wrapping.
    const auto resolve = [](qint32 AStored, int AAnchor) {
        return AStored < 0 ? AStored : qint32(std::min<qint64>(qint64(AStored) + AAnchor, INT_MAX));
    };
    AColumn = resolve(AReader.ReadInteger(), AAnchorColumn);
    ARow = resolve(AReader.ReadInteger(), AAnchorRow);
    return ARow >= 0 && AColumn >= 0;
}
