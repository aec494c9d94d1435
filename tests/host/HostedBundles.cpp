#include "HostedBundles.h"

#include <gtest/gtest.h>

#include <cstring>

std::unique_ptr<juce::AudioPluginInstance> loadHostedBrisca (const juce::String& formatName, double sampleRate, int blockSize)
{
    static juce::VST3PluginFormat vst3;
    static juce::LV2PluginFormat lv2;
    const juce::File artefacts (BRISCA_ARTEFACTS);

    juce::AudioPluginFormat* format = &vst3;
    juce::String id = artefacts.getChildFile ("VST3/Brisca.vst3").getFullPathName();
    if (formatName == "LV2")
    {
        // Our bundle folder goes into lilv's world before the lookup by URI.
        lv2.searchPathsForPlugins (juce::FileSearchPath (artefacts.getChildFile ("LV2").getFullPathName()), true, false);
        format = &lv2;
        id = BRISCA_LV2_URI;
    }
    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile (found, id);
    if (found.isEmpty())
        return nullptr;
    juce::String error;
    auto instance = format->createInstanceFromDescription (*found[0], sampleRate, blockSize, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

juce::String hostedParameterId (const juce::String& formatName, const juce::String& id)
{
    return formatName == "VST3" ? juce::String (static_cast<int> (id.hashCode() & 0x7fffffff))
                                : "des:" + juce::String (BRISCA_LV2_URI) + ":" + id;
}

juce::AudioProcessorParameter* hostedParameter (juce::AudioPluginInstance& plugin, const juce::String& formatName,
                                                const juce::String& id)
{
    const auto wanted = hostedParameterId (formatName, id);
    for (auto* p : plugin.getParameters())
        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (p); withId != nullptr && withId->getParameterID() == wanted)
            return p;
    return nullptr;
}

juce::String lv2BlockTextIn (const juce::String& turtle)
{
    const auto property = "<" + juce::String (BRISCA_LV2_URI) + ":StateString> \"";
    return turtle.fromFirstOccurrenceOf (property, false, false).upToFirstOccurrenceOf ("\"", false, false);
}

juce::MemoryBlock hostedProjectHolding (juce::AudioPluginInstance& plugin, const juce::String& formatName,
                                        const juce::MemoryBlock& block)
{
    juce::MemoryBlock project;
    if (formatName == "VST3")
    {
        juce::XmlElement hostState ("VST3PluginState");
        hostState.createNewChildElement ("IComponent")->addTextElement (block.toBase64Encoding());
        juce::AudioProcessor::copyXmlToBinary (hostState, project);
        return project;
    }
    plugin.getStateInformation (project);
    const auto turtle = project.toString();
    const auto text = turtle.replace (lv2BlockTextIn (turtle), block.toBase64Encoding());
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

void processOneBlock (juce::AudioPluginInstance& plugin)
{
    plugin.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (plugin.getTotalNumInputChannels(), 512);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);
    plugin.releaseResources();
}

juce::MemoryBlock processorBlockOf (juce::AudioPluginInstance& plugin, const juce::String& formatName)
{
    juce::MemoryBlock saved, block;
    plugin.getStateInformation (saved);
    if (formatName == "LV2")
    {
        block.fromBase64Encoding (lv2BlockTextIn (saved.toString()));
        return block;
    }
    // The component's chunk: the processor's block, then the wrapper's own trailer.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize()))
        if (auto* component = xml->getChildByName ("IComponent"))
            if (juce::MemoryBlock chunk; chunk.fromBase64Encoding (component->getAllSubText()) && chunk.getSize() >= 8)
            {
                int length = 0;
                std::memcpy (&length, static_cast<const char*> (chunk.getData()) + 4, 4);
                if (length > 0 && (size_t) length + 9 <= chunk.getSize())
                    block.replaceAll (chunk.getData(), (size_t) length + 9);
            }
    return block;
}
