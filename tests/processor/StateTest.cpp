/*
 * Exercises the processor's saved-state block. The save output is the magic "VC2!", a four-byte
 * little-endian length of the text, the XML text and one zero byte, and setStateInformation reads
 * that block back. The tests build blocks with the StateBlocks.h helpers and restore them into
 * fresh processors. They compare parameter bits, the notifications captured by
 * NotificationRecorder, and the stateRestored flag. A valid element changes values attribute by
 * attribute; a refused block must leave values, notifications and the flag untouched, so a later
 * program change still applies.
 */
#include "StateBlocks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

// The saved state: the "VC2!" block hosts keep in their projects, what restores from it, and
// what is refused as a whole.
namespace
{
// A parameter counts as a switch when it is a JUCE AudioParameterBool; all others are treated as
// continuous.
bool isSwitch (BriscaAudioProcessor& p, const std::string& id)
{
    return dynamic_cast<juce::AudioParameterBool*> (&parameter (p, id.c_str())) != nullptr;
}
} // namespace

TEST (SavedState, BlockIsMagicLengthTextAndZeroByte)
{
    BriscaAudioProcessor p;
    set (*p.dbRatio, 0.001f); // a long decimal, so the length is not a fixed figure
    const auto block = save (p);
    // More than nine bytes means the text is not empty, since the four magic bytes, four length
    // bytes and final zero already take nine.
    ASSERT_GT (block.size(), 9u);
    EXPECT_EQ (0, std::memcmp (block.data(), "VC2!", 4));
    const auto* u = reinterpret_cast<const unsigned char*> (block.data());
    // The top byte is widened to uint32 before shifting, so a byte of 128 or more cannot overflow
    // a signed int.
    const std::uint32_t length = u[4] | (u[5] << 8) | (u[6] << 16) | ((std::uint32_t) u[7] << 24);
    // The length counts the text alone, neither header nor final zero: a 300-byte block must store
    // 291.
    EXPECT_EQ (block.size() - 9, length);
    EXPECT_EQ (0, block.back());
    const std::string text (block.data() + 8, block.size() - 9);
    // If the text held a zero byte, strlen would stop there and come out shorter than the string's
    // size.
    EXPECT_EQ (text.size(), std::strlen (text.c_str())) << "zero byte inside the text";
    EXPECT_EQ (std::string::npos, text.find ('\n'));
    // rfind starting at position 0 can only match at the very start, so this requires the text to
    // begin with the declaration.
    EXPECT_EQ (0u, text.rfind (declaration, 0));
}

TEST (SavedState, ExampleStateIsWrittenByteForByte)
{
    BriscaAudioProcessor p;
    // Every parameter goes to normalized zero first, so only the four set below differ in the
    // expected text; zero is written as 0.0 for continuous values and 0 for switches.
    for (auto* param : p.getParameters())
        param->setValue (0.0f);
    set (*p.dbEnable, 1.0f);
    set (*p.dbInput, 0.5f);
    set (*p.dbOutput, 0.5f);
    set (*p.dbWet, 1.0f);

    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <MYPLUGINSETTINGS dbEnable=\"1\" dbSideChain=\"0\" "
                             "dbHPEnable=\"0\" dbInput=\"0.5\" dbRMS=\"0.0\" dbWide=\"0.0\" dbHP=\"0.0\" dbKnee=\"0.0\" "
                             "dbRatio=\"0.0\" dbThreshold=\"0.0\" dbAttack=\"0.0\" dbRelease=\"0.0\" dbOutput=\"0.5\" "
                             "dbLimit=\"0\" dbWet=\"1.0\" dbMSInput=\"0\"/>";
    // The expected text has one space between declaration and element and a fixed parameter order;
    // any difference in digits, order or spacing fails the byte comparison.
    EXPECT_EQ (envelope (text), save (p));
}

TEST (SavedState, GridValuesAreWrittenWithSixteenDigitsAndSwitchesByTheHalfRule)
{
    BriscaAudioProcessor p; // dbRatio holds 0.474, i.e. 0.474000036716461181640625
    set (*p.dbLimit, 0.5f);
    // 0.49 is just below the half mark, so this switch saves as 0 while dbLimit at 0.5 saves as 1.
    set (*p.dbMSInput, 0.49f);
    const auto block = save (p);
    const std::string text (block.data() + 8, block.size() - 9);
    // Sixteen significant digits of the float's exact binary value give 0.4740000367164612, not
    // 0.474.
    EXPECT_NE (std::string::npos, text.find (" dbRatio=\"0.4740000367164612\" ")) << text;
    EXPECT_NE (std::string::npos, text.find (" dbLimit=\"1\" ")) << text;
    EXPECT_NE (std::string::npos, text.find (" dbMSInput=\"0\"/>")) << text;
}

