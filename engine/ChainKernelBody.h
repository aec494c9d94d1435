// The chain kernel's body, compiled once per instruction set (see ChainKernelSse2.cpp,
// ChainKernelAvx.cpp and ChainKernelAvx2.cpp) inside its own namespace, so no inline function is
// shared between the builds. Every variant gives the same bits: the lanes of a vector operation
// are exactly the scalar IEEE operations, and a fused multiply-add is used only where libm's own
// exp fuses the same operation.
//
// A block is processed in slices, stage by stage. The serial recursions (filter sections,
// ballistics, limiter) run frame by frame; everything between them is done for the whole slice
// at once. The savings over one CCompress::Compress call per frame come only from work whose
// result nothing reads or that cannot change a bit: block constants computed once, filter
// sections side by side in one register (the split high-pass a few frames behind the crossover
// low-pass, so neither waits for the other), logarithms skipped where a level is certainly below
// the knee (its reduction is exactly 0) or certainly the smaller of two fully linked levels, one
// gain for both channels while they are linked with equal states, the gains' exp taken for the
// slice in vector lanes, and the meter's logarithm taken once per block.

#include "ChainConstants.h"
#include "ExpReplica.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <immintrin.h>
#include <initializer_list>

namespace BRISCA_KERNEL_NS
{
inline double flushScalar (double x) noexcept
{
    const double magnitude = std::fabs (x);
    return (magnitude >= DBL_MIN && magnitude <= DBL_MAX) ? x : 0.0;
}

using v2d = double __attribute__ ((vector_size (16)));
using v2l = long long __attribute__ ((vector_size (16)));
using v4d = double __attribute__ ((vector_size (32)));
using v4l = long long __attribute__ ((vector_size (32)));
using v4f = float __attribute__ ((vector_size (16)));

constexpr int sliceLength = 128;
// The split high-pass runs filterLag frames behind the crossover low-pass; the width stage
// between them is done for groups of filterGroup frames. The lag is two groups: the high-pass
// shares its register with the low-pass, so its input, which comes from the low-pass through
// the width stage, must be ready long before the step that takes it, or it would hold up the
// low-pass as well.
constexpr int filterGroup = 4;
constexpr int filterLag = 8;

inline v2d splat (double x) { return v2d { x, x }; }
inline v4d splat4 (double x) { return v4d { x, x, x, x }; }
inline v2d asDouble (v2l x) { return reinterpret_cast<v2d> (x); }
inline v2l asBits (v2d x) { return reinterpret_cast<v2l> (x); }
inline v4d asDouble (v4l x) { return reinterpret_cast<v4d> (x); }
inline v4l asBits (v4d x) { return reinterpret_cast<v4l> (x); }

inline v4d load4 (const void* p)
{
    v4d v;
    std::memcpy (&v, p, sizeof v);
    return v;
}

inline void store4 (void* p, v4d v) { std::memcpy (p, &v, sizeof v); }

// The host's samples, float or double, as doubles: widening is exact, and narrowing rounds as a
// conversion of each value does.
inline v4d loadSamples (const double* p) { return load4 (p); }

inline v4d loadSamples (const float* p)
{
    v4f f;
    std::memcpy (&f, p, sizeof f);
    return __builtin_convertvector (f, v4d);
}

inline void storeSamples (double* p, v4d v) { store4 (p, v); }

inline void storeSamples (float* p, v4d v)
{
    const v4f f = __builtin_convertvector (v, v4f);
    std::memcpy (p, &f, sizeof f);
}

inline v4d join (v2d lo, v2d hi) { return __builtin_shufflevector (lo, hi, 0, 1, 2, 3); }
inline v2d low (v4d x) { return __builtin_shufflevector (x, x, 0, 1); }
inline v2d high (v4d x) { return __builtin_shufflevector (x, x, 2, 3); }

inline v2d magnitude (v2d x)
{
    return asDouble (asBits (x) & v2l { 0x7fffffffffffffffLL, 0x7fffffffffffffffLL });
}

inline v4d magnitude4 (v4d x) { return asDouble (asBits (x) & (v4l {} + 0x7fffffffffffffffLL)); }

// Keeps x where lo <= |x| and |x| <= hi (or < hi), else +0. Written with SSE2 intrinsics
// because the compiler turns the plain vector form into per-lane branches.
template <bool IncludeHigh>
inline v2d keepMagnitudeWithin (v2d x, double lo, double hi)
{
    const __m128d v = static_cast<__m128d> (x);
    const __m128d m = _mm_and_pd (v, _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL)));
    const __m128d upper = IncludeHigh ? _mm_cmple_pd (m, _mm_set1_pd (hi)) : _mm_cmplt_pd (m, _mm_set1_pd (hi));
    const __m128d keep = _mm_and_pd (_mm_cmple_pd (_mm_set1_pd (lo), m), upper);
    return static_cast<v2d> (_mm_and_pd (v, keep));
}

inline v2d flush2 (v2d x) { return keepMagnitudeWithin<true> (x, DBL_MIN, DBL_MAX); }

// All ones where DBL_MIN <= |x| <= DBL_MAX, the values flushing keeps.
inline v4l normalMask (v4d x)
{
#ifdef __AVX2__
    // On the bits: |x| + 0x7ff0... lands below 0xffe0... (as a signed number) exactly for the
    // normal finite magnitudes; zero and subnormals wrap to positive, infinities and NaN above.
    using v4u = unsigned long long __attribute__ ((vector_size (32)));
    const v4u magnitudeBits = reinterpret_cast<v4u> (asBits (x)) & 0x7fffffffffffffffULL;
    const v4l shifted = reinterpret_cast<v4l> (magnitudeBits + 0x7ff0000000000000ULL);
    return shifted < static_cast<long long> (0xffe0000000000000ULL);
#else
    const v4d m = magnitude4 (x);
    return (m >= splat4 (DBL_MIN)) & (m <= splat4 (DBL_MAX));
#endif
}

inline v4d keepWhere (v4d x, v4l mask) { return asDouble (asBits (x) & mask); }

inline v4d flush4 (v4d x) { return keepWhere (x, normalMask (x)); }

// Zero, subnormal, non-finite and absurdly loud (1e5 and up) samples are processed as 0.
inline v4d clean4 (v4d x)
{
    const v4d m = magnitude4 (x);
    return asDouble (asBits (x) & ((m >= splat4 (DBL_MIN)) & (m < splat4 (100000.0))));
}

// a > b ? a : b and a < b ? a : b, lane by lane (b where either is NaN), as the ternaries give.
inline v4d maximum (v4d a, v4d b)
{
#ifdef __AVX__
    return static_cast<v4d> (_mm256_max_pd (static_cast<__m256d> (a), static_cast<__m256d> (b)));
#else
    return a > b ? a : b;
#endif
}

inline v4d minimum (v4d a, v4d b)
{
#ifdef __AVX__
    return static_cast<v4d> (_mm256_min_pd (static_cast<__m256d> (a), static_cast<__m256d> (b)));
#else
    return a < b ? a : b;
#endif
}

