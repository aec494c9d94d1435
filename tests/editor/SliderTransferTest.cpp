/*
 * Drives the editor's sliders and checks what reaches the parameters. Values are set with
 * synchronous notification, and mouseAt builds mouse events that are fed straight to the slider,
 * so neither a message loop nor a display is needed. A ParameterRecorder on the single parameter
 * counts value events and gesture begins and ends.
 */
#include "EditorTestSupport.h"
#include "ParameterRecorder.h"

// Slider movements written to the parameters: the cube law of THRESHOLD, ATTACK and RELEASE, the
// 0.001 grid, host gestures around drags and resets, and the 500 px drag scale.
namespace
{
using Ed = BriscaAudioProcessorEditor;
using Proc = BriscaAudioProcessor;

// Builds a mouse event at x, y in the slider's own coordinates, using one timestamp for both the
// event and the mouse-down; clicks = 2 makes it a double-click.
juce::MouseEvent mouseAt (juce::Component& c, float x, float y, juce::ModifierKeys mods, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, { x, y },
                             now, clicks, false);
}

const auto leftButton = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
} // namespace

using SliderTransfer = EditorTest;

TEST_F (SliderTransfer, WritesTheLinearOrCubedValueOnTheParameterGrid)
{
    // Cubed rows write position³: 0.5 gives 0.125 and 0.1 gives 0.001, while 0.07 gives 0.000343,
    // below the 0.0005 half step, so it snaps to 0. The other rows write the position unchanged.
    const struct
    {
        std::unique_ptr<juce::Slider> Ed::*slider;
        double position;
        juce::AudioParameterFloat* Proc::*parameter;
        float expected;
    } cases[] = {
        { &Ed::thresholdSlider, 0.5, &Proc::dbThreshold, 0.125f },
        { &Ed::thresholdSlider, 0.1, &Proc::dbThreshold, 0.001f },
        { &Ed::thresholdSlider, 0.07, &Proc::dbThreshold, 0.0f }, // 0.000343 is below half a step
        { &Ed::attackSlider, 0.5, &Proc::dbAttack, 0.125f },
        { &Ed::releaseSlider, 1.0, &Proc::dbRelease, 1.0f },
        { &Ed::inputSlider, 0.735, &Proc::dbInput, 0.735f },
        { &Ed::ratioSlider, 0.2, &Proc::dbRatio, 0.2f },
        { &Ed::wetSlider, 0.25, &Proc::dbWet, 0.25f },
    };
    for (const auto& c : cases)
    {
        auto* parameter = processor.*(c.parameter);
        ParameterRecorder host (*parameter);
        ((*editor).*(c.slider))->setValue (c.position, juce::sendNotificationSync);
        EXPECT_NEAR (valueOf (parameter), c.expected, 1.0e-6f) << parameter->getParameterID() << " at " << c.position;
        // One setValue from code produces exactly one value event.
        EXPECT_EQ (host.events.size(), 1u);
    }
}

TEST_F (SliderTransfer, FindsParametersByNameAndIgnoresForeignSliders)
{
    juce::Slider named;
    named.setName ("Threshold");
    EXPECT_EQ (editor->getParameterForSlider (&named), processor.dbThreshold);
    named.setName ("Enable"); // a switch: not a continuous parameter
    EXPECT_EQ (editor->getParameterForSlider (&named), nullptr);
    named.setName ("Nothing");
    EXPECT_EQ (editor->getParameterForSlider (&named), nullptr);

    // A slider named like a parameter but not one of the editor's own changes nothing.
    named.setName ("Input");
    named.setRange (0.0, 1.0, 0.001);
    const float before = valueOf (processor.dbInput);
    named.setValue (0.9, juce::dontSendNotification);
    // sliderValueChanged is called directly, as the slider would call it; the editor has to check
    // which slider it received, not just the slider's name.
    editor->sliderValueChanged (&named);
    EXPECT_EQ (valueOf (processor.dbInput), before);
}

TEST_F (SliderTransfer, MouseActionsAreSingleGestures)
{
    editor->timerCallback(); // sliders at the current parameter values
    const struct
    {
        const char* name;
        std::unique_ptr<juce::Slider> Ed::*slider;
        juce::AudioParameterFloat* Proc::*parameter;
        float start;
        std::function<void (juce::Slider&)> act;
        float expected;
        int gestures;
    } cases[] = {
        { "drag 100 px up", &Ed::inputSlider, &Proc::dbInput, 0.5f,
          [] (juce::Slider& s) {
              // 100 px up on the 500 px scale is 0.2, so 0.5 becomes 0.7; the next case's 500 px
              // up from 0 reaches 1.
              s.mouseDown (mouseAt (s, 39, 200, leftButton));
              s.mouseDrag (mouseAt (s, 39, 150, leftButton));
              s.mouseDrag (mouseAt (s, 39, 100, leftButton));
              s.mouseUp (mouseAt (s, 39, 100, {}));
          },
          0.7f, 1 },
        { "drag 500 px covers the range", &Ed::wideSlider, &Proc::dbWide, 0.0f,
          [] (juce::Slider& s) {
              s.mouseDown (mouseAt (s, 39, 250, leftButton));
              s.mouseDrag (mouseAt (s, 39, -250, leftButton));
              s.mouseUp (mouseAt (s, 39, -250, {}));
          },
          1.0f, 1 },
        { "click on the track does not jump", &Ed::kneeSlider, &Proc::dbKnee, 0.3f,
          [] (juce::Slider& s) {
              // A press and release on the track keeps 0.3 but still counts as one gesture.
              s.mouseDown (mouseAt (s, 39, 20, leftButton));
              s.mouseUp (mouseAt (s, 39, 20, {}));
          },
          0.3f, 1 },
        { "double-click resets OUTPUT", &Ed::outputSlider, &Proc::dbOutput, 0.9f,
          [] (juce::Slider& s) { s.mouseDoubleClick (mouseAt (s, 39, 100, leftButton, 2)); }, 0.5f, 1 },
        { "alt-click resets INPUT", &Ed::inputSlider, &Proc::dbInput, 0.2f,
          [] (juce::Slider& s) {
              // Alt with the left button resets INPUT to 0.5, just as the double-click case resets
              // OUTPUT.
              s.mouseDown (mouseAt (s, 39, 100, leftButton.withFlags (juce::ModifierKeys::altModifier)));
              s.mouseUp (mouseAt (s, 39, 100, juce::ModifierKeys (juce::ModifierKeys::altModifier)));
          },
          0.5f, 1 },
        { "double-click elsewhere does nothing", &Ed::wideSlider, &Proc::dbWide, 0.4f,
          [] (juce::Slider& s) { s.mouseDoubleClick (mouseAt (s, 39, 100, leftButton, 2)); }, 0.4f, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto* parameter = processor.*(c.parameter);
        set (parameter, c.start);
        // Puts the slider at the start value first, so the drag or reset begins from that position
        // and not from a stale one.
        editor->timerCallback();
        ParameterRecorder host (*parameter);
        c.act (*((*editor).*(c.slider)));
        EXPECT_NEAR (valueOf (parameter), c.expected, 1.0e-6f);
        // WIDE has no double-click reset, so its case expects no gesture at all; every other
        // action gives exactly one begin and one end.
        EXPECT_EQ (host.begins, c.gestures);
        EXPECT_EQ (host.ends, c.gestures);
    }
}
