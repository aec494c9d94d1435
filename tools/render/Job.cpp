/*
 * Runs one render from the parsed options and the resolved file names. It applies program, state
 * and assignments to a fresh BriscaAudioProcessor, then opens the input, the side chain and an
 * output whose bytes go to a PendingFiles temporary. The render loop is fed an observer whose
 * watchers gather levels, loudness, true peak, the plot outline and the gain-reduction trace. Then
 * the plot is written, all temporaries are committed together, and the summary is printed. Each
 * early return hands back a JobOutcome with a message and exit code, and the PendingFiles
 * destructor deletes every temporary not yet committed.
 */
#include "Job.h"

#include "AudioFiles.h"
#include "Cancellation.h"
#include "DemoSignal.h"
#include "Destinations.h"
#include "Plot.h"
#include "Progress.h"
#include "Render.h"
#include "Settings.h"
#include "Summary.h"

#include "ParameterSet.h"

#include <iostream>

namespace
{
juce::String writeDemoInput (const juce::File& writeTo, const juce::File& file)
{
    // Writes the generated demo as stereo 32-bit WAV at demoSampleRate to writeTo; `file` is used
    // only in messages. The writer, destroyed at return, completes the file.
    const auto demo = makeDemoSignal (demoSampleRate);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::OutputStream> stream (writeTo.createOutputStream().release());
    if (stream == nullptr)
        return "cannot write the demo input '" + file.getFullPathName() + "'";
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), demoSampleRate, 2, 32, {}, 0));
    if (writer == nullptr)
        return "cannot write the demo input '" + file.getFullPathName() + "'";
    // Released only once the writer exists; if writer creation fails, the unique_ptr still deletes
    // the stream.
    stream.release();
    if (! writer->writeFromAudioSampleBuffer (demo, 0, demo.getNumSamples()))
        return "writing the demo input '" + file.getFullPathName() + "' failed";
    return {};
}

// Writes the processor's state block whole to writeTo; the error names the real destination, not
// the temporary.
juce::String saveState (BriscaAudioProcessor& processor, const juce::File& writeTo, const juce::File& file)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return writeTo.replaceWithData (state.getData(), state.getSize()) ? juce::String()
                                                                      : "state output '" + file.getFullPathName() + "': cannot be written";
}

// Finds the parameter whose ID is dbSideChain and reads its current value through brisca::isOn;
// false when no such parameter exists.
bool sideChainSwitchOn (BriscaAudioProcessor& processor)
{
    for (auto* p : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged != nullptr && ranged->getParameterID() == "dbSideChain")
            return brisca::isOn (ranged->getValue());
    return false;
}

// Exit code 1 unless a caller says otherwise; 2 is used for command-line errors and 128 plus the
// signal number for cancellation.
JobOutcome failed (const juce::String& error, int code = 1)
{
    JobOutcome outcome;
    outcome.exitCode = code;
    outcome.error = error;
    return outcome;
}
} // namespace

// Order matters because later steps overwrite earlier ones: program, then the state file (relative
// to the working directory), then assignments from left to right. The demo's own settings go first
// only when neither --program nor --state-in was given, so the user's assignments still override
// them. The first error stops everything.
juce::String applySettings (BriscaAudioProcessor& processor, const Options& options, bool demo)
{
    if (options.programText.isNotEmpty())
        if (auto error = applyProgram (processor, options.programText); error.isNotEmpty())
            return error;
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    if (options.stateInPath.isNotEmpty())
        if (auto error = applyStateFile (processor, cwd.getChildFile (options.stateInPath)); error.isNotEmpty())
            return error;
    juce::StringArray assignments;
    if (demo && options.programText.isEmpty() && options.stateInPath.isEmpty())
        assignments = demoSettings();
    assignments.addArray (options.assignments);
    for (const auto& assignment : assignments)
        if (auto error = applyAssignment (processor, assignment); error.isNotEmpty())
            return error;
    return {};
}

juce::String saveStateFile (BriscaAudioProcessor& processor, const juce::File& file)
{
    PendingFiles pending;
    // Going through PendingFiles means the existing state file is replaced only after the new one
    // was written completely.
    if (auto error = saveState (processor, pending.add (file), file); error.isNotEmpty())
        return error;
    return pending.commit();
}

juce::File defaultOutputFor (const juce::File& input, bool floatOutput)
{
    // "song.flac" becomes "song-brisca.flac", or "song-brisca.wav" when float output is asked for.
    return input.getSiblingFile (input.getFileNameWithoutExtension() + "-brisca"
                                 + (floatOutput ? juce::String (".wav") : input.getFileExtension()));
}