inline bool allSet (v4l mask)
{
#ifdef __AVX__
    return _mm256_movemask_pd (static_cast<__m256d> (asDouble (mask))) == 15;
#else
    return (mask[0] & mask[1] & mask[2] & mask[3]) != 0;
#endif
}

inline v2d cleanInput2 (v2d x) { return keepMagnitudeWithin<false> (x, DBL_MIN, 100000.0); }

// Negates lane 0 only (exact: a sign flip).
inline v2d negateLow (v2d x)
{
    return asDouble (asBits (x) ^ v2l { static_cast<long long> (0x8000000000000000ULL), 0 });
}

inline v2d negateHigh (v2d x)
{
    return asDouble (asBits (x) ^ v2l { 0, static_cast<long long> (0x8000000000000000ULL) });
}

inline v2d swapLanes (v2d x) { return v2d { x[1], x[0] }; }

inline double levelOf (double v) { return v == 0.0 ? -160.0 : flushScalar (20.0 * std::log10 (v)); }

inline double largerInSingle (double first, double second)
{
    const float f1 = static_cast<float> (first);
    const float f2 = static_cast<float> (second);
    return static_cast<double> ((std::isnan (f1) || f2 > f1) ? f2 : f1);
}

//==============================================================================
// Sections k (channel 0) and k + 8 (channel 1) side by side: lanes never mix, so each lane is
// exactly the scalar direct form I.
struct SectionPair
{
    v2d b0, b1, b2, a1, a2, x1, x2, y1, y2;

    void load (const CCompress& e, int k)
    {
        b0 = v2d { e.b0[k], e.b0[k + 8] }; b1 = v2d { e.b1[k], e.b1[k + 8] }; b2 = v2d { e.b2[k], e.b2[k + 8] };
        a1 = v2d { e.a1[k], e.a1[k + 8] }; a2 = v2d { e.a2[k], e.a2[k + 8] };
        x1 = v2d { e.x1[k], e.x1[k + 8] }; x2 = v2d { e.x2[k], e.x2[k + 8] };
        y1 = v2d { e.y1[k], e.y1[k + 8] }; y2 = v2d { e.y2[k], e.y2[k + 8] };
    }

    void store (CCompress& e, int k) const
    {
        e.x1[k] = x1[0]; e.x1[k + 8] = x1[1]; e.x2[k] = x2[0]; e.x2[k + 8] = x2[1];
        e.y1[k] = y1[0]; e.y1[k + 8] = y1[1]; e.y2[k] = y2[0]; e.y2[k + 8] = y2[1];
    }

    // Inputs that are already normal or zero need no flush: flushing is idempotent.
    template <bool FlushInput>
    void run (const v2d* in, v2d* out, int n)
    {
        v2d p1 = x1, p2 = x2, q1 = y1, q2 = y2;
        for (int i = 0; i < n; ++i)
        {
            const v2d x = FlushInput ? flush2 (in[i]) : in[i];
            const v2d y = flush2 ((((b1 * p1 + b0 * x) + b2 * p2) - a1 * q1) - a2 * q2);
            p2 = p1; p1 = x; q2 = q1; q1 = y;
            out[i] = y;
        }
        x1 = p1; x2 = p2; y1 = q1; y2 = q2;
    }
};

// Two section pairs in series (first, then second) over n samples.
template <bool FlushInput>
void runCascade (SectionPair& first, SectionPair& second, const v2d* in, v2d* out, int n)
{
    first.run<FlushInput> (in, out, n);
    second.run<false> (out, out, n);
}

// Two section pairs in one register: lanes 0-1 one pair, lanes 2-3 another. Lanes never mix.
//
// The feedback a1 y1 is taken as a1 times the unflushed output, masked where flushing zeroes
// it, so the product does not wait for the flush. Where it is masked, a1 times the flushed 0
// would be a zero as well, only perhaps -0: subtracting +0 or -0 from a nonzero value gives the
// same, and a zero result of the whole expression is flushed to +0 whatever its sign. So the
// section's output is the literal one, bit for bit.
struct SectionQuad
{
    v4d b0, b1, b2, a1, a2, x1, x2, y1, y2;
    v4d y1Raw; // the last output before flushing
    v4l y1Kept; // and where flushing kept it

    static v4d gather (const double* field, int lowK, int highK)
    {
        return v4d { field[lowK], field[lowK + 8], field[highK], field[highK + 8] };
    }

    void load (const CCompress& e, int lowK, int highK)
    {
        b0 = gather (e.b0, lowK, highK); b1 = gather (e.b1, lowK, highK); b2 = gather (e.b2, lowK, highK);
        a1 = gather (e.a1, lowK, highK); a2 = gather (e.a2, lowK, highK);
        x1 = gather (e.x1, lowK, highK); x2 = gather (e.x2, lowK, highK);
        y1 = gather (e.y1, lowK, highK); y2 = gather (e.y2, lowK, highK);
        y1Raw = y1;
        y1Kept = normalMask (y1);
    }

    void store (CCompress& e, int lowK, int highK) const
    {
        auto scatter = [&] (double* field, v4d v) {
            field[lowK] = v[0]; field[lowK + 8] = v[1]; field[highK] = v[2]; field[highK + 8] = v[3];
        };
        scatter (e.x1, x1); scatter (e.x2, x2); scatter (e.y1, y1); scatter (e.y2, y2);
    }

    v4d step (v4d x)
    {
        const v4d raw = (((b1 * x1 + b0 * x) + b2 * x2) - keepWhere (a1 * y1Raw, y1Kept)) - a2 * y2;
        const v4l kept = normalMask (raw);
        const v4d y = keepWhere (raw, kept);
        x2 = x1; x1 = x; y2 = y1; y1 = y; y1Raw = raw; y1Kept = kept;
        return y;
    }

    // Undoes the last step in the lanes a half-step did not mean to run.
    template <bool KeepLow>
    void restore (const SectionQuad& before)
    {
        auto pick = [] (v4d now, v4d then) {
            return KeepLow ? __builtin_shufflevector (now, then, 0, 1, 6, 7) : __builtin_shufflevector (then, now, 0, 1, 6, 7);
        };
        x1 = pick (x1, before.x1); x2 = pick (x2, before.x2); y1 = pick (y1, before.y1); y2 = pick (y2, before.y2);
        y1Raw = pick (y1Raw, before.y1Raw);
        y1Kept = asBits (pick (asDouble (y1Kept), asDouble (before.y1Kept)));
    }
};

// The stereo filter bank: the first sections of the crossover low-pass and of the split
// high-pass in one register, their second sections in another.
struct StereoFilters
{
    SectionQuad first, second;

    void load (const CCompress& e) { first.load (e, 0, 2); second.load (e, 1, 3); }
    void store (CCompress& e) const { first.store (e, 0, 2); second.store (e, 1, 3); }

    v4d step (v4d x) { return second.step (first.step (x)); }

