// Built with AVX-512 (F, DQ, VL) on top of AVX2 and FMA; only called where the processor has them.
#define BRISCA_KERNEL_NS kernel_avx512
#include "ChainKernelBody.h"
