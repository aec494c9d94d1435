/*
 * A googletest fixture builds one lilv world per suite, limited to the build's bundle directory
 * and /usr/lib/lv2, finds the plug-in by its URI and forces its data files to load so that queries
 * on the whole world see them. Every test then reads the description the way a host would: some
 * through lilv's plug-in and port calls, others as raw triples through object, which returns the
 * first object of a subject and predicate, and holds, which asks whether a triple exists. The
 * world and plug-in pointers are static and shared by all tests, and SetUp stops a test early when
 * no plug-in was found.
 */
#include <lilv/lilv.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The built LV2 bundle as a host reads it through lilv: class, side-chain ports and group,
// licence, no invented mailbox, and every parameter with a tooltip and decimal ranges.
namespace
{
// Namespace prefixes: each is joined to a local name to form a full URI, as in lv2 +
// "CompressorPlugin".
const std::string lv2 = "http://lv2plug.in/ns/lv2core#";
const std::string pg = "http://lv2plug.in/ns/ext/port-groups#";
const std::string rdfs = "http://www.w3.org/2000/01/rdf-schema#";
// Adjacent string literals join here, so plug + "dbInput" names a resource inside the plug-in's
// own namespace.
const std::string plug = BRISCA_LV2_URI ":";

class Bundle : public ::testing::Test
{
protected:
    // Runs once before the suite's first test, so the directory scan and bundle loading happen a
    // single time for all tests.
    static void SetUpTestSuite()
    {
        world = lilv_world_new();
        // Only this bundle and the LV2 schemas: no installed copy may stand in for the build.
        LilvNode* path = lilv_new_string (world, BRISCA_LV2_DIR ":/usr/lib/lv2");
        // The path option has to be set before lilv_world_load_all, because that call decides
        // which directories are scanned.
        lilv_world_set_option (world, LILV_OPTION_LV2_PATH, path);
        lilv_node_free (path);
        lilv_world_load_all (world);
        LilvNode* uri = lilv_new_uri (world, BRISCA_LV2_URI);
        // The plug-in belongs to the world and is never freed on its own; it stays null when no
        // bundle has the URI, and SetUp reports that.
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
        lilv_node_free (uri);
        // lilv reads a plug-in's data files on first use of the plug-in; the queries on the world
        // below need them read.
        if (plugin != nullptr)
            lilv_plugin_get_num_ports (plugin);
    }

    // Freeing the world also ends the life of plugin, so no test may run after this.
    static void TearDownTestSuite() { lilv_world_free (world); }

    // The assertion ends each test before it can dereference a null plugin.
    void SetUp() override { ASSERT_NE (nullptr, plugin) << "no bundle in " BRISCA_LV2_DIR " has " BRISCA_LV2_URI; }

    // The first object of (subject, predicate, ?), owned by the test.
    struct Node
    {
        // Null when the query found no object.
        LilvNode* node;
        ~Node() { lilv_node_free (node); }
        explicit operator bool() const { return node != nullptr; }
        // A missing node gives an empty string, so a comparison fails with a readable value
        // instead of crashing.
        std::string text() const { return node != nullptr ? lilv_node_as_string (node) : ""; }
    };

    // The null object is a wildcard, so lilv_world_get returns the first matching object, which
    // the returned Node then owns; the subject and predicate nodes are freed before returning.
    static Node object (const std::string& subject, const std::string& predicate)
    {
        LilvNode* s = lilv_new_uri (world, subject.c_str());
        LilvNode* p = lilv_new_uri (world, predicate.c_str());
        Node result { lilv_world_get (world, s, p, nullptr) };
        lilv_node_free (s);
        lilv_node_free (p);
        return result;
    }

    // All three terms are built as URIs, so this can only ask about triples whose object is a
    // resource, not a literal.
    static bool holds (const std::string& subject, const std::string& predicate, const std::string& objectUri)
    {
        LilvNode* s = lilv_new_uri (world, subject.c_str());
        LilvNode* p = lilv_new_uri (world, predicate.c_str());
        LilvNode* o = lilv_new_uri (world, objectUri.c_str());
        const bool found = lilv_world_ask (world, s, p, o);
        lilv_node_free (s);
        lilv_node_free (p);
        lilv_node_free (o);
        return found;
    }

