#include "ChainKernel.h"
#include "EngineConstants.h"
#include "ExpReplica.h"

#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>
#ifdef __GLIBC__
#include <gnu/libc-version.h>
#endif

// The long comparison behind the kernel's exp replica: the gain stage of every build this
// processor can run, on the exp path the kernel takes with the libm it finds, against one libm
// call per value, over hundreds of millions of attack-smoothed reductions spanning what the
// chain produces. With --all-libm-variants it runs again under GLIBC_TUNABLES settings that
// make glibc take its AVX and its SSE2 exp, which round separately, where it took the FMA one.
//
//   exp_replica_proof [--inputs N] [--all-libm-variants]
//
// Exit status 0 when every gain matched, 1 at the first mismatch.
namespace
{
std::uint64_t bitsOf (double x)
{
    std::uint64_t b;
    std::memcpy (&b, &x, sizeof b);
    return b;
}

double literalGain (double smoothedDb, bool limitToUnity)
{
    const double gainDb = -160.0 > -smoothedDb ? -160.0 : -smoothedDb;
    const double g = std::exp (gainDb / 20.0 * ln10Single);
    return (limitToUnity && g > 1.0) ? 1.0 : g;
}

const char* pathName (ChainExpPath p)
{
    return p == ChainExpPath::fusedRounding ? "fused-rounding replica" : p == ChainExpPath::separateRounding ? "separate-rounding replica" : "libm";
}

// Reductions as the chain produces them, in three equal parts: uniform over -250 .. 250 dB
// (every gain from the -160 dB floor to +250 dB of expansion), magnitudes spread evenly over
// the decades from the smallest normal number to 300 dB (a decaying reduction passes through
// all of them), and an even sweep of -1 .. 1 dB in steps of 2^-40 dB around the common small
// reductions.
void fill (std::vector<double>& out, std::uint64_t first, std::mt19937_64& rng, std::uint64_t total)
{
    std::uniform_real_distribution<double> wide (-250.0, 250.0), decade (-307.65, 2.48), unit (0.0, 1.0);
    const std::uint64_t third = total / 3;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const std::uint64_t n = first + i;
        if (n < third)
            out[i] = wide (rng);
        else if (n < 2 * third)
            out[i] = std::pow (10.0, decade (rng)) * (unit (rng) < 0.5 ? -1.0 : 1.0);
        else
            out[i] = -1.0 + static_cast<double> (n - 2 * third) * 0x1p-40;
    }
}

int prove (std::uint64_t total)
{
    const ChainExpPath path = chainExpPath();
    const char* tunables = std::getenv ("GLIBC_TUNABLES");
#ifdef __GLIBC__
    const char* version = gnu_get_libc_version();
#else
    const char* version = "not glibc";
#endif
    std::printf ("libc %s, GLIBC_TUNABLES=%s: the kernel takes exp from the %s\n", version, tunables ? tunables : "(unset)",
                 pathName (path));

    const ChainKernelIsa isas[] = { ChainKernelIsa::sse2, ChainKernelIsa::avx, ChainKernelIsa::avx2 };
    const char* isaNames[] = { "SSE2", "AVX", "AVX2" };
    std::vector<double> reductions (1 << 20), gains (reductions.size());
    for (int i = 0; i < 3; ++i)
    {
        if (! chainKernelIsaAvailable (isas[i]))
            continue;
        // The fused replica exists only in the AVX2 build; elsewhere that path is libm itself.
        const bool replica = path == ChainExpPath::separateRounding || (path == ChainExpPath::fusedRounding && isas[i] == ChainKernelIsa::avx2);
        std::mt19937_64 rng (2024);
        std::uint64_t done = 0, mismatches = 0;
        while (done < total)
        {
            const auto count = static_cast<int> (std::min<std::uint64_t> (reductions.size(), total - done));
            reductions.resize (static_cast<size_t> (count));
            fill (reductions, done, rng, total);
            const bool limit = (done / reductions.size()) % 2 == 0;
            gainsOfReductions (isas[i], path, reductions.data(), gains.data(), count, limit);
            for (int j = 0; j < count; ++j)
                if (bitsOf (gains[static_cast<size_t> (j)]) != bitsOf (literalGain (reductions[static_cast<size_t> (j)], limit)))
                {
                    if (mismatches++ == 0)
                        std::printf ("  MISMATCH in the %s build: reduction %a dB\n", isaNames[i], reductions[static_cast<size_t> (j)]);
                }
            done += static_cast<std::uint64_t> (count);
        }
        std::printf ("  %-4s build, %s: %" PRIu64 " reductions, %" PRIu64 " mismatches\n", isaNames[i],
                     replica ? pathName (path) : "libm (no replica in this build)", done, mismatches);
        if (mismatches != 0)
            return 1;
    }
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    std::uint64_t total = 300000000;
    bool allVariants = false;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--inputs") == 0 && i + 1 < argc)
            total = std::strtoull (argv[++i], nullptr, 10);
        else if (std::strcmp (argv[i], "--all-libm-variants") == 0)
            allVariants = true;
    }
    if (! allVariants)
        return prove (total);

    // This run as it is, then under the tunables that make glibc take its AVX and its SSE2 exp.
    int status = prove (total);
    char self[4096] = {};
    if (readlink ("/proc/self/exe", self, sizeof self - 1) <= 0)
        return 1;
    for (const char* hwcaps : { "glibc.cpu.hwcaps=-AVX2,-FMA", "glibc.cpu.hwcaps=-AVX2,-FMA,-AVX" })
    {
        std::fflush (stdout);
        const std::string command = std::string ("GLIBC_TUNABLES=") + hwcaps + " '" + self + "' --inputs " + std::to_string (total);
        status |= std::system (command.c_str()) != 0;
    }
    return status;
}
