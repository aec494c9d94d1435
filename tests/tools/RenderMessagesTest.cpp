#include "RenderHarness.h"

#include <gtest/gtest.h>

// Messages that say what is true: about the file, the version, the number typed, the word
// that lost its value, and a side-chain switch with nothing to listen to.
using namespace render_test;

namespace
{
// A 64-bit float WAV written byte by byte, as other programs write them (JUCE writes none).
bool writeFloat64Wav (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate, int formatTag = 3, int bits = 64)
{
    juce::MemoryOutputStream out;
    const int channels = audio.getNumChannels(), frames = audio.getNumSamples();
    const int bytesPerFrame = channels * bits / 8;
    const int dataBytes = frames * bytesPerFrame;
    out.write ("RIFF", 4);
    out.writeInt (36 + dataBytes);
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (static_cast<short> (formatTag));
    out.writeShort (static_cast<short> (channels));
    out.writeInt (static_cast<int> (rate));
    out.writeInt (static_cast<int> (rate) * bytesPerFrame);
    out.writeShort (static_cast<short> (bytesPerFrame));
    out.writeShort (static_cast<short> (bits));
    out.write ("data", 4);
    out.writeInt (dataBytes);
    for (int i = 0; i < frames; ++i)
        for (int ch = 0; ch < channels; ++ch)
        {
            if (bits == 64)
                out.writeDouble (static_cast<double> (audio.getSample (ch, i)));
            else
                out.writeByte (static_cast<char> (i & 0x7f));
        }
    return file.replaceWithData (out.getData(), out.getDataSize());
}
} // namespace

// Read as the samples it holds (rounded to single precision, as the processor's host bridge
// takes them), so the output is the processor's output for those samples.
TEST (RenderFloat64Wav, IsReadAndRendered)
{
    ScratchFolder scratch;
    constexpr double rate = 44100.0;
    const auto main = testSignal (2, 5000, rate, 6);
    ASSERT_TRUE (writeFloat64Wav (scratch.file ("in.wav"), main, rate));
    const auto run = runTool ({ scratch.file ("in.wav").getFullPathName(), "--float", "-o", scratch.file ("out.wav").getFullPathName(), "dbThreshold=-24dB" });
    ASSERT_EQ (0, run.exitCode) << run.output;
    EXPECT_TRUE (run.output.contains ("64-bit float")) << run.output;
    const auto rendered = readAudio (scratch.file ("out.wav"));
    const auto expected = processInProcess (main, nullptr, rate, 512, [] (BriscaAudioProcessor& p) { setGrid (p, "dbThreshold", 54); });
    EXPECT_TRUE (identical (expected, rendered.samples));
}

namespace
{
struct MessageCase
{
    const char* name;
    juce::StringArray arguments; // IN: a good input; ALAW: an A-law WAV; OUT: the output
    int exitCode;
    juce::StringArray wanted;   // all of these appear in stdout or stderr
    juce::StringArray unwanted; // none of these
};

const juce::String juceVersion = "JUCE v" + juce::String (JUCE_MAJOR_VERSION) + "." + juce::String (JUCE_MINOR_VERSION) + "."
                                 + juce::String (JUCE_BUILDNUMBER);

const MessageCase messageCases[] = {
    { "Version", { "--version" }, 0, { "brisca-render 2.5.3", juceVersion }, { "needs a value" } },
    { "VersionWithOtherArguments", { "IN", "--version" }, 0, { "brisca-render 2.5.3" }, {} },
    { "HugeExponent", { "IN", "dbWet=1e400" }, 2, { "dbWet: 1e400 is outside 0 .. 100" }, { "unit" } },
    { "SmallExponentIsANumber", { "IN", "dbRatio=4e-1", "-o", "OUT" }, 2, { "dbRatio: 4e-1 is outside 0.5 .. 20" }, { "unit" } },
    { "BareParameterName", { "IN", "dbThreshold" }, 2, { "'dbThreshold' is a setting without a value: write dbThreshold=VALUE" }, { "input file" } },
    { "BareParameterNameInOtherCase", { "IN", "dbratio" }, 2, { "write dbRatio=VALUE" }, {} },
    { "ALawWav", { "ALAW" }, 1, { "is a WAV file with A-law data", "convert it" }, { "not a readable audio file" } },
    { "FlagWithValue", { "IN", "--force=yes" }, 2, { "--force takes no value" }, {} },
};

void PrintTo (const MessageCase& c, std::ostream* os) { *os << c.name; }

class RenderMessage : public ::testing::TestWithParam<MessageCase> {};
} // namespace

TEST_P (RenderMessage, SaysWhatIsTrue)
{
    ScratchFolder scratch;
    ASSERT_TRUE (writeAudio (scratch.file ("in.wav"), testSignal (2, 2000, 44100.0, 1), 44100.0, 24));
    ASSERT_TRUE (writeFloat64Wav (scratch.file ("alaw.wav"), testSignal (1, 100, 8000.0, 1), 8000.0, 6, 8));
    juce::StringArray arguments;
    for (const auto& a : GetParam().arguments)
        arguments.add (a.replace ("IN", scratch.file ("in.wav").getFullPathName())
                        .replace ("ALAW", scratch.file ("alaw.wav").getFullPathName())
                        .replace ("OUT", scratch.file ("out.wav").getFullPathName()));
    const auto run = runTool (arguments);
    EXPECT_EQ (GetParam().exitCode, run.exitCode) << run.output;
    for (const auto& w : GetParam().wanted)
        EXPECT_TRUE (run.output.contains (w)) << "wanted: " << w << "\n" << run.output;
    for (const auto& u : GetParam().unwanted)
        EXPECT_FALSE (run.output.contains (u)) << "unwanted: " << u << "\n" << run.output;
}

INSTANTIATE_TEST_SUITE_P (Table, RenderMessage, ::testing::ValuesIn (messageCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// With no side-chain file the detector hears the input, as in a host without a side chain; the
// user is told, the summary shows the switch as given, and the saved state keeps it on.
TEST (RenderSideChainSwitch, WithoutSideChainInputWarnsAndKeepsTheStateOn)
{
    ScratchFolder scratch;
    ASSERT_TRUE (writeAudio (scratch.file ("in.wav"), testSignal (2, 4000, 44100.0, 1), 44100.0, 32));
    const auto run = runTool ({ scratch.file ("in.wav").getFullPathName(), "-o", scratch.file ("out.wav").getFullPathName(),
                                "dbSideChain=on", "--state-out", scratch.file ("s.state").getFullPathName() });
    ASSERT_EQ (0, run.exitCode) << run.output;
    EXPECT_TRUE (run.output.contains ("warning: dbSideChain is on but there is no side-chain input")) << run.output;
    EXPECT_TRUE (run.output.contains ("the saved state keeps dbSideChain on")) << run.output;
    EXPECT_TRUE (run.output.contains ("Side chain on (no side-chain input")) << run.output;
    EXPECT_FALSE (run.output.contains ("Side chain off")) << run.output;

    juce::MemoryBlock state;
    ASSERT_TRUE (scratch.file ("s.state").loadFileAsData (state));
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + 8, static_cast<int> (state.getSize()) - 9);
    EXPECT_TRUE (text.contains ("dbSideChain=\"1\"")) << text;

    // The audio is the processor's with the switch on and no side-chain bus.
    const auto expected = processInProcess (readAudio (scratch.file ("in.wav")).samples, nullptr, 44100.0, 512,
                                            [] (BriscaAudioProcessor& p) { setSwitch (p, "dbSideChain", true); });
    EXPECT_TRUE (identical (expected, readAudio (scratch.file ("out.wav")).samples));
}
