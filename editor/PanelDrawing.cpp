#include "EditorColumns.h"
#include "EditorPictures.h"
#include "PanelLayout.h"
#include "PluginEditor.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

// Composition of panelImage: background, logo, switches, thumbs, LEDs and digits, in this order,
// each picture at its own size and at whole-pixel positions.
namespace
{
void drawSwitch (juce::Graphics& g, const juce::ToggleButton* button, const juce::Image& twoStates, int x, int y)
{
    if (button == nullptr)
        return;
    const int w = twoStates.getWidth(), h = twoStates.getHeight() / 2;
    g.drawImage (twoStates, x, y, w, h, 0, button->getToggleState() ? h : 0, w, h);
}

// "%d" of a value converted to int, truncating; values an int cannot hold become the nearest
// int that can, and NaN becomes 0.
int truncateToInt (double value)
{
    if (! (value == value))
        return 0;
    if (value >= (double) std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (value <= (double) std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return (int) value;
}

} // namespace

void BriscaAudioProcessorEditor::drawBG()
{
    juce::Graphics g (panelImage);
    g.drawImageAt (brisca::picture (1), 0, 0);
    g.drawImageAt (brisca::picture (7), panel::logo.x, panel::logo.y);

    for (const auto& s : editorSwitches)
        drawSwitch (g, (this->*(s.button)).get(), brisca::picture (s.picture), s.place.x, s.place.y);

    const auto sliders = slidersByColumn();
    for (int column = 0; column < numEditorColumns; ++column)
        if (auto* slider = sliders[(size_t) column])
            drawLinearSlider (g, panel::sliderX (column), slider->getY(), slider->getWidth(), slider->getHeight(), *slider);

    if (grLedCount > 0)
    {
        const auto leds = brisca::picture (8);
        const int width = grLedCount * (leds.getWidth() / panel::ledCount);
        g.drawImage (leds, panel::ledX, panel::ledY, width, leds.getHeight(), 0, 0, width, leds.getHeight());
    }

    for (int column = 0; column < numEditorColumns; ++column)
        setNumberDisplay (g, panel::readoutX[(size_t) column], panel::readoutY, ! panel::readoutDecimal[(size_t) column],
                          panel::readoutCells[(size_t) column], this->*(editorColumns[column].display));
    setNumberDisplay (g, panel::peakDigitsX, panel::peakDigitsY, false, panel::peakDigitCells, grPeakHoldDb);
}

void BriscaAudioProcessorEditor::drawLinearSlider (juce::Graphics& g, int x, int, int, int, juce::Slider& slider)
{
    const float inv = (float) (1.0 - slider.getValue());
    const int top = panel::thumbTop (slider.getHeight(), inv);
    g.drawImageAt (brisca::picture (12), x, top);

    // The slot shows in the cap's chamfers only where there is slot beyond the cap.
    g.setOpacity (1.0f);
    if (inv <= 0.1f)
        g.setOpacity ((10 * inv) * (10 * inv));
    g.drawImageAt (brisca::picture (14), x, top);

    g.setOpacity (1.0f);
    if (inv >= 0.9f)
    {
        const float fade = (inv - 0.9f) * -10 + 1;
        g.setOpacity (fade * fade);
    }
    g.drawImageAt (brisca::picture (13), x, top);
    g.setOpacity (1.0f);
}

void BriscaAudioProcessorEditor::setNumberDisplay (juce::Graphics& g, int x, int y, bool asInteger, int cells, double value)
{
    cells = juce::jlimit (1, 9, cells);
    // printf's "%d" / "%.1f" as in the "C" locale, then cut to the cells: hosts may run with a
    // locale whose decimal mark is a comma, which the digit strip has no glyph for.
    char text[400];
    const auto formatted = asInteger ? std::to_chars (text, text + sizeof (text), truncateToInt (value))
                                     : std::to_chars (text, text + sizeof (text), value, std::chars_format::fixed, 1);
    const int length = juce::jmin (cells, (int) (formatted.ptr - text));
    if (formatted.ec != std::errc() || length == 0)
        return;

    const auto digits = brisca::picture (10);
    const auto point = brisca::picture (2);
    const int cellWidth = digits.getWidth();
    const int glyphHeight = digits.getHeight() / 11;

    x += (cells - length) * cellWidth;
    for (int i = 0; i < length; ++i)
    {
        if (i > 0)
            x += text[i - 1] == '.' ? point.getWidth() : cellWidth;
        const char c = text[i];
        if (c == '.')
        {
            g.drawImageAt (point, x, y);
            continue;
        }
        // Anything but a digit or a minus (the letters of "nan" or "inf") shows as a 0.
        const int glyph = c == '-' ? 10 : (c >= '0' && c <= '9' ? c - '0' : 0);
        g.drawImage (digits, x, y, cellWidth, glyphHeight, 0, glyph * glyphHeight, cellWidth, glyphHeight);
    }
}
