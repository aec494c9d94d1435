#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <stdexcept>
#include <string>

// A processor's parameter by its ID, as hosts address it; nullptr when there is none.
inline juce::RangedAudioParameter* findParameter (juce::AudioProcessor& p, const juce::String& id)
{
    for (auto* candidate : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (candidate); ranged != nullptr && ranged->getParameterID() == id)
            return ranged;
    return nullptr;
}

// The same for IDs a test is sure of: a missing one is an error of the test itself.
inline juce::RangedAudioParameter& parameter (juce::AudioProcessor& p, const char* id)
{
    if (auto* found = findParameter (p, id))
        return *found;
    throw std::runtime_error (std::string ("no parameter ") + id);
}
