/*
 * Holds the whole --help text as static tables: a nullptr-terminated synopsis, a description, an
 * option table and titled sections. findOption looks an option up by its long or short name.
 * plainText lays the tables out at 92 characters, with option descriptions in a column starting at
 * 26 and paragraphs word-wrapped by wrap. Lines that begin with a space, and empty lines, are
 * printed exactly as written.
 */
#include "HelpText.h"

namespace help
{
// The trailing nullptr is what plainText's loop stops at; there is no separate count.
const char* const synopsis[] = {
    "brisca-render [INPUT] [options] [ID=VALUE ...]",
    "brisca-render INPUT... --out-dir DIR [options] [ID=VALUE ...]",
    nullptr,
};

const char* const description =
    "Runs the Brisca compressor over audio files (WAV, FLAC, AIFF or Ogg Vorbis; mono or stereo; any "
    "sample rate; WAV also as 64-bit float). Without INPUT it renders a built-in demo of drums and bass: "
    "it writes the dry demo to demo-in.wav and the result to demo-out.wav next to it.";

// Printed in this order. shortName may be nullptr, and a nullptr argument marks a flag that takes
// no value.
const OptionEntry options[] = {
    { "-o", "--output", "FILE",
      "Output file (default: INPUT-brisca.EXT next to the input, or demo-out.wav in the current folder). "
      "The format follows its extension and keeps the input's bit depth where the format allows." },
    { nullptr, "--out-dir", "DIR", "Batch mode: render every INPUT to DIR/<its file name> (see Batch mode)." },
    { nullptr, "--float", nullptr, "Write 32-bit float WAV (a .wav name), which keeps samples beyond full scale." },
    { nullptr, "--sidechain", "FILE",
      "Side-chain input (mono or stereo, same sample rate; a shorter file is padded with silence). "
      "Switch the detector to it with dbSideChain=on." },
    { nullptr, "--program", "NAME|INDEX", "Factory program by name (any letter case) or index 0..12." },
    { nullptr, "--state-in", "FILE", "Apply a saved state block (as a host stores it)." },
    { nullptr, "--state-out", "FILE", "Save the settings as a state block." },
    { nullptr, "--block", "N", "Block size in samples, 1..65536 (default 512). The audio is the same for every size." },
    { nullptr, "--plot", "FILE.png", "Draw input, output and gain reduction." },
    { nullptr, "--force", nullptr, "Replace existing outputs that are read-only." },
    { nullptr, "--list", nullptr, "Print the parameters, their current values and the programs, and stop." },
    { "-q", "--quiet", nullptr, "No progress bar." },
    { nullptr, "--version", nullptr, "Print the version of brisca-render and of JUCE, and stop." },
    { "-h", "--help", nullptr, "This text." },
};
// The arrays are declared extern without a bound, so code in other files learns their lengths only
// from these counts.
const int numOptions = static_cast<int> (std::size (options));

// Bodies split into lines at "\n". A line starting with a space is a hand-laid table row, and the
// empty line between two "\n" prints as a blank line; any other line is wrapped.
const Section sections[] = {
    { "Settings",
      "Settings are applied in this order: program, state, then the assignments from left to right. "
      "In demo mode without --program or --state-in, the demo's own settings come first.\n\n"
      "An assignment is ID=VALUE in the parameter's own unit, the unit optional:\n"
      "  dbInput, dbOutput   dB, -20 .. 20          dbThreshold  dB, -40 .. 0\n"
      "  dbKnee              dB, 0 .. 48            dbRatio      0.5 .. 20\n"
      "  dbAttack            ms, 0 .. 100           dbRelease    ms, 0 .. 300\n"
      "  dbHP                Hz, 50 .. 2000         dbRMS, dbWide, dbWet   0 .. 100 (or %)\n"
      "for example dbThreshold=-18dB dbRatio=4 dbAttack=10ms dbHP=300Hz dbWet=80. A value with the "
      "suffix n is normalised 0..1 (dbWet=0.5n). Switches (dbEnable, dbSideChain, dbHPEnable, dbLimit, "
      "dbMSInput) take on/off, 1/0 or true/false. --list shows every parameter with its range." },
    { "Batch mode",
      "With --out-dir DIR (needed for more than one INPUT) each input is rendered with the same settings "
      "to DIR/<input file name> (a .wav name with --float). DIR must exist. Every destination is checked "
      "before the first render starts. Each file gets one line: its loudness in and out, the output's "
      "true peak, the largest gain reduction and its length; then a total. A file that fails is "
      "reported on its line and the others still render; the exit status is 1 if any failed. A progress "
      "bar is shown per file when stderr is a terminal. --output and --plot name one file and are "
      "refused in batch mode; --state-out saves the shared settings once." },
    { "Outputs",
      "Every output (audio, plot, state, the demo's input) is written to a temporary file beside its "
      "destination and moved into place only when all of them have been written, so a failed or "
      "cancelled render leaves existing files as they were and no partial file behind. Destinations "
      "are checked before rendering: a missing folder, a folder without write permission or an "
      "existing folder in the file's place are refused, and so is an existing read-only file unless "
      "--force is given. An output is never one of the files the run reads.\n\n"
      "A WAV file whose header promises more audio than the file holds is reported as truncated on "
      "stderr; the frames present are rendered and the output has that length." },
    { "The summary",
      "After a render brisca-render prints, for the input, the side chain and the output:\n"
      "  peak       sample peak in dBFS (the largest sample magnitude)\n"
      "  RMS        RMS level over all channels in dBFS\n"
      "  loudness   integrated loudness in LUFS per EBU R 128 / ITU-R BS.1770 (gated; a mono file counts\n"
      "             as one channel, so it reads 3 LU lower than the same signal on both channels)\n"
      "  range      loudness range (LRA) in LU per EBU Tech 3342\n"
      "  true peak  in dBTP per BS.1770 (4x oversampled below 96 kHz, 2x below 192 kHz)\n"
      "  >=FS       number of samples at or above full scale (magnitude 1.0 or more)\n"
      "Loudness, loudness range and true peak are measured with libebur128. The gain reduction "
      "figures (max and mean, in dB) are taken every millisecond, whatever the block size. When an "
      "integer output holds samples beyond full scale, a warning says how many were clipped; the "
      "plot's title says so too." },
    { "Exit status",
      "  0    success\n"
      "  1    a file could not be read or written (in batch mode: any file failed)\n"
      "  2    the command line is wrong (bad option, setting, program or destination)\n"
      "  130  interrupted (SIGINT, Ctrl-C); nothing of the render remains\n"
      "  143  terminated (SIGTERM); nothing of the render remains" },
    { "Examples",
      "  brisca-render --plot demo.png\n"
      "  brisca-render song.wav --program \"Master Loud\" -o song-loud.wav\n"
      "  brisca-render bass.flac --sidechain kick.wav dbSideChain=on dbThreshold=-30dB dbRatio=8\n"
      "  brisca-render mixes/*.wav --out-dir mastered --program 10 dbLimit=on" },
};
const int numSections = static_cast<int> (std::size (sections));

// Compares exactly, letter case included. "--output" and "-o" both return the same entry; an entry
// without a short name matches only its long name.
const OptionEntry* findOption (const juce::String& name)
{
    for (const auto& o : options)
        if (name == o.longName || (o.shortName != nullptr && name == o.shortName))
            return &o;
    return nullptr;
}

namespace
{
// Fills words into lines of at most `width` characters, each starting with `indent`.
juce::String wrap (const juce::String& text, int width, const juce::String& indent, const juce::String& firstIndent)
{
    // lineEmpty records whether a word has been placed since the last break. The indent alone
    // therefore never forces a break, and a word longer than the width still gets a line of its
    // own.
    juce::String result, line = firstIndent;
    bool lineEmpty = true;
    for (const auto& word : juce::StringArray::fromTokens (text, " ", ""))
    {
        // Repeated spaces give empty tokens; skipping them collapses runs of spaces into one.
        if (word.isEmpty())
            continue;
        // The width counts the indent too, so with width 92 and a 26-space indent a continuation
        // line holds 66 characters of words.
        if (! lineEmpty && line.length() + 1 + word.length() > width)
        {
            result << line << "\n";
            line = indent;
            lineEmpty = true;
        }
        line << (lineEmpty ? "" : " ") << word;
        lineEmpty = false;
    }
    // The last line is always emitted, so empty text still yields firstIndent and a newline.
    return result + line + "\n";
}

juce::String optionLabel (const OptionEntry& o)
{
    // Without a short name, four spaces take the place of "-o, " so that long names line up: "-o,
    // --output FILE" and "    --float".
    juce::String label = o.shortName != nullptr ? juce::String (o.shortName) + ", " : juce::String ("    ");
    label << o.longName;
    if (o.argument != nullptr)
        label << " " << o.argument;
    return label;
}
} // namespace

juce::String plainText()
{
    constexpr int width = 92, column = 26;
    juce::String text;
    // Later synopsis lines get seven spaces, the width of "Usage: ", so the commands line up.
    for (int i = 0; synopsis[i] != nullptr; ++i)
        text << (i == 0 ? "Usage: " : "       ") << synopsis[i] << "\n";
    text << "\n" << wrap (description, width, {}, {}) << "\nOptions:\n";
    for (const auto& o : options)
    {
        const auto label = "  " + optionLabel (o);
        const auto pad = juce::String::repeatedString (" ", column);
        // A label under 25 characters leaves at least one space before the column, and the
        // description starts on the same line. "  -o, --output FILE" (19) fits, while "
        // --program NAME|INDEX" (26) takes its own line, with the description below it at the
        // column.
        if (label.length() < column - 1)
            text << wrap (o.description, width, pad, label.paddedRight (' ', column));
        else
            text << label << "\n" << wrap (o.description, width, pad, pad);
    }
    for (const auto& s : sections)
    {
        text << "\n" << s.title << ":\n";
        // A paragraph is wrapped unless its lines are laid out by hand (indented).
        for (const auto& paragraph : juce::StringArray::fromTokens (s.body, "\n", ""))
        {
            // Hand-indented and empty lines bypass wrap, so their spacing survives.
            if (paragraph.startsWith (" ") || paragraph.isEmpty())
                text << paragraph << "\n";
            else
                text << wrap (paragraph, width, {}, {});
        }
    }
    return text;
}
} // namespace help
