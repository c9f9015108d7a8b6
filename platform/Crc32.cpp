#include "platform/Crc32.h"

#include <libdeflate.h>

quint32 uiCrc32Update(quint32 state, const void* data, qsizetype size)
{
    // libdeflate works on finished values: complementing on the way in and
    // out turns them into the register this interface keeps.
    if (size <= 0)
        return state;
    return ~libdeflate_crc32(~state, data, size_t(size));
}
