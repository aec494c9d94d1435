#include "ChainKernel.h"
#include "PreparedProcessor.h"
#include "ReferenceChain.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <unistd.h>

// The plug-in's chain against the literal reference, over random settings and signals, on
// every mode, in every build of the kernel the processor can run, with the gains' exp taken
// from libm and from its replica, for hosts calling in double and in single precision.
// Identical bits are required: the arithmetic is part of the design.
namespace
{
struct Mode
{
    const char* name;
    int mainChannels;
    int sideChannels;
};

// Block lengths cycle through this table: single frames, lengths around the kernel's slices
// (128) and its filter groups (4), and the 512 a host typically sends.
const int blockLengths[] = { 512, 1, 3, 4, 5, 64, 127, 128, 129, 300, 2, 7 };
constexpr int maxBlock = 512;

// Random settings, processing mostly on, and now and then the edges of the ranges.
void randomise (BriscaAudioProcessor& p, std::mt19937& rng)
{
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    for (auto* param : p.getParameters())
    {
        const float u = unit (rng);
        const float edge = unit (rng);
        param->setValue (edge < 0.1f ? 0.0f : edge > 0.9f ? 1.0f : u);
    }
    if (unit (rng) < 0.85f)
        static_cast<juce::AudioProcessorParameter*> (p.dbEnable)->setValue (1.0f);
}

// Noise bursts, slow swells (levels that creep through the knee), identical channels, clicks
// in silence (detectors at exactly 0, filter states decaying to 0) and signals so quiet that
// the filters' products, or the width stage's output itself, fall below the normal range.
juce::AudioBuffer<double> makeSignal (int channels, int length, std::mt19937& rng)
{
    juce::AudioBuffer<double> b (channels, length);
    std::normal_distribution<double> noise (0.0, 0.3);
    std::uniform_int_distribution<int> kind (0, 6);
    const int k = kind (rng);
    const double swellStart = std::uniform_real_distribution<double> (0.001, 0.5) (rng);
    for (int i = 0; i < length; ++i)
    {
        const double n = noise (rng);
        for (int ch = 0; ch < channels; ++ch)
        {
            double x;
            switch (k)
            {
                case 0:  x = noise (rng) * ((i / 150) % 3 == 0 ? 3.0 : 0.2) * (ch == 1 ? 0.6 : 1.0); break;
                case 1:  x = swellStart * (1.0 + 4.0 * i / length) * std::sin (0.03 * i + ch); break;
                case 2:  x = n; break;
                case 3:  x = (ch == 0 ? 1.0 : -0.5) * std::fabs (n) * 2.0; break;
                case 4:  x = (i % 97 == 0) ? n : 0.0; break;
                case 5:  x = n * 1e-300; break;
                default:
                {
                    const double m = noise (rng);
                    x = (m < 0.0 ? -DBL_MIN : DBL_MIN) * (1.0 + 24.0 * std::fabs (m));
                    break;
                }
            }
            b.setSample (ch, i, x);
        }
    }
    return b;
}

void configure (BriscaAudioProcessor& p, const Mode& m, double rate)
{
    ASSERT_TRUE (prepareAsHost (p, m.mainChannels, m.sideChannels, rate, maxBlock));
}

// The kernel's exp path when libm's own arithmetic is replicated, or libm when it is not.
ChainExpPath replicaPath()
{
    const ChainExpPath before = chainExpPath();
    ChainExpPath found = ChainExpPath::libm;
    for (auto path : { ChainExpPath::fusedRounding, ChainExpPath::separateRounding })
        if (setChainExpPath (path))
            found = path;
    setChainExpPath (before);
    return found;
}

struct Variant
{
    ChainKernelIsa isa;
    bool replica; // the gains' exp from the replica of libm's arithmetic, else from libm
};

std::string nameOf (const Variant& v)
{
    const char* names[] = { "Sse2", "Avx", "Avx2" };
    return std::string (names[static_cast<int> (v.isa)])
         + (v.replica ? "ExpReplica" : "ExpLibm");
}

void PrintTo (const Variant& v, std::ostream* os) { *os << nameOf (v); }

std::string variantName (const ::testing::TestParamInfo<Variant>& info) { return nameOf (info.param); }
} // namespace

class ReferenceEquivalence : public ::testing::TestWithParam<Variant>
{
protected:
    void SetUp() override
    {
        if (! chainKernelIsaAvailable (GetParam().isa))
            GTEST_SKIP() << "this processor cannot run that build";
        const ChainExpPath path = GetParam().replica ? replicaPath() : ChainExpPath::libm;
        if (GetParam().replica && path == ChainExpPath::libm)
            GTEST_SKIP() << "libm's exp here is not one the kernel replicates";
        previousIsa = chainKernelIsa();
        previousPath = chainExpPath();
        setChainKernelIsa (GetParam().isa);
        setChainExpPath (path);
    }
    void TearDown() override
    {
        setChainKernelIsa (previousIsa);
        setChainExpPath (previousPath);
    }
    ChainKernelIsa previousIsa = ChainKernelIsa::sse2;
    ChainExpPath previousPath = ChainExpPath::libm;
};

