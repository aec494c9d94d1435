#pragma once

#include <cmath>

// The compressor's soft-knee static curve, in one place for the literal engine (CCompress) and
// every build of the chain kernel. With the level L in dB, the threshold T, the knee's span A
// (never under 0.01 dB), the overshoot K = L - T, the ratio R and the slope factor C = 1/R - 1:
//
//   below the knee, 2K < -A:   the level itself (no reduction)
//   in the knee,    2|K| <= A: L + C (K + A/2)^2 / 2A
//   above the knee, 2K > A:    T + K/R
//
// A level in the knee's centre, 2|K| <= 1.8, halves the attack while it rises.
//
// The arithmetic is part of the design: every caller gets these exact operations. The
// functions have internal linkage because each file using them is compiled for its own
// instruction set, and one file's compiled copy must never stand in for another's.
namespace staticCurve
{
namespace
{
// A, from the knee width in dB, and C, from the ratio.
inline double kneeSpan (double kneeDb) { return kneeDb + 0.01; }
inline double slope (double ratio) { return 1.0 / ratio - 1.0; }

inline bool belowKnee (double over, double kneeSpan) { return 2.0 * over < -kneeSpan; }
inline bool inKnee (double over, double kneeSpan) { return 2.0 * std::fabs (over) <= kneeSpan; }
inline bool inKneeCentre (double over) { return 2.0 * std::fabs (over) <= 1.8; }

inline double knee (double level, double over, double slope, double kneeSpan)
{
    return level + slope * (over + 0.5 * kneeSpan) * (over + 0.5 * kneeSpan) / (2.0 * kneeSpan);
}

inline double aboveKnee (double threshold, double over, double ratio) { return threshold + over / ratio; }
} // namespace
} // namespace staticCurve
