#include "Loudness.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <functional>

// The renderer's true peak skips stretches that provably cannot hold the peak. Whatever the
// signal, the figure must be the very number libebur128 gives when fed every frame.
namespace
{
struct SignalCase
{
    const char* name;
    int channels;
    double rate;
    std::function<float (int channel, int i, juce::Random&)> sample;
};

const SignalCase signalCases[] = {
    { "QuietNoiseWithRareClicks", 2, 48000.0,
      [] (int ch, int i, juce::Random& r) { return (i % 30011 == 7 * ch ? 0.9f : 0.0f) + 0.01f * (r.nextFloat() - 0.5f); } },
    { "LoudNoise", 2, 48000.0, [] (int, int, juce::Random& r) { return 0.8f * (r.nextFloat() - 0.5f); } },
    { "DecayingTone", 1, 44100.0,
      [] (int, int i, juce::Random&) { return static_cast<float> (std::exp (-i / 20000.0) * std::sin (0.3 * i)); } },
    // Inter-sample peaks: fs/4 with a 45 degree phase has every sample at 0.707 of the crest.
    { "QuarterRateAt45Degrees", 2, 48000.0,
      [] (int, int i, juce::Random&) { return static_cast<float> (0.5 * std::sin (1.5707963267948966 * i + 0.7853981633974483)); } },
    // A stretch that is skipped, then a step to the peak: what comes out around the step depends
    // on the skipped samples just before it (-0.14), not on the last ones fed long before (+0.14).
    { "StepOutOfSkippedStretch", 1, 48000.0,
      [] (int, int i, juce::Random&) {
          const int at = i % 20000;
          return at == 100 ? 0.5f : at < 1000 ? 0.0f : at < 3200 ? 0.14f : at < 6400 ? -0.14f : at < 6700 ? 0.9f : 0.0f;
      } },
    { "BurstsInSilenceAt96k", 2, 96000.0,
      [] (int ch, int i, juce::Random& r) { return (i / 7000) % 5 == ch ? 0.7f * (r.nextFloat() - 0.5f) : 0.0f; } },
};

void PrintTo (const SignalCase& c, std::ostream* os) { *os << c.name; }

class LoudnessMeterSkipping : public ::testing::TestWithParam<SignalCase> {};
} // namespace

TEST_P (LoudnessMeterSkipping, GivesTheTruePeakOfEveryFrame)
{
    const auto& c = GetParam();
    constexpr int length = 300000, block = 4099; // blocks that do not line up with anything
    juce::AudioBuffer<float> audio (c.channels, length);
    juce::Random random (11);
    for (int i = 0; i < length; ++i)
        for (int ch = 0; ch < c.channels; ++ch)
            audio.setSample (ch, i, c.sample (ch, i, random));

    // The library on its own, every frame, interleaved.
    auto* whole = ebur128_init (static_cast<unsigned> (c.channels), static_cast<unsigned long> (c.rate), EBUR128_MODE_TRUE_PEAK);
    std::vector<float> interleaved (static_cast<size_t> (length * c.channels));
    for (int i = 0; i < length; ++i)
        for (int ch = 0; ch < c.channels; ++ch)
            interleaved[static_cast<size_t> (i * c.channels + ch)] = audio.getSample (ch, i);
    ebur128_add_frames_float (whole, interleaved.data(), static_cast<size_t> (length));
    double expected = 0.0;
    for (int ch = 0; ch < c.channels; ++ch)
    {
        double peak = 0.0;
        ebur128_true_peak (whole, static_cast<unsigned> (ch), &peak);
        expected = std::max (expected, peak);
    }
    ebur128_destroy (&whole);

    LoudnessMeter skipping (c.channels, c.rate), feedingAll (c.channels, c.rate);
    feedingAll.setSkipping (false);
    for (int start = 0; start < length; start += block)
    {
        const int n = std::min (block, length - start);
        const float* pointers[2] = { audio.getReadPointer (0, start), audio.getReadPointer (c.channels - 1, start) };
        skipping.add (pointers, c.channels, n);
        feedingAll.add (pointers, c.channels, n);
    }
    EXPECT_EQ (expected, skipping.figures().truePeak);
    EXPECT_EQ (expected, feedingAll.figures().truePeak);
}

INSTANTIATE_TEST_SUITE_P (Signals, LoudnessMeterSkipping, ::testing::ValuesIn (signalCases),
                          [] (const auto& info) { return std::string (info.param.name); });
