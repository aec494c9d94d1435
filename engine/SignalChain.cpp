#include "ChainKernel.h"
#include "ParameterWrite.h"
#include "PluginProcessor.h"
#include "Units.h"

#include <cmath>

namespace
{
// The value the block runs with. A host can store NaN in a parameter; that must never reach
// the audio, so such a parameter runs at its default until it gets a number again.
float valueOf (juce::AudioParameterFloat& parameter) noexcept
{
    const float v = parameter.get();
    return std::isnan (v) ? static_cast<juce::AudioProcessorParameter&> (parameter).getDefaultValue() : v;
}
} // namespace

void BriscaAudioProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    if (sideChainOnWithoutKey())
        setAndNotify (*dbSideChain, 0.0f);
    runChain (buffer);
}

bool BriscaAudioProcessor::sideChainOnWithoutKey()
{
    return dbSideChain->get() && getChannelCountOfBus (true, 1) == 0 && compressor->isPrepared() && dbEnable->get();
}

template <typename Sample>
void BriscaAudioProcessor::runChain (juce::AudioBuffer<Sample>& buffer)
{
    CCompress& e = *compressor;
    if (! e.isPrepared())
        return; // never prepared: there is no detector window yet, so pass the audio through

    // The main bus's channels come first in the buffer, the side chain's right after them.
    const int mainChannels = getChannelCountOfBus (true, 0);
    const int sideChannels = getChannelCountOfBus (true, 1);
    Sample* const* const main = buffer.getArrayOfWritePointers();
    Sample* const* const side = main + mainChannels;
    const int length = buffer.getNumSamples();

    for (int ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
        buffer.clear (ch, 0, length);

    ChainSettings s;
    s.stereo = getTotalNumOutputChannels() >= 2 && mainChannels >= 2;
    Sample* const left = mainChannels > 0 ? main[0] : nullptr;
    Sample* const right = s.stereo ? main[1] : left;

    if (! dbEnable->get())
        return;

    // Every parameter is read once here and holds for the whole block.
    s.sampleRate = getSampleRate();
    s.inputGain = chainMemo.inputGain.get (valueOf (*dbInput), brisca::units::linearGain);
    s.outputGain = chainMemo.outputGain.get (valueOf (*dbOutput), brisca::units::linearGain);
    s.thresholdDb = chainMemo.thresholdDb.get (valueOf (*dbThreshold), brisca::units::thresholdDb);
    const double splitHz = static_cast<double> (brisca::units::splitHz (valueOf (*dbHP)));
    s.midSide = s.stereo && dbMSInput->get();
    s.split = dbHPEnable->get();
    s.limit = dbLimit->get();

    const Sample* sideChain1 = left;
    const Sample* sideChain2 = left;
    if (sideChannels > 0)
    {
        sideChain1 = side[0];
        sideChain2 = side[sideChannels > 1 ? 1 : 0];
        s.useSideChain = dbSideChain->get();
    }

    designChannelFilters (e, chainMemo, s.stereo ? 2 : 1, splitHz, s.sampleRate);

    if (left == nullptr || right == nullptr || sideChain1 == nullptr || sideChain2 == nullptr)
        return;

    if (length == 0)
    {
        gainReductionDb.store (e.meterReductionDb, std::memory_order_relaxed);
        return;
    }

    s.ratio = static_cast<double> (brisca::units::ratio (valueOf (*dbRatio)));
    s.attackMs = brisca::units::engineAttackMs (valueOf (*dbAttack));
    s.releaseMs = brisca::units::engineReleaseMs (valueOf (*dbRelease));
    s.kneeDb = brisca::units::engineKneeDb (valueOf (*dbKnee));
    s.rmsAmount = static_cast<double> (valueOf (*dbRMS));
    const double wide = static_cast<double> (valueOf (*dbWide));
    s.widthShare = 0.6000000238418579 * (wide * 0.5 + 0.5) + 0.20000000298023224;
    s.sideGain = wide * 0.5 + 1.0;
    s.wet = static_cast<double> (valueOf (*dbWet));
    s.dry = 1.0 - s.wet;

    processChain (e, chainMemo, s, left, right, sideChain1, sideChain2, length);

    gainReductionDb.store (e.meterReductionDb, std::memory_order_relaxed);
}

template void BriscaAudioProcessor::runChain (juce::AudioBuffer<float>&);
template void BriscaAudioProcessor::runChain (juce::AudioBuffer<double>&);