TEST (SavedState, RandomGridStatesRoundTripBitForBit)
{
    // A fixed seed makes all forty rounds the same on every run, so a failing round number can be
    // replayed.
    std::mt19937 rng (20240611);
    std::uniform_int_distribution<int> step (0, 1000), coin (0, 1);
    for (int round = 0; round < 40; ++round)
    {
        BriscaAudioProcessor source;
        for (auto* param : source.getParameters())
        {
            // Switches get exactly 0 or 1 and continuous values a multiple of 0.001, the grid the
            // restore snaps to, so exact bit equality is expected.
            if (dynamic_cast<juce::AudioParameterBool*> (param) != nullptr)
                param->setValue ((float) coin (rng));
            else
                param->setValue ((float) step (rng) / 1000.0f);
        }
        const auto block = save (source);

        BriscaAudioProcessor target;
        target.setCurrentProgram (11); // start far from the source
        restore (target, block);
        // ASSERT ends the test at the first value mismatch, so the block comparison only runs once
        // the values match.
        ASSERT_EQ (valueBits (source), valueBits (target)) << round;
        EXPECT_EQ (block, save (target)) << round;
        EXPECT_TRUE (target.stateRestored);
    }
}

TEST (SavedState, LowerCaseTagWithOneAttributeRewritesContinuousAndLeavesSwitches)
{
    BriscaAudioProcessor p;
    set (*p.dbEnable, 0.0f);
    set (*p.dbLimit, 1.0f);
    set (*p.dbMSInput, 0.3f);
    set (*p.dbWet, 0.6f);
    auto before = valueBits (p);

    NotificationRecorder recorder (p);
    // The tag is accepted in lower case, and only dbInput is given.
    restore (p, element ("<mypluginsettings dbInput=\"0.25\"/>"));

    EXPECT_EQ (0.25f, value (p, "dbInput"));
    // Only slot 3 is copied from the new values, so the comparison checks that every other
    // parameter kept its exact bits.
    before[3] = valueBits (p)[3]; // dbInput is the only change
    EXPECT_EQ (before, valueBits (p));
    // Each continuous parameter is notified once, in this order, even when its value did not
    // change, while none of the five switches is.
    EXPECT_EQ ("dbInput dbRMS dbWide dbHP dbKnee dbRatio dbThreshold dbAttack dbRelease dbOutput dbWet", recorder.ids());
    // Each notification must carry the value the parameter finally holds.
    for (auto& e : recorder.events)
        EXPECT_EQ (value (p, e.id.c_str()), e.value) << e.id;
    EXPECT_TRUE (p.stateRestored);
}

