/*
 * Throws the shared index and abort exceptions; a negative count makes every index fail.
 */
#include "platform/Exception.h"

void uiCheckIndex(qint64 index, qint64 count)
{
    if (index < 0 || index >= count)
        throw EuiArgumentOutOfRange(QStringLiteral("Argument out of range: index %1, count %2").arg(index).arg(count));
}

void uiAbort()
{
    throw EuiAbort(QStringLiteral("Operation aborted"));
}
