#pragma once

#ifdef __SSE2__
#include <immintrin.h>
#endif

// Code that ran before (a library's own AVX code that does not clear up after itself) can leave the
// upper halves of the AVX registers in use; every SSE instruction after that then waits on them, and
// a pass over a million entries takes twice its time on many CPUs. Clearing them first costs one
// instruction, where the CPU has them.
#if defined(__SSE2__) && !defined(__AVX__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx"))) inline void ClearUpperRegisterHalves()
{
    _mm256_zeroupper();
}

inline void BeforeSsePass()
{
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx)
        ClearUpperRegisterHalves();
}
#else
inline void BeforeSsePass() {}
#endif
