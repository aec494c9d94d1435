#include "Loudness.h"

#include <ebur128.h>

#include <cmath>

namespace
{
constexpr int chunk = 64;     // frames judged together for the true-peak skipping
constexpr int longestReach = chunk;

// The oversampler's response to a unit impulse, one input frame at a time: the largest output
// magnitude per lag. Their sum bounds any output relative to the largest input within reach.
void measureOversampler (double sampleRate, int& reach, double& bound)
{
    reach = 0;
    bound = 0.0;
    auto* probe = ebur128_init (1, static_cast<unsigned long> (sampleRate), EBUR128_MODE_TRUE_PEAK);
    if (probe == nullptr)
        return;
    int lastNonZero = -1;
    double sum = 0.0;
    for (int lag = 0; lag < 2 * longestReach; ++lag)
    {
        const float x = lag == 0 ? 1.0f : 0.0f;
        double out = 0.0;
        ebur128_add_frames_float (probe, &x, 1);
        ebur128_prev_true_peak (probe, 0, &out);
        if (out > 0.0)
            lastNonZero = lag;
        sum += out;
    }
    ebur128_destroy (&probe);
    if (lastNonZero + 1 < longestReach && std::isfinite (sum))
    {
        reach = lastNonZero + 1;
        bound = sum * 1.001; // outputs are rounded to single precision
    }
}
} // namespace

LoudnessMeter::LoudnessMeter (int numChannels, double sampleRate)
    : channels (numChannels),
      found (static_cast<size_t> (numChannels), 0.0),
      chunkPeak (static_cast<size_t> (numChannels), 0.0f)
{
    const auto rate = static_cast<unsigned long> (sampleRate);
    loudness = ebur128_init (static_cast<unsigned> (channels), rate, EBUR128_MODE_I | EBUR128_MODE_LRA | EBUR128_MODE_HISTOGRAM);
    peaks = ebur128_init (static_cast<unsigned> (channels), rate, EBUR128_MODE_TRUE_PEAK);
    measureOversampler (sampleRate, reach, bound);
    skipping = reach > 0;
    interleaved.assign (static_cast<size_t> (reach * channels), 0.0f);
}

LoudnessMeter::~LoudnessMeter()
{
    ebur128_destroy (&loudness);
    ebur128_destroy (&peaks);
}

void LoudnessMeter::add (const float* const* source, int numChannels, int numSamples)
{
    jassert (numChannels == channels);
    if (loudness == nullptr || peaks == nullptr || numSamples <= 0)
        return;
    const auto history = static_cast<size_t> (reach * channels);
    interleaved.resize (history + static_cast<size_t> (numSamples * channels));
    float* frames = interleaved.data() + history;
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            frames[i * channels + ch] = source[ch][i];

    ebur128_add_frames_float (loudness, frames, static_cast<size_t> (numSamples));
    scanTruePeak (numSamples);

    position += numSamples;
    std::copy (interleaved.end() - static_cast<std::ptrdiff_t> (history), interleaved.end(), interleaved.begin());
}

void LoudnessMeter::scanTruePeak (int numFrames)
{
    const float* frames = interleaved.data() + reach * channels;
    juce::int64 runStart = -1;
    for (int start = 0; start < numFrames; start += chunk)
    {
        const int n = juce::jmin (chunk, numFrames - start);
        bool needed = ! skipping;
        for (int ch = 0; ch < channels; ++ch)
        {
            float peak = 0.0f;
            for (int i = start; i < start + n; ++i)
                peak = std::max (peak, std::abs (frames[i * channels + ch]));
            // The chunk's outputs reach back into the previous chunk (reach <= chunk).
            const double within = std::max (peak, chunkPeak[static_cast<size_t> (ch)]);
            if (! (bound * within < found[static_cast<size_t> (ch)]))
                needed = true;
            chunkPeak[static_cast<size_t> (ch)] = peak;
            samplePeak = std::max (samplePeak, static_cast<double> (peak));
        }
        const auto at = position + start;
        if (needed && runStart < 0)
            runStart = at;
        if (! needed && runStart >= 0)
        {
            feedTruePeak (runStart, at);
            runStart = -1;
        }
    }
    if (runStart >= 0)
        feedTruePeak (runStart, position + numFrames);
}

void LoudnessMeter::feedTruePeak (juce::int64 runStart, juce::int64 runEnd)
{
    // The history in front of the block makes the lead-in available for runs that start in it.
    const float* base = interleaved.data() + reach * channels;
    auto frameAt = [&] (juce::int64 frame) { return base + (frame - position) * channels; };
    if (runStart != fedUpTo)
    {
        const auto leadStart = juce::jmax (fedUpTo, runStart - reach);
        ebur128_add_frames_float (peaks, frameAt (leadStart), static_cast<size_t> (runStart - leadStart));
    }
    ebur128_add_frames_float (peaks, frameAt (runStart), static_cast<size_t> (runEnd - runStart));
    for (int ch = 0; ch < channels; ++ch)
    {
        double peak = 0.0;
        ebur128_prev_true_peak (peaks, static_cast<unsigned> (ch), &peak);
        found[static_cast<size_t> (ch)] = std::max (found[static_cast<size_t> (ch)], peak);
    }
    fedUpTo = runEnd;
}

LoudnessFigures LoudnessMeter::figures() const
{
    LoudnessFigures f;
    if (loudness == nullptr)
        return f;
    ebur128_loudness_global (loudness, &f.integratedLufs);
    double range = 0.0;
    if (ebur128_loudness_range (loudness, &range) == EBUR128_SUCCESS)
        f.rangeLu = range;
    // As the library reports it: never below the sample peak, which skipped stretches still count in.
    f.truePeak = samplePeak;
    for (double peak : found)
        f.truePeak = std::max (f.truePeak, peak);
    return f;
}
