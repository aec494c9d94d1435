#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// What a host hears from a processor's parameters, or from one of them, in order: every value
// notification (with the parameter's ID) and every gesture.
struct ParameterRecorder : juce::AudioProcessorParameter::Listener
{
    struct Event
    {
        std::string id;
        float value;
    };

    // Listens to every parameter of the processor.
    explicit ParameterRecorder (juce::AudioProcessor& p) : processor (&p)
    {
        for (auto* parameter : p.getParameters())
            listenTo (*parameter);
    }
    // Listens to one parameter only.
    explicit ParameterRecorder (juce::AudioProcessorParameter& parameter) { listenTo (parameter); }

    ~ParameterRecorder() override
    {
        for (auto* parameter : heard)
            parameter->removeListener (this);
    }

    void parameterValueChanged (int index, float value) override
    {
        events.push_back ({ idOf (index), value });
        log.push_back ("value " + juce::String (value, 3).toStdString());
    }

    void parameterGestureChanged (int, bool starting) override
    {
        ++(starting ? begins : ends);
        log.push_back (starting ? "begin" : "end");
    }

    // The IDs notified, space separated, e.g. "dbLimit dbHPEnable".
    std::string ids() const
    {
        std::string out;
        for (auto& e : events)
            out += (out.empty() ? "" : " ") + e.id;
        return out;
    }

    std::vector<Event> events;     // the value notifications
    std::vector<std::string> log;  // all of it: "begin", "end", "value <v to 3 decimals>"
    int begins = 0, ends = 0;

private:
    void listenTo (juce::AudioProcessorParameter& parameter)
    {
        parameter.addListener (this);
        heard.push_back (&parameter);
    }

    std::string idOf (int index) const
    {
        auto* parameter = processor != nullptr ? processor->getParameters()[index] : heard.front();
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        return ranged != nullptr ? ranged->getParameterID().toStdString() : "?";
    }

    juce::AudioProcessor* processor = nullptr;
    std::vector<juce::AudioProcessorParameter*> heard;
};
