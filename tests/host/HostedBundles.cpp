/*
 * Loads the built VST3 and LV2 bundles through JUCE's hosting and converts between our own IDs and
 * state blocks and what each host keeps. loadHostedBrisca opens each format's bundle once per run
 * and makes instances from it. processorBlockOf and hostedProjectHolding are inverses: one wraps a
 * processor block the way the host's saved state holds it, and the other unwraps it again. For
 * VST3 that is base64 inside the host's XML, and for LV2 it is base64 in one Turtle string
 * property.
 */
#include "HostedBundles.h"

#include "HostedParameters.h"
#include "PluginLoader.h"

#include <gtest/gtest.h>

#include <cstring>

std::unique_ptr<juce::AudioPluginInstance> loadHostedBrisca (const juce::String& formatName, double sampleRate, int blockSize)
{
    // One loader per format for the whole run: JUCE's LV2 host keeps its lilv world in the format.
    static PluginLoader vst3, lv2;
    const juce::File artefacts (BRISCA_ARTEFACTS);
    const bool isVst3 = formatName == "VST3";
    auto& loader = isVst3 ? vst3 : lv2;
    // An empty description name marks a loader not yet opened, so the bundle is opened only then;
    // a failure to open fails the test and gives nullptr.
    if (loader.description().name.isEmpty())
    {
        const auto problem = loader.open (artefacts.getChildFile (isVst3 ? "VST3/Brisca.vst3" : "LV2/Brisca.lv2"));
        EXPECT_TRUE (problem.isEmpty()) << problem;
        if (problem.isNotEmpty())
            return nullptr;
    }
    juce::String error;
    // Each call makes a new instance from the shared loader; an error text fails the test, but the
    // instance is still returned.
    auto instance = loader.create (error, sampleRate, blockSize);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

juce::String hostedParameterId (const juce::String& formatName, const juce::String& id)
{
    // The VST3 ID keeps the low 31 bits of the string's hash, so it is never negative; the LV2 ID
    // joins "des:", the plug-in URI and our ID with colons.
    return formatName == "VST3" ? juce::String (static_cast<int> (id.hashCode() & 0x7fffffff))
                                : "des:" + juce::String (BRISCA_LV2_URI) + ":" + id;
}

juce::AudioProcessorParameter* hostedParameter (juce::AudioPluginInstance& plugin, const juce::String& formatName,
                                                const juce::String& id)
{
    return HostedParameters (plugin, formatName == "VST3").find (id);
}

juce::String lv2BlockTextIn (const juce::String& turtle)
{
    // The result is the text between the opening quote of the StateString property and the next
    // quote; it is empty when the property is missing.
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
    // For LV2, the instance's current Turtle serves as a template. Only the base64 text of its own
    // block is swapped for that of the given block, so every other property stays as the host
    // wrote it.
    plugin.getStateInformation (project);
    const auto turtle = project.toString();
    const auto text = turtle.replace (lv2BlockTextIn (turtle), block.toBase64Encoding());
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

void processOneBlock (juce::AudioPluginInstance& plugin)
{
    // The rate and block size here are fixed, whatever the instance was loaded with. The buffer
    // has one channel per input and is cleared, so the run is silent.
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
        // For LV2, the property's base64 text decodes straight into the block.
        block.fromBase64Encoding (lv2BlockTextIn (saved.toString()));
        return block;
    }
    // The component's chunk: the processor's block, then the wrapper's own trailer.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize()))
        if (auto* component = xml->getChildByName ("IComponent"))
            if (juce::MemoryBlock chunk; chunk.fromBase64Encoding (component->getAllSubText()) && chunk.getSize() >= 8)
            {
                // The length is the 32-bit value at byte offset 4, read in host byte order, which
                // is why the chunk must hold at least 8 bytes. The block is the first length + 9
                // bytes: a length of 100 takes 109 bytes and needs a chunk at least that long.
                int length = 0;
                std::memcpy (&length, static_cast<const char*> (chunk.getData()) + 4, 4);
                if (length > 0 && (size_t) length + 9 <= chunk.getSize())
                    block.replaceAll (chunk.getData(), (size_t) length + 9);
            }
    // If any step fails, an empty block is returned.
    return block;
}
