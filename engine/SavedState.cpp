/*
 * Saves every parameter as an attribute of one XML element, switches as 0 or 1 and the rest as
 * their normalised value, and restores them in the same order. A block that fails the text checks
 * is refused whole before JUCE parses it; a missing or NaN attribute leaves its parameter as it
 * was.
 */
#include "ParameterSet.h"
#include "ParameterWrite.h"
#include "PluginProcessor.h"
#include "StateTextChecks.h"

#include <cmath>

namespace
{
const char* const stateTag = "MYPLUGINSETTINGS";
} // namespace

namespace
{
bool isSwitch (const juce::RangedAudioParameter* p) { return dynamic_cast<const juce::AudioParameterBool*> (p) != nullptr; }
} // namespace

void BriscaAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement xml (stateTag);
    for (auto* p : parametersInStateOrder())
    {
        if (isSwitch (p))
            xml.setAttribute (p->getParameterID(), brisca::isOn (p->getValue()) ? 1 : 0);
        else
            xml.setAttribute (p->getParameterID(), static_cast<double> (p->getValue()));
    }
    copyXmlToBinary (xml, destData);
}

void BriscaAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Under 9 bytes there is no 8-byte header followed by any text for textBytes to take apart.
    if (data == nullptr || sizeInBytes < 9 || ! brisca::statetext::safeForTheXmlReader (data, sizeInBytes)
        || ! brisca::statetext::endsWithMarkup (data, sizeInBytes))
        return;
    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateTag))
        return;

    for (auto* param : parametersInStateOrder())
    {
        auto& p = *param;
        const bool toggle = isSwitch (param);
        const double current = toggle ? (brisca::isOn (p.getValue()) ? 1.0 : 0.0) : static_cast<double> (p.getValue());
        double number = current;
        if (xml->hasAttribute (p.getParameterID()))
        {
            // JUCE's number reader, except for exponents that would overflow it.
            const auto text = xml->getStringAttribute (p.getParameterID());
            const auto huge = brisca::statetext::hugeExponentValue (text);
            // An exponent too long for JUCE's reader is valued here as infinity or zero, with the
            // number's sign.
            number = huge.has_value() ? *huge : text.getDoubleValue();
        }
        // "nan" parses as a number; it must never reach a parameter, so it counts as missing.
        if (std::isnan (number))
            number = current;

        if (toggle)
        {
            // Any nonzero number turns a switch on, so 0.3 reads as on although isOn would call it
            // off. A switch that already matches is not written.
            const bool on = number != 0.0;
            if (on != brisca::isOn (p.getValue()))
            {
                setAndNotify (p, on ? 1.0f : 0.0f);
            }
        }
        else
        {
            setAndNotify (p, p.convertTo0to1 (static_cast<float> (number)));
        }
    }
    // setCurrentProgram passes this flag to ChangeProgram at the next program change, then clears
    // it.
    stateRestored = true;
}
