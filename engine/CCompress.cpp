/*
 * A per-sample stereo compressor. The input is scaled by the input gain, and a detector signal
 * (the input or the side chain) feeds a sliding RMS window blended with its peak. The detector's
 * level in dB goes through the static curve with its knee, and the two channels' reductions may be
 * linked. A hold-and-release stage and then attack smoothing turn the reduction into a linear
 * gain. Reset must run before Compress because it allocates the ring buffers and sets the window
 * length; every other state lives in members carried from one call to the next.
 */
#include "CCompress.h"

#include "EngineConstants.h"
#include "FlushToZero.h"
#include "StaticCurve.h"

#include <cmath>

namespace
{

// The larger of two reductions, compared in single precision as the link has always done.
double largerInSingle (double first, double second) noexcept
{
    // Both values are narrowed to float, so the result has single precision. first wins ties and
    // loses only when it is NaN or second is larger, so NaN comes back only when both are NaN.
    const float f1 = static_cast<float> (first);
    const float f2 = static_cast<float> (second);
    return static_cast<double> ((std::isnan (f1) || f2 > f1) ? f2 : f1);
}
} // namespace

CCompress::CCompress() = default;

void CCompress::Reset (double sampleRate)
{
    // 10 ms of samples, truncated twice; never less than one sample so that absurd rates
    // cannot leave the detector without a window.
    const double tenMilliseconds = sampleRate * 10.0;
    // Example: 48000 Hz gives 480000, which is truncated to int, divided by 1000 and truncated
    // again to 480 samples. Rates under 100 Hz, NaN and values too large for int all give 1.
    const int window = (tenMilliseconds >= 1000.0 && tenMilliseconds < 2.0e9)
                           ? static_cast<int> (static_cast<double> (static_cast<int> (tenMilliseconds)) / 1000.0)
                           : 1;
    rmsWindowLength = window;

    for (auto& ring : rmsRing)
    {
        // Each ring is allocated fresh and zeroed, so the running sums, which are reset to 0
        // below, match what the rings hold.
        ring.reset (new double[static_cast<size_t> (rmsWindowLength)]);
        for (int i = 0; i < rmsWindowLength; ++i)
            ring[i] = 0.0;
    }

    reductionDb = 0.0;
    ringIndex = 0;

    for (int c = 0; c < 2; ++c)
    {
        smoothedReductionDb[c] = heldReductionDb[c] = previousCurveDb[c] = 0.0;
        limiterSmoothedDb[c] = limiterHeldDb[c] = 0.0;
        ringOutgoing[c] = ringSum[c] = 0.0;
    }
    for (int k = 0; k < numSections; ++k)
        b0[k] = b1[k] = b2[k] = a1[k] = a2[k] = x1[k] = x2[k] = y1[k] = y2[k] = 0.0;

    cachedAttackMs = cachedReleaseMs = attackCoef = releaseCoef = cachedSampleRate = 0.0;
    limiterAttackCoef = limiterReleaseCoef = limiterSampleRate = 0.0;
}

