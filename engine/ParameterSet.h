#pragma once

#include <cmath>

// The sixteen parameters as the host sees them (index order), with their names and defaults,
// their place in the saved state, and the plain-unit formulas shared by the tools.
namespace brisca
{
enum class ParamKind { toggle, continuous };

struct ParamInfo
{
    const char* id;
    const char* name;
    ParamKind kind;
    float defaultValue; // normalised, or 0/1 for switches
    int savedAt;        // attribute position in the saved state: hosts keep that text in their
                        // projects, so it never changes (dbWet comes before dbMSInput)
    const char* hint;   // what it does, for hosts that show a parameter's description
};

inline constexpr ParamInfo parameterTable[] = {
    { "dbEnable",    "Enable",     ParamKind::toggle,      1.0f,        0,  "off passes the audio through untouched" },
    { "dbSideChain", "Side Chain", ParamKind::toggle,      0.0f,        1,  "on: the detector listens to the side-chain input" },
    { "dbHPEnable",  "HP Enable",  ParamKind::toggle,      0.0f,        2,  "on: the band above HP bypasses the compressor" },
    { "dbInput",     "Input",      ParamKind::continuous,  0.5f,        3,  "gain before the compressor" },
    { "dbRMS",       "RMS-PEAK",   ParamKind::continuous,  0.0f,        4,  "0 peak, 100 RMS detection" },
    { "dbWide",      "WIDE",       ParamKind::continuous,  0.0f,        5,  "stereo width above 200 Hz" },
    { "dbHP",        "HP",         ParamKind::continuous,  0.0f,        6,  "split frequency of HP Enable" },
    { "dbKnee",      "Knee",       ParamKind::continuous,  0.0f,        7,  "width of the soft knee" },
    { "dbRatio",     "Ratio",      ParamKind::continuous,  0.47368422f, 8,  "below 1 expands" },
    { "dbThreshold", "Threshold",  ParamKind::continuous,  0.5011872f,  9,  "" },
    { "dbAttack",    "Attack",     ParamKind::continuous,  0.0198f,     10, "" },
    { "dbRelease",   "Release",    ParamKind::continuous,  0.26663333f, 11, "" },
    { "dbOutput",    "Output",     ParamKind::continuous,  0.5f,        12, "gain after the compressor" },
    { "dbLimit",     "Limit",      ParamKind::toggle,      0.0f,        13, "on: output limiter at -0.1 dB" },
    { "dbMSInput",   "M/S Input",  ParamKind::toggle,      0.0f,        15, "on: stereo processed as mid/side" },
    { "dbWet",       "Wet",        ParamKind::continuous,  1.0f,        14, "share of the processed signal" },
};

// A switch counts as on from 0.5 up; every reader uses this same test.
inline bool isOn (float value) noexcept { return value >= 0.5f; }

// Plain unit of a continuous parameter: the quantity the normalised value stands for, with the
// inverse used to turn a typed plain value back into a normalised one.
struct PlainUnit
{
    const char* id;
    const char* unit;  // short unit text, empty for pure numbers
    double minPlain;
    double maxPlain;
    double (*toPlain) (double v);
    double (*fromPlain) (double x);
};

inline constexpr PlainUnit plainUnits[] = {
    { "dbInput",     "dB", -20.0,   20.0, [] (double v) { return 40.0 * v - 20.0; },   [] (double x) { return (x + 20.0) / 40.0; } },
    { "dbRMS",       "",     0.0,  100.0, [] (double v) { return 100.0 * v; },         [] (double x) { return x / 100.0; } },
    { "dbWide",      "",     0.0,  100.0, [] (double v) { return 100.0 * v; },         [] (double x) { return x / 100.0; } },
    { "dbHP",        "Hz",  50.0, 2000.0, [] (double v) { return 1950.0 * v + 50.0; }, [] (double x) { return (x - 50.0) / 1950.0; } },
    { "dbKnee",      "dB",   0.0,   48.0, [] (double v) { return 48.0 * v; },          [] (double x) { return x / 48.0; } },
    { "dbRatio",     "",     0.5,   20.0, [] (double v) { return 19.5 * v + 0.5; },    [] (double x) { return (x - 0.5) / 19.5; } },
    { "dbThreshold", "dB", -40.0,    0.0, [] (double v) { return 20.0 * std::log10 (0.99 * v + 0.01); },
                                          [] (double x) { return (std::pow (10.0, x / 20.0) - 0.01) / 0.99; } },
    { "dbAttack",    "ms",   0.0,  100.0, [] (double v) { return 100.0 * v; },         [] (double x) { return x / 100.0; } },
    { "dbRelease",   "ms",   0.0,  300.0, [] (double v) { return 300.0 * v; },         [] (double x) { return x / 300.0; } },
    { "dbOutput",    "dB", -20.0,   20.0, [] (double v) { return 40.0 * v - 20.0; },   [] (double x) { return (x + 20.0) / 40.0; } },
    { "dbWet",       "",     0.0,  100.0, [] (double v) { return 100.0 * v; },         [] (double x) { return x / 100.0; } },
};
} // namespace brisca
