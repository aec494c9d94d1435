/*
 * Turns one ID=VALUE argument into an Assignment, or into an error text naming the parameter and
 * the problem. parseAssignment splits the text at the first '=', looks the ID up in
 * brisca::parameterTable, and sends toggles to parseSwitch and all other kinds to parseContinuous.
 * parseContinuous reads a leading number with readPlainNumber, then checks the rest as a suffix: n
 * for a normalised value, the parameter's unit, or % on a unitless 0..100 scale. It then checks
 * the range and maps the plain value to 0..1 with the unit's fromPlain. Parsing stops at the first
 * problem found.
 */
#include "Assignment.h"

#include "ParameterSet.h"

#include <cstdio>

namespace
{
// Exact, case-sensitive match of the ID against the table; nullptr when no entry has that ID.
const brisca::ParamInfo* findInfo (const juce::String& id)
{
    for (const auto& info : brisca::parameterTable)
        if (id == info.id)
            return &info;
    return nullptr;
}

// The lookup goes through brisca::findParameterInfo and yields the plain-unit description only for
// continuous parameters, nullptr for any other kind.
const brisca::PlainUnit* findUnit (const juce::String& id)
{
    const auto* info = brisca::findParameterInfo (id.toRawUTF8());
    return info != nullptr && info->kind == brisca::ParamKind::continuous ? &info->plain : nullptr;
}

// Called only after the exact match failed, so a case-insensitive hit differs from a real ID in
// letter case alone: for example "dbratio" suggests dbRatio. Otherwise the message points to
// --list.
juce::String unknownParameter (const juce::String& id)
{
    for (const auto& info : brisca::parameterTable)
        if (id.equalsIgnoreCase (info.id))
            return "unknown parameter '" + id + "' (did you mean " + info.id + "?)";
    return "unknown parameter '" + id + "' (--list shows them all)";
}

// The value is lowercased first, so "ON", "True" and "on" all count. Any other text leaves `on`
// false and sets the error.
ParsedAssignment parseSwitch (const juce::String& id, const juce::String& value)
{
    ParsedAssignment parsed;
    parsed.assignment.id = id;
    parsed.assignment.isSwitch = true;
    const auto v = value.toLowerCase();
    if (v == "on" || v == "1" || v == "true")
        parsed.assignment.on = true;
    else if (v == "off" || v == "0" || v == "false")
        parsed.assignment.on = false;
    else
        parsed.error = id + ": '" + value + "' is not a switch value (on/off, 1/0, true/false)";
    return parsed;
}

ParsedAssignment parseContinuous (const juce::String& id, const brisca::PlainUnit& unit, const juce::String& value)
{
    ParsedAssignment parsed;
    parsed.assignment.id = id;

    double x = 0.0;
    // The number must start the value: "dB-18" gives length 0 and the error below.
    const int length = readPlainNumber (value, x);
    if (length == 0)
    {
        parsed.error = id + ": '" + value + "' is not a number";
        return parsed;
    }
    const auto number = value.substring (0, length);
    // The suffix is whatever follows the number, trimmed, so "-18 dB" and "-18dB" both give "dB".
    const auto suffix = value.substring (length).trim();
    const juce::String unitText (unit.unit);
    // A unitless parameter spanning exactly 0..100 also accepts "%" as its suffix, as in
    // dbWet=80%.
    const bool percentScale = unitText.isEmpty() && unit.minPlain == 0.0 && unit.maxPlain == 100.0;

    // With the n suffix the number is used as the normalised value directly, skipping the unit's
    // range and fromPlain: "0.5n" stores 0.5f. The negated test also rejects infinities such as
    // "1e400n".
    if (suffix == "n" || suffix == "N")
    {
        if (! (x >= 0.0 && x <= 1.0))
        {
            parsed.error = id + ": " + number + "n is outside the normalised range 0 .. 1";
            return parsed;
        }
        parsed.assignment.normalised = static_cast<float> (x);
        return parsed;
    }

    // An empty suffix always passes here. Otherwise it must equal the parameter's unit ignoring
    // case ("MS" fits ms), or be "%" on a percent scale. "10s" on a parameter in ms fails.
    if (suffix.isNotEmpty() && ! (unitText.isNotEmpty() && suffix.equalsIgnoreCase (unitText))
        && ! (percentScale && suffix == "%"))
    {
        parsed.error = id + ": unit '" + suffix + "' does not fit; " + id
                       + (unitText.isNotEmpty() ? " is in " + unitText : juce::String (" takes a plain number"))
                       + " (or n for a normalised value)";
        return parsed;
    }

    // The range is inclusive at both ends, and an overflowing exponent (1e400 reads as infinity)
    // fails here. For a parameter in dB spanning -40..0, "-50" gives "-50 dB is outside -40 .. 0
    // dB".
    if (! (x >= unit.minPlain && x <= unit.maxPlain))
    {
        const auto space = unitText.isNotEmpty() ? " " + unitText : juce::String();
        parsed.error = id + ": " + number + space + " is outside "
                       + formatNumber (unit.minPlain) + " .. " + formatNumber (unit.maxPlain) + space;
        return parsed;
    }

    // As in the numeric entry: the inverse in double precision, then single precision.
    parsed.assignment.normalised = static_cast<float> (unit.fromPlain (x));
    return parsed;
}
} // namespace

// Scans an optional sign, then digits with an optional point and more digits. At least one digit
// must appear in total, so ".25" and "5." count but "-" and "." do not. The characters scanned are
// all ASCII, so the byte count returned matches the juce::String character count that
// parseContinuous uses for substring.
int readPlainNumber (const juce::String& text, double& value)
{
    const auto s = text.toStdString();
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') { ++i; ++digits; }
    if (i < s.size() && s[i] == '.')
    {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') { ++i; ++digits; }
    }
    if (digits == 0)
        return 0;
    // An exponent belongs to the number (1e-3, 1e400), or its letters would read as a unit.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E'))
    {
        // An e is taken only when a digit follows it, after an optional sign. "3e" and "2eq" stop
        // before the e, which then reads as part of the suffix.
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < s.size() && s[j] >= '0' && s[j] <= '9')
        {
            while (j < s.size() && s[j] >= '0' && s[j] <= '9')
                ++j;
            i = j;
        }
    }
    // strtod sees only the scanned prefix, so a suffix cannot change the value. `value` is left
    // untouched when 0 is returned.
    value = std::strtod (s.substr (0, i).c_str(), nullptr);
    return static_cast<int> (i);
}

// Uses %.6g, so 1950 gives "1950", 0.5 gives "0.5", and very large magnitudes switch to exponent
// form.
juce::String formatNumber (double value)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.6g", value + 0.0); // + 0.0 turns -0 into 0
    return text;
}

ParsedAssignment parseAssignment (const juce::String& text)
{
    // Without an '=' the whole text becomes the ID and the value is empty: "dbRatio" reports "no
    // value after '='".
    const auto id = text.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto value = text.fromFirstOccurrenceOf ("=", false, false).trim();

    // The ID is checked before the value, so an unknown name is reported even when the value is
    // also missing.
    const auto* info = findInfo (id);
    if (info == nullptr)
    {
        ParsedAssignment parsed;
        parsed.error = unknownParameter (id);
        return parsed;
    }
    if (value.isEmpty())
    {
        ParsedAssignment parsed;
        parsed.error = id + ": no value after '='";
        return parsed;
    }
    if (info->kind == brisca::ParamKind::toggle)
        return parseSwitch (id, value);
    return parseContinuous (id, *findUnit (id), value);
}
