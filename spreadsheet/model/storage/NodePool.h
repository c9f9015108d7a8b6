#pragma once
// The node store of the B+ tree core (BPlusTree.h), and at the end the search
// within its nodes and the moves of their entries:
// nodes named by 32-bit positions (a child link costs four bytes, not eight)
// in chunks that never move, so a growing tree neither copies its nodes nor
// touches their memory twice. The chunks double in size (1, 1, 2, 4, ...
// nodes): a small tree (the hidden runs of a sheet that has a few, the
// look-up of a short list) takes a node or two, a large one a few dozen
// allocations, and finding a node is one bit count. A chunk's memory is left
// untouched until its nodes are used. Freed positions are reused.
//
// TNode must be an aggregate of plain data with a Size member, which New
// sets to 0; the tree writes every other field before reading it.

#include <QtGlobal>
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

template <typename TNode>
class TgmNodePool
{
    static_assert(std::is_trivially_copyable_v<TNode> && std::is_trivially_destructible_v<TNode>);

public:
    TgmNodePool() = default;
    ~TgmNodePool() { Clear(); }
    TgmNodePool(const TgmNodePool& AOther) { *this = AOther; }
    TgmNodePool& operator=(const TgmNodePool& AOther)
    {
        if (this == &AOther)
            return *this;
        Clear();
        for (int chunk = 0; chunk < AOther.FChunkCount; ++chunk) {
            const qint32 first = ChunkStart(chunk);
            const qint32 used = std::min(ChunkSize(chunk), AOther.FSize - first);
            FChunks[chunk] = Allocate(ChunkSize(chunk));
            std::copy_n(AOther.FChunks[chunk], std::max(used, 0), FChunks[chunk]);
        }
        FChunkCount = AOther.FChunkCount;
        FSize = AOther.FSize;
        FFree = AOther.FFree;
        return *this;
    }
    TgmNodePool(TgmNodePool&& AOther) noexcept { *this = std::move(AOther); }
    TgmNodePool& operator=(TgmNodePool&& AOther) noexcept
    {
        if (this == &AOther)
            return *this;
        Clear();
        std::copy_n(AOther.FChunks, AOther.FChunkCount, FChunks);
        FChunkCount = AOther.FChunkCount;
        FSize = AOther.FSize;
        FFree = std::move(AOther.FFree);
        AOther.FChunkCount = 0;
        AOther.FSize = 0;
        AOther.FFree.clear();
        return *this;
    }

    TNode& operator[](qint32 AId) { return At(AId); }
    const TNode& operator[](qint32 AId) const { return const_cast<TgmNodePool*>(this)->At(AId); }
    qint32 New()
    {
        qint32 id;
        if (!FFree.empty()) {
            id = FFree.back();
            FFree.pop_back();
        } else {
            if (FChunkCount == 0 || FSize == ChunkStart(FChunkCount - 1) + ChunkSize(FChunkCount - 1)) {
                FChunks[FChunkCount] = Allocate(ChunkSize(FChunkCount));
                ++FChunkCount;
            }
            id = FSize++;
        }
        At(id).Size = 0;
        return id;
    }
    void Free(qint32 AId) { FFree.push_back(AId); }
    void Clear()
    {
        for (int chunk = 0; chunk < FChunkCount; ++chunk)
            ::operator delete(FChunks[chunk]);
        FChunkCount = 0;
        FFree.clear();
        FSize = 0;
    }

private:
    // Chunk 0 holds node 0, chunk c > 0 the nodes 2^(c-1) .. 2^c - 1.
    static int ChunkOf(qint32 AId) { return std::bit_width(quint32(AId)); }
    static qint32 ChunkStart(int AChunk) { return AChunk == 0 ? 0 : qint32(1) << (AChunk - 1); }
    static qint32 ChunkSize(int AChunk) { return AChunk == 0 ? 1 : qint32(1) << (AChunk - 1); }
    static TNode* Allocate(qint32 ACount)
    {
        // Plain storage: the nodes are plain data, which the storage
        // provides without a constructor writing every page.
        return static_cast<TNode*>(::operator new(std::size_t(ACount) * sizeof(TNode)));
    }
    TNode& At(qint32 AId)
    {
        const int chunk = ChunkOf(AId);
        return FChunks[chunk][AId - ChunkStart(chunk)];
    }

    TNode* FChunks[33] = {};
    int FChunkCount = 0;
    qint32 FSize = 0;
    std::vector<qint32> FFree;
};

// The number of the first ACount keys that are < AKey (<= with
// AOrEqual): where AKey goes among a node's sorted keys. A plain count reads the
// keys in parallel and vectorises; a bisection would wait on each line.
template <bool AOrEqual>
int gmCountKeysBelow(const qint32* AKeys, int ACount, qint32 AKey)
{
    int i = 0;
    int below = 0;
#ifdef __SSE2__
    // Four keys a step: each comparison leaves -1 in the lanes that
    // count (above, for AOrEqual, which then counts the rest).
    const __m128i key = _mm_set1_epi32(AKey);
    __m128i sum = _mm_setzero_si128();
    for (; i + 4 <= ACount; i += 4) {
        const __m128i keys = _mm_loadu_si128(reinterpret_cast<const __m128i*>(AKeys + i));
        sum = _mm_add_epi32(sum, AOrEqual ? _mm_cmpgt_epi32(keys, key) : _mm_cmplt_epi32(keys, key));
    }
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0x4e));
    sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, 0xb1));
    below = AOrEqual ? i + _mm_cvtsi128_si32(sum) : -_mm_cvtsi128_si32(sum);
#endif
    for (; i < ACount; ++i)
        below += AOrEqual ? AKeys[i] <= AKey : AKeys[i] < AKey;
    return below;
}

// Copies ACount items of plain data; the ranges may overlap (a node opens a
// gap or closes one within its own arrays). No call for one item or none:
// placing an entry at the end of a leaf moves nothing.
template <typename T>
void gmMoveItems(const T* ASource, int ACount, T* ATarget)
{
    static_assert(std::is_trivially_copyable_v<T>);
    if (ACount > 1)
        std::memmove(ATarget, ASource, std::size_t(ACount) * sizeof(T));
    else if (ACount == 1)
        *ATarget = *ASource;
}
