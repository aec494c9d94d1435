/*
 * Command-line renderer: it parses the options, then lists the parameters, renders one file (or a
 * generated demo when no input is given), or renders several inputs into an output folder. Paths
 * resolve against the working directory. Each mode first gathers every file it reads and writes
 * and passes them to checkFiles before touching any, so a clash or an unusable destination ends
 * the run with exit code 2 and nothing written. Rendering goes through runJob. Batch mode prints
 * one line per file and a total, and saves the state file itself after all renders.
 */
#include "AudioFiles.h"
#include "Cancellation.h"
#include "Destinations.h"
#include "HelpText.h"
#include "Job.h"
#include "Options.h"
#include "Settings.h"
#include "Summary.h"

#include <juce_events/juce_events.h>

#include <iostream>

// brisca-render: the Brisca processor over audio files, or over a built-in demo.
namespace
{
// 2 is for bad usage or files found unusable before any work; 1 is for failures during the run.
constexpr int exitUsage = 2, exitFailure = 1;

// Passes the code through so a caller can write return fail (...).
int fail (const juce::String& message, int code = exitFailure)
{
    std::cerr << "brisca-render: " << message << std::endl;
    return code;
}

// getChildFile leaves an absolute path as it is and takes a relative one from the working
// directory.
juce::File resolve (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// A file with the role it plays, as the role appears in conflict and destination messages.
struct NamedFile
{
    juce::String role;
    juce::File file;
};

// Nothing the run writes may be a file it reads, and no two outputs may be one file.
juce::String findConflict (const std::vector<NamedFile>& reads, const std::vector<NamedFile>& writes)
{
    // Each write is compared with every read, then with the writes before it, and only the first
    // clash is returned: an output equal to its input is reported before a clash between two
    // outputs.
    for (size_t w = 0; w < writes.size(); ++w)
    {
        for (const auto& r : reads)
            if (isSameFile (writes[w].file, r.file))
                return "refusing to write the " + writes[w].role + " to '" + writes[w].file.getFullPathName()
                       + "': it is the " + r.role + " file";
        for (size_t other = 0; other < w; ++other)
            if (isSameFile (writes[w].file, writes[other].file))
                return "the " + writes[w].role + " and the " + writes[other].role + " would both be '"
                       + writes[w].file.getFullPathName() + "'";
    }
    // An empty string means no clash.
    return {};
}

// Every problem with what the run reads and writes, found before anything is rendered.
juce::String checkFiles (const std::vector<NamedFile>& reads, const std::vector<NamedFile>& writes, bool force)
{
    // A clash is reported on its own; destinations are checked only when there is none.
    if (auto conflict = findConflict (reads, writes); conflict.isNotEmpty())
        return conflict;
    juce::StringArray problems;
    for (const auto& w : writes)
        problems.addIfNotAlreadyThere (checkDestination (w.role, w.file, force));
    problems.removeEmptyStrings();
    // fail prefixes only the first line, so the joint adds the prefix to every later problem.
    return problems.joinIntoString ("\nbrisca-render: ");
}

// Only prints: any option naming audio, a plot or an output folder is refused, though state files
// may still be read and written.
int list (const Options& options)
{
    if (options.outputPath.isNotEmpty() || options.plotPath.isNotEmpty() || options.sideChainPath.isNotEmpty()
        || options.outDirPath.isNotEmpty() || ! options.inputPaths.isEmpty())
        return fail ("--list only prints; leave out input files, --output, --out-dir, --plot and --sidechain", exitUsage);
    std::vector<NamedFile> reads, writes;
    if (options.stateInPath.isNotEmpty())
        reads.push_back ({ "state input", resolve (options.stateInPath) });
    if (options.stateOutPath.isNotEmpty())
        writes.push_back ({ "state output", resolve (options.stateOutPath) });
    if (auto problem = checkFiles (reads, writes, options.force); problem.isNotEmpty())
        return fail (problem, exitUsage);

    // The listing and the saved state both come from this processor after the options are applied.
    BriscaAudioProcessor processor;
    if (auto error = applySettings (processor, options, false); error.isNotEmpty())
        return fail (error, exitUsage);
    if (options.stateOutPath.isNotEmpty())
        if (auto error = saveStateFile (processor, resolve (options.stateOutPath)); error.isNotEmpty())
            return fail (error);
    std::cout << describeParameters (processor);
    return 0;
}

// With no input the demo is rendered: the output defaults to demo-out.wav in the working
// directory, and the generated input is written beside it as demo-in.wav, so that file is checked
// as a write.
int renderOne (const Options& options)
{
    JobFiles files;
    files.demo = options.inputPaths.isEmpty();
    std::vector<NamedFile> reads, writes;
    if (options.stateInPath.isNotEmpty())
        reads.push_back ({ "state input", resolve (options.stateInPath) });
    files.output = options.outputPath.isNotEmpty() ? resolve (options.outputPath) : juce::File();
    if (files.demo)
    {
        if (files.output == juce::File())
            files.output = resolve ("demo-out.wav");
        files.input = files.output.getSiblingFile ("demo-in.wav");
        writes.push_back ({ "demo input", files.input });
    }
    else
    {
        files.input = resolve (options.inputPaths[0]);
        reads.push_back ({ "input", files.input });
        if (files.output == juce::File())
            files.output = defaultOutputFor (files.input, options.floatOutput);
    }
    writes.push_back ({ "output", files.output });
    if (options.sideChainPath.isNotEmpty())
    {
        files.sideChain = resolve (options.sideChainPath);
        reads.push_back ({ "side-chain", files.sideChain });
    }
    if (options.plotPath.isNotEmpty())
    {
        files.plot = resolve (options.plotPath);
        writes.push_back ({ "plot", files.plot });
    }
    if (options.stateOutPath.isNotEmpty())
    {
        files.stateOut = resolve (options.stateOutPath);
        writes.push_back ({ "state output", files.stateOut });
    }
    if (auto problem = checkFiles (reads, writes, options.force); problem.isNotEmpty())
        return fail (problem, exitUsage);

    const auto outcome = runJob (options, files, {});
    if (outcome.exitCode != 0)
        fail (outcome.error == "cancelled" ? juce::String ("cancelled; nothing was written") : outcome.error);
    return outcome.exitCode;
}

// Silence has an integrated loudness of minus infinity, printed as "-inf"; other values get one
// decimal, so -14.23 prints "-14.2".
juce::String loudnessText (double lufs)
{
    return std::isinf (lufs) ? juce::String ("-inf") : juce::String (lufs, 1);
}

// Needs --out-dir naming an existing folder and refuses the single-file options --output and
// --plot.
int renderBatch (const Options& options)
{
    if (options.outDirPath.isEmpty())
        return fail ("more than one input file: batch mode needs --out-dir DIR", exitUsage);
    if (options.outputPath.isNotEmpty() || options.plotPath.isNotEmpty())
        return fail ("--output and --plot name one file; in batch mode the outputs go to --out-dir", exitUsage);
    const auto outDir = resolve (options.outDirPath);
    if (! outDir.isDirectory())
        return fail ("--out-dir '" + outDir.getFullPathName() + "' is not an existing folder", exitUsage);

    std::vector<NamedFile> reads, writes;
    std::vector<JobFiles> jobs;
    if (options.stateInPath.isNotEmpty())
        reads.push_back ({ "state input", resolve (options.stateInPath) });
    if (options.sideChainPath.isNotEmpty())
        reads.push_back ({ "side-chain", resolve (options.sideChainPath) });
    for (const auto& path : options.inputPaths)
    {
        JobFiles files;
        files.input = resolve (path);
        // Each output keeps its input's file name in the folder, except float output, which takes
        // a .wav extension: "a.flac" becomes "a.wav".
        files.output = outDir.getChildFile (options.floatOutput ? files.input.getFileNameWithoutExtension() + ".wav" : files.input.getFileName());
        if (options.sideChainPath.isNotEmpty())
            files.sideChain = resolve (options.sideChainPath);
        reads.push_back ({ "input", files.input });
        writes.push_back ({ "output for " + files.input.getFileName(), files.output });
        jobs.push_back (files);
    }
    if (options.stateOutPath.isNotEmpty())
        writes.push_back ({ "state output", resolve (options.stateOutPath) });
    // Two inputs with the same file name map to the same output path, which findConflict reports
    // before anything renders.
    if (auto problem = checkFiles (reads, writes, options.force); problem.isNotEmpty())
        return fail (problem, exitUsage);
    {
        // A throwaway processor tests the settings once, so bad options fail before the first file
        // rather than once per job.
        BriscaAudioProcessor check;
        if (auto error = applySettings (check, options, false); error.isNotEmpty())
            return fail (error, exitUsage);
    }

    int done = 0, failures = 0;
    double seconds = 0.0, elapsed = 0.0;
    const auto count = static_cast<int> (jobs.size());
    for (size_t i = 0; i < jobs.size(); ++i)
    {
        JobDisplay display;
        display.summary = false;
        // Only the first job prints the side-chain note, and no job prints its own summary; the
        // batch prints one line per file instead.
        display.sideChainNote = i == 0;
        const auto outcome = runJob (options, jobs[i], display);
        const auto name = "[" + juce::String (static_cast<int> (i) + 1) + "/" + juce::String (count) + "] " + jobs[i].input.getFileName();
        // Checked after each job: a cancel stops the run with the cancellation exit code, skipping
        // the remaining files and the state file.
        if (cancelRequest().load() != 0)
        {
            std::cout << name << ": cancelled" << std::endl;
            return cancelledExitCode();
        }
        // A failed file is counted and the batch moves on to the next one.
        if (outcome.exitCode != 0)
        {
            ++failures;
            std::cout << name << ": FAILED: " << outcome.error << std::endl;
            continue;
        }
        ++done;
        seconds += outcome.seconds;
        elapsed += outcome.elapsed;
        // The true peak is a linear ratio shown in dB: 0.5 gives about -6.0 dB TP.
        std::cout << name << " -> " << jobs[i].output.getFullPathName() << ": " << loudnessText (outcome.input.integratedLufs)
                  << " -> " << loudnessText (outcome.output.integratedLufs) << " LUFS, true peak "
                  << formatDb (20.0 * std::log10 (outcome.output.truePeak)) << "TP, gain reduction max "
                  << formatDb (outcome.reductionMaxDb) << ", " << formatDuration (outcome.seconds)
                  << (outcome.clipped.isNotEmpty() ? "; warning: " + outcome.clipped : juce::String()) << std::endl;
    }

    // The state is saved after all renders from a processor given the same options; the
    // applySettings result is not checked here because the same call passed before the loop.
    if (options.stateOutPath.isNotEmpty())
    {
        BriscaAudioProcessor processor;
        applySettings (processor, options, false);
        if (auto error = saveStateFile (processor, resolve (options.stateOutPath)); error.isNotEmpty())
        {
            fail (error);
            ++failures;
        }
    }
    // Totals count only files that rendered; the speed is audio seconds over wall seconds, so 120
    // s of audio in 4 s prints 30x real time, and it is left out when either is zero.
    std::cout << "Total: " << done << " of " << count << " file(s) rendered" << (failures > 0 ? ", " + juce::String (failures) + " failed" : juce::String())
              << "; " << formatDuration (seconds) << " of audio in " << juce::String (elapsed, 2) << " s";
    if (elapsed > 0.0 && seconds > 0.0)
        std::cout << " (" << juce::roundToInt (seconds / elapsed) << "x real time)";
    std::cout << std::endl;
    // Any failed file or state save makes the whole batch exit with 1.
    return failures > 0 ? exitFailure : 0;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    // Option errors point to --help and exit with 2.
    const auto parsed = parseOptions (arguments);
    if (parsed.error.isNotEmpty())
        return fail (parsed.error + "\n(brisca-render --help shows the options)", exitUsage);
    const auto& options = parsed.options;
    if (options.help)
    {
        std::cout << help::plainText();
        return 0;
    }
    if (options.version)
    {
        std::cout << versionText() << std::endl;
        return 0;
    }
    // Several inputs with --output but no --out-dir are refused here with the first two names
    // quoted; without --output, renderBatch reports the missing --out-dir itself.
    if (options.inputPaths.size() > 1 && options.outDirPath.isEmpty() && options.outputPath.isNotEmpty())
        return fail ("more than one input file ('" + options.inputPaths[0] + "', '" + options.inputPaths[1]
                         + "') with --output: batch mode writes to --out-dir DIR",
                     exitUsage);

    // Fonts and images need JUCE's GUI side initialised; it runs without a display.
    juce::ScopedJuceInitialiser_GUI juce;
    installCancelHandlers();
    if (options.list)
        return list (options);
    return options.batch() ? renderBatch (options) : renderOne (options);
}
