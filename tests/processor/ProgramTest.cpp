/*
 * Checks the thirteen factory programs through the host's program calls: the value each program
 * stores, which parameters it writes and in what order listeners hear of them, and how selection
 * interacts with a restored state and with the plug-in format. programRows holds one expected row
 * per program index, and NotificationRecorder captures every notified write made while it exists.
 * The tests read stored values through value and parameter and build state blocks with save and
 * restore. processorFor sets the wrapper type before construction, because the LV2 rows expect
 * every pick to apply while other formats skip a repeated index.
 */
#include "StateBlocks.h"

#include <gtest/gtest.h>

// The thirteen factory programs through the host's program interface. Expected values are the
// table constants after the 0.001 grid snap, 0.001f * floor (v / 0.001f + 0.5f) in single
// precision, worked out apart from the plug-in.
namespace
{
// One row of expected results for the program of the same index; the float fields are normalised
// parameter values.
struct ProgramRow
{
    const char* name;
    // For example a value of 0.501 snaps to 0.001f * 501, which single-precision rounding stores
    // as 0.50100005f, the Default threshold below.
    float input, wide, threshold, ratio, attack, release, output, wet;
    // The expected end states of the Limit and Side Chain switches once the program is selected.
    bool limit, sideChain;
    // Switch writes when the program starts from Limit on, Side Chain off and HP Enable on.
    const char* switchWrites;
};

// Row i is compared with setCurrentProgram (i), so the order must follow the program indices.
const ProgramRow programRows[] = {
    { "Default",        0.5f,        0.0f,        0.50100005f, 0.47400004f, 0.020000001f, 0.26700002f,  0.5f,        1.0f,        false, false, "dbLimit dbHPEnable" },
    { "Kick",           0.5f,        0.0f,        0.35500002f, 0.18400002f, 0.3f,         0.26700002f,  0.55f,       0.72f,       false, false, "dbLimit dbHPEnable" },
    { "Kick Hardcore",  0.5f,        0.0f,        0.05f,       1.0f,        0.0f,         0.0f,         1.0f,        0.3f,        false, false, "dbLimit dbHPEnable" },
    { "Snare",          0.5f,        0.0f,        0.42200002f, 0.42100003f, 0.060000002f, 0.34300002f,  0.5f,        0.8f,        false, false, "dbLimit dbHPEnable" },
    { "Percussion",     0.5f,        0.5f,        0.25100002f, 0.57900006f, 0.34f,        0.1f,         0.56700003f, 1.0f,        true,  false, "dbHPEnable" },
    { "Bass",           0.5f,        0.0f,        0.48400003f, 1.0f,        0.014f,       0.4f,         0.587f,      1.0f,        true,  false, "dbHPEnable" },
    { "Lead",           0.5f,        0.3f,        0.44700003f, 0.289f,      0.8f,         0.023000002f, 0.563f,      1.0f,        false, false, "dbLimit dbHPEnable" },
    { "Pad",            0.5f,        0.8f,        0.462f,      1.0f,        0.036000002f, 0.66700006f,  0.55f,       0.8f,        true,  false, "dbHPEnable" },
    { "Vocal",          0.5f,        0.0f,        0.316f,      1.0f,        0.022000002f, 0.004f,       0.55f,       1.0f,        false, false, "dbLimit dbHPEnable" },
    { "Master Gentle",  0.55f,       0.5f,        0.56200004f, 0.147f,      0.120000005f, 0.16700001f,  0.57500005f, 0.70000005f, true,  false, "dbHPEnable" },
    { "Master Loud",    0.57500005f, 0.70000005f, 0.95500004f, 0.47400004f, 0.030000001f, 0.020000001f, 0.5f,        0.8f,        true,  false, "dbHPEnable" },
    { "Master Extreme", 0.587f,      1.0f,        0.97700006f, 1.0f,        0.0f,         0.0f,         0.5f,        1.0f,        true,  false, "dbHPEnable" },
    { "Sidechain Bass", 0.5f,        1.0f,        0.018000001f, 1.0f,       0.3f,         0.26700002f,  0.55f,       1.0f,        true,  true,  "dbSideChain dbHPEnable" },
};

// A state that no program produces: restoring it must be visible in every parameter.
Bytes oddState()
{
    // Every parameter, switches included, gets 0.123, so a restore of this state is visible
    // everywhere.
    BriscaAudioProcessor source;
    for (auto* param : source.getParameters())
        param->setValue (0.123f);
    return save (source);
}
} // namespace

