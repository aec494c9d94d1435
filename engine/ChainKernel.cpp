/*
 * Picks, once when the library loads, the widest kernel build the processor can run and the exp
 * path that matches libm's observed arithmetic; the setters refuse whatever the processor or that
 * check does not allow. processChain repeats Compress's coefficient caching on the engine and
 * fetches the block's compressor constants from the memo. It then decides whether one gain can
 * serve both channels and whether the block is peak-only, and hands everything to the chosen
 * build's runChain. kneeBounds and designChannelFilters prepare the knee bounds and the crossover
 * sections the kernel reads.
 */
#include "ChainKernel.h"

#include "ChainConstants.h"
#include "ExpReplica.h"
#include "FlushToZero.h"
#include "StaticCurve.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace
{
// A bitwise comparison tells 0.0 from -0.0 and matches a NaN with an identical NaN, which == would
// not, so the shared test holds only for states that give identical bits.
bool sameBits (double a, double b) { return std::memcmp (&a, &b, sizeof (double)) == 0; }

bool processorHas (ChainKernelIsa isa)
{
    switch (isa)
    {
        // The AVX2 build also uses FMA, so the processor must have both.
        case ChainKernelIsa::avx2: return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
        case ChainKernelIsa::avx:  return __builtin_cpu_supports ("avx");
        case ChainKernelIsa::sse2: return true;
    }
    // Reached only for a value outside the enum.
    return false;
}

ChainKernelIsa widestIsa()
{
    // The widest build is tried first; SSE2 is treated as always present and is the fallback.
    for (auto isa : { ChainKernelIsa::avx2, ChainKernelIsa::avx })
        if (processorHas (isa))
            return isa;
    return ChainKernelIsa::sse2;
}

// libm's exp arithmetic, as far as it could be established; the replica of the fused variant
// also needs the processor's fused multiply-add, which libm only uses where AVX2 is there too.
ChainExpPath provenExpPath()
{
    switch (expReplica::platformArithmetic())
    {
        case expReplica::Arithmetic::separate: return ChainExpPath::separateRounding;
        case expReplica::Arithmetic::fused:
            // The fused replica exists only in the AVX2 build, so without AVX2 fused arithmetic
            // falls back to libm.
            return processorHas (ChainKernelIsa::avx2) ? ChainExpPath::fusedRounding : ChainExpPath::libm;
        case expReplica::Arithmetic::unknown: break;
    }
    return ChainExpPath::libm;
}

// Decided once when the library loads, before any audio thread runs.
struct Choice
{
    ChainKernelIsa isa = widestIsa();
    ChainExpPath proven = provenExpPath();
    // The exp path starts at the proven path; setChainExpPath can later switch it only to libm or
    // back.
    ChainExpPath exp = proven;
};
Choice choice;

// Below -0.105 dB (the start of the limiter's knee) nothing is reduced; the margin covers the
// rounding of log10 and of the arithmetic after it (errors around 1e-12 dB).
const double limiterBelow = std::pow (10.0, (-0.105 - boundaryMargin) / 20.0);
} // namespace

ChainKernelIsa chainKernelIsa() noexcept { return choice.isa; }
bool chainKernelIsaAvailable (ChainKernelIsa isa) noexcept { return processorHas (isa); }

void setChainKernelIsa (ChainKernelIsa isa) noexcept
{
    // An ISA the processor lacks is ignored and the current choice stays.
    if (processorHas (isa))
        choice.isa = isa;
}

ChainExpPath chainExpPath() noexcept { return choice.exp; }

bool setChainExpPath (ChainExpPath path) noexcept
{
    // Any path other than libm or the proven one is refused, and the current path stays.
    if (path != ChainExpPath::libm && path != choice.proven)
        return false;
    choice.exp = path;
    return true;
}

KneeBounds kneeBounds (double threshold, double kneeSpan) noexcept
{
    // Example: a threshold of -20 dB and a knee span of 6 dB give below ≈ 10^(-23/20) ≈ 0.0708 and
    // above ≈ 10^(-17/20) ≈ 0.141, each moved outward by the margin.
    KneeBounds b { std::pow (10.0, (threshold - 0.5 * kneeSpan - boundaryMargin) / 20.0),
                   std::pow (10.0, (threshold + 0.5 * kneeSpan + boundaryMargin) / 20.0) };
    // The negated test also catches NaN and a pow that underflows to 0. above may still be
    // infinite, which is why mayDropSmaller checks it.
    if (! (b.below > 0.0) || ! std::isfinite (b.below))
        b.below = 0.0; // no sane threshold: take the exact path everywhere
    return b;
}

