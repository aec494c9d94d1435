#pragma once

#include "Units.h"

// The sixteen parameters as the host sees them (index order), with their names and defaults,
// their place in the saved state, and the plain-unit formulas shared by the tools.
namespace brisca
{
enum class ParamKind { toggle, continuous };

// The quantity a continuous parameter's normalised value stands for: its unit and range, and
// the conversions both ways (the named ones of Units.h, with their exact arithmetic).
struct PlainUnit
{
    const char* unit; // short unit text, empty for pure numbers
    double minPlain;
    double maxPlain;
    double (*toPlain) (float v);
    double (*fromPlain) (double x);
};

struct ParamInfo
{
    const char* id;
    const char* name;
    ParamKind kind;
    float defaultValue; // normalised, or 0/1 for switches
    int savedAt;        // attribute position in the saved state: hosts keep that text in their
                        // projects, so it never changes (dbWet comes before dbMSInput)
    const char* hint;   // what it does, for hosts that show a parameter's description
    PlainUnit plain;    // continuous parameters only
};

namespace plain
{
// The conversions as the table needs them, normalised value to unit and back.
using namespace units;
inline double gain (float v) { return gainDb (v); }
inline double threshold (float v) { return thresholdDb (v); }
inline double split (float v) { return splitHz (v); }
inline double ratioOf (float v) { return ratio (v); }
inline double knee (float v) { return kneeDb (v); }
inline double attack (float v) { return attackMs (v); }
inline double release (float v) { return releaseMs (v); }
inline double share (float v) { return percent (v); }
inline constexpr PlainUnit none { "", 0.0, 0.0, nullptr, nullptr };
} // namespace plain

inline constexpr ParamInfo parameterTable[] = {
    { "dbEnable",    "Enable",     ParamKind::toggle,      1.0f,        0,  "off passes the audio through untouched",           plain::none },
    { "dbSideChain", "Side Chain", ParamKind::toggle,      0.0f,        1,  "on: the detector listens to the side-chain input", plain::none },
    { "dbHPEnable",  "HP Enable",  ParamKind::toggle,      0.0f,        2,  "on: the band above HP bypasses the compressor",    plain::none },
    { "dbInput",     "Input",      ParamKind::continuous,  0.5f,        3,  "gain before the compressor",       { "dB", -20.0, 20.0,   plain::gain,      units::fromGainDb } },
    { "dbRMS",       "RMS-PEAK",   ParamKind::continuous,  0.0f,        4,  "0 peak, 100 RMS detection",        { "",   0.0,   100.0,  plain::share,     units::fromPercent } },
    { "dbWide",      "WIDE",       ParamKind::continuous,  0.0f,        5,  "stereo width above 200 Hz",        { "",   0.0,   100.0,  plain::share,     units::fromPercent } },
    { "dbHP",        "HP",         ParamKind::continuous,  0.0f,        6,  "split frequency of HP Enable",     { "Hz", 50.0,  2000.0, plain::split,     units::fromSplitHz } },
    { "dbKnee",      "Knee",       ParamKind::continuous,  0.0f,        7,  "width of the soft knee",           { "dB", 0.0,   48.0,   plain::knee,      units::fromKneeDb } },
    { "dbRatio",     "Ratio",      ParamKind::continuous,  0.47368422f, 8,  "below 1 expands",                  { "",   0.5,   20.0,   plain::ratioOf,   units::fromRatio } },
    { "dbThreshold", "Threshold",  ParamKind::continuous,  0.5011872f,  9,  "",                                 { "dB", -40.0, 0.0,    plain::threshold, units::fromThresholdDb } },
    { "dbAttack",    "Attack",     ParamKind::continuous,  0.0198f,     10, "",                                 { "ms", 0.0,   100.0,  plain::attack,    units::fromAttackMs } },
    { "dbRelease",   "Release",    ParamKind::continuous,  0.26663333f, 11, "",                                 { "ms", 0.0,   300.0,  plain::release,   units::fromReleaseMs } },
    { "dbOutput",    "Output",     ParamKind::continuous,  0.5f,        12, "gain after the compressor",        { "dB", -20.0, 20.0,   plain::gain,      units::fromGainDb } },
    { "dbLimit",     "Limit",      ParamKind::toggle,      0.0f,        13, "on: output limiter at -0.1 dB",    plain::none },
    { "dbMSInput",   "M/S Input",  ParamKind::toggle,      0.0f,        15, "on: stereo processed as mid/side", plain::none },
    { "dbWet",       "Wet",        ParamKind::continuous,  1.0f,        14, "share of the processed signal",    { "",   0.0,   100.0,  plain::share,     units::fromPercent } },
};

// The row of a parameter ID, or nullptr.
inline const ParamInfo* findParameterInfo (const char* id)
{
    for (const auto& info : parameterTable)
    {
        const char *a = info.id, *b = id;
        while (*a != 0 && *a == *b)
            ++a, ++b;
        if (*a == *b)
            return &info;
    }
    return nullptr;
}

// A switch counts as on from 0.5 up; every reader uses this same test.
inline bool isOn (float value) noexcept { return value >= 0.5f; }
} // namespace brisca