// One attribute at a time on a valid element: how its text becomes a value.
TEST (SavedState, AttributeTextsReadClampAndKeep)
{
    struct Case
    {
        const char* attributes;
        const char* id;
        float before;
        float after;
    };
    // Out-of-range numbers clamp to 0 or 1, exponents beyond double become infinity or zero, text
    // without a leading number reads 0, and NaN in any spelling leaves the parameter at its before
    // value.
    const Case cases[] = {
        { "dbEnable=\"0.3\"",       "dbEnable",  0.0f, 1.0f },  // non-zero is on
        { "dbEnable=\"0\"",         "dbEnable",  1.0f, 0.0f },
        { "dbEnable=\"inf\"",       "dbEnable",  0.0f, 1.0f },
        { "dbLimit=\"abc\"",        "dbLimit",   1.0f, 0.0f },  // not a number reads 0: off
        { "dbLimit=\"1\"",          "dbLimit",   0.3f, 1.0f },  // 0.3 counts as off, so it is written
        { "dbLimit=\"0\"",          "dbLimit",   0.3f, 0.3f },  // already off: left as it is
        { "dbLimit=\"nan\"",        "dbLimit",   0.0f, 0.0f },  // not-a-number is a missing attribute
        { "dbSideChain=\"-nan\"",   "dbSideChain", 1.0f, 1.0f },
        { "dbWet=\"1.7\"",          "dbWet",     0.5f, 1.0f },
        { "dbWet=\"-2\"",           "dbWet",     0.5f, 0.0f },
        { "dbWet=\"inf\"",          "dbWet",     0.5f, 1.0f },
        { "dbWet=\"-INF\"",         "dbWet",     0.5f, 0.0f },
        { "dbWet=\"1e300\"",        "dbWet",     0.5f, 1.0f },
        { "dbWet=\"1e400\"",        "dbWet",     0.5f, 1.0f },        // beyond double: infinite
        { "dbWet=\"1e-400\"",       "dbWet",     0.5f, 0.0f },
        // Exponents that overflowed JUCE's number reader (found by the state fuzzer) read like
        // any other exponent beyond the double range.
        { "dbWet=\"1e3200000040\"",       "dbWet",   0.5f, 1.0f },
        { "dbWet=\"-2.5e99999999999\"",   "dbWet",   0.5f, 0.0f },
        { "dbWet=\"0.25E-0004000000000\"", "dbWet",  0.5f, 0.0f },
        { "dbEnable=\"1e-4000000000\"",   "dbEnable", 1.0f, 0.0f },
        { "dbLimit=\" +7e+12345678901\"",  "dbLimit", 0.0f, 1.0f },
        { "dbWet=\"abc\"",          "dbWet",     0.5f, 0.0f },
        { "dbWet=\"\"",             "dbWet",     0.5f, 0.0f },
        { "dbWet=\"0.2506\"",       "dbWet",     0.5f, 0.25100002f }, // the grid snap
        { "dbWet=\" 0.25xyz\"",     "dbWet",     0.5f, 0.25f },       // the leading number counts
        { "dbWet=\"nan\"",          "dbWet",     0.8f, 0.8f },
        { "dbWet=\"NaN\"",          "dbWet",     0.8f, 0.8f },
        { "DBWET=\"0\"",            "dbWet",     0.8f, 0.8f },        // names are case-sensitive
        { "dbWet=\"0.1\" dbFoo=\"1\"", "dbWet",  0.8f, 0.1f },        // unknown attributes are ignored
        { "dbThreshold=\"0.25\" dbThreshold2=\"0.9\"", "dbThreshold", 0.5f, 0.25f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.attributes);
        BriscaAudioProcessor p;
        // The before value is set before the recorder exists, so it never appears among the
        // recorded events.
        parameter (p, c.id).setValue (c.before);
        NotificationRecorder recorder (p);
        restore (p, element (std::string ("<MYPLUGINSETTINGS ") + c.attributes + "/>"));
        EXPECT_EQ (c.after, value (p, c.id));
        EXPECT_TRUE (p.stateRestored);
        for (auto& e : recorder.events)
        {
            // Even when an attribute reads NaN, no notification may carry NaN, and a switch may
            // only be told exactly 0 or 1.
            EXPECT_FALSE (std::isnan (e.value)) << e.id;
            if (isSwitch (p, e.id))
                EXPECT_TRUE (e.value == 0.0f || e.value == 1.0f) << e.id;
        }
    }
}

TEST (SavedState, ChildElementsAreIgnored)
{
    BriscaAudioProcessor p;
    set (*p.dbWet, 0.8f);
    // Only the outer element's own attributes are read; the nested element's dbWet, the empty
    // child and the text content must change nothing.
    restore (p, element ("<MYPLUGINSETTINGS dbInput=\"0.25\"><MYPLUGINSETTINGS dbWet=\"0\"/><x/>text</MYPLUGINSETTINGS>"));
    EXPECT_EQ (0.25f, value (p, "dbInput"));
    EXPECT_EQ (0.8f, value (p, "dbWet"));
}

TEST (SavedState, LengthBeyondTheDataReadsWhatIsThere)
{
    BriscaAudioProcessor p;
    auto block = element ("<MYPLUGINSETTINGS dbInput=\"0.25\"/>");
    // The stored length now claims 1000 bytes more than the block holds, yet the restore reads up
    // to the end of the data.
    putLength (block, (std::int32_t) block.size() + 1000);
    restore (p, block);
    EXPECT_EQ (0.25f, value (p, "dbInput"));

    block.pop_back(); // no zero byte at all: the text simply ends with the data
    // Resetting dbInput first shows that the second restore really wrote 0.25 again.
    set (*p.dbInput, 0.5f);
    restore (p, block);
    EXPECT_EQ (0.25f, value (p, "dbInput"));
}

