// With fixed parameters the result must not depend on how the host cuts the audio into blocks:
// every split, through the double processBlock and through the float bridge, gives the bits of
// one long double block, and the same meter at the end.
#include "ParameterLookup.h"
#include "PreparedProcessor.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace
{
// Sample rate used by every processor in this file.
constexpr double rate = 48000.0;
// With 20000 samples, blocks of 7 leave a 1-sample tail, 64 and 512 a 32-sample tail, and 4096
// four full blocks plus a 3616-sample tail.
constexpr int length = 20000; // not a multiple of any block size below

// A processor configuration, and the name the test case is given.
struct Mode
{
    const char* name;
    int mainChannels, sideChannels;
    // Parameter values to set, by parameter ID, on top of the default program.
    std::vector<std::pair<const char*, float>> values;
};

// gtest uses this to print a parameter value in failure messages.
void PrintTo (const Mode& m, std::ostream* os) { *os << m.name; }

// Every mode has to leave the meter beyond 1 dB at the end of the reference run, because the test
// asserts that.
const Mode modes[] = {
    { "stereo default", 2, 2, {} },
    { "mid/side, RMS, soft knee", 2, 2,
      { { "dbMSInput", 1.0f }, { "dbWide", 0.6f }, { "dbRMS", 0.4f }, { "dbKnee", 0.3f }, { "dbThreshold", 0.2f },
        { "dbRatio", 0.5f }, { "dbAttack", 0.05f }, { "dbRelease", 0.1f } } },
    { "split, limiter, width, gains", 2, 0,
      { { "dbHPEnable", 1.0f }, { "dbHP", 0.3f }, { "dbLimit", 1.0f }, { "dbWide", 0.8f }, { "dbInput", 0.7f },
        { "dbOutput", 0.65f }, { "dbThreshold", 0.1f }, { "dbRatio", 1.0f }, { "dbWet", 0.8f } } },
    { "side chain, expanding", 2, 2,
      { { "dbSideChain", 1.0f }, { "dbRMS", 1.0f }, { "dbThreshold", 0.05f }, { "dbRatio", 0.0f }, { "dbRelease", 0.02f } } },
    { "side chain switched off for want of a key", 2, 0, { { "dbSideChain", 1.0f }, { "dbThreshold", 0.1f } } },
    { "mono, mono key, split, limiter", 1, 1,
      { { "dbSideChain", 1.0f }, { "dbHPEnable", 1.0f }, { "dbLimit", 1.0f }, { "dbOutput", 0.9f }, { "dbRMS", 0.7f },
        { "dbKnee", 0.5f }, { "dbThreshold", 0.15f } } },
};

// blockSize is passed to prepareAsHost as the largest block to expect; values go in through
// setValue, and an unknown ID is recorded as a failure and skipped.
std::unique_ptr<BriscaAudioProcessor> makeProcessor (const Mode& mode, int blockSize)
{
    auto p = std::make_unique<BriscaAudioProcessor>();
    EXPECT_TRUE (prepareAsHost (*p, mode.mainChannels, mode.sideChannels, rate, blockSize));
    for (const auto& [id, value] : mode.values)
    {
        auto* parameter = findParameter (*p, id);
        EXPECT_NE (nullptr, parameter) << id;
        if (parameter != nullptr)
            parameter->setValue (value);
    }
    return p;
}

// Drum-like bursts over noise, a key of its own, and a few samples the input cleaning must
// catch; all float values so that both precisions start from the same samples.
juce::AudioBuffer<double> makeSignal (int channels, int mainChannels)
{
    juce::AudioBuffer<double> b (channels, length);
    // A fixed seed, so every run of the suite gets the same input.
    std::mt19937 rng (99);
    std::normal_distribution<double> noise (0.0, 1.0);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
        {
            const bool key = ch >= mainChannels;
            const int period = key ? 3100 : 2300;
            // The envelope starts at 1 each period and decays: for main channels, 400 samples into
            // a 2300-sample period it has fallen to about 0.37.
            const double envelope = std::exp (-static_cast<double> (i % period) / (key ? 900.0 : 400.0));
            const double x = 0.05 * noise (rng) + 0.8 * envelope * std::sin (0.03 * i + ch);
            // Rounding through float means the float path starts from exactly the samples the
            // double path gets.
            b.setSample (ch, i, static_cast<double> (static_cast<float> (x)));
        }
    // A NaN followed by 2e5 on channel 0; with blocks of one sample each of them lands in a block
    // of its own.
    b.setSample (0, 777, std::numeric_limits<double>::quiet_NaN());
    b.setSample (0, 778, 2e5);
    return b;
}

// Each view wraps b's memory without copying, so processing happens in place; the last view is
// shorter whenever the block size does not divide the length.
void processInBlocks (BriscaAudioProcessor& p, juce::AudioBuffer<double>& b, int blockSize)
{
    juce::MidiBuffer midi;
    for (int start = 0; start < b.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<double> view (b.getArrayOfWritePointers(), b.getNumChannels(), start,
                                        juce::jmin (blockSize, b.getNumSamples() - start));
        p.processBlock (view, midi);
    }
}

// The whole signal is converted to float, processed in float views, then converted back, so the
// result holds float-rounded values.
void processInFloatBlocks (BriscaAudioProcessor& p, juce::AudioBuffer<double>& b, int blockSize)
{
    juce::AudioBuffer<float> f;
    f.makeCopyOf (b);
    juce::MidiBuffer midi;
    for (int start = 0; start < f.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> view (f.getArrayOfWritePointers(), f.getNumChannels(), start,
                                       juce::jmin (blockSize, f.getNumSamples() - start));
        p.processBlock (view, midi);
    }
    b.makeCopyOf (f);
}

class BlockSplit : public ::testing::TestWithParam<Mode>
{
};
} // namespace

