#include "BenchSignal.h"
#include "PluginProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>

// brisca-render from file to file against the processor alone, on a 10-minute stereo 24-bit
// 48 kHz WAV: the README's speed figures. Usage: brisca_render_speed [MINUTES] [RUNS]
//
// The file is the benchmark signal (pink noise with kick and snare) repeated, and a second file
// holds a full-scale sine, where every stretch reaches the peak so the true-peak meter cannot
// skip anything: the renderer's worst case. Each figure is the best of RUNS.
namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& piece, int repeats)
{
    juce::WavAudioFormat wav;
    file.deleteFile(); // an existing file's stream would append to it
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 2, 24, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release();
    for (int i = 0; i < repeats; ++i)
        if (! writer->writeFromAudioSampleBuffer (piece, 0, piece.getNumSamples()))
            return false;
    return true;
}

double seconds() { return juce::Time::getMillisecondCounterHiRes() / 1000.0; }

double childCpuSeconds()
{
    rusage usage {};
    getrusage (RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + 1e-6 * (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

struct Timing
{
    double wall = -1.0, cpu = 0.0; // cpu: user and system time of all the renderer's threads
};

// The whole brisca-render process, start to exit.
Timing timeRenderer (const juce::File& input, const juce::File& output)
{
    const auto command = juce::String (BRISCA_RENDER).quoted ('\'') + " " + input.getFullPathName().quoted ('\'')
                         + " -q -o " + output.getFullPathName().quoted ('\'') + " > /dev/null";
    Timing t;
    const double start = seconds(), cpuStart = childCpuSeconds();
    if (std::system (command.toRawUTF8()) != 0)
        return t;
    t.wall = seconds() - start;
    t.cpu = childCpuSeconds() - cpuStart;
    return t;
}

// The float processBlock over the same audio in 512-sample blocks, nothing else.
double timeProcessor (const juce::AudioBuffer<float>& piece, int repeats)
{
    BriscaAudioProcessor processor;
    // As the renderer sets it up for a stereo file without a side chain.
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.inputBuses.add (juce::AudioChannelSet::disabled());
    layout.outputBuses.add (juce::AudioChannelSet::stereo());
    if (! processor.setBusesLayout (layout))
        return -1.0;
    processor.setRateAndBufferSizeDetails (rate, block);
    processor.prepareToPlay (rate, block);
    juce::AudioBuffer<float> work (2, block);
    juce::MidiBuffer midi;
    const double start = seconds();
    for (int r = 0; r < repeats; ++r)
        for (int i = 0; i < piece.getNumSamples(); i += block)
        {
            const int n = juce::jmin (block, piece.getNumSamples() - i);
            juce::AudioBuffer<float> view (work.getArrayOfWritePointers(), 2, n);
            for (int ch = 0; ch < 2; ++ch)
                view.copyFrom (ch, 0, piece, ch, i, n);
            processor.processBlock (view, midi);
        }
    return seconds() - start;
}

juce::AudioBuffer<float> fullScaleSine()
{
    juce::AudioBuffer<float> sine (2, static_cast<int> (rate) * 10);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < sine.getNumSamples(); ++i)
            sine.setSample (ch, i, static_cast<float> (std::sin (6.283185307179586 * 997.0 * i / rate)));
    return sine;
}
} // namespace

int main (int argc, char** argv)
{
    const int minutes = argc > 1 ? std::atoi (argv[1]) : 10;
    const int runs = argc > 2 ? std::atoi (argv[2]) : 3;
    const int repeats = minutes * 6; // ten-second pieces
    const double audio = minutes * 60.0;
    juce::TemporaryFile folder;
    const auto dir = folder.getFile();
    dir.createDirectory();

    const auto music = makeBenchSignal (rate, 10.0);
    const auto sine = fullScaleSine();
    struct Case { const char* name; const juce::AudioBuffer<float>* piece; };
    for (const auto& c : { Case { "pink noise, kick and snare", &music }, Case { "full-scale sine (no true-peak skipping)", &sine } })
    {
        const auto input = dir.getChildFile ("in.wav"), output = dir.getChildFile ("out.wav");
        if (! writeWav (input, *c.piece, repeats))
        {
            std::fprintf (stderr, "cannot write %s\n", input.getFullPathName().toRawUTF8());
            return 1;
        }
        double bestFile = 1e30, bestCpu = 1e30, bestProcessor = 1e30;
        for (int r = 0; r < runs; ++r)
        {
            const auto t = timeRenderer (input, output);
            if (t.wall < 0.0)
            {
                std::fprintf (stderr, "brisca-render failed\n");
                return 1;
            }
            bestFile = std::min (bestFile, t.wall);
            bestCpu = std::min (bestCpu, t.cpu);
            bestProcessor = std::min (bestProcessor, timeProcessor (*c.piece, repeats));
        }
        std::printf ("%s, %d min stereo 24-bit 48 kHz:\n  brisca-render file to file  %6.2f s  %5.0fx real time  (%.2f s of CPU over its threads)\n"
                     "  processor alone             %6.2f s  %5.0fx real time\n",
                     c.name, minutes, bestFile, audio / bestFile, bestCpu, bestProcessor, audio / bestProcessor);
        std::fflush (stdout);
    }
    dir.deleteRecursively();
    return 0;
}
