/*
 * Builds the editor's controls and lays them out. The constructor walks the processor's parameters
 * and matches each bool parameter to an editorSwitches entry and each float parameter to an
 * editorColumns entry by member-pointer identity. The table entry then names the unique_ptr or
 * button member that receives the built control; a parameter with no entry raises an alert.
 * Sliders and toggles are owned by unique_ptr members and their look-and-feels by separate
 * members, so the destructor detaches each control from its look-and-feel before deleting either.
 * resized() sizes controls from the pictures, and paint() only copies panelImage.
 */
#include "PluginEditor.h"

#include "CustomLookAndFeel.h"
#include "EditorColumns.h"
#include "EditorPictures.h"
#include "InterfaceTypeface.h"
#include "NotificationLookAndFeel.h"
#include "PluginProcessor.h"
#include "PreferredLanguage.h"
#include "SwitchLookAndFeels.h"

namespace
{
// Indices 0 to 3 pick their own class; any other index, negative or above 4 included, gets the M/S
// input look.
std::unique_ptr<CustomLookAndFeel> makeSwitchLookAndFeel (int index)
{
    switch (index)
    {
        case 0: return std::make_unique<CustomLookAndFeel_EnableBtn>();
        case 1: return std::make_unique<CustomLookAndFeel_SideChain>();
        case 2: return std::make_unique<CustomLookAndFeel_HPEnable>();
        case 3: return std::make_unique<CustomLookAndFeel_LimitBtn>();
        default: return std::make_unique<CustomLookAndFeel_MSInputBtn>();
    }
}

// The same transparent picture on every state of a hit area, drawn at its own size, and the
// whole rectangle clickable.
void setHitAreaImages (juce::ImageButton& button, const juce::Image& image)
{
    // The final 0.0f alpha threshold is what lets clicks land on the picture's transparent pixels.
    button.setImages (false, false, false, image, 1.0f, {}, image, 1.0f, {}, image, 1.0f, {}, 0.0f);
}

void showParamError (const juce::String& id)
{
    // A synchronous box, so construction stops at each unmatched parameter until the user closes
    // it.
    juce::AlertWindow::showMessageBox (juce::MessageBoxIconType::WarningIcon, "ParamError", "paramID : " + id);
}
} // namespace

