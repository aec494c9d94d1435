#include "PluginProcessor.h"

#include "ParameterWrite.h"
#include "ProgramSet.h"
#include "../editor/PluginEditor.h"

BriscaAudioProcessor::BriscaAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                                .withInput ("Sidechain", juce::AudioChannelSet::stereo(), true))
{
    compressor = std::make_unique<CCompress>();
    createParameters();
    programSet = std::make_unique<ProgramSet> (*this);
    programSet->ChangeProgram (0, false);
}

BriscaAudioProcessor::~BriscaAudioProcessor()
{
    compressor.reset();
    programSet.reset();
}

const juce::String BriscaAudioProcessor::getName() const { return "Brisca"; }

void BriscaAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    compressor->Reset (sampleRate);
    chainMemo.forgetPending(); // the state they would have followed is gone
    juce::ignoreUnused (maximumExpectedSamplesPerBlock); // the chain works in place, on any block size
}

void BriscaAudioProcessor::releaseResources() {}

void BriscaAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // The precision bridge: the chain reads each float as the double it widens to, processes in
    // double precision and rounds each result back to float as it writes it, so the values are
    // those of a copy to double and back, without the copies.
    if (sideChainOnWithoutKey())
        setAndNotify (*dbSideChain, 0.0f);
    runChain (buffer);
}

double BriscaAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool BriscaAudioProcessor::acceptsMidi() const { return false; }
bool BriscaAudioProcessor::producesMidi() const { return false; }
juce::AudioProcessorEditor* BriscaAudioProcessor::createEditor() { return new BriscaAudioProcessorEditor (*this); }
bool BriscaAudioProcessor::hasEditor() const { return true; }

int BriscaAudioProcessor::getNumPrograms() { return ProgramSet::numPrograms; }
int BriscaAudioProcessor::getCurrentProgram() { return programSet->currentProgram; }

void BriscaAudioProcessor::setCurrentProgram (int index)
{
    // JUCE's LV2 wrapper calls this only when the user picks a preset (sessions and user presets
    // come back through the state), so there every pick applies its program, the same one again
    // and the first after a restore included.
    if (wrapperType == wrapperType_LV2)
    {
        programSet->ChangeProgram (index, false);
        stateRestored = false;
        lastProgramIndex = index;
        return;
    }
    // A host that restores a project and then re-selects its program must keep the restored
    // values; selecting the same program twice is harmless.
    if (index == lastProgramIndex)
        return;
    programSet->ChangeProgram (index, stateRestored);
    stateRestored = false;
    lastProgramIndex = index;
}

const juce::String BriscaAudioProcessor::getProgramName (int index) { return ProgramSet::GetName (index); }
void BriscaAudioProcessor::changeProgramName (int, const juce::String&) {}

bool BriscaAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;
    // The side chain is not examined: the chain adapts to none, one or two channels.
    return output == layouts.getMainInputChannelSet();
}
