#include "spreadsheet/formats/zip/DeflateJoin.h"

#include <QtEndian>

#include <vector>

namespace {

// Deflate packs bits from the least significant end of each byte. Past the
// end of the data the reader yields zeros, and Overrun says it went there.
class TDeflateBits
{
public:
    TDeflateBits(const uchar* AData, qint64 ASize) : FData(AData), FSize(ASize) {}

    // At least 57 bits in the buffer: a length, a distance and their extra
    // bits (48 at most) need one refill.
    void Refill()
    {
        if (FPos + 8 <= FSize) {
            // Bits of a byte only partly taken are taken again by the next
            // refill, at the place they already hold.
            FBuffer |= qFromLittleEndian<quint64>(FData + FPos) << FCount;
            FPos += (63 - FCount) >> 3;
            FCount |= 56;
            return;
        }
        for (; FCount <= 56; FCount += 8, ++FPos)
            FBuffer |= quint64(FPos < FSize ? FData[FPos] : 0) << FCount;
    }
    quint64 Peek() const { return FBuffer; }
    // n <= what the last refill left.
    void Skip(int n)
    {
        FBuffer >>= n;
        FCount -= n;
    }
    quint32 Take(int n)
    {
        const quint32 value = quint32(FBuffer & ((quint64(1) << n) - 1));
        FBuffer >>= n;
        FCount -= n;
        return value;
    }
    // Bits from the start of the data to the next unread one.
    qint64 Position() const { return FPos * 8 - FCount; }
    bool Overrun() const { return Position() > FSize * 8; }

    // A stored block after its header: to the byte boundary, its length and
    // the length's complement, then the bytes themselves, skipped.
    bool SkipStored()
    {
        const qint64 at = (Position() + 7) >> 3;
        if (at + 4 > FSize)
            return false;
        const quint16 length = qFromLittleEndian<quint16>(FData + at);
        const quint16 complement = qFromLittleEndian<quint16>(FData + at + 2);
        if (quint16(~complement) != length || at + 4 + length > FSize)
            return false;
        FPos = at + 4 + length;
        FBuffer = 0;
        FCount = 0;
        return true;
    }

private:
    const uchar* FData;
    qint64 FSize;
    qint64 FPos = 0;
    quint64 FBuffer = 0;
    int FCount = 0;
};

// A canonical Huffman code as a table indexed by the next MaxLength bits:
// each entry holds a symbol (above 4 bits) and the length of its code, 0
// where no code begins with those bits.
class THuffmanCode
{
public:
    // False for code lengths that over-subscribe the code space.
    bool Build(const quint8* ALengths, int ACount)
    {
        return Fill(ALengths, ACount, [](int ASymbol, int ALength) { return quint16(ASymbol << 4 | ALength); });
    }

    // The next symbol, or -1 where no code matches; bits refilled before.
    int Decode(TDeflateBits& ABits) const
    {
        const quint16 entry = FTable[ABits.Peek() & (FTable.size() - 1)];
        if ((entry & 15) == 0)
            return -1;
        ABits.Take(entry & 15);
        return entry >> 4;
    }

protected:
    // The table of the code, each entry AEntry(symbol, code length).
    template <typename TEntry>
    bool Fill(const quint8* ALengths, int ACount, TEntry&& AEntry)
    {
        int counts[16] = {};
        for (int i = 0; i < ACount; ++i)
            ++counts[ALengths[i]];
        counts[0] = 0;
        FMaxLength = 0;
        int left = 1;
        for (int length = 1; length < 16; ++length) {
            left = 2 * left - counts[length];
            if (left < 0)
                return false;
            if (counts[length] != 0)
                FMaxLength = length;
        }
        int next[16] = {};
        for (int length = 1, code = 0; length < 16; ++length) {
            code = (code + counts[length - 1]) << 1;
            next[length] = code;
        }
        FTable.assign(size_t(1) << FMaxLength, 0);
        for (int symbol = 0; symbol < ACount; ++symbol) {
            const int length = ALengths[symbol];
            if (length == 0)
                continue;
            // Codes are packed from their most significant bit: the table
            // is indexed by them reversed.
            int code = next[length]++;
            int reversed = 0;
            for (int i = 0; i < length; ++i, code >>= 1)
                reversed = reversed << 1 | (code & 1);
            const quint16 entry = AEntry(symbol, length);
            for (size_t at = size_t(reversed); at < FTable.size(); at += size_t(1) << length)
                FTable[at] = entry;
        }
        return true;
    }

