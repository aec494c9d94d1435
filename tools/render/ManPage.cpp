#include "HelpText.h"

#include <iostream>

// brisca-render-manpage: prints brisca-render(1) in man(7) markup, made from the same text as
// `brisca-render --help` (HelpText.cpp), so the two cannot drift apart. The build runs it.
namespace
{
// Plain text as roff: backslashes escaped, and a line that would start with a control character
// protected.
juce::String roff (const juce::String& text)
{
    auto escaped = text.replace ("\\", "\\e");
    if (escaped.startsWithChar ('.') || escaped.startsWithChar ('\''))
        escaped = "\\&" + escaped;
    return escaped;
}

// Options, commands and examples: their hyphens are minus signs, which a terminal or a copy and
// paste must get as such.
juce::String literal (const juce::String& text) { return roff (text).replace ("-", "\\-"); }

juce::String optionHeading (const help::OptionEntry& o)
{
    juce::String heading = ".TP\n\\fB";
    if (o.shortName != nullptr)
        heading << literal (o.shortName) << "\\fR, \\fB";
    heading << literal (o.longName) << "\\fR";
    if (o.argument != nullptr)
        heading << " \\fI" << literal (o.argument) << "\\fR";
    return heading + "\n";
}

// A section's body: prose paragraphs filled by man, lines laid out by hand (indented) kept.
juce::String body (const char* text)
{
    juce::String result;
    bool inBlock = false;
    for (const auto& line : juce::StringArray::fromTokens (text, "\n", ""))
    {
        const bool laidOut = line.startsWith (" ");
        if (laidOut != inBlock)
        {
            result << (laidOut ? ".PP\n.nf\n" : ".fi\n");
            inBlock = laidOut;
        }
        if (laidOut)
            result << literal (line.substring (2)) << "\n";
        else if (line.isEmpty())
            result << ".PP\n";
        else
            result << roff (line) << "\n";
    }
    return result + (inBlock ? ".fi\n" : "");
}
} // namespace

int main()
{
    juce::String page;
    page << ".TH BRISCA-RENDER 1 \"December 2026\" \"Brisca " BRISCA_VERSION_STRING "\" \"User Commands\"\n"
         << ".SH NAME\nbrisca\\-render \\- run the Brisca compressor over audio files\n"
         << ".SH SYNOPSIS\n.nf\n";
    for (int i = 0; help::synopsis[i] != nullptr; ++i)
        page << literal (help::synopsis[i]) << "\n";
    page << ".fi\n.SH DESCRIPTION\n" << roff (help::description) << "\n.SH OPTIONS\n";
    for (int i = 0; i < help::numOptions; ++i)
        page << optionHeading (help::options[i]) << roff (help::options[i].description) << "\n";
    for (int i = 0; i < help::numSections; ++i)
        page << ".SH " << roff (juce::String (help::sections[i].title).toUpperCase()) << "\n" << body (help::sections[i].body);
    page << ".SH SEE ALSO\n.BR brisca (1)\n.SH AUTHOR\nHALVANE\\-AUDIO, https://" BRISCA_MAKER_DOMAIN "\n";
    std::cout << page;
    return 0;
}
