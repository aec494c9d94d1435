#include "EditorColumns.h"
#include "ParameterSet.h"

#include <cmath>

// The 50 ms poll: the editor learns about parameter changes and the meter only here.
void BriscaAudioProcessorEditor::timerCallback()
{
    auto& p = processorRef;
    // The host-facing normalised values, read through the parameter base class.
    const auto valueOf = [] (const juce::AudioProcessorParameter* parameter) { return parameter->getValue(); };
    for (const auto& s : editorSwitches)
        (this->*(s.button))->setToggleState (brisca::isOn (valueOf (p.*(s.parameter))), juce::dontSendNotification);

    // THRESHOLD, ATTACK and RELEASE move on a cube law: the slider shows the cube root.
    for (const auto& column : editorColumns)
    {
        const float v = valueOf (p.*(column.parameter));
        (this->*(column.slider))->setValue (column.cubeLaw ? std::pow ((double) v, 0.33333) : (double) v, juce::dontSendNotification);
        this->*(column.display) = column.readout (v);
    }

    const double gainReduction = p.gainReductionDb.load (std::memory_order_relaxed);
    grLedCount = brisca::readout::ledCount (gainReduction);
    grPeakHoldDb = brisca::readout::heldPeak (grPeakHoldDb, gainReduction);

    if (! isShowing())
        return;
    notificationButton.setVisible (newVersionAvailable.load (std::memory_order_relaxed));
    // One rendering at a time: a tick that finds the last one still pending adds nothing.
    if (isUpdatePending())
        return;
    triggerAsyncUpdate();
    repaint();
}

void BriscaAudioProcessorEditor::handleAsyncUpdate()
{
    drawBG();
}
