#include "RenderHarness.h"
#include "PreparedProcessor.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// What a user must be able to trust: a damaged input is named as such, a cancelled or refused
// render leaves the disk as it was, and the figures do not depend on how the work was cut up.
using namespace render_test;

namespace
{
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data;
}

// Files in the folder other than the ones named.
juce::StringArray strayFiles (const juce::File& folder, const juce::StringArray& expected)
{
    juce::StringArray stray;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
        if (! expected.contains (f.getFileName()))
            stray.add (f.getFileName());
    return stray;
}
} // namespace

// The header promises 6 s, the file holds 1 s: the frames present are rendered, no more, and
// stderr says what happened.
TEST (RenderTruncatedWav, RendersWhatIsThereAndSaysSo)
{
    ScratchFolder scratch;
    constexpr double rate = 48000.0;
    const auto whole = testSignal (2, 6 * 48000, rate, 4);
    const auto input = scratch.file ("in.wav");
    ASSERT_TRUE (writeAudio (input, whole, rate, 16));
    // The samples are the file's last bytes: 5 s of 16-bit stereo frames cut off the end.
    ASSERT_EQ (0, ::truncate (input.getFullPathName().toRawUTF8(), input.getSize() - 5 * 48000 * 4));

    const auto run = runTool ({ input.getFullPathName(), "--float", "-o", scratch.file ("out.wav").getFullPathName() });
    ASSERT_EQ (0, run.exitCode) << run.output;
    EXPECT_TRUE (run.output.contains ("truncated")) << run.output;
    EXPECT_TRUE (run.output.contains ("read 48000 of the 288000 frames")) << run.output;
    EXPECT_TRUE (run.output.contains ("(1.00 s of 6.00 s)")) << run.output;

    const auto output = readAudio (scratch.file ("out.wav"));
    ASSERT_TRUE (output.ok);
    EXPECT_EQ (48000, output.samples.getNumSamples());
    // The same samples as the processor gives for the second that is there.
    const auto present = readAudio (input);
    juce::AudioBuffer<float> firstSecond (2, 48000);
    for (int ch = 0; ch < 2; ++ch)
        firstSecond.copyFrom (ch, 0, present.samples, ch, 0, 48000);
    const auto expected = processInProcess (firstSecond, nullptr, rate, 512, [] (BriscaAudioProcessor&) {});
    EXPECT_TRUE (identical (expected, output.samples));
}

namespace
{
struct SignalCase
{
    const char* name;
    int signal;
    int exitCode;
};

class RenderCancelled : public ::testing::TestWithParam<SignalCase> {};
} // namespace

// A signal in the middle of a render: nothing of it remains, the old output keeps its bytes, and
// the exit status is the shell's for that signal.
TEST_P (RenderCancelled, LeavesNothingBehind)
{
    ScratchFolder scratch;
    // Long and in one-sample blocks, so the render is still running when the signal comes.
    constexpr double rate = 8000.0;
    const auto input = scratch.file ("in.wav"), output = scratch.file ("out.wav");
    ASSERT_TRUE (writeAudio (input, testSignal (1, 30 * 60 * 8000, rate, 2), rate, 16));
    ASSERT_TRUE (output.replaceWithText ("the previous output"));
    const auto before = bytesOf (output);

    const std::string tool = BRISCA_RENDER, in = input.getFullPathName().toStdString(), out = output.getFullPathName().toStdString();
    const char* argv[] = { tool.c_str(), in.c_str(), "--block", "1", "-o", out.c_str(), nullptr };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ (0, posix_spawn (&pid, tool.c_str(), &actions, nullptr, const_cast<char**> (argv), environ));
    posix_spawn_file_actions_destroy (&actions);

    // Once the temporary output exists, the render is under way.
    bool started = false;
    for (int i = 0; i < 2000 && ! started; ++i)
    {
        started = ! strayFiles (scratch.path(), { "in.wav", "out.wav" }).isEmpty();
        if (! started)
            ::usleep (5000);
    }
    EXPECT_TRUE (started);
    ::usleep (100000);
    ASSERT_EQ (0, ::kill (pid, GetParam().signal));
    int status = 0;
    ASSERT_EQ (pid, ::waitpid (pid, &status, 0));
    ASSERT_TRUE (WIFEXITED (status)) << "ended by signal " << WTERMSIG (status);
    EXPECT_EQ (GetParam().exitCode, WEXITSTATUS (status));
    EXPECT_EQ (before, bytesOf (output));
    EXPECT_EQ (juce::StringArray(), strayFiles (scratch.path(), { "in.wav", "out.wav" }));
}

