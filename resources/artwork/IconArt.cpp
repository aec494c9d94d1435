#include "Pictures.h"
#include "Surface.h"

// The application icon: a square of the panel's dark brushed metal with rounded corners, the
// compressor's soft-knee transfer curve drawn in the panel's amber over a faint grid, and a
// column of the meter's green LEDs down the right edge. Drawn at every size it is used at, so
// small sizes get lines on whole pixels rather than a scaled-down large picture.
namespace art
{
juce::Image renderIcon (int size)
{
    const float s = (float) size;
    juce::Image image (juce::Image::ARGB, size, size, true);
    const auto tile = juce::Rectangle<float> (0.0f, 0.0f, s, s).reduced (s * 0.04f);
    const float corner = s * 0.18f;
    juce::Path shape;
    shape.addRoundedRectangle (tile, corner);

    dropShadow (image, shape, s * 0.03f, juce::jmax (1, size / 48), juce::Colours::black.withAlpha (0.6f));
    {
        juce::Graphics g (image);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3a3f46), 0.0f, tile.getY(),
                                                 juce::Colour (0xff17191d), 0.0f, tile.getBottom(), false));
        g.fillPath (shape);
    }
    if (size >= 48)
        brushMetal (image, tile.toNearestInt().reduced ((int) corner / 2), 0.03f, 7);

    juce::Graphics g (image);
    g.reduceClipRegion (shape);

    // The plot area: input level across, output level up.
    const auto plot = tile.reduced (s * 0.16f).withTrimmedRight (s * 0.1f);
    if (size >= 32)
    {
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        for (int i = 1; i < 4; ++i)
        {
            const float t = (float) i / 4.0f;
            g.drawLine (plot.getX() + t * plot.getWidth(), plot.getY(), plot.getX() + t * plot.getWidth(), plot.getBottom(), 1.0f);
            g.drawLine (plot.getX(), plot.getY() + t * plot.getHeight(), plot.getRight(), plot.getY() + t * plot.getHeight(), 1.0f);
        }
    }

    // Unity up to the threshold, a soft knee, then ratio 4 above it.
    const float threshold = 0.55f, knee = 0.25f, slope = 0.25f;
    juce::Path curve;
    for (int i = 0; i <= 64; ++i)
    {
        const float x = (float) i / 64.0f;
        const float over = x - threshold;
        float y = x;
        if (2.0f * over > knee)
            y = threshold + over * slope;
        else if (2.0f * std::abs (over) <= knee)
            y = x + (slope - 1.0f) * (over + 0.5f * knee) * (over + 0.5f * knee) / (2.0f * knee);
        const juce::Point<float> p (plot.getX() + x * plot.getWidth(), plot.getBottom() - y * plot.getHeight());
        if (i == 0)
            curve.startNewSubPath (p);
        else
            curve.lineTo (p);
    }
    const float line = juce::jmax (1.5f, s * 0.05f);
    g.setColour (juce::Colour (0xffff8a1a).withAlpha (0.35f));
    g.strokePath (curve, juce::PathStrokeType (line * 2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (juce::Colour (0xffffa53a));
    g.strokePath (curve, juce::PathStrokeType (line, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // Gain-reduction LEDs: the top three lit.
    const float ledX = tile.getRight() - s * 0.15f, ledW = s * 0.07f;
    for (int i = 0; i < 5; ++i)
    {
        const auto led = juce::Rectangle<float> (ledX, plot.getY() + (float) i * plot.getHeight() / 5.0f, ledW,
                                                 plot.getHeight() / 5.0f * 0.7f);
        g.setColour (i < 3 ? juce::Colour (0xff4ee868) : juce::Colour (0xff1d3a22));
        g.fillRoundedRectangle (led, ledW * 0.3f);
    }

    // A thin light rim along the top edge: light from above, as on the panel.
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.strokePath (shape, juce::PathStrokeType (juce::jmax (1.0f, s / 64.0f)));
    return image;
}
} // namespace art