    static inline LilvWorld* world = nullptr;
    static inline const LilvPlugin* plugin = nullptr;
};
} // namespace

TEST_F (Bundle, IsFiledAsACompressorUnderItsLicenceWithoutAnInventedMailbox)
{
    // The class is compared as its full URI.
    EXPECT_EQ (lv2 + "CompressorPlugin", lilv_node_as_uri (lilv_plugin_class_get_uri (lilv_plugin_get_class (plugin))));
    EXPECT_TRUE (holds (BRISCA_LV2_URI, "http://www.w3.org/1999/02/22-rdf-syntax-ns#type", lv2 + "Plugin"));
    EXPECT_EQ ("http://spdx.org/licenses/GPL-3.0-only", object (BRISCA_LV2_URI, "http://usefulinc.com/ns/doap#license").text());
    // Null means the description gives no author email; gtest streams the message only when the
    // expectation fails, which shows any email that was found.
    LilvNode* email = lilv_plugin_get_author_email (plugin);
    EXPECT_EQ (nullptr, email) << lilv_node_as_string (email);
    lilv_node_free (email);
    // The temporary Node takes ownership of the name node and frees it at the end of the
    // statement.
    EXPECT_EQ ("HALVANE-AUDIO", Node { lilv_plugin_get_author_name (plugin) }.text());
}

TEST_F (Bundle, AudioPortsSayWhatTheyAreAndTheSideChainIsMarked)
{
    // One row per audio port: its symbol, the name a host shows, the local name of its group, and
    // whether it is flagged as a side chain.
    struct PortRow
    {
        const char* symbol;
        const char* name;
        const char* group;
        bool sideChain;
    };
    const PortRow rows[] = {
        { "audio_in_1",  "Input L",     "input_group_1",  false },
        { "audio_in_2",  "Input R",     "input_group_1",  false },
        { "audio_in_3",  "Sidechain L", "input_group_2",  true },
        { "audio_in_4",  "Sidechain R", "input_group_2",  true },
        { "audio_out_1", "Output L",    "output_group_1", false },
        { "audio_out_2", "Output R",    "output_group_1", false },
    };
    // Built once outside the loop and freed after it.
    LilvNode* isSideChain = lilv_new_uri (world, (lv2 + "isSideChain").c_str());
    LilvNode* groupPredicate = lilv_new_uri (world, (pg + "group").c_str());
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.symbol);
        LilvNode* symbol = lilv_new_string (world, row.symbol);
        // The port pointer belongs to the plug-in; only the symbol node has to be freed.
        const LilvPort* port = lilv_plugin_get_port_by_symbol (plugin, symbol);
        lilv_node_free (symbol);
        ASSERT_NE (nullptr, port);
        EXPECT_EQ (row.name, Node { lilv_port_get_name (plugin, port) }.text());
        EXPECT_EQ (row.sideChain, lilv_port_has_property (plugin, port, isSideChain));
        // The returned collection is owned by the test; each port must belong to exactly one
        // group.
        LilvNodes* groups = lilv_port_get_value (plugin, port, groupPredicate);
        ASSERT_EQ (1u, lilv_nodes_size (groups));
        EXPECT_EQ (plug + row.group, lilv_node_as_uri (lilv_nodes_get_first (groups)));
        lilv_nodes_free (groups);
    }
    lilv_node_free (isSideChain);
    lilv_node_free (groupPredicate);

    // The side-chain group is labelled and belongs to the main input group.
    EXPECT_TRUE (holds (BRISCA_LV2_URI, pg + "mainInput", plug + "input_group_1"));
    // Ties the side-chain group to the main input group.
    EXPECT_TRUE (holds (plug + "input_group_2", pg + "sideChainOf", plug + "input_group_1"));
    // The label is checked under both rdfs:label and lv2:name.
    EXPECT_EQ ("Sidechain", object (plug + "input_group_2", rdfs + "label").text());
    EXPECT_EQ ("Sidechain", object (plug + "input_group_2", lv2 + "name").text());
}