    // Low lanes only (KeepLow) or high lanes only.
    template <bool KeepLow>
    v4d halfStep (v4d x)
    {
        const StereoFilters before = *this;
        const v4d y = step (x);
        first.restore<KeepLow> (before.first);
        second.restore<KeepLow> (before.second);
        return y;
    }
};

// Width for frames from .. to (rounded up to a pair; one frame past the slice may be computed
// and is never used). w goes to the compressor, wf (w flushed) to the split high-pass.
struct WidthFactors
{
    v4d share, rest, sideGain;

    explicit WidthFactors (const ChainSettings& s)
        : share (splat4 (s.widthShare)), rest (splat4 (1.0 - s.widthShare)), sideGain { 1.0, s.sideGain, 1.0, s.sideGain }
    {
    }
};

template <bool MidSide>
void widthRange (const WidthFactors& factors, const v2d* c, const v2d* l, v2d* w, v2d* wf, int from, int to)
{
    const v4d share = factors.share, rest = factors.rest, sideGain = factors.sideGain;
    const v4l signOfLow { static_cast<long long> (0x8000000000000000ULL), 0, static_cast<long long> (0x8000000000000000ULL), 0 };
    for (int i = from; i < to; i += 2)
    {
        const v4d cc = load4 (c + i);
        v4d ww;
        if constexpr (MidSide)
            ww = cc * sideGain;
        else
        {
            // Mid of the band above the crossover unchanged, its side scaled.
            const v4d ll = load4 (l + i);
            const v4d e = cc - ll;
            const v4d swapped = __builtin_shufflevector (e, e, 1, 0, 3, 2);
            const v4d mid = (e + swapped) * splat4 (0.5);
            const v4d diff = swapped - e; // e1 - e0 in the low lane of each frame
            const v4d side = asDouble (asBits (__builtin_shufflevector (diff, diff, 0, 0, 2, 2)) ^ signOfLow);
            ww = (mid * rest + (mid + side) * share) + ll;
        }
        store4 (w + i, ww);
        store4 (wf + i, flush4 (ww));
    }
}

// Crossover, width and split for one stereo slice: l the low-pass, w the width stage's output.
// wf and p hold filterLag frames before the slice's own: the split high-pass's input and output
// for the frames it takes beside low-pass frame t are wf[t] and p[t] (the slice's frame
// t - filterLag, or one left pending before the slice). On entry the last `pending` of those
// leading frames hold input. With Drain the high-pass takes every frame of the slice and its
// output is kept; without, its last frames are left pending in the leading slots (their count
// is returned), and its output is not kept: nothing hears it while the split is off.
template <bool MidSide, bool Drain>
int filterSlice (StereoFilters& bank, const ChainSettings& s, const v2d* c, v2d* l, v2d* w, v2d* wf, v2d* p, int n, int pending)
{
    StereoFilters f = bank; // in registers: the stores below could otherwise alias it
    const WidthFactors factors (s);
    const v2d none {};
    // The cleaned input is normal or zero, but mid and side of two tiny normal samples can be
    // subnormal, and every section flushes its input.
    auto input = [] (v2d lowPassIn, v2d highPassIn) {
        return MidSide ? flush4 (join (lowPassIn, highPassIn)) : join (lowPassIn, highPassIn);
    };

    // The low-pass alone until the high-pass has input.
    const int first = filterLag - pending;
    const int lead = n < first ? n : first;
    for (int t = 0; t < lead; ++t)
        l[t] = low (f.halfStep<true> (input (c[t], none)));
    widthRange<MidSide> (factors, c, l, w, wf + filterLag, 0, lead);

    // Both, group by group. The high-pass output is kept only where the split is heard.
    for (int start = lead; start < n; start += filterGroup)
    {
        const int m = n - start < filterGroup ? n - start : filterGroup;
        const v2d* const cs = c + start;
        const v2d* const wfs = wf + start;
        v2d* const ls = l + start;
        v2d* const ps = p + start;
        if (m == filterGroup)
        {
#pragma GCC unroll 4
            for (int k = 0; k < filterGroup; ++k)
            {
                const v4d y = f.step (input (cs[k], wfs[k]));
                ls[k] = low (y);
                if constexpr (Drain)
                    ps[k] = high (y);
            }
        }
        else
            for (int k = 0; k < m; ++k)
            {
                const v4d y = f.step (input (cs[k], wfs[k]));
                ls[k] = low (y);
                if constexpr (Drain)
                    ps[k] = high (y);
            }
        widthRange<MidSide> (factors, c, l, w, wf + filterLag, start, start + m);
    }

    const int taken = n > first ? n : first; // the high-pass has taken wf[first .. taken)
    const int end = n + filterLag;
    int left = 0;
    if constexpr (Drain)
        for (int t = taken; t < end; ++t)
            p[t] = high (f.halfStep<false> (join (none, wf[t])));
    else
    {
        left = end - taken;
        std::memmove (wf + filterLag - left, wf + taken, sizeof (v2d) * static_cast<size_t> (left));
    }
    bank = f;
    return left;
}

// Frames left pending by an earlier block, run through the split high-pass alone with the
// coefficients they were designed with, where the block now cannot take them beside its own.
inline void drainPending (CCompress& e, PendingHighPass& pending)
{
    SectionPair first, second;
    first.load (e, 2);
    second.load (e, 3);
    for (SectionPair* section : { &first, &second })
    {
        const SectionDesign& d = pending.design;
        section->b0 = splat (d.b0); section->b1 = splat (d.b1); section->b2 = splat (d.b2);
        section->a1 = splat (d.a1); section->a2 = splat (d.a2);
    }
    v2d in[PendingHighPass::capacity], out[PendingHighPass::capacity];
    for (int i = 0; i < pending.count; ++i)
        in[i] = v2d { pending.input[i][0], pending.input[i][1] };
    runCascade<false> (first, second, in, out, pending.count);
    first.store (e, 2);
    second.store (e, 3);
    pending.count = 0;
}

// Input cleaning and mid/side for one slice; c is also the dry signal for the wet/dry mix.
template <bool MidSide, typename Sample>
void inputSlice (const Sample* left, const Sample* right, v2d* c, int n)
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        v4d l = clean4 (loadSamples (left + i)), r = clean4 (loadSamples (right + i));
        if constexpr (MidSide)
        {
            const v4d mid = (r + l) * splat4 (0.5), side = (r - l) * splat4 (0.5);
            l = mid;
            r = side;
        }
        store4 (c + i, __builtin_shufflevector (l, r, 0, 4, 1, 5));
        store4 (c + i + 2, __builtin_shufflevector (l, r, 2, 6, 3, 7));
    }
    for (; i < n; ++i)
    {
        v2d x = cleanInput2 (v2d { static_cast<double> (left[i]), static_cast<double> (right[i]) });
        if constexpr (MidSide)
            x = (splat (x[1]) + negateHigh (splat (x[0]))) * splat (0.5); // (c0 + c1)/2, (c1 - c0)/2
        c[i] = x;
    }
}

