#pragma once

#include <juce_core/juce_core.h>

// Everything `--help` says, held as data so that the same source can be printed as plain text
// here and turned into a manual page elsewhere: the options as a table, then titled sections.
namespace help
{
struct OptionEntry
{
    const char* shortName; // "-o", or nullptr
    const char* longName;  // "--output"
    const char* argument;  // "FILE"; nullptr for a flag
    const char* description;
};

struct Section
{
    const char* title;
    const char* body; // paragraphs separated by blank lines; indented lines are kept as they are
};

extern const char* const synopsis[]; // usage lines, nullptr-terminated
extern const char* const description;
extern const OptionEntry options[];
extern const int numOptions;
extern const Section sections[];
extern const int numSections;

// The options entry for "--name" or "-n", or nullptr.
const OptionEntry* findOption (const juce::String& name);

// The whole text as `--help` prints it.
juce::String plainText();
} // namespace help
