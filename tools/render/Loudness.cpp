#include "Loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int chunk = 64;     // frames judged together for the true-peak skipping
constexpr int longestReach = chunk;

// libebur128 oversamples with a Hann-windowed sinc of 49 taps, split into `factor` phases. The
// sum of one phase's tap magnitudes bounds its output relative to the largest input it reaches;
// the largest sum over the phases bounds every oversampled value.
double windowedSincBound (int factor, std::vector<double>& largestPerLag)
{
    constexpr int taps = 49;
    const double pi = 3.14159265358979323846;
    std::vector<double> phaseSums (static_cast<size_t> (factor), 0.0);
    largestPerLag.assign (static_cast<size_t> ((taps + factor - 1) / factor), 0.0);
    for (int j = 0; j < taps; ++j)
    {
        const double m = static_cast<double> (j) - static_cast<double> (taps - 1) / 2.0;
        double c = 1.0;
        if (std::abs (m) > 1e-12)
            c = std::sin (m * pi / factor) / (m * pi / factor);
        c *= 0.5 * (1.0 - std::cos (2.0 * pi * j / (taps - 1)));
        phaseSums[static_cast<size_t> (j % factor)] += std::abs (c);
        auto& lag = largestPerLag[static_cast<size_t> (j / factor)];
        lag = std::max (lag, std::abs (c));
    }
    return *std::max_element (phaseSums.begin(), phaseSums.end());
}

// How far the library's oversampler reaches and how far its output can rise above its input.
// Its response to a unit impulse, one input frame at a time, gives the largest output per lag
// (at lag 0 masked by the impulse itself, which the library counts as a sample peak). When that
// response is the windowed sinc's, the sinc's own bound applies; otherwise the sum of the
// response, which bounds any output too, only less tightly.
void measureOversampler (double sampleRate, int& reach, double& bound)
{
    reach = 0;
    bound = 0.0;
    auto* probe = ebur128_init (1, static_cast<unsigned long> (sampleRate), EBUR128_MODE_TRUE_PEAK);
    if (probe == nullptr)
        return;
    std::vector<double> response;
    for (int lag = 0; lag < 2 * longestReach; ++lag)
    {
        const float x = lag == 0 ? 1.0f : 0.0f;
        double out = 0.0;
        ebur128_add_frames_float (probe, &x, 1);
        ebur128_prev_true_peak (probe, 0, &out);
        response.push_back (out);
    }
    ebur128_destroy (&probe);

    int lastNonZero = 0;
    double sum = 0.0;
    for (size_t lag = 0; lag < response.size(); ++lag)
    {
        if (response[lag] > 0.0)
            lastNonZero = static_cast<int> (lag);
        sum += response[lag];
    }
    if (lastNonZero + 1 >= longestReach || ! std::isfinite (sum))
        return;
    reach = lastNonZero + 1;
    bound = sum;

    const int factor = sampleRate < 96000.0 ? 4 : (sampleRate < 192000.0 ? 2 : 1);
    std::vector<double> sinc;
    const double sincBound = windowedSincBound (factor, sinc);
    bool same = factor > 1 && sinc.size() >= static_cast<size_t> (reach);
    for (size_t lag = 1; same && lag < sinc.size(); ++lag)
        same = static_cast<double> (static_cast<float> (sinc[lag])) == response[lag];
    if (same)
        bound = sincBound;
    bound *= 1.001; // the outputs are rounded to single precision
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

namespace
{
// libebur128 takes frames with their channels side by side.
void interleave (const float* const* source, int channels, int numSamples, float* frames)
{
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            frames[i * channels + ch] = source[ch][i];
}
} // namespace

void LoudnessMeter::add (const float* const* source, int numChannels, int numSamples)
{
    addLoudness (source, numChannels, numSamples);
    addTruePeak (source, numChannels, numSamples);
}

void LoudnessMeter::addLoudness (const float* const* source, int numChannels, int numSamples)
{
    jassert (numChannels == channels);
    if (loudness == nullptr || numSamples <= 0)
        return;
    loudnessFrames.resize (static_cast<size_t> (numSamples * channels));
    interleave (source, channels, numSamples, loudnessFrames.data());
    ebur128_add_frames_float (loudness, loudnessFrames.data(), static_cast<size_t> (numSamples));
}

void LoudnessMeter::addTruePeak (const float* const* source, int numChannels, int numSamples)
{
    jassert (numChannels == channels);
    if (peaks == nullptr || numSamples <= 0)
        return;
    const auto history = static_cast<size_t> (reach * channels);
    interleaved.resize (history + static_cast<size_t> (numSamples * channels));
    interleave (source, channels, numSamples, interleaved.data() + history);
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
