#pragma once

#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "PanelLayout.h"
#include "ReadoutValues.h"

// The eleven columns of the panel, INPUT (0) to WET (10) from left to right: each one's
// parameter, slider, read-out and read-out button, and how the slider and the read-out show the
// parameter. Where they sit is PanelLayout.h's; what the entry dialog says, NumericEntryRules'.
// THRESHOLD (5) stands left of RATIO (6), although the parameter list names the ratio first.
struct EditorColumn
{
    juce::AudioParameterFloat* BriscaAudioProcessor::*parameter;
    std::unique_ptr<juce::Slider> BriscaAudioProcessorEditor::*slider;
    juce::ImageButton BriscaAudioProcessorEditor::*valueButton;
    double BriscaAudioProcessorEditor::*display;
    double (*readout) (float v);
    bool cubeLaw;         // the slider shows the cube root: its lower half covers the lowest eighth
    bool returnsToCentre; // a double-click, or a click with Alt, sets 0.5
};

inline const EditorColumn editorColumns[] = {
    { &BriscaAudioProcessor::dbInput,     &BriscaAudioProcessorEditor::inputSlider,     &BriscaAudioProcessorEditor::inputValueButton,     &BriscaAudioProcessorEditor::inputDisplay,     brisca::readout::gainDb,      false, true },
    { &BriscaAudioProcessor::dbRMS,       &BriscaAudioProcessorEditor::rmsSlider,       &BriscaAudioProcessorEditor::rmsValueButton,       &BriscaAudioProcessorEditor::rmsDisplay,       brisca::readout::percent,     false, false },
    { &BriscaAudioProcessor::dbWide,      &BriscaAudioProcessorEditor::wideSlider,      &BriscaAudioProcessorEditor::wideValueButton,      &BriscaAudioProcessorEditor::wideDisplay,      brisca::readout::percent,     false, false },
    { &BriscaAudioProcessor::dbHP,        &BriscaAudioProcessorEditor::hpSlider,        &BriscaAudioProcessorEditor::hpValueButton,        &BriscaAudioProcessorEditor::hpDisplay,        brisca::readout::highPassHz,  false, false },
    { &BriscaAudioProcessor::dbKnee,      &BriscaAudioProcessorEditor::kneeSlider,      &BriscaAudioProcessorEditor::kneeValueButton,      &BriscaAudioProcessorEditor::kneeDisplay,      brisca::readout::kneeDb,      false, false },
    { &BriscaAudioProcessor::dbThreshold, &BriscaAudioProcessorEditor::thresholdSlider, &BriscaAudioProcessorEditor::thresholdValueButton, &BriscaAudioProcessorEditor::thresholdDisplay, brisca::readout::thresholdDb, true,  false },
    { &BriscaAudioProcessor::dbRatio,     &BriscaAudioProcessorEditor::ratioSlider,     &BriscaAudioProcessorEditor::ratioValueButton,     &BriscaAudioProcessorEditor::ratioDisplay,     brisca::readout::ratio,       false, false },
    { &BriscaAudioProcessor::dbAttack,    &BriscaAudioProcessorEditor::attackSlider,    &BriscaAudioProcessorEditor::attackValueButton,    &BriscaAudioProcessorEditor::attackDisplay,    brisca::readout::attackMs,    true,  false },
    { &BriscaAudioProcessor::dbRelease,   &BriscaAudioProcessorEditor::releaseSlider,   &BriscaAudioProcessorEditor::releaseValueButton,   &BriscaAudioProcessorEditor::releaseDisplay,   brisca::readout::releaseMs,   true,  false },
    { &BriscaAudioProcessor::dbOutput,    &BriscaAudioProcessorEditor::outputSlider,    &BriscaAudioProcessorEditor::outputValueButton,    &BriscaAudioProcessorEditor::outputDisplay,    brisca::readout::gainDb,      false, true },
    { &BriscaAudioProcessor::dbWet,       &BriscaAudioProcessorEditor::wetSlider,       &BriscaAudioProcessorEditor::wetValueButton,       &BriscaAudioProcessorEditor::wetDisplay,       brisca::readout::percent,     false, false },
};
inline constexpr int numEditorColumns = 11;

// The five switches along the top, left to right: each one's parameter and toggle button, the
// look-and-feel it gets (index into the editor's toggleLookAndFeels), where it sits and the
// picture that holds its two states.
struct EditorSwitch
{
    juce::AudioParameterBool* BriscaAudioProcessor::*parameter;
    std::unique_ptr<juce::ToggleButton> BriscaAudioProcessorEditor::*button;
    int lookAndFeel; // 0 enable, 1 side chain, 2 HP, 3 limit, 4 M/S
    panel::Box place;
    int picture;
};

inline const EditorSwitch editorSwitches[] = {
    { &BriscaAudioProcessor::dbEnable,    &BriscaAudioProcessorEditor::enableButton,    0, panel::powerSwitch,     3 },
    { &BriscaAudioProcessor::dbSideChain, &BriscaAudioProcessorEditor::sideChainButton, 1, panel::sideChainSwitch, 11 },
    { &BriscaAudioProcessor::dbHPEnable,  &BriscaAudioProcessorEditor::hpEnableButton,  2, panel::hpSwitch,        5 },
    { &BriscaAudioProcessor::dbMSInput,   &BriscaAudioProcessorEditor::msInputButton,   4, panel::msSwitch,        9 },
    { &BriscaAudioProcessor::dbLimit,     &BriscaAudioProcessorEditor::limitButton,     3, panel::limitSwitch,     6 },
};
