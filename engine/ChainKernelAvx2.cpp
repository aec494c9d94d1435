// Built with -mavx2 -mfma; only called where the processor has both.
#define BRISCA_KERNEL_NS kernel_avx2
#include "ChainKernelBody.h"