//==============================================================================
// exp as libm computes it (see ExpReplica.h), in four lanes.
#ifdef __FMA__
inline v4d multiplyAdd (v4d a, v4d b, v4d c)
{
    return static_cast<v4d> (_mm256_fmadd_pd (static_cast<__m256d> (a), static_cast<__m256d> (b), static_cast<__m256d> (c)));
}
#endif

template <bool Fused>
inline v4d expLanes (v4d x)
{
    using namespace expReplica;
    v4d kd, r, tmp;
#ifdef __FMA__
    if constexpr (Fused)
        kd = multiplyAdd (x, splat4 (invLn2N), splat4 (shift));
    else
#endif
        kd = x * splat4 (invLn2N) + splat4 (shift);
    const v4l ki = asBits (kd);
    kd = kd - splat4 (shift);
#ifdef __FMA__
    if constexpr (Fused)
        r = multiplyAdd (kd, splat4 (negLn2LoN), multiplyAdd (kd, splat4 (negLn2HiN), x));
    else
#endif
        r = (x + kd * splat4 (negLn2HiN)) + kd * splat4 (negLn2LoN);

    const v4l index = (ki & 127) << 1;
    const v4l top = ki << 45;
    v4d tail;
    v4l scaleBits;
#ifdef __AVX2__
    tail = static_cast<v4d> (_mm256_i64gather_pd (reinterpret_cast<const double*> (table), static_cast<__m256i> (index), 8));
    scaleBits = static_cast<v4l> (_mm256_i64gather_epi64 (reinterpret_cast<const long long*> (table + 1), static_cast<__m256i> (index), 8)) + top;
#else
    for (int j = 0; j < 4; ++j)
    {
        std::uint64_t t = table[index[j]];
        std::memcpy (&tail[j], &t, sizeof t);
        scaleBits[j] = static_cast<long long> (table[index[j] + 1] + static_cast<std::uint64_t> (top[j]));
    }
#endif
    const v4d r2 = r * r;
    const v4d scale = asDouble (scaleBits);
    v4d result;
#ifdef __FMA__
    if constexpr (Fused)
    {
        tmp = multiplyAdd (r2 * r2, multiplyAdd (r, splat4 (c5), splat4 (c4)),
                           multiplyAdd (multiplyAdd (r, splat4 (c3), splat4 (c2)), r2, tail + r));
        result = multiplyAdd (scale, tmp, scale);
    }
    else
#endif
    {
        tmp = ((tail + r) + r2 * (splat4 (c2) + r * splat4 (c3))) + r2 * r2 * (splat4 (c4) + r * splat4 (c5));
        result = scale + scale * tmp;
    }

    // Beyond the fast path: libm returns 1 + x for tiny x, and the rest is left to libm.
    const v4d size = magnitude4 (x);
    const v4l fast = (size >= splat4 (smallest)) & (size < splat4 (largest));
    if (__builtin_expect (! allSet (fast), 0))
        for (int j = 0; j < 4; ++j)
            if (fast[j] == 0)
                result[j] = size[j] < smallest ? 1.0 + x[j] : std::exp (x[j]);
    return result;
}

// Gains of attack-smoothed reductions: exp (max (-160, -smoothed) / 20 ln 10), at most 1 when
// the ratio compresses.
inline double gainArgument (double smoothedDb)
{
    const double gainDb = -160.0 > -smoothedDb ? -160.0 : -smoothedDb;
    return gainDb / 20.0 * ln10Single;
}

template <bool Fused>
void replicaGains (const double* smoothedDb, double* gains, int count, bool limitToUnity)
{
    int i = 0;
    for (; i + 4 <= count; i += 4)
    {
        const v4d negated = -load4 (smoothedDb + i);
        const v4d gainDb = maximum (splat4 (-160.0), negated); // -160 > -s ? -160 : -s
        v4d g = expLanes<Fused> (gainDb / splat4 (20.0) * splat4 (ln10Single));
        if (limitToUnity)
            g = minimum (splat4 (1.0), g); // 1 < g ? 1 : g
        store4 (gains + i, g);
    }
    for (; i < count; ++i)
    {
        const double g = std::exp (gainArgument (smoothedDb[i]));
        gains[i] = (limitToUnity && g > 1.0) ? 1.0 : g;
    }
}

void gainsOf (const double* smoothedDb, double* gains, int count, bool limitToUnity, ChainExpPath path) noexcept
{
#ifdef __FMA__
    if (path == ChainExpPath::fusedRounding)
        return replicaGains<true> (smoothedDb, gains, count, limitToUnity);
#endif
    if (path == ChainExpPath::separateRounding)
        return replicaGains<false> (smoothedDb, gains, count, limitToUnity);
    for (int i = 0; i < count; ++i)
    {
        // exp (-0) is exactly 1 in every libm.
        const double g = smoothedDb[i] == 0.0 ? 1.0 : std::exp (gainArgument (smoothedDb[i]));
        gains[i] = (limitToUnity && g > 1.0) ? 1.0 : g;
    }
}

//==============================================================================

struct Detection
{
    double reduction = 0.0;
    double curve = 0.0;
    bool inKneeCentre = false;
};

// Level and static curve of a channel that is not certainly below the knee.
inline Detection curveFor (const ChainConstants& k, double detector)
{
    Detection r;
    const double level = levelOf (detector);
    const double over = level - k.threshold;
    if (2.0 * over < -k.kneeSpan)
        r.curve = level;
    else if (2.0 * std::fabs (over) <= k.kneeSpan)
    {
        r.curve = flushScalar (level + k.slope * (over + 0.5 * k.kneeSpan) * (over + 0.5 * k.kneeSpan) / (2.0 * k.kneeSpan));
        r.inKneeCentre = 2.0 * std::fabs (over) <= 1.8;
    }
    else
        r.curve = flushScalar (k.threshold + over / k.ratio);
    r.reduction = level - r.curve;
    return r;
}

// All ones in lane 0 where flushing keeps x (DBL_MIN <= |x| <= DBL_MAX).
inline __m128d keptScalar (__m128d x)
{
#ifdef __AVX2__
    // The bit trick of normalMask.
    const __m128i magnitudeBits = _mm_and_si128 (_mm_castpd_si128 (x), _mm_set1_epi64x (0x7fffffffffffffffLL));
    const __m128i shifted = _mm_add_epi64 (magnitudeBits, _mm_set1_epi64x (0x7ff0000000000000LL));
    return _mm_castsi128_pd (_mm_cmpgt_epi64 (_mm_set1_epi64x (static_cast<long long> (0xffe0000000000000ULL)), shifted));
#else
    const __m128d m = _mm_and_pd (x, _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL)));
    return _mm_and_pd (_mm_cmple_sd (_mm_set_sd (DBL_MIN), m), _mm_cmple_sd (m, _mm_set_sd (DBL_MAX)));
#endif
}

// The coefficients of the ballistics, in registers for the loop.
struct Decay
{
    __m128d release, releaseRest, attack, attackRest, slowAttack, slowAttackRest;

