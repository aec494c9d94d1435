#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

// A value remembered with the bits of the inputs it was computed from. Blocks mostly run with
// the settings of the block before, and identical inputs give identical bits, so the sines,
// exponentials and logarithms of the block set-up are taken only when an input changes.
template <typename Key, typename Value>
class Remembered
{
    // Keys are compared by their bytes, so they hold no padding: doubles, or one float.
    static_assert (std::is_trivially_copyable_v<Key> && sizeof (Key) % sizeof (float) == 0);

public:
    template <typename Compute>
    const Value& get (const Key& key, Compute&& compute)
    {
        if (! known || ! sameBits (key, lastKey))
        {
            value = compute (key);
            lastKey = key;
            known = true;
        }
        return value;
    }

private:
    // Word by word, without a library call: a key is a few words.
    static bool sameBits (const Key& a, const Key& b) noexcept
    {
        using Word = std::conditional_t<sizeof (Key) % sizeof (std::uint64_t) == 0, std::uint64_t, std::uint32_t>;
        constexpr std::size_t count = sizeof (Key) / sizeof (Word);
        Word x[count], y[count];
        std::memcpy (x, &a, sizeof (Key));
        std::memcpy (y, &b, sizeof (Key));
        Word differing = 0;
        for (std::size_t i = 0; i < count; ++i)
            differing |= x[i] ^ y[i];
        return differing == 0;
    }

    Key lastKey {};
    Value value {};
    bool known = false;
};

struct FilterKey
{
    double crossoverHz, splitHz, sampleRate;
};

// One second-order section's coefficients.
struct SectionDesign
{
    double b0, b1, b2, a1, a2;
};

struct FilterDesign
{
    SectionDesign lowPass, highPass;
};

// The compressor's constants for a block, and everything they follow from (layout: 0 mono,
// 1 stereo, 2 mid/side).
struct CompressorKey
{
    double thresholdDb, kneeDb, ratio, rmsAmount, attackMs, sampleRate, attackCoef, releaseCoef, windowLength, layout;
};

struct CompressorConstants
{
    double threshold, kneeSpan, slope, ratio, windowLength, rms, peakShare;
    double belowKnee;    // detector values under this are certainly below the knee
    double aboveKnee;    // and over this certainly above it
    bool mayDropSmaller; // full link with a real slope: the smaller of two levels above the knee cannot win
    double attack, attackRest, slowAttack, slowAttackRest, release, releaseRest;
    bool decayCoefficientsSane; // attack, slow attack and release finite and not negative
    double partialShare;
    bool limitGainToUnity;
};

// The split high-pass runs a few frames behind the crossover low-pass. While the split is off
// nothing hears its output, so at the end of a stereo block its last frames may stay pending,
// to be taken first by the next block (with the coefficients they were designed with) instead
// of being run alone now and leaving the next block's low-pass to start alone. Until then the
// engine's high-pass sections hold the state from before these frames.
struct PendingHighPass
{
    static constexpr int capacity = 8;
    int count = 0;
    double input[capacity][2]; // the width stage's flushed output, oldest first
    SectionDesign design;
};

// A static-curve value of a block's last frame that nothing needed, left to be worked out (a
// logarithm) only if the next block's slow-attack rule asks for it: the detector value and how
// the curve follows from its level. Until then the engine holds an older curve value.
struct PendingCurve
{
    enum Kind : int { none, belowKnee, aboveKnee };
    Kind kind = none;
    double detector = 0.0;
    double threshold = 0.0, ratio = 1.0; // the block's settings, for aboveKnee
};

// Everything a processor's blocks remember from one block to the next.
struct ChainMemo
{
    Remembered<float, double> inputGain, outputGain, thresholdDb;
    Remembered<FilterKey, FilterDesign> filters;
    Remembered<CompressorKey, CompressorConstants> compressor;
    // Both cleared whenever the engine is reset.
    PendingHighPass pendingHighPass;
    PendingCurve pendingCurves[2];

    void forgetPending() noexcept
    {
        pendingHighPass.count = 0;
        pendingCurves[0] = pendingCurves[1] = PendingCurve {};
    }
};