namespace
{
// One parameter, chosen at random, moved to a random value.
void moveOne (BriscaAudioProcessor& p, std::mt19937& rng)
{
    auto& parameters = p.getParameters();
    const auto which = std::uniform_int_distribution<int> (0, parameters.size() - 1) (rng);
    parameters[which]->setValue (std::uniform_real_distribution<float> (0.0f, 1.0f) (rng));
}

enum class Settings
{
    newEveryBlock, // every parameter drawn again for each block
    held           // drawn once, then one of them moved every few blocks, as a host does
};

// The plug-in's output for a block, processed as the host gives it: in double precision, or in
// single precision as hosts call it, which the literal chain processes as the doubles the
// floats widen to, its results rounded back to float.
struct HostBlock
{
    juce::AudioBuffer<double> samples; // in float precision: the floats' values
    bool inFloat;

    void processFast (BriscaAudioProcessor& p, juce::MidiBuffer& midi)
    {
        if (! inFloat)
            return p.processBlock (samples, midi);
        juce::AudioBuffer<float> f;
        f.makeCopyOf (samples);
        p.processBlock (f, midi);
        samples.makeCopyOf (f);
    }

    void processLiteral (BriscaAudioProcessor& p)
    {
        referenceProcessBlock (p, samples);
        if (inFloat)
            for (int ch = 0; ch < samples.getNumChannels(); ++ch)
                for (int i = 0; i < samples.getNumSamples(); ++i)
                    samples.setSample (ch, i, static_cast<double> (static_cast<float> (samples.getSample (ch, i))));
    }
};

// Blocks of random settings and signals through both chains, every output bit compared.
void compareChains (const Mode& mode, double rate, int blocks, std::mt19937& rng, int trial, Settings how = Settings::newEveryBlock)
{
    BriscaAudioProcessor fast, reference;
    configure (fast, mode, rate);
    configure (reference, mode, rate);
    const int channels = fast.getTotalNumInputChannels();

    juce::MidiBuffer midi;
    for (int block = 0; block < blocks; ++block)
    {
        const int length = blockLengths[static_cast<size_t> (trial + block) % std::size (blockLengths)];
        std::mt19937 settings (rng());
        auto s2 = settings;
        if (how == Settings::newEveryBlock || block == 0)
        {
            randomise (fast, settings);
            randomise (reference, s2);
        }
        else if (block % 5 == 0)
        {
            moveOne (fast, settings);
            moveOne (reference, s2);
        }
        if (how == Settings::held && block == blocks / 2)
        {
            // A host preparing again in mid-stream: the engines start over.
            fast.prepareToPlay (rate, maxBlock);
            reference.prepareToPlay (rate, maxBlock);
        }
        const bool inFloat = trial % 2 == 1;
        HostBlock a { makeSignal (channels, length, rng), inFloat };
        if (inFloat)
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < length; ++i)
                    a.samples.setSample (ch, i, static_cast<double> (static_cast<float> (a.samples.getSample (ch, i))));
        HostBlock b = a;
        a.processFast (fast, midi);
        b.processLiteral (reference);
        for (int ch = 0; ch < channels; ++ch)
            ASSERT_EQ (0, std::memcmp (a.samples.getReadPointer (ch), b.samples.getReadPointer (ch), sizeof (double) * static_cast<size_t> (length)))
                << "channel " << ch << " block " << block << " of " << length << " frames" << (inFloat ? " in float" : "");
        ASSERT_EQ (0, std::memcmp (&fast.gainReductionDb, &reference.gainReductionDb, sizeof (double)));
        ASSERT_EQ (fast.dbSideChain->get(), reference.dbSideChain->get());
    }
}

const Mode modes[] = { { "stereo", 2, 2 }, { "stereo, mono key", 2, 1 }, { "stereo, no key", 2, 0 },
                       { "mono", 1, 1 }, { "mono, no key", 1, 0 } };
} // namespace

TEST_P (ReferenceEquivalence, OptimisedChainMatchesLiteralChainBitForBit)
{
    std::mt19937 rng (1234);
    for (const auto& mode : modes)
        for (int trial = 0; trial < 60; ++trial)
        {
            SCOPED_TRACE (std::string (mode.name) + " trial " + std::to_string (trial));
            compareChains (mode, trial % 3 == 0 ? 44100.0 : 48000.0, 24, rng, trial);
        }
}

// Settings that stay the same from block to block, as they mostly do: what the block set-up
// remembered, and what the filters carried over, is taken up again (and dropped when the host
// prepares again).
TEST_P (ReferenceEquivalence, HeldSettingsMatchToo)
{
    std::mt19937 rng (4321);
    for (const auto& mode : modes)
        for (int trial = 0; trial < 30; ++trial)
        {
            SCOPED_TRACE (std::string (mode.name) + " trial " + std::to_string (trial));
            compareChains (mode, trial % 3 == 0 ? 44100.0 : 48000.0, 40, rng, trial, Settings::held);
        }
}

