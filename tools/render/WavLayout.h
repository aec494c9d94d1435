#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// Where a WAV file keeps its samples and how they are coded, read from the chunk headers alone.
// JUCE's reader trusts the header's length, so this is what tells a truncated file, and what
// lets a 64-bit float file (which JUCE does not read) be read after all.
struct WavLayout
{
    bool isWav = false;
    int formatTag = 0;        // 1 integer PCM, 3 IEEE float, 6 A-law, 7 mu-law, ...; the sub-format's for 0xfffe
    int bitsPerSample = 0;
    int numChannels = 0;
    double sampleRate = 0.0;
    juce::int64 dataStart = 0;    // file offset of the first sample
    juce::int64 framesPresent = 0; // whole frames between dataStart and the end of the file (or of the data chunk)
};

WavLayout readWavLayout (const juce::File& file);

// "64-bit float", "A-law", "format 0x0002": for messages about a WAV that cannot be read.
juce::String describeWavCoding (const WavLayout& layout);

// A reader for 64-bit float WAV data, converted to single precision as it is read.
std::unique_ptr<juce::AudioFormatReader> createFloat64WavReader (const juce::File& file, const WavLayout& layout);