void designChannelFilters (CCompress& e, ChainMemo& memo, int channels, double splitHz, double fs) noexcept
{
    // The design is memoised on crossover frequency, split frequency and sample rate, so sin and
    // cos are recomputed only when one of these changes.
    const FilterDesign& design = memo.filters.get ({ e.crossoverHz, splitHz, fs }, [] (const FilterKey& key) {
        // Two identical second-order Butterworth sections (Q = 1/sqrt 2) in series make a
        // fourth-order Linkwitz-Riley filter, -6 dB at the corner.
        FilterDesign d;
        {
            // Example: 1000 Hz at 48000 Hz gives w ≈ 0.1309 rad. Every coefficient is divided by
            // a0 = 1 + alpha, so a1 and a2 are stored normalised.
            const double w = key.crossoverHz * 6.283185307179586 / key.sampleRate;
            const double sn = std::sin (w), cs = std::cos (w);
            const double alpha = sn / 1.4142136573791504;
            const double n = 1.0 / (1.0 + alpha);
            const double b0 = (1.0 - cs) * n * 0.5;
            d.lowPass = { b0, b0 + b0, b0, cs * -2.0 * n, (1.0 - alpha) * n };
        }
        {
            const double w = key.splitHz * 6.283185307179586 / key.sampleRate;
            const double sn = std::sin (w), cs = std::cos (w);
            const double alpha = sn / 1.4142136573791504;
            const double n = 1.0 / (1.0 + alpha);
            const double b0 = (1.0 + cs) * n * 0.5;
            d.highPass = { b0, b0 * -2.0, b0, cs * -2.0 * n, (1.0 - alpha) * n };
        }
        return d;
    });

    // Each design is written into two consecutive sections, which form the series pair of the
    // fourth-order filter.
    auto setPair = [&] (int k, const SectionDesign& c) {
        for (int s = k; s < k + 2; ++s)
        {
            e.b0[s] = c.b0; e.b1[s] = c.b1; e.b2[s] = c.b2; e.a1[s] = c.a1; e.a2[s] = c.a2;
        }
    };
    // Channel 0 uses sections 0–1 (low-pass) and 2–3 (high-pass), and channel 1 uses sections
    // 8–11; the other sections are left as they are.
    for (int channel = 0; channel < channels; ++channel)
    {
        setPair (8 * channel, design.lowPass);
        setPair (8 * channel + 2, design.highPass);
    }
}