// A block that ends below the knee leaves the curve of its last frame to be worked out later,
// and preparing the processor again must forget it: the next block's first level, rising
// through the centre of the knee, is compared with the reset curve (0 dB) for the half-speed
// attack, not with that block's -40 dB.
TEST_P (ReferenceEquivalence, PreparingAgainForgetsWhatTheLastBlockLeftPending)
{
    BriscaAudioProcessor fast, reference;
    for (auto* p : { &fast, &reference })
    {
        configure (*p, modes[0], 48000.0);
        for (auto [id, value] : { std::pair { "dbThreshold", 0.0909f }, std::pair { "dbKnee", 0.25f }, std::pair { "dbRatio", 0.18f },
                                  std::pair { "dbAttack", 1.0f }, std::pair { "dbRelease", 0.5f } })
            for (auto* param : p->getParameters())
                if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (param); withId->paramID == id)
                    param->setValue (value);
    }
    juce::MidiBuffer midi;
    const double levelsDb[] = { -40.0, -20.5 }; // below the knee, then in its centre (threshold -20 dB, 12 dB knee)
    for (const double levelDb : levelsDb)
    {
        HostBlock a { juce::AudioBuffer<double> (4, 256), false };
        for (int ch = 0; ch < 4; ++ch)
            juce::FloatVectorOperations::fill (a.samples.getWritePointer (ch), std::pow (10.0, levelDb / 20.0), 256);
        HostBlock b = a;
        a.processFast (fast, midi);
        b.processLiteral (reference);
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (0, std::memcmp (a.samples.getReadPointer (ch), b.samples.getReadPointer (ch), sizeof (double) * 256)) << levelDb << " dB";
        fast.prepareToPlay (48000.0, maxBlock);
        reference.prepareToPlay (48000.0, maxBlock);
    }
}

// Rates no host should send still give the literal chain's bits: time constants that are NaN,
// infinite or above 1, and filters designed from them.
TEST_P (ReferenceEquivalence, AbsurdSampleRatesMatchToo)
{
    const double rates[] = { std::numeric_limits<double>::quiet_NaN(), -0.001, 0.0, 1e-300, -48000.0, 1e300 };
    std::mt19937 rng (99);
    for (const auto& mode : modes)
        for (const double rate : rates)
        {
            SCOPED_TRACE (std::string (mode.name) + " at " + juce::String (rate).toStdString() + " Hz");
            compareChains (mode, rate, 6, rng, 0);
        }
}

INSTANTIATE_TEST_SUITE_P (InstructionSets, ReferenceEquivalence,
                          ::testing::Values (Variant { ChainKernelIsa::sse2, false }, Variant { ChainKernelIsa::sse2, true },
                                             Variant { ChainKernelIsa::avx, false }, Variant { ChainKernelIsa::avx, true },
                                             Variant { ChainKernelIsa::avx2, false }, Variant { ChainKernelIsa::avx2, true }),
                          variantName);

// Which exp arithmetic this process's libm runs, for the run below to check it got the other one.
TEST (ExpPathOfThisProcess, IsReported)
{
    const auto path = replicaPath();
    std::printf ("exp path: %s\n", path == ChainExpPath::fusedRounding ? "fused" : path == ChainExpPath::separateRounding ? "separate" : "libm");
}

// libm picks its exp variant when it loads, by processor and GLIBC_TUNABLES. Where it picked
// the fused one, the equivalence runs again in a process where it is told to take the one with
// separate roundings, so that replica is proven on this machine too.
TEST (ReferenceEquivalenceUnderOtherLibmVariant, SeparateRoundingReplicaMatchesToo)
{
    if (std::getenv ("GLIBC_TUNABLES") != nullptr)
        GTEST_SKIP() << "this is already the run under other tunables";
    if (replicaPath() != ChainExpPath::fusedRounding)
        GTEST_SKIP() << "libm already rounds separately here; the runs above cover it";

    char self[4096] = {};
    ASSERT_GT (readlink ("/proc/self/exe", self, sizeof self - 1), 0);
    const std::string command = std::string ("GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA '") + self
                              + "' '--gtest_filter=ExpPathOfThisProcess.*:InstructionSets/ReferenceEquivalence.*ExpReplica:ExpReplica*' 2>&1";
    FILE* child = popen (command.c_str(), "r");
    ASSERT_NE (nullptr, child);
    std::string output;
    char line[512];
    while (std::fgets (line, sizeof line, child) != nullptr)
        output += line;
    const int status = pclose (child);
    if (output.find ("exp path: fused") != std::string::npos)
        GTEST_SKIP() << "this libm did not take the tunable";
    EXPECT_NE (std::string::npos, output.find ("exp path: separate")) << output;
    EXPECT_EQ (std::string::npos, output.find ("SKIPPED")) << output;
    EXPECT_EQ (0, status) << output;
}
