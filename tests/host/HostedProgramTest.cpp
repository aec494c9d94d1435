#include "PluginProcessor.h"

#include "HostedBundles.h"

#include <gtest/gtest.h>

// Factory programs picked through the hosts' own program interfaces. An LV2 host asks for a
// program only when the user picks a preset, so every pick applies; a VST3 host may re-select
// the saved program after restoring a project, which must then keep the restored values.
namespace
{
struct FormatCase
{
    const char* format;
    bool everyPickApplies;
};

const FormatCase formatCases[] = { { "LV2", true }, { "VST3", false } };

// The host's own index of a program: JUCE's LV2 host lists the presets in lilv's order.
int hostIndexOf (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (int i = 0; i < plugin.getNumPrograms(); ++i)
        if (plugin.getProgramName (i) == name)
            return i;
    return -1;
}

// "Kick": ratio 0.184 and wet 0.72 after the grid snap; the blocks below hold neither.
constexpr float kickRatio = 0.18400002f, kickWet = 0.72f;

juce::MemoryBlock stateWithRatioAndWet (float ratio, float wet)
{
    BriscaAudioProcessor source;
    static_cast<juce::AudioProcessorParameter*> (source.dbRatio)->setValue (ratio);
    static_cast<juce::AudioProcessorParameter*> (source.dbWet)->setValue (wet);
    juce::MemoryBlock block;
    source.getStateInformation (block);
    return block;
}

struct RatioAndWet
{
    float ratio, wet;
};

// What the plug-in holds, read back from the block it saves. JUCE's VST3 host does not refresh
// its copy of the values after a program change inside the plug-in; its LV2 host hears each
// value from the plug-in's next run, and there the host's copy must agree.
RatioAndWet heldBy (juce::AudioPluginInstance& plugin, const char* format)
{
    processOneBlock (plugin);
    BriscaAudioProcessor reader;
    const auto block = processorBlockOf (plugin, format);
    reader.setStateInformation (block.getData(), (int) block.getSize());
    const RatioAndWet held { reader.dbRatio->get(), reader.dbWet->get() };
    if (juce::String (format) == "LV2")
    {
        EXPECT_EQ (held.ratio, hostedParameter (plugin, format, "dbRatio")->getValue());
        EXPECT_EQ (held.wet, hostedParameter (plugin, format, "dbWet")->getValue());
    }
    return held;
}
} // namespace

// The plug-in as the format's host loads it, and the host's index of "Kick".
class HostedPrograms : public ::testing::TestWithParam<FormatCase>
{
protected:
    void SetUp() override
    {
        plugin = loadHostedBrisca (format);
        ASSERT_NE (nullptr, plugin);
        kick = hostIndexOf (*plugin, "Kick");
        ASSERT_GE (kick, 0);
    }

    RatioAndWet held() { return heldBy (*plugin, format); }

    const char* const format = GetParam().format;
    const bool everyPickApplies = GetParam().everyPickApplies;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    int kick = -1;
};

TEST_P (HostedPrograms, APickAfterARestoredProjectAppliesOnlyInLv2)
{
    const auto project = hostedProjectHolding (*plugin, format, stateWithRatioAndWet (0.9f, 0.4f));
    plugin->setStateInformation (project.getData(), (int) project.getSize());
    const auto restored = held();
    ASSERT_EQ (0.4f, restored.wet);

    plugin->setCurrentProgram (kick);
    const auto picked = held();
    EXPECT_EQ (everyPickApplies ? kickRatio : restored.ratio, picked.ratio);
    EXPECT_EQ (everyPickApplies ? kickWet : restored.wet, picked.wet);
}

TEST_P (HostedPrograms, PickingTheSameProgramAfterAnEditAppliesItAgainOnlyInLv2)
{
    plugin->setCurrentProgram (kick);
    ASSERT_EQ (kickWet, held().wet);

    hostedParameter (*plugin, format, "dbWet")->setValueNotifyingHost (0.25f);
    ASSERT_EQ (0.25f, held().wet);

    plugin->setCurrentProgram (kick);
    EXPECT_EQ (everyPickApplies ? kickWet : 0.25f, held().wet);
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedPrograms, ::testing::ValuesIn (formatCases),
                          [] (const auto& info) { return std::string (info.param.format); });
