/*
 * Drives the render tool in batch mode through runTool and checks its console report, exit status
 * and files against renders done in this process. Inputs are written into a ScratchFolder first,
 * then the tool runs once with all of them, and each result is compared sample for sample with
 * processInProcess under the same settings. A table of refused command lines checks that each ends
 * with status 2 before any file is written. A last test runs the tool under script(1) so that it
 * sees a terminal and draws its progress bars.
 */
#include "RenderHarness.h"

#include <gtest/gtest.h>

// Several inputs, one set of settings, one folder for the results: each file's audio is what a
// single render gives, a bad file fails alone, and the exit status says whether any did.
using namespace render_test;

TEST (RenderBatch, RendersEachFileAndReportsTheOneThatFails)
{
    ScratchFolder scratch;
    ASSERT_TRUE (scratch.file ("in").createDirectory());
    ASSERT_TRUE (scratch.file ("out").createDirectory());
    // The two inputs differ in channel count, length, rate and seed, so one result cannot pass by
    // matching the other file's render.
    const auto stereo = testSignal (2, 7000, 44100.0, 3), mono = testSignal (1, 5000, 48000.0, 4);
    ASSERT_TRUE (writeAudio (scratch.file ("in/a.wav"), stereo, 44100.0, 32));
    ASSERT_TRUE (writeAudio (scratch.file ("in/b.wav"), mono, 48000.0, 32));
    // Text under a .wav name: the tool has to fail on the file's contents, not its extension, and
    // the batch must still go on to b.wav afterwards.
    ASSERT_TRUE (scratch.file ("in/broken.wav").replaceWithText ("not audio"));

    // The broken file sits between the good ones, so the [n/3] counters in the report show that
    // numbering and rendering carry on past a failure.
    const auto run = runTool ({ scratch.file ("in/a.wav").getFullPathName(), scratch.file ("in/broken.wav").getFullPathName(),
                                scratch.file ("in/b.wav").getFullPathName(), "--out-dir", scratch.file ("out").getFullPathName(),
                                "dbThreshold=-24dB", "dbRatio=6" });
    // 1 is the status for a batch in which some file failed; the refusals below end with 2 and a
    // clean batch ends with 0.
    EXPECT_EQ (1, run.exitCode) << run.output;
    EXPECT_TRUE (run.output.contains ("[1/3] a.wav -> " + scratch.file ("out/a.wav").getFullPathName() + ": ")) << run.output;
    EXPECT_TRUE (run.output.contains ("[2/3] broken.wav: FAILED: ")) << run.output;
    EXPECT_TRUE (run.output.contains ("not a readable audio file")) << run.output;
    EXPECT_TRUE (run.output.contains ("[3/3] b.wav -> ")) << run.output;
    EXPECT_TRUE (run.output.contains ("Total: 2 of 3 file(s) rendered, 1 failed")) << run.output;
    EXPECT_FALSE (run.output.containsChar ('\r')) << "a progress bar although stderr is not a terminal";

    // setGrid sets index/1000 as a plain parameter value, and these indices must give the same
    // processing as the command-line dbThreshold=-24dB and dbRatio=6, or the comparisons below
    // fail.
    auto configure = [] (BriscaAudioProcessor& p) { setGrid (p, "dbThreshold", 54); setGrid (p, "dbRatio", 282); };
    // No --block is passed to the tool, so this holds only if its render matches a 512-sample
    // in-process render bit for bit.
    EXPECT_TRUE (identical (processInProcess (stereo, nullptr, 44100.0, 512, configure), readAudio (scratch.file ("out/a.wav")).samples));
    EXPECT_TRUE (identical (processInProcess (mono, nullptr, 48000.0, 512, configure), readAudio (scratch.file ("out/b.wav")).samples));
    // The broken input must leave no partial or temporary file in the output folder.
    EXPECT_EQ (2, scratch.file ("out").getNumberOfChildFiles (juce::File::findFilesAndDirectories)) << "only the two results";
}

TEST (RenderBatch, AllGoodMeansSuccess)
{
    ScratchFolder scratch;
    ASSERT_TRUE (scratch.file ("out").createDirectory());
    // Two formats and two bit depths go in, so --float has to change both the sample format and
    // the extension of every result.
    ASSERT_TRUE (writeAudio (scratch.file ("one.flac"), testSignal (2, 3000, 44100.0, 1), 44100.0, 24));
    ASSERT_TRUE (writeAudio (scratch.file ("two.aiff"), testSignal (1, 3000, 44100.0, 2), 44100.0, 16));
    const auto run = runTool ({ scratch.file ("one.flac").getFullPathName(), scratch.file ("two.aiff").getFullPathName(), "--out-dir",
                                scratch.file ("out").getFullPathName(), "--float" });
    EXPECT_EQ (0, run.exitCode) << run.output;
    EXPECT_TRUE (run.output.contains ("Total: 2 of 2 file(s) rendered;")) << run.output;
    // --float names every result .wav.
    EXPECT_TRUE (readAudio (scratch.file ("out/one.wav")).floatingPoint);
    EXPECT_TRUE (readAudio (scratch.file ("out/two.wav")).floatingPoint);
}