TEST (Programs, NamesCountAndOutOfRangeNames)
{
    BriscaAudioProcessor p;
    ASSERT_EQ (13, p.getNumPrograms());
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ (juce::String (programRows[i].name), p.getProgramName (i)) << i;
    // Indices past the end and negative indices both give an empty name.
    for (int i : { 13, 20, -1, -13 })
        EXPECT_TRUE (p.getProgramName (i).isEmpty()) << i;
    p.changeProgramName (0, "Renamed");
    // Renaming is ignored, so the factory name remains.
    EXPECT_EQ (juce::String ("Default"), p.getProgramName (0));
}

TEST (Programs, EachSetsItsSnappedValuesAndOnlyTheSwitchesThatChange)
{
    for (int index = 0; index < 13; ++index)
    {
        SCOPED_TRACE (programRows[index].name);
        const auto& row = programRows[index];
        BriscaAudioProcessor p;
        // Values no program writes, and switch states that make the written switches visible.
        set (*p.dbEnable, 0.0f);
        set (*p.dbRMS, 0.3f);
        set (*p.dbMSInput, 1.0f);
        set (*p.dbKnee, 0.5f);
        set (*p.dbHP, 0.7f);
        set (*p.dbHPEnable, 1.0f);
        set (*p.dbLimit, 1.0f);
        set (*p.dbSideChain, 0.0f);

        // The recorder starts after the setup writes, so only the program's own writes are
        // captured.
        NotificationRecorder recorder (p);
        p.setCurrentProgram (index);

        EXPECT_EQ (index, p.getCurrentProgram());
        EXPECT_EQ (row.input, value (p, "dbInput"));
        EXPECT_EQ (row.wide, value (p, "dbWide"));
        EXPECT_EQ (row.threshold, value (p, "dbThreshold"));
        EXPECT_EQ (row.ratio, value (p, "dbRatio"));
        EXPECT_EQ (row.attack, value (p, "dbAttack"));
        EXPECT_EQ (row.release, value (p, "dbRelease"));
        EXPECT_EQ (row.output, value (p, "dbOutput"));
        EXPECT_EQ (row.wet, value (p, "dbWet"));
        EXPECT_EQ (0.0f, value (p, "dbKnee"));
        // Every program writes Knee and HP to 0, overriding the 0.5 and 0.7 set above.
        EXPECT_EQ (0.0f, value (p, "dbHP"));
        EXPECT_EQ (row.limit ? 1.0f : 0.0f, value (p, "dbLimit"));
        EXPECT_EQ (row.sideChain ? 1.0f : 0.0f, value (p, "dbSideChain"));
        // Every program switches HP Enable off, so starting from on makes the write visible.
        EXPECT_EQ (0.0f, value (p, "dbHPEnable"));
        EXPECT_EQ (0.0f, value (p, "dbEnable"));
        EXPECT_EQ (0.3f, value (p, "dbRMS"));
        // Enable, RMS and mid/side keep the setup values because no program writes them.
        EXPECT_EQ (1.0f, value (p, "dbMSInput"));

        std::string switches;
        int continuous = 0;
        for (auto& e : recorder.events)
        {
            auto* param = &parameter (p, e.id.c_str());
            // Boolean parameters are switches and are joined in notification order; every other
            // parameter counts as continuous.
            if (dynamic_cast<juce::AudioParameterBool*> (param) != nullptr)
                switches += (switches.empty() ? "" : " ") + e.id;
            else
                ++continuous;
        }
        EXPECT_EQ (row.switchWrites, switches);
        // Ten continuous writes: input, wide, knee, threshold, ratio, attack, release, output, wet
        // and HP.
        EXPECT_EQ (10, continuous);
    }
}

TEST (Programs, NotifyContinuousInFixedOrderThenChangedSwitchesThenHP)
{
    BriscaAudioProcessor p;
    // HP Enable starts on, so Percussion's switch to off is a change that must be announced.
    set (*p.dbHPEnable, 1.0f);
    NotificationRecorder recorder (p);
    p.setCurrentProgram (4); // Percussion: Limit turns on, Side Chain stays off, HP Enable turns off

    const std::vector<std::pair<std::string, float>> expected = {
        { "dbInput", 0.5f }, { "dbWide", 0.5f }, { "dbKnee", 0.0f }, { "dbThreshold", 0.25100002f },
        { "dbRatio", 0.57900006f }, { "dbAttack", 0.34f }, { "dbRelease", 0.1f }, { "dbOutput", 0.56700003f },
        { "dbWet", 1.0f }, { "dbLimit", 1.0f }, { "dbHPEnable", 0.0f }, { "dbHP", 0.0f },
    };
    // ASSERT first, so the loop below cannot index past the recorded events.
    ASSERT_EQ (expected.size(), recorder.events.size()) << recorder.ids();
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (expected[i].first, recorder.events[i].id) << i;
        EXPECT_EQ (expected[i].second, recorder.events[i].value) << i;
    }
}

