/*
 * Exercises the processor through the calls a host makes: the identity it reports, its AAX plug-in
 * IDs, which bus layouts it accepts, what prepareToPlay resets, how program selection interacts
 * with a restored state, and what processBlock promises on the audio thread. The helpers in the
 * anonymous namespace build deterministic noise from a fixed seed, compare buffers bit for bit,
 * and snapshot parameter values or MIDI events. With them a test can run two processors, or one
 * processor before and after a call, and demand exactly equal results. Most tests first call
 * configure, because an unprepared processor passes audio through unchanged and would prove
 * nothing.
 */
#include "AllocationCounter.h"
#include "ParameterRecorder.h"
#include "PreparedProcessor.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <type_traits>
#include <vector>

// The processor as a host drives it: identity, buses and layouts, preparing, the precision
// bridge, program selection bookkeeping and the audio thread's promises (no allocation, MIDI
// untouched).
namespace
{
// Hosts write through the plain parameter interface.
void write (juce::AudioProcessorParameter& parameter, float value) { parameter.setValue (value); }

// A four-character code: the first character in the most significant byte.
constexpr juce::int32 fourCharCode (const char (&c)[5])
{
    // Each character is widened to int32 before shifting, so "abcd" packs to 0x61626364; the fifth
    // array element, the terminating NUL, is never read.
    return (static_cast<juce::int32> (c[0]) << 24) | (static_cast<juce::int32> (c[1]) << 16)
         | (static_cast<juce::int32> (c[2]) << 8) | static_cast<juce::int32> (c[3]);
}

// Buses set the way a host sets them, then the rate and prepareToPlay.
void configure (BriscaAudioProcessor& p, int mainChannels, int sideChannels, double rate, int block)
{
    // ASSERT_TRUE in a void helper returns only from this helper, so on failure the calling test
    // records the failure but goes on with whatever state prepareAsHost left.
    ASSERT_TRUE (prepareAsHost (p, mainChannels, sideChannels, rate, block));
}

// Noise with loud bursts, so the compressor, the split and the limiter all have work to do.
template <typename Sample>
juce::AudioBuffer<Sample> burstyNoise (int channels, int length, unsigned seed)
{
    // The buffer is not cleared here because the loop below writes every sample of every channel.
    juce::AudioBuffer<Sample> b (channels, length);
    // A fixed seed makes two calls with the same seed produce identical buffers, which the tests
    // comparing two processors rely on.
    std::mt19937 rng (seed);
    std::normal_distribution<double> noise (0.0, 0.3);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
            b.setSample (ch, i, static_cast<Sample> (noise (rng) * ((i / 700) % 3 == 0 ? 3.0 : 0.2)));
    return b;
}

template <typename Sample>
bool sameSamples (const juce::AudioBuffer<Sample>& a, const juce::AudioBuffer<Sample>& b)
{
    // Buffers of different shape count as different before any memory is compared.
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (Sample) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}

template <typename Sample>
bool allFinite (const juce::AudioBuffer<Sample>& b)
{
    for (int ch = 0; ch < b.getNumChannels(); ++ch)
        for (int i = 0; i < b.getNumSamples(); ++i)
            if (! std::isfinite (b.getSample (ch, i)))
                return false;
    return true;
}

// Unlike write, this also notifies the parameter's listeners, as a change from the editor would.
void switchOn (juce::AudioParameterBool* s) { s->setValueNotifyingHost (1.0f); }

std::vector<float> parameterValues (juce::AudioProcessor& p)
{
    std::vector<float> values;
    // Values come in getParameters order, so two snapshots compare element by element.
    for (auto* q : p.getParameters())
        values.push_back (q->getValue());
    return values;
}

using Events = std::vector<std::pair<int, std::vector<juce::uint8>>>;
Events eventsOf (const juce::MidiBuffer& midi)
{
    Events events;
    for (const auto meta : midi)
        events.emplace_back (meta.samplePosition, std::vector<juce::uint8> (meta.data, meta.data + meta.numBytes));
    return events;
}
} // namespace

