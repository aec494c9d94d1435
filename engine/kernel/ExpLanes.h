#pragma once

// Part of the chain kernel, compiled once per instruction set inside BRISCA_KERNEL_NS (see
// ../ChainKernelBody.h).
//
// The gains of a slice: exp of the attack-smoothed reductions, in vector lanes with libm's own
// arithmetic where that is proven, else through libm.

#include "ChainConstants.h"
#include "ExpReplica.h"
#include "kernel/Vectors.h"

namespace BRISCA_KERNEL_NS
{
// exp as libm computes it (see ExpReplica.h), in four lanes.
#ifdef __FMA__
inline v4d multiplyAdd (v4d a, v4d b, v4d c)
{
    return static_cast<v4d> (_mm256_fmadd_pd (static_cast<__m256d> (a), static_cast<__m256d> (b), static_cast<__m256d> (c)));
}
#endif

template <bool Fused>
inline v4d expLanes (v4d x)
{
    using namespace expReplica;
    v4d kd, r, tmp;
#ifdef __FMA__
    if constexpr (Fused)
        kd = multiplyAdd (x, splat4 (invLn2N), splat4 (shift));
    else
#endif
        kd = x * splat4 (invLn2N) + splat4 (shift);
    const v4l ki = asBits (kd);
    kd = kd - splat4 (shift);
#ifdef __FMA__
    if constexpr (Fused)
        r = multiplyAdd (kd, splat4 (negLn2LoN), multiplyAdd (kd, splat4 (negLn2HiN), x));
    else
#endif
        r = (x + kd * splat4 (negLn2HiN)) + kd * splat4 (negLn2LoN);

    // As in libm, the index and the scale are taken from the bits as unsigned numbers: the shift
    // and the sum wrap around, as they must.
    using v4u = unsigned long long __attribute__ ((vector_size (32)));
    const v4u bits = reinterpret_cast<v4u> (ki);
    const v4u index = (bits & 127) << 1;
    const v4u top = bits << 45;
    v4d tail;
    v4u scaleBits;
#ifdef __AVX2__
    tail = static_cast<v4d> (_mm256_i64gather_pd (reinterpret_cast<const double*> (table), reinterpret_cast<__m256i> (index), 8));
    scaleBits = reinterpret_cast<v4u> (_mm256_i64gather_epi64 (reinterpret_cast<const long long*> (table + 1), reinterpret_cast<__m256i> (index), 8)) + top;
#else
    for (int j = 0; j < 4; ++j)
    {
        // The table holds bit patterns; a lane's address cannot be taken, so through a double.
        const std::uint64_t t = table[index[j]];
        double bits;
        std::memcpy (&bits, &t, sizeof t);
        tail[j] = bits;
        scaleBits[j] = table[index[j] + 1] + top[j];
    }
#endif
    const v4d r2 = r * r;
    const v4d scale = asDouble (reinterpret_cast<v4l> (scaleBits));
    v4d result;
#ifdef __FMA__
    if constexpr (Fused)
    {
        tmp = multiplyAdd (r2 * r2, multiplyAdd (r, splat4 (c5), splat4 (c4)),
                           multiplyAdd (multiplyAdd (r, splat4 (c3), splat4 (c2)), r2, tail + r));
        result = multiplyAdd (scale, tmp, scale);
    }
    else
#endif
    {
        tmp = ((tail + r) + r2 * (splat4 (c2) + r * splat4 (c3))) + r2 * r2 * (splat4 (c4) + r * splat4 (c5));
        result = scale + scale * tmp;
    }

    // Beyond the fast path: libm returns 1 + x for tiny x, and the rest is left to libm.
    const v4d size = magnitude4 (x);
    const v4l fast = (size >= splat4 (smallest)) & (size < splat4 (largest));
    if (__builtin_expect (! allSet (fast), 0))
        for (int j = 0; j < 4; ++j)
            if (fast[j] == 0)
                result[j] = size[j] < smallest ? 1.0 + x[j] : std::exp (x[j]);
    return result;
}

// Gains of attack-smoothed reductions: exp (max (-160, -smoothed) / 20 ln 10), at most 1 when
// the ratio compresses.
inline double gainArgument (double smoothedDb)
{
    const double gainDb = -160.0 > -smoothedDb ? -160.0 : -smoothedDb;
    return gainDb / 20.0 * ln10Single;
}

template <bool Fused>
void replicaGains (const double* smoothedDb, double* gains, int count, bool limitToUnity)
{
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const v4d negated = -load4 (smoothedDb + i);
        const v4d gainDb = maximum (splat4 (-160.0), negated); // -160 > -s ? -160 : -s
        v4d g = expLanes<Fused> (gainDb / splat4 (20.0) * splat4 (ln10Single));
        if (limitToUnity)
            g = minimum (splat4 (1.0), g); // 1 < g ? 1 : g
        store4 (gains + i, g);
    }
    for (; i < count; ++i)
    {
        const double g = std::exp (gainArgument (smoothedDb[i]));
        gains[i] = (limitToUnity && g > 1.0) ? 1.0 : g;
    }
}

void gainsOf (const double* smoothedDb, double* gains, int count, bool limitToUnity, ChainExpPath path) noexcept
{
#ifdef __FMA__
    if (path == ChainExpPath::fusedRounding)
        return replicaGains<true> (smoothedDb, gains, count, limitToUnity);
#endif
    if (path == ChainExpPath::separateRounding)
        return replicaGains<false> (smoothedDb, gains, count, limitToUnity);
    for (int i = 0; i < count; ++i)
    {
        // exp (-0) is exactly 1 in every libm.
        const double g = smoothedDb[i] == 0.0 ? 1.0 : std::exp (gainArgument (smoothedDb[i]));
        gains[i] = (limitToUnity && g > 1.0) ? 1.0 : g;
    }
}
} // namespace BRISCA_KERNEL_NS