    std::vector<quint16> FTable;
    int FMaxLength = 0;
};

// The literal and length code, or the distance code, of a block for walking
// over its symbols: each entry says what the code stands for and how many
// bits it takes with its extra bits, so that a match is passed over with two
// look-ups and no arithmetic. 0 where no code begins, or for a symbol no
// stream may hold.
class TSkipCode : public THuffmanCode
{
public:
    static constexpr quint16 Literal = 0x100;
    static constexpr quint16 Length = 0x200;
    static constexpr quint16 End = 0x400;
    static constexpr quint16 Distance = 0x800;
    static constexpr quint16 BitsMask = 0xFF;

    bool BuildLiterals(const quint8* ALengths, int ACount)
    {
        return Fill(ALengths, ACount, [](int ASymbol, int ALength) -> quint16 {
            if (ASymbol < 256)
                return quint16(Literal | ALength);
            if (ASymbol == 256)
                return quint16(End | ALength);
            // Lengths 265-284 carry 1 to 5 extra bits, four codes each;
            // 286 and 287 stand for nothing.
            if (ASymbol >= 286)
                return 0;
            const int extra = ASymbol >= 265 && ASymbol < 285 ? (ASymbol - 261) / 4 : 0;
            return quint16(Length | (ALength + extra));
        });
    }

    bool BuildDistances(const quint8* ALengths, int ACount)
    {
        // Distances 4-29 carry 1 to 13 extra bits, two codes each; 30 and
        // 31 stand for nothing.
        return Fill(ALengths, ACount, [](int ASymbol, int ALength) -> quint16 {
            if (ASymbol >= 30)
                return 0;
            return quint16(Distance | (ALength + (ASymbol >= 4 ? ASymbol / 2 - 1 : 0)));
        });
    }