INSTANTIATE_TEST_SUITE_P (Signals, RenderCancelled,
                          ::testing::Values (SignalCase { "Interrupt", SIGINT, 130 }, SignalCase { "Terminate", SIGTERM, 143 }),
                          [] (const auto& info) { return std::string (info.param.name); });

namespace
{
struct DestinationCase
{
    const char* name;
    juce::StringArray arguments; // DIR is the scratch folder; the input and -o DIR/out.wav are added
    const char* message;
};

// Refused before anything is rendered, whatever is wrong with which destination.
const DestinationCase destinationCases[] = {
    { "PlotInMissingFolder", { "--plot", "DIR/missing/p.png" }, "the folder 'DIR/missing' does not exist" },
    { "StateInMissingFolder", { "--state-out", "DIR/missing/s.state" }, "the folder 'DIR/missing' does not exist" },
    { "PlotUnderAFile", { "--plot", "DIR/in.wav/p.png" }, "'DIR/in.wav' is not a folder" },
    { "OutputIsAnEmptyFolder", { "-o", "DIR/empty" }, "the output 'DIR/empty' is an existing folder" },
    { "OutputIsAFolderWithFiles", { "-o", "DIR/full" }, "the output 'DIR/full' is an existing folder" },
    { "OutputIsReadOnly", { "-o", "DIR/locked.wav" }, "the output 'DIR/locked.wav' exists and is read-only; --force replaces it" },
    { "PlotIsReadOnly", { "--plot", "DIR/locked.wav" }, "the plot 'DIR/locked.wav' exists and is read-only" },
};

void PrintTo (const DestinationCase& c, std::ostream* os) { *os << c.name; }

class RenderDestination : public ::testing::TestWithParam<DestinationCase> {};
} // namespace

TEST_P (RenderDestination, RefusedUpFrontWithEverythingKept)
{
    ScratchFolder scratch;
    const auto dir = scratch.path().getFullPathName();
    ASSERT_TRUE (writeAudio (scratch.file ("in.wav"), testSignal (2, 3000, 44100.0, 1), 44100.0, 24));
    ASSERT_TRUE (scratch.file ("empty").createDirectory());
    ASSERT_TRUE (scratch.file ("full").createDirectory());
    ASSERT_TRUE (scratch.file ("full/keep.txt").replaceWithText ("keep"));
    ASSERT_TRUE (scratch.file ("out.wav").replaceWithText ("the previous output"));
    ASSERT_TRUE (scratch.file ("locked.wav").replaceWithText ("locked"));
    ASSERT_EQ (0, ::chmod (scratch.file ("locked.wav").getFullPathName().toRawUTF8(), 0444));
    const auto outputBefore = bytesOf (scratch.file ("out.wav"));

    juce::StringArray arguments { scratch.file ("in.wav").getFullPathName() };
    if (! GetParam().arguments.contains ("-o"))
        arguments.addArray ({ "-o", dir + "/out.wav" });
    for (const auto& a : GetParam().arguments)
        arguments.add (a.replace ("DIR", dir));

    const auto run = runTool (arguments);
    EXPECT_EQ (2, run.exitCode);
    EXPECT_TRUE (run.output.contains (juce::String (GetParam().message).replace ("DIR", dir))) << run.output;
    EXPECT_EQ (outputBefore, bytesOf (scratch.file ("out.wav")));
    EXPECT_EQ (juce::String ("locked"), scratch.file ("locked.wav").loadFileAsString());
    EXPECT_TRUE (scratch.file ("empty").isDirectory());
    EXPECT_EQ (juce::String ("keep"), scratch.file ("full/keep.txt").loadFileAsString());
    EXPECT_EQ (juce::StringArray(), strayFiles (scratch.path(), { "in.wav", "empty", "full", "out.wav", "locked.wav" }));
}

