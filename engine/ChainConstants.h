/*
 * ChainConstants adds to the memoised CompressorConstants the values a block takes from outside
 * them: the limiter bound, the exp path, the engine's RMS rings and the memo. The macro declares
 * the same three entry points in each instruction-set namespace, so ChainKernel.cpp can switch
 * between them by the chosen build.
 */
#pragma once

#include "ChainKernel.h"
#include "EngineConstants.h"

// Block constants, set up by the dispatcher.
struct ChainConstants : CompressorConstants
{
    double limiterBelow; // output samples under this are certainly below the limiter's knee
    // Copied from the process-wide choice for each block.
    ChainExpPath expPath;
    // Borrowed from the engine's rmsRing arrays, each rmsWindowLength doubles long. Reset replaces
    // those arrays, so these pointers hold for one block only.
    double* rings[2];
    // The caller's memo, which this struct does not own.
    ChainMemo* memo;
};

// Entry points of the instruction-set variants of the kernel.
#define BRISCA_KERNEL_ENTRY(ns)                                                                        \
    namespace ns                                                                                        \
    {                                                                                                   \
    void runChain (CCompress&, const ChainSettings&, const ChainConstants&, double* left, double* right, \
                   const double* sideChain1, const double* sideChain2, int length, bool sharedGain,     \
                   bool peakOnly) noexcept;                                                             \
    void runChain (CCompress&, const ChainSettings&, const ChainConstants&, float* left, float* right,   \
                   const float* sideChain1, const float* sideChain2, int length, bool sharedGain,       \
                   bool peakOnly) noexcept;                                                             \
    void gainsOf (const double* smoothedDb, double* gains, int count, bool limitToUnity,                \
                  ChainExpPath path) noexcept;                                                          \
    }
BRISCA_KERNEL_ENTRY (kernel_sse2)
BRISCA_KERNEL_ENTRY (kernel_avx)
BRISCA_KERNEL_ENTRY (kernel_avx2)
