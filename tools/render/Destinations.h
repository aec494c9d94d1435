#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

// Whether a file can be written where the run means to write it, asked before anything is
// rendered: the folder exists and takes new files, no folder stands in the file's place, and an
// existing read-only file is replaced only when the user said --force. role names the file in
// the message ("output", "plot"). Returns an error text, empty when the destination is usable.
juce::String checkDestination (const juce::String& role, const juce::File& file, bool force);

// The files of one run, written to temporaries beside their destinations and moved into place
// together once all of them are complete. Temporaries not committed are deleted with this
// object, so a failed or cancelled run leaves every destination as it was.
class PendingFiles
{
public:
    PendingFiles() = default;
    ~PendingFiles();
    PendingFiles (const PendingFiles&) = delete;
    PendingFiles& operator= (const PendingFiles&) = delete;

    // The temporary to write instead of `destination`.
    juce::File add (const juce::File& destination);

    // Moves every temporary onto its destination; returns an error text, empty on success.
    juce::String commit();

    // Deletes the temporaries now (also done on destruction).
    void discard();

private:
    std::vector<std::unique_ptr<juce::TemporaryFile>> files;
};
