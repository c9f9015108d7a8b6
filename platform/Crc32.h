#pragma once
// CRC-32 of ISO 3309 as ZIP uses it: reflected polynomial 0xEDB88320, the
// register starting at all ones and complemented at the end. libdeflate's
// routine does the work: it folds with carry-less multiplication where the
// processor has it, several times faster than table slicing and than zlib's.

#include <QtGlobal>

// The register value before any byte.
constexpr quint32 uiCrc32Initial = 0xFFFFFFFFu;

// Runs bytes through a CRC register; no complement is taken.
quint32 uiCrc32Update(quint32 state, const void* data, qsizetype size);

// The finished CRC-32 of a register.
constexpr quint32 uiCrc32Final(quint32 state) { return ~state; }

// The CRC-32 of one block.
inline quint32 uiCrc32(const void* data, qsizetype size)
{
    return uiCrc32Final(uiCrc32Update(uiCrc32Initial, data, size));
}
