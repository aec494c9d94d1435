#pragma once

#include "EngineConstants.h"

#include <cmath>

// What the normalised value v (0..1) of a continuous parameter stands for in its unit, and back.
// Each conversion keeps the arithmetic the plug-in has always done, single precision where it is
// written with float: it decides the bits of the audio and where a read-out truncates. The
// engine, the read-outs, the numeric entry and the tools all convert through these.
namespace brisca::units
{
inline float gainDb (float v) { return v * 40.0f - 20.0f; } // dbInput, dbOutput
inline double linearGain (float v) { return std::exp (static_cast<double> (gainDb (v)) / 20.0 * ln10Single); }
inline double thresholdDb (float v) { return 20.0 * std::log10 (static_cast<double> (v * 0.99f + 0.01f)); }
inline float splitHz (float v) { return v * 1950.0f + 50.0f; }
inline float ratio (float v) { return v * 19.5f + 0.5f; }
inline float kneeDb (float v) { return v * 48.0f; }
inline float attackMs (float v) { return v * 100.0f; }
inline float releaseMs (float v) { return v * 300.0f; }
inline float percent (float v) { return v * 100.0f; } // dbRMS, dbWide, dbWet

// The engine's own forms: its knee is computed in double, and its times are never 0.
inline double engineKneeDb (float v) { return static_cast<double> (v) * 48.0; }
inline double engineAttackMs (float v) { return static_cast<double> (attackMs (v) + 0.01f); }
inline double engineReleaseMs (float v) { return static_cast<double> (releaseMs (v) + 0.01f); }

// A value in the unit back to v, before the parameter snaps it to its grid.
inline double fromGainDb (double x) { return (20.0 + x) / 40.0; }
inline double fromSplitHz (double x) { return (x - 50.0) / 1950.0; }
inline double fromRatio (double x) { return (x - 0.5) / 19.5; }
inline double fromKneeDb (double x) { return x / 48.0; }
inline double fromAttackMs (double x) { return x / 100.0; }
inline double fromReleaseMs (double x) { return x / 300.0; }
inline double fromPercent (double x) { return x / 100.0; }
// The inverse of thresholdDb with its constants as the single-precision numbers it uses, kept in
// 0..1 (-40 dB lands a hair below 0).
inline double fromThresholdDb (double x)
{
    const double v = (std::exp (x / 20.0 * ln10Single) - 0.009999999776482582) / 0.9900000095367432;
    return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}
} // namespace brisca::units
