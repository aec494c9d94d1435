// brisca-lv2-description BUNDLE_DIR: completes the Turtle that JUCE's LV2 helper writes into the
// bundle, run by the build right after it.
//
// JUCE describes every plug-in the same way: a plain lv2:Plugin, ports named "Audio In 3", a
// side-chain group that nothing marks as one, integer ranges, an empty maintainer mailbox and no
// licence. Hosts file plug-ins by class, wire side chains by lv2:isSideChain / pg:sideChainOf and
// show rdfs:comment as a tooltip, so those are added here. Every edit must find its place in the
// text exactly as often as expected; anything else stops the build, so a JUCE release that writes
// its Turtle differently cannot silently ship a half-described bundle.

#include "ParameterSet.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>

namespace
{
const char* const license = "http://spdx.org/licenses/GPL-3.0-only";

struct PortName
{
    const char* symbol;
    const char* juceName;
    const char* name;
    bool sideChain;
};

// Inputs 1-2 are the main bus, 3-4 the side chain, as the processor declares its buses.
constexpr PortName portNames[] = {
    { "audio_in_1",  "Audio In 1",  "Input L",     false },
    { "audio_in_2",  "Audio In 2",  "Input R",     false },
    { "audio_in_3",  "Audio In 3",  "Sidechain L", true },
    { "audio_in_4",  "Audio In 4",  "Sidechain R", true },
    { "audio_out_1", "Audio Out 1", "Output L",    false },
    { "audio_out_2", "Audio Out 2", "Output R",    false },
};

void replace (std::string& text, const std::string& before, const std::string& after, const std::string& what, int times = 1)
{
    int found = 0;
    for (auto at = text.find (before); at != std::string::npos; at = text.find (before, at + after.size()))
    {
        text.replace (at, before.size(), after);
        ++found;
    }
    if (found != times)
        throw std::runtime_error (what + ": expected " + std::to_string (times) + " match(es) in JUCE's Turtle, found "
                                  + std::to_string (found));
}

std::string number (double value)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%g", value);
    return text;
}

// "Threshold: -40 to 0 dB", "Limit: on or off; on: output limiter at -0.1 dB".
std::string commentFor (const brisca::ParamInfo& info)
{
    std::string comment = std::string (info.name) + ": ";
    if (info.kind == brisca::ParamKind::toggle)
        comment += "on or off";
    else
        comment += number (info.plain.minPlain) + " to " + number (info.plain.maxPlain)
                   + (*info.plain.unit != 0 ? std::string (" ") + info.plain.unit : "");
    if (*info.hint != 0)
        comment += (info.kind == brisca::ParamKind::toggle ? "; " : ", ") + std::string (info.hint);
    return comment;
}

// Ranges and scale points of float parameters are decimals; "1" would be an xsd:integer.
void writeDecimals (std::string& text)
{
    static const std::regex integer (R"(((?:lv2:default|lv2:minimum|lv2:maximum|rdf:value) -?[0-9]+)([ \t]*[;\n]|[ \t]+\.))");
    text = std::regex_replace (text, integer, "$1.0$2");
}

void describePlugin (std::string& dsp, std::string& manifest)
{
    replace (manifest, "\ta lv2:Plugin ;\n", "\ta lv2:Plugin , lv2:CompressorPlugin ;\n", "plug-in class (manifest)");
    replace (dsp, "\ta lv2:Plugin ;\n", "\ta lv2:Plugin , lv2:CompressorPlugin ;\n", "plug-in class");
    // There is no public mailbox; an empty one reads as the path of this file.
    replace (dsp, "\t\tfoaf:mbox <> ;\n", "", "empty maintainer mailbox");
    replace (dsp, "\tlv2:minorVersion ", "\tdoap:license <" + std::string (license) + "> ;\n\tlv2:minorVersion ", "licence");
}

void describeParameters (std::string& dsp)
{
    for (const auto& info : brisca::parameterTable)
    {
        const std::string label = "plug:" + std::string (info.id) + "\n\ta lv2:Parameter ;\n\trdfs:label \"" + info.name + "\" ;\n";
        replace (dsp, label, label + "\trdfs:comment \"" + commentFor (info) + "\" ;\n", std::string ("comment of ") + info.id);
    }
    writeDecimals (dsp);
}

void describeSideChain (std::string& dsp)
{
    for (const auto& port : portNames)
    {
        const std::string before = std::string ("\t\tlv2:symbol \"") + port.symbol + "\" ;\n\t\tlv2:name \"" + port.juceName + "\" ;\n";
        std::string after = std::string ("\t\tlv2:symbol \"") + port.symbol + "\" ;\n\t\tlv2:name \"" + port.name + "\" ;\n";
        if (port.sideChain)
            after += "\t\tlv2:portProperty lv2:isSideChain ;\n";
        replace (dsp, before, after, std::string ("port ") + port.symbol);
    }
    replace (dsp, "plug:input_group_2\n\ta pg:InputGroup ;\n\tlv2:name \"Sidechain\" ;\n",
             "plug:input_group_2\n\ta pg:InputGroup ;\n\tlv2:name \"Sidechain\" ;\n\trdfs:label \"Sidechain\" ;\n"
             "\tpg:sideChainOf plug:input_group_1 ;\n",
             "side-chain group");
}

std::string readFile (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    if (! in)
        throw std::runtime_error ("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile (const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".new";
    {
        std::ofstream out (temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (! out.flush())
            throw std::runtime_error ("cannot write " + temporary);
    }
    if (std::rename (temporary.c_str(), path.c_str()) != 0)
        throw std::runtime_error ("cannot replace " + path);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: brisca-lv2-description BUNDLE_DIR\n";
        return 2;
    }
    const std::string bundle = argv[1];
    try
    {
        auto dsp = readFile (bundle + "/dsp.ttl");
        auto manifest = readFile (bundle + "/manifest.ttl");
        describePlugin (dsp, manifest);
        describeParameters (dsp);
        describeSideChain (dsp);
        writeFile (bundle + "/dsp.ttl", dsp);
        writeFile (bundle + "/manifest.ttl", manifest);
    }
    catch (const std::exception& e)
    {
        std::cerr << "brisca-lv2-description: " << bundle << ": " << e.what() << '\n';
        return 1;
    }
    return 0;
}