    explicit Decay (const ChainConstants& k)
        : release (_mm_set_sd (k.release)), releaseRest (_mm_set_sd (k.releaseRest)),
          attack (_mm_set_sd (k.attack)), attackRest (_mm_set_sd (k.attackRest)),
          slowAttack (_mm_set_sd (k.slowAttack)), slowAttackRest (_mm_set_sd (k.slowAttackRest))
    {
    }
};

// Release stage, then attack stage, per channel. The values are kept unflushed with the masks
// that flush them. With Speculative, the decay products take the unflushed value and are masked
// afterwards, so they do not wait for the flush: a coefficient that is finite and not negative
// times a flushed +0 is +0, exactly what the mask leaves.
struct Ballistics
{
    __m128d heldRaw, heldKept, smoothedRaw, smoothedKept; // lane 0

    static Ballistics from (double held, double smoothed)
    {
        Ballistics b;
        b.heldRaw = _mm_set_sd (held);
        b.heldKept = keptScalar (b.heldRaw);
        b.smoothedRaw = _mm_set_sd (smoothed);
        b.smoothedKept = keptScalar (b.smoothedRaw);
        return b;
    }

    double held() const { return _mm_cvtsd_f64 (_mm_and_pd (heldRaw, heldKept)); }
    double smoothed() const { return _mm_cvtsd_f64 (_mm_and_pd (smoothedRaw, smoothedKept)); }

    template <bool Speculative>
    static __m128d decay (__m128d raw, __m128d kept, __m128d coefficient)
    {
        return Speculative ? _mm_and_pd (_mm_mul_sd (coefficient, raw), kept) : _mm_mul_sd (coefficient, _mm_and_pd (raw, kept));
    }

    template <bool Speculative>
    void step (const Decay& d, double r, bool slow)
    {
        const __m128d reduction = _mm_set_sd (r);
        const __m128d h = _mm_add_sd (_mm_mul_sd (d.releaseRest, reduction), decay<Speculative> (heldRaw, heldKept, d.release));
        // A rising reduction is taken at once, a falling one decays: r > h ? r : h.
        const __m128d newHeld = _mm_max_sd (reduction, h);
        const __m128d attack = slow ? d.slowAttack : d.attack, attackRest = slow ? d.slowAttackRest : d.attackRest;
        smoothedRaw = _mm_add_sd (_mm_mul_sd (attackRest, newHeld), decay<Speculative> (smoothedRaw, smoothedKept, attack));
        smoothedKept = keptScalar (smoothedRaw);
        heldRaw = newHeld;
        heldKept = keptScalar (newHeld);
    }
};

struct Limiter
{
    double held[2], smoothed[2];
    double attack, attackRest, release, releaseRest;
    double belowThreshold;

    double reduction (double u) const
    {
        if (std::fabs (u) < belowThreshold)
            return 0.0; // target equals level
        const double level = flushScalar (20.0 * std::log10 (std::fabs (u)));
        // Threshold -0.1 dB, ratio 100.
        const double target = 2.0 * (level + 0.1) < -0.01 ? level : flushScalar ((level + 0.1) / 100.0 - 0.1);
        return level - target;
    }

    double apply (int c, double u, double r)
    {
        const double h = releaseRest * r + release * held[c];
        const double newHeld = r > h ? r : h;
        smoothed[c] = flushScalar (attackRest * newHeld + attack * smoothed[c]);
        held[c] = flushScalar (newHeld);
        return smoothed[c] == 0.0 ? u : u * std::exp (smoothed[c] / -20.0 * ln10Single);
    }
};

// The static-curve values of the previous frame, per channel. Where nothing needed a level,
// its logarithm is taken only if the slow-attack rule asks for the curve.
struct PreviousCurves
{
    double value[2];
    PendingCurve pending[2];

    void set (int c, double curve)
    {
        value[c] = curve;
        pending[c].kind = PendingCurve::none;
    }

    void belowKnee (int c, double detector) { pending[c] = { PendingCurve::belowKnee, detector }; }

    void aboveKnee (int c, double detector, const ChainConstants& k)
    {
        pending[c] = { PendingCurve::aboveKnee, detector, k.threshold, k.ratio };
    }

    double get (int c)
    {
        const PendingCurve& p = pending[c];
        if (p.kind != PendingCurve::none)
        {
            const double level = levelOf (p.detector);
            set (c, p.kind == PendingCurve::belowKnee ? level : flushScalar (p.threshold + (level - p.threshold) / p.ratio));
        }
        return value[c];
    }
};

struct CoreState
{
    Ballistics channel[2];
    PreviousCurves previous;
    Limiter limiter;
    double* rings[2];
    v2d sums, outgoing;
    int index, window;
    double lastSum2 = 0.0, lastInput2 = 0.0;
};

struct LinkedReductions
{
    double r0, r1;
    bool slow = false; // the half-speed attack of a level rising through the knee's centre
};

template <bool MidSide>
inline LinkedReductions shareReductions (const ChainConstants& k, double r0, double r1, double m, bool slow)
{
    if constexpr (MidSide)
        return { r0 * (1.0 - k.partialShare) + m * k.partialShare, r1 * (1.0 - k.partialShare) + m * k.partialShare, slow };
    else
        return { m, m, slow };
}

// Curves, slow-attack rule and link for a stereo frame where a level may reach the knee.
template <bool MidSide>
LinkedReductions linkStereo (PreviousCurves& previous, const ChainConstants& k, v2d detector, int belowMask)
{
    if (belowMask != 0)
    {
        // One channel below the knee: its reduction is exactly 0.
        const int c = belowMask == 1 ? 1 : 0;
        const Detection det = curveFor (k, detector[c]);
        const bool slow = det.inKneeCentre && det.curve >= previous.get (c);
        previous.set (c, det.curve);
        previous.belowKnee (1 - c, detector[1 - c]);
        const double r0 = c == 0 ? det.reduction : 0.0;
        const double r1 = c == 1 ? det.reduction : 0.0;
        return shareReductions<MidSide> (k, r0, r1, largerInSingle (r0, r1), slow);
    }

    if constexpr (! MidSide)
    {
        const double v0 = detector[0], v1 = detector[1];
        if (k.mayDropSmaller && v0 > k.aboveKnee && v1 > k.aboveKnee && v0 <= DBL_MAX && v1 <= DBL_MAX
            && (v0 > v1 * (1.0 + 1e-7) || v1 > v0 * (1.0 + 1e-7)))
        {
            // Both certainly above the knee and clearly apart: the smaller reduction cannot win
            // the full link, and above the knee no channel is in its centre. (Only for finite
            // detectors: an overflowed one reads 0 dB, as its level is flushed.)
            const int big = v0 > v1 ? 0 : 1;
            const Detection det = curveFor (k, detector[big]);
            previous.set (big, det.curve);
            previous.aboveKnee (1 - big, detector[1 - big], k);
            const double m = static_cast<double> (static_cast<float> (det.reduction));
            return { m, m, false };
        }
    }

    const Detection det0 = curveFor (k, detector[0]);
    const Detection det1 = curveFor (k, detector[1]);
    // Half-speed attack while a level rises through the centre of the knee.
    const bool slow = (det0.inKneeCentre && det0.curve >= previous.get (0))
                   || (det1.inKneeCentre && det1.curve >= previous.get (1));
    previous.set (0, det0.curve);
    previous.set (1, det1.curve);
    return shareReductions<MidSide> (k, det0.reduction, det1.reduction, largerInSingle (det0.reduction, det1.reduction), slow);
}

