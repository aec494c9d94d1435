#pragma once

#include "Loudness.h"
#include "Options.h"
#include "PluginProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

// One render from an input file (or the built-in demo) to its outputs.
struct JobFiles
{
    juce::File input;      // the demo's dry input when `demo`: written by the job
    juce::File output;
    juce::File sideChain;  // none: no side chain
    juce::File plot;       // none: no plot
    juce::File stateOut;   // none: the state is not saved by this job
    bool demo = false;
};

struct JobOutcome
{
    int exitCode = 0;          // 0, 1 for a failed file, or the cancelled run's status
    juce::String error;        // why it failed
    double seconds = 0.0;      // audio rendered
    double elapsed = 0.0;      // wall-clock time of the render
    LoudnessFigures input, output;
    double reductionMaxDb = 0.0;
    juce::String clipped;      // the clip warning, if any
};

// Settings in the documented order: program, state, the demo's own, then the assignments.
// Returns an error text, empty on success.
juce::String applySettings (BriscaAudioProcessor& processor, const Options& options, bool demo);

// Saves the processor's state block to `file` through a temporary; returns an error text.
juce::String saveStateFile (BriscaAudioProcessor& processor, const juce::File& file);

// The input's own default output: INPUT-brisca.EXT beside it (.wav with --float).
juce::File defaultOutputFor (const juce::File& input, bool floatOutput);

// What a job tells the user as it goes, besides errors and warnings about its files.
struct JobDisplay
{
    bool summary = true;       // the full summary on stdout
    bool progress = true;      // a progress bar on a terminal (never with --quiet)
    bool sideChainNote = true; // the warning about dbSideChain without a side-chain input
};

// Renders with every output written to a temporary first and moved into place only when all of
// them are complete.
JobOutcome runJob (const Options& options, const JobFiles& files, const JobDisplay& display);
