#pragma once

#include "NumericEntryRules.h"
#include "PanelLayout.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "ReadoutValues.h"

// The eleven columns of the panel, INPUT (0) to WET (10) from left to right: each one's
// parameter, slider, read-out and read-out button, how the slider and the read-out show the
// parameter, and its numeric-entry dialog. Where they sit is PanelLayout.h's.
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
    brisca::entry::Row entry;
};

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

namespace brisca::columns
{
using P = BriscaAudioProcessor;
using E = BriscaAudioProcessorEditor;
using namespace brisca;

// parameter, slider, read-out button, shown value; read-out, cube law, centre reset; entry dialog
inline const EditorColumn editorColumns[] = {
    { &P::dbInput, &E::inputSlider, &E::inputValueButton, &E::inputDisplay,
      readout::gainDb, false, true,
      { "INPUT", "Range(dB) : -20 to 20", false, -20.0, 20.0, units::fromGainDb } },
    { &P::dbRMS, &E::rmsSlider, &E::rmsValueButton, &E::rmsDisplay,
      readout::percent, false, false,
      { "RMS-PEAK", "Range : 0 to 100", true, 0.0, 100.0, units::fromPercent } },
    { &P::dbWide, &E::wideSlider, &E::wideValueButton, &E::wideDisplay,
      readout::percent, false, false,
      { "WIDE", "Range : 0 to 100", true, 0.0, 100.0, units::fromPercent } },
    { &P::dbHP, &E::hpSlider, &E::hpValueButton, &E::hpDisplay,
      readout::highPassHz, false, false,
      { "HP", "Range(Hz) : 50 to 2000", true, 50.0, 2000.0, units::fromSplitHz } },
    { &P::dbKnee, &E::kneeSlider, &E::kneeValueButton, &E::kneeDisplay,
      readout::kneeDb, false, false,
      { "Knee", "Range : 0 to 48", false, 0.0, 48.0, units::fromKneeDb } },
    { &P::dbThreshold, &E::thresholdSlider, &E::thresholdValueButton, &E::thresholdDisplay,
      readout::thresholdDb, true, false,
      { "THRESHOLD", "Range(dB) : -40 to 0", false, -40.0, 0.0, units::fromThresholdDb } },
    { &P::dbRatio, &E::ratioSlider, &E::ratioValueButton, &E::ratioDisplay,
      readout::ratio, false, false,
      { "RATIO", "Range : 0.5 to 20", false, 0.5, 20.0, units::fromRatio } },
    { &P::dbAttack, &E::attackSlider, &E::attackValueButton, &E::attackDisplay,
      readout::attackMs, true, false,
      { "ATTACK", "Range(ms) : 0 to 100", false, 0.0, 100.0, units::fromAttackMs } },
    { &P::dbRelease, &E::releaseSlider, &E::releaseValueButton, &E::releaseDisplay,
      readout::releaseMs, true, false,
      { "RELEASE", "Range(ms) : 0 to 300", false, 0.0, 300.0, units::fromReleaseMs } },
    { &P::dbOutput, &E::outputSlider, &E::outputValueButton, &E::outputDisplay,
      readout::gainDb, false, true,
      { "OUTPUT", "Range(dB) : -20 to 20", false, -20.0, 20.0, units::fromGainDb } },
    { &P::dbWet, &E::wetSlider, &E::wetValueButton, &E::wetDisplay,
      readout::percent, false, false,
      { "WET", "Range : 0 to 100", true, 0.0, 100.0, units::fromPercent } },
};
inline constexpr int numEditorColumns = 11;

inline const EditorSwitch editorSwitches[] = {
    { &P::dbEnable,    &E::enableButton,    0, panel::powerSwitch,     3 },
    { &P::dbSideChain, &E::sideChainButton, 1, panel::sideChainSwitch, 11 },
    { &P::dbHPEnable,  &E::hpEnableButton,  2, panel::hpSwitch,        5 },
    { &P::dbMSInput,   &E::msInputButton,   4, panel::msSwitch,        9 },
    { &P::dbLimit,     &E::limitButton,     3, panel::limitSwitch,     6 },
};
} // namespace brisca::columns

using brisca::columns::editorColumns;
using brisca::columns::editorSwitches;
using brisca::columns::numEditorColumns;