namespace
{
// One refused batch command line: a name for the test label, arguments with DIR placeholders, and
// a piece of the message the tool must print.
struct BatchRefusal
{
    const char* name;
    juce::StringArray arguments; // DIR: the scratch folder, holding a.wav, b.wav, sub/a.wav and out/
    const char* message;
};

const BatchRefusal refusals[] = {
    { "TwoInputsWithoutOutDir", { "DIR/a.wav", "DIR/b.wav" }, "batch mode needs --out-dir DIR" },
    { "TwoInputsWithOutput", { "DIR/a.wav", "DIR/b.wav", "-o", "DIR/out/x.wav" }, "batch mode writes to --out-dir DIR" },
    { "PlotInBatch", { "DIR/a.wav", "DIR/b.wav", "--out-dir", "DIR/out", "--plot", "DIR/p.png" }, "--output and --plot name one file" },
    { "MissingOutDir", { "DIR/a.wav", "--out-dir", "DIR/nowhere" }, "is not an existing folder" },
    { "SameNameTwice", { "DIR/a.wav", "DIR/sub/a.wav", "--out-dir", "DIR/out" }, "would both be" },
    { "OutDirHoldsTheInput", { "DIR/a.wav", "DIR/b.wav", "--out-dir", "DIR" }, "it is the input file" },
    { "BadSettingBeforeAnyRender", { "DIR/a.wav", "DIR/b.wav", "--out-dir", "DIR/out", "dbRatio=50" }, "dbRatio: 50 is outside" },
};

void PrintTo (const BatchRefusal& c, std::ostream* os) { *os << c.name; }

class RenderBatchRefuses : public ::testing::TestWithParam<BatchRefusal> {};
} // namespace

TEST_P (RenderBatchRefuses, BeforeWritingAnything)
{
    ScratchFolder scratch;
    ASSERT_TRUE (scratch.file ("sub").createDirectory());
    ASSERT_TRUE (scratch.file ("out").createDirectory());
    // Every path the table names exists, except where the missing path is the point of the case,
    // so each line is refused for its own reason.
    for (const char* name : { "a.wav", "b.wav", "sub/a.wav" })
        ASSERT_TRUE (writeAudio (scratch.file (name), testSignal (2, 2000, 44100.0, 1), 44100.0, 24));
    juce::StringArray arguments;
    for (const auto& a : GetParam().arguments)
        arguments.add (a.replace ("DIR", scratch.path().getFullPathName()));
    const auto run = runTool (arguments);
    // 2 marks a refusal, distinct from the 1 of a batch in which some file failed.
    EXPECT_EQ (2, run.exitCode) << run.output;
    EXPECT_TRUE (run.output.contains (GetParam().message)) << run.output;
    EXPECT_EQ (0, scratch.file ("out").getNumberOfChildFiles (juce::File::findFilesAndDirectories));
    // a.wav, b.wav, sub and out were made above; a fifth entry would be something the tool
    // created.
    EXPECT_EQ (4, scratch.path().getNumberOfChildFiles (juce::File::findFilesAndDirectories)) << "a stray file was left";
}

INSTANTIATE_TEST_SUITE_P (Table, RenderBatchRefuses, ::testing::ValuesIn (refusals),
                          [] (const auto& info) { return std::string (info.param.name); });

// On a terminal each file gets its own progress bar; the output above went to a pipe and had
// none. script(1) gives the renderer a terminal.
TEST (RenderBatch, ShowsOneProgressBarPerFileOnATerminal)
{
    ScratchFolder scratch;
    ASSERT_TRUE (scratch.file ("out").createDirectory());
    for (const char* name : { "one.wav", "two.wav" })
        ASSERT_TRUE (writeAudio (scratch.file (name), testSignal (1, 6 * 8000, 8000.0, 1), 8000.0, 16)); // over 5 s: long enough for a bar
    const auto command = juce::String (BRISCA_RENDER).quoted ('\'') + " " + scratch.file ("one.wav").getFullPathName().quoted ('\'') + " "
                         + scratch.file ("two.wav").getFullPathName().quoted ('\'') + " --out-dir " + scratch.file ("out").getFullPathName().quoted ('\'');
    juce::ChildProcess script;
    // script -q keeps its own banner out of the output, -e passes on the tool's exit status, and
    // -c runs the command line; the typescript goes to /dev/null because only the captured output
    // is read.
    ASSERT_TRUE (script.start (juce::StringArray { "script", "-qec", command, "/dev/null" }));
    const auto output = script.readAllProcessOutput();
    script.waitForProcessToFinish (60000);
    EXPECT_EQ (0u, script.getExitCode()) << output;
    int bars = 0;
    // Each file's bar reaches 100% once, so two files must give exactly two matches.
    for (int at = output.indexOf ("100%"); at >= 0; at = output.indexOf (at + 1, "100%"))
        ++bars;
    EXPECT_EQ (2, bars) << output;
    // The carriage return before the label shows that the bar is redrawn in place on one line.
    EXPECT_TRUE (output.contains ("\rrendering [")) << output;
}
