#include "EditorColumns.h"
#include "ParameterWrite.h"

#include <algorithm>

#include <cmath>

// Slider movements reach the parameters here, inside the gestures the slider reports, so the
// host records one automation gesture per drag, reset or wheel step.
juce::AudioProcessorParameter* BriscaAudioProcessorEditor::parameterNamedLike (const juce::Component& control)
{
    for (auto* parameter : processorRef.getParameters())
        if (parameter->getName (100) == control.getName())
            return parameter;
    return nullptr;
}

juce::AudioParameterFloat* BriscaAudioProcessorEditor::getParameterForSlider (juce::Slider* slider)
{
    return dynamic_cast<juce::AudioParameterFloat*> (parameterNamedLike (*slider));
}

void BriscaAudioProcessorEditor::sliderDragStarted (juce::Slider* slider)
{
    if (auto* parameter = getParameterForSlider (slider))
        parameter->beginChangeGesture();
}

void BriscaAudioProcessorEditor::sliderDragEnded (juce::Slider* slider)
{
    if (auto* parameter = getParameterForSlider (slider))
        parameter->endChangeGesture();
}

void BriscaAudioProcessorEditor::sliderValueChanged (juce::Slider* slider)
{
    auto* parameter = getParameterForSlider (slider);
    if (parameter == nullptr)
        return;

    const auto* column = std::find_if (std::begin (editorColumns), std::end (editorColumns),
                                       [&] (const auto& c) { return (this->*(c.slider)).get() == slider; });
    if (column == std::end (editorColumns))
        return;
    const double s = slider->getValue();
    const double value = column->cubeLaw ? std::pow (s, 3.0) : s;

    // The parameter's own conversion snaps to its 0.001 grid and keeps the value in 0..1.
    const float normalised = parameter->convertTo0to1 ((float) value);
    setAndNotify (*parameter, normalised);
}