INSTANTIATE_TEST_SUITE_P (Table, RenderDestination, ::testing::ValuesIn (destinationCases),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (RenderDestination, ForceReplacesAReadOnlyOutput)
{
    ScratchFolder scratch;
    ASSERT_TRUE (writeAudio (scratch.file ("in.wav"), testSignal (2, 3000, 44100.0, 1), 44100.0, 24));
    const auto locked = scratch.file ("locked.wav");
    ASSERT_TRUE (locked.replaceWithText ("locked"));
    ASSERT_EQ (0, ::chmod (locked.getFullPathName().toRawUTF8(), 0444));
    const auto run = runTool ({ scratch.file ("in.wav").getFullPathName(), "-o", locked.getFullPathName(), "--force" });
    ASSERT_EQ (0, run.exitCode) << run.output;
    const auto output = readAudio (locked);
    ASSERT_TRUE (output.ok);
    EXPECT_EQ (3000, output.samples.getNumSamples());
}

// The gain-reduction figures are read on a fixed 1 ms grid (44 samples at 44.1 kHz), so every
// block size gives the same ones: those of the processor read after every 44th sample.
TEST (RenderReductionMeter, SameFiguresForEveryBlockSize)
{
    ScratchFolder scratch;
    constexpr double rate = 44100.0;
    constexpr int length = 3 * 44100 + 17, grid = 44;
    const auto main = testSignal (2, length, rate, 9);
    ASSERT_TRUE (writeAudio (scratch.file ("in.wav"), main, rate, 32));

    // The second computation: the processor alone, in 44-sample blocks, read after each.
    BriscaAudioProcessor processor;
    setGrid (processor, "dbThreshold", 54);
    setGrid (processor, "dbRatio", 282);
    setGrid (processor, "dbAttack", 5);
    ASSERT_TRUE (prepareAsHost (processor, 2, 0, rate, grid));
    juce::AudioBuffer<float> work (main);
    juce::MidiBuffer midi;
    double maximum = 0.0, weighted = 0.0;
    for (int start = 0; start < length; start += grid)
    {
        const int n = std::min (grid, length - start);
        juce::AudioBuffer<float> block (work.getArrayOfWritePointers(), 2, start, n);
        processor.processBlock (block, midi);
        const double db = processor.gainReductionDb.load();
        maximum = std::max (maximum, db);
        weighted += db * n;
    }
    const auto expected = "Gain reduction: max " + juce::String (maximum, 1) + " dB, mean " + juce::String (weighted / length, 1) + " dB";
    ASSERT_GT (maximum, 3.0); // the case must compress, or it proves nothing

    for (const char* block : { "7", "44", "512", "1000", "4096" })
    {
        const auto run = runTool ({ scratch.file ("in.wav").getFullPathName(), "--float", "-o", scratch.file ("out.wav").getFullPathName(),
                                    "--block", block, "dbThreshold=-24dB", "dbRatio=6", "dbAttack=0.5ms" });
        ASSERT_EQ (0, run.exitCode) << run.output;
        EXPECT_TRUE (run.output.contains (expected)) << "blocks of " << block << ", expected " << expected << "\n" << run.output;
        EXPECT_TRUE (identical (work, readAudio (scratch.file ("out.wav")).samples)) << "blocks of " << block;
    }
}
