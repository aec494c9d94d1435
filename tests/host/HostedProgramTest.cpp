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

TEST (HostedPrograms, APickAfterARestoredProjectAppliesOnlyInLv2)
{
    for (const auto& c : formatCases)
    {
        SCOPED_TRACE (c.format);
        auto plugin = loadHostedBrisca (c.format);
        ASSERT_NE (nullptr, plugin);
        const int kick = hostIndexOf (*plugin, "Kick");
        ASSERT_GE (kick, 0);

        const auto project = hostedProjectHolding (*plugin, c.format, stateWithRatioAndWet (0.9f, 0.4f));
        plugin->setStateInformation (project.getData(), (int) project.getSize());
        const auto restored = heldBy (*plugin, c.format);
        ASSERT_EQ (0.4f, restored.wet);

        plugin->setCurrentProgram (kick);
        const auto picked = heldBy (*plugin, c.format);
        EXPECT_EQ (c.everyPickApplies ? kickRatio : restored.ratio, picked.ratio);
        EXPECT_EQ (c.everyPickApplies ? kickWet : restored.wet, picked.wet);
    }
}

TEST (HostedPrograms, PickingTheSameProgramAfterAnEditAppliesItAgainOnlyInLv2)
{
    for (const auto& c : formatCases)
    {
        SCOPED_TRACE (c.format);
        auto plugin = loadHostedBrisca (c.format);
        ASSERT_NE (nullptr, plugin);
        const int kick = hostIndexOf (*plugin, "Kick");
        ASSERT_GE (kick, 0);

        plugin->setCurrentProgram (kick);
        ASSERT_EQ (kickWet, heldBy (*plugin, c.format).wet);

        hostedParameter (*plugin, c.format, "dbWet")->setValueNotifyingHost (0.25f);
        ASSERT_EQ (0.25f, heldBy (*plugin, c.format).wet);

        plugin->setCurrentProgram (kick);
        EXPECT_EQ (c.everyPickApplies ? kickWet : 0.25f, heldBy (*plugin, c.format).wet);
    }
}
