/*
 * Draws a 1200 by 600 PNG summary of a render. The header holds the title, an optional warning
 * badge and the settings line; below it come the input and output waveform panels, which share one
 * amplitude scale, then a gain-reduction panel and a time axis. An Outline gathers per-column
 * minimum and maximum while blocks are streamed through add in stream order. drawPlot reads the
 * outlines, levels and reduction trace from PlotContent. An Outline built with plotColumns()
 * columns maps one column to one pixel of a panel; drawWave ignores columns beyond the panel's
 * width.
 */
#include "Plot.h"

#include <cmath>
#include <limits>

namespace
{
// The heights fill the image exactly: 62 + 172 + 12 + 172 + 12 + 130 + 40 = 600.
constexpr int width = 1200, height = 600;
// This leaves a plot width of 1200 - 78 - 18 = 1104 pixels, the same figure plotColumns returns.
constexpr int left = 78, right = 18;
constexpr int headerHeight = 62;
constexpr int waveHeight = 172, reductionHeight = 130, gap = 12;
constexpr int axisHeight = 40;

const juce::Colour background (0xfffbfbfa), frame (0xffc9ccd1), grid (0xffe6e8eb), text (0xff2b2f36), muted (0xff6b7280);
const juce::Colour inputColour (0xff8792a2), outputColour (0xff2563eb), reductionColour (0xffdc4c2b);

juce::Font font (float size, bool bold = false)
{
    return juce::Font (juce::Font::getDefaultSansSerifFontName(), size, bold ? juce::Font::bold : juce::Font::plain);
}

// A round step for about `count` ticks over `span`.
double niceStep (double span, int count)
{
    // Example: span 7.3 with 10 ticks gives raw 0.73 and magnitude 0.1; 0.1, 0.2 and 0.5 are too
    // small, so the step is 1.0. The span must be positive, because log10 of zero is minus
    // infinity.
    const double raw = span / count;
    const double magnitude = std::pow (10.0, std::floor (std::log10 (raw)));
    for (double m : { 1.0, 2.0, 5.0, 10.0 })
        if (raw <= m * magnitude)
            return m * magnitude;
    return 10.0 * magnitude;
}

juce::String timeLabel (double seconds, double step, bool minutes)
{
    // Whole-second steps on a long file read as minutes, for example 125 s becomes "2:05".
    if (minutes && step >= 1.0)
    {
        const int s = static_cast<int> (std::lround (seconds));
        return juce::String (s / 60) + ":" + juce::String (s % 60).paddedLeft ('0', 2);
    }
    // A step of 0.5 gives one decimal ("1.5 s"), and a step of 0.05 gives two.
    const int decimals = step >= 1.0 ? 0 : (step >= 0.1 ? 1 : 2);
    return juce::String (seconds, decimals) + " s";
}

// Captions sit on a pale box so that the curves under them stay readable around it.
void drawCaption (juce::Graphics& g, const juce::String& caption, int x, int y)
{
    const auto f = font (13.0f, true);
    // Twelve pixels of padding: six on each side of the text.
    const int w = f.getStringWidth (caption) + 12;
    g.setColour (juce::Colours::white.withAlpha (0.85f));
    g.fillRoundedRectangle (static_cast<float> (x), static_cast<float> (y), static_cast<float> (w), 19.0f, 3.0f);
    g.setFont (f);
    g.setColour (text);
    g.drawText (caption, x + 6, y, w - 6, 19, juce::Justification::centredLeft);
}

void drawWave (juce::Graphics& g, juce::Rectangle<int> area, const Outline& outline, double fullScale, juce::Colour colour)
{
    g.setColour (colour);
    const float mid = static_cast<float> (area.getCentreY());
    const float half = static_cast<float> (area.getHeight()) * 0.5f;
    for (int c = 0; c < outline.columns() && c < area.getWidth(); ++c)
    {
        if (! outline.hasData (c))
            continue;
        // Values are clamped to plus or minus full scale, so a peak past it stays at the panel's
        // edge. The one-pixel minimum height keeps flat silence visible as a line.
        const float top = mid - half * static_cast<float> (juce::jlimit (-1.0, 1.0, outline.high (c) / fullScale));
        const float bottom = mid - half * static_cast<float> (juce::jlimit (-1.0, 1.0, outline.low (c) / fullScale));
        g.fillRect (static_cast<float> (area.getX() + c), top, 1.0f, juce::jmax (1.0f, bottom - top));
    }
}

void drawWavePanel (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& label, const Levels* levels,
                    double fullScale, const Outline* behind, const Outline& wave, juce::Colour colour)
{
    g.setColour (juce::Colours::white);
    g.fillRect (area);
    g.setColour (grid);
    for (double f : { -0.5, 0.0, 0.5 })
        g.drawHorizontalLine (area.getCentreY() - static_cast<int> (std::lround (f * area.getHeight() * 0.5)),
                              static_cast<float> (area.getX()), static_cast<float> (area.getRight()));
    // The input is drawn translucent first, so the output is painted over it.
    if (behind != nullptr)
        drawWave (g, area, *behind, fullScale, inputColour.withAlpha (0.35f));
    drawWave (g, area, wave, fullScale, colour);
    g.setColour (frame);
    g.drawRect (area);

    // Amplitude scale: full scale, half of it and zero.
    g.setFont (font (11.0f));
    g.setColour (muted);
    for (double f : { 1.0, 0.5, 0.0, -0.5, -1.0 })
    {
        // Labels at the panel's edges stay inside it, clear of the next panel's.
        const int y = juce::jlimit (area.getY() + 7, area.getBottom() - 7,
                                    area.getCentreY() - static_cast<int> (std::lround (f * area.getHeight() * 0.5)));
        // Labels are fractions of fullScale, so they follow the widened scale when the output
        // exceeds 1.0.
        g.drawText (juce::String (f * fullScale, 1), area.getX() - 44, y - 7, 38, 14,
                    juce::Justification::centredRight);
    }

    auto caption = label;
    if (levels != nullptr)
        caption << "    peak " << formatDb (levels->peakDb()) << "FS, RMS " << formatDb (levels->rmsDb()) << "FS";
    drawCaption (g, caption, area.getX() + 4, area.getY() + 4);
}

void drawReductionPanel (juce::Graphics& g, juce::Rectangle<int> area, const ReductionTrace& trace, juce::int64 length)
{
    // The axis runs from 0 dB (top) down to a round figure above the largest reduction; a gain
    // above 1 (ratios under 1) shows above the zero line.
    double lowest = 0.0, highest = 0.0;
    for (double db : trace.reductionDb)
    {
        lowest = std::min (lowest, db);
        highest = std::max (highest, db);
    }
    // Example: reductions reaching 7.2 dB give span 7.2 and step 2, so the axis runs from 0 to 8.
    // With no reduction, the span of 3 gives a step of 1 and an axis from 0 to 3.
    const double step = niceStep (juce::jmax (3.0, highest - lowest), 4);
    const double top = step * std::floor (lowest / step);
    const double bottom = juce::jmax (3.0, step * std::ceil (highest / step));
    auto yOf = [&] (double db) {
        return static_cast<float> (area.getY()) + static_cast<float> ((db - top) / (bottom - top)) * static_cast<float> (area.getHeight());
    };

    g.setColour (juce::Colours::white);
    g.fillRect (area);
    g.setFont (font (11.0f));
    // The 1e-9 tolerance keeps the last gridline from being lost to rounding in the repeated sums.
    for (double db = top; db <= bottom + 1e-9; db += step)
    {
        const float y = yOf (db);
        g.setColour (grid);
        g.drawHorizontalLine (static_cast<int> (std::lround (y)), static_cast<float> (area.getX()), static_cast<float> (area.getRight()));
        g.setColour (muted);
        const int labelY = juce::jlimit (area.getY() + 7, area.getBottom() - 7, static_cast<int> (std::lround (y)));
        // Adding 0.0 turns a negative zero into plain zero, so no label reads "-0".
        g.drawText (juce::String (db + 0.0, step < 1.0 ? 1 : 0), area.getX() - 44, labelY - 7, 38, 14,
                    juce::Justification::centredRight);
    }

    if (! trace.reductionDb.empty() && length > 0)
    {
        // The readings are far denser than the pixels: each column shows the largest reduction
        // (and the largest gain) read within it, as steps.
        const int columns = area.getWidth();
        // High starts at minus infinity and low at plus infinity, so a column that no reading
        // falls in keeps high below low.
        std::vector<double> high (static_cast<size_t> (columns), -HUGE_VAL), low (static_cast<size_t> (columns), HUGE_VAL);
        for (size_t i = 0; i < trace.reductionDb.size(); ++i)
        {
            const auto sample = static_cast<juce::int64> (i) * trace.interval;
            // Reading i lies at sample i times interval. Example: with 1104 columns and a length
            // of 441000, sample 220500 lands in column 552; anything past the length is clamped to
            // the last column.
            const auto c = static_cast<size_t> (juce::jlimit<juce::int64> (0, columns - 1, sample * columns / length));
            high[c] = std::max (high[c], trace.reductionDb[i]);
            low[c] = std::min (low[c], trace.reductionDb[i]);
        }
        juce::Path curve;
        const float zero = yOf (0.0);
        curve.startNewSubPath (static_cast<float> (area.getX()), zero);
        double last = 0.0;
        for (int c = 0; c < columns; ++c)
        {
            const auto k = static_cast<size_t> (c);
            if (high[k] >= low[k])
                last = high[k] > 0.0 || low[k] >= 0.0 ? high[k] : low[k];
            // Two points per column draw a flat step instead of a slope between readings.
            curve.lineTo (static_cast<float> (area.getX() + c), yOf (last));
            curve.lineTo (static_cast<float> (area.getX() + c + 1), yOf (last));
        }
        // The path starts and ends on the zero line, so the fill covers the area between the curve
        // and 0 dB.
        curve.lineTo (static_cast<float> (area.getRight()), zero);
        curve.closeSubPath();
        g.setColour (reductionColour.withAlpha (0.25f));
        g.fillPath (curve);
        g.setColour (reductionColour);
        g.strokePath (curve, juce::PathStrokeType (1.2f));
    }
    g.setColour (frame);
    g.drawRect (area);

    drawCaption (g, "Gain reduction (dB)    max " + formatDb (trace.maximumDb()) + ", mean " + formatDb (trace.meanDb()),
                 area.getX() + 4, area.getBottom() - 23);
}

void drawTimeAxis (juce::Graphics& g, juce::Rectangle<int> area, juce::int64 length, double sampleRate)
{
    const double seconds = static_cast<double> (length) / sampleRate;
    // A zero length (no audio) draws no ticks.
    if (seconds <= 0.0)
        return;
    // Example: 95 s gives raw 9.5, so ticks fall every 10 s, and they are labelled in minutes
    // because the total is at least 60 s.
    const double step = niceStep (seconds, 10);
    g.setFont (font (11.0f));
    for (double t = 0.0; t <= seconds + 1e-9; t += step)
    {
        const int x = area.getX() + static_cast<int> (std::lround (t / seconds * area.getWidth()));
        g.setColour (frame);
        g.drawVerticalLine (x, static_cast<float> (area.getY()), static_cast<float> (area.getY() + 5));
        g.setColour (muted);
        g.drawText (timeLabel (t, step, seconds >= 60.0), x - 40, area.getY() + 6, 80, 14, juce::Justification::centred);
    }
}
} // namespace