// The RMS windows moved on by one slice: each frame's detector samples enter the windows as
// their positive half-wave g, and delta is what the frame adds to the running sums
// (g^2 - outgoing^2, added to the sums in the serial loop below, in the literal order).
inline v4d positiveHalf (v4d d) { return asDouble (asBits (d) & ~(d < splat4 (1e-11))); }

inline void windowSlice (CoreState& st, const v2d* d, v2d* delta, int n)
{
    double* const ring0 = st.rings[0];
    double* const ring1 = st.rings[1];
    int position = st.index; // the position written last
    v2d outgoing = st.outgoing;
    for (int i = 0; i < n;)
    {
        if (++position >= st.window)
            position = 0;
        const int run = n - i < st.window - position ? n - i : st.window - position;
        int j = 0;
        for (; j + 4 <= run; j += 4)
        {
            const v4d d01 = load4 (d + i + j), d23 = load4 (d + i + j + 2);
            const v4d g0 = positiveHalf (__builtin_shufflevector (d01, d23, 0, 2, 4, 6));
            const v4d g1 = positiveHalf (__builtin_shufflevector (d01, d23, 1, 3, 5, 7));
            const v4d out0 = load4 (ring0 + position + j), out1 = load4 (ring1 + position + j);
            store4 (ring0 + position + j, g0);
            store4 (ring1 + position + j, g1);
            const v4d delta0 = g0 * g0 - out0 * out0, delta1 = g1 * g1 - out1 * out1;
            store4 (delta + i + j, __builtin_shufflevector (delta0, delta1, 0, 4, 1, 5));
            store4 (delta + i + j + 2, __builtin_shufflevector (delta0, delta1, 2, 6, 3, 7));
            outgoing = v2d { out0[3], out1[3] };
        }
        for (; j < run; ++j)
        {
            const v2d g = static_cast<v2d> (_mm_andnot_pd (_mm_cmplt_pd (d[i + j], _mm_set1_pd (1e-11)), d[i + j]));
            outgoing = v2d { ring0[position + j], ring1[position + j] };
            ring0[position + j] = g[0];
            ring1[position + j] = g[1];
            delta[i + j] = g * g - outgoing * outgoing;
        }
        i += run;
        position += run - 1;
    }
    st.index = position;
    st.outgoing = outgoing;
}

// Curve, link and ballistics for one slice: the attack-smoothed reduction of each frame, one
// per frame where the channels share it (or in mono), else a pair per frame.
template <bool Stereo, bool MidSide, bool SharedGain, bool PeakOnly, bool Speculative>
void detectSlice (CoreState& st, const ChainConstants& k, const v2d* d, const v2d* delta, double* smoothed, int n)
{
    // Everything the loop reads is copied to locals: the compiler cannot keep fields of k or st
    // in registers across the stores below.
    const __m128d belowKnee = _mm_set1_pd (k.belowKnee);
    const Decay decay (k);
    const v2d windowLength = splat (k.windowLength), rms = splat (k.rms), peakShare = splat (k.peakShare);
    v2d sums = st.sums;
    Ballistics channel0 = st.channel[0], channel1 = st.channel[1];
    // Frames certainly below the knee in both channels only leave their detectors for the
    // previous curves, written out when something reads them.
    bool bothBelow = false;
    v2d belowDetector {};
    auto settlePrevious = [&] {
        if (bothBelow)
        {
            st.previous.belowKnee (0, belowDetector[0]);
            st.previous.belowKnee (1, belowDetector[1]);
            bothBelow = false;
        }
    };

    for (int i = 0; i < n; ++i)
    {
        sums = delta[i] + sums;

        // A detector sample of exactly 0 reads -160 dB, like a blended value of 0.
        v2d detector;
        if constexpr (PeakOnly)
        {
            // The RMS term is exactly +0 and the peak share exactly 1, as long as the window's
            // sum is finite; sum - sum adds that +0, or the NaN an overflowed sum gives.
            detector = static_cast<v2d> (_mm_andnot_pd (_mm_cmpeq_pd (d[i], _mm_setzero_pd()), magnitude (d[i]) + (sums - sums)));
        }
        else
        {
            const v2d blended = static_cast<v2d> (_mm_sqrt_pd (magnitude (sums) / windowLength)) * rms + peakShare * magnitude (d[i]);
            detector = static_cast<v2d> (_mm_andnot_pd (_mm_cmpeq_pd (d[i], _mm_setzero_pd()), blended));
        }
        const int belowMask = _mm_movemask_pd (_mm_cmplt_pd (detector, belowKnee));

        if constexpr (Stereo)
        {
            LinkedReductions linked { 0.0, 0.0 };
            if (belowMask == 3)
            {
                // Both certainly below the knee: no reduction, curves pending.
                bothBelow = true;
                belowDetector = detector;
            }
            else
            {
                settlePrevious();
                linked = linkStereo<MidSide> (st.previous, k, detector, belowMask);
            }

            channel0.step<Speculative> (decay, linked.r0, linked.slow);
            if constexpr (SharedGain)
            {
                channel1 = channel0;
                smoothed[i] = channel0.smoothed();
            }
            else
            {
                channel1.step<Speculative> (decay, linked.r1, linked.slow);
                smoothed[2 * i] = channel0.smoothed();
                smoothed[2 * i + 1] = channel1.smoothed();
            }
        }
        else
        {
            Detection det;
            bool slow = false;
            if (belowMask & 1)
            {
                st.previous.belowKnee (0, detector[0]);
            }
            else
            {
                det = curveFor (k, detector[0]);
                slow = det.inKneeCentre && det.curve >= st.previous.get (0);
                st.previous.set (0, det.curve);
            }
            channel0.step<Speculative> (decay, det.reduction, slow);
            smoothed[i] = channel0.smoothed();
        }
    }
    settlePrevious();
    st.sums = sums;
    st.channel[0] = channel0;
    st.channel[1] = channel1;
    if constexpr (! Stereo)
    {
        st.lastInput2 = d[n - 1][1];
        st.lastSum2 = sums[1];
    }
}

