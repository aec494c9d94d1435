#pragma once

#include <juce_core/juce_core.h>

// What the command line asks for, before anything is opened or checked against the disk.
struct Options
{
    juce::StringArray inputPaths; // none: render the built-in demo; more than one: batch mode
    juce::String outputPath;      // empty: derived from the input, or demo-out.wav
    juce::String outDirPath;      // batch mode's destination folder
    juce::String sideChainPath;
    juce::String programText;     // name or index, as typed
    juce::String stateInPath;
    juce::String stateOutPath;
    juce::String plotPath;
    juce::StringArray assignments; // ID=VALUE, in command-line order
    int blockSize = 512;
    bool floatOutput = false;
    bool force = false;
    bool list = false;
    bool quiet = false;
    bool help = false;
    bool version = false;

    bool batch() const { return outDirPath.isNotEmpty() || inputPaths.size() > 1; }
};

struct ParsedOptions
{
    Options options;
    juce::String error; // empty when the command line is usable
};

ParsedOptions parseOptions (const juce::StringArray& arguments);

// "brisca-render 2.5.3 (JUCE v7.0.5)".
juce::String versionText();
