#pragma once

// Part of the chain kernel, compiled once per instruction set inside BRISCA_KERNEL_NS (see
// ../ChainKernelBody.h).
//
// The vector stages at either end of a slice: the input cleaned (and turned to mid/side), and the
// processed frames mixed, decoded, limited and written to the host's channels.

#include "ChainConstants.h"
#include "kernel/Detector.h"

namespace BRISCA_KERNEL_NS
{
// Input cleaning and mid/side for one slice; c is also the dry signal for the wet/dry mix.
template <bool MidSide, typename Sample>
void inputSlice (const Sample* left, const Sample* right, v2d* c, int n)
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        v4d l = clean4 (loadSamples (left + i)), r = clean4 (loadSamples (right + i));
        if constexpr (MidSide)
        {
            const v4d mid = (r + l) * splat4 (0.5), side = (r - l) * splat4 (0.5);
            l = mid;
            r = side;
        }
        store4 (c + i, __builtin_shufflevector (l, r, 0, 4, 1, 5));
        store4 (c + i + 2, __builtin_shufflevector (l, r, 2, 6, 3, 7));
    }
    for (; i < n; ++i)
    {
        v2d x = cleanInput2 (v2d { static_cast<double> (left[i]), static_cast<double> (right[i]) });
        if constexpr (MidSide)
            x = (splat (x[1]) + negateHigh (splat (x[0]))) * splat (0.5); // (c0 + c1)/2, (c1 - c0)/2
        c[i] = x;
    }
}

// Gain, split, mix and mid/side decoding for two frames: the processed pair of each.
template <bool Stereo, bool MidSide, bool Split, bool SharedGain>
inline v4d mixPair (const ChainSettings& s, const v2d* dry, const v2d* w, const v2d* bypass, const double* gains, int i)
{
    const v4d inputGain = Stereo ? splat4 (s.inputGain) : v4d { s.inputGain, 1.0, s.inputGain, 1.0 };
    const v4d outputGain = splat4 (s.outputGain);
    const v4d gained = (Split ? load4 (w + i) - load4 (bypass + i) : load4 (w + i)) * inputGain;
    v4d g;
    if constexpr (! Stereo)
        g = v4d { gains[i], 0.0, gains[i + 1], 0.0 };
    else if constexpr (SharedGain)
        g = v4d { gains[i], gains[i], gains[i + 1], gains[i + 1] };
    else
        g = load4 (gains + 2 * i);
    v4d out = gained * (g * outputGain);
    if constexpr (Split)
        out = out + load4 (bypass + i) * outputGain;
    v4d y = load4 (dry + i) * splat4 (s.dry) + out * splat4 (s.wet);
    if constexpr (MidSide)
    {
        // left = y0 - y1, right = y1 + y0
        const v4l signOfLow { static_cast<long long> (0x8000000000000000ULL), 0, static_cast<long long> (0x8000000000000000ULL), 0 };
        y = y + asDouble (asBits (__builtin_shufflevector (y, y, 1, 0, 3, 2)) ^ signOfLow);
    }
    return y;
}

// The processed frames of one slice, written to the host's channels, through the limiter
// when it is on.
template <bool Stereo, bool MidSide, bool Split, bool Limit, bool SharedGain, typename Sample>
void outputSlice (CoreState& st, const ChainSettings& s, const v2d* dry, const v2d* w, const v2d* bypass,
                  const double* gains, v2d* mixed, Sample* left, Sample* right, int n)
{
    // One frame past the slice may be mixed and is never used.
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const v4d y01 = mixPair<Stereo, MidSide, Split, SharedGain> (s, dry, w, bypass, gains, i);
        const v4d y23 = mixPair<Stereo, MidSide, Split, SharedGain> (s, dry, w, bypass, gains, i + 2);
        if constexpr (Limit)
        {
            store4 (mixed + i, y01);
            store4 (mixed + i + 2, y23);
        }
        else
        {
            storeSamples (left + i, __builtin_shufflevector (y01, y23, 0, 2, 4, 6));
            if constexpr (Stereo)
                storeSamples (right + i, __builtin_shufflevector (y01, y23, 1, 3, 5, 7));
        }
    }
    for (; i < n; i += 2)
    {
        const v4d y = mixPair<Stereo, MidSide, Split, SharedGain> (s, dry, w, bypass, gains, i);
        if constexpr (Limit)
            store4 (mixed + i, y);
        else
            for (int j = i; j < n && j < i + 2; ++j)
            {
                left[j] = static_cast<Sample> (y[2 * (j - i)]);
                if constexpr (Stereo)
                    right[j] = static_cast<Sample> (y[2 * (j - i) + 1]);
            }
    }

    if constexpr (Limit)
        for (int j = 0; j < n; ++j)
        {
            const v2d u = flush2 (mixed[j]);
            double r0 = st.limiter.reduction (u[0]);
            if constexpr (Stereo)
            {
                r0 = largerInSingle (r0, st.limiter.reduction (u[1]));
                left[j] = static_cast<Sample> (st.limiter.apply (0, u[0], r0));
                right[j] = static_cast<Sample> (st.limiter.apply (1, u[1], r0));
            }
            else
                left[j] = static_cast<Sample> (st.limiter.apply (0, u[0], r0));
        }
}
} // namespace BRISCA_KERNEL_NS
