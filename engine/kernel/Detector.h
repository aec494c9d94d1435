#pragma once

// Part of the chain kernel, compiled once per instruction set inside BRISCA_KERNEL_NS (see
// ../ChainKernelBody.h).
//
// The compressor's serial stage for a slice: RMS windows moved on, detector, static curve, link
// and ballistics, frame by frame.

#include "ChainConstants.h"
#include "kernel/Ballistics.h"
#include "kernel/Curves.h"
#include "kernel/Limiter.h"

namespace BRISCA_KERNEL_NS
{
struct CoreState
{
    Ballistics channel[2];
    PreviousCurves previous;
    Limiter limiter;
    double* rings[2];
    v2d sums, outgoing;
    int index, window;
    double lastSum2 = 0.0, lastInput2 = 0.0;
};

// Where a slice's detector samples come from: the chain's own signal w (less the split band
// when the split is on) times the input gain, worked out as the windows take them, or the side
// chain's samples, already in the detector buffer.
template <bool Split>
struct ScaledDetector
{
    static constexpr bool computed = true;
    const v2d* w;
    const v2d* bypass;
    v2d gain;

    v2d at (int i) const { return (Split ? w[i] - bypass[i] : w[i]) * gain; }
    v4d pairAt (int i) const
    {
        const v4d source = Split ? load4 (w + i) - load4 (bypass + i) : load4 (w + i);
        return source * join (gain, gain);
    }
};

struct GivenDetector
{
    static constexpr bool computed = false;
    const v2d* d;

