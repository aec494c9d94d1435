#pragma once

// Part of the chain kernel, compiled once per instruction set inside BRISCA_KERNEL_NS (see
// ../ChainKernelBody.h).
//
// Levels and the static curve, the previous frame's curve values for the slow-attack rule, and
// the stereo link of the reductions.

#include "ChainConstants.h"
#include "StaticCurve.h"
#include "kernel/Vectors.h"

namespace BRISCA_KERNEL_NS
{
inline double levelOf (double v) { return v == 0.0 ? -160.0 : flushScalar (20.0 * std::log10 (v)); }

inline double largerInSingle (double first, double second)
{
    const float f1 = static_cast<float> (first);
    const float f2 = static_cast<float> (second);
    return static_cast<double> ((std::isnan (f1) || f2 > f1) ? f2 : f1);
}

struct Detection
{
    double reduction = 0.0;
    double curve = 0.0;
    bool inKneeCentre = false;
};

// Level and static curve of a channel that is not certainly below the knee.
inline Detection curveFor (const ChainConstants& k, double detector)
{
    Detection r;
    const double level = levelOf (detector);
    const double over = level - k.threshold;
    if (staticCurve::belowKnee (over, k.kneeSpan))
        r.curve = level;
    else if (staticCurve::inKnee (over, k.kneeSpan))
    {
        r.curve = flushScalar (staticCurve::knee (level, over, k.slope, k.kneeSpan));
        r.inKneeCentre = staticCurve::inKneeCentre (over);
    }
    else
        r.curve = flushScalar (staticCurve::aboveKnee (k.threshold, over, k.ratio));
    r.reduction = level - r.curve;
    return r;
}

// The static-curve values of the previous frame, per channel. Where nothing needed a level,
// its logarithm is taken only if the slow-attack rule asks for the curve.
struct PreviousCurves
{
    double value[2];
    PendingCurve pending[2];

    void set (int c, double curve)
    {
        value[c] = curve;
        pending[c].kind = PendingCurve::none;
    }

    void belowKnee (int c, double detector) { pending[c] = { PendingCurve::belowKnee, detector }; }

    void aboveKnee (int c, double detector, const ChainConstants& k)
    {
        pending[c] = { PendingCurve::aboveKnee, detector, k.threshold, k.ratio };
    }

    double get (int c)
    {
        const PendingCurve& p = pending[c];
        if (p.kind != PendingCurve::none)
        {
            const double level = levelOf (p.detector);
            set (c, p.kind == PendingCurve::belowKnee ? level : flushScalar (staticCurve::aboveKnee (p.threshold, level - p.threshold, p.ratio)));
        }
        return value[c];
    }
};

struct LinkedReductions
{
    double r0, r1;
    bool slow = false; // the half-speed attack of a level rising through the knee's centre
};

template <bool MidSide>
inline LinkedReductions shareReductions (const ChainConstants& k, double r0, double r1, double m, bool slow)
{
    if constexpr (MidSide)
        return { r0 * (1.0 - k.partialShare) + m * k.partialShare, r1 * (1.0 - k.partialShare) + m * k.partialShare, slow };
    else
        return { m, m, slow };
}

// Curves, slow-attack rule and link for a stereo frame where a level may reach the knee.
template <bool MidSide>
LinkedReductions linkStereo (PreviousCurves& previous, const ChainConstants& k, v2d detector, int belowMask)
{
    if (belowMask != 0)
    {
        // One channel below the knee: its reduction is exactly 0.
        const int c = belowMask == 1 ? 1 : 0;
        const Detection det = curveFor (k, detector[c]);
        const bool slow = det.inKneeCentre && det.curve >= previous.get (c);
        previous.set (c, det.curve);
        previous.belowKnee (1 - c, detector[1 - c]);
        const double r0 = c == 0 ? det.reduction : 0.0;
        const double r1 = c == 1 ? det.reduction : 0.0;
        return shareReductions<MidSide> (k, r0, r1, largerInSingle (r0, r1), slow);
    }

    if constexpr (! MidSide)
    {
        const double v0 = detector[0], v1 = detector[1];
        if (k.mayDropSmaller && v0 > k.aboveKnee && v1 > k.aboveKnee && v0 <= DBL_MAX && v1 <= DBL_MAX
            && (v0 > v1 * (1.0 + 1e-7) || v1 > v0 * (1.0 + 1e-7)))
        {
            // Both certainly above the knee and clearly apart: the smaller reduction cannot win
            // the full link, and above the knee no channel is in its centre. (Only for finite
            // detectors: an overflowed one reads 0 dB, as its level is flushed.)
            const int big = v0 > v1 ? 0 : 1;
            const Detection det = curveFor (k, detector[big]);
            previous.set (big, det.curve);
            previous.aboveKnee (1 - big, detector[1 - big], k);
            const double m = static_cast<double> (static_cast<float> (det.reduction));
            return { m, m, false };
        }
    }

    const Detection det0 = curveFor (k, detector[0]);
    const Detection det1 = curveFor (k, detector[1]);
    // Half-speed attack while a level rises through the centre of the knee.
    const bool slow = (det0.inKneeCentre && det0.curve >= previous.get (0))
                   || (det1.inKneeCentre && det1.curve >= previous.get (1));
    previous.set (0, det0.curve);
    previous.set (1, det1.curve);
    return shareReductions<MidSide> (k, det0.reduction, det1.reduction, largerInSingle (det0.reduction, det1.reduction), slow);
}
} // namespace BRISCA_KERNEL_NS
