#pragma once

// Part of the chain kernel, compiled once per instruction set inside BRISCA_KERNEL_NS (see
// ../ChainKernelBody.h).
//
// The output limiter: threshold -0.1 dB, ratio 100, practically instant attack, 50 ms release.

#include "EngineConstants.h"
#include "kernel/Vectors.h"

namespace BRISCA_KERNEL_NS
{
struct Limiter
{
    double held[2], smoothed[2];
    double attack, attackRest, release, releaseRest;
    double belowThreshold;

    double reduction (double u) const
    {
        if (std::fabs (u) < belowThreshold)
            return 0.0; // target equals level
        const double level = flushScalar (20.0 * std::log10 (std::fabs (u)));
        // Threshold -0.1 dB, ratio 100.
        const double target = 2.0 * (level + 0.1) < -0.01 ? level : flushScalar ((level + 0.1) / 100.0 - 0.1);
        return level - target;
    }

    double apply (int c, double u, double r)
    {
        const double h = releaseRest * r + release * held[c];
        const double newHeld = r > h ? r : h;
        smoothed[c] = flushScalar (attackRest * newHeld + attack * smoothed[c]);
        held[c] = flushScalar (newHeld);
        return smoothed[c] == 0.0 ? u : u * std::exp (smoothed[c] / -20.0 * ln10Single);
    }
};
} // namespace BRISCA_KERNEL_NS
