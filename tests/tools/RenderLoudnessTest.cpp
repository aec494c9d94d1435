#include "RenderHarness.h"

#include <gtest/gtest.h>

// The summary's loudness and peak figures against the reference values of the standards:
// ITU-R BS.1770 (a 997 Hz sine's level), EBU Tech 3341 (loudness and true peak) and EBU Tech 3342
// (loudness range). The processor is switched off, so the output must read as the input.
using namespace render_test;

namespace
{
constexpr double rate = 48000.0, twoPi = 6.283185307179586;

struct Figures
{
    double peakDb = 0.0, rmsDb = 0.0, lufs = 0.0, rangeLu = 0.0, truePeakDb = 0.0;
    long long atFullScale = -1;
    bool found = false;
};

// One row of the summary's table: "  Output   -0.0 dB   -3.0 dB   0.0 LUFS   0.0 LU   0.0 dBTP   0".
Figures readRow (const juce::String& summary, const juce::String& label)
{
    Figures f;
    for (const auto& line : juce::StringArray::fromLines (summary))
    {
        auto tokens = juce::StringArray::fromTokens (line.trim(), " ", "");
        tokens.removeEmptyStrings();
        if (tokens.size() != 12 || tokens[0] != label || tokens[6] != "LUFS" || tokens[10] != "dBTP")
            continue;
        auto number = [] (const juce::String& t) { return t == "-inf" ? -HUGE_VAL : t.getDoubleValue(); };
        f.peakDb = number (tokens[1]);
        f.rmsDb = number (tokens[3]);
        f.lufs = number (tokens[5]);
        f.rangeLu = number (tokens[7]);
        f.truePeakDb = number (tokens[9]);
        f.atFullScale = tokens[11].getLargeIntValue();
        f.found = true;
    }
    return f;
}

// Amplitude from dBFS as the standards state levels: the sine's crest.
double amplitude (double dbfs) { return std::pow (10.0, dbfs / 20.0); }

struct Segment
{
    double seconds, dbfs, frequency, phase;
};

juce::AudioBuffer<float> sines (int channels, const std::vector<Segment>& segments)
{
    int total = 0;
    for (const auto& s : segments)
        total += static_cast<int> (s.seconds * rate);
    juce::AudioBuffer<float> audio (channels, total);
    int at = 0;
    for (const auto& s : segments)
    {
        const int n = static_cast<int> (s.seconds * rate);
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < channels; ++ch)
                audio.setSample (ch, at + i, static_cast<float> (amplitude (s.dbfs) * std::sin (twoPi * s.frequency * i / rate + s.phase)));
        at += n;
    }
    return audio;
}

struct LoudnessCase
{
    const char* name;
    int channels;
    std::vector<Segment> segments;
    double lufs, lufsTolerance;
    double rangeLu, rangeTolerance;
    double truePeakDb, truePeakBelow, truePeakAbove; // Tech 3341 allows +0.2 / -0.4 dB
    double peakDb, peakTolerance;
    bool belowFullScale = true; // a full-scale sine's samples round to 1.0 near its crest
};

// Derivations:
// - BS.1770's -0.691 dB offsets the K-filter's gain at 997 Hz, so a sine reads its mean square:
//   a crest of 1 gives 10 log10(1/2) = -3.01 dB per channel, and two channels add +3.01 dB:
//   0.0 LUFS in stereo; mono counts one channel, -20 dBFS mono reads -23.0 LUFS.
// - Tech 3341 cases 1 and 2: 1 kHz stereo at -23 and -33 dBFS read -23.0 and -33.0 LUFS (+-0.1).
// - Tech 3342 cases 1 and 2: 20 s at -20 dBFS then 20 s at -30 (or -15) dBFS: LRA 10 (or 5) LU +-1.
//   No block falls below the relative gate, so the integrated loudness is the mean power of the
//   halves: 10 log10((10^-2 + 10^-3) / 2) = -22.60 and 10 log10((10^-2 + 10^-1.5) / 2) = -16.82 LUFS.
// - A sine at fs/4 sampled 45 degrees off its crest has every sample at crest / sqrt 2: at a
//   crest of -6.02 dBFS the sample peak is -9.03 dBFS and the true peak -6.02 dBTP.
// - K-weighting lifts high frequencies by about 4 dB (its shelving stage), so the fs/4 case reads
//   -0.691 + 10 log10(2 channels x 0.125 mean square) + 4 = -2.7 LUFS, give or take the shelf.
// - A 997 Hz sine's samples fall within 2 pi 997 / 48000 / 2 = 0.065 rad of its crest, so the
//   sample peak is at least cos 0.065 = -0.018 dB below it.
const LoudnessCase loudnessCases[] = {
    { "FullScale997HzStereo", 2, { { 10.0, 0.0, 997.0, 0.3 } }, 0.0, 0.1, 0.0, 0.1, 0.0, 0.4, 0.2, -0.009, 0.0091, false },
    { "Tech3341Case1", 2, { { 20.0, -23.0, 1000.0, 0.0 } }, -23.0, 0.1, 0.0, 0.1, -23.0, 0.4, 0.2, -23.0, 0.05 },
    { "Tech3341Case2", 2, { { 20.0, -33.0, 1000.0, 0.0 } }, -33.0, 0.1, 0.0, 0.1, -33.0, 0.4, 0.2, -33.0, 0.05 },
    { "Mono1kHzAtMinus20", 1, { { 10.0, -20.0, 1000.0, 0.0 } }, -23.01, 0.1, 0.0, 0.1, -20.0, 0.4, 0.2, -20.0, 0.05 },
    { "Tech3342Case1", 2, { { 20.0, -20.0, 1000.0, 0.0 }, { 20.0, -30.0, 1000.0, 0.0 } }, -22.60, 0.2, 10.0, 1.0, -20.0, 0.4, 0.2, -20.0, 0.05 },
    { "Tech3342Case2", 2, { { 20.0, -20.0, 1000.0, 0.0 }, { 20.0, -15.0, 1000.0, 0.0 } }, -16.82, 0.2, 5.0, 1.0, -15.0, 0.4, 0.2, -15.0, 0.05 },
    { "QuarterRateAt45Degrees", 2, { { 5.0, -6.0206, 12000.0, 0.7853981633974483 } }, -2.7, 0.3, 0.0, 0.1,
      -6.02, 0.4, 0.2, -9.03, 0.05 },
};