// Gain, split, mix and mid/side decoding for two frames: the processed pair of each.
template <bool Stereo, bool MidSide, bool Split, bool SharedGain>
inline v4d mixPair (const ChainSettings& s, const v2d* dry, const v2d* w, const v2d* bypass, const double* gains, int i)
{
    const v4d inputGain = Stereo ? splat4 (s.inputGain) : v4d { s.inputGain, 1.0, s.inputGain, 1.0 };
    const v4d outputGain = splat4 (s.outputGain);
    const v4d gained = (Split ? load4 (w + i) - load4 (bypass + i) : load4 (w + i)) * inputGain;
    v4d g;
    if constexpr (! Stereo)
        g = v4d { gains[i], 0.0, gains[i + 1], 0.0 };
    else if constexpr (SharedGain)
        g = v4d { gains[i], gains[i], gains[i + 1], gains[i + 1] };
    else
        g = load4 (gains + 2 * i);
    v4d out = gained * (g * outputGain);
    if constexpr (Split)
        out = out + load4 (bypass + i) * outputGain;
    v4d y = load4 (dry + i) * splat4 (s.dry) + out * splat4 (s.wet);
    if constexpr (MidSide)
    {
        // left = y0 - y1, right = y1 + y0
        const v4l signOfLow { static_cast<long long> (0x8000000000000000ULL), 0, static_cast<long long> (0x8000000000000000ULL), 0 };
        y = y + asDouble (asBits (__builtin_shufflevector (y, y, 1, 0, 3, 2)) ^ signOfLow);
    }
    return y;
}

// The processed frames of one slice, written to the host's channels, through the limiter
// when it is on.
template <bool Stereo, bool MidSide, bool Split, bool Limit, bool SharedGain, typename Sample>
void outputSlice (CoreState& st, const ChainSettings& s, const v2d* dry, const v2d* w, const v2d* bypass,
                  const double* gains, v2d* mixed, Sample* left, Sample* right, int n)
{
    // One frame past the slice may be mixed and is never used.
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const v4d y01 = mixPair<Stereo, MidSide, Split, SharedGain> (s, dry, w, bypass, gains, i);
        const v4d y23 = mixPair<Stereo, MidSide, Split, SharedGain> (s, dry, w, bypass, gains, i + 2);
        if constexpr (Limit)
        {
            store4 (mixed + i, y01);
            store4 (mixed + i + 2, y23);
        }
        else
        {
            storeSamples (left + i, __builtin_shufflevector (y01, y23, 0, 2, 4, 6));
            if constexpr (Stereo)
                storeSamples (right + i, __builtin_shufflevector (y01, y23, 1, 3, 5, 7));
        }
    }
    for (; i < n; i += 2)
    {
        const v4d y = mixPair<Stereo, MidSide, Split, SharedGain> (s, dry, w, bypass, gains, i);
        if constexpr (Limit)
            store4 (mixed + i, y);
        else
            for (int j = i; j < n && j < i + 2; ++j)
            {
                left[j] = static_cast<Sample> (y[2 * (j - i)]);
                if constexpr (Stereo)
                    right[j] = static_cast<Sample> (y[2 * (j - i) + 1]);
            }
    }

    if constexpr (Limit)
        for (int j = 0; j < n; ++j)
        {
            const v2d u = flush2 (mixed[j]);
            double r0 = st.limiter.reduction (u[0]);
            if constexpr (Stereo)
            {
                r0 = largerInSingle (r0, st.limiter.reduction (u[1]));
                left[j] = static_cast<Sample> (st.limiter.apply (0, u[0], r0));
                right[j] = static_cast<Sample> (st.limiter.apply (1, u[1], r0));
            }
            else
                left[j] = static_cast<Sample> (st.limiter.apply (0, u[0], r0));
        }
}