TEST_P (BlockSplit, AnySplitGivesTheBitsOfOneLongBlock)
{
    const Mode& mode = GetParam();
    // The reference is prepared for, and run in, a single block covering the whole signal.
    auto reference = makeProcessor (mode, length);
    // processBlock uses one buffer for input and output, so it needs as many channels as the
    // larger of the two.
    const int channels = juce::jmax (reference->getTotalNumInputChannels(), reference->getTotalNumOutputChannels());
    const auto input = makeSignal (channels, mode.mainChannels);
    auto expected = input;
    processInBlocks (*reference, expected, length);
    // fabs accepts a meter of either sign; this guards against a mode that leaves the processor
    // idle, where any split would trivially match.
    ASSERT_GT (std::fabs (reference->gainReductionDb.load()), 1.0) << "the mode should be acting at the end";

    // Twelve runs per mode: two precisions times six block sizes, including one sample and the
    // whole length.
    for (const bool viaFloat : { false, true })
        for (const int blockSize : { 1, 7, 64, 512, 4096, length })
        {
            SCOPED_TRACE (testing::Message() << (viaFloat ? "float" : "double") << " blocks of " << blockSize);
            auto p = makeProcessor (mode, blockSize);
            auto b = input;
            if (viaFloat)
                processInFloatBlocks (*p, b, blockSize);
            else
                processInBlocks (*p, b, blockSize);

            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < length; ++i)
                {
                    // The float run has to equal the double reference rounded to float, not merely
                    // lie close to it.
                    const double want = viaFloat ? static_cast<double> (static_cast<float> (expected.getSample (ch, i)))
                                                 : expected.getSample (ch, i);
                    // ASSERT stops at the first differing sample, so a failure reports a single
                    // channel and sample.
                    ASSERT_EQ (want, b.getSample (ch, i)) << "channel " << ch << " sample " << i;
                }
            EXPECT_EQ (reference->gainReductionDb.load(), p->gainReductionDb.load());
            // The side-chain switch's final value must also match the reference's.
            EXPECT_EQ (reference->dbSideChain->get(), p->dbSideChain->get());
        }
}

// Test names keep only letters and digits, upper-casing the first letter of each word: "mid/side,
// RMS, soft knee" becomes "MidSideRMSSoftKnee".
INSTANTIATE_TEST_SUITE_P (Modes, BlockSplit, ::testing::ValuesIn (modes), [] (const auto& info) {
    std::string name;
    bool wordStart = true;
    for (const char* c = info.param.name; *c != 0; ++c)
    {
        const auto ch = static_cast<unsigned char> (*c);
        if (std::isalnum (ch))
            name += static_cast<char> (wordStart ? std::toupper (ch) : ch);
        wordStart = ! std::isalnum (ch);
    }
    return name;
});
