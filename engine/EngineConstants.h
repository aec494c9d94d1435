#pragma once

// Constants the compressor core and the chain kernel share (constants only: the kernel is
// compiled once per instruction set and must not share inline functions with other code).

// ln 10 rounded to single precision: decibels become gains with exp (dB / 20 * ln10Single).
constexpr double ln10Single = 2.3025851249694824;

// A level this far (in dB) beyond a decision boundary is certainly beyond it, whatever the
// rounding of log10 and of the arithmetic after it (errors around 1e-12 dB).
constexpr double boundaryMargin = 1e-6;
