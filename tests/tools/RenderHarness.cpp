/*
 * Helpers shared by the render tests: they run the built tool in a shell and capture its output
 * and exit status, make seeded test signals, write and read audio files through JUCE's basic
 * formats, and render the same audio in this process with BriscaAudioProcessor. A test writes an
 * input with writeAudio, runs runTool on it, reads the result with readAudio and checks it with
 * identical against processInProcess. setGrid and setSwitch set parameters with notification,
 * typically from the configure callback before the processor is prepared.
 */
#include "RenderHarness.h"
#include "PreparedProcessor.h"

#include "ParameterLookup.h"
#include "ParameterWrite.h"

#include <cmath>

namespace render_test
{
ToolRun runTool (const juce::StringArray& arguments, const juce::File& workingDirectory)
{
    // Always without a display, as on a build server; ChildProcess has no working-directory
    // option, so a shell changes into it first.
    juce::String line;
    if (workingDirectory != juce::File())
        line << "cd " << workingDirectory.getFullPathName().quoted ('\'') << " && ";
    // exec replaces the shell with the tool, so the exit code read below is the tool's own.
    line << "exec env -u DISPLAY " << juce::String (BRISCA_RENDER).quoted ('\'');
    for (const auto& a : arguments)
        line << " " << a.quoted ('\'');

    ToolRun run;
    juce::ChildProcess process;
    // Both streams go to one pipe, so run.output holds stdout and stderr interleaved; if the shell
    // cannot start, run comes back just as it was constructed.
    if (! process.start (juce::StringArray { "/bin/sh", "-c", line }, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return run;
    run.output = process.readAllProcessOutput();
    // Output is read until the process closes it; this wait then collects the exit code, giving up
    // after 60 s.
    process.waitForProcessToFinish (60000);
    run.exitCode = static_cast<int> (process.getExitCode());
    return run;
}

juce::AudioBuffer<float> testSignal (int channels, int length, double sampleRate, unsigned seed)
{
    juce::AudioBuffer<float> audio (channels, length);
    juce::Random random (static_cast<juce::int64> (seed));
    for (int ch = 0; ch < channels; ++ch)
    {
        // Each channel gets its own pitch, e.g. seed 3 gives 223 Hz on channel 0 and 443 Hz on
        // channel 1.
        const double frequency = 220.0 * (ch + 1) + seed;
        for (int i = 0; i < length; ++i)
        {
            const double t = i / sampleRate;
            // Loud (0.8) and quiet (0.05) stretches alternate every 50 ms, with the channels in
            // opposite phase: at t = 0.07 s, 0.07/0.05 truncates to 1, so channel 0 is quiet and
            // channel 1 loud.
            const bool loud = (static_cast<int> (t / 0.05) + ch) % 2 == 0;
            const double tone = (loud ? 0.8 : 0.05) * std::sin (2.0 * juce::MathConstants<double>::pi * frequency * t);
            // Noise of at most ±0.005 from the seeded Random, so the same seed always gives the
            // same buffer.
            audio.setSample (ch, i, static_cast<float> (tone + 0.01 * (random.nextDouble() - 0.5)));
        }
    }
    return audio;
}

bool writeAudio (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, int bits)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto* format = formats.findFormatForFileExtension (file.getFileExtension());
    // Any older file is removed first, even when the extension matches no format, so a write never
    // keeps old bytes.
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (format == nullptr || stream == nullptr)
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        format->createWriterFor (stream.get(), sampleRate, static_cast<unsigned> (audio.getNumChannels()), bits, {}, 0));
    if (writer == nullptr)
        return false;
    // The writer now owns the stream; if createWriterFor had failed, the unique_ptr would still
    // hold and delete it.
    stream.release();
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

Audio readAudio (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    Audio result;
    // On failure the Audio comes back as constructed, with no samples read.
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr)
        return result;
    result.samples.setSize (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
    result.sampleRate = reader->sampleRate;
    result.bits = static_cast<int> (reader->bitsPerSample);
    result.floatingPoint = reader->usesFloatingPointData;
    // ok reflects only this read; size, rate and format are already filled in before it.
    result.ok = reader->read (result.samples.getArrayOfWritePointers(), result.samples.getNumChannels(), 0,
                              result.samples.getNumSamples());
    return result;
}

juce::AudioBuffer<float> processInProcess (const juce::AudioBuffer<float>& main, const juce::AudioBuffer<float>* sideChain,
                                           double sampleRate, int blockSize,
                                           const std::function<void (BriscaAudioProcessor&)>& configure)
{
    BriscaAudioProcessor processor;
    // Settings are applied before prepareAsHost, so the processor is prepared with them already in
    // place.
    configure (processor);
    const int mainChannels = main.getNumChannels();
    const int sideChannels = sideChain != nullptr ? sideChain->getNumChannels() : 0;
    if (! prepareAsHost (processor, mainChannels, sideChannels, sampleRate, blockSize))
        return {};

    juce::AudioBuffer<float> result (mainChannels, main.getNumSamples());
    juce::MidiBuffer midi;
    for (int start = 0; start < main.getNumSamples(); start += blockSize)
    {
        const int n = juce::jmin (blockSize, main.getNumSamples() - start);
        // Each block carries the main channels first and then the side-chain ones, in the order of
        // the counts given to prepareAsHost.
        juce::AudioBuffer<float> block (mainChannels + sideChannels, n);
        // Clearing leaves silence wherever the side chain is shorter than the main input.
        block.clear();
        for (int ch = 0; ch < mainChannels; ++ch)
            block.copyFrom (ch, 0, main, ch, start, n);
        for (int ch = 0; ch < sideChannels; ++ch)
        {
            // E.g. a 1000-sample side chain in 512-sample blocks: at start 512 only 488 samples
            // are copied, at start 1024 none.
            const int available = juce::jlimit (0, n, sideChain->getNumSamples() - start);
            if (available > 0)
                block.copyFrom (mainChannels + ch, 0, *sideChain, ch, start, available);
        }
        processor.processBlock (block, midi);
        for (int ch = 0; ch < mainChannels; ++ch)
            result.copyFrom (ch, start, block, ch, 0, n);
    }
    return result;
}

bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    // memcmp compares bits, so 0.0 and -0.0 count as different and any rounding difference fails.
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * static_cast<size_t> (a.getNumSamples())) != 0)
            return false;
    return true;
}

void setGrid (BriscaAudioProcessor& processor, const char* id, int index)
{
    auto& p = parameter (processor, id);
    // The index over 1000 is taken as a plain value in the parameter's range, e.g. 54 becomes
    // 0.054, and converted to 0..1 before it is set.
    setAndNotify (p, p.convertTo0to1 (static_cast<float> (index) / 1000.0f));
}

void setSwitch (BriscaAudioProcessor& processor, const char* id, bool on)
{
    // A switch is set at either end of its normalised range: 1 for on, 0 for off.
    setAndNotify (parameter (processor, id), on ? 1.0f : 0.0f);
}
} // namespace render_test