// Blocks refused as a whole: nothing changes, nobody is told, and the restore flag stays as it
// was, so the next program selection behaves as if the block never came.
TEST (SavedState, RejectedBlocksChangeNothing)
{
    // Most cases alter this valid block, so each refusal comes from the single defect added to it.
    const auto valid = element ("<MYPLUGINSETTINGS dbInput=\"0.25\" dbLimit=\"1\"/>");
    std::vector<std::pair<std::string, Bytes>> cases;
    cases.push_back ({ "empty", {} });
    cases.push_back ({ "eight bytes", Bytes (valid.begin(), valid.begin() + 8) });
    {
        auto b = valid;
        // Index 3 is the last magic byte, the '!'.
        b[3] = '?';
        cases.push_back ({ "wrong magic", b });
    }
    {
        auto b = valid;
        std::memcpy (b.data(), "CcnK", 4); // a VST2 program chunk
        cases.push_back ({ "another format's chunk", b });
    }
    {
        // A JUCE value tree in binary form carries no VC2! magic and has to be refused.
        juce::ValueTree tree ("PARAMETERS");
        tree.setProperty ("dbInput", 0.25, nullptr);
        juce::MemoryOutputStream out;
        tree.writeToStream (out);
        cases.push_back ({ "another plug-in's value tree", Bytes ((const char*) out.getData(), (const char*) out.getData() + out.getDataSize()) });
    }
    // Zero, negative and the smallest int32 lengths are refused; the smallest is written as
    // -2147483647 - 1 because 2147483648 on its own does not fit in an int.
    for (std::int32_t length : { 0, -1, -2147483647 - 1 })
    {
        auto b = valid;
        putLength (b, length);
        cases.push_back ({ "length " + std::to_string (length), b });
    }
    // A length of 1 covers only the zero byte, leaving no text to parse.
    cases.push_back ({ "empty text", Bytes { 'V', 'C', '2', '!', 1, 0, 0, 0, 0 } });
    cases.push_back ({ "unclosed element", element ("<MYPLUGINSETTINGS dbInput=\"0.25\">") });
    cases.push_back ({ "not XML", envelope ("dbInput=0.25") });
    {
        auto b = valid;
        putLength (b, (std::int32_t) valid.size() * 2);
        b.resize (b.size() - 12); // cut inside the element; the length still claims more
        cases.push_back ({ "truncated, length beyond the data", b });
    }
    {
        // A whole saved state cut short where a project file written out only in part would end.
        BriscaAudioProcessor source;
        const auto saved = save (source);
        const std::string text (saved.begin() + 8, saved.end() - 1);
        // The cuts fall after a whole attribute, inside a quoted value, after an attribute and its
        // space, and between the closing quote and slash, so every cut leaves an unclosed element.
        for (const char* cutAfter : { " dbSideChain=\"0\"", " dbWet=\"", " dbLimit=\"0\" ", "\"/" })
        {
            const auto at = text.find (cutAfter);
            ASSERT_NE (std::string::npos, at) << cutAfter;
            const auto cut = text.substr (0, at + std::strlen (cutAfter));
            // Each cut is tried twice: wrapped with a length that matches the shorter text, and as
            // the saved block merely shortened, with a length that still counts the whole text.
            cases.push_back ({ "cut after '" + std::string (cutAfter) + "'", envelope (cut) });
            auto sized = saved; // the stored length is whole, the host hands over fewer bytes
            sized.resize (8 + cut.size());
            cases.push_back ({ "block of " + std::to_string (sized.size()) + " bytes", sized });
        }
    }
    cases.push_back ({ "other root tag", element ("<PARAMETERS dbInput=\"0.25\" dbLimit=\"1\"/>") });
    cases.push_back ({ "another plug-in's XML", element ("<PLUGINSTATE><PARAM id=\"dbInput\" value=\"0.25\"/></PLUGINSTATE>") });

    for (const auto& [label, block] : cases)
    {
        SCOPED_TRACE (label);
        // Both flag values are tried, showing that a refusal leaves the flag as it was rather than
        // clearing or setting it.
        for (bool flag : { false, true })
        {
            BriscaAudioProcessor p;
            p.stateRestored = flag;
            const auto before = valueBits (p);
            NotificationRecorder recorder (p);
            // The empty case passes a null pointer with size zero.
            p.setStateInformation (block.empty() ? nullptr : block.data(), (int) block.size());
            EXPECT_EQ (before, valueBits (p));
            EXPECT_TRUE (recorder.events.empty()) << recorder.ids();
            EXPECT_EQ (flag, p.stateRestored);
        }
        // A fresh processor gets the refused block, then program 5 must still apply its dbLimit of
        // 1 and dbOutput of 0.587.
        BriscaAudioProcessor p;
        restore (p, block);
        p.setCurrentProgram (5); // Bass: applies, as no restore happened
        EXPECT_EQ (1.0f, value (p, "dbLimit"));
        EXPECT_EQ (0.587f, value (p, "dbOutput"));
    }
}

TEST (SavedState, SizeArgumentBoundsTheRead)
{
    BriscaAudioProcessor p;
    const auto valid = element ("<MYPLUGINSETTINGS dbInput=\"0.25\"/>");
    const auto before = valueBits (p);
    // A negative size, zero, and eight bytes covering only magic and length are each refused, even
    // though the pointer is valid.
    for (int size : { -1, 0, 8 })
        p.setStateInformation (valid.data(), size);
    EXPECT_EQ (before, valueBits (p));
    EXPECT_FALSE (p.stateRestored);
}
