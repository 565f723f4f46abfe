#pragma once

// The search's inner loop, written once over the vector operations of a CPU: base_model.cpp
// instantiates it with SSE2, search_avx2.cpp (built for AVX2) with AVX2. It includes nothing but the
// vector intrinsics and has internal linkage, so no function compiled for AVX2 can stand in for one a
// CPU without it runs.

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace {

inline char FoldAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// An ASCII letter in one case or the other is the lower-case letter once 0x20 is set in it, and no other
// byte is; any other byte of the search is looked for as it is.
inline char FoldBit(char folded)
{
    return folded >= 'a' && folded <= 'z' ? '\x20' : '\0';
}

#if defined(__SSE2__)
struct Sse2
{
    using V = __m128i;
    static constexpr int Width = 16;
    static V Set(char c) { return _mm_set1_epi8(c); }
    static V Load(const char *p) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)); }
    static V Holds(V v, V fold, V lower) { return _mm_cmpeq_epi8(_mm_or_si128(v, fold), lower); }
    static V And(V a, V b) { return _mm_and_si128(a, b); }
    static V Or(V a, V b) { return _mm_or_si128(a, b); }
    static std::uint64_t Mask(V v) { return std::uint32_t(_mm_movemask_epi8(v)); }
};
#endif

#if defined(__AVX2__)
struct Avx2
{
    using V = __m256i;
    static constexpr int Width = 32;
    static V Set(char c) { return _mm256_set1_epi8(c); }
    static V Load(const char *p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p)); }
    static V Holds(V v, V fold, V lower) { return _mm256_cmpeq_epi8(_mm256_or_si256(v, fold), lower); }
    static V And(V a, V b) { return _mm256_and_si256(a, b); }
    static V Or(V a, V b) { return _mm256_or_si256(a, b); }
    static std::uint64_t Mask(V v) { return std::uint32_t(_mm256_movemask_epi8(v)); }
};
#endif

// Where the folded needle (n > 0 bytes) first lies wholly in [from, end), ASCII letters of the text
// compared without regard to case; nullptr where nowhere. The places that hold the needle's first letter
// with its last one n - 1 bytes on are found a vector at a time, 64 bytes a round, and the rest of the
// needle is compared only there: a search that finds nothing is about a pass over the bytes, even where
// every entry holds the first letter.
template <typename Ops> const char *FindFolded(const char *needle, std::ptrdiff_t n, const char *from, const char *end)
{
    if (end - from < n)
        return nullptr;
    const char first = needle[0];
    const char lastLetter = needle[n - 1];
    const char firstFold = FoldBit(first);
    const char lastFold = FoldBit(lastLetter);
    const auto middleMatches = [&](const char *at) {
        for (std::ptrdiff_t i = 1; i < n - 1; ++i) {
            if (FoldAscii(at[i]) != needle[i])
                return false;
        }
        return true;
    };
    const char *const last = end - n; // the last place a match can begin
    const char *p = from;
    using V = typename Ops::V;
    constexpr int W = Ops::Width;
    const V headFold = Ops::Set(firstFold), head = Ops::Set(first);
    const V tailFold = Ops::Set(lastFold), tail = Ops::Set(lastLetter);
    const auto candidates = [&](const char *at) {
        return Ops::And(Ops::Holds(Ops::Load(at), headFold, head), Ops::Holds(Ops::Load(at + n - 1), tailFold, tail));
    };
    const auto matchIn = [&](const char *at, std::uint64_t mask) -> const char * {
        for (; mask; mask &= mask - 1) {
            const char *const place = at + __builtin_ctzll(mask);
            if (middleMatches(place))
                return place;
        }
        return nullptr;
    };
    for (; last - p >= 63; p += 64) {
        // The first vector alone first: where most entries match, they do near their beginning.
        if (const char *found = matchIn(p, Ops::Mask(candidates(p))))
            return found;
        V any = candidates(p + W);
        for (int k = 2; k < 64 / W; ++k)
            any = Ops::Or(any, candidates(p + k * W));
        if (!Ops::Mask(any))
            continue;
        for (int k = 1; k < 64 / W; ++k) {
            if (const char *found = matchIn(p + k * W, Ops::Mask(candidates(p + k * W))))
                return found;
        }
    }
    for (; last - p >= W - 1; p += W) {
        if (const char *found = matchIn(p, Ops::Mask(candidates(p))))
            return found;
    }
    for (; p <= last; ++p) {
        if (char(p[0] | firstFold) == first && char(p[n - 1] | lastFold) == lastLetter && middleMatches(p))
            return p;
    }
    return nullptr;
}

// The same without vectors.
inline const char *FindFoldedBytes(const char *needle, std::ptrdiff_t n, const char *from, const char *end)
{
    const char firstFold = FoldBit(needle[0]);
    for (const char *p = from; end - p >= n; ++p) {
        if (char(p[0] | firstFold) != needle[0])
            continue;
        std::ptrdiff_t i = 1;
        while (i < n && FoldAscii(p[i]) == needle[i])
            ++i;
        if (i == n)
            return p;
    }
    return nullptr;
}

} // namespace
