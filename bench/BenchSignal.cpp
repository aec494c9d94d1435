/*
 * Builds a repeatable stereo test signal and puts a processor into one fixed compressor setting
 * for the benchmarks. makeBenchSignal writes pink noise into each channel first. It then adds kick
 * and snare hits to both channels and scales the whole buffer to a -1 dB peak.
 * applyReferenceSetting sets each parameter by ID through setParameter.
 */
#include "BenchSignal.h"

#include "PluginProcessor.h"
#include "Units.h"

#include <cmath>
#include <random>

juce::AudioBuffer<float> makeBenchSignal (double sampleRate, double seconds)
{
    // Truncated to whole samples: 48000 Hz for 10 s gives 480000.
    const int length = static_cast<int> (sampleRate * seconds);
    juce::AudioBuffer<float> b (2, length);
    // A fixed seed gives the same samples on every run. The snare draws from this generator after
    // both channels' noise, so reordering the loops changes the signal.
    std::mt19937 rng (20261211);
    std::normal_distribution<double> white (0.0, 1.0);

    for (int ch = 0; ch < 2; ++ch)
    {
        // Pink noise by Paul Kellet's filter, at about -20 dB.
        double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
        for (int i = 0; i < length; ++i)
        {
            const double w = white (rng);
            b0 = 0.99886 * b0 + w * 0.0555179; b1 = 0.99332 * b1 + w * 0.0750759;
            b2 = 0.96900 * b2 + w * 0.1538520; b3 = 0.86650 * b3 + w * 0.3104856;
            b4 = 0.55000 * b4 + w * 0.5329522; b5 = -0.7616 * b5 - w * 0.0168980;
            // b6 is added before it is updated, so it carries the previous sample's white term.
            const double pink = b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362;
            b6 = w * 0.115926;
            // The overall scale is 0.1 * 0.11 = 0.011.
            b.setSample (ch, i, static_cast<float> (pink * 0.1 * 0.11));
        }
    }

    // Kick every 0.5 s (150 -> 45 Hz sweep), snare on the off-beats.
    const int beat = static_cast<int> (sampleRate * 0.5);
    // At 48 kHz a beat is 24000 samples: kicks start at 0, 24000 and so on, and each snare starts
    // 12000 later.
    for (int start = 0; start < length; start += beat)
    {
        const int kickLength = static_cast<int> (sampleRate * 0.25);
        double phase = 0.0;
        // The length check cuts the last hit short at the end of the buffer.
        for (int i = 0; i < kickLength && start + i < length; ++i)
        {
            const double t = i / sampleRate;
            // The frequency falls from 150 Hz at t = 0 toward 45 Hz. At t = 0.05 s it is 45 +
            // 105·e^-1 ≈ 83.6 Hz.
            const double f = 45.0 + 105.0 * std::exp (-t * 20.0);
            // Accumulating the phase keeps the sweep free of jumps, which sin(2π f t) with a
            // changing f would not.
            phase += 2.0 * juce::MathConstants<double>::pi * f / sampleRate;
            // A linear fade brings the kick to zero at kickLength.
            const double x = 0.5 * std::sin (phase) * (1.0 - static_cast<double> (i) / kickLength);
            for (int ch = 0; ch < 2; ++ch)
                b.addSample (ch, start + i, static_cast<float> (x));
        }
        const int snareStart = start + beat / 2;
        const int snareLength = static_cast<int> (sampleRate * 0.12);
        for (int i = 0; i < snareLength && snareStart + i < length; ++i)
        {
            const double x = 0.2 * white (rng) * (1.0 - static_cast<double> (i) / snareLength);
            for (int ch = 0; ch < 2; ++ch)
                b.addSample (ch, snareStart + i, static_cast<float> (x));
        }
    }

    const float peak = b.getMagnitude (0, length);
    // 10^(-1/20) ≈ 0.891, so the loudest sample of either channel ends at -1 dBFS.
    b.applyGain (std::pow (10.0f, -1.0f / 20.0f) / peak);
    return b;
}

// Matches by paramID and sets only the first match, notifying the host. An unknown ID changes
// nothing and trips jassertfalse in debug builds.
void setParameter (BriscaAudioProcessor& processor, const char* id, float normalised)
{
    for (auto* p : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p); withId != nullptr && withId->paramID == id)
        {
            p->setValueNotifyingHost (normalised);
            return;
        }
    jassertfalse;
}

// Threshold, ratio, attack and release go through the units converters. The rest are written as
// normalised values directly.
void applyReferenceSetting (BriscaAudioProcessor& processor)
{
    using namespace brisca::units;
    setParameter (processor, "dbThreshold", static_cast<float> (fromThresholdDb (-20.0)));
    setParameter (processor, "dbRatio", static_cast<float> (fromRatio (4.0)));
    setParameter (processor, "dbAttack", static_cast<float> (fromAttackMs (10.0)));
    setParameter (processor, "dbRelease", static_cast<float> (fromReleaseMs (100.0)));
    setParameter (processor, "dbOutput", 0.5f);
    setParameter (processor, "dbInput", 0.5f);
    setParameter (processor, "dbWet", 1.0f);
    setParameter (processor, "dbKnee", 0.0f);
    setParameter (processor, "dbRMS", 0.0f);
    setParameter (processor, "dbWide", 0.0f);
    setParameter (processor, "dbHPEnable", 0.0f);
    setParameter (processor, "dbLimit", 0.0f);
    setParameter (processor, "dbMSInput", 0.0f);
    setParameter (processor, "dbSideChain", 0.0f);
}
