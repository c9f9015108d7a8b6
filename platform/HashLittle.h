#pragma once
// Bob Jenkins' lookup3 hash (public domain, 2006), the byte-oriented variant
// for little-endian data ("hashlittle"). The interning tables key their
// items with it, chaining one call per field with the running hash as the
// initial value, so the results must match the published function exactly.
//
// Left out on purpose: the word-oriented and big-endian variants and the
// two-result form; nothing in the program keys by them.

#include <QtGlobal>
#include <cstddef>

// The lookup3 hash of ALength bytes at AKey, started from AInitVal.
quint32 uiHashLittle(const void* AKey, std::size_t ALength, quint32 AInitVal);
