/*
 * Renders one test signal with a side chain twice, once through brisca-render and once through the
 * built bundles under JUCE's hosts, using the same settings. Every output sample must match bit
 * for bit. Each case writes 32-bit input files to a scratch folder and runs the tool. It then sets
 * each hosted parameter to the grid value the tool reaches and feeds the plug-in the same
 * 512-sample blocks.
 */
#include "ParameterLookup.h"
#include "PluginProcessor.h"

#include "HostedBundles.h"
#include "RenderHarness.h"

#include <gtest/gtest.h>

// The built VST3 and LV2, run by JUCE's plug-in hosting with a few settings, give exactly the
// samples brisca-render writes for the same settings: one engine, whatever carries it.
namespace
{
constexpr double rate = 48000.0;
// Twelve blocks make 6144 samples, a whole number of blocks, so the loop below never meets a short
// final block.
constexpr int blockSize = 512, length = 12 * blockSize;


juce::AudioBuffer<float> signal (unsigned seed)
{
    juce::AudioBuffer<float> audio (2, length);
    juce::Random random (static_cast<juce::int64> (seed));
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
        {
            const double t = i / rate;
            // The level switches every 1200 samples between 0.9 and 0.08, offset by channel and
            // seed. For seed 1 on channel 0, samples 0–1199 give (0+0+1)%3 = 1, which is quiet,
            // while samples 2400–3599 give (2+0+1)%3 = 0, which is loud. This exercises both the
            // attack and the release.
            const double level = ((i / 1200 + ch + static_cast<int> (seed)) % 3 == 0) ? 0.9 : 0.08;
            // The tone is 150 Hz plus 90 per channel plus 40 per seed. The added noise spans ±0.01
            // from a generator seeded with the same seed, so both renders read identical input.
            audio.setSample (ch, i, static_cast<float> (level * std::sin (6.283185307179586 * (150.0 + 90.0 * ch + 40.0 * seed) * t)
                                                        + 0.02 * (random.nextDouble() - 0.5)));
        }
    return audio;
}

struct Setting
{
    const char* argument; // as typed for brisca-render
    const char* id;
    int gridIndex;        // value * 1000 by the inverse formula; switches: 1 on, 0 off
    bool isSwitch;
};

struct RenderCase
{
    const char* name;
    std::vector<Setting> settings;
};

// Grid indices: -24 dB -> 54, ratio 6 -> 282, -30 dB -> 22, ratio 8 -> 385, 300 Hz -> 128, +6 dB -> 650.
const RenderCase renderCases[] = {
    { "StereoLinkedWidthLimiter",
      { { "dbThreshold=-24dB", "dbThreshold", 54, false }, { "dbRatio=6", "dbRatio", 282, false },
        { "dbAttack=5ms", "dbAttack", 50, false }, { "dbRelease=120ms", "dbRelease", 400, false },
        { "dbRMS=30", "dbRMS", 300, false }, { "dbWide=40", "dbWide", 400, false }, { "dbLimit=on", "dbLimit", 1, true } } },
    { "SideChainSplitMidSide",
      { { "dbSideChain=on", "dbSideChain", 1, true }, { "dbThreshold=-30dB", "dbThreshold", 22, false },
        { "dbRatio=8", "dbRatio", 385, false }, { "dbHPEnable=on", "dbHPEnable", 1, true }, { "dbHP=300Hz", "dbHP", 128, false },
        { "dbOutput=+6dB", "dbOutput", 650, false }, { "dbMSInput=on", "dbMSInput", 1, true } } },
};

struct Combination
{
    const char* format;
    RenderCase renderCase;
};

// Lets gtest print a combination in failure messages as its format and case name.
void PrintTo (const Combination& c, std::ostream* os) { *os << c.format << " " << c.renderCase.name; }

class HostedRender : public ::testing::TestWithParam<Combination> {};
} // namespace

TEST_P (HostedRender, SameSamplesAsBriscaRender)
{
    const auto& [formatName, renderCase] = GetParam();
    ScratchFolder folder;
    const auto main = signal (1), side = signal (2);
    ASSERT_TRUE (render_test::writeAudio (folder.file ("in.wav"), main, rate, 32));
    ASSERT_TRUE (render_test::writeAudio (folder.file ("side.wav"), side, rate, 32));

    // The block size passed to the tool is the same as the hosted run's.
    juce::StringArray arguments { folder.file ("in.wav").getFullPathName(), "--sidechain", folder.file ("side.wav").getFullPathName(),
                                  "--float", "-o", folder.file ("out.wav").getFullPathName(), "--block", juce::String (blockSize) };
    for (const auto& s : renderCase.settings)
        arguments.add (s.argument);
    const auto run = render_test::runTool (arguments);
    ASSERT_EQ (0, run.exitCode) << run.output;
    const auto rendered = render_test::readAudio (folder.file ("out.wav")).samples;
    ASSERT_EQ (length, rendered.getNumSamples());

    auto plugin = loadHostedBrisca (formatName, rate, blockSize);
    ASSERT_NE (nullptr, plugin);
    // Two main inputs and two side-chain inputs: channels 0–1 carry the main signal below, and 2–3
    // carry the side chain.
    ASSERT_EQ (4, plugin->getTotalNumInputChannels());

    // The normalised value a writer of the plug-in stores: the grid snap of the processor's own
    // parameter, handed over unchanged by the host.
    BriscaAudioProcessor snapper;
    for (const auto& s : renderCase.settings)
    {
        auto* hosted = hostedParameter (*plugin, formatName, s.id);
        ASSERT_NE (nullptr, hosted) << s.id;
        // A switch is fully on (1) for any nonzero index and off (0) for zero.
        float value = s.gridIndex != 0 ? 1.0f : 0.0f;
        if (! s.isSwitch)
            value = parameter (snapper, s.id).convertTo0to1 (static_cast<float> (s.gridIndex) / 1000.0f);
        hosted->setValue (value);
    }

    plugin->prepareToPlay (rate, blockSize);
    juce::AudioBuffer<float> buffer (4, blockSize);
    juce::MidiBuffer midi;
    int mismatches = 0, firstMismatch = -1;
    for (int start = 0; start < length; start += blockSize)
    {
        // All four channels are refilled every block, so output left in the buffer by the previous
        // block never reaches the next.
        for (int ch = 0; ch < 2; ++ch)
        {
            buffer.copyFrom (ch, 0, main, ch, start, blockSize);
            buffer.copyFrom (2 + ch, 0, side, ch, start, blockSize);
        }
        plugin->processBlock (buffer, midi);
        // The comparison is of raw bytes, so even a difference in the last bit counts. Every
        // mismatch is counted, but only the first one's sample index is kept, because the
        // post-increment is zero only once.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                if (std::memcmp (buffer.getReadPointer (ch) + i, rendered.getReadPointer (ch) + start + i, sizeof (float)) != 0 && mismatches++ == 0)
                    firstMismatch = start + i;
    }
    plugin->releaseResources();
    EXPECT_EQ (0, mismatches) << "first at sample " << firstMismatch;
}

// Each format runs each case, giving four tests named like VST3_StereoLinkedWidthLimiter.
INSTANTIATE_TEST_SUITE_P (Formats, HostedRender,
                          ::testing::Values (Combination { "VST3", renderCases[0] }, Combination { "VST3", renderCases[1] },
                                             Combination { "LV2", renderCases[0] }, Combination { "LV2", renderCases[1] }),
                          [] (const auto& info) { return std::string (info.param.format) + "_" + info.param.renderCase.name; });