// The meter value is written on the audio thread and read elsewhere, so its type is fixed as an
// atomic at compile time.
static_assert (std::is_same_v<decltype (BriscaAudioProcessor::gainReductionDb), std::atomic<double>>,
               "the meter value crosses threads");
static_assert (std::atomic<double>::is_always_lock_free, "the audio thread must never wait on the meter value");

TEST (ProcessorIdentity, ReportsWhatHostsReadFromIt)
{
    BriscaAudioProcessor p;
    EXPECT_EQ (juce::String ("Brisca"), p.getName());
    EXPECT_EQ (juce::StringArray ("Brisca"), p.getAlternateDisplayNames());
    EXPECT_EQ (0.0, p.getTailLengthSeconds());
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
    // Thirteen programs, the same count ProgramTest checks name by name.
    EXPECT_EQ (13, p.getNumPrograms());
    EXPECT_EQ (0, p.getLatencySamples());
    EXPECT_EQ (nullptr, p.getBypassParameter()); // the host adds its own bypass
    EXPECT_FALSE (p.supportsDoublePrecisionProcessing()); // hosts always call the float bridge
    // ASSERT stops the test here if the count differs, before the loop prints a category line for
    // every parameter.
    ASSERT_EQ (16, p.getParameters().size());
    for (auto* q : p.getParameters()) // meter categories would be exported as host meters
        EXPECT_EQ (juce::AudioProcessorParameter::genericParameter, q->getCategory()) << q->getName (64);
}

TEST (ProcessorIdentity, AaxPluginIdsFollowTheLayoutIndexRule)
{
    struct Case { juce::AudioChannelSet set; bool audioSuite; juce::int32 expected; };
    // Within these expected codes the second character changes between native and AudioSuite, and
    // the last two characters change with the layout.
    const Case cases[] = { { juce::AudioChannelSet::mono(), false, fourCharCode ("jcbb") },
                           { juce::AudioChannelSet::stereo(), false, fourCharCode ("jccc") },
                           { juce::AudioChannelSet::mono(), true, fourCharCode ("jybb") },
                           { juce::AudioChannelSet::stereo(), true, fourCharCode ("jycc") } };
    BriscaAudioProcessor p;
    for (const auto& c : cases)
        EXPECT_EQ (c.expected, p.getAAXPluginIDForMainBusConfig (c.set, c.set, c.audioSuite))
            << c.set.getDescription() << (c.audioSuite ? " AudioSuite" : " native");
}

TEST (BusLayouts, OnlyMonoToMonoAndStereoToStereoWithAnySideChain)
{
    using Set = juce::AudioChannelSet;
    // Nineteen sets, disabled included, give 361 input and output pairs for each side-chain
    // setting.
    const Set stems[] = { Set::disabled(), Set::mono(), Set::stereo(), Set::createLCR(), Set::createLCRS(),
                          Set::quadraphonic(), Set::create5point0(), Set::create5point1(), Set::create6point0(),
                          Set::create6point1(), Set::create7point0SDDS(), Set::create7point1SDDS(),
                          Set::create7point0(), Set::create7point1(), Set::create7point0point2(),
                          Set::create7point1point2(), Set::ambisonic (1), Set::ambisonic (2), Set::ambisonic (3) };
    const Set sideChains[] = { Set::disabled(), Set::mono(), Set::stereo() };

    BriscaAudioProcessor p;
    for (const auto& side : sideChains)
    {
        int accepted = 0;
        for (const auto& in : stems)
            for (const auto& out : stems)
            {
                juce::AudioProcessor::BusesLayout layout;
                layout.inputBuses.add (in);
                layout.inputBuses.add (side);
                layout.outputBuses.add (out);
                // A layout is expected only when input equals output and both are mono or both
                // stereo; the side chain plays no part.
                const bool expected = in == out && (out == Set::mono() || out == Set::stereo());
                const bool supported = p.isBusesLayoutSupported (layout);
                accepted += supported ? 1 : 0;
                EXPECT_EQ (expected, supported) << in.getDescription() << " -> " << out.getDescription()
                                                << ", side chain " << side.getDescription();
            }
        // Exactly two of the 361 pairs, mono to mono and stereo to stereo, must pass for each of
        // the three side chains.
        EXPECT_EQ (2, accepted);
    }

    // A layout without input buses has an empty main input, which matches no output.
    juce::AudioProcessor::BusesLayout outputOnly;
    outputOnly.outputBuses.add (Set::mono());
    EXPECT_FALSE (p.isBusesLayoutSupported (outputOnly));
}

