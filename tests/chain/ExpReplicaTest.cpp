#include "ChainKernel.h"
#include "EngineConstants.h"
#include "ExpReplica.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

// The kernel takes its gains' exp with libm's own arithmetic in vector lanes, where libm was
// seen to run that arithmetic. These tests hold the replica to libm on a sample of the inputs
// the chain produces; bench/exp_replica_proof runs the long comparison.
namespace
{
std::uint64_t bitsOf (double x)
{
    std::uint64_t b;
    std::memcpy (&b, &x, sizeof b);
    return b;
}

double fromBits (std::uint64_t b)
{
    double x;
    std::memcpy (&x, &b, sizeof x);
    return x;
}

// The gain stage as the literal chain computes it, one libm call per value.
double literalGain (double smoothedDb, bool limitToUnity)
{
    const double gainDb = -160.0 > -smoothedDb ? -160.0 : -smoothedDb;
    const double g = std::exp (gainDb / 20.0 * ln10Single);
    return (limitToUnity && g > 1.0) ? 1.0 : g;
}

// Attack-smoothed reductions as the chain produces them: anything from -250 to 250 dB, tiny
// ones as a reduction decays, exact zeros, and edges of the gain stage's own cases.
std::vector<double> sampleReductions (int count)
{
    std::mt19937_64 rng (42);
    std::uniform_real_distribution<double> wide (-250.0, 250.0), exponent (-307.0, 2.5), unit (0.0, 1.0);
    std::vector<double> values { 0.0, -0.0, 160.0, -160.0, 160.00000000000003, DBL_MIN, -DBL_MIN, 1e-17, -1e-17,
                                 5000.0, -5000.0, 4446.0, -4446.0, std::numeric_limits<double>::quiet_NaN() };
    while (static_cast<int> (values.size()) < count)
    {
        const double tiny = std::pow (10.0, exponent (rng)) * (unit (rng) < 0.5 ? -1.0 : 1.0);
        values.push_back (unit (rng) < 0.5 ? wide (rng) : tiny);
    }
    return values;
}

const char* isaName (ChainKernelIsa isa)
{
    const char* names[] = { "SSE2", "AVX", "AVX2" };
    return names[static_cast<int> (isa)];
}
} // namespace

// 2^(i/128) = H (1 + T): H is 2^(i/128) rounded to double, T the rest, as a long double
// evaluation says to its own precision.
TEST (ExpReplicaTable, HoldsTheRoundedPowersOfTwoAndTheirTails)
{
    for (int i = 0; i < 128; ++i)
    {
        SCOPED_TRACE (i);
        const double h = fromBits (expReplica::table[2 * i + 1] + (static_cast<std::uint64_t> (i) << 45));
        const double t = fromBits (expReplica::table[2 * i]);
        const long double exact = exp2l (i / 128.0L);
        EXPECT_EQ (static_cast<double> (exact), h);
        EXPECT_NEAR (static_cast<double> (exact / h - 1.0L), t, 1e-18);
    }
}

// Whatever the probe concluded about libm must hold on inputs it never saw.
TEST (ExpReplicaProbe, AgreesWithLibmBeyondItsProbes)
{
    const auto arithmetic = expReplica::platformArithmetic();
    if (arithmetic == expReplica::Arithmetic::unknown)
        GTEST_SKIP() << "libm's exp is not one the replicas were checked against";
    std::mt19937_64 rng (7);
    std::uniform_real_distribution<double> x (-30.0, 30.0);
    for (int i = 0; i < 200000; ++i)
    {
        const double v = x (rng);
        const double replica = arithmetic == expReplica::Arithmetic::fused ? expReplica::fusedRounding (v) : expReplica::separateRounding (v);
        ASSERT_EQ (bitsOf (std::exp (v)), bitsOf (replica)) << v;
    }
}

// The gain stage of every build the processor can run, with libm and with the replica libm
// runs, against one libm call per value.
TEST (ExpReplicaGains, EveryBuildAndPathGivesLibmsBits)
{
    const auto reductions = sampleReductions (400003); // not a multiple of the vector width
    std::vector<double> gains (reductions.size());
    const ChainExpPath before = chainExpPath();
    for (auto path : { ChainExpPath::libm, ChainExpPath::separateRounding, ChainExpPath::fusedRounding })
    {
        if (! setChainExpPath (path))
            continue; // not what this libm computes
        for (auto isa : { ChainKernelIsa::sse2, ChainKernelIsa::avx, ChainKernelIsa::avx2 })
        {
            if (! chainKernelIsaAvailable (isa))
                continue;
            for (bool limit : { true, false })
            {
                SCOPED_TRACE (std::string (isaName (isa)) + " path " + std::to_string (static_cast<int> (path)) + (limit ? " limited" : ""));
                gainsOfReductions (isa, path, reductions.data(), gains.data(), static_cast<int> (reductions.size()), limit);
                for (size_t i = 0; i < reductions.size(); ++i)
                    ASSERT_EQ (bitsOf (literalGain (reductions[i], limit)), bitsOf (gains[i])) << "reduction " << reductions[i];
            }
        }
    }
    setChainExpPath (before);
}
