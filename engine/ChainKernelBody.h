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
//
// The concepts live in kernel/: Vectors (lane helpers), Filters (sections), Crossover (the stereo
// filter stage), Slices (input and output), ExpLanes (gains), Curves (levels, static curve,
// link), Ballistics, Limiter, Detector (the serial stage), Block (one block). This file picks
// the block function for the settings.

#include "kernel/Block.h"

namespace BRISCA_KERNEL_NS
{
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