void PrintTo (const LoudnessCase& c, std::ostream* os) { *os << c.name; }

class RenderLoudness : public ::testing::TestWithParam<LoudnessCase> {};
} // namespace

TEST_P (RenderLoudness, MatchesTheStandardsFigures)
{
    const auto& c = GetParam();
    ScratchFolder scratch;
    ASSERT_TRUE (writeAudio (scratch.file ("in.wav"), sines (c.channels, c.segments), rate, 32));
    const auto run = runTool ({ scratch.file ("in.wav").getFullPathName(), "--float", "-o", scratch.file ("out.wav").getFullPathName(), "dbEnable=off" });
    ASSERT_EQ (0, run.exitCode) << run.output;

    constexpr double shown = 0.05; // the summary rounds to one decimal
    for (const char* label : { "Input", "Output" })
    {
        const auto f = readRow (run.output, label);
        ASSERT_TRUE (f.found) << label << "\n" << run.output;
        EXPECT_NEAR (c.lufs, f.lufs, c.lufsTolerance + shown) << label;
        EXPECT_NEAR (c.rangeLu, f.rangeLu, c.rangeTolerance + shown) << label;
        EXPECT_GE (f.truePeakDb, c.truePeakDb - c.truePeakBelow - shown) << label;
        EXPECT_LE (f.truePeakDb, c.truePeakDb + c.truePeakAbove + shown) << label;
        EXPECT_NEAR (c.peakDb, f.peakDb, c.peakTolerance + shown) << label;
        if (c.belowFullScale)
            EXPECT_EQ (0, f.atFullScale) << label;
    }
}

INSTANTIATE_TEST_SUITE_P (Standards, RenderLoudness, ::testing::ValuesIn (loudnessCases),
                          [] (const auto& info) { return std::string (info.param.name); });

// Samples at or beyond full scale are counted, and those an integer file cannot hold are
// reported as clipped: here 37 samples at exactly +1.0 and 11 at -1.25 placed in a quiet tone.
TEST (RenderFullScale, CountsSamplesAtFullScaleAndWarnsOfClipping)
{
    ScratchFolder scratch;
    auto audio = sines (2, { { 1.0, -12.0, 440.0, 0.0 } });
    for (int k = 0; k < 37; ++k)
        audio.setSample (k % 2, 1000 + 97 * k, 1.0f);
    for (int k = 0; k < 11; ++k)
        audio.setSample (k % 2, 20000 + 131 * k, -1.25f);
    ASSERT_TRUE (writeAudio (scratch.file ("in.wav"), audio, rate, 32));

    struct Output { const char* name; bool clips; };
    for (const auto& o : { Output { "out.wav", false }, Output { "out.flac", true } })
    {
        const auto run = runTool ({ scratch.file ("in.wav").getFullPathName(), "-o", scratch.file (o.name).getFullPathName(), "dbEnable=off" });
        ASSERT_EQ (0, run.exitCode) << run.output;
        EXPECT_EQ (48, readRow (run.output, "Input").atFullScale) << run.output;
        EXPECT_EQ (48, readRow (run.output, "Output").atFullScale) << run.output;
        EXPECT_EQ (o.clips, run.output.contains ("Warning: 11 samples clipped in the 24-bit output")) << o.name << "\n" << run.output;
    }
}