TEST (Programs, ConstructionAppliesProgramZeroAndReselectingItRewritesOnlyContinuous)
{
    BriscaAudioProcessor p;
    EXPECT_EQ (0, p.getCurrentProgram());
    // Construction applies program 0 but leaves lastProgramIndex at -1, so the next selection of 0
    // counts as new.
    EXPECT_EQ (-1, p.lastProgramIndex);
    EXPECT_FALSE (p.stateRestored);
    EXPECT_EQ (0.47400004f, value (p, "dbRatio"));
    EXPECT_EQ (0.50100005f, value (p, "dbThreshold"));
    EXPECT_EQ (0.020000001f, value (p, "dbAttack"));
    EXPECT_EQ (0.26700002f, value (p, "dbRelease"));

    NotificationRecorder recorder (p);
    p.setCurrentProgram (0);
    // Switches already match program 0 after construction, so only the ten continuous parameters
    // are written, HP last.
    EXPECT_EQ ("dbInput dbWide dbKnee dbThreshold dbRatio dbAttack dbRelease dbOutput dbWet dbHP", recorder.ids());
}

TEST (Programs, SelectingTheSameIndexTwiceChangesNothingTheSecondTime)
{
    BriscaAudioProcessor p;
    p.setCurrentProgram (3);
    set (*p.dbWet, 0.25f); // would be overwritten if program 3 were applied again
    NotificationRecorder recorder (p);
    p.setCurrentProgram (3);
    EXPECT_TRUE (recorder.events.empty()) << recorder.ids();
    EXPECT_EQ (0.25f, value (p, "dbWet"));
}

TEST (Programs, OutOfRangeIndicesAreRecordedButChangeNothing)
{
    BriscaAudioProcessor p;
    p.setCurrentProgram (7);
    const auto before = valueBits (p);
    NotificationRecorder recorder (p);
    // -2147483647 - 1 is the smallest int, written this way because the literal 2147483648 does
    // not fit an int.
    for (int index : { 20, 13, -1, -2147483647 - 1 })
    {
        p.setCurrentProgram (index);
        // The index is stored and reported even when no program exists for it.
        EXPECT_EQ (index, p.getCurrentProgram());
        EXPECT_EQ (before, valueBits (p)) << index;
    }
    EXPECT_TRUE (recorder.events.empty()) << recorder.ids();
    // The current index is now the smallest int, which has no name.
    EXPECT_TRUE (p.getProgramName (p.getCurrentProgram()).isEmpty());
}

TEST (Programs, AfterARestoreTheNextNewIndexIsOnlyRecordedAndTheOneAfterApplies)
{
    BriscaAudioProcessor p;
    p.setCurrentProgram (2);
    // oddState restores a value of 0.123 everywhere, different from every program row.
    restore (p, oddState());
    ASSERT_TRUE (p.stateRestored);
    EXPECT_EQ (2, p.getCurrentProgram()); // the state carries no program
    const auto restored = valueBits (p);

    {
        NotificationRecorder recorder (p);
        p.setCurrentProgram (2); // same index as before the restore: nothing, flag kept
        EXPECT_TRUE (p.stateRestored);
        // The first new index after the restore is only recorded, and it clears the flag.
        p.setCurrentProgram (5);
        EXPECT_TRUE (recorder.events.empty()) << recorder.ids();
    }
    EXPECT_EQ (restored, valueBits (p));
    EXPECT_EQ (5, p.getCurrentProgram());
    EXPECT_FALSE (p.stateRestored);

    p.setCurrentProgram (6);
    EXPECT_EQ (6, p.getCurrentProgram());
    // Program 6's ratio and attack from its row in programRows.
    EXPECT_EQ (0.289f, value (p, "dbRatio"));
    EXPECT_EQ (0.8f, value (p, "dbAttack"));
}