TEST_F (Bundle, EveryParameterHasATooltipAndDecimalRanges)
{
    struct ParameterRow
    {
        const char* id;
        const char* comment;
        double defaultValue; // after the 0.001 grid snap
    };
    const ParameterRow rows[] = {
        { "dbEnable",    "Enable: on or off; off passes the audio through untouched", 1.0 },
        { "dbSideChain", "Side Chain: on or off; on: the detector listens to the side-chain input", 0.0 },
        { "dbHPEnable",  "HP Enable: on or off; on: the band above HP bypasses the compressor", 0.0 },
        { "dbInput",     "Input: -20 to 20 dB, gain before the compressor", 0.5 },
        { "dbRMS",       "RMS-PEAK: 0 to 100, 0 peak, 100 RMS detection", 0.0 },
        { "dbWide",      "WIDE: 0 to 100, stereo width above 200 Hz", 0.0 },
        { "dbHP",        "HP: 50 to 2000 Hz, split frequency of HP Enable", 0.0 },
        { "dbKnee",      "Knee: 0 to 48 dB, width of the soft knee", 0.0 },
        { "dbRatio",     "Ratio: 0.5 to 20, below 1 expands", 0.474 },
        { "dbThreshold", "Threshold: -40 to 0 dB", 0.501 },
        { "dbAttack",    "Attack: 0 to 100 ms", 0.02 },
        { "dbRelease",   "Release: 0 to 300 ms", 0.267 },
        { "dbOutput",    "Output: -20 to 20 dB, gain after the compressor", 0.5 },
        { "dbLimit",     "Limit: on or off; on: output limiter at -0.1 dB", 0.0 },
        { "dbMSInput",   "M/S Input: on or off; on: stereo processed as mid/side", 0.0 },
        { "dbWet",       "Wet: 0 to 100, share of the processed signal", 1.0 },
    };
    // For each parameter the tooltip must match exactly, and default, minimum and maximum must
    // each be present as decimals.
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        const auto subject = plug + row.id;
        EXPECT_EQ (row.comment, object (subject, rdfs + "comment").text());
        // Every parameter's range is the normalised 0 to 1, whatever unit its tooltip names.
        for (const auto& [predicate, expected] : { std::pair { "default", row.defaultValue }, { "minimum", 0.0 }, { "maximum", 1.0 } })
        {
            const auto value = object (subject, lv2 + predicate);
            ASSERT_TRUE (value) << predicate;
            // An integer literal would be an xsd:integer, which linters and some hosts refuse.
            EXPECT_TRUE (lilv_node_is_float (value.node)) << predicate << " " << value.text();
            // The 1e-6 tolerance absorbs the float conversion of decimal literals such as 0.474.
            EXPECT_NEAR (expected, lilv_node_as_float (value.node), 1e-6) << predicate;
        }
    }

    // The switches' off and on scale points are decimals too.
    LilvNode* scalePoint = lilv_new_uri (world, (lv2 + "scalePoint").c_str());
    // rdf:value is the number attached to each scale point.
    LilvNode* value = lilv_new_uri (world, "http://www.w3.org/1999/02/22-rdf-syntax-ns#value");
    for (const char* id : { "dbEnable", "dbSideChain", "dbHPEnable", "dbLimit", "dbMSInput" })
    {
        LilvNode* subject = lilv_new_uri (world, (plug + id).c_str());
        // Each switch must have exactly two scale points, and each of them must carry a decimal
        // value.
        LilvNodes* points = lilv_world_find_nodes (world, subject, scalePoint, nullptr);
        EXPECT_EQ (2u, lilv_nodes_size (points)) << id;
        LILV_FOREACH (nodes, i, points)
        {
            // The object is looked up on the scale-point node itself, and the test frees the
            // result.
            LilvNode* number = lilv_world_get (world, lilv_nodes_get (points, i), value, nullptr);
            EXPECT_TRUE (number != nullptr && lilv_node_is_float (number)) << id;
            lilv_node_free (number);
        }
        lilv_nodes_free (points);
        lilv_node_free (subject);
    }
    lilv_node_free (scalePoint);
    lilv_node_free (value);
}
