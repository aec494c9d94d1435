/*
 * Checks the plug-in's identity as a host sees it. It covers the name, maker and version from the
 * loader's description, then the expected parameters' names, defaults, starting values, step
 * counts and display text, and finally the bus layouts the plug-in starts with and accepts.
 * runIdentityChecks makes one instance and passes it through the checks in a fixed order, opening
 * a report section before each. Value text and layout changes are only tested for VST3. The layout
 * check puts the instance back to its initial layout when it finishes.
 */
#include "Checks.h"
#include "HostedAudio.h"
#include "HostedParameters.h"

#include <cmath>

// Name, maker, version, parameters and bus layouts as the host sees them.
namespace
{
using Set = juce::AudioChannelSet;

// JUCE's LV2 host reports no version; lilv-based hosts show the release the bundle's Turtle names.
juce::String lv2Revision (const juce::File& bundle)
{
    // The key ends with the opening quote, so the revision is the text up to the next quote. Only
    // .ttl files directly in the bundle are searched, not subfolders. The first file that contains
    // the key wins, and the result is empty if none does.
    const juce::String key = "doap:revision \"";
    for (const auto& ttl : bundle.findChildFiles (juce::File::findFiles, false, "*.ttl"))
        if (const auto text = ttl.loadFileAsString(); text.contains (key))
            return text.fromFirstOccurrenceOf (key, false, false).upToFirstOccurrenceOf ("\"", false, false);
    return {};
}

void checkNames (Session& s, juce::AudioPluginInstance& plugin)
{
    // Both the instance name and the description name are compared, and every mismatch goes into
    // the single identity.name verdict.
    const auto& d = s.loader.description();
    juce::StringArray problems;
    if (plugin.getName() != "Brisca")
        problems.add ("instance name is \"" + plugin.getName() + "\"");
    if (d.name != "Brisca")
        problems.add ("description name is \"" + d.name + "\"");
    s.report.verdict ("identity.name", problems);

    if (d.manufacturerName == "HALVANE-AUDIO")
        s.report.pass ("identity.maker");
    else
        s.report.fail ("identity.maker", "maker is \"" + d.manufacturerName + "\"");

    // The description's version is used unless it is empty on a non-VST3 load. In that case the
    // bundle's Turtle revision is used instead. An empty VST3 version is not replaced, so it fails
    // as an empty string.
    const auto version = d.version.isNotEmpty() || s.loader.isVst3() ? d.version : lv2Revision (s.loader.bundle());
    if (version == "2.5.3")
        s.report.pass ("identity.version");
    else
        s.report.fail ("identity.version", "version is \"" + version + "\"");
}

void checkParameters (Session& s, juce::AudioPluginInstance& plugin)
{
    // A null entry in ours() at index i means the expected parameter i was not found. It is
    // reported as missing, and its other checks are skipped.
    HostedParameters params (plugin, s.loader.isVst3());
    juce::StringArray problems;
    for (int i = 0; i < numExpectedParameters; ++i)
    {
        const auto& e = expectedParameters[i];
        auto* p = params.ours()[(size_t) i];
        if (p == nullptr)
        {
            problems.add (juce::String (e.id) + " missing");
            continue;
        }
        if (p->getName (100) != e.name)
            problems.add (juce::String (e.id) + " is named \"" + p->getName (100) + "\"");
        // The default and the current value are both compared on the normalised scale, within
        // 1e-6. The second comparison shows whether a fresh instance starts at its defaults.
        if (std::abs (p->getDefaultValue() - e.defaultValue) > 1.0e-6f)
            problems.add (juce::String (e.id) + " default " + juce::String (p->getDefaultValue(), 6));
        if (std::abs (p->getValue() - e.defaultValue) > 1.0e-6f)
            problems.add (juce::String (e.id) + " starts at " + juce::String (p->getValue(), 6));
        // Switches must report exactly two steps. Other parameters' step counts are not checked.
        if (e.isSwitch && p->getNumSteps() != 2)
            problems.add (juce::String (e.id) + " has " + juce::String (p->getNumSteps()) + " steps, not 2");
    }
    s.report.verdict ("identity.parameters", problems);

    juce::StringArray extras;
    // Parameters the wrapper adds only produce a note and never a failure.
    for (auto* p : params.others())
        extras.add ("\"" + p->getName (100) + "\"");
    if (! extras.isEmpty())
        s.report.note ("added by the format wrapper: " + extras.joinIntoString (", "));
}

// The text a host shows: the normalised value with two decimals, "On"/"Off" for switches, and
// typed text read back on the same scale.
void checkParameterText (Session& s, juce::AudioPluginInstance& plugin)
{
    if (! s.loader.isVst3())
    {
        s.report.skip ("identity.parameter-text", "LV2 carries no value text; JUCE's LV2 host formats the number itself");
        return;
    }
    HostedParameters params (plugin, true);
    juce::StringArray problems;
    // A parameter that find cannot locate adds no problem here, because checkParameters already
    // reports it as missing.
    auto expectText = [&] (const char* id, float value, const juce::String& expected) {
        if (auto* p = params.find (id))
            if (p->getText (value, 100) != expected)
                problems.add (juce::String (id) + " at " + juce::String (value, 3) + " reads \"" + p->getText (value, 100) + "\", not \"" + expected + "\"");
    };
    for (int i = 0; i < numExpectedParameters; ++i)
    {
        const auto& e = expectedParameters[i];
        if (e.isSwitch)
        {
            expectText (e.id, 1.0f, "On");
            expectText (e.id, 0.0f, "Off");
        }
        else
        {
            // For example, a default of 0.5 must read "0.50", since juce::String (float, 2) writes
            // two decimals.
            expectText (e.id, e.defaultValue, juce::String (e.defaultValue, 2));
            expectText (e.id, 0.25f, "0.25");
            expectText (e.id, 1.0f, "1.00");
        }
    }
    // This is a round trip: the typed text "0.75" must come back as the normalised value 0.75.
    if (auto* input = params.find ("dbInput"))
        if (std::abs (input->getValueForText ("0.75") - 0.75f) > 1.0e-6f)
            problems.add ("dbInput reads the text 0.75 as " + juce::String (input->getValueForText ("0.75"), 6));
    s.report.verdict ("identity.parameter-text", problems);
}

// One requested layout: main input, main output and side-chain bus, plus whether setBusesLayout
// should accept it.
struct LayoutCase
{
    const char* name;
    Set mainIn, mainOut, side;
    bool accepted;
};

// Produces text such as "in Stereo, in Stereo, out Stereo", with input buses first in bus order.
juce::String describe (const juce::AudioProcessor::BusesLayout& l)
{
    juce::StringArray parts;
    for (auto& b : l.inputBuses)
        parts.add ("in " + b.getDescription());
    for (auto& b : l.outputBuses)
        parts.add ("out " + b.getDescription());
    return parts.joinIntoString (", ");
}

void checkLayouts (Session& s, juce::AudioPluginInstance& plugin)
{
    const auto initial = plugin.getBusesLayout();
    juce::StringArray problems;
    // The expected default is two input buses (main, then the side chain at index 1) and one
    // output bus, all stereo.
    if (initial.inputBuses.size() != 2 || initial.outputBuses.size() != 1
        || initial.getMainInputChannelSet() != Set::stereo() || initial.getMainOutputChannelSet() != Set::stereo()
        || initial.getChannelSet (true, 1) != Set::stereo())
        problems.add ("default layout is " + describe (initial) + ", not stereo in and out with a stereo side chain");
    s.report.verdict ("identity.default-layout", problems);

    if (! s.loader.isVst3())
    {
        s.report.skip ("identity.layouts", "JUCE's LV2 host cannot change the layout of an LV2 plug-in (its ports are fixed)");
        return;
    }

    // Matching mono or stereo main buses must be accepted with the side chain disabled, mono or
    // stereo. A mono input with stereo output must be refused, and so must 5.1.
    const LayoutCase cases[] = {
        { "mono", Set::mono(), Set::mono(), Set::stereo(), true },
        { "stereo", Set::stereo(), Set::stereo(), Set::stereo(), true },
        { "mono in, stereo out", Set::mono(), Set::stereo(), Set::stereo(), false },
        { "5.1", Set::create5point1(), Set::create5point1(), Set::stereo(), false },
        { "side chain disabled", Set::stereo(), Set::stereo(), Set::disabled(), true },
        { "side chain mono", Set::stereo(), Set::stereo(), Set::mono(), true },
        { "side chain stereo", Set::stereo(), Set::stereo(), Set::stereo(), true },
    };
    problems.clear();
    for (const auto& c : cases)
    {
        // Each case starts from the initial layout, so only the channel sets change and the bus
        // counts stay the same.
        auto layout = initial;
        layout.inputBuses.getReference (0) = c.mainIn;
        layout.outputBuses.getReference (0) = c.mainOut;
        layout.inputBuses.getReference (1) = c.side;
        // The layout is captured first so that a refused request can be checked to have left it
        // unchanged.
        const auto before = plugin.getBusesLayout();
        const bool accepted = plugin.setBusesLayout (layout);
        if (accepted != c.accepted)
        {
            problems.add (juce::String (c.name) + (accepted ? " accepted" : " refused"));
        }
        else if (accepted)
        {
            if (plugin.getBusesLayout() != layout)
                problems.add (juce::String (c.name) + " reported as accepted but the layout is " + describe (plugin.getBusesLayout()));
            // An accepted layout is also run with noise at 48 kHz in blocks of 512, inside a
            // prepare/release pair.
            plugin.prepareToPlay (48000.0, 512);
            HostedAudio audio (plugin, s.seed, 512);
            if (! processNoise (audio, 0.1, 48000.0, 512))
                problems.add (juce::String (c.name) + " gives non-finite output");
            plugin.releaseResources();
        }
        else if (plugin.getBusesLayout() != before)
        {
            problems.add (juce::String (c.name) + " refused but the layout changed to " + describe (plugin.getBusesLayout()));
        }
    }
    // Restores the starting layout. Its return value is not checked.
    plugin.setBusesLayout (initial);
    s.report.verdict ("identity.layouts", problems);
}
} // namespace

// One instance serves all the identity checks. If it cannot be made, nothing further runs for this
// group.
void runIdentityChecks (Session& s)
{
    s.report.begin ("identity");
    auto plugin = s.newInstance ("identity");
    if (plugin == nullptr)
        return;
    checkNames (s, *plugin);
    s.report.begin ("identity.parameters");
    checkParameters (s, *plugin);
    s.report.begin ("identity.parameter-text");
    checkParameterText (s, *plugin);
    s.report.begin ("identity.layouts");
    checkLayouts (s, *plugin);
}