//==============================================================================
template <typename Sample, bool Stereo, bool MidSide, bool Split, bool Limit, bool SharedGain, bool PeakOnly>
void runBlock (CCompress& e, const ChainSettings& s, const ChainConstants& k, Sample* left, Sample* right,
               const Sample* sideChain1, const Sample* sideChain2, int length) noexcept
{
    // High-pass frames an earlier block left pending go first: beside this block's low-pass
    // while the split stays off and their coefficients are this block's, else alone, now.
    PendingHighPass& carried = k.memo->pendingHighPass;
    constexpr bool carry = Stereo && ! Split;
    int pending = 0;
    if (carried.count > 0)
    {
        const SectionDesign now { e.b0[2], e.b1[2], e.b2[2], e.a1[2], e.a2[2] };
        if (carry && std::memcmp (&now, &carried.design, sizeof now) == 0)
        {
            pending = carried.count;
            carried.count = 0;
        }
        else
            drainPending (e, carried);
    }

    StereoFilters stereoFilters;
    SectionPair monoHighPass[2];
    if constexpr (Stereo)
        stereoFilters.load (e);
    else
    {
        monoHighPass[0].load (e, 2);
        monoHighPass[1].load (e, 3);
    }

    CoreState st;
    for (int c = 0; c < 2; ++c)
    {
        st.channel[c] = Ballistics::from (flushScalar (e.heldReductionDb[c]), flushScalar (e.smoothedReductionDb[c]));
        st.previous.value[c] = e.previousCurveDb[c];
        st.previous.pending[c] = k.memo->pendingCurves[c];
        st.rings[c] = k.rings[c];
    }
    if constexpr (Limit)
        st.limiter = { { flushScalar (e.limiterHeldDb[0]), flushScalar (e.limiterHeldDb[1]) },
                       { flushScalar (e.limiterSmoothedDb[0]), flushScalar (e.limiterSmoothedDb[1]) },
                       e.limiterAttackCoef, 1.0 - e.limiterAttackCoef, e.limiterReleaseCoef, 1.0 - e.limiterReleaseCoef,
                       k.limiterBelow };
    st.sums = v2d { e.ringSum[0], e.ringSum[1] };
    st.outgoing = v2d { e.ringOutgoing[0], e.ringOutgoing[1] };
    st.index = e.ringIndex;
    st.window = e.rmsWindowLength;

    // One spare frame: the width and mixing stages work on pairs of frames.
    alignas (32) v2d dry[sliceLength + 1], lowPass[sliceLength + 1], width[sliceLength + 1];
    alignas (32) v2d flushed[filterLag + sliceLength + 1], highPass[filterLag + sliceLength + 1];
    alignas (32) v2d detectorIn[sliceLength], delta[sliceLength], mixed[sliceLength + 1];
    v2d* const bypass = highPass + filterLag; // the split band of the slice's own frames
    for (int i = 0; i < pending; ++i)
        flushed[filterLag - pending + i] = v2d { carried.input[i][0], carried.input[i][1] };
    alignas (32) double smoothed[2 * sliceLength], gains[2 * sliceLength + 2];
    double lastGain = 1.0;
    for (int start = 0; start < length; start += sliceLength)
    {
        const int n = length - start < sliceLength ? length - start : sliceLength;
        inputSlice<MidSide> (left + start, right + start, dry, n);
        dry[n] = lowPass[n] = bypass[n] = v2d {};
        const v2d* w = dry;
        if constexpr (Stereo)
        {
            pending = filterSlice<MidSide, ! carry> (stereoFilters, s, dry, lowPass, width, flushed, highPass, n, pending);
            w = width;
        }
        else
            runCascade<false> (monoHighPass[0], monoHighPass[1], dry, bypass, n);

        if (s.useSideChain)
            for (int i = 0; i < n; ++i)
                detectorIn[i] = cleanInput2 (v2d { static_cast<double> (sideChain1[start + i]), static_cast<double> (sideChain2[start + i]) });
        else
        {
            const v2d inputGain = Stereo ? splat (s.inputGain) : v2d { s.inputGain, 1.0 };
            for (int i = 0; i < n; ++i)
                detectorIn[i] = (Split ? w[i] - bypass[i] : w[i]) * inputGain;
        }
        windowSlice (st, detectorIn, delta, n);
        if (k.decayCoefficientsSane)
            detectSlice<Stereo, MidSide, SharedGain, PeakOnly, true> (st, k, detectorIn, delta, smoothed, n);
        else
            detectSlice<Stereo, MidSide, SharedGain, PeakOnly, false> (st, k, detectorIn, delta, smoothed, n);

        const int perFrame = Stereo && ! SharedGain ? 2 : 1;
        gainsOf (smoothed, gains, perFrame * n, k.limitGainToUnity, k.expPath);
        gains[perFrame * n] = gains[perFrame * n + 1] = 0.0;
        lastGain = gains[perFrame * (n - 1)];
        outputSlice<Stereo, MidSide, Split, Limit, SharedGain> (st, s, dry, w, bypass, gains, mixed, left + start, right + start, n);
    }

    // Write the state back.
    if constexpr (carry)
    {
        carried.count = pending;
        for (int i = 0; i < pending; ++i)
        {
            carried.input[i][0] = flushed[filterLag - pending + i][0];
            carried.input[i][1] = flushed[filterLag - pending + i][1];
        }
        carried.design = { e.b0[2], e.b1[2], e.b2[2], e.a1[2], e.a2[2] };
    }
    if constexpr (Stereo)
        stereoFilters.store (e);
    else
    {
        monoHighPass[0].store (e, 2);
        monoHighPass[1].store (e, 3);
    }

    e.ringIndex = st.index;
    e.ringSum[0] = st.sums[0];
    e.ringSum[1] = st.sums[1];
    e.ringOutgoing[0] = st.outgoing[0];
    e.ringOutgoing[1] = st.outgoing[1];

    // A curve value nothing needed yet stays pending for the next block.
    auto keepCurve = [&] (int c) {
        k.memo->pendingCurves[c] = st.previous.pending[c];
        if (st.previous.pending[c].kind == PendingCurve::none)
            e.previousCurveDb[c] = st.previous.value[c];
    };
    e.heldReductionDb[0] = st.channel[0].held();
    e.smoothedReductionDb[0] = st.channel[0].smoothed();
    keepCurve (0);
    if constexpr (Stereo)
    {
        e.heldReductionDb[1] = st.channel[1].held();
        e.smoothedReductionDb[1] = st.channel[1].smoothed();
        keepCurve (1);
    }
    else
    {
        k.memo->pendingCurves[1] = PendingCurve {};
        e.heldReductionDb[1] = e.smoothedReductionDb[1] = 0.0;
        // Channel 2's curve in mono is the unflushed knee formula, kept but never used.
        const double d = st.lastInput2;
        const double detector = d == 0.0 ? 0.0 : std::sqrt (std::fabs (st.lastSum2) / k.windowLength) * k.rms + k.peakShare * std::fabs (d);
        const double level = levelOf (detector);
        const double over = level - k.threshold;
        e.previousCurveDb[1] = level + k.slope * (over + 0.5 * k.kneeSpan) * (over + 0.5 * k.kneeSpan) / (2.0 * k.kneeSpan);
    }

    if constexpr (Limit)
        for (int c = 0; c < 2; ++c)
        {
            e.limiterHeldDb[c] = Stereo || c == 0 ? st.limiter.held[c] : 0.0;
            e.limiterSmoothedDb[c] = Stereo || c == 0 ? st.limiter.smoothed[c] : 0.0;
        }

    // Only the block's last reduction reaches the meter.
    e.reductionDb = -20.0 * std::log10 (lastGain);
    e.meterReductionDb = flushScalar (e.reductionDb);
}

//==============================================================================
template <typename Sample>
using BlockFunction = void (*) (CCompress&, const ChainSettings&, const ChainConstants&, Sample*, Sample*,
                                const Sample*, const Sample*, int) noexcept;

template <typename Sample, bool Stereo, bool MidSide, bool Split, bool Limit>
BlockFunction<Sample> pickDetector (bool shared, bool peakOnly)
{
    if constexpr (Stereo && ! MidSide)
    {
        if (shared)
            return peakOnly ? &runBlock<Sample, Stereo, MidSide, Split, Limit, true, true>
                            : &runBlock<Sample, Stereo, MidSide, Split, Limit, true, false>;
    }
    return peakOnly ? &runBlock<Sample, Stereo, MidSide, Split, Limit, false, true>
                    : &runBlock<Sample, Stereo, MidSide, Split, Limit, false, false>;
}

template <typename Sample, bool Stereo, bool MidSide>
BlockFunction<Sample> pickStages (bool split, bool limit, bool shared, bool peakOnly)
{
    if (split)
        return limit ? pickDetector<Sample, Stereo, MidSide, true, true> (shared, peakOnly)
                     : pickDetector<Sample, Stereo, MidSide, true, false> (shared, peakOnly);
    return limit ? pickDetector<Sample, Stereo, MidSide, false, true> (shared, peakOnly)
                 : pickDetector<Sample, Stereo, MidSide, false, false> (shared, peakOnly);
}

template <typename Sample>
void runChainOn (CCompress& e, const ChainSettings& s, const ChainConstants& k, Sample* left, Sample* right,
                 const Sample* sideChain1, const Sample* sideChain2, int length, bool sharedGain, bool peakOnly) noexcept
{
    BlockFunction<Sample> run;
    if (! s.stereo)
        run = pickStages<Sample, false, false> (s.split, s.limit, false, peakOnly);
    else if (s.midSide)
        run = pickStages<Sample, true, true> (s.split, s.limit, false, peakOnly);
    else
        run = pickStages<Sample, true, false> (s.split, s.limit, sharedGain, peakOnly);
    run (e, s, k, left, right, sideChain1, sideChain2, length);
}

void runChain (CCompress& e, const ChainSettings& s, const ChainConstants& k, double* left, double* right,
               const double* sideChain1, const double* sideChain2, int length, bool sharedGain, bool peakOnly) noexcept
{
    runChainOn (e, s, k, left, right, sideChain1, sideChain2, length, sharedGain, peakOnly);
}

void runChain (CCompress& e, const ChainSettings& s, const ChainConstants& k, float* left, float* right,
               const float* sideChain1, const float* sideChain2, int length, bool sharedGain, bool peakOnly) noexcept
{
    runChainOn (e, s, k, left, right, sideChain1, sideChain2, length, sharedGain, peakOnly);
}
} // namespace BRISCA_KERNEL_NS