namespace
{
template <typename Sample>
void processSamples (CCompress& e, ChainMemo& memo, const ChainSettings& s, Sample* left, Sample* right,
                     const Sample* sideChain1, const Sample* sideChain2, int length) noexcept
{
    // What the block's first Compress call would do; the rest of the block sees the same.
    e.minGainDb = -160.0;
    // Mid/side gives partial linking at 0.5 and plain stereo gives full linking at 2.0, the two
    // cases Compress distinguishes.
    e.stereoLink = s.midSide ? 0.5 : 2.0;
    const double oldRate = e.cachedSampleRate;
    e.cachedSampleRate = s.sampleRate;
    // This is the same caching test as in Compress, so the coefficients, and the state left on the
    // engine for later Compress calls, are the ones Compress would produce.
    if (oldRate != s.sampleRate || e.cachedAttackMs != s.attackMs)
    {
        e.attackCoef = std::exp (-1000.0 / (s.sampleRate * s.attackMs));
        e.cachedAttackMs = s.attackMs;
    }
    if (oldRate != s.sampleRate || e.cachedReleaseMs != s.releaseMs)
    {
        e.releaseCoef = std::exp (-1000.0 / (s.sampleRate * s.releaseMs));
        e.cachedReleaseMs = s.releaseMs;
    }
    // The limiter coefficients are refreshed only while limiting is on and the rate has changed.
    if (s.limit && e.limiterSampleRate != s.sampleRate)
    {
        e.limiterAttackCoef = std::exp (-1000.0 / (0.001 * s.sampleRate));
        e.limiterReleaseCoef = std::exp (-1000.0 / (50.0 * s.sampleRate));
        e.limiterSampleRate = s.sampleRate;
    }

    ChainConstants k; // every field set below
    // The key holds every input the lambda reads. Its last entry encodes 0 for mono, 1 for stereo
    // and 2 for mid/side, which decides mayDropSmaller and, through stereoLink, partialShare.
    const CompressorKey key { s.thresholdDb, s.kneeDb, s.ratio, s.rmsAmount, s.attackMs, s.sampleRate, e.attackCoef, e.releaseCoef,
                              static_cast<double> (e.rmsWindowLength), s.stereo ? (s.midSide ? 2.0 : 1.0) : 0.0 };
    static_cast<CompressorConstants&> (k) = memo.compressor.get (key, [&] (const CompressorKey&) {
        CompressorConstants c;
        c.threshold = flushToZero (s.thresholdDb);
        c.kneeSpan = staticCurve::kneeSpan (s.kneeDb);
        c.slope = staticCurve::slope (s.ratio);
        c.ratio = s.ratio;
        c.windowLength = static_cast<double> (e.rmsWindowLength);
        c.rms = s.rmsAmount;
        c.peakShare = 1.0 - s.rmsAmount;
        const KneeBounds bounds = kneeBounds (c.threshold, c.kneeSpan);
        c.belowKnee = bounds.below;
        c.aboveKnee = bounds.above;
        // Skipping the smaller level's logarithm is allowed only under full linking, with the
        // curve ordered above the knee and that bound finite.
        c.mayDropSmaller = s.stereo && ! s.midSide && s.ratio >= orderedFromRatio && std::isfinite (c.aboveKnee);
        c.attack = e.attackCoef;
        c.attackRest = 1.0 - e.attackCoef;
        c.slowAttack = std::exp (-1000.0 / ((s.attackMs + s.attackMs) * s.sampleRate));
        c.slowAttackRest = 1.0 - c.slowAttack;
        c.release = e.releaseCoef;
        c.releaseRest = 1.0 - e.releaseCoef;
        auto sane = [] (double v) { return v >= 0.0 && v <= DBL_MAX; };
        c.decayCoefficientsSane = sane (c.attack) && sane (c.slowAttack) && sane (c.release);
        c.partialShare = 0.5 * e.stereoLink;
        c.limitGainToUnity = s.ratio >= 1.0;
        return c;
    });
    k.limiterBelow = limiterBelow;
    k.expPath = choice.exp;

    // One gain can serve both channels only when their held and smoothed reductions match bit for
    // bit after flushing; the dispatch uses this only in plain stereo.
    const bool shared = sameBits (flushToZero (e.heldReductionDb[0]), flushToZero (e.heldReductionDb[1]))
                     && sameBits (flushToZero (e.smoothedReductionDb[0]), flushToZero (e.smoothedReductionDb[1]));
    // An rmsAmount of exactly 0 selects the peak-only block functions.
    const bool peakOnly = s.rmsAmount == 0.0;

    k.rings[0] = e.rmsRing[0].get();
    k.rings[1] = e.rmsRing[1].get();
    k.memo = &memo;

    switch (choice.isa)
    {
        case ChainKernelIsa::avx2: return kernel_avx2::runChain (e, s, k, left, right, sideChain1, sideChain2, length, shared, peakOnly);
        case ChainKernelIsa::avx:  return kernel_avx::runChain (e, s, k, left, right, sideChain1, sideChain2, length, shared, peakOnly);
        case ChainKernelIsa::sse2: return kernel_sse2::runChain (e, s, k, left, right, sideChain1, sideChain2, length, shared, peakOnly);
    }
}
} // namespace

void processChain (CCompress& e, ChainMemo& memo, const ChainSettings& s, double* left, double* right,
                   const double* sideChain1, const double* sideChain2, int length) noexcept
{
    processSamples (e, memo, s, left, right, sideChain1, sideChain2, length);
}

void processChain (CCompress& e, ChainMemo& memo, const ChainSettings& s, float* left, float* right,
                   const float* sideChain1, const float* sideChain2, int length) noexcept
{
    processSamples (e, memo, s, left, right, sideChain1, sideChain2, length);
}

// Dispatches straight to the requested build without checking the processor, so callers must pass
// an ISA that chainKernelIsaAvailable accepts.
void gainsOfReductions (ChainKernelIsa isa, ChainExpPath path, const double* smoothedDb, double* gains, int count,
                        bool limitToUnity) noexcept
{
    switch (isa)
    {
        case ChainKernelIsa::avx2: return kernel_avx2::gainsOf (smoothedDb, gains, count, limitToUnity, path);
        case ChainKernelIsa::avx:  return kernel_avx::gainsOf (smoothedDb, gains, count, limitToUnity, path);
        case ChainKernelIsa::sse2: return kernel_sse2::gainsOf (smoothedDb, gains, count, limitToUnity, path);
    }
}