    quint16 Lookup(quint64 ABits) const { return FTable[ABits & (FTable.size() - 1)]; }
};

constexpr int kEndOfBlock = 256;
constexpr int kMaxLiteralLength = 286;
constexpr int kMaxDistance = 30;

// Walks the symbols of one compressed block up to its end-of-block code.
// A refill leaves at least 56 bits: three literals (15 bits each at most),
// or a length and a distance with their extra bits (48 at most).
bool SkipSymbols(TDeflateBits& ABits, const TSkipCode& ALiterals, const TSkipCode& ADistances)
{
    for (;;) {
        if (ABits.Overrun())
            return false;
        ABits.Refill();
        quint16 entry = ALiterals.Lookup(ABits.Peek());
        if (entry & TSkipCode::Literal) {
            ABits.Skip(entry & TSkipCode::BitsMask);
            entry = ALiterals.Lookup(ABits.Peek());
            if (entry & TSkipCode::Literal) {
                ABits.Skip(entry & TSkipCode::BitsMask);
                entry = ALiterals.Lookup(ABits.Peek());
                if (entry & TSkipCode::Literal) {
                    ABits.Skip(entry & TSkipCode::BitsMask);
                    continue;
                }
            }
            // What follows may be a match: the bits for all of it.
            ABits.Refill();
        }
        if (entry & TSkipCode::Length) {
            ABits.Skip(entry & TSkipCode::BitsMask);
            const quint16 distance = ADistances.Lookup(ABits.Peek());
            if (!(distance & TSkipCode::Distance))
                return false;
            ABits.Skip(distance & TSkipCode::BitsMask);
            continue;
        }
        if (entry & TSkipCode::End) {
            ABits.Skip(entry & TSkipCode::BitsMask);
            return true;
        }
        return false;
    }
}

// The code tables of a dynamic block, from its header.
bool ReadDynamicCodes(TDeflateBits& ABits, TSkipCode& ALiterals, TSkipCode& ADistances)
{
    static constexpr quint8 kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    ABits.Refill();
    const int literals = int(ABits.Take(5)) + 257;
    const int distances = int(ABits.Take(5)) + 1;
    const int lengthCodes = int(ABits.Take(4)) + 4;
    if (literals > kMaxLiteralLength || distances > kMaxDistance)
        return false;
    quint8 lengths[kMaxLiteralLength + kMaxDistance] = {};
    for (int i = 0; i < lengthCodes; ++i) {
        ABits.Refill();
        lengths[kOrder[i]] = quint8(ABits.Take(3));
    }
    THuffmanCode lengthCode;
    if (!lengthCode.Build(lengths, 19))
        return false;
    std::fill(lengths, lengths + 19, 0);
    const int count = literals + distances;
    for (int i = 0; i < count;) {
        if (ABits.Overrun())
            return false;
        ABits.Refill();
        const int symbol = lengthCode.Decode(ABits);
        if (symbol < 0)
            return false;
        if (symbol < 16) {
            lengths[i++] = quint8(symbol);
            continue;
        }
        // 16 repeats the length before 3-6 times; 17 and 18 give 3-10 and
        // 11-138 zeros.
        quint8 value = 0;
        int repeat = 0;
        if (symbol == 16) {
            if (i == 0)
                return false;
            value = lengths[i - 1];
            repeat = 3 + int(ABits.Take(2));
        } else {
            repeat = symbol == 17 ? 3 + int(ABits.Take(3)) : 11 + int(ABits.Take(7));
        }
        if (i + repeat > count)
            return false;
        std::fill(lengths + i, lengths + i + repeat, value);
        i += repeat;
    }
    return lengths[kEndOfBlock] != 0 && ALiterals.BuildLiterals(lengths, literals) &&
           ADistances.BuildDistances(lengths + literals, distances);
}

// Where the stream's last block starts and where it ends, in bits.
struct TLastBlock
{
    qint64 Start = 0;
    qint64 End = 0;
};

bool FindLastBlock(const uchar* AData, qint64 ASize, TLastBlock& ALast)
{
    TDeflateBits bits(AData, ASize);
    TSkipCode literals;
    TSkipCode distances;
    TSkipCode fixedLiterals;
    TSkipCode fixedDistances;
    bool fixedBuilt = false;
    for (;;) {
        bits.Refill();
        const qint64 start = bits.Position();
        const bool last = bits.Take(1) != 0;
        const quint32 type = bits.Take(2);
        bool ok = false;
        if (type == 0) {
            ok = bits.SkipStored();
        } else if (type == 1) {
            if (!fixedBuilt) {
                quint8 lengths[288];
                std::fill(lengths, lengths + 144, 8);
                std::fill(lengths + 144, lengths + 256, 9);
                std::fill(lengths + 256, lengths + 280, 7);
                std::fill(lengths + 280, lengths + 288, 8);
                fixedLiterals.BuildLiterals(lengths, 288);
                std::fill(lengths, lengths + 32, 5);
                fixedDistances.BuildDistances(lengths, 32);
                fixedBuilt = true;
            }
            ok = SkipSymbols(bits, fixedLiterals, fixedDistances);
        } else if (type == 2) {
            ok = ReadDynamicCodes(bits, literals, distances) && SkipSymbols(bits, literals, distances);
        }
        if (!ok || bits.Overrun())
            return false;
        if (last) {
            ALast.Start = start;
            ALast.End = bits.Position();
            return true;
        }
    }
}

} // namespace

bool gmDeflateMakeJoinable(QByteArray& ARawDeflate)
{
    TLastBlock last;
    if (!FindLastBlock(reinterpret_cast<const uchar*>(ARawDeflate.constData()), ARawDeflate.size(), last))
        return false;
    uchar* data = reinterpret_cast<uchar*>(ARawDeflate.data());
    data[last.Start >> 3] &= uchar(~(1u << (last.Start & 7)));
    // What follows the end in its byte is padding: cleared, it holds the
    // header of the empty stored block (not final, type 0), which then runs
    // to the byte boundary.
    if (last.End & 7)
        data[last.End >> 3] &= uchar((1u << (last.End & 7)) - 1);
    ARawDeflate.truncate(qsizetype((last.End + 7) >> 3));
    if (ARawDeflate.size() < (last.End + 3 + 7) >> 3)
        ARawDeflate.append('\0');
    ARawDeflate.append("\x00\x00\xFF\xFF", 4);
    return true;
}