TEST (Buses, InputOutputAndSidechainStereoAndEnabled)
{
    struct Case { bool isInput; int index; const char* name; };
    const Case cases[] = { { true, 0, "Input" }, { false, 0, "Output" }, { true, 1, "Sidechain" } };
    BriscaAudioProcessor p;
    // Two input buses (main and side chain) and one output bus.
    EXPECT_EQ (2, p.getBusCount (true));
    EXPECT_EQ (1, p.getBusCount (false));
    for (const auto& c : cases)
    {
        auto* bus = p.getBus (c.isInput, c.index);
        ASSERT_NE (nullptr, bus) << c.name;
        EXPECT_EQ (juce::String (c.name), bus->getName());
        EXPECT_EQ (juce::AudioChannelSet::stereo(), bus->getDefaultLayout()) << c.name;
        EXPECT_EQ (juce::AudioChannelSet::stereo(), bus->getCurrentLayout()) << c.name;
        EXPECT_TRUE (bus->isEnabledByDefault()) << c.name;
        EXPECT_TRUE (bus->isEnabled()) << c.name;
    }
}

TEST (Prepare, RmsWindowIsTenMillisecondsTruncatedAndNeverEmpty)
{
    // floor (floor (rate * 10) / 1000), at least one sample.
    struct Case { double rate; int window; };
    // Worked through the formula: 44100 Hz gives floor (441000 / 1000) = 441; 99.99 Hz gives floor
    // (999.9) = 999, then 999 / 1000 truncates to 0 and is raised to 1.
    const Case cases[] = { { 22050.0, 220 }, { 44100.0, 441 }, { 48000.0, 480 }, { 96000.0, 960 },
                           { 11025.0, 110 }, { 88200.0, 882 }, { 192000.0, 1920 }, { 100.0, 1 },
                           { 99.99, 1 }, { 50.0, 1 }, { 0.0, 1 } };
    // One processor prepared at every rate in turn shows that the window follows the latest rate,
    // not the first.
    BriscaAudioProcessor reused;
    for (const auto& c : cases)
    {
        BriscaAudioProcessor fresh;
        // prepareToPlay is called directly, with no bus setup, because only the window length is
        // checked.
        fresh.prepareToPlay (c.rate, 512);
        EXPECT_EQ (c.window, fresh.compressor->rmsWindowLength) << c.rate << " Hz";
        reused.prepareToPlay (c.rate, 512);
        EXPECT_EQ (c.window, reused.compressor->rmsWindowLength) << c.rate << " Hz, prepared again";
    }
}

