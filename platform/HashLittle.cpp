#include "platform/HashLittle.h"

namespace {

constexpr quint32 Rotate(quint32 x, int k)
{
    return (x << k) | (x >> (32 - k));
}

// Reversibly mixes three words so that every input bit affects every output
// bit of a, b and c in both directions.
inline void Mix(quint32& a, quint32& b, quint32& c)
{
    a -= c; a ^= Rotate(c, 4);  c += b;
    b -= a; b ^= Rotate(a, 6);  a += c;
    c -= b; c ^= Rotate(b, 8);  b += a;
    a -= c; a ^= Rotate(c, 16); c += b;
    b -= a; b ^= Rotate(a, 19); a += c;
    c -= b; c ^= Rotate(b, 4);  b += a;
}

// The last, irreversible mixing of the three words into c.
inline void Final(quint32& a, quint32& b, quint32& c)
{
    c ^= b; c -= Rotate(b, 14);
    a ^= c; a -= Rotate(c, 11);
    b ^= a; b -= Rotate(a, 25);
    c ^= b; c -= Rotate(b, 16);
    a ^= c; a -= Rotate(c, 4);
    b ^= a; b -= Rotate(a, 14);
    c ^= b; c -= Rotate(b, 24);
}

// Four bytes as a little-endian word, whatever the alignment or the host.
inline quint32 Word(const unsigned char* p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

} // namespace

quint32 uiHashLittle(const void* AKey, std::size_t ALength, quint32 AInitVal)
{
    const unsigned char* k = static_cast<const unsigned char*>(AKey);
    // The length enters the seed truncated to 32 bits, as in the original.
    quint32 a = 0xdeadbeefu + quint32(ALength) + AInitVal;
    quint32 b = a;
    quint32 c = a;

    while (ALength > 12) {
        a += Word(k);
        b += Word(k + 4);
        c += Word(k + 8);
        Mix(a, b, c);
        ALength -= 12;
        k += 12;
    }

    // The last block of 1 to 12 bytes; bytes past the end count as zero and
    // are never read. An empty tail returns c unmixed.
    switch (ALength) {
    case 12: c += quint32(k[11]) << 24; [[fallthrough]];
    case 11: c += quint32(k[10]) << 16; [[fallthrough]];
    case 10: c += quint32(k[9]) << 8;   [[fallthrough]];
    case 9:  c += k[8];                 [[fallthrough]];
    case 8:  b += quint32(k[7]) << 24;  [[fallthrough]];
    case 7:  b += quint32(k[6]) << 16;  [[fallthrough]];
    case 6:  b += quint32(k[5]) << 8;   [[fallthrough]];
    case 5:  b += k[4];                 [[fallthrough]];
    case 4:  a += quint32(k[3]) << 24;  [[fallthrough]];
    case 3:  a += quint32(k[2]) << 16;  [[fallthrough]];
    case 2:  a += quint32(k[1]) << 8;   [[fallthrough]];
    case 1:  a += k[0];                 break;
    case 0:  return c;
    }
    Final(a, b, c);
    return c;
}
