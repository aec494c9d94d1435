#pragma once

#include <juce_core/juce_core.h>

#include <ebur128.h>

#include <cmath>
#include <vector>

// Loudness figures of a stream per EBU R 128 / ITU-R BS.1770, measured by libebur128.
struct LoudnessFigures
{
    double integratedLufs = -HUGE_VAL; // -inf: silence, or too short to gate
    double rangeLu = 0.0;
    double truePeak = 0.0; // linear, 1.0 is 0 dBTP
};

// Feeds a whole stream, block by block in order, to libebur128.
//
// The library's true-peak oversampler costs about four times its loudness filter, and a render
// meters two streams. It is a short FIR (its reach is measured from the library itself when the
// meter is made), so no interpolated value can exceed the sum of its tap magnitudes times the
// largest sample within its reach. Stretches where that bound stays below the true peak already
// found cannot change the result and are not fed to it; a stretch that is fed gets a lead-in of
// the samples before it so the oversampler sees exactly what it would have seen. The figure is
// therefore the one the library gives for the whole stream, at a fraction of its cost.
class LoudnessMeter
{
public:
    LoudnessMeter (int numChannels, double sampleRate);
    ~LoudnessMeter();
    LoudnessMeter (const LoudnessMeter&) = delete;
    LoudnessMeter& operator= (const LoudnessMeter&) = delete;

    // Both measurements of the next block of the stream.
    void add (const float* const* channels, int numChannels, int numSamples);
    // The same in two halves that share nothing, so that two threads can take one each: every
    // block must go to both, in stream order on each side.
    void addLoudness (const float* const* channels, int numChannels, int numSamples);
    void addTruePeak (const float* const* channels, int numChannels, int numSamples);
    LoudnessFigures figures() const;

    // false: every frame goes to the true-peak meter (for checking the skipping against).
    void setSkipping (bool shouldSkip) { skipping = shouldSkip && reach > 0; }

private:
    void scanTruePeak (int numFrames);
    void feedTruePeak (juce::int64 runStart, juce::int64 runEnd);

    int channels;
    ebur128_state* loudness = nullptr;
    ebur128_state* peaks = nullptr;
    int reach = 0;        // input frames an oversampled value depends on; 0: cannot skip
    double bound = 0.0;   // sum of the oversampler's tap magnitudes, with a margin for rounding
    bool skipping = true;

    std::vector<float> interleaved;  // reach frames of history, then the frames being added
    std::vector<float> loudnessFrames; // the frames being added, for the loudness side
    std::vector<double> found;       // true peak per channel from the stretches fed so far
    std::vector<float> chunkPeak;    // the previous chunk's sample peak per channel
    double samplePeak = 0.0;
    juce::int64 position = 0;        // frames added before the current block
    juce::int64 fedUpTo = 0;         // the true-peak meter has seen every frame before this
};