BriscaAudioProcessorEditor::BriscaAudioProcessorEditor (BriscaAudioProcessor& p)
    : juce::AudioProcessorEditor (p), processorRef (p)
{
    // Done before any control is made, so the typeface chosen for the preferred language is in
    // place for everything built below.
    brisca::applyLanguageTypeface (brisca::preferredLanguageCode());

    // One picture serves as the hit area of every value button and of the peak-reset button.
    const auto hitArea = brisca::picture (4);
    // Cleared to transparent at full panel size; it must exist before drawBG() draws into it.
    panelImage = juce::Image (juce::Image::ARGB, panel::panelWidth, panel::panelHeight, true);

    // One look-and-feel shared by all sliders; it must exist before buildSlider() hands out its
    // pointer.
    sliderLookAndFeel = std::make_unique<CustomLookAndFeel>();
    setupSquareLookAndFeelColours (*sliderLookAndFeel);

    // A control for each parameter the panel has a place for, in the processor's order; a
    // parameter it has no place for is reported.
    for (auto* parameter : processorRef.getParameters())
    {
        // Bool and float parameters are distinct classes, so at most one of the two branches runs
        // for a parameter.
        if (auto* toggle = dynamic_cast<juce::AudioParameterBool*> (parameter))
        {
            const auto* place = std::find_if (std::begin (editorSwitches), std::end (editorSwitches),
                                              [&] (const auto& s) { return processorRef.*(s.parameter) == toggle; });
            if (place != std::end (editorSwitches))
                buildToggle (*toggle, this->*(place->button), place->lookAndFeel);
            else
                showParamError (toggle->getParameterID());
        }
        if (auto* continuous = dynamic_cast<juce::AudioParameterFloat*> (parameter))
        {
            const auto* column = std::find_if (std::begin (editorColumns), std::end (editorColumns),
                                               [&] (const auto& c) { return processorRef.*(c.parameter) == continuous; });
            if (column != std::end (editorColumns))
            {
                // Columns flagged returnsToCentre get an alt-double-click reset to 0.5.
                buildSlider (*continuous, this->*(column->slider), column->returnsToCentre);
                // A value button is wired only when its column's parameter exists; otherwise it is
                // never added to the editor.
                wireButton (this->*(column->valueButton));
                setHitAreaImages (this->*(column->valueButton), hitArea);
            }
            else
            {
                showParamError (continuous->getParameterID());
            }
        }
    }

    // These buttons are wired whatever parameters the processor has.
    wireButton (grResetButton);
    setHitAreaImages (grResetButton, hitArea);
    // The logo area has no picture: the logo itself is part of the panel.
    wireButton (logoButton);

    wireButton (notificationButton);
    notificationLookAndFeel = std::make_unique<CustomLookAndFeel_NoticationBtn>();
    notificationButton.setLookAndFeel (notificationLookAndFeel.get());
    // Hidden until timerCallback() finds newVersionAvailable set.
    notificationButton.setVisible (false);
    // Any valid picture will do: it only makes the button call its look-and-feel's badge drawing.
    setHitAreaImages (notificationButton, brisca::picture (7));

    // -1 means no column has had an entry dialog yet.
    numEntryIndex = -1;
    setSize (panel::panelWidth, panel::panelHeight);
    // The first drawing below shows the default read-outs of 0 until the first tick, 50 ms later,
    // refreshes the values and queues a redraw.
    startTimer (50);
    drawBG();
    // The check runs on a detached worker that holds its own share of updateStatus, so it may
    // outlive this editor.
    brisca::startUpdateCheck (updateStatus, brisca::updateCheckUrl());
}

void BriscaAudioProcessorEditor::buildToggle (juce::AudioParameterBool& parameter, std::unique_ptr<juce::ToggleButton>& button,
                                              int lookAndFeelIndex)
{
    auto b = std::make_unique<juce::ToggleButton>();
    // The name links the control to its parameter: parameterNamedLike() returns the first
    // parameter whose 100-character name equals it.
    b->setName (parameter.getName (100));
    wireButton (*b);
    // lookAndFeelIndex must be 0..4, the five slots of toggleLookAndFeels.
    toggleLookAndFeels[(size_t) lookAndFeelIndex] = makeSwitchLookAndFeel (lookAndFeelIndex);
    b->setLookAndFeel (toggleLookAndFeels[(size_t) lookAndFeelIndex].get());
    // A focused toggle button would draw a focus frame, the one thing it could show over the panel.
    b->setWantsKeyboardFocus (false);
    button = std::move (b);
}

void BriscaAudioProcessorEditor::buildSlider (juce::AudioParameterFloat& parameter, std::unique_ptr<juce::Slider>& slider,
                                              bool returnsToCentre)
{
    auto s = std::make_unique<juce::Slider>();
    s->setName (parameter.getName (100));
    addAndMakeVisible (*s);
    s->setSliderStyle (juce::Slider::LinearVertical);
    // Drag start and end open and close a host gesture, and each value change is written to the
    // parameter.
    s->addListener (this);
    // A 0.001 step matches the parameter grid; cube-law columns map a slider value s to s cubed.
    s->setRange (0.0, 1.0, 0.001);
    s->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // The full range takes a drag of 500 pixels.
    s->setMouseDragSensitivity (500);
    if (returnsToCentre)
        s->setDoubleClickReturnValue (true, 0.5, juce::ModifierKeys::altModifier);
    // A click on the slot does not jump the thumb; only dragging moves it.
    s->setSliderSnapsToMousePosition (false);
    s->setLookAndFeel (sliderLookAndFeel.get());
    slider = std::move (s);
}

