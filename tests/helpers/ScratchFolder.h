#pragma once

#include <juce_core/juce_core.h>

#include <stdexcept>
#include <stdlib.h>
#include <string>

// A fresh folder for one test, removed afterwards. ctest runs tests as parallel processes, so the
// folder is made with mkdtemp: choosing a free name and creating it are one step, and two tests
// starting in the same millisecond can never end up sharing (and emptying) one folder.
class ScratchFolder
{
public:
    explicit ScratchFolder (const char* prefix = "brisca-test")
    {
        std::string pattern = (juce::File::getSpecialLocation (juce::File::tempDirectory)
                                   .getChildFile (prefix).getFullPathName() + "-XXXXXX").toStdString();
        juce::File::getSpecialLocation (juce::File::tempDirectory).createDirectory();
        if (mkdtemp (pattern.data()) == nullptr)
            throw std::runtime_error ("cannot create a scratch folder from " + pattern);
        folder = juce::File (pattern);
    }
    ~ScratchFolder() { folder.deleteRecursively(); }
    ScratchFolder (const ScratchFolder&) = delete;
    ScratchFolder& operator= (const ScratchFolder&) = delete;

    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }
    const juce::File& path() const { return folder; }

private:
    juce::File folder;
};