TEST (Prepare, RatesBelowOneSampleInTenMillisecondsStillProcessSafely)
{
    // Both rates fall below one sample in ten milliseconds (50 Hz gives 500 / 1000 = 0), so the
    // window is the clamped single sample.
    for (const double rate : { 50.0, 0.0 })
    {
        SCOPED_TRACE (std::to_string (rate) + " Hz");
        BriscaAudioProcessor p;
        configure (p, 2, 2, rate, 256);
        // Every stage is switched on so that each path runs at the degenerate rate.
        for (auto* s : { p.dbSideChain, p.dbHPEnable, p.dbLimit, p.dbMSInput })
            switchOn (s);
        p.dbRMS->setValueNotifyingHost (1.0f);
        juce::MidiBuffer midi;
        // Four channels: two main and two side chain, matching configure (p, 2, 2, ...).
        auto f = burstyNoise<float> (4, 256, 1);
        p.processBlock (f, midi);
        EXPECT_TRUE (allFinite (f));
        // The double overload is called as well, even though the processor reports no
        // double-precision support.
        auto d = burstyNoise<double> (4, 256, 2);
        p.processBlock (d, midi);
        EXPECT_TRUE (allFinite (d));
        EXPECT_TRUE (std::isfinite (p.gainReductionDb.load()));
    }
}

TEST (Prepare, PreparingAgainStartsTheEngineFromRest)
{
    BriscaAudioProcessor used, fresh;
    configure (used, 2, 2, 48000.0, 512);
    configure (fresh, 2, 2, 48000.0, 512);
    switchOn (used.dbHPEnable);
    switchOn (fresh.dbHPEnable);
    juce::MidiBuffer midi;
    // Warming up fills filter and detector state, which the second prepareToPlay must clear.
    auto warmUp = burstyNoise<float> (4, 512, 3);
    used.processBlock (warmUp, midi);
    used.prepareToPlay (48000.0, 512);

    auto a = burstyNoise<float> (4, 512, 4);
    // Same seed as a, so both processors receive identical input and any leftover state shows up
    // as a difference.
    auto b = burstyNoise<float> (4, 512, 4);
    used.processBlock (a, midi);
    fresh.processBlock (b, midi);
    EXPECT_TRUE (sameSamples (a, b));
}

TEST (Unprepared, ProcessBlockPassesAudioUnchanged)
{
    // Never prepared: both precisions must come back bit-identical and the meter must stay at 0.
    BriscaAudioProcessor p;
    juce::MidiBuffer midi;
    const auto f = burstyNoise<float> (4, 300, 5);
    auto fOut = f;
    p.processBlock (fOut, midi);
    EXPECT_TRUE (sameSamples (f, fOut));

    const auto d = burstyNoise<double> (4, 300, 6);
    auto dOut = d;
    p.processBlock (dOut, midi);
    EXPECT_TRUE (sameSamples (d, dOut));
    EXPECT_EQ (0.0, p.gainReductionDb.load());
}

TEST (ProgramSelection, SameIndexTwiceAppliesTheProgramOnce)
{
    BriscaAudioProcessor p;
    // The recorder captures each notified parameter write from here on.
    ParameterRecorder recorder (p);
    p.setCurrentProgram (3);
    // The first selection of an index applies the program, so writes are recorded.
    EXPECT_FALSE (recorder.events.empty());
    EXPECT_EQ (3, p.getCurrentProgram());
    EXPECT_EQ (3, p.lastProgramIndex);

    write (*p.dbWet, 0.123f); // a user's edit after choosing the program
    const float edited = p.dbWet->get();
    recorder.events.clear();
    p.setCurrentProgram (3);
    // Selecting the current index again must write nothing, which keeps the user's edit.
    EXPECT_TRUE (recorder.events.empty()) << recorder.ids();
    EXPECT_EQ (edited, p.dbWet->get());
    EXPECT_EQ (3, p.getCurrentProgram());
}

