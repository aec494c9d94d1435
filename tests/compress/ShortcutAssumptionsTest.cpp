// The chain kernel skips work on the strength of the static curve's shape (ChainKernel.h,
// kneeBounds): a detector under the lower bound is below the knee, where nothing is reduced;
// one over the upper bound is above it, where, from a ratio of 1.001 up (orderedFromRatio), the
// larger of two detectors clearly apart (by a factor over 1 + 1e-7) has the larger reduction,
// also once both are rounded to float for the link. These tests hold the curve to that over
// every setting a host can give (threshold, knee width and ratio, each on its 0.001 grid), with
// the levels taken as the literal chain takes them.
#include "ChainKernel.h"
#include "FlushToZero.h"
#include "StaticCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
constexpr int gridSteps = 1000; // normalised values 0, 0.001, ... 1

double thresholdDbAt (int i)
{
    const float v = static_cast<float> (i) / gridSteps;
    return flushToZero (20.0 * std::log10 (static_cast<double> (v * 0.99f + 0.01f)));
}

double kneeSpanAt (int i) { return staticCurve::kneeSpan (static_cast<double> (static_cast<float> (i) / gridSteps) * 48.0); }

double ratioAt (int i) { return static_cast<double> (static_cast<float> (i) / gridSteps * 19.5f + 0.5f); }

double levelOf (double detector) { return flushToZero (20.0 * std::log10 (detector)); }

// The literal curve's reduction at a level above the knee.
double reductionAbove (double level, double threshold, double ratio)
{
    return level - flushToZero (staticCurve::aboveKnee (threshold, level - threshold, ratio));
}
} // namespace

TEST (ShortcutAssumptions, UnderTheLowerBoundALevelIsBelowTheKneeAndNothingIsReduced)
{
    for (int t = 0; t <= gridSteps; ++t)
        for (int k = 0; k <= gridSteps; ++k)
        {
            const double threshold = thresholdDbAt (t), kneeSpan = kneeSpanAt (k);
            // The largest detector under the bound; log10 only grows with its argument.
            const double detector = std::nextafter (kneeBounds (threshold, kneeSpan).below, 0.0);
            const double over = levelOf (detector) - threshold;
            ASSERT_TRUE (staticCurve::belowKnee (over, kneeSpan)) << "threshold " << t << " knee " << k;
        }
}

TEST (ShortcutAssumptions, OverTheUpperBoundALevelIsAboveTheKnee)
{
    for (int t = 0; t <= gridSteps; ++t)
        for (int k = 0; k <= gridSteps; ++k)
        {
            const double threshold = thresholdDbAt (t), kneeSpan = kneeSpanAt (k);
            const double detector = std::nextafter (kneeBounds (threshold, kneeSpan).above, HUGE_VAL);
            const double over = levelOf (detector) - threshold;
            ASSERT_FALSE (staticCurve::belowKnee (over, kneeSpan) || staticCurve::inKnee (over, kneeSpan))
                << "threshold " << t << " knee " << k;
        }
}

TEST (ShortcutAssumptions, AboveTheKneeTheLargerOfTwoDetectorsClearlyApartIsReducedMore)
{
    for (int t = 0; t <= gridSteps; ++t)
    {
        const double threshold = thresholdDbAt (t);
        // Detectors from just over the knee (narrowest and widest) to 100000 (100 dB, the
        // loudest sample the input cleaning lets through).
        std::vector<double> detectors;
        for (int k : { 0, gridSteps })
            detectors.push_back (std::nextafter (kneeBounds (threshold, kneeSpanAt (k)).above, HUGE_VAL));
        for (double d = 1e-2; d <= 1e5; d *= 10.0)
            if (d > detectors.front())
                detectors.push_back (d);

        for (int r = 0; r <= gridSteps; ++r)
        {
            const double ratio = ratioAt (r);
            if (ratio < orderedFromRatio)
                continue; // below this the kernel takes both logarithms
            for (const double smaller : detectors)
            {
                const double larger = std::nextafter (smaller * (1.0 + 1e-7), HUGE_VAL);
                const float reductionOfSmaller = static_cast<float> (reductionAbove (levelOf (smaller), threshold, ratio));
                const float reductionOfLarger = static_cast<float> (reductionAbove (levelOf (larger), threshold, ratio));
                ASSERT_GE (reductionOfLarger, reductionOfSmaller) << "threshold " << t << " ratio " << r << " detector " << smaller;
            }
        }
    }
}
