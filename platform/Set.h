/*
 * Keeps the set in one 64-bit word, so union, difference, intersection and the subset test are
 * single bitwise operations. Enumeration values enter through Bit(), raw masks through FromMask(),
 * which also builds the results of +, - and *.
 */
#pragma once
// A set of values of one enumeration, stored as a bit mask where bit n stands
// for the enumeration value n (the layout the native format writes).

#include <bitset>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

template <typename E, int N = 64>
class TuiSet
{
    static_assert(std::is_enum_v<E>, "TuiSet holds enumeration values");
    static_assert(N > 0 && N <= 64, "TuiSet holds at most 64 values");

public:
    constexpr TuiSet() = default;
    constexpr TuiSet(std::initializer_list<E> values)
    {
        for (E v : values)
            FBits |= Bit(v);
    }
    // Bits at N and above are dropped: with N = 3 a mask of 15 becomes 7.
    static constexpr TuiSet FromMask(std::uint64_t mask)
    {
        TuiSet s;
        s.FBits = mask & AllBits();
        return s;
    }

    constexpr bool Contains(E v) const { return (FBits & Bit(v)) != 0; }
    constexpr bool IsEmpty() const { return FBits == 0; }
    constexpr std::uint64_t Mask() const { return FBits; }
    constexpr int Count() const { return std::bitset<64>(FBits).count(); }

    constexpr TuiSet& Include(E v) { FBits |= Bit(v); return *this; }
    constexpr TuiSet& Exclude(E v) { FBits &= ~Bit(v); return *this; }
    constexpr void Clear() { FBits = 0; }

    constexpr TuiSet operator+(TuiSet o) const { return FromMask(FBits | o.FBits); }
    // The complement also sets bits outside the set, but the AND clears them again: 3 & ~2 = 1.
    constexpr TuiSet operator-(TuiSet o) const { return FromMask(FBits & ~o.FBits); }
    constexpr TuiSet operator*(TuiSet o) const { return FromMask(FBits & o.FBits); }
    constexpr TuiSet& operator+=(TuiSet o) { FBits |= o.FBits; return *this; }
    constexpr TuiSet& operator-=(TuiSet o) { FBits &= ~o.FBits; return *this; }
    constexpr TuiSet& operator*=(TuiSet o) { FBits &= o.FBits; return *this; }
    constexpr bool operator==(const TuiSet&) const = default;
    // Subset test (Delphi's "<=").
    constexpr bool IsSubsetOf(TuiSet o) const { return (FBits & ~o.FBits) == 0; }
    constexpr bool Intersects(TuiSet o) const { return (FBits & o.FBits) != 0; }

private:
    // Shifting a 64-bit one by 64 is undefined, so N == 64 is answered apart; N = 3 gives 8 - 1 =
    // 7.
    static constexpr std::uint64_t AllBits() { return N == 64 ? ~std::uint64_t(0) : ((std::uint64_t(1) << N) - 1); }
    // The value is the shift count, so it must lie in 0 to 63.
    static constexpr std::uint64_t Bit(E v) { return std::uint64_t(1) << static_cast<unsigned>(v); }
    std::uint64_t FBits = 0;
};