TEST (ProgramSelection, RestoredStateSurvivesTheNextNewIndexOnly)
{
    BriscaAudioProcessor saved;
    saved.setCurrentProgram (8);
    write (*saved.dbWide, 0.25f);
    juce::MemoryBlock state;
    // The saved state carries the edited width together with program 8's values.
    saved.getStateInformation (state);

    BriscaAudioProcessor p;
    p.setStateInformation (state.getData(), (int) state.getSize());
    // Restoring sets stateRestored, which changes how the next program selection is handled.
    ASSERT_TRUE (p.stateRestored);
    const auto restored = parameterValues (p);

    ParameterRecorder recorder (p);
    // The first new index after a restore only records the index and clears the flag, leaving the
    // restored values in place.
    p.setCurrentProgram (5);
    EXPECT_TRUE (recorder.events.empty()) << recorder.ids();
    EXPECT_EQ (restored, parameterValues (p));
    EXPECT_EQ (5, p.getCurrentProgram()); // recorded
    EXPECT_EQ (5, p.lastProgramIndex);
    EXPECT_FALSE (p.stateRestored);

    p.setCurrentProgram (6); // the one after that applies its program
    BriscaAudioProcessor programSix;
    // A fresh processor that selected 6 gives the reference values.
    programSix.setCurrentProgram (6);
    EXPECT_EQ (parameterValues (programSix), parameterValues (p));
    // Program 6 must differ from the restored state; otherwise the equality above would hold
    // whether or not the program was applied.
    EXPECT_NE (restored, parameterValues (p));
}

TEST (ProgramSelection, SameIndexAsLastLeavesTheRestoredFlagSet)
{
    BriscaAudioProcessor saved;
    write (*saved.dbRatio, 0.9f);
    juce::MemoryBlock state;
    saved.getStateInformation (state);

    BriscaAudioProcessor p;
    // Selecting 4 before the restore makes 4 the last index, so reselecting it below is a repeat,
    // not a new index.
    p.setCurrentProgram (4);
    p.setStateInformation (state.getData(), (int) state.getSize());
    const auto restored = parameterValues (p);

    p.setCurrentProgram (4);
    // A repeated index neither applies anything nor clears the flag.
    EXPECT_TRUE (p.stateRestored);
    EXPECT_EQ (restored, parameterValues (p));

    p.setCurrentProgram (9); // still the first new index after the restore: recorded only
    EXPECT_FALSE (p.stateRestored);
    EXPECT_EQ (9, p.getCurrentProgram());
    EXPECT_EQ (restored, parameterValues (p));
}

TEST (AudioThread, MidiLeavesProcessBlockExactlyAsItCame)
{
    BriscaAudioProcessor p;
    configure (p, 2, 2, 48000.0, 512);
    juce::MidiBuffer midi;
    // Events at positions 0, 17, 63 and 511 of a 512-sample block, one of them sysex, so positions
    // and multi-byte data are both checked.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (3, 7, 90), 17);
    const juce::uint8 sysex[] = { 0x7e, 0x01, 0x02, 0x03 };
    midi.addEvent (juce::MidiMessage::createSysExMessage (sysex, (int) sizeof (sysex)), 63);
    midi.addEvent (juce::MidiMessage::noteOff (1, 60), 511);
    const auto before = eventsOf (midi);

    auto f = burstyNoise<float> (4, 512, 7);
    p.processBlock (f, midi);
    // The float path must leave the buffer as it came.
    EXPECT_EQ (before, eventsOf (midi));
    auto d = burstyNoise<double> (4, 512, 8);
    p.processBlock (d, midi);
    // The double path is checked against the same snapshot.
    EXPECT_EQ (before, eventsOf (midi));
}

