#pragma once

// Part of the chain kernel, compiled once per instruction set inside BRISCA_KERNEL_NS (see
// ../ChainKernelBody.h).
//
// Vector types and lane helpers. The lanes of every vector operation are exactly the scalar
// IEEE operations, so a result never depends on how many lanes a build has.

#include <cfloat>
#include <cmath>
#include <cstring>
#include <immintrin.h>

namespace BRISCA_KERNEL_NS
{
inline double flushScalar (double x) noexcept
{
    const double magnitude = std::fabs (x);
    return (magnitude >= DBL_MIN && magnitude <= DBL_MAX) ? x : 0.0;
}

using v2d = double __attribute__ ((vector_size (16)));
using v2l = long long __attribute__ ((vector_size (16)));
using v4d = double __attribute__ ((vector_size (32)));
using v4l = long long __attribute__ ((vector_size (32)));
using v4f = float __attribute__ ((vector_size (16)));

inline v2d splat (double x) { return v2d { x, x }; }
inline v4d splat4 (double x) { return v4d { x, x, x, x }; }
inline v2d asDouble (v2l x) { return reinterpret_cast<v2d> (x); }
inline v2l asBits (v2d x) { return reinterpret_cast<v2l> (x); }
inline v4d asDouble (v4l x) { return reinterpret_cast<v4d> (x); }
inline v4l asBits (v4d x) { return reinterpret_cast<v4l> (x); }

inline v4d load4 (const void* p)
{
    v4d v;
    std::memcpy (&v, p, sizeof v);
    return v;
}

inline void store4 (void* p, v4d v) { std::memcpy (p, &v, sizeof v); }

// The host's samples, float or double, as doubles: widening is exact, and narrowing rounds as a
// conversion of each value does.
inline v4d loadSamples (const double* p) { return load4 (p); }

inline v4d loadSamples (const float* p)
{
    v4f f;
    std::memcpy (&f, p, sizeof f);
    return __builtin_convertvector (f, v4d);
}

inline void storeSamples (double* p, v4d v) { store4 (p, v); }

inline void storeSamples (float* p, v4d v)
{
    const v4f f = __builtin_convertvector (v, v4f);
    std::memcpy (p, &f, sizeof f);
}

inline v4d join (v2d lo, v2d hi) { return __builtin_shufflevector (lo, hi, 0, 1, 2, 3); }
inline v2d low (v4d x) { return __builtin_shufflevector (x, x, 0, 1); }
inline v2d high (v4d x) { return __builtin_shufflevector (x, x, 2, 3); }

inline v2d magnitude (v2d x)
{
    return asDouble (asBits (x) & v2l { 0x7fffffffffffffffLL, 0x7fffffffffffffffLL });
}

inline v4d magnitude4 (v4d x) { return asDouble (asBits (x) & (v4l {} + 0x7fffffffffffffffLL)); }

// Keeps x where lo <= |x| and |x| <= hi (or < hi), else +0. Written with SSE2 intrinsics
// because the compiler turns the plain vector form into per-lane branches.
template <bool IncludeHigh>
inline v2d keepMagnitudeWithin (v2d x, double lo, double hi)
{
    const __m128d v = static_cast<__m128d> (x);
    const __m128d m = _mm_and_pd (v, _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL)));
    const __m128d upper = IncludeHigh ? _mm_cmple_pd (m, _mm_set1_pd (hi)) : _mm_cmplt_pd (m, _mm_set1_pd (hi));
    const __m128d keep = _mm_and_pd (_mm_cmple_pd (_mm_set1_pd (lo), m), upper);
    return static_cast<v2d> (_mm_and_pd (v, keep));
}

inline v2d flush2 (v2d x) { return keepMagnitudeWithin<true> (x, DBL_MIN, DBL_MAX); }

// All ones where DBL_MIN <= |x| <= DBL_MAX, the values flushing keeps.
inline v4l normalMask (v4d x)
{
#ifdef __AVX2__
    // On the bits: |x| + 0x7ff0... lands below 0xffe0... (as a signed number) exactly for the
    // normal finite magnitudes; zero and subnormals wrap to positive, infinities and NaN above.
    using v4u = unsigned long long __attribute__ ((vector_size (32)));
    const v4u magnitudeBits = reinterpret_cast<v4u> (asBits (x)) & 0x7fffffffffffffffULL;
    const v4l shifted = reinterpret_cast<v4l> (magnitudeBits + 0x7ff0000000000000ULL);
    return shifted < static_cast<long long> (0xffe0000000000000ULL);
#else
    const v4d m = magnitude4 (x);
    return (m >= splat4 (DBL_MIN)) & (m <= splat4 (DBL_MAX));
#endif
}

inline v4d keepWhere (v4d x, v4l mask) { return asDouble (asBits (x) & mask); }

inline v4d flush4 (v4d x) { return keepWhere (x, normalMask (x)); }

// Zero, subnormal, non-finite and absurdly loud (1e5 and up) samples are processed as 0.
inline v4d clean4 (v4d x)
{
    const v4d m = magnitude4 (x);
    return asDouble (asBits (x) & ((m >= splat4 (DBL_MIN)) & (m < splat4 (100000.0))));
}

// a > b ? a : b and a < b ? a : b, lane by lane (b where either is NaN), as the ternaries give.
inline v4d maximum (v4d a, v4d b)
{
#ifdef __AVX__
    return static_cast<v4d> (_mm256_max_pd (static_cast<__m256d> (a), static_cast<__m256d> (b)));
#else
    return a > b ? a : b;
#endif
}

inline v4d minimum (v4d a, v4d b)
{
#ifdef __AVX__
    return static_cast<v4d> (_mm256_min_pd (static_cast<__m256d> (a), static_cast<__m256d> (b)));
#else
    return a < b ? a : b;
#endif
}

inline bool allSet (v4l mask)
{
#ifdef __AVX__
    return _mm256_movemask_pd (static_cast<__m256d> (asDouble (mask))) == 15;
#else
    return (mask[0] & mask[1] & mask[2] & mask[3]) != 0;
#endif
}

inline v2d cleanInput2 (v2d x) { return keepMagnitudeWithin<false> (x, DBL_MIN, 100000.0); }

// Negates lane 0 only (exact: a sign flip).
inline v2d negateLow (v2d x)
{
    return asDouble (asBits (x) ^ v2l { static_cast<long long> (0x8000000000000000ULL), 0 });
}

inline v2d negateHigh (v2d x)
{
    return asDouble (asBits (x) ^ v2l { 0, static_cast<long long> (0x8000000000000000ULL) });
}

inline v2d swapLanes (v2d x) { return v2d { x[1], x[0] }; }
} // namespace BRISCA_KERNEL_NS