void CCompress::Compress (double input1, double input2, double sideChain1, double sideChain2,
                          double rmsAmount, double* output1, double* output2, double sampleRate,
                          double inputGain, double outputGain, double thresholdDb, double ratio,
                          double attackMs, double releaseMs, double kneeDb, double link,
                          bool mono, bool useSideChain)
{
    // Time coefficients are cached; any difference (NaN included) recomputes them.
    const double oldRate = cachedSampleRate;
    // oldRate is kept so that both tests below compare against the previous rate after the member
    // has been overwritten. Example: 48000 Hz and 10 ms give exp(-1000/480000), about 0.99792 per
    // sample.
    cachedSampleRate = sampleRate;
    if (oldRate != sampleRate || cachedAttackMs != attackMs)
    {
        attackCoef = std::exp (-1000.0 / (sampleRate * attackMs));
        cachedAttackMs = attackMs;
    }
    if (oldRate != sampleRate || cachedReleaseMs != releaseMs)
    {
        releaseCoef = std::exp (-1000.0 / (sampleRate * releaseMs));
        cachedReleaseMs = releaseMs;
    }

    // In mono the second input is not scaled, and its output is never written.
    const double s[2] = { input1 * inputGain, mono ? input2 : input2 * inputGain };
    const double kneeSpan = staticCurve::kneeSpan (kneeDb);
    const double threshold = flushToZero (thresholdDb);
    const double slope = staticCurve::slope (ratio);

    const double d[2] = { useSideChain ? sideChain1 : s[0], useSideChain ? sideChain2 : s[1] };

    // The window keeps the positive half-wave only: the test is on the signed value.
    if (++ringIndex >= rmsWindowLength)
        ringIndex = 0;
    for (int c = 0; c < 2; ++c)
    {
        // Negative samples, and positive ones under 1e-11, go into the window as 0.
        const double g = d[c] < 1e-11 ? 0.0 : d[c];
        ringOutgoing[c] = rmsRing[c][ringIndex];
        rmsRing[c][ringIndex] = g;
        // The sum is updated rather than recomputed, so rounding drift can leave it slightly
        // negative; the fabs below absorbs this.
        ringSum[c] = g * g - ringOutgoing[c] * ringOutgoing[c] + ringSum[c];
    }

    const double windowLength = static_cast<double> (rmsWindowLength);
    double level[2], curve[2];
    bool inKneeCentre[2];
    for (int c = 0; c < 2; ++c)
    {
        double l = -160.0;
        // A detector sample of exactly 0 gives -160 dB even when the window still holds energy.
        if (d[c] != 0.0)
        {
            // Example: rmsAmount 0.5, ringSum/window 0.01 and |d| 0.2 give 0.5·0.1 + 0.5·0.2 =
            // 0.15, which is about -16.5 dB.
            const double v = std::sqrt (std::fabs (ringSum[c]) / windowLength) * rmsAmount
                           + (1.0 - rmsAmount) * std::fabs (d[c]);
            if (v != 0.0)
                l = 20.0 * std::log10 (v);
        }
        level[c] = flushToZero (l);

        const double k = level[c] - threshold;
        const double kneeCurve = staticCurve::knee (level[c], k, slope, kneeSpan);
        inKneeCentre[c] = false;

        if (c == 1 && mono)
            curve[c] = kneeCurve; // never used in mono, only remembered
        else if (staticCurve::belowKnee (k, kneeSpan))
            curve[c] = level[c];
        else if (staticCurve::inKnee (k, kneeSpan))
        {
            curve[c] = flushToZero (kneeCurve);
            inKneeCentre[c] = staticCurve::inKneeCentre (k);
        }
        else
            curve[c] = flushToZero (staticCurve::aboveKnee (threshold, k, ratio));
    }

    // While the level rises through the centre of the knee the attack runs at half speed.
    double attack = attackCoef;
    if ((inKneeCentre[0] && curve[0] >= previousCurveDb[0])
        || (! mono && inKneeCentre[1] && curve[1] >= previousCurveDb[1]))
        attack = std::exp (-1000.0 / ((attackMs + attackMs) * sampleRate));

    double r[2] = { level[0] - curve[0], level[1] - curve[1] };

    const double linkValue = mono ? 0.0 : link;
    if (linkValue != 0.0)
    {
        // The larger reduction comes back rounded to float, so linked reductions carry single
        // precision.
        const double m = largerInSingle (r[0], r[1]);
        // A link of 2.0 links fully. Any other nonzero value blends each channel toward the larger
        // reduction: with stereoLink 0.5, p is 0.25 and each r becomes 0.75·r + 0.25·m.
        if (linkValue == 2.0)
            r[0] = r[1] = m;
        else
        {
            const double p = 0.5 * stereoLink;
            r[0] = r[0] * (1.0 - p) + m * p;
            r[1] = r[1] * (1.0 - p) + m * p;
        }
    }

    double* outputs[2] = { output1, output2 };
    const int channels = mono ? 1 : 2;
    for (int c = 0; c < channels; ++c)
    {
        const double held = flushToZero (heldReductionDb[c]);
        const double smoothed = flushToZero (smoothedReductionDb[c]);

        // A rising reduction is taken at once, a falling one decays with the release time.
        const double h = (1.0 - releaseCoef) * r[c] + releaseCoef * held;
        // Example: release 0.999, held 6 dB and a new r of 0 give h = 5.994, and that is kept. A
        // new r of 8 would replace it at once.
        const double newHeld = r[c] > h ? r[c] : h;
        const double newSmoothed = flushToZero ((1.0 - attack) * newHeld + attack * smoothed);

        // The gain never drops below minGainDb. For ratios of 1 or more, a negative reduction
        // cannot lift the gain above unity.
        const double gainDb = minGainDb > -newSmoothed ? minGainDb : -newSmoothed;
        double gain = std::exp (gainDb / 20.0 * ln10Single);
        if (ratio >= 1.0 && gain > 1.0)
            gain = 1.0;
        // The meter follows channel 0 only.
        if (c == 0)
            reductionDb = -20.0 * std::log10 (gain);

        *outputs[c] = s[c] * (gain * outputGain);
        smoothedReductionDb[c] = newSmoothed;
        heldReductionDb[c] = flushToZero (newHeld);
    }
    // In mono the second channel's state is zeroed on each call, so switching to stereo starts
    // that channel from rest.
    if (mono)
        smoothedReductionDb[1] = heldReductionDb[1] = 0.0;

    // previousCurveDb feeds the half-speed attack test on the next call. In mono its second entry
    // holds the knee value computed for that channel.
    previousCurveDb[0] = curve[0];
    previousCurveDb[1] = curve[1];
}
