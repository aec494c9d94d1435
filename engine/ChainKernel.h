#pragma once

#include "CCompress.h"
#include "ChainMemo.h"

// The per-sample part of the signal chain for one block, free of any framework. The block's
// settings are fixed before the loop, so everything they decide is decided once.
struct ChainSettings
{
    double sampleRate = 48000.0;
    double inputGain = 1.0, outputGain = 1.0;
    double thresholdDb = 0.0, ratio = 1.0, attackMs = 1.0, releaseMs = 1.0, kneeDb = 0.0;
    double rmsAmount = 0.0;
    double widthShare = 0.5; // crossover width share a
    double sideGain = 1.0;   // mid/side side gain
    double wet = 1.0, dry = 0.0;
    bool stereo = true, midSide = false, split = false, limit = false, useSideChain = false;
};

// The kernel is built for SSE2, AVX and AVX2 with FMA; all give the same bits and the widest
// one the processor has is used. Tests can force any of them.
enum class ChainKernelIsa { sse2, avx, avx2 };
ChainKernelIsa chainKernelIsa() noexcept;
bool chainKernelIsaAvailable (ChainKernelIsa isa) noexcept;
void setChainKernelIsa (ChainKernelIsa isa) noexcept;

// How the kernel takes its gains' exp: through libm one value at a time, or with libm's own
// arithmetic in vector lanes, which is used only where libm was seen to run that arithmetic.
// Tests can force the libm path, or the replica libm runs; forcing anything else is refused.
enum class ChainExpPath { libm, separateRounding, fusedRounding };
ChainExpPath chainExpPath() noexcept;
bool setChainExpPath (ChainExpPath path) noexcept;

// The detector values between which the kernel is sure where a level falls on the static curve
// (StaticCurve.h): under `below` the level is below the knee and nothing is reduced, so its
// logarithm need not be taken; over `above` it is above the knee, where for ratios from
// orderedFromRatio up the reduction grows with the level, so of two fully linked levels clearly
// apart only the larger needs its logarithm. The margin covers the rounding of log10 and of
// what follows it.
struct KneeBounds
{
    double below, above;
};
KneeBounds kneeBounds (double threshold, double kneeSpan) noexcept;
constexpr double orderedFromRatio = 1.001;

// Writes the crossover low-pass and split high-pass sections of the first `channels` channels
// (1 or 2).
void designChannelFilters (CCompress& engine, ChainMemo& memo, int channels, double splitHz, double sampleRate) noexcept;

// Processes length > 0 frames in place. right may equal left (mono). The side-chain pointers
// may alias left; every input of a frame is read before the frame is written. Float samples
// are processed as the doubles they widen to, and the results rounded back to float.
void processChain (CCompress& engine, ChainMemo& memo, const ChainSettings& settings, double* left, double* right,
                   const double* sideChain1, const double* sideChain2, int length) noexcept;
void processChain (CCompress& engine, ChainMemo& memo, const ChainSettings& settings, float* left, float* right,
                   const float* sideChain1, const float* sideChain2, int length) noexcept;

// The gain stage alone, for checking it against libm: gains[i] = exp (max (-160, -smoothedDb[i])
// / 20 ln 10), at most 1 when asked, in the given build and exp path (the fused replica exists
// only in the AVX2 build; elsewhere that path takes libm).
void gainsOfReductions (ChainKernelIsa isa, ChainExpPath path, const double* smoothedDb, double* gains, int count,
                        bool limitToUnity) noexcept;
