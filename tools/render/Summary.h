#pragma once

#include "Loudness.h"

#include <juce_core/juce_core.h>

#include <vector>

// Peak and RMS of everything a file held, over all its channels.
struct Levels
{
    double peak = 0.0;
    double sumOfSquares = 0.0;
    juce::int64 samples = 0;
    juce::int64 atFullScale = 0;   // magnitude 1.0 or more
    juce::int64 overFullScale = 0; // magnitude beyond 1.0, which an integer file clips

    void add (const float* const* channels, int numChannels, int numSamples);
    double peakDb() const;
    double rmsDb() const;
};

// Everything measured on one stream: the levels and the loudness figures.
struct StreamFigures
{
    Levels levels;
    LoudnessFigures loudness;
};

// The processor's gainReductionDb read every `interval` samples: value i holds for samples
// [i * interval, (i + 1) * interval), the last one up to `length`.
struct ReductionTrace
{
    int interval = 1;
    juce::int64 length = 0;
    std::vector<double> reductionDb;

    void add (double db) { reductionDb.push_back (db); }
    double maximumDb() const;
    double meanDb() const; // weighted by the samples each reading covers
};

// "-3.2 dB", or "-inf dB" for silence.
juce::String formatDb (double db);

struct SummaryLine
{
    juce::String label;
    juce::String fileText;
    const StreamFigures* figures = nullptr; // no figures when null
};

// "N samples clipped in the 24-bit output", or empty when nothing clipped or the output is float.
juce::String clipWarning (const Levels& output, int outputBits, bool floatOutput);

// The text printed on stdout after a render.
juce::String summaryText (const std::vector<SummaryLine>& files, const juce::String& settings,
                          const ReductionTrace& reduction, const juce::String& clipped);
