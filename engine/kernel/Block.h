/*
 * Runs one block of the chain kernel over the engine's state. High-pass frames pending from the
 * last block are taken in or drained first, then the engine's ballistics, curves, RMS rings and
 * limiter are copied into a CoreState. Each slice of up to sliceLength frames then goes through
 * input, filters, RMS windows, detection, gains and output, in that order, since each stage reads
 * the previous stage's buffers. Afterwards the state goes back to the engine and to k.memo, which
 * holds the pending high-pass frames and curves between blocks.
 */
#pragma once

// Part of the chain kernel, compiled once per instruction set inside BRISCA_KERNEL_NS (see
// ../ChainKernelBody.h).
//
// One block: the engine's state taken into registers and local buffers, the slices run stage by
// stage, the state written back.

#include "ChainConstants.h"
#include "kernel/Crossover.h"
#include "kernel/Detector.h"
#include "kernel/ExpLanes.h"
#include "kernel/Slices.h"

namespace BRISCA_KERNEL_NS
{
// Sets the size of every local buffer; a 300-frame block runs as slices of 128, 128 and 44.
constexpr int sliceLength = 128;

template <typename Sample, bool Stereo, bool MidSide, bool Split, bool Limit, bool SharedGain, bool PeakOnly>
void runBlock (CCompress& e, const ChainSettings& s, const ChainConstants& k, Sample* left, Sample* right,
               const Sample* sideChain1, const Sample* sideChain2, int length) noexcept
{
    // High-pass frames an earlier block left pending go first: beside this block's low-pass
    // while the split stays off and their coefficients are this block's, else alone, now.
    PendingHighPass& carried = k.memo->pendingHighPass;
    // Frames stay pending only when filterSlice runs without Drain, which is in stereo with the
    // split off.
    constexpr bool carry = Stereo && ! Split;
    int pending = 0;
    if (carried.count > 0)
    {
        const SectionDesign now { e.b0[2], e.b1[2], e.b2[2], e.a1[2], e.a2[2] };
        // The pending frames are taken beside this block's low-pass only if the coefficients are
        // byte-identical. Otherwise drainPending filters them alone and stores sections 2 and 3
        // back to the engine, before this block's filters load them.
        if (carry && std::memcmp (&now, &carried.design, sizeof now) == 0)
        {
            pending = carried.count;
            carried.count = 0;
        }
        else
            drainPending (e, carried);
    }

    // In mono, sections 2 and 3 form the split high-pass cascade, held here for the whole block
    // and stored back at the end.
    SectionPair monoHighPass[2];
    if constexpr (! Stereo)
    {
        monoHighPass[0].load (e, 2);
        monoHighPass[1].load (e, 3);
    }

    CoreState st;
    for (int c = 0; c < 2; ++c)
    {
        st.channel[c] = Ballistics::from (e.heldReductionDb[c], e.smoothedReductionDb[c]);
        st.previous.value[c] = e.previousCurveDb[c];
        st.previous.pending[c] = k.memo->pendingCurves[c];
        st.rings[c] = k.rings[c];
    }
    if constexpr (Limit)
        st.limiter = { { flushScalar (e.limiterHeldDb[0]), flushScalar (e.limiterHeldDb[1]) },
                       { flushScalar (e.limiterSmoothedDb[0]), flushScalar (e.limiterSmoothedDb[1]) },
                       e.limiterAttackCoef, 1.0 - e.limiterAttackCoef, e.limiterReleaseCoef, 1.0 - e.limiterReleaseCoef,
                       k.limiterBelow };
    st.sums = v2d { e.ringSum[0], e.ringSum[1] };
    st.outgoing = v2d { e.ringOutgoing[0], e.ringOutgoing[1] };
    st.index = e.ringIndex;
    st.window = e.rmsWindowLength;

    // One spare frame: the width and mixing stages work on pairs of frames.
    alignas (32) v2d dry[sliceLength + 1], lowPass[sliceLength + 1], width[sliceLength + 1];
    alignas (32) v2d flushed[filterLag + sliceLength + 1], highPass[filterLag + sliceLength + 1];
    alignas (32) v2d detectorIn[sliceLength], delta[sliceLength], mixed[sliceLength + 1];
    v2d* const bypass = highPass + filterLag; // the split band of the slice's own frames
    // Carried frames fill the last slots before filterLag, which is where filterSlice expects its
    // `pending` inputs.
    for (int i = 0; i < pending; ++i)
        flushed[filterLag - pending + i] = v2d { carried.input[i][0], carried.input[i][1] };
    // gains has two spare entries, zeroed each slice, for stages that read frames in pairs.
    alignas (32) double smoothed[2 * sliceLength], gains[2 * sliceLength + 2];
    double lastGain = 1.0;
    for (int start = 0; start < length; start += sliceLength)
    {
        const int n = length - start < sliceLength ? length - start : sliceLength;
        inputSlice<MidSide> (left + start, right + start, dry, n);
        // The spare frame is zeroed so that the pairwise width and mixing stages read defined
        // values.
        dry[n] = lowPass[n] = bypass[n] = v2d {};
        const v2d* w = dry;
        if constexpr (Stereo)
        {
            // Returns how many high-pass frames are left in the leading slots; these carry over to
            // the next slice and finally to the next block.
            pending = filterSlice<MidSide, ! carry> (e, s, dry, lowPass, width, flushed, highPass, n, pending);
            w = width;
        }
        else
            runCascade<false> (monoHighPass[0], monoHighPass[1], dry, bypass, n);

        if (s.useSideChain)
        {
            for (int i = 0; i < n; ++i)
                detectorIn[i] = cleanInput2 (v2d { static_cast<double> (sideChain1[start + i]), static_cast<double> (sideChain2[start + i]) });
            windowSlice (st, GivenDetector { detectorIn }, detectorIn, delta, n);
        }
        else
        {
            // In mono, only lane 0 takes the input gain; lane 1 keeps a factor of 1.0.
            const v2d inputGain = Stereo ? splat (s.inputGain) : v2d { s.inputGain, 1.0 };
            windowSlice (st, ScaledDetector<Split> { w, bypass, inputGain }, detectorIn, delta, n);
        }
        // The speculative decay is valid only when the decay coefficients are finite and not
        // negative, so the check picks the variant once per slice.
        if (k.decayCoefficientsSane)
            detectSlice<Stereo, MidSide, SharedGain, PeakOnly, true> (st, k, detectorIn, delta, smoothed, n);
        else
            detectSlice<Stereo, MidSide, SharedGain, PeakOnly, false> (st, k, detectorIn, delta, smoothed, n);

        // Two gains per frame only in stereo with separate channel gains.
        const int perFrame = Stereo && ! SharedGain ? 2 : 1;
        gainsOf (smoothed, gains, perFrame * n, k.limitGainToUnity, k.expPath);
        gains[perFrame * n] = gains[perFrame * n + 1] = 0.0;
        // The first channel's gain of the slice's last frame. If length is 0, no slice runs and
        // the meter reads a gain of 1.0.
        lastGain = gains[perFrame * (n - 1)];
        outputSlice<Stereo, MidSide, Split, Limit, SharedGain> (st, s, dry, w, bypass, gains, mixed, left + start, right + start, n);
    }

    // Write the state back.
    if constexpr (carry)
    {
        carried.count = pending;
        for (int i = 0; i < pending; ++i)
        {
            carried.input[i][0] = flushed[filterLag - pending + i][0];
            carried.input[i][1] = flushed[filterLag - pending + i][1];
        }
        // The design is saved with the frames so that the next block can test it byte for byte.
        carried.design = { e.b0[2], e.b1[2], e.b2[2], e.a1[2], e.a2[2] };
    }
    if constexpr (! Stereo)
    {
        monoHighPass[0].store (e, 2);
        monoHighPass[1].store (e, 3);
    }

    e.ringIndex = st.index;
    e.ringSum[0] = st.sums[0];
    e.ringSum[1] = st.sums[1];
    e.ringOutgoing[0] = st.outgoing[0];
    e.ringOutgoing[1] = st.outgoing[1];

    // A curve value nothing needed yet stays pending for the next block.
    auto keepCurve = [&] (int c) {
        k.memo->pendingCurves[c] = st.previous.pending[c];
        // A curve still pending has not been computed, so the engine keeps its older value.
        if (st.previous.pending[c].kind == PendingCurve::none)
            e.previousCurveDb[c] = st.previous.value[c];
    };
    e.heldReductionDb[0] = st.channel[0].held();
    e.smoothedReductionDb[0] = st.channel[0].smoothed();
    keepCurve (0);
    if constexpr (Stereo)
    {
        e.heldReductionDb[1] = st.channel[1].held();
        e.smoothedReductionDb[1] = st.channel[1].smoothed();
        keepCurve (1);
    }
    else
    {
        k.memo->pendingCurves[1] = PendingCurve {};
        e.heldReductionDb[1] = e.smoothedReductionDb[1] = 0.0;
        // Channel 2's curve in mono is the unflushed knee formula, kept but never used.
        const double d = st.lastInput2;
        // This follows detectSlice's blended detector for channel 2's last sample: 0 when that
        // sample is 0, otherwise RMS plus the peak share.
        const double detector = d == 0.0 ? 0.0 : std::sqrt (std::fabs (st.lastSum2) / k.windowLength) * k.rms + k.peakShare * std::fabs (d);
        const double level = levelOf (detector);
        e.previousCurveDb[1] = staticCurve::knee (level, level - k.threshold, k.slope, k.kneeSpan);
    }

    if constexpr (Limit)
        for (int c = 0; c < 2; ++c)
        {
            // In mono, channel 1's limiter state is cleared.
            e.limiterHeldDb[c] = Stereo || c == 0 ? st.limiter.held[c] : 0.0;
            e.limiterSmoothedDb[c] = Stereo || c == 0 ? st.limiter.smoothed[c] : 0.0;
        }

    // Only the block's last reduction reaches the meter.
    e.reductionDb = -20.0 * std::log10 (lastGain);
    e.meterReductionDb = flushScalar (e.reductionDb);
}
} // namespace BRISCA_KERNEL_NS
