#pragma once

// Part of the chain kernel, compiled once per instruction set inside BRISCA_KERNEL_NS (see
// ../ChainKernelBody.h).
//
// The second-order filter sections of the crossover and the split, in direct form I, several
// side by side in one register.

#include "CCompress.h"
#include "kernel/Vectors.h"

namespace BRISCA_KERNEL_NS
{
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
} // namespace BRISCA_KERNEL_NS