// Every button on the panel is wired alike: shown, a pointing hand, toggled on, and its clicks
// reported to the editor.
void BriscaAudioProcessorEditor::wireButton (juce::Button& button)
{
    addAndMakeVisible (button);
    button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Switches start on; timerCallback() overwrites their state from the parameters on every tick.
    button.setToggleState (true, juce::dontSendNotification);
    button.addListener (this);
}

// Sliders and switches are the controls with look-and-feels of their own; notificationButton is a
// member, so it only needs its look-and-feel cleared.
BriscaAudioProcessorEditor::~BriscaAudioProcessorEditor()
{
    // Components let go of their look-and-feels before those are deleted.
    const auto release = [this] (auto& control) {
        if (control != nullptr)
        {
            removeChildComponent (control.get());
            control->setLookAndFeel (nullptr);
            control.reset();
        }
    };
    for (const auto& column : editorColumns)
        release (this->*(column.slider));
    for (const auto& s : editorSwitches)
        release (this->*(s.button));
    notificationButton.setLookAndFeel (nullptr);
    sliderLookAndFeel.reset();
    for (auto& switchLook : toggleLookAndFeels)
        switchLook.reset();
    notificationLookAndFeel.reset();
}

// Clicks on the bare panel do nothing.
void BriscaAudioProcessorEditor::mouseDown (const juce::MouseEvent&) {}

void BriscaAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The copy is same-size, so on a scaled context low quality keeps the panel's pixels
    // unsmoothed.
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    const int w = panelImage.getWidth(), h = panelImage.getHeight();
    g.drawImage (panelImage, 0, 0, w, h, 0, 0, w, h);
}

void BriscaAudioProcessorEditor::resized()
{
    // Sizes come from the pictures: a switch is as wide as its picture and half as high.
    for (const auto& s : editorSwitches)
        if (auto& button = this->*(s.button); button != nullptr)
        {
            const auto twoStates = brisca::picture (s.picture);
            // Both switch states are stacked in one picture, hence half its height, as
            // drawSwitch() draws them.
            button->setBounds (s.place.x, s.place.y, twoStates.getWidth(), twoStates.getHeight() / 2);
        }

    const auto hitArea = brisca::picture (4);
    grResetButton.setBounds (panel::peakHitX, panel::peakHitY, hitArea.getWidth(), hitArea.getHeight());
    const auto logo = brisca::picture (7);
    logoButton.setBounds (panel::logo.x, panel::logo.y, logo.getWidth(), logo.getHeight());
    notificationButton.setBounds (panel::badge.x, panel::badge.y, panel::badge.w, panel::badge.h);

    // Each slider is as wide as the thumb picture and sits at the x that drawLinearSlider() draws
    // it at, so the draggable area matches the drawn thumb.
    const int thumbWidth = brisca::picture (12).getWidth();
    for (int column = 0; column < numEditorColumns; ++column)
    {
        if (auto& slider = this->*(editorColumns[column].slider); slider != nullptr)
            slider->setBounds (panel::sliderX (column), panel::sliderTop, thumbWidth, panel::sliderHeight);
        (this->*(editorColumns[column].valueButton))
            .setBounds (panel::valueButtonX[(size_t) column], panel::valueButtonY, panel::valueButtonWidth, panel::valueButtonHeight);
    }
}

// An entry is null when its slider was never built; drawBG() skips those.
std::array<juce::Slider*, 11> BriscaAudioProcessorEditor::slidersByColumn() const
{
    std::array<juce::Slider*, 11> sliders {};
    for (int column = 0; column < numEditorColumns; ++column)
        sliders[(size_t) column] = (this->*(editorColumns[column].slider)).get();
    return sliders;
}

// Value buttons are plain members, so no entry is ever null.
std::array<juce::ImageButton*, 11> BriscaAudioProcessorEditor::valueButtonsByColumn()
{
    std::array<juce::ImageButton*, 11> buttons {};
    for (int column = 0; column < numEditorColumns; ++column)
        buttons[(size_t) column] = &(this->*(editorColumns[column].valueButton));
    return buttons;
}
