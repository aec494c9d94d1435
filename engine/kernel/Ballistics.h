#pragma once

// Part of the chain kernel, compiled once per instruction set inside BRISCA_KERNEL_NS (see
// ../ChainKernelBody.h).
//
// The release and attack stages of a channel's reduction.

#include "ChainConstants.h"
#include "kernel/Vectors.h"

namespace BRISCA_KERNEL_NS
{
// All ones in lane 0 where flushing keeps x (DBL_MIN <= |x| <= DBL_MAX).
inline __m128d keptScalar (__m128d x)
{
#ifdef __AVX2__
    // The bit trick of normalMask.
    const __m128i magnitudeBits = _mm_and_si128 (_mm_castpd_si128 (x), _mm_set1_epi64x (0x7fffffffffffffffLL));
    const __m128i shifted = _mm_add_epi64 (magnitudeBits, _mm_set1_epi64x (0x7ff0000000000000LL));
    return _mm_castsi128_pd (_mm_cmpgt_epi64 (_mm_set1_epi64x (static_cast<long long> (0xffe0000000000000ULL)), shifted));
#else
    const __m128d m = _mm_and_pd (x, _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL)));
    return _mm_and_pd (_mm_cmple_sd (_mm_set_sd (DBL_MIN), m), _mm_cmple_sd (m, _mm_set_sd (DBL_MAX)));
#endif
}

// The coefficients of the ballistics, in registers for the loop.
struct Decay
{
    __m128d release, releaseRest, attack, attackRest, slowAttack, slowAttackRest;

    explicit Decay (const ChainConstants& k)
        : release (_mm_set_sd (k.release)), releaseRest (_mm_set_sd (k.releaseRest)),
          attack (_mm_set_sd (k.attack)), attackRest (_mm_set_sd (k.attackRest)),
          slowAttack (_mm_set_sd (k.slowAttack)), slowAttackRest (_mm_set_sd (k.slowAttackRest))
    {
    }
};

// Release stage, then attack stage, per channel. The values are kept unflushed with the masks
// that flush them. With Speculative, the decay products take the unflushed value and are masked
// afterwards, so they do not wait for the flush: a coefficient that is finite and not negative
// times a flushed +0 is +0, exactly what the mask leaves.
struct Ballistics
{
    __m128d heldRaw, heldKept, smoothedRaw, smoothedKept; // lane 0

    // From the engine's values, flushed on the way in.
    static Ballistics from (double held, double smoothed)
    {
        Ballistics b;
        b.heldRaw = _mm_set_sd (held);
        b.heldKept = keptScalar (b.heldRaw);
        b.smoothedRaw = _mm_set_sd (smoothed);
        b.smoothedKept = keptScalar (b.smoothedRaw);
        return b;
    }

    double held() const { return _mm_cvtsd_f64 (_mm_and_pd (heldRaw, heldKept)); }
    double smoothed() const { return _mm_cvtsd_f64 (_mm_and_pd (smoothedRaw, smoothedKept)); }

    template <bool Speculative>
    static __m128d decay (__m128d raw, __m128d kept, __m128d coefficient)
    {
        return Speculative ? _mm_and_pd (_mm_mul_sd (coefficient, raw), kept) : _mm_mul_sd (coefficient, _mm_and_pd (raw, kept));
    }

    template <bool Speculative>
    void step (const Decay& d, double r, bool slow)
    {
        const __m128d reduction = _mm_set_sd (r);
        const __m128d h = _mm_add_sd (_mm_mul_sd (d.releaseRest, reduction), decay<Speculative> (heldRaw, heldKept, d.release));
        // A rising reduction is taken at once, a falling one decays: r > h ? r : h.
        const __m128d newHeld = _mm_max_sd (reduction, h);
        const __m128d attack = slow ? d.slowAttack : d.attack, attackRest = slow ? d.slowAttackRest : d.attackRest;
        smoothedRaw = _mm_add_sd (_mm_mul_sd (attackRest, newHeld), decay<Speculative> (smoothedRaw, smoothedKept, attack));
        smoothedKept = keptScalar (smoothedRaw);
        heldRaw = newHeld;
        heldKept = keptScalar (newHeld);
    }
};
} // namespace BRISCA_KERNEL_NS
