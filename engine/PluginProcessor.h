#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "CCompress.h"
#include "ChainMemo.h"

#include <array>
#include <atomic>
#include <memory>

class ProgramSet;

class BriscaAudioProcessor : public juce::AudioProcessor
{
public:
    BriscaAudioProcessor();
    ~BriscaAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    std::unique_ptr<ProgramSet> programSet;
    bool stateRestored = false;
    int lastProgramIndex = -1;

    juce::AudioParameterBool* dbEnable = nullptr;
    juce::AudioParameterBool* dbSideChain = nullptr;
    juce::AudioParameterBool* dbHPEnable = nullptr;
    juce::AudioParameterBool* dbLimit = nullptr;
    juce::AudioParameterBool* dbMSInput = nullptr;
    juce::AudioParameterFloat* dbInput = nullptr;
    juce::AudioParameterFloat* dbRMS = nullptr;
    juce::AudioParameterFloat* dbWide = nullptr;
    juce::AudioParameterFloat* dbHP = nullptr;
    juce::AudioParameterFloat* dbKnee = nullptr;
    juce::AudioParameterFloat* dbThreshold = nullptr;
    juce::AudioParameterFloat* dbRatio = nullptr;
    juce::AudioParameterFloat* dbAttack = nullptr;
    juce::AudioParameterFloat* dbRelease = nullptr;
    juce::AudioParameterFloat* dbOutput = nullptr;
    juce::AudioParameterFloat* dbWet = nullptr;

    // The member each row of brisca::parameterTable is created into (parameterMembers, below).
    struct ParameterMember
    {
        juce::AudioParameterBool* BriscaAudioProcessor::*toggle;
        juce::AudioParameterFloat* BriscaAudioProcessor::*continuous;
    };

    // Written by the audio thread at the end of each block, polled by the editor's meter.
    std::atomic<double> gainReductionDb { 0.0 };

    std::unique_ptr<CCompress> compressor;

private:
    void createParameters();
    // The parameters in the order of the saved state's attributes.
    std::array<juce::RangedAudioParameter*, 16> parametersInStateOrder() const;

    // The signal chain on the host's buffer. Float samples are processed as the doubles they
    // widen to and rounded back to float as they are written: the values of the precision
    // bridge, without its two copies of the block.
    template <typename Sample>
    void runChain (juce::AudioBuffer<Sample>& buffer);

    // The side-chain switch is on, no key input is connected, and the chain runs: processBlock
    // then shows the switch off in the host and the editor, before the block.
    bool sideChainOnWithoutKey();

    // What the block set-up computed from the last settings, reused while they stay the same.
    ChainMemo chainMemo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BriscaAudioProcessor)
};

// Row by row with brisca::parameterTable.
inline constexpr BriscaAudioProcessor::ParameterMember parameterMembers[] = {
    { &BriscaAudioProcessor::dbEnable, nullptr },
    { &BriscaAudioProcessor::dbSideChain, nullptr },
    { &BriscaAudioProcessor::dbHPEnable, nullptr },
    { nullptr, &BriscaAudioProcessor::dbInput },
    { nullptr, &BriscaAudioProcessor::dbRMS },
    { nullptr, &BriscaAudioProcessor::dbWide },
    { nullptr, &BriscaAudioProcessor::dbHP },
    { nullptr, &BriscaAudioProcessor::dbKnee },
    { nullptr, &BriscaAudioProcessor::dbRatio },
    { nullptr, &BriscaAudioProcessor::dbThreshold },
    { nullptr, &BriscaAudioProcessor::dbAttack },
    { nullptr, &BriscaAudioProcessor::dbRelease },
    { nullptr, &BriscaAudioProcessor::dbOutput },
    { &BriscaAudioProcessor::dbLimit, nullptr },
    { &BriscaAudioProcessor::dbMSInput, nullptr },
    { nullptr, &BriscaAudioProcessor::dbWet },
};
