/*
 * Turns the argument list into an Options value in one left-to-right pass. An argument that starts
 * with a dash and is longer than one character is looked up in the help table's options: flags set
 * a boolean, and valued options take their text after '=' or from the next argument. Every other
 * argument becomes an ID=VALUE assignment or an input path, and a bare parameter name is refused.
 * The first problem ends the pass, and its message comes back with the options gathered up to that
 * point.
 */
#include "Options.h"

#include "HelpText.h"
#include "ParameterSet.h"

namespace
{
// An assignment starts with a parameter-like identifier and '='; anything else without a
// leading dash is an input file.
bool looksLikeAssignment (const juce::String& argument)
{
    const int equals = argument.indexOfChar ('=');
    // -1 (no '=') and 0 (an '=' with nothing before it) both mean this is not an assignment.
    if (equals <= 0)
        return false;
    const auto id = argument.substring (0, equals);
    // For example, "ratio=4" is an assignment, while "2x=1" and "my take=a.wav" are not and go on
    // to be input paths.
    return juce::CharacterFunctions::isLetter (id[0]) && id.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
}

// A parameter name typed without '=' is a setting that lost its value, not an input file.
const char* parameterNamed (const juce::String& argument)
{
    // The match ignores case, but the table's own spelling is returned, so the error message shows
    // the canonical ID.
    for (const auto& info : brisca::parameterTable)
        if (argument.equalsIgnoreCase (info.id))
            return info.id;
    return nullptr;
}

bool parseBlockSize (const juce::String& text, int& result)
{
    // At most six digits keeps getIntValue well inside int range before the range check; a sign, a
    // space or a decimal point is refused.
    if (text.isEmpty() || ! text.containsOnly ("0123456789") || text.length() > 6)
        return false;
    result = text.getIntValue();
    return result >= 1 && result <= 65536;
}

// Stores an option's value; returns an error text, empty when the value is usable.
juce::String setValue (Options& o, const juce::String& name, const juce::String& value)
{
    // The long name is compared, so a short alias arrives here already mapped to it.
    if (name == "--output") o.outputPath = value;
    else if (name == "--out-dir") o.outDirPath = value;
    else if (name == "--sidechain") o.sideChainPath = value;
    else if (name == "--program") o.programText = value;
    else if (name == "--state-in") o.stateInPath = value;
    else if (name == "--state-out") o.stateOutPath = value;
    else if (name == "--plot") o.plotPath = value;
    else if (name == "--block" && ! parseBlockSize (value, o.blockSize))
        return "--block takes a whole number of samples from 1 to 65536, not '" + value + "'";
    return {};
}

void setFlag (Options& o, const juce::String& name)
{
    // Flags can only be switched on, so repeating one changes nothing.
    if (name == "--help") o.help = true;
    else if (name == "--float") o.floatOutput = true;
    else if (name == "--force") o.force = true;
    else if (name == "--list") o.list = true;
    else if (name == "--quiet") o.quiet = true;
    else if (name == "--version") o.version = true;
}
} // namespace

ParsedOptions parseOptions (const juce::StringArray& arguments)
{
    ParsedOptions parsed;
    auto& o = parsed.options;
    // The returned copy carries the error along with whatever was parsed before it.
    auto fail = [&parsed] (const juce::String& message) {
        parsed.error = message;
        return parsed;
    };

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto argument = arguments[i];
        // A lone "-" is not an option and falls through to be treated as an input path.
        if (argument.startsWith ("-") && argument.length() > 1)
        {
            // Options with a value take it either as the next argument or after '='.
            const auto name = argument.upToFirstOccurrenceOf ("=", false, false);
            const auto* option = help::findOption (name);
            if (option == nullptr)
                return fail ("unknown option " + name + " (see --help)");
            if (option->argument == nullptr)
            {
                if (argument.containsChar ('='))
                    return fail (name + " takes no value");
                setFlag (o, option->longName);
                continue;
            }
            juce::String value;
            // "--output=" yields an empty value and the "needs a value" error. Without '=', the
            // next argument is taken even if it starts with a dash, so "--output --force" sets the
            // output path to "--force".
            if (argument.containsChar ('='))
                value = argument.fromFirstOccurrenceOf ("=", false, false);
            else if (i + 1 < arguments.size())
                value = arguments[++i];
            if (value.isEmpty())
                return fail (name + " needs a value (" + option->argument + ")");
            if (auto error = setValue (o, option->longName, value); error.isNotEmpty())
                return fail (error);
            continue;
        }

        // Assignments are checked first, so "ratio=4" is never taken as a file; a file named like
        // a parameter stays reachable as ./name.
        if (looksLikeAssignment (argument))
            o.assignments.add (argument);
        else if (const auto* id = parameterNamed (argument))
            return fail ("'" + argument + "' is a setting without a value: write " + id + "=VALUE (a file of that name: ./" + argument + ")");
        else
            o.inputPaths.add (argument);
    }
    return parsed;
}

juce::String versionText()
{
    return juce::String ("brisca-render ") + BRISCA_VERSION_STRING + " (" + juce::SystemStats::getJUCEVersion() + ")";
}
