#pragma once

#include "PluginProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <functional>
#include <vector>

// Who wants to see the audio as it passes. Each watcher of the input (before processing) and of
// the output runs on a thread of its own, all of them beside the processing, and sees every
// block in stream order; sideChain runs with the first input watcher, reduction on the
// processing thread, progress on the writing thread.
struct RenderObserver
{
    using Watcher = std::function<void (const float* const* channels, int numChannels, int numSamples)>;
    std::vector<Watcher> input, output;
    Watcher sideChain;
    std::function<void (double reductionDb)> reduction; // once per meter interval, in order
    std::function<void (juce::int64 samplesDone)> progress;
};

struct RenderResult
{
    juce::String error;     // empty on success
    bool cancelled = false; // stopped because `cancel` became non-zero
};

// Samples between two readings of the gain-reduction meter: 1 ms, rounded down.
int meterInterval (double sampleRate);

// Runs the processor over the whole input as a host would: buses matching the files, the
// sample rate and block size announced, then the float processBlock block after block. Each
// block is handed over in slices that end on the meter's fixed grid, so gainReductionDb is read
// every meterInterval samples whatever the block size; slicing never changes the audio. The
// side chain is read alongside (zeros after its end). Reading, each watcher and writing run on
// threads of their own beside the processing.
RenderResult render (BriscaAudioProcessor& processor, juce::AudioFormatReader& input, juce::AudioFormatReader* sideChain,
                     juce::AudioFormatWriter& output, int blockSize, const RenderObserver& observer,
                     const std::atomic<int>& cancel);
