#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The built bundles, loaded the way a host loads them: through JUCE's VST3 and LV2 hosting.
// formatName is "VST3" or "LV2".
std::unique_ptr<juce::AudioPluginInstance> loadHostedBrisca (const juce::String& formatName,
                                                             double sampleRate = 48000.0, int blockSize = 512);

// The ID a host sees for one of ours: VST3 publishes the hash of the ID string, LV2 a property
// under the plug-in's URI.
juce::String hostedParameterId (const juce::String& formatName, const juce::String& id);
// A parameter of a hosted instance by our ID.
juce::AudioProcessorParameter* hostedParameter (juce::AudioPluginInstance& plugin, const juce::String& formatName,
                                                const juce::String& id);

// What a host's project holds for a plug-in whose processor saved `block`: JUCE's VST3 host keeps
// the component's chunk as base64 inside an XML of its own, its LV2 host the plug-in's LV2 state
// as Turtle, with the block base64 encoded in one string property.
juce::MemoryBlock hostedProjectHolding (juce::AudioPluginInstance& plugin, const juce::String& formatName,
                                        const juce::MemoryBlock& block);

// The base64 text of the block inside an LV2 state's Turtle.
juce::String lv2BlockTextIn (const juce::String& turtle);

// One silent block: LV2 parameters reach the host as messages from the plug-in's next run.
void processOneBlock (juce::AudioPluginInstance& plugin);

// The processor's own block inside what the host saves for the plug-in (the inverse of
// hostedProjectHolding): what the plug-in holds, whatever the host's copy of its values says.
juce::MemoryBlock processorBlockOf (juce::AudioPluginInstance& plugin, const juce::String& formatName);
