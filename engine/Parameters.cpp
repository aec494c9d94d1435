/*
 * Builds the host's sixteen parameters from brisca::parameterTable, one per row, and stores each
 * one's pointer through the matching row of parameterMembers. parametersInStateOrder then lists
 * those same pointers by each row's savedAt, the order in which the saved state writes and reads
 * them.
 */
#include "ParameterSet.h"
#include "PluginProcessor.h"

// The two tables are read together row by row, so a row added to only one of them fails to compile
// here.
static_assert (std::size (brisca::parameterTable) == std::size (parameterMembers));

void BriscaAudioProcessor::createParameters()
{
    for (size_t i = 0; i < std::size (brisca::parameterTable); ++i)
    {
        const auto& info = brisca::parameterTable[i];
        const auto& member = parameterMembers[i];
        const juce::ParameterID id { info.id, 1 };
        if (info.kind == brisca::ParamKind::toggle)
        {
            auto* p = new juce::AudioParameterBool (id, info.name, info.defaultValue >= 0.5f, juce::String());
            addParameter (p);
            this->*(member.toggle) = p;
        }
        else
        {
            auto* p = new juce::AudioParameterFloat (id, info.name, 0.0f, 1.0f, info.defaultValue);
            // The text conversion keeps the constructor's two decimals; values snap to 0.001.
            p->range = juce::NormalisableRange<float> (0.0f, 1.0f, 0.001f);
            addParameter (p);
            this->*(member.continuous) = p;
        }
    }
}

std::array<juce::RangedAudioParameter*, 16> BriscaAudioProcessor::parametersInStateOrder() const
{
    std::array<juce::RangedAudioParameter*, 16> order {};
    for (size_t i = 0; i < std::size (brisca::parameterTable); ++i)
    {
        const auto& member = parameterMembers[i];
        // A row with no toggle member is a continuous one. savedAt puts dbMSInput (15) after dbWet
        // (14), so this array is not in table order.
        order[(size_t) brisca::parameterTable[i].savedAt] = member.toggle != nullptr
                                                                ? static_cast<juce::RangedAudioParameter*> (this->*(member.toggle))
                                                                : this->*(member.continuous);
    }
    return order;
}