    v2d at (int i) const { return d[i]; }
    v4d pairAt (int i) const { return load4 (d + i); }
};

// The RMS windows moved on by one slice: each frame's detector samples (written to d on the way
// when the source computes them) enter the windows as their positive half-wave g, and delta is
// what the frame adds to the running sums (g^2 - outgoing^2, added to the sums in the serial loop
// below, in the literal order).
inline v4d positiveHalf (v4d d) { return asDouble (asBits (d) & ~(d < splat4 (1e-11))); }

// Not inlined: one copy per source serves every block variant, and the call is once a slice.
template <typename Source>
__attribute__ ((noinline)) void windowSlice (CoreState& st, const Source& source, v2d* d, v2d* delta, int n)
{
    double* const ring0 = st.rings[0];
    double* const ring1 = st.rings[1];
    int position = st.index; // the position written last
    v2d outgoing = st.outgoing;
    for (int i = 0; i < n;)
    {
        if (++position >= st.window)
            position = 0;
        const int run = n - i < st.window - position ? n - i : st.window - position;
        int j = 0;
        for (; j + 4 <= run; j += 4)
        {
            const v4d d01 = source.pairAt (i + j), d23 = source.pairAt (i + j + 2);
            if constexpr (Source::computed)
            {
                store4 (d + i + j, d01);
                store4 (d + i + j + 2, d23);
            }
            const v4d g0 = positiveHalf (__builtin_shufflevector (d01, d23, 0, 2, 4, 6));
            const v4d g1 = positiveHalf (__builtin_shufflevector (d01, d23, 1, 3, 5, 7));
            const v4d out0 = load4 (ring0 + position + j), out1 = load4 (ring1 + position + j);
            store4 (ring0 + position + j, g0);
            store4 (ring1 + position + j, g1);
            const v4d delta0 = g0 * g0 - out0 * out0, delta1 = g1 * g1 - out1 * out1;
            store4 (delta + i + j, __builtin_shufflevector (delta0, delta1, 0, 4, 1, 5));
            store4 (delta + i + j + 2, __builtin_shufflevector (delta0, delta1, 2, 6, 3, 7));
            outgoing = v2d { out0[3], out1[3] };
        }
        for (; j < run; ++j)
        {
            const v2d x = source.at (i + j);
            if constexpr (Source::computed)
                d[i + j] = x;
            const v2d g = static_cast<v2d> (_mm_andnot_pd (_mm_cmplt_pd (x, _mm_set1_pd (1e-11)), x));
            outgoing = v2d { ring0[position + j], ring1[position + j] };
            ring0[position + j] = g[0];
            ring1[position + j] = g[1];
            delta[i + j] = g * g - outgoing * outgoing;
        }
        i += run;
        position += run - 1;
    }
    st.index = position;
    st.outgoing = outgoing;
}

// Curve, link and ballistics for one slice: the attack-smoothed reduction of each frame, one
// per frame where the channels share it (or in mono), else a pair per frame.
template <bool Stereo, bool MidSide, bool SharedGain, bool PeakOnly, bool Speculative>
void detectSlice (CoreState& st, const ChainConstants& k, const v2d* d, const v2d* delta, double* smoothed, int n)
{
    // Everything the loop reads is copied to locals: the compiler cannot keep fields of k or st
    // in registers across the stores below.
    const __m128d belowKnee = _mm_set1_pd (k.belowKnee);
    const Decay decay (k);
    const v2d windowLength = splat (k.windowLength), rms = splat (k.rms), peakShare = splat (k.peakShare);
    v2d sums = st.sums;
    Ballistics channel0 = st.channel[0], channel1 = st.channel[1];
    // Frames certainly below the knee in both channels only leave their detectors for the
    // previous curves, written out when something reads them.
    bool bothBelow = false;
    v2d belowDetector {};
    auto settlePrevious = [&] {
        if (bothBelow)
        {
            st.previous.belowKnee (0, belowDetector[0]);
            st.previous.belowKnee (1, belowDetector[1]);
            bothBelow = false;
        }
    };

    for (int i = 0; i < n; ++i)
    {
        sums = delta[i] + sums;

        // A detector sample of exactly 0 reads -160 dB, like a blended value of 0.
        v2d detector;
        if constexpr (PeakOnly)
        {
            // The RMS term is exactly +0 and the peak share exactly 1, as long as the window's
            // sum is finite; sum - sum adds that +0, or the NaN an overflowed sum gives.
            detector = static_cast<v2d> (_mm_andnot_pd (_mm_cmpeq_pd (d[i], _mm_setzero_pd()), magnitude (d[i]) + (sums - sums)));
        }
        else
        {
            const v2d blended = static_cast<v2d> (_mm_sqrt_pd (magnitude (sums) / windowLength)) * rms + peakShare * magnitude (d[i]);
            detector = static_cast<v2d> (_mm_andnot_pd (_mm_cmpeq_pd (d[i], _mm_setzero_pd()), blended));
        }
        const int belowMask = _mm_movemask_pd (_mm_cmplt_pd (detector, belowKnee));

        if constexpr (Stereo)
        {
            LinkedReductions linked { 0.0, 0.0 };
            if (belowMask == 3)
            {
                // Both certainly below the knee: no reduction, curves pending.
                bothBelow = true;
                belowDetector = detector;
            }
            else
            {
                settlePrevious();
                linked = linkStereo<MidSide> (st.previous, k, detector, belowMask);
            }

            channel0.step<Speculative> (decay, linked.r0, linked.slow);
            if constexpr (SharedGain)
            {
                channel1 = channel0;
                smoothed[i] = channel0.smoothed();
            }
            else
            {
                channel1.step<Speculative> (decay, linked.r1, linked.slow);
                smoothed[2 * i] = channel0.smoothed();
                smoothed[2 * i + 1] = channel1.smoothed();
            }
        }
        else
        {
            Detection det;
            bool slow = false;
            if (belowMask & 1)
            {
                st.previous.belowKnee (0, detector[0]);
            }
            else
            {
                det = curveFor (k, detector[0]);
                slow = det.inKneeCentre && det.curve >= st.previous.get (0);
                st.previous.set (0, det.curve);
            }
            channel0.step<Speculative> (decay, det.reduction, slow);
            smoothed[i] = channel0.smoothed();
        }
    }
    settlePrevious();
    st.sums = sums;
    st.channel[0] = channel0;
    st.channel[1] = channel1;
    if constexpr (! Stereo)
    {
        st.lastInput2 = d[n - 1][1];
        st.lastSum2 = sums[1];
    }
}
} // namespace BRISCA_KERNEL_NS