// Clamping the total to at least 1 keeps the column arithmetic in add from dividing by zero. Each
// column starts with its minimum above its maximum until a sample lands in it.
Outline::Outline (juce::int64 totalSamples, int columnCount)
    : total (juce::jmax<juce::int64> (1, totalSamples)),
      minimum (static_cast<size_t> (columnCount), std::numeric_limits<float>::max()),
      maximum (static_cast<size_t> (columnCount), std::numeric_limits<float>::lowest())
{
}

void Outline::add (const float* const* channels, int numChannels, int numSamples)
{
    const auto count = static_cast<juce::int64> (minimum.size());
    // The position carries over between calls, so blocks must arrive in stream order; samples
    // beyond totalSamples pile into the last column.
    for (int i = 0; i < numSamples; ++i, ++position)
    {
        const auto c = static_cast<size_t> (juce::jmin (count - 1, position * count / total));
        for (int ch = 0; ch < numChannels; ++ch)
        {
            const float x = channels[ch][i];
            // Skipping NaN and infinite samples keeps a single one from spoiling a column's
            // extremes.
            if (! std::isfinite (x))
                continue;
            minimum[c] = std::min (minimum[c], x);
            maximum[c] = std::max (maximum[c], x);
        }
    }
}

int plotColumns() { return width - left - right; }

