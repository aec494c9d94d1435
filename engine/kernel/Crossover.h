#pragma once

// Part of the chain kernel, compiled once per instruction set inside BRISCA_KERNEL_NS (see
// ../ChainKernelBody.h).
//
// The stereo filter stage of a slice: crossover low-pass, width stage and split high-pass, and
// the high-pass frames a block may leave pending for the next.

#include "ChainConstants.h"
#include "kernel/Filters.h"

#include <initializer_list>

namespace BRISCA_KERNEL_NS
{
// The split high-pass runs filterLag frames behind the crossover low-pass; the width stage
// between them is done for groups of filterGroup frames. The lag is two groups: the high-pass
// shares its register with the low-pass, so its input, which comes from the low-pass through
// the width stage, must be ready long before the step that takes it, or it would hold up the
// low-pass as well.
constexpr int filterGroup = 4;
constexpr int filterLag = 8;

// Width for frames from .. to (rounded up to a pair; one frame past the slice may be computed
// and is never used). w goes to the compressor, wf (w flushed) to the split high-pass.
struct WidthFactors
{
    v4d share, rest, sideGain;

    explicit WidthFactors (const ChainSettings& s)
        : share (splat4 (s.widthShare)), rest (splat4 (1.0 - s.widthShare)), sideGain { 1.0, s.sideGain, 1.0, s.sideGain }
    {
    }
};

template <bool MidSide>
void widthRange (const WidthFactors& factors, const v2d* c, const v2d* l, v2d* w, v2d* wf, int from, int to)
{
    const v4d share = factors.share, rest = factors.rest, sideGain = factors.sideGain;
    const v4l signOfLow { static_cast<long long> (0x8000000000000000ULL), 0, static_cast<long long> (0x8000000000000000ULL), 0 };
    for (int i = from; i < to; i += 2)
    {
        const v4d cc = load4 (c + i);
        v4d ww;
        if constexpr (MidSide)
            ww = cc * sideGain;
        else
        {
            // Mid of the band above the crossover unchanged, its side scaled.
            const v4d ll = load4 (l + i);
            const v4d e = cc - ll;
            const v4d swapped = __builtin_shufflevector (e, e, 1, 0, 3, 2);
            const v4d mid = (e + swapped) * splat4 (0.5);
            const v4d diff = swapped - e; // e1 - e0 in the low lane of each frame
            const v4d side = asDouble (asBits (__builtin_shufflevector (diff, diff, 0, 0, 2, 2)) ^ signOfLow);
            ww = (mid * rest + (mid + side) * share) + ll;
        }
        store4 (w + i, ww);
        store4 (wf + i, flush4 (ww));
    }
}

// Crossover, width and split for one stereo slice, on the engine's filter sections: l the
// low-pass, w the width stage's output.
// wf and p hold filterLag frames before the slice's own: the split high-pass's input and output
// for the frames it takes beside low-pass frame t are wf[t] and p[t] (the slice's frame
// t - filterLag, or one left pending before the slice). On entry the last `pending` of those
// leading frames hold input. With Drain the high-pass takes every frame of the slice and its
// output is kept; without, its last frames are left pending in the leading slots (their count
// is returned), and its output is not kept: nothing hears it while the split is off.
template <bool MidSide, bool Drain>
int filterSlice (CCompress& e, const ChainSettings& s, const v2d* c, v2d* l, v2d* w, v2d* wf, v2d* p, int n, int pending)
{
    // The bank's state is the engine's between slices, and in registers within one.
    StereoFilters f;
    f.load (e);
    const WidthFactors factors (s);
    const v2d none {};
    // The cleaned input is normal or zero, but mid and side of two tiny normal samples can be
    // subnormal, and every section flushes its input.
    auto input = [] (v2d lowPassIn, v2d highPassIn) {
        return MidSide ? flush4 (join (lowPassIn, highPassIn)) : join (lowPassIn, highPassIn);
    };

    // The low-pass alone until the high-pass has input.
    const int first = filterLag - pending;
    const int lead = n < first ? n : first;
    for (int t = 0; t < lead; ++t)
        l[t] = low (f.halfStep<true> (input (c[t], none)));
    widthRange<MidSide> (factors, c, l, w, wf + filterLag, 0, lead);

    // Both, group by group. The high-pass output is kept only where the split is heard.
    for (int start = lead; start < n; start += filterGroup)
    {
        const int m = n - start < filterGroup ? n - start : filterGroup;
        const v2d* const cs = c + start;
        const v2d* const wfs = wf + start;
        v2d* const ls = l + start;
        v2d* const ps = p + start;
        if (m == filterGroup)
        {
#pragma GCC unroll 4
            for (int k = 0; k < filterGroup; ++k)
            {
                const v4d y = f.step (input (cs[k], wfs[k]));
                ls[k] = low (y);
                if constexpr (Drain)
                    ps[k] = high (y);
            }
        }
        else
            for (int k = 0; k < m; ++k)
            {
                const v4d y = f.step (input (cs[k], wfs[k]));
                ls[k] = low (y);
                if constexpr (Drain)
                    ps[k] = high (y);
            }
        widthRange<MidSide> (factors, c, l, w, wf + filterLag, start, start + m);
    }

    const int taken = n > first ? n : first; // the high-pass has taken wf[first .. taken)
    const int end = n + filterLag;
    int left = 0;
    if constexpr (Drain)
        for (int t = taken; t < end; ++t)
            p[t] = high (f.halfStep<false> (join (none, wf[t])));
    else
    {
        left = end - taken;
        std::memmove (wf + filterLag - left, wf + taken, sizeof (v2d) * static_cast<size_t> (left));
    }
    f.store (e);
    return left;
}

// Frames left pending by an earlier block, run through the split high-pass alone with the
// coefficients they were designed with, where the block now cannot take them beside its own.
inline void drainPending (CCompress& e, PendingHighPass& pending)
{
    SectionPair first, second;
    first.load (e, 2);
    second.load (e, 3);
    for (SectionPair* section : { &first, &second })
    {
        const SectionDesign& d = pending.design;
        section->b0 = splat (d.b0); section->b1 = splat (d.b1); section->b2 = splat (d.b2);
        section->a1 = splat (d.a1); section->a2 = splat (d.a2);
    }
    v2d in[PendingHighPass::capacity], out[PendingHighPass::capacity];
    for (int i = 0; i < pending.count; ++i)
        in[i] = v2d { pending.input[i][0], pending.input[i][1] };
    runCascade<false> (first, second, in, out, pending.count);
    first.store (e, 2);
    second.store (e, 3);
    pending.count = 0;
}
} // namespace BRISCA_KERNEL_NS
