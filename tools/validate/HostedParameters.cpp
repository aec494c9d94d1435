/*
 * Matches an instance's hosted parameters to the expected IDs once, at construction, then serves
 * lookups, values and random settings from that match. find scans every parameter on each call.
 * byExpected keeps one slot for each expected entry, in its order, with nullptr where nothing
 * matched, and extra collects the parameters no entry claimed.
 */
#include "HostedParameters.h"

#include <cmath>

namespace
{
// A parameter without a hosted ID gets an empty one, which matches no expected ID.
juce::String hostedIdOf (const juce::AudioProcessorParameter* p)
{
    if (auto* withId = dynamic_cast<const juce::HostedAudioProcessorParameter*> (p))
        return withId->getParameterID();
    return {};
}

bool matches (const juce::String& hostedId, const juce::String& id, bool vst3)
{
    // The published number is the decimal form of the ID's hash with the sign bit cleared, so it
    // is never negative.
    if (vst3)
        return hostedId == juce::String (static_cast<int> (id.hashCode() & 0x7fffffff));
    // The colon stops one ID matching the tail of another: an ID ending ":xdbWet" does not match
    // dbWet.
    return hostedId.endsWith (":" + id);
}
} // namespace

HostedParameters::HostedParameters (juce::AudioPluginInstance& instance, bool isVst3)
    : everything (instance.getParameters()), vst3 (isVst3)
{
    for (const auto& expected : expectedParameters)
        byExpected.push_back (find (expected.id));
    // A parameter counts as extra only when no expected entry found it.
    for (auto* p : everything)
        if (std::find (byExpected.begin(), byExpected.end(), p) == byExpected.end())
            extra.push_back (p);
}

juce::AudioProcessorParameter* HostedParameters::find (const juce::String& id) const
{
    for (auto* p : everything)
        if (matches (hostedIdOf (p), id, vst3))
            return p;
    return nullptr;
}

void HostedParameters::set (const juce::String& id, float value) const
{
    if (auto* p = find (id))
        p->setValue (value);
}

std::vector<float> HostedParameters::values() const
{
    std::vector<float> result;
    for (auto* p : byExpected)
        result.push_back (p != nullptr ? p->getValue() : std::nanf (""));
    return result;
}

void HostedParameters::randomise (juce::Random& random) const
{
    for (size_t i = 0; i < byExpected.size(); ++i)
        if (auto* p = byExpected[i])
            p->setValue (expectedParameters[i].isSwitch ? (random.nextBool() ? 1.0f : 0.0f)
                                                        : static_cast<float> (random.nextInt (1001)) / 1000.0f);
}