juce::Image drawPlot (const PlotContent& content)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);

    g.setColour (text);
    g.setFont (font (17.0f, true));
    g.drawText (content.title, left, 10, width - left - right, 22, juce::Justification::centredLeft);
    if (content.warning.isNotEmpty())
    {
        // Clipping in the file is what a reader of the picture must not miss.
        const auto f = font (15.0f, true);
        const int w = f.getStringWidth (content.warning) + 16;
        g.setColour (reductionColour);
        g.fillRoundedRectangle (static_cast<float> (width - right - w), 9.0f, static_cast<float> (w), 24.0f, 4.0f);
        g.setColour (juce::Colours::white);
        g.setFont (f);
        g.drawText (content.warning, width - right - w, 9, w, 24, juce::Justification::centred);
    }
    g.setColour (muted);
    g.setFont (font (12.0f));
    g.drawFittedText (content.settings, left, 34, width - left - right, 22, juce::Justification::centredLeft, 2, 0.9f);

    // One amplitude scale for both waveforms, widened when the output goes past full scale.
    double fullScale = 1.0;
    // Example: an output peak of 1.13 widens the scale to ceil(4.52) / 4 = 1.25. A non-finite peak
    // is ignored.
    for (const auto* levels : { content.inputLevels, content.outputLevels })
        if (levels != nullptr && std::isfinite (levels->peak))
            fullScale = juce::jmax (fullScale, levels->peak);
    if (fullScale > 1.0)
        fullScale = std::ceil (fullScale * 4.0) / 4.0;

    const int plotWidth = width - left - right;
    juce::Rectangle<int> inputArea (left, headerHeight, plotWidth, waveHeight);
    juce::Rectangle<int> outputArea (left, inputArea.getBottom() + gap, plotWidth, waveHeight);
    juce::Rectangle<int> reductionArea (left, outputArea.getBottom() + gap, plotWidth, reductionHeight);
    juce::Rectangle<int> axisArea (left, reductionArea.getBottom(), plotWidth, axisHeight);

    // Each part is optional; a null pointer leaves that panel's area showing the background.
    if (content.input != nullptr)
        drawWavePanel (g, inputArea, "Input", content.inputLevels, fullScale, nullptr, *content.input, inputColour);
    if (content.output != nullptr)
        drawWavePanel (g, outputArea, "Output (input in grey behind)", content.outputLevels, fullScale, content.input,
                       *content.output, outputColour);
    if (content.reduction != nullptr)
        drawReductionPanel (g, reductionArea, *content.reduction, content.length);
    drawTimeAxis (g, axisArea, content.length, content.sampleRate);
    return image;
}

juce::String writePlot (const juce::File& writeTo, const juce::File& file, const PlotContent& content)
{
    const auto image = drawPlot (content);
    // The data goes to writeTo, while the messages name file, so a caller writing through a
    // temporary still reports the path the user asked for.
    auto stream = writeTo.createOutputStream();
    if (stream == nullptr || stream->failedToOpen())
        return "plot '" + file.getFullPathName() + "': cannot be created in that folder";
    juce::PNGImageFormat png;
    const bool written = png.writeImageToStream (image, *stream);
    stream->flush();
    // Both the encoder's result and the stream's status after the flush are checked, so a failed
    // write to disk is caught as well as a failed encode.
    if (! written || stream->getStatus().failed())
        return "plot '" + file.getFullPathName() + "': writing the PNG failed";
    return {};
}