JobOutcome runJob (const Options& options, const JobFiles& files, const JobDisplay& display)
{
    BriscaAudioProcessor processor;
    if (auto error = applySettings (processor, options, files.demo); error.isNotEmpty())
        return failed (error, 2);
    // The settings as given, before the render can switch dbSideChain off for want of a side chain.
    const auto settings = settingsLine (processor);
    // The switch is on but no --sidechain file was given. The summary line later says so even when
    // display.sideChainNote suppresses this warning.
    const bool deafSideChain = sideChainSwitchOn (processor) && files.sideChain == juce::File();
    if (deafSideChain && display.sideChainNote)
        std::cerr << "brisca-render: warning: dbSideChain is on but there is no side-chain input (--sidechain), so the "
                     "detector hears the input itself, as in a host without a side chain"
                  << (files.stateOut != juce::File() ? "; the saved state keeps dbSideChain on" : "") << std::endl;

    PendingFiles pending;
    // The state is saved before rendering, from the settings just applied, into a temporary
    // committed together with the audio.
    const auto stateTemporary = files.stateOut != juce::File() ? pending.add (files.stateOut) : juce::File();
    if (stateTemporary != juce::File())
        if (auto error = saveState (processor, stateTemporary, files.stateOut); error.isNotEmpty())
            return failed (error);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto inputFile = files.input;
    if (files.demo)
    {
        // The demo reads its dry input back from the temporary, which lands beside the result.
        inputFile = pending.add (files.input);
        if (auto error = writeDemoInput (inputFile, files.input); error.isNotEmpty())
            return failed (error);
    }
    auto input = openAudioInput (formats, inputFile, "input");
    if (input.error.isNotEmpty())
        return failed (input.error);
    if (input.warning.isNotEmpty())
        std::cerr << "brisca-render: warning: " << input.warning << std::endl;
    OpenedInput sideChain;
    if (files.sideChain != juce::File())
    {
        sideChain = openAudioInput (formats, files.sideChain, "side-chain");
        if (sideChain.error.isNotEmpty())
            return failed (sideChain.error);
        if (sideChain.warning.isNotEmpty())
            std::cerr << "brisca-render: warning: " << sideChain.warning << std::endl;
        // Rates must match exactly; nothing here resamples.
        if (sideChain.reader->sampleRate != input.reader->sampleRate)
            return failed ("the side chain runs at " + juce::String (sideChain.reader->sampleRate) + " Hz and the input at "
                           + juce::String (input.reader->sampleRate) + " Hz; resample one of them first");
    }
    auto& in = *input.reader;
    // The demo always writes float WAV, whatever --float says.
    const bool writeFloat = options.floatOutput || files.demo;
    auto output = openAudioOutput (formats, files.output, pending.add (files.output), in.sampleRate,
                                   static_cast<int> (in.numChannels), static_cast<int> (in.bitsPerSample), writeFloat);
    if (output.error.isNotEmpty())
        return failed (output.error, options.floatOutput ? 2 : 1);

    // The render, with everything that watches it.
    const int channels = static_cast<int> (in.numChannels);
    StreamFigures inputFigures, sideChainFigures, outputFigures;
    LoudnessMeter inputLoudness (channels, in.sampleRate), outputLoudness (channels, in.sampleRate);
    std::unique_ptr<LoudnessMeter> sideChainLoudness;
    if (sideChain.reader != nullptr)
        sideChainLoudness = std::make_unique<LoudnessMeter> (static_cast<int> (sideChain.reader->numChannels), in.sampleRate);
    ReductionTrace reduction;
    reduction.interval = meterInterval (in.sampleRate);
    reduction.length = in.lengthInSamples;
    const bool plotting = files.plot != juce::File();
    // Without a plot, both outlines are built with 1 and 1 instead of the input's length and
    // plotColumns(), and no watcher adds to them.
    Outline inputOutline (plotting ? in.lengthInSamples : 1, plotting ? plotColumns() : 1);
    Outline outputOutline (plotting ? in.lengthInSamples : 1, plotting ? plotColumns() : 1);
    JobOutcome outcome;
    outcome.seconds = static_cast<double> (in.lengthInSamples) / in.sampleRate;
    // The bar appears only when the display allows it, --quiet is absent, and the input lasts more
    // than 5 seconds.
    ProgressBar progress (in.lengthInSamples, display.progress && ! options.quiet && outcome.seconds > 5.0);

    RenderObserver observer;
    // The loudness filter and the true-peak meter each cost about as much as the processing:
    // they get threads of their own.
    const auto watchersOf = [plotting] (StreamFigures& figures, LoudnessMeter& loudness, Outline& outline) {
        // Two watchers per stream: the first takes levels, true peak and the plot outline, the
        // second only the loudness filter. Both hold references to locals of runJob, which outlive
        // the render call.
        return std::vector<RenderObserver::Watcher> {
            [&figures, &loudness, &outline, plotting] (const float* const* c, int nc, int n) {
                figures.levels.add (c, nc, n);
                loudness.addTruePeak (c, nc, n);
                if (plotting)
                    outline.add (c, nc, n);
            },
            [&loudness] (const float* const* c, int nc, int n) { loudness.addLoudness (c, nc, n); }
        };
    };
    observer.input = watchersOf (inputFigures, inputLoudness, inputOutline);
    observer.output = watchersOf (outputFigures, outputLoudness, outputOutline);
    // sideChainLoudness is created only together with a side-chain reader; without one, render
    // receives a null side-chain reader.
    observer.sideChain = [&] (const float* const* c, int nc, int n) {
        sideChainFigures.levels.add (c, nc, n);
        sideChainLoudness->add (c, nc, n);
    };
    observer.reduction = [&] (double db) { reduction.add (db); };
    observer.progress = [&] (juce::int64 done) { progress.update (done); };

    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto rendered = render (processor, in, sideChain.reader.get(), *output.writer, options.blockSize, observer, cancelRequest());
    outcome.elapsed = (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
    progress.finish();
    // The writer is destroyed before the cancel and error checks. The output file is therefore
    // complete and closed before any failure return lets PendingFiles delete it.
    output.writer.reset(); // completes the file's header
    // Both are checked: the render may report a stop, or a signal may arrive after it returned.
    if (rendered.cancelled || cancelRequest().load() != 0)
        return failed ("cancelled", cancelledExitCode());
    if (rendered.error.isNotEmpty())
        return failed (rendered.error);
    inputFigures.loudness = inputLoudness.figures();
    outputFigures.loudness = outputLoudness.figures();
    if (sideChainLoudness != nullptr)
        sideChainFigures.loudness = sideChainLoudness->figures();
    outcome.clipped = clipWarning (outputFigures.levels, output.bits, output.floatingPoint);

    const auto inputName = files.demo ? juce::String ("built-in demo (drums and bass)") : files.input.getFileName();
    if (plotting)
    {
        PlotContent content;
        content.title = "Brisca: " + inputName + "  ->  " + files.output.getFileName();
        content.warning = outcome.clipped;
        // The program name is prefixed only when --program was given.
        content.settings = (options.programText.isNotEmpty() ? "Program " + processor.getProgramName (processor.getCurrentProgram()) + "; " : juce::String())
                           + settings;
        content.sampleRate = in.sampleRate;
        content.length = in.lengthInSamples;
        content.input = &inputOutline;
        content.output = &outputOutline;
        content.inputLevels = &inputFigures.levels;
        content.outputLevels = &outputFigures.levels;
        content.reduction = &reduction;
        if (auto plotError = writePlot (pending.add (files.plot), files.plot, content); plotError.isNotEmpty())
            return failed (plotError);
    }
    // Checked again just before the commit, so a signal during plot writing still leaves every
    // destination as it was.
    if (cancelRequest().load() != 0)
        return failed ("cancelled", cancelledExitCode());
    if (auto error = pending.commit(); error.isNotEmpty())
        return failed (error);

    outcome.input = inputFigures.loudness;
    outcome.output = outputFigures.loudness;
    // A reported true peak never falls below the sample peak measured on the same stream.
    outcome.input.truePeak = std::max (outcome.input.truePeak, inputFigures.levels.peak);
    outcome.output.truePeak = std::max (outcome.output.truePeak, outputFigures.levels.peak);
    outcome.reductionMaxDb = reduction.maximumDb();
    // Without a summary the caller receives only the figures.
    if (! display.summary)
        return outcome;

    std::vector<SummaryLine> lines;
    lines.push_back ({ "Input", files.input.getFullPathName() + "  (" + describeInput (in) + (files.demo ? ", built-in demo)" : ")"), &inputFigures });
    if (sideChain.reader != nullptr)
        lines.push_back ({ "Side chain", files.sideChain.getFullPathName() + "  (" + describeInput (*sideChain.reader) + ")", &sideChainFigures });
    lines.push_back ({ "Output", files.output.getFullPathName() + "  (" + output.description + ")", &outputFigures });
    if (plotting)
        lines.push_back ({ "Plot", files.plot.getFullPathName(), nullptr });
    if (files.stateOut != juce::File())
        lines.push_back ({ "State", files.stateOut.getFullPathName(), nullptr });
    // The settings line is annotated so that the summary does not suggest the side chain was
    // heard.
    const auto settingsText = deafSideChain ? settings.replace ("Side chain on", "Side chain on (no side-chain input: the detector hears the input)")
                                            : settings;
    std::cout << summaryText (lines, settingsText, reduction, outcome.clipped);
    // The real-time factor is the audio length over the wall time: 60 s rendered in 2 s prints
    // "30x real time". Both must be positive to avoid dividing by zero.
    if (outcome.elapsed > 0.0 && outcome.seconds > 0.0)
        std::cout << "Rendered " << formatDuration (outcome.seconds) << " in " << juce::String (outcome.elapsed, 2) << " s ("
                  << juce::String (juce::roundToInt (outcome.seconds / outcome.elapsed)) << "x real time, blocks of " << options.blockSize << ")\n";
    return outcome;
}