TEST (Programs, AfterARejectedRestoreTheNextIndexApplies)
{
    BriscaAudioProcessor p;
    auto block = oddState();
    // Changing byte 3 makes the block unacceptable to restore.
    block[3] = '?'; // no longer "VC2!"
    restore (p, block);
    ASSERT_FALSE (p.stateRestored);
    // With no restore flag set, this first selection applies program 5 in full.
    p.setCurrentProgram (5);
    EXPECT_EQ (1.0f, value (p, "dbLimit"));
    // Limit on and output 0.587 come from program 5's row.
    EXPECT_EQ (0.587f, value (p, "dbOutput"));
}

TEST (Programs, NeverTouchEnableRmsOrMidSide)
{
    BriscaAudioProcessor p;
    set (*p.dbEnable, 0.0f);
    set (*p.dbRMS, 0.7f);
    set (*p.dbMSInput, 0.3f); // a host may leave a switch between 0 and 1
    NotificationRecorder recorder (p);
    // Every program in turn, each a new index, so each one is applied.
    for (int index = 0; index < 13; ++index)
        p.setCurrentProgram (index);
    EXPECT_EQ (0.0f, value (p, "dbEnable"));
    // The expectation is what the stored 0.7f reads back as, not the literal 0.7f.
    EXPECT_EQ (0.70000005f, value (p, "dbRMS"));
    EXPECT_EQ (0.3f, value (p, "dbMSInput"));
    for (auto& e : recorder.events)
        EXPECT_TRUE (e.id != "dbEnable" && e.id != "dbRMS" && e.id != "dbMSInput") << e.id;
}

namespace
{
// A processor as the given format's wrapper creates it.
std::unique_ptr<BriscaAudioProcessor> processorFor (juce::AudioProcessor::WrapperType type)
{
    // JUCE reads this setting when the next processor is constructed.
    juce::AudioProcessor::setTypeOfNextNewPlugin (type);
    auto p = std::make_unique<BriscaAudioProcessor>();
    // Resetting it right away keeps later processors from taking on this wrapper type.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return p;
}

struct PickCase
{
    const char* format;
    juce::AudioProcessor::WrapperType type;
    bool everyPickApplies; // LV2 calls setCurrentProgram only for a user's preset pick
};

const PickCase pickCases[] = {
    { "LV2",        juce::AudioProcessor::wrapperType_LV2,        true },
    { "VST3",       juce::AudioProcessor::wrapperType_VST3,       false },
    { "Standalone", juce::AudioProcessor::wrapperType_Standalone, false },
    { "AAX",        juce::AudioProcessor::wrapperType_AAX,        false },
};
} // namespace

TEST (Programs, APickAfterARestoreAppliesOnlyInLv2)
{
    for (const auto& c : pickCases)
    {
        SCOPED_TRACE (c.format);
        for (int previous : { -1, 1 }) // a first pick, and the pick of the index held before the restore
        {
            auto p = processorFor (c.type);
            if (previous >= 0)
                p->setCurrentProgram (previous);
            restore (*p, oddState());
            const auto restored = valueBits (*p);
            // Index 1 is Kick; in non-LV2 formats this first pick after the restore is only
            // recorded.
            p->setCurrentProgram (1);
            if (c.everyPickApplies)
            {
                EXPECT_EQ (0.18400002f, value (*p, "dbRatio")) << previous;
                // Kick's ratio and wet from its row in programRows.
                EXPECT_EQ (0.72f, value (*p, "dbWet")) << previous;
            }
            else
                EXPECT_EQ (restored, valueBits (*p)) << previous;
            // Every format records the index, whether or not the program is applied.
            EXPECT_EQ (1, p->getCurrentProgram());
        }
    }
}

TEST (Programs, PickingTheSameProgramAgainAfterAnEditRestoresItOnlyInLv2)
{
    for (const auto& c : pickCases)
    {
        SCOPED_TRACE (c.format);
        auto p = processorFor (c.type);
        p->setCurrentProgram (1);
        set (*p->dbWet, 0.25f);
        NotificationRecorder recorder (*p);
        // The same index again, after the wet edit.
        p->setCurrentProgram (1);
        // LV2 brings back Kick's wet of 0.72; the other formats keep the edited 0.25.
        EXPECT_EQ (c.everyPickApplies ? 0.72f : 0.25f, value (*p, "dbWet"));
        // The host hears about every value the pick writes.
        EXPECT_EQ (c.everyPickApplies ? 10u : 0u, recorder.events.size()) << recorder.ids();
    }
}
