#pragma once

#include "ParameterLookup.h"
#include "ParameterRecorder.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

using NotificationRecorder = ParameterRecorder;

// The sixteen stored values as bit patterns, so comparisons are exact (and NaN shows up).
inline std::array<std::uint32_t, 16> valueBits (juce::AudioProcessor& p)
{
    std::array<std::uint32_t, 16> bits {};
    for (int i = 0; i < 16; ++i)
    {
        const float v = p.getParameters()[i]->getValue();
        std::memcpy (&bits[(size_t) i], &v, sizeof v);
    }
    return bits;
}

// A plain store, as a host's automation does it (JUCE hides setValue on the typed classes).
inline void set (juce::AudioProcessorParameter& p, float value) { p.setValue (value); }
