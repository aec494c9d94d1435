#pragma once

#include <cstdint>

// The chain's gains are exp of a decibel value, and the literal chain takes them from the
// platform's libm one call at a time. GNU libc (since 2.28) computes exp(x) as 2^(k/128) exp(r):
// k = round(x 128/ln 2), r = x - k ln 2/128 in two steps, a degree-5 polynomial in r and a table
// of 2^(i/128) split into a double and a relative tail. Doing the same arithmetic in vector lanes
// gives the same bits, provided the multiply-adds are rounded as libm's build rounds them: its
// FMA variant fuses them, its SSE2 and AVX variants round each product and sum. libm chooses its
// variant when it loads (CPU features, GLIBC_TUNABLES), so the chain asks libm itself which one
// it runs before it trusts either replica.
namespace expReplica
{
// 2^(i/128) = H (1 + T): entry 2i holds T's bits, entry 2i+1 H's bits minus i << 45, so that
// adding k << 45 to it scales H by 2^(k div 128).
extern const std::uint64_t table[256];

extern const double invLn2N;   // 128 / ln 2
extern const double negLn2HiN; // -ln 2 / 128, high part with trailing zero bits: k times it is exact
extern const double negLn2LoN; // the rest of -ln 2 / 128
extern const double shift;     // 1.5 * 2^52: adding it rounds to an integer kept in the low bits
extern const double c2, c3, c4, c5;

// The fast path covers 2^-54 <= |x| < 512; below it libm returns 1 + x, beyond it (and for
// NaN) it takes other paths, which the replicas leave to libm.
constexpr double smallest = 0x1p-54;
constexpr double largest = 512.0;

// Scalar forms of the two variants' arithmetic, for telling them apart.
double separateRounding (double x) noexcept;
double fusedRounding (double x) noexcept;

enum class Arithmetic { unknown, separate, fused };

// Which of the two the platform's exp computes, asked of libm itself on inputs where they
// differ; unknown when neither matches every one (another libm or another version of it) or
// when the C library is not one whose exp this replica was checked against.
Arithmetic platformArithmetic() noexcept;
} // namespace expReplica
