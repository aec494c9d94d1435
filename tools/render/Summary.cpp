/*
 * Computes level figures over streamed audio and formats them as the render summary. Levels::add
 * can be called block after block, keeping a running peak, sum of squares, sample count and counts
 * of samples at and above full scale. peakDb and rmsDb turn those totals into decibels.
 * ReductionTrace condenses gain-reduction readings into a maximum and a time-weighted mean.
 * summaryText lays out the file lines, settings, a figures row per file that has figures, the
 * reduction and any clip warning.
 */
#include "Summary.h"

#include <cmath>
#include <limits>

void Levels::add (const float* const* channels, int numChannels, int numSamples)
{
    // Eight independent lanes, which the compiler keeps in vector registers; the lanes' sums of
    // squares are added in double once per call.
    constexpr int lanes = 8;
    for (int ch = 0; ch < numChannels; ++ch)
    {
        const float* x = channels[ch];
        float squares[lanes] = {}, largest[lanes] = {};
        int at[lanes] = {}, over[lanes] = {};
        bool nan = false;
        // Example: 21 samples give whole = 16, handled in two eight-lane rounds, and the last 5 go
        // into lane 0 in the loop below.
        const int whole = numSamples - numSamples % lanes;
        for (int i = 0; i < whole; i += lanes)
            for (int k = 0; k < lanes; ++k)
            {
                const float v = x[i + k], magnitude = std::abs (v);
                largest[k] = magnitude > largest[k] ? magnitude : largest[k];
                squares[k] += v * v;
                at[k] += magnitude >= 1.0f ? 1 : 0;
                over[k] += magnitude > 1.0f ? 1 : 0;
                // A NaN never wins the magnitude comparison, so it is tracked separately and
                // afterwards forces the peak to infinity.
                nan |= v != v;
            }
        for (int i = whole; i < numSamples; ++i)
        {
            const float v = x[i], magnitude = std::abs (v);
            largest[0] = magnitude > largest[0] ? magnitude : largest[0];
            squares[0] += v * v;
            at[0] += magnitude >= 1.0f ? 1 : 0;
            over[0] += magnitude > 1.0f ? 1 : 0;
            nan |= v != v;
        }
        for (int k = 0; k < lanes; ++k)
        {
            peak = std::max (peak, static_cast<double> (largest[k]));
            sumOfSquares += squares[k];
            atFullScale += at[k];
            overFullScale += over[k];
        }
        if (nan)
            peak = std::numeric_limits<double>::infinity();
    }
    // Counts channel-samples, so the RMS is the mean square over all channels together.
    samples += static_cast<juce::int64> (numChannels) * numSamples;
}

double Levels::peakDb() const
{
    // Example: a peak of 0.5 gives about -6.0 dB; a peak of zero gives -inf.
    return peak > 0.0 ? 20.0 * std::log10 (peak) : -std::numeric_limits<double>::infinity();
}

double Levels::rmsDb() const
{
    if (samples == 0 || sumOfSquares <= 0.0)
        return -std::numeric_limits<double>::infinity();
    // Example: a full-scale sine has a mean square of 0.5 and reads about -3.0 dB.
    return 10.0 * std::log10 (sumOfSquares / static_cast<double> (samples));
}

double ReductionTrace::maximumDb() const
{
    // Starting at 0 means an empty trace, or one holding only negative readings, reports 0 dB.
    double maximum = 0.0;
    for (double db : reductionDb)
        maximum = std::max (maximum, db);
    return maximum;
}

double ReductionTrace::meanDb() const
{
    if (reductionDb.empty() || length <= 0)
        return 0.0;
    double sum = 0.0;
    for (size_t i = 0; i < reductionDb.size(); ++i)
    {
        // Each reading stands for the interval of samples from its start, the last one cut at
        // length: with interval 48 and length 100, three readings weigh 48, 48 and 4.
        const auto start = static_cast<juce::int64> (i) * interval;
        sum += reductionDb[i] * static_cast<double> (juce::jmin<juce::int64> (interval, length - start));
    }
    return sum / static_cast<double> (length);
}

juce::String formatDb (double db)
{
    if (std::isinf (db))
        return db < 0.0 ? "-inf dB" : "+inf dB";
    return juce::String (db, 1) + " dB";
}

juce::String clipWarning (const Levels& output, int outputBits, bool floatOutput)
{
    // Float output gives no warning, and only samples strictly above 1.0 count; those at exactly
    // full scale do not.
    if (floatOutput || output.overFullScale == 0)
        return {};
    return juce::String (output.overFullScale) + " samples clipped in the " + juce::String (outputBits) + "-bit output";
}

namespace
{
juce::String number (double value, int decimals, const char* unit)
{
    if (std::isinf (value))
        return juce::String (value < 0.0 ? "-inf " : "+inf ") + unit;
    return juce::String (value, decimals) + " " + unit;
}

juce::String figuresRow (const juce::String& label, const StreamFigures& f)
{
    const auto& l = f.levels;
    // True peak is never shown below the sample peak; zero yields -HUGE_VAL, which number prints
    // as "-inf dBTP".
    const double truePeak = std::max (f.loudness.truePeak, l.peak);
    return "  " + label.paddedRight (' ', 12) + formatDb (l.peakDb()).paddedLeft (' ', 11)
           + formatDb (l.rmsDb()).paddedLeft (' ', 11) + number (f.loudness.integratedLufs, 1, "LUFS").paddedLeft (' ', 12)
           + number (f.loudness.rangeLu, 1, "LU").paddedLeft (' ', 9)
           + number (truePeak > 0.0 ? 20.0 * std::log10 (truePeak) : -HUGE_VAL, 1, "dBTP").paddedLeft (' ', 12)
           + juce::String (l.atFullScale).paddedLeft (' ', 9) + "\n";
}
} // namespace

juce::String summaryText (const std::vector<SummaryLine>& files, const juce::String& settings,
                          const ReductionTrace& reduction, const juce::String& clipped)
{
    juce::String text;
    for (const auto& f : files)
        text << (f.label + ":").paddedRight (' ', 12) << f.fileText << "\n";
    text << "Settings:   " << settings << "\n\n";
    // The 14-character indent equals figuresRow's two spaces plus its 12-character label, and the
    // column widths match its fields.
    text << juce::String().paddedRight (' ', 14) << juce::String ("peak").paddedLeft (' ', 11) << juce::String ("RMS").paddedLeft (' ', 11)
         << juce::String ("loudness").paddedLeft (' ', 12) << juce::String ("range").paddedLeft (' ', 9)
         << juce::String ("true peak").paddedLeft (' ', 12) << juce::String (">=FS").paddedLeft (' ', 9) << "\n";
    // Files without figures appear only in the file list above.
    for (const auto& f : files)
        if (f.figures != nullptr)
            text << figuresRow (f.label, *f.figures);
    text << "\nGain reduction: max " << formatDb (reduction.maximumDb()) << ", mean " << formatDb (reduction.meanDb())
         << " (read every " << reduction.interval << " samples, about 1 ms)\n";
    if (clipped.isNotEmpty())
        text << "Warning: " << clipped << " (--float keeps them)\n";
    return text;
}
