#pragma once

#include "PluginProcessor.h"

// Buses set the way a host sets them, then the rate and prepareToPlay: the main bus with
// mainChannels in and out (1 or 2), the side chain with sideChannels (0 disables it). False when
// the processor refuses the layout.
inline bool prepareAsHost (BriscaAudioProcessor& p, int mainChannels, int sideChannels, double rate, int blockSize)
{
    auto layout = p.getBusesLayout();
    const auto mainSet = juce::AudioChannelSet::canonicalChannelSet (mainChannels);
    layout.inputBuses.getReference (0) = mainSet;
    layout.outputBuses.getReference (0) = mainSet;
    layout.inputBuses.getReference (1) = sideChannels == 0 ? juce::AudioChannelSet::disabled()
                                                            : juce::AudioChannelSet::canonicalChannelSet (sideChannels);
    if (! p.setBusesLayout (layout))
        return false;
    p.setRateAndBufferSizeDetails (rate, blockSize);
    p.prepareToPlay (rate, blockSize);
    return true;
}