TEST (AudioThread, NothingIsAllocatedAfterPrepare)
{
    struct Mode { const char* name; int mainChannels; int sideChannels; bool msInput; };
    // Only the stereo-key mode also switches on mid/side input.
    const Mode modes[] = { { "stereo, stereo key", 2, 2, true }, { "stereo, mono key", 2, 1, false },
                           { "stereo, no key", 2, 0, false }, { "mono, mono key", 1, 1, false },
                           { "mono, no key", 1, 0, false } };
    for (const auto& m : modes)
        for (const bool extras : { false, true })
        {
            // Each mode runs plain and with the extras, ten runs in all.
            SCOPED_TRACE (std::string (m.name) + (extras ? ", limit, split, side chain on" : ", plain"));
            BriscaAudioProcessor p;
            configure (p, m.mainChannels, m.sideChannels, 44100.0, 256);
            if (extras)
            {
                // With no key connected the chain also switches dbSideChain off on its first block.
                for (auto* s : { p.dbLimit, p.dbHPEnable, p.dbSideChain })
                    switchOn (s);
                if (m.msInput)
                    switchOn (p.dbMSInput);
            }
            // Main plus side-chain input channels set the width of the test buffers.
            const int channels = p.getTotalNumInputChannels();
            juce::MidiBuffer midi;
            // All buffers are built before the counter exists, so their own allocations are not
            // counted.
            auto f = burstyNoise<float> (channels, 256, 9);
            auto d = burstyNoise<double> (channels, 256, 10);
            auto large = burstyNoise<float> (channels, 4096, 11); // more than the host promised

            long allocations = 0;
            {
                // The counter lives only in this inner scope, and its count is read before the
                // scope ends.
                AllocationCounter counter;
                p.processBlock (f, midi);
                p.processBlock (d, midi);
                // This block is sixteen times the 256 samples passed to prepare.
                p.processBlock (large, midi);
                allocations = counter.count();
            }
            EXPECT_EQ (0, allocations);
        }
}

TEST (PrecisionBridge, BlockLargerThanPreparedMatchesOneCall)
{
    struct Mode { int mainChannels; int sideChannels; };
    for (const auto m : { Mode { 2, 2 }, Mode { 1, 0 } })
        for (const int length : { 4096, 3001 })
        {
            SCOPED_TRACE (std::to_string (m.mainChannels) + " main channels, " + std::to_string (length) + " samples");
            BriscaAudioProcessor small, large;
            // small is prepared for 256 samples and gets the whole block at once; large is
            // prepared for the full length as the reference.
            configure (small, m.mainChannels, m.sideChannels, 48000.0, 256);
            configure (large, m.mainChannels, m.sideChannels, 48000.0, length);
            for (auto* p : { &small, &large })
            {
                switchOn (p->dbLimit);
                switchOn (p->dbHPEnable);
                // Plain writes give both processors the same settings without notifying anyone.
                write (*p->dbHP, 0.2f);
                write (*p->dbRMS, 0.6f);
                write (*p->dbWide, 0.7f);
                write (*p->dbAttack, 0.3f);
                write (*p->dbRelease, 0.05f);
            }
            const int channels = small.getTotalNumInputChannels();
            const auto input = burstyNoise<float> (channels, length, 12);
            auto a = input, b = input;
            juce::MidiBuffer midi;

            long allocations = 0;
            {
                AllocationCounter counter;
                small.processBlock (a, midi);
                // Only small's call is counted; large was prepared for this block size.
                allocations = counter.count();
            }
            // The reference call lies outside the counted scope.
            large.processBlock (b, midi);

            EXPECT_EQ (0, allocations);
            // Without this check an untouched block would pass the comparison below trivially.
            EXPECT_FALSE (sameSamples (input, b)); // the chain really worked on the block
            EXPECT_TRUE (sameSamples (a, b));
            // The meter must also match exactly, not just the audio.
            EXPECT_EQ (large.gainReductionDb.load(), small.gainReductionDb.load());
        }
}

TEST (PrecisionBridge, EmptyHostBlockIsHarmless)
{
    BriscaAudioProcessor p;
    configure (p, 2, 2, 48000.0, 512);
    // Four channels and zero samples: a valid buffer with nothing to process.
    juce::AudioBuffer<float> empty (4, 0);
    juce::MidiBuffer midi;
    p.processBlock (empty, midi);
    EXPECT_EQ (0, empty.getNumSamples());
    // The meter must still hold a finite value after an empty block.
    EXPECT_TRUE (std::isfinite (p.gainReductionDb.load()));
}
